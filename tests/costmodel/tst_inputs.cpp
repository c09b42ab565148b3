// The table of an evaluation's inputs: every value the cost model reads comes from the input of its column,
// and a table given in place of the program's drives the reading and every check alike: the main window's,
// "Calcular" and the batch command's.
#include "costmodel/evaluation.h"
#include "costmodel/inputs.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Every value of the model, by name, for comparing two sets of inputs field by field.
const std::vector<std::pair<const char*, double CostInputs::*>>& modelFields() {
    static const std::vector<std::pair<const char*, double CostInputs::*>> all = {
        {"MANUT", &CostInputs::MANUT},
        {"SALARIO", &CostInputs::SALARIO},
        {"NFUN", &CostInputs::NFUN},
        {"INSS", &CostInputs::INSS},
        {"FERIAS", &CostInputs::FERIAS},
        {"SAL13", &CostInputs::SAL13},
        {"INSS13", &CostInputs::INSS13},
        {"DIASMES", &CostInputs::DIASMES},
        {"TCONSUMOV", &CostInputs::TCONSUMOV},
        {"TCONSUMOA", &CostInputs::TCONSUMOA},
        {"TDEMANDAA", &CostInputs::TDEMANDAA},
        {"DESC", &CostInputs::DESC},
        {"HDESC", &CostInputs::HDESC},
        {"ICMS", &CostInputs::ICMS},
        {"FPOTENCIA", &CostInputs::FPOTENCIA},
        {"DISRELETRICA", &CostInputs::DISRELETRICA},
        {"PREDEELET", &CostInputs::PREDEELET},
        {"VURED", &CostInputs::VURED},
        {"ETC", &CostInputs::ETC},
        {"MESESOP", &CostInputs::MESESOP},
        {"VUTIL", &CostInputs::VUTIL},
        {"POTENCIA", &CostInputs::POTENCIA},
        {"PSISTEMA", &CostInputs::PSISTEMA},
        {"JUROS", &CostInputs::JUROS},
        {"PAGUA", &CostInputs::PAGUA},
        {"AREA", &CostInputs::AREA},
        {"HDIA", &CostInputs::HDIA},
        {"POLEO", &CostInputs::POLEO},
        {"CONSESPEC", &CostInputs::CONSESPEC},
    };
    return all;
}

} // namespace

TEST(Inputs, TheProjectIsReadIntoTheModelFieldByField) {
    OpenProject p(ProjectLayout{});
    const CostInputs read = readCostInputs(p.container);
    const CostInputs worked = workedInputs();
    for (const auto& [name, member] : modelFields())
        EXPECT_EQ(read.*member, worked.*member) << name;
    EXPECT_EQ(read.MOTOR, worked.MOTOR);
}

TEST(Inputs, EachValueOfTheModelIsFilledFromItsOwnColumn) {
    for (const auto& [name, member] : modelFields())
        EXPECT_EQ(costInputMember(name), member) << name;
    for (Factor k : allFactors)
        EXPECT_EQ(factorMember(k), costInputMember(factorInfo(k).valueColumn));
    // The production-increase inputs are not the cost model's.
    for (std::string_view name : {column::PRODMI, column::PRODMA, column::PPAL, column::LUC})
        EXPECT_EQ(costInputMember(name), nullptr) << name;
}

TEST(Inputs, WhoReadsAnInputFollowsItsWindow) {
    struct Case {
        RuleScope scope;
        std::string_view column;
        bool green, conventional, diesel;
    };
    for (const Case& c : {Case{RuleScope::Base, column::SALARIO, true, true, true},
                          Case{RuleScope::ElectricMotor, column::ICMS, true, true, false},
                          Case{RuleScope::GreenTariff, column::TCONSUMOV, true, false, false},
                          Case{RuleScope::ConventionalTariff, column::TCONSUMOA, false, true, false},
                          Case{RuleScope::DieselMotor, column::POLEO, false, false, true},
                          Case{RuleScope::Factor, column::ETC, true, true, true},
                          Case{RuleScope::Factor, column::AREA, true, true, false}}) {
        const EvaluationInput* found = nullptr;
        for (const EvaluationInput& in : evaluationInputs())
            if (in.scope() == c.scope && in.column() == c.column)
                found = &in;
        ASSERT_NE(found, nullptr) << c.column;
        EXPECT_EQ(found->neededBy(Motor::Electric, Tariff::Green), c.green) << c.column;
        EXPECT_EQ(found->neededBy(Motor::Electric, Tariff::ConventionalA), c.conventional) << c.column;
        EXPECT_EQ(found->neededBy(Motor::Diesel, Tariff::NotChosen), c.diesel) << c.column;
    }
}

// A table of one input, the salary read into the maintenance's place: only that value is read, from the
// column the table names.
TEST(Inputs, ATableGivenInPlaceOfTheProgramsDrivesTheReading) {
    OpenProject p(ProjectLayout{});
    const InputTable one = {EvaluationInput{*findRule(RuleScope::Base, column::SALARIO), &CostInputs::MANUT}};
    const CostInputs read = readCostInputs(p.container, one);
    for (const auto& [name, member] : modelFields())
        EXPECT_EQ(read.*member, member == &CostInputs::MANUT ? 300 : 0) << name;
    // A factor's input is read from its own table's current row.
    const InputTable factor = {
        EvaluationInput{*findRule(RuleScope::Factor, column::HDIA), &CostInputs::ETC, Factor::HoursPerDay}};
    EXPECT_EQ(readCostInputs(p.container, factor).ETC, 8);
}

