/*
 * Evaluates the project as it stands and each of its scenarios with one same request, and sets the
 * results side by side. compareScenarios gathers the figures into a ScenarioComparison, with the
 * unchanged project at index 0 and a failed scenario kept in its place with its error.
 * scenarioComparisonTable turns that into rows and notes, which scenarioComparisonCsv writes as
 * lines. reportScenarioComparison runs the same path for a finished record, reading the scenarios
 * from the project.
 */
#include "results/comparescenarios.h"

#include "costmodel/inputs.h"
#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"
#include "results/csv.h"
#include "results/investment.h"
#include "results/scenarioevaluation.h"
#include "results/scenariofile.h"

#include <algorithm>

namespace jaravel {

namespace {

// `i` counts from 0 and must be below c.levels.size(); the text counts from 1. With i = 0, a value
// of 5 and the unit mm/dia it gives "nível 1 (5 mm/dia)".
QString levelText(const ScenarioComparison& c, std::size_t i, QChar mark) {
    const QString unit = uiText(factorInfo(c.factor).unit);
    const QString value = formatGeneral(c.levels[i], mark);
    return QString::fromUtf8("nível %1 (%2)")
        .arg(i + 1)
        .arg(unit.isEmpty() ? value : value + QLatin1Char(' ') + unit);
}

} // namespace

QString changeText(const ValueChange& change, QChar mark) {
    // In the motor column the value is a stored tariff, not a quantity, so it is shown by the
    // tariff's heading. Any value other than the one stored for ConventionalA is named as Green.
    if (change.column == column::MOTOR)
        return tariffHeading(change.value == storedValue(Tariff::ConventionalA) ? Tariff::ConventionalA
                                                                                : Tariff::Green);
    for (const EvaluationInput& input : evaluationInputs())
        if (input.column() == change.column)
            return input.name() + QStringLiteral(": ") + formatGeneral(change.value, mark);
    // A column that is no evaluation input is still shown, under its own column name.
    return uiText(change.column) + QStringLiteral(": ") + formatGeneral(change.value, mark);
}

// The change of motor comes first, then the others in the scenario's order. A scenario that
// changes nothing gives an empty list, which the table shows as a dash.
QStringList changeTexts(const Scenario& scenario, QChar mark) {
    QStringList out;
    if (scenario.motor)
        out << groupHeading(*scenario.motor == Motor::Diesel ? InputGroup::DieselMotor
                                                             : InputGroup::ElectricMotor);
    for (const ValueChange& change : scenario.changes)
        out << changeText(change, mark);
    return out;
}

ScenarioComparison compareScenarios(const ProjectTables& project, const EvaluationRequest& request,
                                    const std::vector<Scenario>& scenarios, int productivityRow, QChar mark,
                                    std::optional<double> expectedIncrease) {
    ScenarioComparison c;
    c.expectedIncrease = expectedIncrease;
    c.factor = request.choice.factor.value_or(Factor::Evapotranspiration);
    // The row is counted from 1 outside and from 0 in the vectors: a request for 0 is clamped to 1
    // and reads index 0. The clamp keeps `row` below productivityRows.
    c.productivityRow = std::clamp(productivityRow, 1, productivityRows);
    const std::size_t row = static_cast<std::size_t>(c.productivityRow - 1);
    ScenarioEvaluator evaluator(project);
    std::vector<Scenario> all;
    // The base has a name and no changes, so it goes through the same evaluation as the rest. It
    // must stay first: the reference productivity and the order of ties depend on it.
    Scenario base;
    base.name = QString::fromUtf8(baseScenarioName);
    all.push_back(base);
    all.insert(all.end(), scenarios.begin(), scenarios.end());
    for (const Scenario& s : all) {
        const ScenarioEvaluation e = evaluator.evaluate(s, request);
        ComparedScenario out;
        out.name = s.name;
        out.option = e.option;
        out.differences = changeTexts(s, mark);
        if (!e.completed()) {
            out.error = e.evaluation.sweep.message;
            // A failed scenario must not be left with an empty error, since the table's note for
            // it is made of that text.
            if (out.error.isEmpty())
                out.error = QStringLiteral("O cenário não pôde ser avaliado.");
        } else {
            const EvaluationRecord& r = *e.evaluation.record;
            // The level values come from the first scenario that completes, so they are there even
            // when the base fails.
            if (c.levels.empty())
                for (const RecordLevel& level : r.levels)
                    c.levels.push_back(level.value);
            // Totals are rounded before they are compared, so two that read the same in the table
            // also count as equal there.
            for (const RecordLevel& level : r.levels)
                out.totals.push_back(roundedMoney(level.terms.CTOTAL));
            out.productivity = r.increase.productivities[row];
            // Stops at the shorter of levels and columns, or at a column without this row, so
            // `increases` may be shorter than `totals`; the table checks its size separately.
            for (std::size_t j = 0; j < r.levels.size() && j < r.increase.columns.size(); ++j) {
                const std::vector<double>& p = r.increase.columns[j].percentages;
                if (row >= p.size())
                    break;
                out.increases.push_back(p[row]);
            }
            // True only for the base, the first one handled: its productivity is the one the
            // subtitle states.
            if (c.scenarios.empty())
                c.productivity = out.productivity;
            if (expectedIncrease && e.analysis) {
                InvestmentSettings settings;
                settings.expectedIncrease = expectedIncrease;
                const Investment inv = investment(*e.analysis, e.option, settings);
                // A failed investment calculation does not fail the scenario: its totals and
                // increases stay, and the error becomes a note.
                if (!inv.ok())
                    out.npvError = inv.error;
                for (const auto& level : inv.npvByLevel)
                    out.npv.push_back(level[row]);
            }
        }
        c.scenarios.push_back(std::move(out));
    }
    // -1 stands for a level at which no scenario has a total.
    c.cheapest.assign(c.levels.size(), -1);
    for (std::size_t i = 0; i < c.levels.size(); ++i)
        for (std::size_t s = 0; s < c.scenarios.size(); ++s) {
            const ComparedScenario& sc = c.scenarios[s];
            if (!sc.done() || i >= sc.totals.size())
                continue;
            const int best = c.cheapest[i];
            // The strict comparison leaves a tie with the earlier scenario: totals of 100, 100 and
            // 90 give index 0, then still 0, then 2.
            if (best < 0 || sc.totals[i] < c.scenarios[static_cast<std::size_t>(best)].totals[i])
                c.cheapest[i] = static_cast<int>(s);
        }
    return c;
}

AnalysisTable scenarioComparisonTable(const ScenarioComparison& c, QChar mark) {
    AnalysisTable t;
    t.title = QStringLiteral("Comparação de cenários");
    // The units and the productivity stand once, in the subtitle; each row is named short.
    t.subtitle = QString::fromUtf8("Custo total anual (%1) e acréscimo de produção necessário (%) a %2")
                     .arg(uiText(termCaption(column::CTOTAL).unit),
                          formatProductivityGrouped(c.productivity, mark) + QStringLiteral(" kg/ha"));
    if (c.expectedIncrease)
        t.subtitle += QString::fromUtf8("; VPL (R$/ha) com %1 de aumento de produção")
                          .arg(formatGeneral(*c.expectedIncrease, QLatin1Char(',')) + QStringLiteral(" %"));
    t.headings << QString();
    for (const ComparedScenario& s : c.scenarios)
        t.headings << s.name;
    QStringList changes{QStringLiteral("O que muda")};
    QStringList motor{QStringLiteral("Motor")};
    for (const ComparedScenario& s : c.scenarios) {
        changes << (s.differences.isEmpty() ? QStringLiteral("—") : s.differences.join(QStringLiteral("; ")));
        motor << optionHeading(s.option);
    }
    t.rows.push_back(changes);
    t.rows.push_back(motor);
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        QStringList row{QString::fromUtf8("Custo total, %1").arg(levelText(c, i, mark))};
        for (std::size_t s = 0; s < c.scenarios.size(); ++s) {
            const ComparedScenario& sc = c.scenarios[s];
            // The blank cell keeps the later scenarios under their own headings.
            if (!sc.done() || i >= sc.totals.size()) {
                row << QString();
                continue;
            }
            QString text = formatMoney(sc.totals[i], mark);
            // Every scenario as cheap as the cheapest is marked.
            const int best = c.cheapest[i];
            // `cheapest` holds one index per level, so ties are found again here by value. Exact
            // equality works because both totals were rounded the same way.
            if (best >= 0 && sc.totals[i] == c.scenarios[static_cast<std::size_t>(best)].totals[i])
                text += QStringLiteral(" (mais barato)");
            row << text;
        }
        t.rows.push_back(row);
    }
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        QStringList row{QString::fromUtf8("Acréscimo (%), %1").arg(levelText(c, i, mark))};
        for (const ComparedScenario& sc : c.scenarios) {
            if (!sc.done() || i >= sc.increases.size()) {
                row << QString();
                continue;
            }
            QString text = formatPercentage(sc.increases[i], mark);
            // The subtitle's productivity does not hold for this scenario, so the cell states its
            // own.
            if (sc.productivity != c.productivity)
                text += QString::fromUtf8(" (a %1)").arg(formatProductivityGrouped(sc.productivity, mark) +
                                                         QStringLiteral(" kg/ha"));
            row << text;
        }
        t.rows.push_back(row);
    }
    if (c.expectedIncrease)
        for (std::size_t i = 0; i < c.levels.size(); ++i) {
            QStringList row{QString::fromUtf8("VPL, %1").arg(levelText(c, i, mark))};
            for (const ComparedScenario& sc : c.scenarios)
                row << (i < sc.npv.size() ? formatMoney(sc.npv[i], mark) : QString());
            t.rows.push_back(row);
        }
    for (const ComparedScenario& s : c.scenarios)
        if (s.done() && !s.npvError.isEmpty())
            t.notes << QString::fromUtf8("%1: %2").arg(s.name, s.npvError);
    for (const ComparedScenario& s : c.scenarios)
        if (!s.done())
            t.notes << QString::fromUtf8("%1: %2").arg(s.name, s.error);
    return t;
}

