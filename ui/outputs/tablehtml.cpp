/*
 * Both functions build bare HTML fragments as strings, so the caller supplies the enclosing table
 * and document tags.
 */
#include "ui/outputs/tablehtml.h"

namespace jaravel {

QString tableRowsHtml(const std::vector<QStringList>& rows) {
    QString html;
    for (const QStringList& row : rows) {
        html += QStringLiteral("<tr>");
        // One arg() call fills both places, so a cell text that itself holds %1 stays as it is.
        for (qsizetype c = 0; c < row.size(); ++c)
            html +=
                QStringLiteral("<td align='%1'>%2</td>")
                    .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"), row[c].toHtmlEscaped());
        html += QStringLiteral("</tr>");
    }
    return html;
}

QString tableNotesHtml(const QStringList& notes) {
    QString html;
    for (const QString& note : notes)
        html += QStringLiteral("<p>%1</p>").arg(note.toHtmlEscaped());
    return html;
}

} // namespace jaravel