// One more input, one the program's table does not hold (the stored tariff held to 5..6), appended to the
// program's table: the main window's check, "Calcular" and the batch command's in-memory evaluation all
// refuse it with the same message and fault, and nothing is written; the comparison of the analyses counts
// every option incomplete without it (the analyses hold no value of it: not given); without it the same
// project is evaluated and every option is complete.
TEST(Inputs, AnInputAddedToTheTableIsCheckedByTheWindowsTheEvaluationAndTheBatchCommand) {
    InputTable withExtra = evaluationInputs();
    withExtra.push_back(EvaluationInput{ValueRule{RuleScope::Base, column::MOTOR, 5, 6, true, false}});
    const std::string message = "MOTOR deve estar entre 5 e 6.";

    OpenProject p(ProjectLayout{});
    const EvaluationRequest request{Motor::Electric, {Factor::Evapotranspiration, 1}, true};
    EXPECT_FALSE(firstMissingBaseInput(p.container).has_value());
    EXPECT_FALSE(evaluateInMemory(p.container, request).sweep.fault.has_value());

    EXPECT_EQ(firstMissingBaseInput(p.container, withExtra), column::MOTOR);
    const std::optional<ValueFault> typed = firstImplausibleBaseInput(p.container.mainTable(), withExtra);
    ASSERT_TRUE(typed.has_value());
    EXPECT_EQ(typed->message.toStdString(), message);

    const Evaluation inMemory = evaluateInMemory(p.container, request, withExtra);
    EXPECT_EQ(inMemory.sweep.status, SweepStatus::Refused);
    EXPECT_EQ(inMemory.sweep.message.toStdString(), message);
    EXPECT_FALSE(inMemory.record.has_value());

    Table& levels = p.container.factorTable(Factor::Evapotranspiration);
    EXPECT_EQ(levels.asFloat(column::CTOTAL), 0);
    const SweepResult calculated = runEvaluation(p.container, request, withExtra);
    EXPECT_EQ(calculated.status, SweepStatus::Refused);
    EXPECT_EQ(calculated.message.toStdString(), message);
    ASSERT_TRUE(calculated.fault.has_value());
    EXPECT_EQ(calculated.fault->scope, RuleScope::Base);
    EXPECT_EQ(calculated.fault->column, column::MOTOR);
    EXPECT_EQ(calculated.levelsDone, 0);
    EXPECT_EQ(levels.asFloat(column::CTOTAL), 0);

    const AnalysisInputs analysed = readAnalysisInputs(p.container, request.choice);
    const MotorComparison withIt = compareMotors(analysed, withExtra);
    ASSERT_EQ(withIt.options.size(), motorOptions.size());
    for (const OptionCosts& o : withIt.options) {
        EXPECT_EQ(o.state, OptionCosts::State::Incomplete) << o.note().toStdString();
        EXPECT_EQ(o.missingColumn, column::MOTOR);
        EXPECT_EQ(o.note().toStdString(), "Valores incompletos: falta MOTOR.");
        EXPECT_EQ(firstMissingInput(analysed, o.option, withExtra), column::MOTOR);
    }

    // The program's own table takes the same project.
    for (const OptionCosts& o : compareMotors(analysed).options)
        EXPECT_TRUE(o.complete()) << o.note().toStdString();
    EXPECT_EQ(runEvaluation(p.container, request).status, SweepStatus::Completed);
    EXPECT_GT(levels.asFloat(column::CTOTAL), 0);
}

// "Calcular" says which value is at fault, and at which level, besides the sentence, so a window can put
// the focus in its box without checking again; the batch command's evaluation says the same.
TEST(Inputs, TheEvaluationHandsTheFaultBackAsData) {
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::OperatingMonths)] = levelRows(Factor::OperatingMonths, {6, 13, 4});
    layout.main["ICMS"] = 150;
    OpenProject p(layout);
    struct Case {
        EvaluationRequest request;
        RuleScope scope;
        std::string_view column;
        int level;
        const char* message;
    };
    for (const Case& c : {Case{{Motor::Diesel, {Factor::OperatingMonths, 3}, false},
                               RuleScope::Factor,
                               column::MESESOP,
                               2,
                               "O nível 2 de Meses de operação por ano deve estar entre 1 e 12."},
                          Case{{Motor::Electric, {Factor::OperatingMonths, 3}, true},
                               RuleScope::ElectricMotor,
                               column::ICMS,
                               0,
                               "ICMS (%) deve estar entre 0 e 100."}}) {
        for (const SweepResult& r :
             {runEvaluation(p.container, c.request), evaluateInMemory(p.container, c.request).sweep}) {
            EXPECT_EQ(r.status, SweepStatus::Refused);
            EXPECT_EQ(r.message.toStdString(), c.message);
            ASSERT_TRUE(r.fault.has_value()) << c.message;
            EXPECT_EQ(r.fault->scope, c.scope);
            EXPECT_EQ(r.fault->column, c.column);
            EXPECT_EQ(r.fault->level, c.level);
            EXPECT_EQ(r.fault->message, r.message);
        }
    }
    // A refusal that is no value's carries no fault.
    const SweepResult noTariff =
        runEvaluation(p.container, EvaluationRequest{Motor::Electric, {Factor::OperatingMonths, 3}, false});
    EXPECT_EQ(noTariff.status, SweepStatus::Refused);
    EXPECT_FALSE(noTariff.fault.has_value());
}
