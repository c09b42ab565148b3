// The table of an evaluation's inputs: every value the cost model reads comes from the input of its column,
// and a table given in place of the program's drives the reading alike.
#include "costmodel/inputs.h"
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
