#include "ui/outputs/evaluationpdf.h"

#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/numberformat.h"
#include "results/reportdetails.h"
#include "ui/numberstyle.h"
#include "ui/outputs/evaluationchart.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QImage>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>

#include <algorithm>
#include <optional>

#ifndef JARAVEL_VERSION
#define JARAVEL_VERSION ""
#endif

namespace jaravel {

namespace {

// The report is Brazilian whatever the language the program runs in.
constexpr QChar reportMark = brazilianNumbers.mark;
// The document is laid out in units of 1/96 inch and drawn scaled to the writer's resolution.
constexpr int layoutDpi = 96;
constexpr int pdfDpi = 1200;
constexpr qreal mmPerInch = 25.4;
constexpr int chartObjectType = QTextFormat::UserObject + 1;
// The chart is drawn at the size it has in its window and scaled to the width of the page.
constexpr QSizeF chartSize(624, 393);

// Draws the chart where the document places its object: the painter is the PDF's, so the chart stays
// vector.
class ChartObject final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    ChartObject(QChart* chart, QSizeF size) : chart_(chart), size_(size) {}
    QSizeF size() const { return size_; }
    void setSize(QSizeF size) { size_ = size; }
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat&) override { return size_; }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int, const QTextFormat&) override {
        chart_->scene()->render(painter, rect, chart_->sceneBoundingRect(), Qt::KeepAspectRatio);
    }

private:
    QChart* chart_;
    QSizeF size_;
};

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Numbers as the user typed them (general notation, comma decimals); money, percentages, productivities
// and factors as every output writes them.
QString number(double value) {
    return formatGeneral(value, reportMark);
}

QString withUnit(const QString& value, const QString& unit) {
    return unit.isEmpty() ? value : value + QChar(0x00A0) + unit;
}

const QString tableStyle = QStringLiteral(
    "border='0.5' cellspacing='0' cellpadding='3' style='border-collapse: collapse; border-color: #808080;'");

// An input's value as the user typed it; a productivity with its thousands grouped by a point, as a
// Brazilian writes it ("1.000 kg/ha", "1.250,75 kg/ha").
QString inputText(const RecordInput& input) {
    QString text = number(input.value);
    if (input.unit == QStringLiteral("kg/ha") && !text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        const qsizetype markAt = text.indexOf(reportMark);
        const qsizetype integerEnd = markAt < 0 ? text.size() : markAt;
        const qsizetype integerStart = text.startsWith(QLatin1Char('-')) ? 1 : 0;
        for (qsizetype at = integerEnd - 3; at > integerStart; at -= 3)
            text.insert(at, QLatin1Char('.'));
    }
    return withUnit(text, input.unit);
}

QString inputsHtml(const EvaluationRecord& record) {
    QString html;
    for (const RecordInputGroup& group : record.inputGroups) {
        if (group.inputs.empty())
            continue;
        html += QStringLiteral("<h3>%1</h3>").arg(escaped(group.heading));
        html += QStringLiteral("<table width='100%' %1>").arg(tableStyle);
        for (const RecordInput& input : group.inputs) {
            html += QStringLiteral("<tr><td width='70%'>%1</td><td width='30%' align='right'>%2</td></tr>")
                        .arg(escaped(input.caption), escaped(inputText(input)));
        }
        html += QStringLiteral("</table>");
    }
    return html;
}

QString factorHeading(Factor k) {
    return uiText(factorInfo(k).choiceText);
}

// Whether irrigation pays at productivity row `row` (0-based) of column j (1-based) against the expected
// increase, as the payback analysis marks it; nullopt when the table is not marked. A column past the last
// level repeats that level, as the table does.
std::optional<bool> paysAt(const ReportDetails& details, int j, std::size_t row) {
    const PaysOff& p = details.analysis.paysOff;
    if (!p.marked() || !p.error.isEmpty() || p.levels.empty() || j < 1)
        return std::nullopt;
    const PaysOffLevel& level = p.levels[std::min(static_cast<std::size_t>(j), p.levels.size()) - 1];
    if (row >= level.pays.size())
        return std::nullopt;
    return level.pays[row];
}

