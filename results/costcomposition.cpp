// "Composição do custo": each level's total split into its parts, and its table.
#include "results/analysis.h"

#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/errors.h"
#include "results/analysiscommon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace jaravel {

using namespace analysiscommon;

// ---- 2. Where the money goes

std::vector<double> roundedToTotal(const std::vector<double>& parts, double shownTotal, int decimals) {
    // Largest-remainder rounding: each part is cut down to whole units of the last decimal, then
    // the units missing from the shown total are handed out. Three parts of 33,333 against 100,00
    // with two decimals give 3333 units each; the one unit left goes to the first, so they show as
    // 33,34, 33,33 and 33,33.
    const double scale = std::pow(10.0, decimals);
    // Beyond this many units a double no longer holds each one.
    constexpr double countable = 1e13;
    std::vector<double> out;
    const double target = std::round(shownTotal * scale);
    // One part or a total that is infinite, not a number or beyond `countable` turns the
    // adjustment off for the whole list: each part is then rounded by itself, and the sum may miss
    // the total.
    bool counted = std::isfinite(target) && std::fabs(target) <= countable;
    std::vector<double> units;
    for (double part : parts) {
        const double u = part * scale;
        counted = counted && std::isfinite(u) && std::fabs(u) <= countable;
        units.push_back(u);
    }
    if (!counted || parts.empty()) {
        for (double part : parts)
            out.push_back(roundedAsShown(part, decimals));
        return out;
    }

    std::vector<double> remainders;
    double sum = 0;
    for (double& u : units) {
        // A part that is a whole number of units but for the last bits of its product counts as whole.
        const double whole = std::round(u);
        // Without this snap floor would lose a unit: 0,29 × 100 comes out as 28,999999999999996,
        // which floor takes to 28.
        if (std::fabs(u - whole) <= std::max(1e-9, 8 * DBL_EPSILON * std::fabs(u)))
            u = whole;
        const double floor = std::floor(u);
        remainders.push_back(u - floor);
        u = floor;
        sum += floor;
    }
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so parts with equal remainders take their extra unit in the order they were given
    // and the same input rounds the same way each time.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    // What is left over (or short), spread over all parts evenly first, the rest one unit each to the
    // largest remainders.
    const double left = target - sum;
    const auto n = static_cast<double>(parts.size());
    // floor keeps `rest` from 0 to n - 1 even when the parts overshoot the total. With three parts
    // and left = -1, `each` is -1 and `rest` is 2: the two largest remainders get their unit back
    // and the smallest ends one lower.
    const double each = std::floor(left / n);
    const double rest = left - each * n;
    for (double& u : units)
        u += each;
    for (std::size_t j = 0; static_cast<double>(j) < rest; ++j)
        units[order[j]] += 1;
    for (double u : units)
        out.push_back(u / scale + 0.0); // never -0
    return out;
}

static std::vector<LevelComposition> compositionLevels(const AnalysisInputs& in, MotorOption option,
                                                       const std::vector<CostTerms>& levelTerms);

// A refused option or an arithmetic error gives a composition with `error` set and no levels;
// compositionTable then shows the message in place of the rows.
CostComposition costComposition(const AnalysisInputs& in, MotorOption option) {
    CostComposition c;
    c.option = option;
    c.factor = in.factor;
    const OptionTerms terms = optionTerms(in, option);
    if (!terms.ok()) {
        c.error = terms.problem();
        return c;
    }
    try {
        // Assigned only once every level is split, so an error at a later level leaves no partial
        // list behind.
        c.levels = compositionLevels(in, option, terms.levels);
    } catch (const ArithmeticError& e) {
        c.error = QString::fromUtf8(e.what());
    }
    return c;
}

