/*
 * Sizes a table's columns to its viewport and draws their headings wrapped over several lines.
 * fitColumns() measures cells and headings, lets fittedWidths() share out the width, and does so
 * once more with the short headings if the whole ones overflow. It leaves the row's height in
 * height_, which sizeHint() reports, and the choice of text in abbreviated_, which heading() reads
 * for measuring and painting alike. It has to run after the table is filled; later width changes
 * reach it through resizeEvent().
 */
#include "ui/outputs/wrappingheader.h"

#include <QAbstractItemModel>
#include <QPainter>
#include <QResizeEvent>
#include <QStyleOptionHeader>
#include <QTableView>

#include <algorithm>
#include <numeric>

namespace jaravel {

namespace {

// Room above and below a heading's lines.
constexpr int verticalPadding = 3;

} // namespace

WrappingHeader::WrappingHeader(QTableView* table) : QHeaderView(Qt::Horizontal, table), table_(table) {
    setDefaultAlignment(Qt::AlignCenter);
    // A header made by hand starts without clicks or highlighting, unlike the one QTableView makes
    // for itself.
    setSectionsClickable(true);
    setHighlightSections(true);
    table->setHorizontalHeader(this);
}

int WrappingHeader::margin() const {
    return style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
}

QString WrappingHeader::heading(int logicalIndex) const {
    if (!model())
        return {};
    // A column without a short form keeps its whole heading even while the others are abbreviated.
    if (abbreviated_) {
        const QString shortText = model()->headerData(logicalIndex, orientation(), ShortTextRole).toString();
        if (!shortText.isEmpty())
            return shortText;
    }
    return model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
}

QString WrappingHeader::shownHeading(int logicalIndex) const {
    return heading(logicalIndex);
}

bool WrappingHeader::hasShortHeadings() const {
    for (int c = 0; c < count(); ++c)
        if (!model()->headerData(c, orientation(), ShortTextRole).toString().isEmpty())
            return true;
    return false;
}

int WrappingHeader::headingHeight(const QString& text, int width) const {
    // At least 1 pixel, so that a column narrower than its margins still gives a valid rectangle
    // to wrap in.
    const int inner = std::max(width - 2 * margin(), 1);
    const QRect lines =
        fontMetrics().boundingRect(QRect(0, 0, inner, 1 << 20), Qt::AlignCenter | Qt::TextWordWrap, text);
    return lines.height() + 2 * verticalPadding;
}

// Example: cells {40, 40}, oneLine {100, 60}, longestWord {50, 60}, width 130. Whole is {100, 60},
// 160 in all and too wide; narrowest is {50, 60}, 110 in all, so there is room to spare. The
// search ends at limit 70 and gives {70, 60}, exactly 130. When even the narrowest widths overflow
// they are returned as they are, and the sum exceeds `width`.
std::vector<int> WrappingHeader::fittedWidths(const std::vector<int>& cells, const std::vector<int>& oneLine,
                                              const std::vector<int>& longestWord, int width) {
    const std::size_t n = cells.size();
    std::vector<int> whole(n), narrowest(n);
    for (std::size_t c = 0; c < n; ++c) {
        whole[c] = std::max(cells[c], oneLine[c]);
        narrowest[c] = std::min(whole[c], std::max(cells[c], longestWord[c]));
    }
    const auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0LL); };
    if (sum(whole) <= width)
        return whole;
    if (sum(narrowest) >= width)
        return narrowest;
    // The widest width `limit` a heading may keep on its lines with every column still in: the columns
    // wider than it are brought down to it (not below their narrowest).
    const auto at = [&](int limit) {
        std::vector<int> out(n);
        for (std::size_t c = 0; c < n; ++c)
            out[c] = std::max(narrowest[c], std::min(whole[c], limit));
        return out;
    };
    // at(fits) fits and at(tooWide) does not, from the first step to the last: at(0) is
    // `narrowest` and the largest limit gives `whole`, both tested above. Empty input has already
    // returned, so max_element() has an element to find.
    int fits = 0, tooWide = *std::max_element(whole.begin(), whole.end());
    while (tooWide - fits > 1) {
        const int limit = fits + (tooWide - fits) / 2;
        (sum(at(limit)) <= width ? fits : tooWide) = limit;
    }
    return at(fits);
}

