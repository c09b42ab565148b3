// The formulas window: a read-only page of texts and formula pictures describing the cost model, as the
// model computes it (costmodel/costmodel.cpp).
#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QPlainTextEdit;
class QScrollArea;

namespace jaravel {

// The formula picture of item `imageNumber` (1..14), rendered in an italic serif face.
QPixmap formulaPicture(int imageNumber);
// Formula n (1..14) as one line of text, as the picture reads: a fraction "(a) / (b)", a power "^(n)", an
// index "_i".
QString formulaPlainText(int number);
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

protected:
    void showEvent(QShowEvent* event) override;
    // Page Up/Down, Up/Down, Home and End scroll the page.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildPage();

    QScrollArea* scrollArea_;
    std::array<QPlainTextEdit*, 11> texts_{};
    std::array<QLabel*, 14> formulas_{};
    bool shownOnce_ = false;
};

} // namespace jaravel
