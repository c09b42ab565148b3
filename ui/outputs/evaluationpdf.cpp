#include "ui/outputs/evaluationpdf.h"

#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"
#include "results/recordheading.h"
#include "results/reportdetails.h"
#include "ui/look/uistyle.h"
#include "ui/numberstyle.h"
#include "ui/outputs/analysischarts.h"
#include "ui/outputs/evaluationchart.h"
#include "ui/outputs/tablehtml.h"

#include <QAbstractTextDocumentLayout>
#include <QBarCategoryAxis>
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
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextObjectInterface>
#include <QTextTable>

#include <QLegend>

#include <algorithm>
#include <array>
#include <memory>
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
constexpr int chartIndexProperty = QTextFormat::UserProperty + 1;
// The chart is drawn at the size it has in its window and scaled to the width of the page.
constexpr QSizeF chartSize(624, 393);
// The analyses' charts are drawn at this size and shown a little smaller, under their tables.
constexpr QSizeF analysisChartSize(640, 330);
constexpr qreal analysisChartShare = 0.92;

// Draws each chart where the document places its object: the painter is the PDF's, so the charts stay
// vector. An object's format names its chart by its index.
class ChartObjects final : public QObject, public QTextObjectInterface {
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)
public:
    // Adds `chart` (in a scene of its own), shown at `size`; its index.
    int add(QChart* chart, QSizeF size) {
        charts_.push_back({chart, size});
        return static_cast<int>(charts_.size()) - 1;
    }
    QSizeF size(int index) const { return charts_.at(static_cast<std::size_t>(index)).size; }
    void setSize(int index, QSizeF size) { charts_.at(static_cast<std::size_t>(index)).size = size; }
    QSizeF intrinsicSize(QTextDocument*, int, const QTextFormat& format) override { return at(format).size; }
    void drawObject(QPainter* painter, const QRectF& rect, QTextDocument*, int,
                    const QTextFormat& format) override {
        QChart* chart = at(format).chart;
        chart->scene()->render(painter, rect, chart->sceneBoundingRect(), Qt::KeepAspectRatio);
    }

private:
    struct Shown {
        QChart* chart;
        QSizeF size;
    };
    const Shown& at(const QTextFormat& format) const {
        return charts_.at(static_cast<std::size_t>(format.property(chartIndexProperty).toInt()));
    }
    std::vector<Shown> charts_;
};

// Where a chart stands in the document: its own centred paragraph holding an object character, given the
// chart's object once the document is laid out from its text (placeCharts).
QString chartPlaceholder() {
    return QStringLiteral("<p align='center'>") + QChar(QChar::ObjectReplacementCharacter) +
           QStringLiteral("</p>");
}

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// A column's heading, broken only at its spaces: a word joiner after each slash keeps "(R$/ha/ano)" whole.
QString headingCell(const QString& text) {
    QString joined = escaped(text);
    joined.replace(QLatin1Char('/'), QStringLiteral("/") + QChar(0x2060));
    return joined;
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

// The charts of the report, each in the one scene they are drawn from, in the order the document shows
// them.
struct ReportCharts {
    QGraphicsScene scene;
    ChartObjects objects;
    qreal pageWidth = 0;
    qreal nextTop = 0;

    // `chart` (made by a chart maker, sized to `drawnAt`) put into the scene and the document, `shownWidth`
    // wide; the placeholder to put where it stands.
    QString place(QChart* chart, QSizeF drawnAt, qreal shownWidth) {
        // Each chart stands apart in the scene, below the one before: a chart is drawn from its own part.
        scene.addItem(chart);
        chart->setGeometry(QRectF(QPointF(0, nextTop), drawnAt));
        nextTop += drawnAt.height() + 100;
        chart->layout()->activate();
        objects.add(chart, QSizeF(shownWidth, shownWidth * drawnAt.height() / drawnAt.width()));
        return chartPlaceholder();
    }
    // A chart of an analysis in the report's look, to be drawn by a chart maker.
    static QChart* analysisChart() {
        auto* chart = new QChart();
        chart->legend()->setAlignment(Qt::AlignBottom);
        chart->setLocalizeNumbers(true);
        chart->setBackgroundRoundness(0);
        chart->setMargins(QMargins(4, 4, 4, 4));
        chart->setTitleFont(sansFont(8, true));
        return chart;
    }
};

// A heading that starts the pages after the first.
QString sectionHeading(const QString& title, bool newPage) {
    return QStringLiteral("<h2%1>%2</h2>")
        .arg(newPage ? QStringLiteral(" style='page-break-before: always;'") : QString(), escaped(title));
}

// One analysis as the other views show it: its title, what it is for, its chart (`chart`, a placeholder, as
// the analysis window shows it above the table), the table and the sentences under it. The first column,
// the names of the rows, takes `firstColumn` per cent of the width.
QString analysisHtml(const AnalysisTable& table, bool newPage = false, int firstColumn = 0,
                     const QString& chart = {}) {
    QString html;
    if (!table.title.isEmpty())
        html += sectionHeading(table.title, newPage);
    if (!table.subtitle.isEmpty())
        html += QStringLiteral("<p><i>%1</i></p>").arg(escaped(table.subtitle));
    html += chart;
    if (!table.headings.isEmpty()) {
        html += QStringLiteral("<table width='100%' %1><thead><tr>").arg(tableStyle);
        for (qsizetype c = 0; c < table.headings.size(); ++c)
            html += QStringLiteral("<th align='%1' bgcolor='#e8e8d8'%2>%3</th>")
                        .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                             c == 0 && firstColumn > 0 ? QStringLiteral(" width='%1%'").arg(firstColumn)
                                                       : QString(),
                             headingCell(table.headings[c]));
        html += QStringLiteral("</tr></thead>");
        html += tableRowsHtml(table.rows);
        html += QStringLiteral("</table>");
    }
    html += tableNotesHtml(table.notes);
    return html;
}

