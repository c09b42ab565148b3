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
// The text of MemoN (1..11), its lines joined by line feeds.
QString formulaText(int memoNumber);

class TFFormulas : public QWidget {
    Q_OBJECT
public:
    explicit TFFormulas(QWidget* parent = nullptr);

    QScrollArea* ScrollBox1;
    // The page is built when the window is first shown (or an item is asked for): most sessions never open
    // this window, and drawing its fourteen formulas would only slow the start.
    std::array<QPlainTextEdit*, 11> Memos{}; // Memo1..Memo11 at index 0..10
    std::array<QLabel*, 14> Images{};        // Image1..Image14 at index 0..13

    QPlainTextEdit* memo(int number) {
        buildPage();
        return Memos.at(static_cast<std::size_t>(number - 1));
    }
    QLabel* image(int number) {
        buildPage();
        return Images.at(static_cast<std::size_t>(number - 1));
    }

    static constexpr int PageHeight = 1517;
    static constexpr int InitialScroll = 1068;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildPage();
    bool shownOnce_ = false;
};

extern TFFormulas* FFormulas;

} // namespace jaravel
