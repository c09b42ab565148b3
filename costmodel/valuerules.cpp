#include "costmodel/valuerules.h"

#include "costmodel/inputs.h"
#include "costmodel/numberformat.h"

#include "project/captions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace jaravel {

namespace {

using namespace column;
using S = RuleScope;

// Above 0 (and from `least` up, when a tiny value makes no sense) and at most `max`: prices, areas, powers,
// lives, productivities, the labour values.
ValueRule positive(RuleScope scope, std::string_view column, double max, double least = 0) {
    if (least > 0)
        return ValueRule{scope, column, least, max, true, false, false, true};
    return ValueRule{scope, column, 0, max, false, false, false, true};
}
// 0 up to `max`: a zero means something.
ValueRule zeroOrMore(RuleScope scope, std::string_view column, double max) {
    return ValueRule{scope, column, 0, max, true, true, false, true};
}
// min..max, both included.
ValueRule between(RuleScope scope, std::string_view column, double min, double max) {
    return ValueRule{scope, column, min, max, true, min <= 0 && max >= 0};
}

} // namespace

const std::vector<ValueRule>& valueRules() {
    // The upper edges are generous: far above what a farm in Brazil pays or measures, and finite, so that no
    // value typed by mistake (1e308) reaches the model. A minimum above 0 is set where a tiny value would
    // only divide or compound into nonsense (a life of a few hours, an area of a few square metres). The
    // power factor keeps its own rule: a measured factor just above 0 can still overflow the energy cost,
    // which the cost model then names.
    static const std::vector<ValueRule> table = {
        // The main window, in the order of its boxes, then its labour panel.
        positive(S::Base, PRODMI, 100000, 1),
        positive(S::Base, PRODMA, 100000, 1),
        between(S::Base, LUC, 1, 100),
        positive(S::Base, PPAL, 1000, 0.01),
        positive(S::Base, SALARIO, 1000000),
        positive(S::Base, NFUN, 100),
        positive(S::Base, INSS, 100),
        positive(S::Base, FERIAS, 100),
        positive(S::Base, SAL13, 100),
        positive(S::Base, INSS13, 100),
        zeroOrMore(S::Base, MANUT, 1000),
        between(S::Base, DIASMES, 1, 31),
        // The electric motor window.
        ValueRule{S::ElectricMotor, FPOTENCIA, 0, 1, false, false},
        zeroOrMore(S::ElectricMotor, DISRELETRICA, 1000),
        positive(S::ElectricMotor, PREDEELET, 10000000),
        between(S::ElectricMotor, ICMS, 0, 100),
        positive(S::ElectricMotor, VURED, 100, 1),
        // The green tariff: its discounted hours must be some hours (and no more than the hours per day).
        positive(S::GreenTariff, TCONSUMOV, 100),
        between(S::GreenTariff, DESC, 0, 100),
        positive(S::GreenTariff, TDEMANDAA, 1000),
        ValueRule{S::GreenTariff, HDESC, 0, 24, false, false},
        // The conventional tariff A reads the same discount and hours; left blank, there is none.
        positive(S::ConventionalTariff, TCONSUMOA, 100),
        positive(S::ConventionalTariff, TDEMANDAA, 1000),
        ValueRule{S::ConventionalTariff, DESC, 0, 100, true, true, true},
        ValueRule{S::ConventionalTariff, HDESC, 0, 24, true, true, true},
        // The diesel motor window.
        positive(S::DieselMotor, POLEO, 100),
        positive(S::DieselMotor, CONSESPEC, 1000),
        // The factors, in the order of the list.
        positive(S::Factor, ETC, 50),
        between(S::Factor, MESESOP, 1, 12),
        positive(S::Factor, VUTIL, 100, 1),
        positive(S::Factor, POTENCIA, 1000),
        positive(S::Factor, PSISTEMA, 10000000),
        positive(S::Factor, JUROS, 100, 0.01),
        zeroOrMore(S::Factor, PAGUA, 1000),
        positive(S::Factor, AREA, 1000000, 0.01),
        between(S::Factor, HDIA, 0, 24),
    };
    return table;
}