// A table with a row per level turned so that each level is a column: the column `valueColumn` (the
// level's value) heads the columns, under its own heading in the corner, and each other column after it
// becomes a row named by its heading. Columns before it (the level's number) are left out. A page holds
// eight levels' numbers side by side where it could not hold the options' long names as headings.
AnalysisTable levelsAsColumns(const AnalysisTable& table, int valueColumn) {
    AnalysisTable turned;
    turned.title = table.title;
    turned.subtitle = table.subtitle;
    turned.notes = table.notes;
    if (table.headings.size() <= valueColumn)
        return table;
    turned.headings << table.headings[valueColumn];
    for (const QStringList& row : table.rows)
        turned.headings << (row.size() > valueColumn ? row[valueColumn] : QString());
    for (qsizetype c = valueColumn + 1; c < table.headings.size(); ++c) {
        QStringList line{table.headings[c]};
        for (const QStringList& row : table.rows)
            line << (c < row.size() ? row[c] : QString());
        turned.rows.push_back(line);
    }
    return turned;
}

// "Vale a pena?", when an expected increase is given: from which dryland productivity irrigation pays at
// each level and its net result, in words, then the net result of each productivity.
QString paysOffHtml(const ReportDetails& details, bool newPage) {
    const PaysOff& p = details.analysis.paysOff;
    if (!p.marked() && p.error.isEmpty())
        return {};
    const AnalysisTable table = paysOffTable(p, reportMark);
    QString html = sectionHeading(table.title, newPage);
    html += QStringLiteral("<p><i>%1</i></p>").arg(escaped(table.subtitle));
    if (!p.error.isEmpty() || p.levels.empty()) {
        html += tableNotesHtml(table.notes);
        return html;
    }
    // The table's sentences of where it pays, one per level, each followed by its net result.
    const QStringList notes = table.notes;
    const qsizetype firstLevelNote = notes.size() - static_cast<qsizetype>(p.levels.size());
    for (qsizetype n = 0; n < firstLevelNote; ++n)
        html += QStringLiteral("<p>%1</p>").arg(escaped(notes[n]));
    html += QStringLiteral("<ul>");
    for (std::size_t l = 0; l < p.levels.size(); ++l) {
        const qsizetype at = firstLevelNote + static_cast<qsizetype>(l);
        html += QStringLiteral("<li><b>%1</b> %2</li>")
                    .arg(at >= 0 && at < notes.size() ? escaped(notes[at]) : QString(),
                         escaped(netResultSentence(p, p.levels[l])));
    }
    html += QStringLiteral("</ul>");
    html += QStringLiteral("<p><b>Resultado líquido anual da irrigação (R$/ha/ano)</b></p>");
    html += QStringLiteral("<table width='100%' %1><thead><tr><th align='left' bgcolor='#e8e8d8' "
                           "width='22%'>Produção (kg/ha)</th>")
                .arg(tableStyle);
    for (const PaysOffLevel& level : p.levels)
        html += QStringLiteral("<th align='right' bgcolor='#e8e8d8'>%1</th>")
                    .arg(escaped(withUnit(number(level.value), uiText(factorInfo(p.factor).unit))));
    html += QStringLiteral("</tr></thead>");
    for (std::size_t i = 0; i < p.productivities.size(); ++i) {
        html +=
            QStringLiteral("<tr><td>%1</td>").arg(formatProductivityGrouped(p.productivities[i], reportMark));
        for (const PaysOffLevel& level : p.levels) {
            if (i >= level.net.size() || i >= level.pays.size()) {
                html += QStringLiteral("<td></td>");
                continue;
            }
            html += QStringLiteral("<td align='right' bgcolor='%1'>%2</td>")
                        .arg(level.pays[i] ? QStringLiteral("#d4ecd0") : QStringLiteral("#f4d8d0"),
                             formatMoney(level.net[i], reportMark));
        }
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");
    return html;
}

// "Qual motor compensa": the options as rows, the levels as columns.
QString comparisonHtml(const Analysis& analysis, bool newPage) {
    return analysisHtml(levelsAsColumns(comparisonTable(analysis.comparison, reportMark), 1), newPage, 30);
}

// "Composição do custo": the bars, then the parts of at most four levels side by side.
QString compositionHtml(const Analysis& analysis, ReportCharts& charts) {
    QString chartHtml;
    if (!analysis.composition.levels.empty()) {
        QChart* chart = ReportCharts::analysisChart();
        drawCompositionChart(chart, analysis.composition, reportMark);
        // Eight levels' names under their bars, whole, in a smaller face.
        for (QAbstractAxis* axis : chart->axes(Qt::Horizontal))
            if (auto* levels = qobject_cast<QBarCategoryAxis*>(axis)) {
                levels->setTruncateLabels(false);
                levels->setLabelsFont(sansFont(6));
            }
        chartHtml = charts.place(chart, analysisChartSize, charts.pageWidth * analysisChartShare);
    }
    QString html;
    for (const AnalysisTable& part :
         splitByLevels(compositionTable(analysis.composition, reportMark), 1, 2, 4)) {
        html += analysisHtml(part, false, 16, chartHtml);
        chartHtml.clear();
    }
    return html;
}

// "O que mais pesa": the tornado, then the table.
QString sensitivityHtml(const Analysis& analysis, ReportCharts& charts) {
    QString chartHtml;
    if (!analysis.sensitivity.effects.empty()) {
        QChart* chart = ReportCharts::analysisChart();
        drawSensitivityChart(chart, analysis.sensitivity, reportMark);
        // One bar pair per input charted: a taller chart for more of them.
        const std::size_t bars = std::min(analysis.sensitivity.effects.size(), chartedEffects);
        const QSizeF drawnAt(analysisChartSize.width(), 130 + 22 * static_cast<qreal>(bars));
        chartHtml = charts.place(chart, drawnAt, charts.pageWidth * analysisChartShare);
    }
    return analysisHtml(sensitivityTable(analysis.sensitivity, reportMark), false, 34, chartHtml);
}

// The analyses that follow the answer, from a new page: whether it pays (with an expected increase), which
// motor pays, where the money goes, what weighs most.
QString analysesHtml(const ReportDetails& details, ReportCharts& charts) {
    const Analysis& analysis = details.analysis;
    if (!analysis.error.isEmpty())
        return sectionHeading(uiText(comparisonTitle), true) +
               QStringLiteral("<p>%1</p>").arg(escaped(analysis.error));
    QString html = paysOffHtml(details, true);
    html += comparisonHtml(analysis, html.isEmpty());
    html += compositionHtml(analysis, charts);
    html += sensitivityHtml(analysis, charts);
    return html;
}

// A table of "Vale o investimento?" laid out with a narrow first column (the year, the indicator) and the
// others of one width, so that no heading is broken inside a word: its title, the table and its sentences.
QString investmentTableHtml(const AnalysisTable& table, int firstPercent, bool newPage = false) {
    AnalysisTable heading = table;
    heading.headings.clear();
    heading.notes.clear();
    QString html = analysisHtml(heading, newPage);
    const qsizetype columns = table.headings.size();
    if (columns > 0) {
        const int other = columns > 1 ? (100 - firstPercent) / static_cast<int>(columns - 1) : 0;
        html += QStringLiteral("<table width='100%' %1><thead><tr>").arg(tableStyle);
        for (qsizetype c = 0; c < columns; ++c)
            html += QStringLiteral("<th width='%1%' align='%2' bgcolor='#e8e8d8'><span "
                                   "style='font-size: 7pt;'>%3</span></th>")
                        .arg(c == 0 ? firstPercent : other)
                        .arg(c == 0 ? QStringLiteral("left") : QStringLiteral("right"),
                             escaped(table.headings[c]));
        html += QStringLiteral("</tr></thead>");
        html += tableRowsHtml(table.rows);
        html += QStringLiteral("</table>");
    }
    html += tableNotesHtml(table.notes);
    return html;
}

// "Vale o investimento?", from a new page after the answer: the indicators, the sentences about them, the
// cash flow and, when the investment has one, the loan; or why it could not be worked out.
QString investmentHtml(const ReportDetails& details) {
    if (!details.investment)
        return {};
    const InvestmentTexts t = investmentTexts(*details.investment, reportMark);
    AnalysisTable indicators = t.indicatorTable;
    indicators.title = t.title;
    QString html = investmentTableHtml(indicators, 50, true);
    if (!details.investment->ok())
        return html;
    AnalysisTable flow = t.flowTable;
    flow.subtitle.clear();
    html += investmentTableHtml(flow, 6);
    if (t.loanTable)
        html += investmentTableHtml(*t.loanTable, 6);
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
    const QString motor = motorAndTariffText(record);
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
    for (const RecordInputGroup& group : record.inputGroups)
        for (const RecordInput& input : group.inputs)
            if (input.column == column::PPAL)
                lines
                    << QStringLiteral("%1: <b>%2</b>").arg(escaped(input.caption), escaped(inputText(input)));
    const int levels = static_cast<int>(record.levels.size());
    lines << QStringLiteral("Fator variável: <b>%1</b>, %2 níve%3")
                 .arg(escaped(uiText(factorInfo(k).choiceText)), QString::number(levels),
                      levels == 1 ? QStringLiteral("l") : QStringLiteral("is"));
    if (details.analysis.paysOff.expected)
        lines << QStringLiteral("Aumento de produção esperado com a irrigação: %1 %")
                     .arg(number(*details.analysis.paysOff.expected));
    return QStringLiteral("<p>") + lines.join(QStringLiteral("<br/>")) + QStringLiteral("</p>");
}

// Lines break only between words; a number too long for any column (costs of hundreds of digits, which
// the value rules let through) may still break, after every twelfth digit of it.
QString longNumbersBreakable(QString html) {
    static const QRegularExpression longRun(QStringLiteral("\\d{24,}"));
    QRegularExpressionMatch match;
    qsizetype from = 0;
    while ((match = longRun.match(html, from)).hasMatch()) {
        QString run = match.captured();
        for (qsizetype at = run.size() - 12; at > 0; at -= 12)
            run.insert(at, QChar(0x200B));
        html.replace(match.capturedStart(), match.capturedLength(), run);
        from = match.capturedStart() + run.size();
    }
    return html;
}

// The report's sections in their order; each is a function of its own.
QString documentHtml(const EvaluationRecord& record, const ReportDetails& details, Factor k,
                     ReportCharts& charts, QChart* answerChart) {
    const FactorInfo& info = factorInfo(k);
    QString html = QStringLiteral("<html><body>");
    // The answer first: the heading, the costs of the levels, the production increase that pays them and
    // the chart, on the first page.
    html += QStringLiteral("<h1>Avaliação Econômica da Irrigação na Jaravel</h1>");
    html += headingHtml(record, details, k);
    html += levelCostHtml(record, k);
    html += increaseHtml(record, details, k);
    html += charts.place(answerChart, chartSize, charts.pageWidth);
    // Then the analyses, every cost of every level and, last, what the evaluation was made from.
    html += investmentHtml(details);
    html += analysesHtml(details, charts);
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
    return longNumbersBreakable(html);
}

// Each object character of the document, in order, becomes the object of the chart of that index.
void placeCharts(QTextDocument& document) {
    QTextCursor cursor(&document);
    for (int index = 0;; ++index) {
        cursor = document.find(QString(QChar(QChar::ObjectReplacementCharacter)), cursor);
        if (cursor.isNull())
            return;
        QTextCharFormat format;
        format.setObjectType(chartObjectType);
        format.setProperty(chartIndexProperty, index);
        cursor.insertText(QString(QChar(QChar::ObjectReplacementCharacter)), format);
    }
}

// The block of the chart of `index`, or an invalid block.
QTextBlock chartBlock(QTextDocument& document, int index) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.objectType() == chartObjectType &&
                format.property(chartIndexProperty).toInt() == index)
                return block;
        }
    return {};
}

