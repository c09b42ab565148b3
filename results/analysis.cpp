#include "results/analysis.h"

#include "costmodel/evaluation.h"
#include "costmodel/inputs.h"
#include "costmodel/valuerules.h"
#include "project/captions.h"
#include "project/errors.h"
#include "results/economics.h"
#include "results/numberformat.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>
#include <utility>

namespace jaravel {

namespace {

// ---- The values of the inputs by column

double CostInputs::*memberOf(std::string_view column) {
    return costInputMember(column);
}

double inputValue(const AnalysisInputs& in, std::string_view column) {
    if (double CostInputs::*member = memberOf(column))
        return in.model.*member;
    if (column == column::PRODMI)
        return in.increase.minimumProductivity;
    if (column == column::PRODMA)
        return in.increase.maximumProductivity;
    if (column == column::PPAL)
        return in.increase.price;
    if (column == column::LUC)
        return in.increase.profitability;
    return 0;
}

// The installation values the electric sweep cannot do without, in the order it checks them.
constexpr std::array<std::string_view, 3> electricInstallationColumns = {column::FPOTENCIA, column::PREDEELET,
                                                                         column::ICMS};

std::optional<InputGroup> tariffGroup(Tariff tariff) {
    switch (tariff) {
    case Tariff::Green:
        return InputGroup::GreenTariff;
    case Tariff::ConventionalA:
        return InputGroup::ConventionalTariff;
    case Tariff::NotChosen:
        break;
    }
    return std::nullopt;
}

// The model of `option` reads these inputs: the tariff set, the rest as the project holds them.
CostInputs optionModel(const AnalysisInputs& in, MotorOption option) {
    CostInputs model = in.model;
    if (option.motor == Motor::Electric)
        model.MOTOR = storedValue(option.tariff);
    return model;
}

// "o motor elétrico (Tarifa Verde)", "o motor Diesel": an option inside a sentence.
QString optionName(MotorOption option) {
    if (option.motor == Motor::Diesel)
        return QStringLiteral("o motor Diesel");
    return QString::fromUtf8("o motor elétrico (%1)").arg(tariffHeading(option.tariff));
}

QString capitalized(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A result of an analysis that is not a finite number is never handed on: the analysis stops and names
// it, as the cost model does with its terms. `ofWhat` names the result ("da diferença para o mais barato").
double checkedResult(double v, const QString& ofWhat) {
    if (std::isnan(v))
        throw ArithmeticError(
            (QString::fromUtf8("Erro aritmético: operação inválida no cálculo ") + ofWhat + QLatin1Char('.'))
                .toStdString());
    if (std::isinf(v))
        throw ArithmeticError(
            (QString::fromUtf8("Erro aritmético: estouro no cálculo ") + ofWhat + QLatin1Char('.'))
                .toStdString());
    return v;
}

// The first factor value out of its range, said as the evaluation says it: the single values, then the
// chosen factor's levels. The diesel model does not read the area.
std::optional<QString> factorValueProblem(const AnalysisInputs& in, MotorOption option) {
    for (Factor k : allFactors) {
        if (option.motor == Motor::Diesel && k == Factor::Area)
            continue;
        const std::string_view column = factorInfo(k).valueColumn;
        const ValueRule* rule = findRule(RuleScope::Factor, column);
        if (!rule)
            continue;
        const QString name = valueName(RuleScope::Factor, column);
        if (k != in.factor) {
            if (const std::optional<QString> problem = rangeProblem(*rule, in.model.*factorMember(k)))
                return name + QLatin1Char(' ') + *problem + QLatin1Char('.');
            continue;
        }
        for (std::size_t i = 0; i < in.levels.size(); ++i)
            if (const std::optional<QString> problem = rangeProblem(*rule, in.levels[i]))
                return QString::fromUtf8("O nível %1 de %2 ").arg(i + 1).arg(name) + *problem +
                       QLatin1Char('.');
    }
    return std::nullopt;
}

// The terms of every level of `option`, or why there are none.
struct OptionTerms {
    std::vector<CostTerms> levels;
    std::optional<InputProblem> input;
    QString error;

    bool ok() const { return !input && error.isEmpty(); }
    QString problem() const { return input ? input->message : error; }
};

OptionTerms optionTerms(const AnalysisInputs& in, MotorOption option) {
    OptionTerms out;
    out.input = firstInputProblem(in, option);
    if (out.input)
        return out;
    if (const std::optional<QString> problem = factorValueProblem(in, option)) {
        out.error = *problem;
        return out;
    }
    try {
        out.levels = evaluateLevels(option.motor, in.factor, optionModel(in, option), in.levels);
    } catch (const ArithmeticError& e) {
        out.error = QString::fromUtf8(e.what());
    }
    return out;
}

// ---- Texts

QString withUnit(const QString& text, const QString& unit) {
    return unit.isEmpty() ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString factorHeading(Factor k) {
    const FactorInfo& info = factorInfo(k);
    return withUnit(uiText(info.caption), uiText(info.unit));
}

// "5 mm/dia": a level as the column headings name it.
QString levelLabel(Factor k, double value, QChar mark) {
    const QString unit = uiText(factorInfo(k).unit);
    return unit.isEmpty() ? formatGeneral(value, mark) : formatGeneral(value, mark) + QLatin1Char(' ') + unit;
}

QString valueWithUnit(double value, const QString& unit) {
    const QString text = levelValueText(value, QLatin1Char(','));
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

// A change of a total: "+60,00", "-60,00", "0,00".
QString signedMoney(double value, QChar mark) {
    const QString text = formatMoney(value, mark);
    return roundedMoney(value) > 0 ? QLatin1Char('+') + text : text;
}

QString percentText(double percent) {
    return formatGeneral(percent, QLatin1Char(',')) + QStringLiteral(" %");
}

} // namespace

// ---- What the analyses are worked out from

MotorOption optionOf(const EvaluationRecord& record) {
    return MotorOption{record.motor, record.motor == Motor::Diesel ? Tariff::NotChosen : record.tariff};
}

QString optionHeading(MotorOption option) {
    if (option.motor == Motor::Diesel)
        return QStringLiteral("Motor Diesel");
    return QString::fromUtf8("Motor elétrico (%1)").arg(tariffHeading(option.tariff));
}

AnalysisInputs readAnalysisInputs(const ProjectTables& project, const FactorChoice& choice) {
    if (!choice.factor)
        throw DatabaseError("Escolha um Fator Variável");
    const Factor k = *choice.factor;
    AnalysisInputs in;
    in.factor = k;
    in.levels = levelValues(project.factorTable(k), k, choice.levels);
    in.model = readCostInputs(project);
    in.increase = readIncreaseInputs(project.mainTable());
    return in;
}

// A value the motor windows and the evaluation would not take: 0 where a zero means nothing (missing: the
// analyses read blank as 0), or out of the value's range (costmodel/valuerules.h).
static std::optional<InputProblem> unusable(const AnalysisInputs& in, RuleScope scope,
                                            std::string_view column, MotorOption option) {
    const double value = inputValue(in, column);
    const ValueRule* rule = findRule(scope, column);
    const bool missing = value == 0 && (!rule || !rule->zeroAllowed);
    if (missing)
        return InputProblem{
            column, true,
            QString::fromUtf8("Valores incompletos: falta %1.").arg(missingInputCaption(column, option))};
    if (rule)
        if (const std::optional<ValueFault> fault = checkTypedValue(scope, column, value))
            return InputProblem{column, false, fault->message};
    return std::nullopt;
}

std::optional<InputProblem> firstInputProblem(const AnalysisInputs& in, MotorOption option) {
    for (std::string_view column : baseInputColumns)
        if (std::optional<InputProblem> p = unusable(in, RuleScope::Base, column, option))
            return p;
    if (const std::optional<ValueFault> f =
            productivityRangeFault(in.increase.minimumProductivity, in.increase.maximumProductivity))
        return InputProblem{f->column, false, f->message};
    if (option.motor == Motor::Diesel) {
        for (const Caption& c : groupCaptions(InputGroup::DieselMotor))
            if (std::optional<InputProblem> p = unusable(in, RuleScope::DieselMotor, c.column, option))
                return p;
        return std::nullopt;
    }
    for (std::string_view column : electricInstallationColumns)
        if (std::optional<InputProblem> p = unusable(in, RuleScope::ElectricMotor, column, option))
            return p;
    // The network's distance and life: the model reads them too, so they are held to their ranges.
    for (std::string_view column : {column::DISRELETRICA, column::VURED})
        if (std::optional<InputProblem> p = unusable(in, RuleScope::ElectricMotor, column, option))
            return p;
    if (const std::optional<InputGroup> group = tariffGroup(option.tariff)) {
        const RuleScope scope =
            option.tariff == Tariff::Green ? RuleScope::GreenTariff : RuleScope::ConventionalTariff;
        for (const Caption& c : groupCaptions(*group))
            if (std::optional<InputProblem> p = unusable(in, scope, c.column, option))
                return p;
    }
    return std::nullopt;
}

std::optional<std::string_view> firstMissingInput(const AnalysisInputs& in, MotorOption option) {
    if (const std::optional<InputProblem> p = firstInputProblem(in, option))
        return p->column;
    return std::nullopt;
}

QString missingInputCaption(std::string_view column, MotorOption option) {
    std::vector<InputGroup> order;
    if (option.motor == Motor::Electric)
        if (const std::optional<InputGroup> group = tariffGroup(option.tariff))
            order.push_back(*group);
    for (InputGroup g : {InputGroup::Production, InputGroup::Profitability, InputGroup::Labour,
                         InputGroup::Maintenance, InputGroup::ElectricMotor, InputGroup::DieselMotor,
                         InputGroup::GreenTariff, InputGroup::ConventionalTariff})
        order.push_back(g);
    for (InputGroup g : order)
        for (const Caption& c : groupCaptions(g))
            if (c.column == column)
                return uiText(c.text);
    return uiText(column);
}

// ---- 1. Which motor pays

QString OptionCosts::note() const {
    switch (state) {
    case State::Complete:
        return {};
    case State::Incomplete:
        return QString::fromUtf8("Valores incompletos: falta %1.").arg(missingCaption);
    case State::Failed:
    case State::Implausible:
        return error;
    }
    return {};
}

std::vector<Meeting> linesMeet(const std::vector<double>& levels, const std::vector<double>& subjectTotals,
                               const std::vector<double>& otherTotals) {
    const std::size_t n = std::min({levels.size(), subjectTotals.size(), otherTotals.size()});
    // The levels in increasing order of their values; a repeated value is the same point of both lines.
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return levels[a] < levels[b]; });
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return levels[a] == levels[b]; }),
                order.end());

    // Which is cheaper at each level: -1 the subject, +1 the other, 0 both the same.
    auto sign = [&](std::size_t at) {
        const double s = subjectTotals[at], o = otherTotals[at];
        return s < o ? -1 : (s > o ? 1 : 0);
    };
    std::vector<Meeting> out;
    for (std::size_t i = 0; i < order.size();) {
        const std::size_t at = order[i];
        if (sign(at) == 0) {
            std::size_t last = i;
            while (last + 1 < order.size() && sign(order[last + 1]) == 0)
                ++last;
            Meeting m;
            m.kind = Meeting::Kind::Tie;
            m.from = levels[at];
            m.to = levels[order[last]];
            m.fromLevel = static_cast<int>(at) + 1;
            m.toLevel = static_cast<int>(order[last]) + 1;
            m.total = subjectTotals[at];
            if (i > 0 && last + 1 < order.size()) {
                const int before = sign(order[i - 1]), after = sign(order[last + 1]);
                if (before != after)
                    m.cheaper = before < 0 ? Meeting::Cheaper::SubjectBelow : Meeting::Cheaper::SubjectAbove;
            }
            out.push_back(m);
            i = last + 1;
            continue;
        }
        if (i + 1 < order.size()) {
            const std::size_t next = order[i + 1];
            if (sign(next) != 0 && sign(next) != sign(at)) {
                const double d0 = subjectTotals[at] - otherTotals[at];
                const double d1 = subjectTotals[next] - otherTotals[next];
                const double t = d0 / (d0 - d1);
                Meeting m;
                m.kind = Meeting::Kind::Crossing;
                m.cheaper = sign(at) < 0 ? Meeting::Cheaper::SubjectBelow : Meeting::Cheaper::SubjectAbove;
                m.from = m.to = levels[at] + t * (levels[next] - levels[at]);
                m.fromLevel = static_cast<int>(at) + 1;
                m.toLevel = static_cast<int>(next) + 1;
                m.total = subjectTotals[at] + t * (subjectTotals[next] - subjectTotals[at]);
                out.push_back(m);
            }
        }
        ++i;
    }
    return out;
}

