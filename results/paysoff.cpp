// "Vale a pena?": the production-increase table marked against the increase expected, and its table.
#include "results/analysis.h"

#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/columns.h"
#include "project/errors.h"
#include "results/analysiscommon.h"
#include "results/economics.h"

#include <cmath>

namespace jaravel {

using namespace analysiscommon;

namespace {

QString percentText(double percent) {
    return formatGeneral(percent, brazilianDecimalMark) + QStringLiteral(" %");
}

} // namespace

// ---- 4. Does it pay

static std::vector<PaysOffLevel> paysOffLevels(const AnalysisInputs& in, const PaysOff& p,
                                               const std::vector<double>& totals,
                                               const ProductionIncrease& table);

// Problems are looked for in a fixed order and the first one is returned: expected increase too
// high, costs not available, profitability out of range, then arithmetic. The productivities are
// filled in before any of these returns.
PaysOff paysOff(const AnalysisInputs& in, MotorOption option, std::optional<double> expectedIncrease) {
    PaysOff p;
    p.option = option;
    p.factor = in.factor;
    // An increase that is zero, negative or not finite counts as not given, without an error; the
    // result then comes unmarked.
    if (expectedIncrease && std::isfinite(*expectedIncrease) && *expectedIncrease > 0)
        p.expected = expectedIncrease;
    const OptionTerms terms = optionTerms(in, option);
    std::vector<double> totals;
    // The totals go into the table unrounded; paysOffLevels rounds them only for the cost it shows
    // and subtracts.
    for (const CostTerms& t : terms.levels)
        totals.push_back(t.CTOTAL);
    // The table as the results window shows it: the productivities come without any total.
    const ProductionIncrease table =
        buildProductionIncrease(in.increase, totals, static_cast<int>(totals.size()));
    p.productivities = table.productivities;
    if (p.expected)
        if (const std::optional<QString> problem = expectedIncreaseProblem(*p.expected)) {
            // The refused value is also removed, so that paysOffTable does not quote it in the
            // subtitle.
            p.expected.reset();
            p.error = *problem;
            return p;
        }
    if (!terms.ok()) {
        p.error = terms.problem();
        return p;
    }
    // A table that stopped is not the end: its message is kept apart from p.error and the levels
    // are still worked out with the percentages it has.
    if (table.failed)
        p.tableError = table.error;
    // The profitability divides the table and multiplies the net result: one out of its range is named
    // (0 stops the table itself, which says so).
    if (in.increase.profitability != 0)
        if (const std::optional<ValueFault> fault =
                checkTypedValue(RuleScope::Base, column::LUC, in.increase.profitability)) {
            p.error = fault->message;
            return p;
        }
    try {
        // The helper reads expected and productivities from p, so both must be set before this
        // call.
        p.levels = paysOffLevels(in, p, totals, table);
    } catch (const ArithmeticError& e) {
        p.error = QString::fromUtf8(e.what());
        p.levels.clear();
    }
    return p;
}

// Builds one entry per total. Position j means the same level in totals, in.levels and
// table.columns. Without an expected increase only number, value, cost and needed are filled.
static std::vector<PaysOffLevel> paysOffLevels(const AnalysisInputs& in, const PaysOff& p,
                                               const std::vector<double>& totals,
                                               const ProductionIncrease& table) {
    std::vector<PaysOffLevel> out;

    const IncreaseInputs& x = in.increase;
    for (std::size_t j = 0; j < totals.size(); ++j) {
        PaysOffLevel level;
        level.number = static_cast<int>(j) + 1;
        level.value = in.levels[j];
        // The net result below subtracts this rounded cost, so it agrees with the amount the
        // reader sees.
        level.cost = roundedMoney(totals[j]);
        // A table that stopped early may have fewer columns than there are totals; needed then
        // stays empty for the remaining levels.
        if (j < table.columns.size())
            level.needed = table.columns[j].percentages;
        if (p.expected) {
            const double expected = *p.expected;
            // Needing exactly the expected increase counts as paying: 12.5 needed with 12.5
            // expected gives true. pays is as long as needed, which may be shorter than the list
            // of productivities.
            for (double needed : level.needed)
                level.pays.push_back(needed <= expected);
            // When no break-even exists the field stays unset, and paysOffTable turns that into
            // its own sentence.
            if (const std::optional<double> breakEven = breakEvenProductivity(x, level.cost, expected))
                level.breakEven = checkedResult(
                    *breakEven,
                    QString::fromUtf8("da produtividade a partir da qual a irrigação se paga no nível %1")
                        .arg(level.number));
            // The profit of the extra production, less the cost of irrigating.
            for (double productivity : p.productivities)
                level.net.push_back(
                    checkedResult(increaseProfit(x, productivity, expected) - level.cost,
                                  QString::fromUtf8("do resultado líquido no nível %1").arg(level.number)));
        }
        out.push_back(std::move(level));
    }
    return out;
}

std::optional<QString> expectedIncreaseProblem(double percent) {
    // The maximum itself is accepted. Zero and negative values also pass here; paysOff discards
    // those before asking.
    if (percent <= maximumExpectedIncrease)
        return std::nullopt;
    return QString::fromUtf8("O aumento de produção esperado deve ser no máximo %1 %.")
        .arg(formatGeneral(maximumExpectedIncrease, brazilianDecimalMark));
}

AnalysisTable paysOffTable(const PaysOff& p, QChar mark) {
    AnalysisTable t;
    t.title = uiText(paysOffTitle);
    t.subtitle = optionHeading(p.option);
    if (p.expected)
        t.subtitle += QString::fromUtf8(": aumento de produção esperado com a irrigação de %1")
                          .arg(percentText(*p.expected));
    // With an error the table is just title, subtitle and this note, without headings or rows.
    if (!p.error.isEmpty()) {
        t.notes << p.error;
        return t;
    }
    t.headings << QStringLiteral("Produção (kg/ha)");
    for (const PaysOffLevel& level : p.levels) {
        const QString label = levelLabel(p.factor, level.value, mark);
        t.headings << label + QString::fromUtf8(": acréscimo necessário (%)");
        // Each level takes one column, or three when marked. The row loop below must add the same
        // number of cells, or the columns shift.
        if (p.marked())
            t.headings << label + QStringLiteral(": paga?")
                       << label + QString::fromUtf8(": resultado líquido (R$/ha/ano)");
    }
    for (std::size_t i = 0; i < p.productivities.size(); ++i) {
        QStringList row{formatProductivity(p.productivities[i], mark)};
        for (const PaysOffLevel& level : p.levels) {
            // Rows beyond the end of needed get empty cells, which keep the columns aligned. The
            // same test protects pays, which has the same length; net needs no test because it
            // covers each productivity.
            const bool reached = i < level.needed.size();
            row << (reached ? formatPercentage(level.needed[i], mark) : QString());
            if (p.marked())
                row << (reached ? (level.pays[i] ? QStringLiteral("sim") : QString::fromUtf8("não"))
                                : QString())
                    << formatMoney(level.net[i], mark);
        }
        t.rows.push_back(row);
    }
    if (!p.tableError.isEmpty())
        t.notes << p.tableError;
    // The notes below speak of break-even points, which are worked out only against an expected
    // increase, so without one a single note takes their place.
    if (!p.marked()) {
        t.notes << uiText(noExpectedIncrease);
        return t;
    }
    // These are sentences, so they use the decimal comma even when the cells were written with
    // another mark.
    for (const PaysOffLevel& level : p.levels) {
        const QString at = levelLabel(p.factor, level.value, brazilianDecimalMark);
        if (!level.breakEven)
            t.notes << QString::fromUtf8(
                           "Com %1, a irrigação não se paga em produtividade alguma (lucratividade "
                           "ou preço do palmito igual a 0).")
                           .arg(at);
        else if (*level.breakEven <= 0)
            t.notes << QString::fromUtf8("Com %1, a irrigação se paga em qualquer produtividade de sequeiro.")
                           .arg(at);
        else
            t.notes << QString::fromUtf8(
                           "Com %1, a irrigação se paga a partir de %2 kg/ha de produtividade de "
                           "sequeiro.")
                           .arg(at, formatProductivity(*level.breakEven, brazilianDecimalMark));
    }
    return t;
}

} // namespace jaravel