// The chart belongs to the answer on the first page: it is made smaller, down to half its width, to fit in
// what the tables above leave of that page (a first page too full for that leaves it whole on the next).
void fitChartOnFirstPage(QTextDocument& document, ChartObjects& charts, int index, qreal pageHeight) {
    const QTextBlock block = chartBlock(document, index);
    if (!block.isValid())
        return;
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    const QRectF at = layout->blockBoundingRect(block);
    const QSizeF whole = charts.size(index);
    const qreal blockMargins = at.height() - whole.height();
    const qreal room = pageHeight - at.top() - blockMargins - 2;
    if (room >= whole.height())
        return;
    const qreal smallest = whole.height() / 2;
    if (room < smallest)
        return;
    charts.setSize(index, whole * (room / whole.height()));
    document.markContentsDirty(0, document.characterCount());
}

// The bottom of what must stand on a heading's page: the heading, the lines of text under it and, of a
// table that follows, its heading row and its first row; of a chart, the chart.
qreal keptWithHeading(QTextDocument& document, const QTextBlock& heading) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qreal bottom = layout->blockBoundingRect(heading).bottom();
    int paragraphs = 0;
    for (QTextBlock block = heading.next(); block.isValid(); block = block.next()) {
        QTextCursor at(block);
        if (const QTextTable* table = at.currentTable()) {
            if (table->cellAt(block.position()).row() > 1)
                break;
        } else if (++paragraphs > 3) {
            break;
        }
        bottom = std::max(bottom, layout->blockBoundingRect(block).bottom());
    }
    return bottom;
}

