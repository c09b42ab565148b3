#include "costmodel/valuerules.h"

#include "project/captions.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace jaravel {

namespace {

using namespace column;
using S = RuleScope;

constexpr double inf = noUpperBound;

// Above 0, no upper bound: prices, areas, powers, lives, productivities, the labour values.
ValueRule positive(RuleScope scope, std::string_view column) {
    return ValueRule{scope, column, 0, inf, false, false};
}
// 0 or more: a zero means something.
ValueRule zeroOrMore(RuleScope scope, std::string_view column, double max = inf) {
    return ValueRule{scope, column, 0, max, true, true};
}
// min..max, both included.
ValueRule between(RuleScope scope, std::string_view column, double min, double max) {
    return ValueRule{scope, column, min, max, true, min <= 0 && max >= 0};
}

} // namespace

const std::vector<ValueRule>& valueRules() {
    static const std::vector<ValueRule> table = {
        // The main window, in the order of its boxes, then its labour panel.
        positive(S::Base, PRODMI),
        positive(S::Base, PRODMA),
        between(S::Base, LUC, 1, 100),
        positive(S::Base, PPAL),
        positive(S::Base, SALARIO),
        positive(S::Base, NFUN),
        positive(S::Base, INSS),
        positive(S::Base, FERIAS),
        positive(S::Base, SAL13),
        positive(S::Base, INSS13),
        zeroOrMore(S::Base, MANUT),
        between(S::Base, DIASMES, 1, 31),
        // The electric motor window.
        ValueRule{S::ElectricMotor, FPOTENCIA, 0, 1, false, false},
        zeroOrMore(S::ElectricMotor, DISRELETRICA),
        positive(S::ElectricMotor, PREDEELET),
        zeroOrMore(S::ElectricMotor, ICMS, 100),
        positive(S::ElectricMotor, VURED),
        // The green tariff: its discounted hours must be some hours (and no more than the hours per day).
        positive(S::GreenTariff, TCONSUMOV),
        between(S::GreenTariff, DESC, 0, 100),
        positive(S::GreenTariff, TDEMANDAA),
        ValueRule{S::GreenTariff, HDESC, 0, 24, false, false},
        // The conventional tariff A reads the same discount and hours; left blank, there is none.
        positive(S::ConventionalTariff, TCONSUMOA),
        positive(S::ConventionalTariff, TDEMANDAA),
        ValueRule{S::ConventionalTariff, DESC, 0, 100, true, true, true},
        ValueRule{S::ConventionalTariff, HDESC, 0, 24, true, true, true},
        // The diesel motor window.
        positive(S::DieselMotor, POLEO),
        positive(S::DieselMotor, CONSESPEC),
        // The factors, in the order of the list.
        positive(S::Factor, ETC),
        between(S::Factor, MESESOP, 1, 12),
        positive(S::Factor, VUTIL),
        positive(S::Factor, POTENCIA),
        positive(S::Factor, PSISTEMA),
        positive(S::Factor, JUROS),
        zeroOrMore(S::Factor, PAGUA),
        positive(S::Factor, AREA),
        between(S::Factor, HDIA, 0, 24),
    };
    return table;
}

const ValueRule* findRule(RuleScope scope, std::string_view column) {
    for (const ValueRule& r : valueRules())
        if (r.scope == scope && r.column == column)
            return &r;
    return nullptr;
}

namespace {

QString number(double v) {
    return QString::number(v, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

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

std::optional<double> hoursProblemLimit(double hours, std::optional<double> hoursPerDay) {
    if (hoursPerDay && hours > *hoursPerDay)
        return hoursPerDay;
    return std::nullopt;
}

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
    if (const std::optional<QString> problem = rangeProblem(rule, *value))
        return ValueFault{rule.scope, rule.column, 0, sentence(valueName(rule.scope, rule.column), *problem)};
    return std::nullopt;
}

std::optional<ValueFault> firstInScope(const Table& table, RuleScope scope) {
    for (const ValueRule& r : valueRules())
        if (r.scope == scope)
            if (std::optional<ValueFault> f =
                    checkStored(r, table.isOpen() ? table.value(r.column) : std::nullopt))
                return f;
    return std::nullopt;
}

} // namespace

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
    return rule.minIncluded
               ? QString::fromUtf8("deve estar entre %1 e %2").arg(number(rule.min), number(rule.max))
               : QString::fromUtf8("deve ser maior que %1 e no máximo %2")
                     .arg(number(rule.min), number(rule.max));
}

