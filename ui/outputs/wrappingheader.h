// The column headings of the analysis window's tables: written whole, broken into lines at their spaces, and
// the columns made as narrow as their cells and the longest word of their heading allow, so that a table of
// many columns fits the width of its window without a sideways scroll bar. Each column is made as wide as
// its cells and its heading on one line while the table's width lets it; past that the headings of the widest
// columns wrap first; when that is not enough, the headings that have a short form are written short (the
// whole text is the tooltip). Only a table whose cells alone are wider than it scrolls sideways.
#pragma once

#include <QHeaderView>

#include <vector>

class QTableView;

namespace jaravel {

class WrappingHeader : public QHeaderView {
    Q_OBJECT
public:
    // Made the horizontal header of `table`.
    explicit WrappingHeader(QTableView* table);

    // The role of a heading's short form (a QString): shown, in every column that has one, when the headings
    // written whole would not let the columns fit; the whole heading stays the item's text and tooltip.
    static constexpr int ShortTextRole = Qt::UserRole + 1;

    // The heading of a column as it is drawn: its short form when the headings are abbreviated.
    QString shownHeading(int logicalIndex) const;
    bool abbreviated() const { return abbreviated_; }
    // The height of the headings' row.
    int headingsHeight() const { return height_; }

    // Lays the columns out again for the table's contents and width; called after the table is filled (and
    // by the header itself when the table's width changes).
    void fitColumns();

    // The widths the columns would get in `width` pixels: each column's cells' width and its heading's (on
    // one line, or wrapped at its spaces into a width down to its longest word), given one by one.
    static std::vector<int> fittedWidths(const std::vector<int>& cells, const std::vector<int>& oneLine,
                                         const std::vector<int>& longestWord, int width);

    QSize sizeHint() const override;

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString heading(int logicalIndex) const;
    bool hasShortHeadings() const;
    // The height of a heading written in `width` pixels, its margins included.
    int headingHeight(const QString& text, int width) const;
    int margin() const;

    QTableView* table_;
    int height_ = 0;
    bool fitting_ = false;
    bool abbreviated_ = false;
};

} // namespace jaravel
