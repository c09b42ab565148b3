// The inputs the analyses are worked out from, what they share, and the four together.
#include "results/analysis.h"

#include "costmodel/evaluation.h"
#include "costmodel/inputs.h"
#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/captions.h"
#include "project/errors.h"
#include "results/analysiscommon.h"

#include <cmath>

namespace jaravel {

using namespace analysiscommon;

namespace {

// ---- The values of the inputs by column

// The value of an input as the analyses hold it; an input they read no value of counts as not given.
double inputValue(const AnalysisInputs& in, const EvaluationInput& input) {
    // An input tied to a field of the cost model is read through its member pointer, so only
    // inputs without one reach the comparisons by column below.
    if (input.member)
        return in.model.*input.member;
    const std::string_view column = input.column();
    if (column == column::PRODMI)
        return in.increase.minimumProductivity;
    if (column == column::PRODMA)
        return in.increase.maximumProductivity;
    if (column == column::PPAL)
        return in.increase.price;
    if (column == column::LUC)
        return in.increase.profitability;
    // With 0 here, unusable() reports the input as missing, unless its rule allows a zero or a
    // blank; then the 0 goes on to the range check.
    return 0;
}

// The caption group of the tariff's own panel. Without a tariff there is none, and
// missingInputCaption then puts no group ahead of its fixed order.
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

// Works on a copy, so each option can be evaluated from the same inputs. MOTOR carries the tariff
// of the electric motor; for the diesel motor it keeps the value the project had.
CostInputs optionModel(const AnalysisInputs& in, MotorOption option) {
    CostInputs model = in.model;
    if (option.motor == Motor::Electric)
        model.MOTOR = storedValue(option.tariff);
    return model;
}

// Lets a finite number through unchanged. The text is thrown as UTF-8, which is how optionTerms
// reads it back, and ofWhat completes the sentence before the full stop.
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

// Covers the factors that firstInputProblem passes over. The first fault in the table's order is
// returned; a factor this option does not need is not checked.
std::optional<QString> factorValueProblem(const AnalysisInputs& in, MotorOption option,
                                          const InputTable& inputs) {
    for (const EvaluationInput& input : inputs) {
        if (!input.factor || !input.neededBy(option.motor, option.tariff))
            continue;
        // A factor other than the chosen one has a single value, held in the model. The chosen one
        // varies by level, so its field in the model is not checked, only its levels below.
        if (*input.factor != in.factor) {
            if (input.member)
                if (const std::optional<ValueFault> fault = checkValue(input.rule, in.model.*input.member))
                    return fault->message;
            continue;
        }
        // Rows are numbered from 1 for the check while the vector counts from 0: in.levels[0] is
        // checked as level 1.
        for (std::size_t i = 0; i < in.levels.size(); ++i)
            if (const std::optional<ValueFault> fault =
                    checkLevelValue(input.rule, static_cast<int>(i + 1), in.levels[i]))
                return fault->message;
    }
    return std::nullopt;
}

// Stops at the first obstacle: an unusable input fills `input`, a factor's bad value or an
// arithmetic fault fills `error`, and only when neither occurs are the levels filled. A caller
// must look at both before using the levels.
OptionTerms optionTerms(const AnalysisInputs& in, MotorOption option, const InputTable& inputs) {
    OptionTerms out;
    out.input = firstInputProblem(in, option, inputs);
    if (out.input)
        return out;
    if (const std::optional<QString> problem = factorValueProblem(in, option, inputs)) {
        out.error = *problem;
        return out;
    }
    try {
        // If the evaluation throws, this assignment never happens and the levels stay as they were
        // constructed. Only arithmetic faults become text; any other exception goes on to the
        // caller.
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
    // The tariff stored with a diesel record is dropped, so the result has the same fields as the
    // diesel entry of motorOptions.
    return MotorOption{record.motor, record.motor == Motor::Diesel ? Tariff::NotChosen : record.tariff};
}

QString optionHeading(MotorOption option) {
    if (option.motor == Motor::Diesel)
        return QStringLiteral("Motor Diesel");
    return QString::fromUtf8("Motor elétrico (%1)").arg(tariffHeading(option.tariff));
}

AnalysisInputs readAnalysisInputs(const ProjectTables& project, const FactorChoice& choice) {
    // Must come before the factor is dereferenced below.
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
static std::optional<InputProblem> unusable(const AnalysisInputs& in, const EvaluationInput& input,
                                            MotorOption option) {
    const double value = inputValue(in, input);
    const ValueRule& rule = input.rule;
    // A zero that the rule allows, or that may stand for a blank, is not missing but still has to
    // pass the range check. A value such as -5 skips this test and is judged by its range alone.
    if (value == 0 && !rule.zeroAllowed && !rule.blankAllowed)
        return InputProblem{rule.column, true,
                            QString::fromUtf8("Valores incompletos: falta %1.")
                                .arg(missingInputCaption(rule.column, option))};
    if (const std::optional<ValueFault> fault = checkValue(rule, value))
        return InputProblem{rule.column, false, fault->message};
    return std::nullopt;
}

std::optional<InputProblem> firstInputProblem(const AnalysisInputs& in, MotorOption option,
                                              const InputTable& inputs) {
    // The inputs of the main window first, then the productivity range, then the motor's and its tariff's,
    // each in the order of the table; the factors' values are looked at apart (factorValueProblem).
    const auto firstOf = [&](bool base) -> std::optional<InputProblem> {
        // Comparing the scope test with `base` splits the table in two: true takes the inputs of
        // base scope, false all the others, so no input is looked at in both passes.
        for (const EvaluationInput& input : inputs)
            if (!input.factor && input.optionNeedsIt && (input.scope() == RuleScope::Base) == base &&
                input.neededBy(option.motor, option.tariff))
                if (std::optional<InputProblem> p = unusable(in, input, option))
                    return p;
        return std::nullopt;
    };
    if (std::optional<InputProblem> p = firstOf(true))
        return p;
    // Reached only when the first pass found nothing. Both values are there but disagree, so the
    // problem is not marked as missing.
    if (const std::optional<ValueFault> f =
            productivityRangeFault(in.increase.minimumProductivity, in.increase.maximumProductivity))
        return InputProblem{f->column, false, f->message};
    return firstOf(false);
}

std::optional<std::string_view> firstMissingInput(const AnalysisInputs& in, MotorOption option,
                                                  const InputTable& inputs) {
    // The missing flag is dropped here, so a column whose value is out of range is returned as
    // well as one without a value. The view outlives `p`, so the text it points to must not belong
    // to this call.
    if (const std::optional<InputProblem> p = firstInputProblem(in, option, inputs))
        return p->column;
    return std::nullopt;
}

QString missingInputCaption(std::string_view column, MotorOption option) {
    std::vector<InputGroup> order;
    // The same column can have a caption in more than one group, and the first match wins, so the
    // option's own tariff goes in front. That group comes up again in the fixed list, which does
    // no harm.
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
    // A column without a caption in these groups is named by its own name.
    return uiText(column);
}

// ---- All four

Analysis analyse(const AnalysisInputs& in, const AnalysisSettings& settings) {
    Analysis a;
    // The comparison takes no option from the settings; the other three analyses are made for the
    // chosen one. `a.error` stays empty here, as each analysis carries its own.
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
        // A fresh result, so the four analyses keep their default values and analysisTables shows
        // only the error.
        Analysis a;
        a.error = QString::fromUtf8(e.what());
        return a;
    }
}

// ---- The texts every view shows

std::vector<AnalysisTable> analysisTables(const Analysis& a, QChar mark) {
    if (!a.error.isEmpty()) {
        std::vector<AnalysisTable> out;
        // The four titles are kept, each with the error as its single note and no headings or
        // rows, so a view gets four tables in the same order either way.
        for (std::string_view title : {comparisonTitle, compositionTitle, sensitivityTitle, paysOffTitle})
            out.push_back(AnalysisTable{uiText(title), {}, {}, {}, {a.error}});
        return out;
    }
    return {comparisonTable(a.comparison, mark), compositionTable(a.composition, mark),
            sensitivityTable(a.sensitivity, mark), paysOffTable(a.paysOff, mark)};
}

} // namespace jaravel