std::optional<ValueFault> checkTypedValue(RuleScope scope, std::string_view column,
                                          std::optional<double> value, std::optional<double> hoursPerDay) {
    const ValueRule* rule = findRule(scope, column);
    if (!rule || !value)
        return std::nullopt;
    if (const std::optional<QString> problem = rangeProblem(*rule, *value))
        return ValueFault{scope, column, 0, sentence(valueName(scope, column), *problem)};
    if (column == HDESC)
        if (const std::optional<double> limit = hoursProblemLimit(*value, hoursPerDay))
            return ValueFault{scope, column, 0, hoursMessage(*limit, 0)};
    return std::nullopt;
}

std::optional<ValueFault> firstImplausibleBaseInput(const Table& main) {
    if (std::optional<ValueFault> f = firstInScope(main, S::Base))
        return f;
    return productivityRangeFault(main);
}

std::optional<ValueFault> firstImplausibleTariffValue(const Table& main, Tariff tariff) {
    switch (tariff) {
    case Tariff::Green:
        return firstInScope(main, S::GreenTariff);
    case Tariff::ConventionalA:
        return firstInScope(main, S::ConventionalTariff);
    case Tariff::NotChosen:
        break;
    }
    return std::nullopt;
}

std::optional<ValueFault> firstImplausibleValue(const ProjectTables& project, Motor motor, Tariff tariff,
                                                const FactorChoice& choice) {
    const Table& main = project.mainTable();
    if (std::optional<ValueFault> f = firstInScope(main, S::Base))
        return f;
    std::optional<RuleScope> tariffScope;
    if (motor == Motor::Diesel) {
        if (std::optional<ValueFault> f = firstInScope(main, S::DieselMotor))
            return f;
    } else {
        if (std::optional<ValueFault> f = firstInScope(main, S::ElectricMotor))
            return f;
        if (tariff == Tariff::Green)
            tariffScope = S::GreenTariff;
        else if (tariff == Tariff::ConventionalA)
            tariffScope = S::ConventionalTariff;
        if (tariffScope)
            if (std::optional<ValueFault> f = firstInScope(main, *tariffScope))
                return f;
    }

    // The factors: the single values, then every level used of the chosen one.
    // The hours per day with their level (0 for the single value).
    std::vector<std::pair<int, double>> hoursPerDay;
    for (Factor k : allFactors) {
        // The diesel model does not read the area.
        if (motor == Motor::Diesel && k == Factor::Area)
            continue;
        const Table& table = project.factorTable(k);
        const std::string_view column = factorInfo(k).valueColumn;
        const ValueRule& rule = *findRule(S::Factor, column);
        if (k != choice.factor) {
            const std::optional<double> value = table.isOpen() ? table.value(column) : std::nullopt;
            if (std::optional<ValueFault> f = checkStored(rule, value))
                return f;
            if (k == Factor::HoursPerDay)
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
            if (const std::optional<QString> problem = rangeProblem(rule, *value))
                return ValueFault{
                    S::Factor, column, row + 1,
                    sentence(
                        QString::fromUtf8("O nível %1 de %2").arg(row + 1).arg(valueName(S::Factor, column)),
                        *problem)};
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
    const std::optional<double> minimum = main.value(column::PRODMI);
    const std::optional<double> maximum = main.value(column::PRODMA);
    if (!minimum || !maximum || !(*minimum > *maximum))
        return std::nullopt;
    return ValueFault{
        RuleScope::Base, column::PRODMI, 0,
        QString::fromUtf8("%1 não pode ser maior que %2.")
            .arg(valueName(RuleScope::Base, column::PRODMI), valueName(RuleScope::Base, column::PRODMA))};
}

} // namespace jaravel