QString levelValueText(double value, QChar mark) {
    if (!std::isfinite(value) || value == 0)
        return formatGeneral(value, mark);
    const double magnitude = std::fabs(value);
    const int decimals = magnitude >= 1 ? 2 : 2 - static_cast<int>(std::floor(std::log10(magnitude)));
    return formatGeneral(roundedAsShown(value, decimals), mark);
}

QString meetingSentence(const Meeting& m, MotorOption subjectOption, MotorOption otherOption,
                        const QString& unit) {
    const QString subject = capitalized(optionName(subjectOption));
    const QString other = optionName(otherOption);
    const QString from = valueWithUnit(m.from, unit);
    const QString to = valueWithUnit(m.to, unit);
    const bool range = m.from != m.to;
    const QString sameCost =
        range ? QString::fromUtf8("de %1 a %2").arg(levelValueText(m.from, QLatin1Char(',')), to)
              : QString::fromUtf8("com %1").arg(from);
    if (m.kind == Meeting::Kind::Tie && m.cheaper == Meeting::Cheaper::Neither)
        return QString::fromUtf8("%1 e %2 custam o mesmo %3.").arg(subject, other, sameCost);
    const QString tie = m.kind == Meeting::Kind::Tie
                            ? QString::fromUtf8(" (%1, os dois custam o mesmo)").arg(sameCost)
                            : QString();
    if (m.cheaper == Meeting::Cheaper::SubjectAbove)
        return QString::fromUtf8("%1 fica mais barato que %2 a partir de %3%4.").arg(subject, other, to, tie);
    return QString::fromUtf8("%1 é mais barato que %2 até %3%4.").arg(subject, other, from, tie);
}

