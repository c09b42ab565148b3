// The body of a table of texts (results/analysis.h's AnalysisTable) as the report and the memo write it in
// their documents: each row a line, the first cell to the left and the numbers to the right; and the notes
// under it.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace jaravel {

// The rows as <tr> lines, each text escaped.
QString tableRowsHtml(const std::vector<QStringList>& rows);

// Each note a paragraph.
QString tableNotesHtml(const QStringList& notes);

} // namespace jaravel