void WrappingHeader::fitColumns() {
    // Resizing sections and laying out the table can resize the header, which would come back here
    // through resizeEvent().
    if (fitting_ || !model())
        return;
    fitting_ = true;
    const int n = count();
    const int width = viewport()->width();
    std::vector<int> cells(static_cast<std::size_t>(n)), oneLine(cells.size()), longestWord(cells.size());
    // sizeHintForColumn() is protected in QTableView but public in its base class, hence the cast.
    for (int c = 0; c < n; ++c)
        cells[static_cast<std::size_t>(c)] =
            static_cast<const QAbstractItemView*>(table_)->sizeHintForColumn(c);
    const auto measure = [&] {
        const QFontMetrics fm = fontMetrics();
        const int room = 2 * margin() + 2;
        for (int c = 0; c < n; ++c) {
            const auto i = static_cast<std::size_t>(c);
            const QString text = heading(c);
            oneLine[i] = fm.horizontalAdvance(text) + room;
            // Laid out one word a line, the widest line is the narrowest the heading can be.
            longestWord[i] = fm.boundingRect(QRect(0, 0, 1, 1 << 20), Qt::TextWordWrap, text).width() + room;
        }
    };
    // Each fit starts from the whole headings, so a table made wider gets them back. The flag has
    // to be set before measure(), which takes its texts from heading().
    abbreviated_ = false;
    measure();
    std::vector<int> widths = fittedWidths(cells, oneLine, longestWord, width);
    const auto sum = [](const std::vector<int>& v) { return std::accumulate(v.begin(), v.end(), 0LL); };
    if (sum(widths) > width && hasShortHeadings()) {
        abbreviated_ = true;
        measure();
        widths = fittedWidths(cells, oneLine, longestWord, width);
    }
    int height = 0;
    for (int c = 0; c < n; ++c) {
        const int w = widths[static_cast<std::size_t>(c)];
        if (sectionSize(c) != w)
            resizeSection(c, w);
        height = std::max(height, headingHeight(heading(c), w));
    }
    // Keeps room for one line when there are no columns.
    height = std::max(height, fontMetrics().height() + 2 * verticalPadding);
    // height_ is stored first because the layout asks sizeHint() for it. An unchanged height needs
    // no new layout.
    if (height != height_) {
        height_ = height;
        updateGeometry();
        table_->doItemsLayout();
    }
    fitting_ = false;
}

QSize WrappingHeader::sizeHint() const {
    QSize hint = QHeaderView::sizeHint();
    // Until the first fit there is no height of its own, and Qt's hint stands.
    if (height_ > 0)
        hint.setHeight(height_);
    return hint;
}

QSize WrappingHeader::sectionSizeFromContents(int logicalIndex) const {
    const QString text = heading(logicalIndex);
    const int width = fontMetrics().horizontalAdvance(text) + 2 * margin() + 2;
    // The height is that of the heading wrapped into the column as it is now; a hidden section has
    // size 0, so its one-line width is used.
    const int shown = sectionSize(logicalIndex) > 0 ? sectionSize(logicalIndex) : width;
    return QSize(width, headingHeight(text, shown));
}

void WrappingHeader::resizeEvent(QResizeEvent* event) {
    QHeaderView::resizeEvent(event);
    if (event->size().width() != event->oldSize().width())
        fitColumns();
}

void WrappingHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    if (!rect.isValid())
        return;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.rect = rect;
    option.section = logicalIndex;
    // The style draws only the background and frame; the wrapped heading is painted over them
    // below.
    option.text.clear();
    const int visual = visualIndex(logicalIndex);
    // The place is taken from the visual order, so moved columns still get the right frame edges.
    option.position = count() == 1            ? QStyleOptionHeader::OnlyOneSection
                      : visual == 0           ? QStyleOptionHeader::Beginning
                      : visual == count() - 1 ? QStyleOptionHeader::End
                                              : QStyleOptionHeader::Middle;
    if (isEnabled())
        option.state |= QStyle::State_Enabled;
    // The style may leave a clip of its own behind.
    painter->save();
    style()->drawControl(QStyle::CE_Header, &option, painter, this);
    painter->restore();
    painter->save();
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->setFont(font());
    // Same margins, padding and wrapping as in headingHeight(), so the lines fit the height
    // reserved for them.
    painter->drawText(rect.adjusted(margin(), verticalPadding, -margin(), -verticalPadding),
                      Qt::AlignCenter | Qt::TextWordWrap, heading(logicalIndex));
    painter->restore();
}

} // namespace jaravel
