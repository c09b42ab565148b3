// Ctrl+C in a grid: the selected cells as tab-separated text, as spreadsheets paste it.
#pragma once

#include <QString>

class QAbstractItemView;

namespace jaravel {

// The text of the view's selection: one line per row of the rectangle that bounds the selected cells, the
// cells of a line separated by tabs, each as the grid shows it; a cell inside the rectangle but not selected
// is an empty field. With nothing selected, the current cell. Empty when there is neither.
QString selectedCellsText(const QAbstractItemView* view);

// Ctrl+C (the platform's copy keys) in `view` puts selectedCellsText on the clipboard as plain text.
void installGridCopy(QAbstractItemView* view);

} // namespace jaravel
