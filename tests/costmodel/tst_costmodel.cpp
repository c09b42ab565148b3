/*
 * Checks the irrigation cost model by running tables of inputs through it and comparing the
 * resulting cost terms. The parameterised suites that evaluate a whole model begin with the shared
 * fixture inputs and modify a local copy, so cases don't affect one another. Worked cases compare
 * terms with printed figures, edge cases compare a changed run with an unchanged one, and fault
 * cases expect an exception with a recognisable message. The recovery factor is also tested
 * directly, and two plain tests at the end cover the diesel model's independence from electric
 * inputs and its behaviour with free fuel.
 */
#include "costmodel/costmodel.h"
#include "project/columns.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

using namespace jaravel;

namespace {

// The model of the motor: the electric one, or the diesel one.
CostTerms evaluateFor(Motor motor, const CostInputs& in) {
    return motor == Motor::Diesel ? evaluateDieselCosts(in) : evaluateCosts(in);
}

// A term's expected value to the decimals the worked example prints.
struct Expected {
    const char* name;
    // A pointer to member lets one loop read whichever term a row names, so a new term needs a
    // table row and no new assertion.
    double CostTerms::*term;
    double value;
    int decimals;
};

struct WorkedCase {
    const char* name;
    int tariff; // the main table's MOTOR
    Motor motor;
    std::vector<Expected> terms;
};

// GoogleTest finds this overload through the type's namespace, so it must stay beside the struct;
// failures then show the case name instead of a dump of the object.
void PrintTo(const WorkedCase& c, std::ostream* os) {
    *os << c.name;
}

// The capital costs don't depend on the tariff, so both full electric tables share these rows.
// CFIXO adds the system's share, 530.95 as in the diesel case, to the network's 267.7576, giving
// 798.7101. This vector must stay above workedCases, which copies it during static initialisation.
const std::vector<Expected> fixedCosts = {
    {"FRC", &CostTerms::FRC, 0.176984, 6},
    {"FRCREDE", &CostTerms::FRCREDE, 0.133879, 6},
    {"CREDEELETRICA", &CostTerms::CREDEELETRICA, 267.7576, 4},
    {"CFIXO", &CostTerms::CFIXO, 798.7101, 4},
};

// Takes the first list by value and appends to that copy, leaving the shared rows unchanged.
std::vector<Expected> with(std::vector<Expected> a, const std::vector<Expected>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The rows agree with each other. For the green tariff, CMANUT is a tenth of CENERGIA, and 39.90 +
// 145.8372 + 14.5837 + 300 gives CVARIAVEL 500.3209; adding CFIXO 798.7101 gives CTOTAL 1299.0310.
// Tariff 100 must give the same price and total as tariff 1. Diesel has no network cost, so its
// CFIXO is the system's share alone.
const std::vector<WorkedCase> workedCases = {
    {"GreenTariff", 0, Motor::Electric,
     with({{"TCONSUMO", &CostTerms::TCONSUMO, 0.1, 6},
           {"MOBRA", &CostTerms::MOBRA, 39.90, 2},
           {"MESESDEM", &CostTerms::MESESDEM, 6.6, 6},
           {"DANUAL", &CostTerms::DANUAL, 56.5706, 4},
           {"HEQUIV", &CostTerms::HEQUIV, 3.8, 6},
           {"CANUAL", &CostTerms::CANUAL, 78.1703, 4},
           {"CENERGIA", &CostTerms::CENERGIA, 145.8372, 4},
           {"CMANUT", &CostTerms::CMANUT, 14.5837, 4},
           {"CUSTOAGUA", &CostTerms::CUSTOAGUA, 300.00, 2},
           {"CVARIAVEL", &CostTerms::CVARIAVEL, 500.3209, 4},
           {"CTOTAL", &CostTerms::CTOTAL, 1299.0310, 4}},
          fixedCosts)},
    {"ConventionalTariffA", 1, Motor::Electric,
     with({{"TCONSUMO", &CostTerms::TCONSUMO, 0.12, 6},
           {"CANUAL", &CostTerms::CANUAL, 93.8043, 4},
           {"CENERGIA", &CostTerms::CENERGIA, 162.7588, 4},
           {"CMANUT", &CostTerms::CMANUT, 16.2759, 4},
           {"CVARIAVEL", &CostTerms::CVARIAVEL, 518.9346, 4},
           {"CTOTAL", &CostTerms::CTOTAL, 1317.6447, 4}},
          fixedCosts)},
    {"NoTariffYetUsesTariffA",
     100,
     Motor::Electric,
     {{"TCONSUMO", &CostTerms::TCONSUMO, 0.12, 6}, {"CTOTAL", &CostTerms::CTOTAL, 1317.6447, 4}}},
    {"Diesel",
     0,
     Motor::Diesel,
     {{"MOBRA", &CostTerms::MOBRA, 39.90, 2},
      {"CENERGIA", &CostTerms::CENERGIA, 240.00, 2},
      {"CMANUT", &CostTerms::CMANUT, 24.00, 2},
      {"FRC", &CostTerms::FRC, 0.176984, 6},
      {"CFIXO", &CostTerms::CFIXO, 530.95, 2},
      {"CUSTOAGUA", &CostTerms::CUSTOAGUA, 300.00, 2},
      {"CVARIAVEL", &CostTerms::CVARIAVEL, 603.90, 2},
      {"CTOTAL", &CostTerms::CTOTAL, 1134.85, 2},
      {"CREDEELETRICA", &CostTerms::CREDEELETRICA, 0, 6}}},
};

class WorkedExample : public ::testing::TestWithParam<WorkedCase> {};

TEST_P(WorkedExample, TermsMatchToThePrintedDecimals) {
    CostInputs in = jaravel::testing::workedInputs();
    in.MOTOR = GetParam().tariff;
    const CostTerms t = evaluateFor(GetParam().motor, in);
    // The tolerance is half a unit in the last printed decimal: 4 decimals allow 0.00005, so a
    // row's decimals must match the precision of its value.
    for (const Expected& e : GetParam().terms)
        EXPECT_NEAR(t.*e.term, e.value, 0.5 * std::pow(10.0, -e.decimals)) << e.name;
}

// The generator turns each case name into part of the test name, so names must be unique and use
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(CostModel, WorkedExample, ::testing::ValuesIn(workedCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Edge cases: a change of inputs and the relation it must produce among the terms.
struct EdgeCase {
    const char* name;
    std::function<void(CostInputs&)> change;
    // Receives the unmodified run first, so a check can state a relation between two runs as well
    // as an absolute value.
    std::function<void(const CostTerms& base, const CostTerms& changed)> check;
};

void PrintTo(const EdgeCase& c, std::ostream* os) {
    *os << c.name;
}

// HEQUIV counts undiscounted hours in full and discounted hours at the remaining price. The
// fixture's 8 hours with 6 discounted give 2 + 6 × 0.3 = 3.8; no discounted hours give 8, and a
// full discount leaves 2.
const std::vector<EdgeCase> edgeCases = {
    {"TwelveMonthsBillTwelveDemandMonths", [](CostInputs& in) { in.MESESOP = 12; },
     [](const CostTerms&, const CostTerms& t) { EXPECT_DOUBLE_EQ(t.MESESDEM, 12); }},
    {"NoOperationKeepsTheDemandCharge", [](CostInputs& in) { in.MESESOP = 0; },
     [](const CostTerms&, const CostTerms& t) {
         // Idle months still bill a tenth of the demand: MESESDEM is MESESOP + 0.1 × (12 −
         // MESESOP). Zero months give 1.2, the fixture's 6 give 6.6, and 14 give 13.8 because the
         // idle part goes negative.
         EXPECT_NEAR(t.MESESDEM, 1.2, 1e-12);
         EXPECT_EQ(t.CANUAL, 0);
         EXPECT_EQ(t.CUSTOAGUA, 0);
         EXPECT_NEAR(t.DANUAL, 1.17 * (2 * 5 * 1.2) * 0.73259, 1e-9);
     }},
    {"NoDiscountedHoursBillEveryHour", [](CostInputs& in) { in.HDESC = 0; },
     [](const CostTerms&, const CostTerms& t) { EXPECT_DOUBLE_EQ(t.HEQUIV, 8); }},
    {"FullDiscountMakesDiscountedHoursFree", [](CostInputs& in) { in.DESC = 100; },
     [](const CostTerms&, const CostTerms& t) { EXPECT_DOUBLE_EQ(t.HEQUIV, 2); }},
    {"ReferencePowerFactorLeavesEnergyUncorrected", [](CostInputs& in) { in.FPOTENCIA = 0.92; },
     [](const CostTerms&, const CostTerms& t) { EXPECT_NEAR(t.CENERGIA, t.CANUAL + t.DANUAL, 1e-9); }},
    {"UnitPowerFactorLowersEnergyCost", [](CostInputs& in) { in.FPOTENCIA = 1; },
     [](const CostTerms&, const CostTerms& t) {
         // Energy is scaled by 0.92 / FPOTENCIA, so a factor of 1 leaves 0.92 of the sum and a
         // factor of 0.92 leaves it unchanged.
         EXPECT_NEAR(t.CENERGIA, (t.CANUAL + t.DANUAL) * 0.92, 1e-9);
     }},
    {"MoreThanTwelveMonthsIsNotClamped", [](CostInputs& in) { in.MESESOP = 14; },
     [](const CostTerms&, const CostTerms& t) { EXPECT_NEAR(t.MESESDEM, 13.8, 1e-12); }},
    {"DiscountFieldsEnterTariffA",
     [](CostInputs& in) {
         in.MOTOR = 1;
         in.DESC = 0;
         in.HDESC = 0;
     },
     [](const CostTerms& base, const CostTerms& t) {
         // With the discount removed, all 8 hours are billed in full instead of 3.8, which raises
         // the consumption cost.
         EXPECT_DOUBLE_EQ(t.HEQUIV, 8);
         EXPECT_GT(t.CANUAL, base.CANUAL);
     }},
    {"LabourIsNotScaledByMonthsOrArea",
     [](CostInputs& in) {
         in.MESESOP = 3;
         in.AREA = 50;
     },
     [](const CostTerms& base, const CostTerms& t) { EXPECT_DOUBLE_EQ(t.MOBRA, base.MOBRA); }},
};

class EdgeCases : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(EdgeCases, Hold) {
    // The baseline is always the electric model, so a diesel edge case would need its own test.
    const CostTerms base = evaluateCosts(jaravel::testing::workedInputs());
    CostInputs in = jaravel::testing::workedInputs();
    GetParam().change(in);
    GetParam().check(base, evaluateCosts(in));
}

INSTANTIATE_TEST_SUITE_P(CostModel, EdgeCases, ::testing::ValuesIn(edgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct RecoveryCase {
    const char* name;
    double rate;
    double life;
    double expected;
};

class RecoveryFactor : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(RecoveryFactor, MatchesToSixDecimals) {
    EXPECT_NEAR(FRC(GetParam().rate, GetParam().life), GetParam().expected, 5e-7);
}

// The expected values follow i(1+i)^n / ((1+i)^n − 1), with the rate given in percent. At 10% for
// one year this is 0.1 × 1.1 / 0.1 = 1.1. A rate of −300 makes the base −2, which is still valid
// for a whole life: −3 × 4 / 3 = −4.
INSTANTIATE_TEST_SUITE_P(CostModel, RecoveryFactor,
                         ::testing::Values(RecoveryCase{"OneYear", 10, 1, 1.1},
                                           RecoveryCase{"SevenAndAHalfYears", 10, 7.5, 0.195801},
                                           RecoveryCase{"System", 12, 10, 0.176984},
                                           RecoveryCase{"Network", 12, 20, 0.133879},
                                           RecoveryCase{"NegativeBaseWholeLife", -300, 2, -4.0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each fault must stop the evaluation with a message naming it.
struct FaultCase {
    const char* name;
    std::function<void(CostInputs&)> change;
    Motor motor;
    const char* messagePart;
};

void PrintTo(const FaultCase& c, std::ostream* os) {
    *os << c.name;
}

// A zero rate or a zero life makes the power equal 1, so the recovery factor's denominator becomes
// 0. The system and network lives need different message parts, because both pass through the same
// formula.
const std::vector<FaultCase> faultCases = {
    {"ZeroPowerFactor", [](CostInputs& in) { in.FPOTENCIA = 0; }, Motor::Electric,
     "fator de potência igual a 0"},
    {"ZeroArea", [](CostInputs& in) { in.AREA = 0; }, Motor::Electric, "área igual a 0"},
    {"ZeroRate", [](CostInputs& in) { in.JUROS = 0; }, Motor::Electric,
     "divisão por zero no fator de recuperação"},
    {"ZeroSystemLife", [](CostInputs& in) { in.VUTIL = 0; }, Motor::Electric,
     "recuperação de capital do sistema"},
    {"ZeroNetworkLife", [](CostInputs& in) { in.VURED = 0; }, Motor::Electric,
     "recuperação de capital da rede elétrica"},
    {"RateBelowMinus100WithFractionalLife",
     [](CostInputs& in) {
         // The base becomes 1 − 1.5 = −0.5, and a negative base has no real power for a fractional
         // exponent such as 2.5.
         in.JUROS = -150;
         in.VUTIL = 2.5;
     },
     Motor::Electric, "operação inválida"},
    {"OverflowingPower", [](CostInputs& in) { in.POTENCIA = 1e307; }, Motor::Electric,
     "estouro no cálculo de DANUAL"},
    {"OverflowingRecoveryPower", [](CostInputs& in) { in.VUTIL = 1e6; }, Motor::Electric, "estouro no fator"},
    {"DieselZeroRate", [](CostInputs& in) { in.JUROS = 0; }, Motor::Diesel, "divisão por zero"},
    {"DieselZeroLife", [](CostInputs& in) { in.VUTIL = 0; }, Motor::Diesel, "divisão por zero"},
};

class Faults : public ::testing::TestWithParam<FaultCase> {};

TEST_P(Faults, FailWithANamedArithmeticError) {
    CostInputs in = jaravel::testing::workedInputs();
    GetParam().change(in);
    try {
        evaluateFor(GetParam().motor, in);
        // Reached only when nothing was thrown. An exception of another type isn't caught here, so
        // GoogleTest reports it as a failure too.
        FAIL() << "no error";
    } catch (const ArithmeticError& e) {
        const std::string what = e.what();
        // Searching backwards from position 0 can match only at the start, so this checks the
        // prefix; the case's own text may appear anywhere.
        EXPECT_EQ(what.rfind("Erro aritmético: ", 0), 0u) << what;
        EXPECT_NE(what.find(GetParam().messagePart), std::string::npos) << what;
    }
}

INSTANTIATE_TEST_SUITE_P(CostModel, Faults, ::testing::ValuesIn(faultCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CostModel, DieselIgnoresTheElectricData) {
    CostInputs in = jaravel::testing::workedInputs();
    const CostTerms base = evaluateDieselCosts(in);
    // Each of these three zeros makes the electric model throw, so an unchanged total shows that
    // the diesel path doesn't evaluate those terms.
    in.FPOTENCIA = 0;
    in.AREA = 0;
    in.VURED = 0;
    in.TCONSUMOV = 99;
    in.ICMS = 50;
    EXPECT_DOUBLE_EQ(evaluateDieselCosts(in).CTOTAL, base.CTOTAL);
}

TEST(CostModel, DieselWithoutFuelPriceStillCountsLabourWaterAndFixedCost) {
    CostInputs in = jaravel::testing::workedInputs();
    in.POLEO = 0;
    const CostTerms t = evaluateDieselCosts(in);
    EXPECT_EQ(t.CENERGIA, 0);
    EXPECT_EQ(t.CMANUT, 0);
    // Maintenance follows energy down to zero, leaving 870.85. The wider tolerance absorbs the
    // rounding of 530.95 to two decimals.
    EXPECT_NEAR(t.CTOTAL, 39.90 + 300 + 530.95, 0.01);
}

} // namespace