// The bottom of a heading's section: of the last block before the next heading.
qreal sectionBottom(QTextDocument& document, const QTextBlock& heading) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    qreal bottom = layout->blockBoundingRect(heading).bottom();
    for (QTextBlock block = heading.next(); block.isValid() && block.blockFormat().headingLevel() == 0;
         block = block.next())
        bottom = std::max(bottom, layout->blockBoundingRect(block).bottom());
    return bottom;
}

// A section this much of a page high, or less, is not split: the sentences under a short table stay with it.
constexpr qreal shortSection = 0.45;

// A heading left at the foot of a page, its table or its lines on the next, starts that page instead; so
// does a short section that a page would split. True when a heading was moved.
bool keepHeadingsWithWhatFollows(QTextDocument& document, qreal pageHeight) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    bool moved = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block.blockFormat().headingLevel() == 0 || !block.next().isValid())
            continue;
        const qreal top = layout->blockBoundingRect(block).top();
        const int headingPage = static_cast<int>(top / pageHeight);
        const int keptPage = static_cast<int>((keptWithHeading(document, block) - 1) / pageHeight);
        const qreal end = sectionBottom(document, block);
        const bool shortSplit =
            end - top <= shortSection * pageHeight && static_cast<int>((end - 1) / pageHeight) > headingPage;
        if ((keptPage > headingPage || shortSplit) && top - headingPage * pageHeight > 1) {
            QTextBlockFormat format;
            format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(block).mergeBlockFormat(format);
            moved = true;
        }
    }
    return moved;
}

