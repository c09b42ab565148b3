// "O que mais pesa": every input of the model moved alone, the largest change first, and its table.
#include "results/analysis.h"

#include "costmodel/inputs.h"
#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/errors.h"
#include "results/analysiscommon.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace jaravel {

using namespace analysiscommon;

namespace {

// A change of a total: "+60,00", "-60,00", "0,00".
QString signedMoney(double value, QChar mark) {
    // The sign is chosen from the rounded value, so a change of 0.004 reads "0,00" and not
    // "+0,00". The minus of a negative change comes with the formatted text.
    const QString text = formatMoney(value, mark);
    return roundedMoney(value) > 0 ? QLatin1Char('+') + text : text;
}

} // namespace

// ---- 3. What weighs most

double InputEffect::largestChange() const {
    // A move that failed has no change and counts as 0 here, so the other direction alone decides
    // the size.
    return std::max(loweredChange ? std::fabs(*loweredChange) : 0.0,
                    raisedChange ? std::fabs(*raisedChange) : 0.0);
}

// Finds the lowest and highest value a move of this column may reach. The rule is looked up in one
// scope: a sweep factor's own rule wins, then the rule of the motor or tariff chosen, then the
// base rule.
MoveLimits moveLimits(const CostInputs& atLevel, std::string_view column, MotorOption option) {
    std::optional<RuleScope> scope;
    for (Factor k : allFactors)
        if (factorInfo(k).valueColumn == column)
            scope = RuleScope::Factor;
    // The columns whose rule depends on the tariff. The two discount columns are among them for
    // either tariff, because the conventional one reads them too.
    const bool tariffValue = column == column::TCONSUMOV || column == column::TCONSUMOA ||
                             column == column::TDEMANDAA || column == column::DESC || column == column::HDESC;
    if (scope) {
    } else if (option.motor == Motor::Diesel && (column == column::POLEO || column == column::CONSESPEC)) {
        scope = RuleScope::DieselMotor;
    } else if (option.motor == Motor::Electric && tariffValue) {
        scope = option.tariff == Tariff::Green ? RuleScope::GreenTariff : RuleScope::ConventionalTariff;
    } else if (findRule(RuleScope::ElectricMotor, column)) {
        scope = RuleScope::ElectricMotor;
    } else {
        scope = RuleScope::Base;
    }
    // Without a rule for the column the limits stay infinite and no move is cut, apart from the
    // hours below.
    MoveLimits limits{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    if (const ValueRule* rule = findRule(*scope, column)) {
        limits.low = rule->min;
        limits.high = rule->max;
        // Above an edge that is not included: the least move that stays above it is no move at all.
        if (!rule->minIncluded)
            limits.low = std::nextafter(rule->min, limits.high);
    }
    // The discounted hours are some of the hours per day, where the electric model reads them.
    if (option.motor == Motor::Electric) {
        // With 8 hours a day and 6 discounted, raising the discounted hours by 50 % would give 9,
        // so they stop at 8 at the latest. Lowering the day by 50 % would give 4, so it stops at 6
        // or above.
        if (column == column::HDESC)
            limits.high = std::min(limits.high, atLevel.HDIA);
        if (column == column::HDIA)
            limits.low = std::max(limits.low, atLevel.HDESC);
    }
    return limits;
}

// Computes the total at the level once, then twice more for each input, with that input alone
// lowered and raised. Each refusal returns early with the error set and no effects, so callers
// check the error before reading the rest.
Sensitivity sensitivity(const AnalysisInputs& in, MotorOption option, int level, double percent) {
    Sensitivity s;
    s.option = option;
    s.factor = in.factor;
    s.level = level;
    s.percent = percent;
    // Levels count from 1. This must come before the level's value is read, which indexes the list
    // with level - 1.
    if (level < 1 || level > static_cast<int>(in.levels.size())) {
        s.error = QString::fromUtf8("O nível %1 não existe.").arg(level);
        return s;
    }
    // Written as a negated range so that a NaN, for which both comparisons are false, is refused
    // too.
    if (!(percent >= minimumMovePercent && percent <= maximumMovePercent)) {
        s.error = QString::fromUtf8("A variação deve estar entre %1 % e %2 %.")
                      .arg(formatGeneral(minimumMovePercent, brazilianDecimalMark),
                           formatGeneral(maximumMovePercent, brazilianDecimalMark));
        return s;
    }
    if (const std::optional<InputProblem> problem = firstInputProblem(in, option)) {
        s.error = problem->message;
        return s;
    }
    if (const std::optional<QString> problem = factorValueProblem(in, option)) {
        s.error = *problem;
        return s;
    }
    s.levelValue = in.levels[static_cast<std::size_t>(level - 1)];
    CostInputs model = optionModel(in, option);
    double CostInputs::*factor = factorMember(in.factor);
    // The level's value replaces the factor's single value, so the factor is moved from the level
    // like the other inputs are from their own values.
    model.*factor = s.levelValue;
    // The model at the level, as the sweep computes it: the chosen factor's value comes in as the level.
    auto total = [&](const CostInputs& values) {
        // The level is read from the inputs passed in, not from the unmoved model. Otherwise
        // moving the chosen factor itself would be overwritten by its old level and show no
        // change.
        return evaluateLevels(option.motor, in.factor, values, {values.*factor}).front().CTOTAL;
    };
    double unmoved = 0;
    try {
        unmoved = total(model);
    } catch (const ArithmeticError& e) {
        s.error = QString::fromUtf8(e.what());
        return s;
    }
    // The total is kept in rounded form, and changes are taken between rounded totals, so they
    // agree with the amounts a reader can subtract.
    s.total = roundedMoney(unmoved);

    // The inputs of the model, in the order they are listed.
    struct Candidate {
        std::string_view column;
        QString caption, unit;
    };
    std::vector<Candidate> candidates;
    // The sweep factors are candidates for every motor. One that the chosen model does not read
    // drops out later, when neither move alters the total.
    for (Factor k : allFactors) {
        const FactorInfo& info = factorInfo(k);
        candidates.push_back({info.valueColumn, uiText(info.caption), uiText(info.unit)});
    }
    auto add = [&](InputGroup g, const QString& suffix = QString()) {
        // A caption without a member in the cost inputs has nothing to move and is left out, which
        // also keeps the member pointer below from being null for these groups.
        for (const Caption& c : groupCaptions(g))
            if (memberOf(c.column))
                candidates.push_back({c.column, uiText(c.text) + suffix, uiText(c.unit)});
    };
    add(InputGroup::Labour);
    add(InputGroup::Maintenance);
    if (option.motor == Motor::Diesel) {
        add(InputGroup::DieselMotor);
    } else {
        add(InputGroup::ElectricMotor);
        if (option.tariff == Tariff::Green) {
            add(InputGroup::GreenTariff);
        } else {
            // The conventional tariff's equivalent hours read the green tariff's discount too.
            add(InputGroup::ConventionalTariff);
            for (std::string_view name : {column::DESC, column::HDESC}) {
                const Caption& c = inputCaption(InputGroup::GreenTariff, name);
                candidates.push_back({c.column, uiText(c.text) + uiText(ofTheGreenTariff), uiText(c.unit)});
            }
        }
    }

    // A move of 20 % gives the factors 0.8 and 1.2. A water price of 0.05 becomes 0.04 and 0.06,
    // and a total of 1299.03 changes by -60.00 and +60.00.
    const double lower = 1 - percent / 100, upper = 1 + percent / 100;
    for (const Candidate& c : candidates) {
        double CostInputs::*member = memberOf(c.column);
        InputEffect e;
        e.column = c.column;
        e.caption = c.caption;
        e.unit = c.unit;
        e.value = model.*member;
        e.lowered = e.value * lower;
        e.raised = e.value * upper;
        const MoveLimits limits = moveLimits(model, c.column, option);
        // A value already past an edge (a rule that reads no such value) is moved as it is.
        if (e.lowered < limits.low && e.value >= limits.low) {
            e.lowered = limits.low;
            e.loweredLimited = true;
        }
        if (e.raised > limits.high && e.value <= limits.high) {
            e.raised = limits.high;
            e.raisedLimited = true;
        }
        bool moves = false;
        auto move = [&](double value, std::optional<double>& change) {
            // Each move starts from a fresh copy, so no input carries over the change of another.
            CostInputs moved = model;
            moved.*member = value;
            try {
                const double t = total(moved);
                // The unrounded totals are compared, so an input whose effect is under a cent is
                // still listed, with a change of 0.00, while one the model ignores is not.
                moves = moves || t != unmoved;
                // Rounded once more because the difference of two amounts in cents can carry a
                // binary remainder.
                change = roundedMoney(
                    checkedResult(roundedMoney(t) - s.total,
                                  QString::fromUtf8("da variação do custo com %1").arg(c.caption)));
            } catch (const ArithmeticError& error) {
                // A failure counts as movement, so the input stays in the list with its change
                // empty. Only the first message is kept, that of the lowered move when both fail.
                moves = true;
                if (e.error.isEmpty())
                    e.error = QString::fromUtf8(error.what());
            }
        };
        move(e.lowered, e.loweredChange);
        move(e.raised, e.raisedChange);
        if (moves)
            s.effects.push_back(std::move(e));
    }
    // Inputs with a failed move go last, whatever their other change. The sort is stable, so equal
    // changes keep the order in which the candidates were listed.
    std::stable_sort(s.effects.begin(), s.effects.end(), [](const InputEffect& a, const InputEffect& b) {
        const bool aFailed = !a.error.isEmpty(), bFailed = !b.error.isEmpty();
        if (aFailed != bFailed)
            return bFailed;
        return a.largestChange() > b.largestChange();
    });
    return s;
}

AnalysisTable sensitivityTable(const Sensitivity& s, QChar mark) {
    AnalysisTable t;
    t.title = uiText(sensitivityTitle);
    const QString p = formatGeneral(s.percent, mark);
    // A refused analysis gives a table with no headings or rows, just the option and the reason as
    // a note.
    if (!s.error.isEmpty()) {
        t.subtitle = optionHeading(s.option);
        t.notes << s.error;
        return t;
    }
    t.subtitle =
        QString::fromUtf8("%1: cada valor movido -%2 % e +%2 % sozinho, no nível %3 (%4); custo total "
                          "anual do nível: %5 R$/ha/ano")
            .arg(optionHeading(s.option), p, QString::number(s.level),
                 levelLabel(s.factor, s.levelValue, mark), formatMoney(s.total, mark));
    t.headings << QStringLiteral("Valor") << QStringLiteral("No nível") << QStringLiteral("-%1 %").arg(p)
               << QStringLiteral("+%1 %").arg(p)
               << QString::fromUtf8("Variação do custo com -%1 % (R$/ha/ano)").arg(p)
               << QString::fromUtf8("Variação do custo com +%1 % (R$/ha/ano)").arg(p);
    const QString failed = QStringLiteral("erro");
    // A move cut at the edge of the value's range shows the value reached and says so.
    auto moved = [&](double value, bool limited) {
        // A raise cut at 8 reads "8 (limitado a 8)".
        const QString text = formatGeneral(value, mark);
        return limited ? text + QStringLiteral(" (limitado a ") + text + QLatin1Char(')') : text;
    };
    for (const InputEffect& e : s.effects) {
        // The cells follow the order of the six headings above. An absent change means the
        // computation failed, and it is shown as an error, not as zero.
        t.rows.push_back({withUnit(e.caption, e.unit), formatGeneral(e.value, mark),
                          moved(e.lowered, e.loweredLimited), moved(e.raised, e.raisedLimited),
                          e.loweredChange ? signedMoney(*e.loweredChange, mark) : failed,
                          e.raisedChange ? signedMoney(*e.raisedChange, mark) : failed});
        if (!e.error.isEmpty())
            t.notes << e.caption + QStringLiteral(": ") + e.error;
    }
    return t;
}

} // namespace jaravel