// Scope and column together form the key. HDESC shows why: zero discounted hours fail under the
// green tariff and pass under the conventional one.
const ValueRule* findRule(RuleScope scope, std::string_view column) {
    for (const ValueRule& r : valueRules())
        if (r.scope == scope && r.column == column)
            return &r;
    return nullptr;
}

namespace {

// A number in a message, the Brazilian way (formatGeneralGrouped: never an exponent, at most 15 significant
// digits, "0,01", "1.000.000"); a value that is not finite in words.
QString number(double v) {
    if (!std::isfinite(v))
        return QString::fromUtf8(std::isnan(v) ? "indefinido" : (v < 0 ? "-infinito" : "infinito"));
    return formatGeneralGrouped(v, brazilianDecimalMark);
}

// The Base values are spread over four caption groups, so that scope has to search for the column;
// the motor and tariff scopes map straight to a group. The result is nullopt for a Base column
// found in none of the four, and for factors, whose names valueName takes from factorInfo.
std::optional<InputGroup> captionGroup(RuleScope scope, std::string_view column) {
    switch (scope) {
    case S::Base:
        for (InputGroup g :
             {InputGroup::Production, InputGroup::Profitability, InputGroup::Labour, InputGroup::Maintenance})
            for (const Caption& c : groupCaptions(g))
                if (c.column == column)
                    return g;
        return std::nullopt;
    case S::ElectricMotor:
        return InputGroup::ElectricMotor;
    case S::GreenTariff:
        return InputGroup::GreenTariff;
    // The two shared columns must be singled out: the conventional group has no caption for them,
    // and inputCaption would throw.
    case S::ConventionalTariff:
        // The discount and its hours are captioned as in the green tariff's panel.
        if (column == DESC || column == HDESC)
            return InputGroup::GreenTariff;
        return InputGroup::ConventionalTariff;
    case S::DieselMotor:
        return InputGroup::DieselMotor;
    case S::Factor:
        break;
    }
    return std::nullopt;
}

std::optional<Factor> factorOfColumn(std::string_view column) {
    for (Factor k : allFactors)
        if (factorInfo(k).valueColumn == column)
            return k;
    return std::nullopt;
}

QString sentence(const QString& name, const QString& problem) {
    return name + QLatin1Char(' ') + problem + QLatin1Char('.');
}

// Equal hours pass: 8 discounted hours in a day of 8 give nullopt, while 9 give back the limit 8
// for the message.
std::optional<double> hoursProblemLimit(double hours, std::optional<double> hoursPerDay) {
    if (hoursPerDay && hours > *hoursPerDay)
        return hoursPerDay;
    return std::nullopt;
}

// The name comes from the green tariff for both tariffs, as they share that caption. Level 0
// stands for a single value and leaves the level out; level 2 with 8 hours ends the sentence in
// "por dia do nível 2 (8).".
QString hoursMessage(double hoursPerDay, int level) {
    QString limit = QString::fromUtf8("não pode passar das horas de funcionamento por dia");
    if (level > 0)
        limit += QString::fromUtf8(" do nível %1").arg(level);
    return sentence(valueName(S::GreenTariff, HDESC),
                    limit + QStringLiteral(" (") + number(hoursPerDay) + QLatin1Char(')'));
}

// A value read for an evaluation: blank is missing unless the rule lets it be.
std::optional<ValueFault> checkStored(const ValueRule& rule, std::optional<double> value) {
    if (!value) {
        if (rule.blankAllowed)
            return std::nullopt;
        return ValueFault{rule.scope, rule.column, 0, missingValueMessage(valueName(rule.scope, rule.column)),
                          true};
    }
    return checkValue(rule, *value);
}

std::optional<ValueFault> firstInScope(const Table& table, RuleScope scope, const InputTable& inputs) {
    for (const EvaluationInput& in : inputs)
        if (in.scope() == scope)
            if (std::optional<ValueFault> f =
                    checkStored(in.rule, table.isOpen() ? table.value(in.column()) : std::nullopt))
                return f;
    return std::nullopt;
}

} // namespace

