// The formulas window: a read-only page of texts and formula pictures describing the cost model.
#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace jaravel {

// The formula picture of item `imageNumber` (1..14), rendered in an italic serif face.
QPixmap formulaPicture(int imageNumber);
// Text n (1..11) of the page, its lines joined by line feeds.
QString formulaText(int memoNumber);

class FormulasWindow : public QWidget {
    Q_OBJECT
public:
    explicit FormulasWindow(QWidget* parent = nullptr);

    // Text n (1..11) and formula picture n (1..14) of the page, which is built on first use: most sessions
    // never open this window, and drawing its fourteen formulas would only slow the start.
    QPlainTextEdit* textBox(int number);
    QLabel* formulaLabel(int number);

    static constexpr int PageHeight = 1517;
    static constexpr int InitialScroll = 1068;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPage();

    QScrollArea* scrollArea_;
    std::array<QPlainTextEdit*, 11> texts_{};
    std::array<QLabel*, 14> formulas_{};
    bool shownOnce_ = false;
};

} // namespace jaravel