// How much of its last page the document fills, 0 to 1.
qreal lastPageFill(QTextDocument& document, qreal pageHeight) {
    const qreal bottom = document.documentLayout()->blockBoundingRect(document.lastBlock()).bottom();
    const int pages = document.pageCount();
    return std::clamp((bottom - (pages - 1) * pageHeight) / pageHeight, 0.0, 1.0);
}

} // namespace

QString howToReadText() {
    return QStringLiteral(
        "Como ler: cada porcentagem é quanto a produção de palmito de primeira precisa aumentar, na "
        "produtividade da linha, para que o lucro a mais pague o custo total anual da irrigação naquele "
        "nível. Se a irrigação aumentar a produção mais do que isso, ela se paga; se aumentar menos, "
        "não se paga.");
}

namespace {

// A last page filled less than this is pulled back onto the pages before it, when a smaller face does it.
constexpr qreal leastLastPageFill = 0.3;
// The faces tried, the first one the report's own.
constexpr std::array<qreal, 3> bodyPoints = {9, 8.5, 8};

// The report laid out on pages of `width` × `bodyHeight` with a body face of `points`.
struct LaidOutReport {
    EvaluationChart answer{EvaluationChart::Look::Report};
    ReportCharts charts;
    QImage layoutDevice{1, 1, QImage::Format_RGB32};
    QTextDocument document;
    QFont font;