// Falls back to the bare column name when no group or factor is found, so a message can still be
// built. In the motor and tariff scopes the column must have a caption in its group, otherwise
// inputCaption throws.
QString valueName(RuleScope scope, std::string_view column) {
    if (scope == S::Factor) {
        // The label of the factor's box in the variable entry window.
        if (const std::optional<Factor> k = factorOfColumn(column))
            return uiText(factorInfo(*k).entryLabel);
        return uiText(column);
    }
    if (const std::optional<InputGroup> g = captionGroup(scope, column))
        return withUnit(inputCaption(*g, column));
    return uiText(column);
}

QString missingValueMessage(const QString& name) {
    return QString::fromUtf8("Valores Incompletos: falta %1.").arg(name);
}

std::optional<QString> rangeProblem(const ValueRule& rule, double value) {
    const bool belowMin = rule.minIncluded ? value < rule.min : value <= rule.min;
    const bool aboveMax = value > rule.max;
    if (!std::isnan(value) && !belowMin && !aboveMax)
        return std::nullopt;
    if (rule.max == noUpperBound)
        return rule.minIncluded ? QString::fromUtf8("deve ser %1 ou mais").arg(number(rule.min))
                                : QString::fromUtf8("deve ser maior que %1").arg(number(rule.min));
    // Below what is possible at all: the lower end alone says what is wrong.
    if (rule.plausibleEdges && (rule.zeroAllowed ? value < 0 : value <= 0))
        return rule.zeroAllowed ? QString::fromUtf8("deve ser 0 ou mais")
                                : QString::fromUtf8("deve ser maior que 0");
    return rule.minIncluded
               ? QString::fromUtf8("deve estar entre %1 e %2").arg(number(rule.min), number(rule.max))
               : QString::fromUtf8("deve ser maior que %1 e no máximo %2")
                     .arg(number(rule.min), number(rule.max));
}

std::optional<ValueFault> checkValue(const ValueRule& rule, double value) {
    if (const std::optional<QString> problem = rangeProblem(rule, value))
        return ValueFault{rule.scope, rule.column, 0, sentence(valueName(rule.scope, rule.column), *problem)};
    return std::nullopt;
}

std::optional<ValueFault> checkLevelValue(const ValueRule& rule, int level, double value) {
    if (const std::optional<QString> problem = rangeProblem(rule, value))
        return ValueFault{
            rule.scope, rule.column, level,
            sentence(QString::fromUtf8("O nível %1 de %2").arg(level).arg(valueName(rule.scope, rule.column)),
                     *problem)};
    return std::nullopt;
}

std::optional<ValueFault> checkTypedValue(RuleScope scope, std::string_view column,
                                          std::optional<double> value, std::optional<double> hoursPerDay) {
    const ValueRule* rule = findRule(scope, column);
    if (!rule || !value)
        return std::nullopt;
    if (std::optional<ValueFault> fault = checkValue(*rule, *value))
        return fault;
    if (column == HDESC)
        if (const std::optional<double> limit = hoursProblemLimit(*value, hoursPerDay))
            return ValueFault{scope, column, 0, hoursMessage(*limit, 0)};
    return std::nullopt;
}

std::optional<ValueFault> firstImplausibleBaseInput(const Table& main) {
    return firstImplausibleBaseInput(main, evaluationInputs());
}

std::optional<ValueFault> firstImplausibleBaseInput(const Table& main, const InputTable& inputs) {
    if (std::optional<ValueFault> f = firstInScope(main, S::Base, inputs))
        return f;
    return productivityRangeFault(main);
}

std::optional<ValueFault> firstImplausibleTariffValue(const Table& main, Tariff tariff) {
    return firstImplausibleTariffValue(main, tariff, evaluationInputs());
}