MotorComparison compareMotors(const AnalysisInputs& in) {
    MotorComparison c;
    c.factor = in.factor;
    c.levels = in.levels;
    const std::size_t n = in.levels.size();
    for (MotorOption option : motorOptions) {
        OptionCosts costs;
        costs.option = option;
        const OptionTerms terms = optionTerms(in, option);
        if (terms.input && terms.input->missing) {
            costs.state = OptionCosts::State::Incomplete;
            costs.missingColumn = terms.input->column;
            costs.missingCaption = missingInputCaption(terms.input->column, option);
        } else if (terms.input) {
            costs.state = OptionCosts::State::Implausible;
            costs.outOfRangeColumn = terms.input->column;
            costs.error = terms.input->message;
        } else if (!terms.error.isEmpty()) {
            costs.state = OptionCosts::State::Failed;
            costs.error = terms.error;
        } else {
            costs.state = OptionCosts::State::Complete;
            for (const CostTerms& t : terms.levels)
                costs.totals.push_back(roundedMoney(t.CTOTAL));
        }
        c.options.push_back(std::move(costs));
    }

    c.cheapest.assign(n, -1);
    for (std::size_t level = 0; level < n; ++level) {
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            const OptionCosts& o = c.options[i];
            const int best = c.cheapest[level];
            if (o.complete() &&
                (best < 0 || o.totals[level] < c.options[static_cast<std::size_t>(best)].totals[level]))
                c.cheapest[level] = static_cast<int>(i);
        }
    }
    try {
        for (OptionCosts& o : c.options) {
            if (!o.complete())
                continue;
            for (std::size_t level = 0; level < n; ++level) {
                const double cheapest = c.options[static_cast<std::size_t>(c.cheapest[level])].totals[level];
                o.differences.push_back(roundedMoney(
                    checkedResult(o.totals[level] - cheapest,
                                  QString::fromUtf8("da diferença para o mais barato (%1, nível %2)")
                                      .arg(optionHeading(o.option))
                                      .arg(level + 1))));
            }
        }

        const QString unit = uiText(factorInfo(in.factor).unit);
        for (std::size_t other = 0; other < c.options.size(); ++other)
            for (std::size_t subject = other + 1; subject < c.options.size(); ++subject) {
                if (!c.options[other].complete() || !c.options[subject].complete())
                    continue;
                for (Meeting m : linesMeet(c.levels, c.options[subject].totals, c.options[other].totals)) {
                    const QString where =
                        QString::fromUtf8("do ponto onde %1 e %2 custam o mesmo")
                            .arg(optionName(c.options[subject].option), optionName(c.options[other].option));
                    checkedResult(m.from, where);
                    checkedResult(m.to, where);
                    checkedResult(m.total, where);
                    m.subject = static_cast<int>(subject);
                    m.other = static_cast<int>(other);
                    m.sentence = meetingSentence(m, c.options[subject].option, c.options[other].option, unit);
                    c.meetings.push_back(std::move(m));
                }
            }
    } catch (const ArithmeticError& e) {
        c.error = QString::fromUtf8(e.what());
        c.meetings.clear();
        for (OptionCosts& o : c.options)
            o.differences.assign(o.complete() ? n : 0, 0.0);
    }
    return c;
}