    LaidOutReport(const EvaluationRecord& record, const ReportDetails& details, qreal width, qreal bodyHeight,
                  qreal points) {
        // The chart as the chart window draws it, in the report's look (its axis numbers Brazilian too).
        answer.draw(record, brazilianNumbers);
        charts.pageWidth = width;
        // A fixed resolution for the layout, whatever the screen: the same report on every machine.
        layoutDevice.setDotsPerMeterX(qRound(layoutDpi / mmPerInch * 1000));
        layoutDevice.setDotsPerMeterY(qRound(layoutDpi / mmPerInch * 1000));
        document.documentLayout()->setPaintDevice(&layoutDevice);
        font = QFont(QStringLiteral("Liberation Sans"));
        font.setStyleHint(QFont::SansSerif);
        font.setPointSizeF(points);
        document.setDefaultFont(font);
        document.setDocumentMargin(0);
        // Lines are broken between words only: a column is at least as wide as its longest word.
        QTextOption wrapping;
        wrapping.setWrapMode(QTextOption::WordWrap);
        document.setDefaultTextOption(wrapping);
        document.setDefaultStyleSheet(QStringLiteral("h1 { font-size: 15pt; } h2 { font-size: 11.5pt; } "
                                                     "h3 { font-size: 9.5pt; } th { font-weight: bold; } "
                                                     "th, td { font-size: %1pt; }")
                                          .arg(points - 0.5));
        document.documentLayout()->registerHandler(chartObjectType, &charts.objects);
        document.setPageSize(QSizeF(width, bodyHeight));
        document.setHtml(documentHtml(record, details, *record.factor, charts, answer.chart()));
        // Each chart stands where the document holds its object character; the answer's is the first.
        placeCharts(document);
        fitChartOnFirstPage(document, charts.objects, 0, bodyHeight);
        // Laid out again whole after each pass: the layouts made piecemeal while headings move can leave a
        // paragraph after a table cut by a page where it stood before (it would be drawn on no page), and
        // the whole layout can leave another heading at a page's foot.
        for (int pass = 0; pass < 4; ++pass) {
            const bool moved = keepHeadingsWithWhatFollows(document, bodyHeight);
            document.markContentsDirty(0, document.characterCount());
            if (!moved)
                break;
        }
    }
};

} // namespace

QByteArray evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details) {
    // A record without a factor chosen has nothing to report.
    if (!record.factor)
        return {};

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

    // A last page holding a few lines is pulled back by a smaller face when one takes a page less.
    auto report = std::make_unique<LaidOutReport>(record, details, width, bodyHeight, bodyPoints[0]);
    if (lastPageFill(report->document, bodyHeight) < leastLastPageFill && report->document.pageCount() > 1)
        for (std::size_t f = 1; f < bodyPoints.size(); ++f) {
            auto smaller = std::make_unique<LaidOutReport>(record, details, width, bodyHeight, bodyPoints[f]);
            if (smaller->document.pageCount() < report->document.pageCount()) {
                report = std::move(smaller);
                break;
            }
        }
    QTextDocument& document = report->document;

    QPainter painter(&writer);
    const int pages = document.pageCount();
    // The footer is drawn in the writer's own units: its font's size is meant for the page as printed.
    QFont footerFont = report->font;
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
        // Only this page's part: a chart, drawn whole by its object, would reach onto the page before.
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