constexpr QChar paysMark(0x2713);    // ✓
constexpr QChar notPaysMark(0x2717); // ✗

// The production-increase table: the level values as column headings, the total cost of each level under
// them, one row per base productivity, the percentages in the cells; with an expected increase, each cell
// marked as paying or not, by a sign and by its shade.
QString increaseHtml(const EvaluationRecord& record, const ReportDetails& details, Factor k) {
    const ProductionIncrease& t = record.increase;
    const int levels = record.levelCount;
    QString html = QStringLiteral("<h2>Acréscimo de produção necessário para pagar a irrigação (%)</h2>");
    if (t.failed)
        html += QStringLiteral("<p><b>A tabela não pôde ser calculada:</b> %1</p>").arg(escaped(t.error));
    html += QStringLiteral("<table width='100%' %1>").arg(tableStyle);
    html += QStringLiteral("<thead><tr><th align='left' bgcolor='#e8e8d8'>%1</th>")
                .arg(escaped(factorHeading(k)));
    for (int j = 1; j <= levels; ++j) {
        const RecordLevel* level = record.columnLevel(j);
        html += QStringLiteral("<th align='right' bgcolor='#e8e8d8'>%1</th>")
                    .arg(level ? escaped(withUnit(number(level->value), record.factorUnit())) : QString());
    }
    const auto column = [&t](int j) -> const IncreaseColumn* {
        return j >= 1 && j <= static_cast<int>(t.columns.size()) ? &t.columns[static_cast<std::size_t>(j - 1)]
                                                                 : nullptr;
    };
    html += QStringLiteral("</tr><tr><th align='left' bgcolor='#f2f2e8'>Custo total anual (R$/ha/ano)</th>");
    for (int j = 1; j <= levels; ++j)
        html += QStringLiteral("<th align='right' bgcolor='#f2f2e8'>%1</th>")
                    .arg(column(j) ? formatMoney(column(j)->cost, reportMark) : QString());
    html += QStringLiteral("</tr><tr><th align='left' bgcolor='#f2f2e8'>Produção (kg/ha)</th>");
    for (int j = 1; j <= levels; ++j)
        html += QStringLiteral("<th align='right' bgcolor='#f2f2e8'>Acréscimo (%)</th>");
    html += QStringLiteral("</tr></thead>");
    bool marked = false;
    for (int row = 1; row <= productivityRows; ++row) {
        const auto at = static_cast<std::size_t>(row - 1);
        html += QStringLiteral("<tr><td>%1</td>")
                    .arg(formatProductivityGrouped(t.productivities[at], reportMark));
        for (int j = 1; j <= levels; ++j) {
            const IncreaseColumn* c = column(j);
            if (!c || at >= c->percentages.size()) {
                html += QStringLiteral("<td></td>");
                continue;
            }
            const QString percentage = formatPercentage(c->percentages[at], reportMark);
            const std::optional<bool> pays = paysAt(details, j, at);
            marked = marked || pays.has_value();
            if (!pays)
                html += QStringLiteral("<td align='right'>%1</td>").arg(percentage);
            else
                html += QStringLiteral("<td align='right' bgcolor='%1'>%2%3%4</td>")
                            .arg(*pays ? QStringLiteral("#d4ecd0") : QStringLiteral("#f4d8d0"), percentage,
                                 QChar(QChar::Nbsp), *pays ? paysMark : notPaysMark);
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    if (marked)
        html += QStringLiteral("<p>%1 paga: o acréscimo necessário não passa do aumento esperado (%2 %); "
                               "%3 não paga: passa dele.</p>")
                    .arg(paysMark)
                    .arg(number(*details.analysis.paysOff.expected))
                    .arg(notPaysMark);
    html += QStringLiteral("<p><i>%1</i></p>").arg(escaped(howToReadText()));
    return html;
}

// The level/cost grid: each level's value and total annual cost.
QString levelCostHtml(const EvaluationRecord& record, Factor k) {
    const FactorInfo& info = factorInfo(k);
    const Caption& total = termCaption(column::CTOTAL);
    QString html = QStringLiteral("<h2>Fator da variável x custo total anual</h2>");
    html += QStringLiteral("<table %1><thead><tr><th bgcolor='#e8e8d8'>Nível</th>"
                           "<th align='right' bgcolor='#e8e8d8'>%2</th>"
                           "<th align='right' bgcolor='#e8e8d8'>%3</th></tr></thead>")
                .arg(tableStyle, escaped(uiText(info.entryLabel)), escaped(jaravel::withUnit(total)));
    for (const RecordLevel& level : record.levels)
        html +=
            QStringLiteral("<tr><td align='center'>%1</td><td align='right'>%2</td><td align='right'>%3</td>"
                           "</tr>")
                .arg(level.number)
                .arg(escaped(number(level.value)), formatMoney(level.terms.CTOTAL, reportMark));
    html += QStringLiteral("</table>");
    return html;
}

// A term's value as every output writes it: money to the cent, a factor with four or five decimals.
QString termText(const CostTerms& terms, const ShownTerm& term) {
    const double value = shownValue(terms, term);
    return term.money ? formatMoney(value, reportMark) : formatFactor(value, reportMark);
}

// Every term of the model at each level, whatever the factor: the record holds them all.
QString termsHtml(const EvaluationRecord& record) {
    if (record.levels.empty())
        return {};
    QString html = QStringLiteral("<h2>Custos de cada nível</h2>");
    html += QStringLiteral("<table width='100%' %1><thead><tr><th align='left' bgcolor='#e8e8d8'>Custo</th>")
                .arg(tableStyle);
    for (const RecordLevel& level : record.levels)
        html += QStringLiteral("<th align='right' bgcolor='#e8e8d8'>Nível %1</th>").arg(level.number);
    html += QStringLiteral("</tr></thead>");
    for (const ShownTerm& term : shownTerms(record.motor)) {
        const Caption& caption = termCaption(term.name, record.motor);
        const QString unit =
            caption.unit.empty() ? QString() : QLatin1Char('(') + uiText(caption.unit) + u')';
        html += QStringLiteral("<tr><td>%1</td>").arg(escaped(withUnit(uiText(caption.text), unit)));
        for (const RecordLevel& level : record.levels)
            html += QStringLiteral("<td align='right'>%1</td>").arg(termText(level.terms, term));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

// A table with a column per level split into tables of at most `maxGroups` levels each: `keyColumns`
// columns repeated in each, then the levels' groups of `groupSize` columns. A narrow table stays whole.
std::vector<AnalysisTable> splitByLevels(const AnalysisTable& table, int keyColumns, int groupSize,
                                         int maxGroups) {
    const int columns = static_cast<int>(table.headings.size());
    const int groups = (columns - keyColumns) / groupSize;
    if (groups <= maxGroups || (columns - keyColumns) % groupSize != 0)
        return {table};
    std::vector<AnalysisTable> parts;
    for (int first = 0; first < groups; first += maxGroups) {
        const int from = keyColumns + first * groupSize;
        const int count = std::min(maxGroups, groups - first) * groupSize;
        AnalysisTable part;
        part.title = parts.empty() ? table.title : QString();
        part.subtitle = parts.empty() ? table.subtitle : QString();
        part.headings = table.headings.mid(0, keyColumns) + table.headings.mid(from, count);
        for (const QStringList& row : table.rows)
            part.rows.push_back(row.mid(0, keyColumns) + row.mid(from, count));
        parts.push_back(part);
    }
    parts.back().notes = table.notes;
    return parts;
}

// One analysis as the other views show it: its title, what it is for, the table and the sentences under it.
QString analysisHtml(const AnalysisTable& table, bool newPage = false) {
    QString html;
    if (!table.title.isEmpty())
        html += QStringLiteral("<h2%1>%2</h2>")
                    .arg(newPage ? QStringLiteral(" style='page-break-before: always;'") : QString(),
                         escaped(table.title));
    if (!table.subtitle.isEmpty())
        html += QStringLiteral("<p><i>%1</i></p>").arg(escaped(table.subtitle));
    if (!table.headings.isEmpty()) {
        html += QStringLiteral("<table width='100%' %1><thead><tr>").arg(tableStyle);
        for (qsizetype c = 0; c < table.headings.size(); ++c)
            html += QStringLiteral("<th align='%1' bgcolor='#e8e8d8'>%2</th>")
                        .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                             escaped(table.headings[c]));
        html += QStringLiteral("</tr></thead>");
        for (const QStringList& row : table.rows) {
            html += QStringLiteral("<tr>");
            for (qsizetype c = 0; c < row.size(); ++c)
                html += QStringLiteral("<td align='%1'>%2</td>")
                            .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"), escaped(row[c]));
            html += QStringLiteral("</tr>");
        }
        html += QStringLiteral("</table>");
    }
    for (const QString& note : table.notes)
        html += QStringLiteral("<p>%1</p>").arg(escaped(note));
    return html;
}

// The analyses that follow the answer, from a new page: which motor pays, where the money goes, what weighs
// most. (Whether it pays is the production-increase table of the first page, marked.)
QString analysesHtml(const ReportDetails& details) {
    const Analysis& analysis = details.analysis;
    if (!analysis.error.isEmpty())
        return QStringLiteral("<h2 style='page-break-before: always;'>%1</h2><p>%2</p>")
            .arg(escaped(uiText(comparisonTitle)), escaped(analysis.error));
    QString html = analysisHtml(comparisonTable(analysis.comparison, reportMark), true);
    for (const AnalysisTable& part :
         splitByLevels(compositionTable(analysis.composition, reportMark), 1, 2, 4))
        html += analysisHtml(part);
    html += analysisHtml(sensitivityTable(analysis.sensitivity, reportMark));
    return html;
}

// The project's named scenarios side by side, from a new page, when the report is given them.
QString scenariosHtml(const ReportDetails& details) {
    if (!details.scenarios)
        return QString();
    return analysisHtml(*details.scenarios, true);
}

// The heading's lines: the project, who it is for and who made it, when, the motor and the factor.
QString headingHtml(const EvaluationRecord& record, const ReportDetails& details, Factor k) {
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    const QString motor = record.motor == Motor::Diesel
                              ? QStringLiteral("Motor diesel")
                              : QStringLiteral("Motor elétrico, ") + tariffHeading(record.tariff);
    QStringList lines;
    lines << QStringLiteral("Projeto: <b>%1</b>").arg(escaped(record.projectFile));
    const QString client = details.client.trimmed();
    const QString consultant = details.consultant.trimmed();
    const QString registration = details.registration.trimmed();
    if (!client.isEmpty())
        lines << QStringLiteral("Cliente: <b>%1</b>").arg(escaped(client));
    if (!consultant.isEmpty() && !registration.isEmpty())
        lines << QStringLiteral("Consultor: <b>%1</b> (registro profissional %2)")
                     .arg(escaped(consultant), escaped(registration));
    else if (!consultant.isEmpty())
        lines << QStringLiteral("Consultor: <b>%1</b>").arg(escaped(consultant));
    else if (!registration.isEmpty())
        lines << QStringLiteral("Registro profissional: %1").arg(escaped(registration));
    lines << QStringLiteral("Relatório de %1")
                 .arg(escaped(
                     brazil.toString(record.madeAt.toLocalTime(), QStringLiteral("dd/MM/yyyy 'às' HH:mm"))));
    lines << QStringLiteral("<b>%1</b>").arg(escaped(motor));
    const int levels = static_cast<int>(record.levels.size());
    lines << QStringLiteral("Fator variável: <b>%1</b>, %2 níve%3")
                 .arg(escaped(uiText(factorInfo(k).choiceText)), QString::number(levels),
                      levels == 1 ? QStringLiteral("l") : QStringLiteral("is"));
    if (details.analysis.paysOff.expected)
        lines << QStringLiteral("Aumento de produção esperado com a irrigação: %1 %")
                     .arg(number(*details.analysis.paysOff.expected));
    return QStringLiteral("<p>") + lines.join(QStringLiteral("<br/>")) + QStringLiteral("</p>");
}

QString documentHtml(const EvaluationRecord& record, const ReportDetails& details, Factor k) {
    const FactorInfo& info = factorInfo(k);
    QString html = QStringLiteral("<html><body>");
    // The answer first: the heading, the costs of the levels, the production increase that pays them and
    // the chart, on the first page.
    html += QStringLiteral("<h1>Avaliação Econômica da Irrigação na Jaravel</h1>");
    html += headingHtml(record, details, k);
    html += levelCostHtml(record, k);
    html += increaseHtml(record, details, k);
    html += QStringLiteral("<p align='center'>") + QChar(QChar::ObjectReplacementCharacter) +
            QStringLiteral("</p>");
    // Then the analyses, every cost of every level and, last, what the evaluation was made from.
    html += analysesHtml(details);
    html += scenariosHtml(details);
    html += termsHtml(record);
    html += QStringLiteral("<h2>Dados da avaliação</h2>");
    html += inputsHtml(record);
    // The chosen factor's levels, as the other inputs.
    html += QStringLiteral("<h3>Níveis de %1</h3>").arg(escaped(uiText(info.levelCaption)));
    html += QStringLiteral("<table width='100%' %1>").arg(tableStyle);
    const QString unit = record.factorUnit();
    for (const RecordLevel& level : record.levels)
        html += QStringLiteral("<tr><td width='70%'>Nível %1</td><td width='30%' align='right'>%2</td></tr>")
                    .arg(level.number)
                    .arg(escaped(withUnit(number(level.value), unit)));
    html += QStringLiteral("</table>");
    html += QStringLiteral("</body></html>");
    return html;
}

// The chart belongs to the answer on the first page: it is made smaller, down to half its width, to fit in
// what the tables above leave of that page (a first page too full for that leaves it whole on the next).
void fitChartOnFirstPage(QTextDocument& document, const QTextBlock& block, ChartObject& chart,
                         qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QRectF at = layout->blockBoundingRect(block);
    const qreal blockMargins = at.height() - chart.size().height();
    const qreal room = pageHeight - at.top() - blockMargins - 2;
    const QSizeF whole = chart.size();
    if (room >= whole.height())
        return;
    const qreal smallest = whole.height() / 2;
    if (room < smallest)
        return;
    chart.setSize(whole * (room / whole.height()));
    document.markContentsDirty(0, document.characterCount());
}

// A heading left alone at the foot of a page, its table on the next, starts that page instead.
void keepHeadingsWithWhatFollows(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlock next = block.next();
        if (block.blockFormat().headingLevel() == 0 || !next.isValid())
            continue;
        const int headingPage = static_cast<int>(layout->blockBoundingRect(block).top() / pageHeight);
        const int nextPage = static_cast<int>(layout->blockBoundingRect(next).bottom() / pageHeight);
        if (nextPage > headingPage) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).mergeBlockFormat(format);
        }
    }
}

} // namespace