// ---- 2. Where the money goes

std::vector<double> roundedToTotal(const std::vector<double>& parts, double shownTotal, int decimals) {
    const double scale = std::pow(10.0, decimals);
    // Beyond this many units a double no longer holds each one.
    constexpr double countable = 1e13;
    std::vector<double> out;
    const double target = std::round(shownTotal * scale);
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
        if (std::fabs(u - whole) <= std::max(1e-9, 8 * DBL_EPSILON * std::fabs(u)))
            u = whole;
        const double floor = std::floor(u);
        remainders.push_back(u - floor);
        u = floor;
        sum += floor;
    }
    std::vector<std::size_t> order(parts.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return remainders[a] > remainders[b]; });
    // What is left over (or short), spread over all parts evenly first, the rest one unit each to the
    // largest remainders.
    const double left = target - sum;
    const auto n = static_cast<double>(parts.size());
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
        c.levels = compositionLevels(in, option, terms.levels);
    } catch (const ArithmeticError& e) {
        c.error = QString::fromUtf8(e.what());
    }
    return c;
}

static std::vector<LevelComposition> compositionLevels(const AnalysisInputs& in, MotorOption option,
                                                       const std::vector<CostTerms>& levelTerms) {
    std::vector<LevelComposition> out;
    const CostInputs model = optionModel(in, option);
    for (std::size_t i = 0; i < in.levels.size(); ++i) {
        const CostTerms& t = levelTerms[i];
        CostInputs atLevel = model;
        atLevel.*factorMember(in.factor) = in.levels[i];

        LevelComposition level;
        level.number = static_cast<int>(i) + 1;
        level.value = in.levels[i];
        level.total = roundedMoney(t.CTOTAL);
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
        const std::vector<double> shown = roundedToTotal(values, level.total, 2);
        // A total shown as 0,00 has no shares.
        const bool withShares = level.total != 0 && t.CTOTAL != 0;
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

// ---- 3. What weighs most

double InputEffect::largestChange() const {
    return std::max(loweredChange ? std::fabs(*loweredChange) : 0.0,
                    raisedChange ? std::fabs(*raisedChange) : 0.0);
}

MoveLimits moveLimits(const CostInputs& atLevel, std::string_view column, MotorOption option) {
    std::optional<RuleScope> scope;
    for (Factor k : allFactors)
        if (factorInfo(k).valueColumn == column)
            scope = RuleScope::Factor;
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
        if (column == column::HDESC)
            limits.high = std::min(limits.high, atLevel.HDIA);
        if (column == column::HDIA)
            limits.low = std::max(limits.low, atLevel.HDESC);
    }
    return limits;
}

Sensitivity sensitivity(const AnalysisInputs& in, MotorOption option, int level, double percent) {
    Sensitivity s;
    s.option = option;
    s.factor = in.factor;
    s.level = level;
    s.percent = percent;
    if (level < 1 || level > static_cast<int>(in.levels.size())) {
        s.error = QString::fromUtf8("O nível %1 não existe.").arg(level);
        return s;
    }
    if (!(percent >= minimumMovePercent && percent <= maximumMovePercent)) {
        s.error = QString::fromUtf8("A variação deve estar entre %1 % e %2 %.")
                      .arg(formatGeneral(minimumMovePercent, QLatin1Char(',')),
                           formatGeneral(maximumMovePercent, QLatin1Char(',')));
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
    model.*factor = s.levelValue;
    // The model at the level, as the sweep computes it: the chosen factor's value comes in as the level.
    auto total = [&](const CostInputs& values) {
        return evaluateLevels(option.motor, in.factor, values, {values.*factor}).front().CTOTAL;
    };
    double unmoved = 0;
    try {
        unmoved = total(model);
    } catch (const ArithmeticError& e) {
        s.error = QString::fromUtf8(e.what());
        return s;
    }
    s.total = roundedMoney(unmoved);

    // The inputs of the model, in the order they are listed.
    struct Candidate {
        std::string_view column;
        QString caption, unit;
    };
    std::vector<Candidate> candidates;
    for (Factor k : allFactors) {
        const FactorInfo& info = factorInfo(k);
        candidates.push_back({info.valueColumn, uiText(info.caption), uiText(info.unit)});
    }
    auto add = [&](InputGroup g, const QString& suffix = QString()) {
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
            CostInputs moved = model;
            moved.*member = value;
            try {
                const double t = total(moved);
                moves = moves || t != unmoved;
                change = roundedMoney(
                    checkedResult(roundedMoney(t) - s.total,
                                  QString::fromUtf8("da variação do custo com %1").arg(c.caption)));
            } catch (const ArithmeticError& error) {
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
    std::stable_sort(s.effects.begin(), s.effects.end(), [](const InputEffect& a, const InputEffect& b) {
        const bool aFailed = !a.error.isEmpty(), bFailed = !b.error.isEmpty();
        if (aFailed != bFailed)
            return bFailed;
        return a.largestChange() > b.largestChange();
    });
    return s;
}

// ---- 4. Does it pay

static std::vector<PaysOffLevel> paysOffLevels(const AnalysisInputs& in, const PaysOff& p,
                                               const std::vector<double>& totals,
                                               const ProductionIncrease& table);

PaysOff paysOff(const AnalysisInputs& in, MotorOption option, std::optional<double> expectedIncrease) {
    PaysOff p;
    p.option = option;
    p.factor = in.factor;
    if (expectedIncrease && std::isfinite(*expectedIncrease) && *expectedIncrease > 0)
        p.expected = expectedIncrease;
    const OptionTerms terms = optionTerms(in, option);
    std::vector<double> totals;
    for (const CostTerms& t : terms.levels)
        totals.push_back(t.CTOTAL);
    // The table as the results window shows it: the productivities come without any total.
    const ProductionIncrease table =
        buildProductionIncrease(in.increase, totals, static_cast<int>(totals.size()));
    p.productivities = table.productivities;
    if (p.expected)
        if (const std::optional<QString> problem = expectedIncreaseProblem(*p.expected)) {
            p.expected.reset();
            p.error = *problem;
            return p;
        }
    if (!terms.ok()) {
        p.error = terms.problem();
        return p;
    }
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
        p.levels = paysOffLevels(in, p, totals, table);
    } catch (const ArithmeticError& e) {
        p.error = QString::fromUtf8(e.what());
        p.levels.clear();
    }
    return p;
}

static std::vector<PaysOffLevel> paysOffLevels(const AnalysisInputs& in, const PaysOff& p,
                                               const std::vector<double>& totals,
                                               const ProductionIncrease& table) {
    std::vector<PaysOffLevel> out;

    const IncreaseInputs& x = in.increase;
    for (std::size_t j = 0; j < totals.size(); ++j) {
        PaysOffLevel level;
        level.number = static_cast<int>(j) + 1;
        level.value = in.levels[j];
        level.cost = roundedMoney(totals[j]);
        if (j < table.columns.size())
            level.needed = table.columns[j].percentages;
        if (p.expected) {
            const double expected = *p.expected;
            for (double needed : level.needed)
                level.pays.push_back(needed <= expected);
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
    if (percent <= maximumExpectedIncrease)
        return std::nullopt;
    return QString::fromUtf8("O aumento de produção esperado deve ser no máximo %1 %.")
        .arg(formatGeneral(maximumExpectedIncrease, QLatin1Char(',')));
}

// ---- All four

Analysis analyse(const AnalysisInputs& in, const AnalysisSettings& settings) {
    Analysis a;
    a.comparison = compareMotors(in);
    a.composition = costComposition(in, settings.option);
    a.sensitivity = sensitivity(in, settings.option, settings.level, settings.movePercent);
    a.paysOff = paysOff(in, settings.option, settings.expectedIncrease);
    return a;
}

Analysis analyse(const ProjectTables& project, const FactorChoice& choice, const AnalysisSettings& settings) {
    try {
        return analyse(readAnalysisInputs(project, choice), settings);
    } catch (const DatabaseError& e) {
        Analysis a;
        a.error = QString::fromUtf8(e.what());
        return a;
    }
}

// ---- The texts every view shows

AnalysisTable comparisonTable(const MotorComparison& c, QChar mark) {
    AnalysisTable t;
    t.title = uiText(comparisonTitle);
    t.subtitle = QString::fromUtf8("Custo total anual (R$/ha/ano) de cada motor em cada nível de %1")
                     .arg(uiText(factorInfo(c.factor).caption));
    std::vector<std::size_t> complete;
    for (std::size_t i = 0; i < c.options.size(); ++i) {
        if (c.options[i].complete())
            complete.push_back(i);
        else
            t.notes << optionHeading(c.options[i].option) + QStringLiteral(": ") + c.options[i].note();
    }
    if (complete.empty())
        return t;
    t.headings << QString::fromUtf8("Nível") << factorHeading(c.factor);
    for (std::size_t i : complete)
        t.headings << optionHeading(c.options[i].option);
    t.headings << QStringLiteral("Mais barato");
    for (std::size_t i : complete)
        t.headings << optionHeading(c.options[i].option) + QString::fromUtf8(": a mais que o mais barato");
    for (std::size_t level = 0; level < c.levels.size(); ++level) {
        QStringList row{QString::number(level + 1), formatGeneral(c.levels[level], mark)};
        for (std::size_t i : complete)
            row << formatMoney(c.options[i].totals[level], mark);
        row << optionHeading(c.options[static_cast<std::size_t>(c.cheapest[level])].option);
        for (std::size_t i : complete)
            row << formatMoney(c.options[i].differences[level], mark);
        t.rows.push_back(row);
    }
    for (const Meeting& m : c.meetings)
        t.notes << m.sentence;
    if (!c.error.isEmpty())
        t.notes << c.error;
    else if (complete.size() > 1 && c.meetings.empty())
        t.notes << QString::fromUtf8("Os custos totais não se cruzam entre os níveis calculados.");
    return t;
}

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

AnalysisTable sensitivityTable(const Sensitivity& s, QChar mark) {
    AnalysisTable t;
    t.title = uiText(sensitivityTitle);
    const QString p = formatGeneral(s.percent, mark);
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
        const QString text = formatGeneral(value, mark);
        return limited ? text + QStringLiteral(" (limitado a ") + text + QLatin1Char(')') : text;
    };
    for (const InputEffect& e : s.effects) {
        t.rows.push_back({withUnit(e.caption, e.unit), formatGeneral(e.value, mark),
                          moved(e.lowered, e.loweredLimited), moved(e.raised, e.raisedLimited),
                          e.loweredChange ? signedMoney(*e.loweredChange, mark) : failed,
                          e.raisedChange ? signedMoney(*e.raisedChange, mark) : failed});
        if (!e.error.isEmpty())
            t.notes << e.caption + QStringLiteral(": ") + e.error;
    }
    return t;
}

AnalysisTable paysOffTable(const PaysOff& p, QChar mark) {
    AnalysisTable t;
    t.title = uiText(paysOffTitle);
    t.subtitle = optionHeading(p.option);
    if (p.expected)
        t.subtitle += QString::fromUtf8(": aumento de produção esperado com a irrigação de %1")
                          .arg(percentText(*p.expected));
    if (!p.error.isEmpty()) {
        t.notes << p.error;
        return t;
    }
    t.headings << QStringLiteral("Produção (kg/ha)");
    for (const PaysOffLevel& level : p.levels) {
        const QString label = levelLabel(p.factor, level.value, mark);
        t.headings << label + QString::fromUtf8(": acréscimo necessário (%)");
        if (p.marked())
            t.headings << label + QStringLiteral(": paga?")
                       << label + QString::fromUtf8(": resultado líquido (R$/ha/ano)");
    }
    for (std::size_t i = 0; i < p.productivities.size(); ++i) {
        QStringList row{formatProductivity(p.productivities[i], mark)};
        for (const PaysOffLevel& level : p.levels) {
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
    if (!p.marked()) {
        t.notes << uiText(noExpectedIncrease);
        return t;
    }
    for (const PaysOffLevel& level : p.levels) {
        const QString at = levelLabel(p.factor, level.value, QLatin1Char(','));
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
                           .arg(at, formatProductivity(*level.breakEven, QLatin1Char(',')));
    }
    return t;
}

std::vector<AnalysisTable> analysisTables(const Analysis& a, QChar mark) {
    if (!a.error.isEmpty()) {
        std::vector<AnalysisTable> out;
        for (std::string_view title : {comparisonTitle, compositionTitle, sensitivityTitle, paysOffTitle})
            out.push_back(AnalysisTable{uiText(title), {}, {}, {}, {a.error}});
        return out;
    }
    return {comparisonTable(a.comparison, mark), compositionTable(a.composition, mark),
            sensitivityTable(a.sensitivity, mark), paysOffTable(a.paysOff, mark)};
}

} // namespace jaravel