std::optional<ValueFault> firstImplausibleTariffValue(const Table& main, Tariff tariff,
                                                      const InputTable& inputs) {
    switch (tariff) {
    case Tariff::Green:
        return firstInScope(main, S::GreenTariff, inputs);
    case Tariff::ConventionalA:
        return firstInScope(main, S::ConventionalTariff, inputs);
    case Tariff::NotChosen:
        break;
    }
    return std::nullopt;
}

std::optional<ValueFault> firstImplausibleValue(const ProjectTables& project, Motor motor, Tariff tariff,
                                                const FactorChoice& choice) {
    return firstImplausibleValue(project, motor, tariff, choice, evaluationInputs());
}

std::optional<ValueFault> firstImplausibleValue(const ProjectTables& project, Motor motor, Tariff tariff,
                                                const FactorChoice& choice, const InputTable& inputs) {
    const Table& main = project.mainTable();
    // The tariff whose panel the model reads, if any.
    std::optional<RuleScope> tariffScope;
    if (motor == Motor::Electric && tariff == Tariff::Green)
        tariffScope = S::GreenTariff;
    else if (motor == Motor::Electric && tariff == Tariff::ConventionalA)
        tariffScope = S::ConventionalTariff;

    // The values of the main record and the motor's window, then the factors: the single values and every
    // level used of the chosen one, all in the table's order. The hours per day with their level (0 for the
    // single value).
    std::vector<std::pair<int, double>> hoursPerDay;
    for (const EvaluationInput& in : inputs) {
        if (!in.neededBy(motor, tariff))
            continue;
        const ValueRule& rule = in.rule;
        const std::string_view column = in.column();
        if (!in.factor) {
            if (std::optional<ValueFault> f =
                    checkStored(rule, main.isOpen() ? main.value(column) : std::nullopt))
                return f;
            continue;
        }
        const Factor k = *in.factor;
        const Table& table = project.factorTable(k);
        if (k != choice.factor) {
            const std::optional<double> value = table.isOpen() ? table.value(column) : std::nullopt;
            if (std::optional<ValueFault> f = checkStored(rule, value))
                return f;
            if (k == Factor::HoursPerDay && value)
                hoursPerDay.emplace_back(0, *value);
            continue;
        }
        if (!table.isOpen())
            continue;
        const int rows = std::min(choice.levels, table.shownRowCount());
        for (int row = 0; row < rows; ++row) {
            const std::optional<double> value = table.shownRowValue(row, column);
            if (!value)
                continue; // the sweep names a blank level
            if (std::optional<ValueFault> f = checkLevelValue(rule, row + 1, *value))
                return f;
            if (k == Factor::HoursPerDay)
                hoursPerDay.emplace_back(row + 1, *value);
        }
    }

    // The discounted hours against the hours per day, where the tariff reads them.
    if (tariffScope) {
        const std::optional<double> hours = main.value(HDESC);
        if (hours)
            for (const auto& [level, perDay] : hoursPerDay)
                if (*hours > perDay)
                    return ValueFault{*tariffScope, HDESC, level, hoursMessage(perDay, level)};
    }
    return productivityRangeFault(main);
}

} // namespace jaravel

namespace jaravel {

std::optional<ValueFault> productivityRangeFault(const Table& main) {
    if (!main.isOpen())
        return std::nullopt;
    return productivityRangeFault(main.value(column::PRODMI), main.value(column::PRODMA));
}

std::optional<ValueFault> productivityRangeFault(std::optional<double> minimum,
                                                 std::optional<double> maximum) {
    if (!minimum || !maximum || !(*minimum > *maximum))
        return std::nullopt;
    return ValueFault{
        RuleScope::Base, column::PRODMI, 0,
        QString::fromUtf8("%1 não pode ser maior que %2.")
            .arg(valueName(RuleScope::Base, column::PRODMI), valueName(RuleScope::Base, column::PRODMA))};
}

} // namespace jaravel
