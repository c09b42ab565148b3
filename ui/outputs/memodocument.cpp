/*
 * Builds the memo as one HTML string, loads it into a QTextDocument and writes that document into
 * memory as OpenDocument or PDF. The HTML helpers each return a fragment, and documentHtml joins
 * the fragments in reading order, so both kinds of file carry the same content. Memo text put
 * among the tags here goes through escaped() first; table rows and notes are left to the helpers
 * of tablehtml.h.
 */
#include "ui/outputs/memodocument.h"

#include "ui/outputs/tablehtml.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextDocumentWriter>

#ifndef JARAVEL_VERSION
// Has to be a string literal: it is joined to "Jaravel " at compile time where the PDF's creator
// is set.
#define JARAVEL_VERSION ""
#endif

namespace jaravel {

namespace {

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

const QString tableStyle = QStringLiteral(
    "border='0.5' cellspacing='0' cellpadding='3' style='border-collapse: collapse; border-color: #808080;'");

QString inputsHtml(const CalculationMemo& memo) {
    QString html = QStringLiteral("<h2>Dados da avaliação</h2>");
    for (const MemoInputGroup& g : memo.inputs) {
        // A group without inputs is left out whole, or its heading would stand over an empty
        // table.
        if (g.inputs.empty())
            continue;
        html +=
            QStringLiteral("<h3>%1</h3>")
                .arg(escaped(g.where.isEmpty() ? g.heading : g.heading + QStringLiteral(" — ") + g.where));
        html += QStringLiteral("<table width='100%' %1>").arg(tableStyle);
        // The three texts go into one arg() call, which replaces the markers in a single pass;
        // with chained calls, a caption holding "%2" would be taken for a marker. A value "12"
        // with unit "mm" shows as "12 mm", and without a unit as "12", with no trailing space.
        for (const MemoInput& input : g.inputs)
            html += QStringLiteral("<tr><td width='62%'>%1</td><td width='18%'>%2</td>"
                                   "<td width='20%' align='right'>%3</td></tr>")
                        .arg(escaped(input.caption), escaped(input.symbol),
                             escaped(input.unit.isEmpty() ? input.value
                                                          : input.value + QLatin1Char(' ') + input.unit));
        html += QStringLiteral("</table>");
    }
    return html;
}

// A table of what the lines add up (the cash flow, the loan), numbers to the right.
QString tableHtml(const AnalysisTable& table) {
    QString html = QStringLiteral("<h3>%1</h3>").arg(escaped(table.title));
    html += QStringLiteral("<table width='100%' %1><thead><tr>").arg(tableStyle);
    for (qsizetype c = 0; c < table.headings.size(); ++c)
        html +=
            QStringLiteral("<th align='%1' bgcolor='#e8e8d8'>%2</th>")
                .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"), escaped(table.headings[c]));
    html += QStringLiteral("</tr></thead>");
    html += tableRowsHtml(table.rows);
    html += QStringLiteral("</table>");
    html += tableNotesHtml(table.notes);
    return html;
}

// One worked formula: the caption in bold, then the line's text, the result in bold.
QString lineHtml(const MemoLine& line) {
    // The line is cut by length, not searched, so text() has to begin with "caption: " and end
    // with the result and its unit. For "Area: 2 x 3 = 6 m2", the head takes 6 characters and "6
    // m2" takes 4 of the 18, leaving mid(6, 8), "2 x 3 = ", in normal weight. The cut is made
    // before escaping, since escaping changes the lengths.
    const QString text = line.text();
    const QString head = line.caption + QStringLiteral(": ");
    QString result = line.result;
    if (!line.unit.isEmpty())
        result += QLatin1Char(' ') + line.unit;
    const QString middle = text.mid(head.size(), text.size() - head.size() - result.size());
    return QStringLiteral("<p><b>%1</b>%2<b>%3</b></p>").arg(escaped(head), escaped(middle), escaped(result));
}

QString documentHtml(const CalculationMemo& memo) {
    QString html = QStringLiteral("<html><body>");
    html += QStringLiteral("<h1>%1</h1>").arg(escaped(memo.title));
    QStringList heading;
    // Label and value are escaped one by one, so that the bold tags and the line breaks joined in
    // below stay markup.
    for (const auto& [label, value] : memo.heading)
        heading << QStringLiteral("%1: <b>%2</b>").arg(escaped(label), escaped(value));
    html += QStringLiteral("<p>") + heading.join(QStringLiteral("<br/>")) + QStringLiteral("</p>");
    html += tableNotesHtml(memo.notes);
    html += inputsHtml(memo);
    for (const MemoSection& s : memo.sections) {
        html += QStringLiteral("<h2>%1</h2>").arg(escaped(s.heading));
        for (const QString& note : s.notes)
            html += QStringLiteral("<p><i>%1</i></p>").arg(escaped(note));
        for (const MemoLine& line : s.lines)
            html += lineHtml(line);
        for (const AnalysisTable& table : s.tables)
            html += tableHtml(table);
    }
    html += QStringLiteral("</body></html>");
    return html;
}

} // namespace

std::unique_ptr<QTextDocument> memoDocument(const CalculationMemo& memo) {
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("Liberation Sans"));
    // Where Liberation Sans is not installed, the hint makes Qt choose another sans serif font.
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9.5);
    document->setDefaultFont(font);
    // Set before setHtml(), because a default style sheet applies only to HTML loaded after it.
    document->setDefaultStyleSheet(QStringLiteral("h1 { font-size: 15pt; } h2 { font-size: 11.5pt; } "
                                                  "h3 { font-size: 9.5pt; } p { margin-bottom: 4px; }"));
    document->setMetaInformation(QTextDocument::DocumentTitle, memo.title);
    document->setHtml(documentHtml(memo));
    return document;
}

QByteArray memoFile(const CalculationMemo& memo, MemoFileKind kind) {
    const std::unique_ptr<QTextDocument> document = memoDocument(memo);
    QByteArray bytes;
    // The buffer writes straight into `bytes`, which is declared first so that it outlives the
    // buffer.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (kind == MemoFileKind::OpenDocument) {
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(document.get()))
            return {};
        return bytes;
    }
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    // No margins here: those print() adds would otherwise come on top of them.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                     QPageLayout::Millimeter));
    writer.setTitle(memo.title);
    writer.setCreator(QStringLiteral("Jaravel " JARAVEL_VERSION));
    // Laid out on the page by print(), which keeps its margins and numbers the pages.
    document->print(&writer);
    buffer.close();
    return bytes;
}

} // namespace jaravel
