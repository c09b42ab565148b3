#include "ui/gridcopy.h"

#include <QAbstractItemView>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMimeData>

#include <algorithm>
#include <optional>
#include <vector>

namespace jaravel {

namespace {

// A tab or a line break inside a cell would split it into two fields or two rows when pasted.
QString fieldText(const QModelIndex& index) {
    QString text = index.data(Qt::DisplayRole).toString();
    for (QChar& c : text)
        if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    return text;
}

// The text of the selection, or nullopt when there is no cell to copy (no selection, no current cell).
std::optional<QString> copiedText(const QAbstractItemView* view) {
    if (!view->model())
        return std::nullopt;
    QModelIndexList cells;
    if (const QItemSelectionModel* selection = view->selectionModel())
        cells = selection->selectedIndexes();
    if (cells.isEmpty()) {
        const QModelIndex current = view->currentIndex();
        if (!current.isValid())
            return std::nullopt;
        cells << current;
    }

    int top = cells.first().row(), bottom = top;
    int left = cells.first().column(), right = left;
    for (const QModelIndex& index : cells) {
        top = std::min(top, index.row());
        bottom = std::max(bottom, index.row());
        left = std::min(left, index.column());
        right = std::max(right, index.column());
    }
    const int width = right - left + 1;
    std::vector<QStringList> rows(static_cast<std::size_t>(bottom - top + 1), QStringList(width, QString()));
    for (const QModelIndex& index : cells)
        rows[static_cast<std::size_t>(index.row() - top)][index.column() - left] = fieldText(index);

    QStringList lines;
    lines.reserve(static_cast<qsizetype>(rows.size()));
    for (const QStringList& row : rows)
        lines << row.join(QLatin1Char('\t'));
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString selectedCellsText(const QAbstractItemView* view) {
    return copiedText(view).value_or(QString());
}

void installGridCopy(QAbstractItemView* view) {
    auto* copy = new QAction(view);
    copy->setObjectName(QStringLiteral("copyCellsAction"));
    copy->setShortcut(QKeySequence::Copy);
    // Only while the grid (or an editor inside it) has the keyboard focus; an open editor copies its own
    // text, as it takes the keys first.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    view->addAction(copy);
    QObject::connect(copy, &QAction::triggered, view, [view] {
        const std::optional<QString> text = copiedText(view);
        if (!text)
            return;
        auto* mime = new QMimeData();
        mime->setText(*text); // text/plain, which spreadsheets split at the tabs and line breaks
        QGuiApplication::clipboard()->setMimeData(mime);
    });
}

} // namespace jaravel