QString howToReadText() {
    return QStringLiteral(
        "Como ler: cada porcentagem é quanto a produção de palmito de primeira precisa aumentar, na "
        "produtividade da linha, para que o lucro a mais pague o custo total anual da irrigação naquele "
        "nível. Se a irrigação aumentar a produção mais do que isso, ela se paga; se aumentar menos, "
        "não se paga.");
}

QByteArray evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details) {
    // A record without a factor chosen has nothing to report.
    if (!record.factor)
        return {};
    // The chart as the chart window draws it, in the report's look (its axis numbers Brazilian too), in a
    // scene of its own to be drawn from.
    EvaluationChart evaluationChart(EvaluationChart::Look::Report);
    evaluationChart.draw(record, brazilianNumbers);
    QChart* chart = evaluationChart.chart();
    QGraphicsScene scene;
    scene.addItem(chart);
    chart->setGeometry(QRectF(QPointF(0, 0), chartSize));
    chart->layout()->activate();

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(pdfDpi);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                     QMarginsF(18, 15, 18, 12), QPageLayout::Millimeter));
    writer.setTitle(QStringLiteral("Avaliação Econômica da Irrigação na Jaravel — ") + record.projectFile);
    writer.setCreator(QStringLiteral("Jaravel " JARAVEL_VERSION));

    const qreal scale = qreal(pdfDpi) / layoutDpi;
    const QRectF paper = writer.pageLayout().paintRect(QPageLayout::Inch);
    const qreal width = paper.width() * layoutDpi;
    const qreal footer = 10 / mmPerInch * layoutDpi;
    const qreal bodyHeight = paper.height() * layoutDpi - footer;

    QTextDocument document;
    // A fixed resolution for the layout, whatever the screen: the same report on every machine.
    QImage layoutDevice(1, 1, QImage::Format_RGB32);
    layoutDevice.setDotsPerMeterX(qRound(layoutDpi / mmPerInch * 1000));
    layoutDevice.setDotsPerMeterY(qRound(layoutDpi / mmPerInch * 1000));
    document.documentLayout()->setPaintDevice(&layoutDevice);
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    document.setDefaultStyleSheet(QStringLiteral("h1 { font-size: 15pt; } h2 { font-size: 11.5pt; } "
                                                 "h3 { font-size: 9.5pt; } th { font-weight: bold; }"));
    const qreal chartWidth = width;
    ChartObject chartObject(chart, QSizeF(chartWidth, chartWidth * chartSize.height() / chartSize.width()));
    document.documentLayout()->registerHandler(chartObjectType, &chartObject);
    document.setPageSize(QSizeF(width, bodyHeight));
    document.setHtml(documentHtml(record, details, *record.factor));
    // The chart stands where the document holds its object character.
    QTextCursor cursor = document.find(QString(QChar(QChar::ObjectReplacementCharacter)));
    if (!cursor.isNull()) {
        QTextCharFormat format;
        format.setObjectType(chartObjectType);
        cursor.insertText(QString(QChar(QChar::ObjectReplacementCharacter)), format);
        fitChartOnFirstPage(document, cursor.block(), chartObject, bodyHeight);
    }
    keepHeadingsWithWhatFollows(document, bodyHeight);
    // Laid out again whole, once: the layouts made piecemeal above can leave a paragraph after a table cut by
    // a page where it stood before, and it would be drawn on no page.
    document.markContentsDirty(0, document.characterCount());

    QPainter painter(&writer);
    const int pages = document.pageCount();
    // The footer is drawn in the writer's own units: its font's size is meant for the page as printed.
    QFont footerFont = font;
    footerFont.setPointSizeF(7.5);
    const QRectF footerLine(0, bodyHeight * scale + footer * scale * 0.35, width * scale,
                            footer * scale * 0.65);
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            writer.newPage();
        painter.save();
        painter.scale(scale, scale);
        const QRectF body(0, page * bodyHeight, width, bodyHeight);
        painter.translate(0, -body.top());
        // Only this page's part: the chart, drawn whole by its object, would reach onto the page before.
        painter.setClipRect(body);
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = body;
        document.documentLayout()->draw(&painter, context);
        painter.restore();

        painter.save();
        painter.setFont(footerFont);
        painter.setPen(QPen(QColor(80, 80, 80), 0));
        painter.drawLine(QLineF(0, bodyHeight * scale + footer * scale * 0.25, width * scale,
                                bodyHeight * scale + footer * scale * 0.25));
        painter.drawText(footerLine, Qt::AlignLeft | Qt::AlignVCenter,
                         QStringLiteral("Jaravel " JARAVEL_VERSION " — Avaliação Econômica da Irrigação"));
        painter.drawText(footerLine, Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
        painter.restore();
    }
    painter.end();
    return bytes;
}

} // namespace jaravel

#include "evaluationpdf.moc"