// `levelTerms` must hold the terms of `in.levels` index by index. The parts are pushed in an order
// that depends on the motor alone, so part p is the same part at every level; compositionTable
// relies on that.
static std::vector<LevelComposition> compositionLevels(const AnalysisInputs& in, MotorOption option,
                                                       const std::vector<CostTerms>& levelTerms) {
    std::vector<LevelComposition> out;
    const CostInputs model = optionModel(in, option);
    for (std::size_t i = 0; i < in.levels.size(); ++i) {
        const CostTerms& t = levelTerms[i];
        CostInputs atLevel = model;
        // Puts the level's value into the one field the chosen factor stands for, on a copy, so
        // that PSISTEMA and AREA below are this level's own when they are what varies.
        atLevel.*factorMember(in.factor) = in.levels[i];

        LevelComposition level;
        level.number = static_cast<int>(i) + 1;
        level.value = in.levels[i];
        level.total = roundedMoney(t.CTOTAL);
        // Pushes the unrounded value; the shown amount stays 0 and the share empty until all the
        // parts are known, since their rounding depends on one another.
        auto part = [&](CostPart p, std::string_view term, double value) {
            level.parts.push_back(
                ShownPart{p, uiText(termCaption(term, option.motor).text), value, 0, std::nullopt});
        };
        part(CostPart::Labour, column::MOBRA, t.MOBRA);
        part(CostPart::Energy, column::CENERGIA, t.CENERGIA);
        part(CostPart::Maintenance, column::CMANUT, t.CMANUT);
        part(CostPart::Water, column::CUSTOAGUA, t.CUSTOAGUA);
        if (option.motor == Motor::Electric)
            part(CostPart::Network, column::CREDEELETRICA, t.CREDEELETRICA);
        // The system's share of the fixed cost: its price recovered over its life.
        level.parts.push_back(
            ShownPart{CostPart::System, QStringLiteral("Sistema"),
                      checkedResult(t.FRC * atLevel.PSISTEMA,
                                    QString::fromUtf8("da parte do sistema no nível %1").arg(i + 1)),
                      0, std::nullopt});

        std::vector<double> values;
        for (const ShownPart& p : level.parts)
            values.push_back(p.value);
        // The unrounded parts are fitted to the rounded total, so the amounts a reader adds up
        // give the total shown.
        const std::vector<double> shown = roundedToTotal(values, level.total, 2);
        // A total shown as 0,00 has no shares.
        const bool withShares = level.total != 0 && t.CTOTAL != 0;
        // Shares are taken from the unrounded values and total, then fitted to 100,00 in the same
        // way as the money.
        std::vector<double> shares;
        for (std::size_t p = 0; p < values.size() && withShares; ++p)
            shares.push_back(checkedResult(values[p] / t.CTOTAL * 100,
                                           QString::fromUtf8("da parte de %1 no custo total do nível %2")
                                               .arg(level.parts[p].caption)
                                               .arg(i + 1)));
        const std::vector<double> shownShares = withShares ? roundedToTotal(shares, 100, 2) : shares;
        for (std::size_t p = 0; p < level.parts.size(); ++p) {
            level.parts[p].shown = shown[p];
            if (withShares)
                level.parts[p].shownShare = shownShares[p];
        }
        // The area's cost multiplies the total already rounded to the cent, so it agrees with the
        // two figures shown: 1234,57 R$/ha over 10 ha gives 12345,70. With an area outside its
        // rule it stays empty.
        level.area = atLevel.AREA;
        // The diesel model does not read the area, so nothing else held it to its range.
        if (!rangeProblem(*findRule(RuleScope::Factor, column::AREA), level.area))
            level.areaTotal = roundedMoney(
                checkedResult(level.total * level.area,
                              QString::fromUtf8("do custo total anual da área no nível %1").arg(i + 1)));
        out.push_back(std::move(level));
    }
    return out;
}

// Each level takes two columns, money and percentage. Every row therefore adds two cells a level,
// an empty text where there is no figure, or the cells after it would slip under the wrong
// heading.
AnalysisTable compositionTable(const CostComposition& c, QChar mark) {
    AnalysisTable t;
    t.title = uiText(compositionTitle);
    t.subtitle = optionHeading(c.option) + QString::fromUtf8(": custo anual por hectare em cada nível de %1")
                                               .arg(uiText(factorInfo(c.factor).caption));
    if (!c.error.isEmpty()) {
        t.notes << c.error;
        return t;
    }
    t.headings << QStringLiteral("Parte");
    for (const LevelComposition& level : c.levels) {
        const QString label = levelLabel(c.factor, level.value, mark);
        t.headings << label + QStringLiteral(" (R$/ha/ano)") << label + QStringLiteral(" (%)");
    }
    // The first level gives the row count and the captions for all of them.
    const std::size_t parts = c.levels.empty() ? 0 : c.levels.front().parts.size();
    for (std::size_t p = 0; p < parts; ++p) {
        QStringList row{c.levels.front().parts[p].caption};
        for (const LevelComposition& level : c.levels) {
            const ShownPart& part = level.parts[p];
            row << formatMoney(part.shown, mark)
                << (part.shownShare ? formatPercentage(*part.shownShare, mark) : QString());
        }
        t.rows.push_back(row);
    }
    QStringList total{uiText(termCaption(column::CTOTAL).text)};
    QStringList area{QStringLiteral("Área (ha)")};
    QStringList areaTotal{QStringLiteral("Custo total anual da área (R$/ano)")};
    for (const LevelComposition& level : c.levels) {
        // A level has shares for all its parts or for none, so the first part answers for the
        // level.
        const bool withShares = !level.parts.empty() && level.parts.front().shownShare;
        total << formatMoney(level.total, mark) << (withShares ? formatPercentage(100, mark) : QString());
        area << formatGeneral(level.area, mark) << QString();
        areaTotal << (level.areaTotal ? formatMoney(*level.areaTotal, mark) : QString()) << QString();
    }
    t.rows.push_back(total);
    t.rows.push_back(area);
    t.rows.push_back(areaTotal);
    return t;
}

} // namespace jaravel