// No value means there is nothing to compare: no scenarios, or a record without a factor.
// Scenarios that cannot be read give a table with only a title and a note, so the failure is seen
// in the report.
std::optional<AnalysisTable> reportScenarioComparison(const ProjectTables& project,
                                                      const EvaluationRecord& record,
                                                      std::optional<double> expectedIncrease) {
    const QChar comma = QLatin1Char(',');
    std::vector<Scenario> scenarios;
    try {
        scenarios = readProjectScenarios(project);
    } catch (const std::exception& e) {
        AnalysisTable t;
        t.title = QStringLiteral("Comparação de cenários");
        t.notes << QString::fromUtf8(e.what());
        return t;
    }
    if (scenarios.empty() || !record.factor)
        return std::nullopt;
    // Motor, factor and level count are the record's own, so the base column is evaluated on the
    // same choices as the record being reported.
    const EvaluationRequest request{record.motor, FactorChoice{record.factor, record.levelCount}, true};
    // An increase that is zero, negative or refused by expectedIncreaseProblem is dropped, and the
    // table then has no VPL rows; the rest of the comparison is kept.
    if (expectedIncrease && (*expectedIncrease <= 0 || expectedIncreaseProblem(*expectedIncrease)))
        expectedIncrease.reset();
    return scenarioComparisonTable(compareScenarios(project, request, scenarios, 1, comma, expectedIncrease),
                                   comma);
}

// Title, subtitle and notes are lines of a single cell; only the headings and rows have one cell
// per scenario after the row's name.
QByteArray scenarioComparisonCsv(const ScenarioComparison& comparison, QChar mark) {
    const AnalysisTable t = scenarioComparisonTable(comparison, mark);
    QString out = csvLine({t.title});
    if (!t.subtitle.isEmpty())
        out += csvLine({t.subtitle});
    out += csvLine(t.headings);
    for (const QStringList& row : t.rows)
        out += csvLine(row);
    for (const QString& note : t.notes)
        out += csvLine({note});
    return csvFile(out);
}

} // namespace jaravel
