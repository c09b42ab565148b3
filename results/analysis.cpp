// The inputs the analyses are worked out from, what they share, and the four together.
#include "results/analysis.h"

#include "costmodel/evaluation.h"
#include "costmodel/inputs.h"
#include "costmodel/valuerules.h"
#include "project/captions.h"
#include "project/errors.h"
#include "results/analysiscommon.h"
#include "results/numberformat.h"

#include <cmath>

namespace jaravel {

using namespace analysiscommon;

namespace {

// ---- The values of the inputs by column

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

} // namespace

namespace analysiscommon {

double CostInputs::*memberOf(std::string_view column) {
    return costInputMember(column);
}

CostInputs optionModel(const AnalysisInputs& in, MotorOption option) {
    CostInputs model = in.model;
    if (option.motor == Motor::Electric)
        model.MOTOR = storedValue(option.tariff);
    return model;
}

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

QString withUnit(const QString& text, const QString& unit) {
    return unit.isEmpty() ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString levelLabel(Factor k, double value, QChar mark) {
    const QString unit = uiText(factorInfo(k).unit);
    return unit.isEmpty() ? formatGeneral(value, mark) : formatGeneral(value, mark) + QLatin1Char(' ') + unit;
}

} // namespace analysiscommon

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
