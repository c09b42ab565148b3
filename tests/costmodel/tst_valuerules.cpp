// The plausible values: each range rule at its edges, blank against zero, the discounted hours against the
// hours per day, and the same message from "Calcular" (runEvaluation) as from the check itself.
#include "costmodel/evaluation.h"
#include "costmodel/valuerules.h"
#include "tests/fixtures/projectfixture.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include <optional>
#include <string>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Runs the plausibility rules through three tables of cases and a few single tests, comparing
// exact Portuguese messages. A case with an empty message expects no fault, and one with a text
// expects that fault. The typed-value cases call checkTypedValue directly, while the project cases
// edit a ProjectLayout, open it as an OpenProject and then ask firstImplausibleValue,
// runEvaluation or both. The layout has to be complete before the project is built from it. Texts
// pass through s, so that they compare by content as std::string and print readably when a test
// fails.
std::string s(const QString& text) {
    return text.toStdString();
}

} // namespace

// A value typed into a box: plausible (empty message) or named with what is wrong.
struct RangeCase {
    // Becomes the last part of the test's name, so it has to be unique within the suite and hold
    // only letters, digits and underscores, as GoogleTest demands.
    const char* name;
    // Part of the key, since one column can have different rules: HDESC at 0 is a fault under
    // GreenTariff and a value under ConventionalTariff.
    RuleScope scope;
    std::string_view column;
    double value;
    const char* message; // "" when the value is plausible
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of RangeCase. Without it a failing case would be printed as a dump of raw bytes.
void PrintTo(const RangeCase& c, std::ostream* os) {
    *os << c.name;
}

class RangeRules : public ::testing::TestWithParam<RangeCase> {};

// Each case makes one call, with no project and no hours per day to compare against, so the range
// of the column alone decides the result.
TEST_P(RangeRules, NameTheValueAndWhatIsWrong) {
    const RangeCase& c = GetParam();
    const std::optional<ValueFault> fault = checkTypedValue(c.scope, c.column, c.value);
    // The text is wrapped in std::string to test its content; comparing two const char pointers
    // would compare addresses.
    if (std::string(c.message).empty()) {
        // The streamed text is evaluated only when the expectation fails, which is when fault
        // holds a value, so the dereference never meets an empty optional.
        EXPECT_FALSE(fault.has_value()) << s(fault->message);
        return;
    }
    // ASSERT leaves the test at once, where EXPECT would go on and dereference an empty optional
    // in the lines below.
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(s(fault->message), c.message);
    // The message carries the label shown to the user and not the column's name, so the column
    // needs a check of its own.
    EXPECT_EQ(fault->column, c.column);
    // A number out of range is a wrong value and not an absent one, even when it is 0.
    EXPECT_FALSE(fault->missing);
}

using S = RuleScope;
namespace col = column;

INSTANTIATE_TEST_SUITE_P(
    ValueRules, RangeRules,
    ::testing::Values(
        // Lucratividade 1..100.
        RangeCase{"ProfitabilityZero", S::Base, col::LUC, 0, "Lucratividade (%) deve estar entre 1 e 100."},
        RangeCase{"ProfitabilityOne", S::Base, col::LUC, 1, ""},
        RangeCase{"ProfitabilityHundred", S::Base, col::LUC, 100, ""},
        RangeCase{"Profitability150", S::Base, col::LUC, 150, "Lucratividade (%) deve estar entre 1 e 100."},
        // Months of operation 1..12.
        RangeCase{"MonthsNegative", S::Factor, col::MESESOP, -5,
                  "Meses de operação por ano deve estar entre 1 e 12."},
        RangeCase{"MonthsZero", S::Factor, col::MESESOP, 0,
                  "Meses de operação por ano deve estar entre 1 e 12."},
        RangeCase{"MonthsTwelve", S::Factor, col::MESESOP, 12, ""},
        RangeCase{"MonthsThirteen", S::Factor, col::MESESOP, 13,
                  "Meses de operação por ano deve estar entre 1 e 12."},
        // Days per month 1..31.
        RangeCase{"DaysZero", S::Base, col::DIASMES, 0,
                  "dias de operação/mês (dias) deve estar entre 1 e 31."},
        RangeCase{"DaysThirtyOne", S::Base, col::DIASMES, 31, ""},
        RangeCase{"DaysThirtyTwo", S::Base, col::DIASMES, 32,
                  "dias de operação/mês (dias) deve estar entre 1 e 31."},
        // Hours per day 0..24.
        RangeCase{"HoursZero", S::Factor, col::HDIA, 0, ""},
        RangeCase{"HoursTwentyFour", S::Factor, col::HDIA, 24, ""},
        RangeCase{"HoursTooMany", S::Factor, col::HDIA, 24.5,
                  "Horas de funcionamento por dia deve estar entre 0 e 24."},
        RangeCase{"HoursNegative", S::Factor, col::HDIA, -1,
                  "Horas de funcionamento por dia deve estar entre 0 e 24."},
        // Discount 0..100, under either tariff.
        RangeCase{"DiscountZero", S::GreenTariff, col::DESC, 0, ""},
        RangeCase{"DiscountHundred", S::GreenTariff, col::DESC, 100, ""},
        RangeCase{"DiscountTooMuch", S::GreenTariff, col::DESC, 100.5,
                  "Desconto da Portaria 105 (%) deve estar entre 0 e 100."},
        RangeCase{"DiscountNegativeUnderA", S::ConventionalTariff, col::DESC, -1,
                  "Desconto da Portaria 105 (%) deve estar entre 0 e 100."},
        // Discounted hours: some hours under the green tariff, none is a value under the tariff A.
        RangeCase{"DiscountHoursZeroGreen", S::GreenTariff, col::HDESC, 0,
                  "horas com desconto (h/dia) deve ser maior que 0 e no máximo 24."},
        RangeCase{"DiscountHoursZeroA", S::ConventionalTariff, col::HDESC, 0, ""},
        RangeCase{"DiscountHoursTooManyA", S::ConventionalTariff, col::HDESC, 25,
                  "horas com desconto (h/dia) deve estar entre 0 e 24."},
        // Prices, areas, powers and lives above 0.
        RangeCase{"PalmPriceZero", S::Base, col::PPAL, 0,
                  "Preço do palmito de primeira (R$/kg) deve ser maior que 0."},
        RangeCase{"PalmPriceCents", S::Base, col::PPAL, 0.01, ""},
        RangeCase{"SystemPriceZero", S::Factor, col::PSISTEMA, 0,
                  "Preço de aquisição do sistema (R$/ha) deve ser maior que 0."},
        RangeCase{"AreaZero", S::Factor, col::AREA, 0, "Tamanho da área (ha) deve ser maior que 0."},
        RangeCase{"AreaNegative", S::Factor, col::AREA, -10, "Tamanho da área (ha) deve ser maior que 0."},
        RangeCase{"PowerZero", S::Factor, col::POTENCIA, 0, "Potência (cv/ha) deve ser maior que 0."},
        RangeCase{"SystemLifeZero", S::Factor, col::VUTIL, 0,
                  "Vida Útil do sistema (anos) deve ser maior que 0."},
        RangeCase{"NetworkLifeZero", S::ElectricMotor, col::VURED, 0,
                  "Vida Útil da Rede Elétrica (anos) deve ser maior que 0."},
        RangeCase{"NetworkPriceZero", S::ElectricMotor, col::PREDEELET, 0,
                  "custo da Rede Elétrica (R$/km) deve ser maior que 0."},
        RangeCase{"GreenConsumptionZero", S::GreenTariff, col::TCONSUMOV, 0,
                  "Tarifa de Consumo (R$/kWh) deve ser maior que 0."},
        RangeCase{"OilPriceZero", S::DieselMotor, col::POLEO, 0,
                  "Preço do Óleo Diesel na Propriedade (R$/litro) deve ser maior que 0."},
        RangeCase{"SalaryZero", S::Base, col::SALARIO, 0,
                  "salário anual/funcionário (R$/ano) deve ser maior que 0."},
        // The power factor is a fraction of 1.
        RangeCase{"PowerFactorOne", S::ElectricMotor, col::FPOTENCIA, 1, ""},
        RangeCase{"PowerFactorAboveOne", S::ElectricMotor, col::FPOTENCIA, 1.2,
                  "Fator de potência medido (mínimo 0,92) deve ser maior que 0 e no máximo 1."},
        // Where a zero means something it is a value; below it is not.
        RangeCase{"IcmsZero", S::ElectricMotor, col::ICMS, 0, ""},
        RangeCase{"IcmsNegative", S::ElectricMotor, col::ICMS, -1, "ICMS (%) deve estar entre 0 e 100."},
        RangeCase{"NoNetwork", S::ElectricMotor, col::DISRELETRICA, 0, ""},
        RangeCase{"NetworkNegative", S::ElectricMotor, col::DISRELETRICA, -2,
                  "Distância da Rede Elétrica a instalar (km) deve ser 0 ou mais."},
        RangeCase{"FreeWater", S::Factor, col::PAGUA, 0, ""},
        RangeCase{"NoMaintenance", S::Base, col::MANUT, 0, ""},
        RangeCase{"MaintenanceNegative", S::Base, col::MANUT, -1,
                  "Custo de Manutenção (% do Custo de Energia) deve ser 0 ou mais."},
        // Every value has a plausible upper edge, included; past it both edges are named, the numbers written
        // in full with their thousands grouped.
        RangeCase{"MaintenanceAtItsEdge", S::Base, col::MANUT, 1000, ""},
        RangeCase{"MaintenanceHuge", S::Base, col::MANUT, 1e308,
                  "Custo de Manutenção (% do Custo de Energia) deve estar entre 0 e 1.000."},
        RangeCase{"LabourShareAboveTheSalary", S::Base, col::INSS, 150,
                  "INSS / FGTS (% do salário) deve ser maior que 0 e no máximo 100."},
        RangeCase{"SystemPriceHuge", S::Factor, col::PSISTEMA, 1e17,
                  "Preço de aquisição do sistema (R$/ha) deve ser maior que 0 e no máximo 10.000.000."},
        RangeCase{"InterestHuge", S::Factor, col::JUROS, 1e300,
                  "taxa de juros (% a.a.) deve estar entre 0,01 e 100."},
        RangeCase{"ConsumptionTariffHuge", S::ConventionalTariff, col::TCONSUMOA, 1e6,
                  "Tarifa de consumo (R$/kWh) deve ser maior que 0 e no máximo 100."},
        RangeCase{"OilPriceAtItsEdge", S::DieselMotor, col::POLEO, 100, ""},
        // Where a tiny value makes no sense there is a plausible minimum; a zero is still named by it alone.
        RangeCase{"InterestTiny", S::Factor, col::JUROS, 1e-300,
                  "taxa de juros (% a.a.) deve estar entre 0,01 e 100."},
        RangeCase{"InterestAtItsMinimum", S::Factor, col::JUROS, 0.01, ""},
        RangeCase{"InterestZero", S::Factor, col::JUROS, 0, "taxa de juros (% a.a.) deve ser maior que 0."},
        RangeCase{"AreaTiny", S::Factor, col::AREA, 1e-310,
                  "Tamanho da área (ha) deve estar entre 0,01 e 1.000.000."},
        RangeCase{"SystemLifeOfAnHour", S::Factor, col::VUTIL, 1.0 / 8760,
                  "Vida Útil do sistema (anos) deve estar entre 1 e 100."},
        RangeCase{"PalmPriceTiny", S::Base, col::PPAL, 1e-306,
                  "Preço do palmito de primeira (R$/kg) deve estar entre 0,01 e 1.000."},
        RangeCase{"ProductivityBelowOneKilo", S::Base, col::PRODMI, 0.5,
                  "Produtividade mínima (kg/ha) deve estar entre 1 e 100.000."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every zero-allowed rule is one whose range holds 0, and the other way round: the table cannot say one
// thing in one column and another in the next.
TEST(ValueRules, ZeroAllowedWhereTheRangeHoldsZero) {
    // rangeProblem returns nothing when the value fits, so the flag has to equal the absence of a
    // problem at 0. For months, 1 to 12, zero is a problem and the flag must be false; for hours
    // per day, 0 to 24, it must be true.
    for (const ValueRule& r : valueRules())
        EXPECT_EQ(r.zeroAllowed, !rangeProblem(r, 0).has_value()) << r.column;
}

// No value is without an upper edge, and no message writes a number with an exponent or as "inf", whatever
// the value typed.
TEST(ValueRules, EveryValueHasAFiniteRangeAndItsMessagesWriteNumbersInFull) {
    const QRegularExpression notWrittenInFull(QStringLiteral("[0-9][eE][-+]?[0-9]|inf|nan"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (const ValueRule& r : valueRules()) {
        EXPECT_TRUE(std::isfinite(r.max)) << r.column;
        EXPECT_FALSE(rangeProblem(r, r.max).has_value()) << r.column;
        for (double typed :
             {1e308, -1e308, 1e-310, -1e-310, 1e20, std::numeric_limits<double>::quiet_NaN()}) {
            const std::optional<QString> problem = rangeProblem(r, typed);
            if (!problem) {
                EXPECT_TRUE(typed >= r.min && typed <= r.max) << r.column << " " << typed;
                continue;
            }
            EXPECT_FALSE(notWrittenInFull.match(*problem).hasMatch()) << r.column << ": " << s(*problem);
        }
    }
}

// The hours per day the discounted hours are held against are written in full too.
TEST(ValueRules, TheHoursPerDayOfAMessageAreWrittenInFull) {
    const std::optional<ValueFault> fault = checkTypedValue(S::GreenTariff, col::HDESC, 1, 1.5e-7);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(s(fault->message),
              "horas com desconto (h/dia) não pode passar das horas de funcionamento por dia (0,00000015).");
}

// The same blank LUC is reported as missing once an evaluation is asked for, as the
// ProfitabilityBlank case below shows. While typing, an empty box gives no fault.
TEST(ValueRules, ABlankBoxIsNotCheckedAsItIsLeft) {
    EXPECT_FALSE(checkTypedValue(S::Base, col::LUC, std::nullopt).has_value());
}

// Blank against zero, in a whole project (the worked example) as an evaluation reads it.
struct BlankCase {
    const char* name;
    // Decides which inputs are needed at all: a blank area stops the electric motor and lets the
    // diesel one go on.
    Motor motor;
    int tariff;                  // MOTOR stored
    // Also selects the branch of the test that edits the layout: a one-row factor table when set,
    // the main record when not.
    std::optional<Factor> table; // the factor table holding the value; nullopt: the main record
    std::string_view column;
    std::optional<double> value; // nullopt: blank
    const char* message;         // "" when the evaluation goes on
};

void PrintTo(const BlankCase& c, std::ostream* os) {
    *os << c.name;
}

class BlankAgainstZero : public ::testing::TestWithParam<BlankCase> {};

// Puts one blank or one number into an otherwise complete project, then requires the direct check
// and the evaluation to agree on it.
TEST_P(BlankAgainstZero, BlankIsMissingZeroIsAValue) {
    const BlankCase& c = GetParam();
    ProjectLayout layout;
    // The request further down carries no tariff, so the evaluation depends on this stored number,
    // while the direct check gets the same number through tariffFromStored. Both must come from
    // c.tariff or the two results could not be compared.
    layout.main["MOTOR"] = c.tariff;
    // Evapotranspiration is the factor that varies, over three levels. The tables named in the
    // cases are other factors, so their single row acts as a fixed value and not as a level of the
    // sweep.
    layout.rows[factorIndex(Factor::Evapotranspiration)] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    if (c.table) {
        std::vector<Row> rows = levelRows(*c.table, {1});
        // The column is erased first and written back only when the case has a value. A blank is
        // therefore an absent key, which is what sets it apart from a stored 0.
        rows[0].erase(std::string(c.column));
        if (c.value)
            rows[0][std::string(c.column)] = *c.value;
        layout.rows[factorIndex(*c.table)] = rows;
    } else {
        // The fixture's main record comes already filled in, so leaving out this erase would let
        // the blank cases run with the default value.
        layout.main.erase(std::string(c.column));
        if (c.value)
            layout.main[std::string(c.column)] = *c.value;
    }
    OpenProject p(layout);
    const FactorChoice choice{Factor::Evapotranspiration, 3};
    const std::optional<ValueFault> fault =
        firstImplausibleValue(p.container, c.motor, tariffFromStored(c.tariff), choice);
    // Runs for plausible and implausible cases alike, before the branches, because both of them
    // assert on the result.
    const SweepResult result = runEvaluation(p.container, EvaluationRequest{c.motor, choice, true});
    if (std::string(c.message).empty()) {
        EXPECT_FALSE(fault.has_value()) << s(fault->message);
        // Passing the check is not enough: the sweep has to finish with the value, so a zero water
        // price or a blank HDESC under tariff A must also get through the computation.
        EXPECT_EQ(result.status, SweepStatus::Completed) << s(result.message);
        return;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(s(fault->message), c.message);
    EXPECT_EQ(fault->column, c.column);
    // Only a blank counts as missing. With LUC blank the flag is true and the message says
    // "falta"; with LUC at 0 the flag is false and the message gives the range.
    EXPECT_EQ(fault->missing, !c.value.has_value());
    // "Calcular" and the batch command refuse with the same words, before anything is stored.
    EXPECT_EQ(result.status, SweepStatus::Refused);
    EXPECT_EQ(s(result.message), c.message);
    // The refusal covers the whole request: none of the three levels is computed, though the fault
    // lies outside the factor being varied.
    EXPECT_EQ(result.levelsDone, 0);
}

// These are the numbers as stored in MOTOR, not enumerators of Tariff, because the cases write
// them straight into the main record.
constexpr int green = 0;
constexpr int tariffA = 1;

// In these rows an empty pair of braces is nullopt and 0 is a real number. The first pair, in the
// table's place, means the main record; the second, in the value's place, means blank. Writing 0
// for the second would turn a blank case into a zero case.
INSTANTIATE_TEST_SUITE_P(
    ValueRules, BlankAgainstZero,
    ::testing::Values(
        BlankCase{
            "IcmsBlank", Motor::Electric, green, {}, col::ICMS, {}, "Valores Incompletos: falta ICMS (%)."},
        BlankCase{"IcmsZero", Motor::Electric, green, {}, col::ICMS, 0, ""},
        BlankCase{"NetworkDistanceBlank",
                  Motor::Electric,
                  green,
                  {},
                  col::DISRELETRICA,
                  {},
                  "Valores Incompletos: falta Distância da Rede Elétrica a instalar (km)."},
        BlankCase{"NetworkDistanceZero", Motor::Electric, green, {}, col::DISRELETRICA, 0, ""},
        BlankCase{"MaintenanceBlank",
                  Motor::Diesel,
                  green,
                  {},
                  col::MANUT,
                  {},
                  "Valores Incompletos: falta Custo de Manutenção (% do Custo de Energia)."},
        BlankCase{"MaintenanceZero", Motor::Diesel, green, {}, col::MANUT, 0, ""},
        BlankCase{"WaterPriceBlank",
                  Motor::Electric,
                  green,
                  Factor::WaterPrice,
                  col::PAGUA,
                  {},
                  "Valores Incompletos: falta Preço da água (R$/m3)."},
        BlankCase{"WaterPriceZero", Motor::Electric, green, Factor::WaterPrice, col::PAGUA, 0, ""},
        BlankCase{"DiscountHoursBlankA", Motor::Electric, tariffA, {}, col::HDESC, {}, ""},
        BlankCase{"DiscountHoursZeroA", Motor::Electric, tariffA, {}, col::HDESC, 0, ""},
        BlankCase{"DiscountHoursBlankGreen",
                  Motor::Electric,
                  green,
                  {},
                  col::HDESC,
                  {},
                  "Valores Incompletos: falta horas com desconto (h/dia)."},
        BlankCase{"DiscountHoursZeroGreen",
                  Motor::Electric,
                  green,
                  {},
                  col::HDESC,
                  0,
                  "horas com desconto (h/dia) deve ser maior que 0 e no máximo 24."},
        BlankCase{"ProfitabilityBlank",
                  Motor::Diesel,
                  green,
                  {},
                  col::LUC,
                  {},
                  "Valores Incompletos: falta Lucratividade (%)."},
        BlankCase{"ProfitabilityZero",
                  Motor::Diesel,
                  green,
                  {},
                  col::LUC,
                  0,
                  "Lucratividade (%) deve estar entre 1 e 100."},
        BlankCase{"AreaBlankDiesel", Motor::Diesel, green, Factor::Area, col::AREA, {}, ""},
        BlankCase{"AreaBlankElectric",
                  Motor::Electric,
                  green,
                  Factor::Area,
                  col::AREA,
                  {},
                  "Valores Incompletos: falta Tamanho da área (ha)."},
        // No hours of operation is a value (the diesel motor reads them; nothing is discounted).
        BlankCase{"HoursPerDayZero", Motor::Diesel, green, Factor::HoursPerDay, col::HDIA, 0, ""},
        BlankCase{"HoursPerDayBlank",
                  Motor::Diesel,
                  green,
                  Factor::HoursPerDay,
                  col::HDIA,
                  {},
                  "Valores Incompletos: falta Horas de funcionamento por dia."},
        BlankCase{"OilPriceBlank",
                  Motor::Diesel,
                  green,
                  {},
                  col::POLEO,
                  {},
                  "Valores Incompletos: falta Preço do Óleo Diesel na Propriedade (R$/litro)."}),
    [](const auto& info) { return std::string(info.param.name); });

// An ICMS of 0 (an exempt farm) is computed as such: the energy is the untaxed one.
TEST(ValueRules, AZeroIcmsIsComputed) {
    ProjectLayout layout;
    layout.main["ICMS"] = 0;
    OpenProject p(layout);
    // One level of area is enough, since the result is compared with a single evaluateCosts call
    // on the worked inputs.
    const SweepResult r =
        runEvaluation(p.container, EvaluationRequest{Motor::Electric, {Factor::Area, 1}, true});
    ASSERT_EQ(r.status, SweepStatus::Completed) << s(r.message);
    CostInputs in = workedInputs();
    in.ICMS = 0;
    // The expected total comes from the cost function itself with ICMS set to 0, so the test
    // follows the formulas and holds no copied figure.
    EXPECT_NEAR(r.levels.at(0).terms.CTOTAL, evaluateCosts(in).CTOTAL, 1e-9);
    // The equality above would also hold if ICMS had no effect on the costs. Requiring cheaper
    // energy than in the taxed example shows that the zero reached the computation.
    EXPECT_LT(r.levels.at(0).terms.CENERGIA, evaluateCosts(workedInputs()).CENERGIA);
}

// The discounted hours may not pass the hours per day: the single value, or each level of the hours.
struct HoursCase {
    const char* name;
    // When unset, the hours are a single fixed value and the area is varied; when set to
    // HoursPerDay, each row of hours is a level.
    std::optional<Factor> chosen;
    std::vector<double> hoursPerDay; // the rows of the hours' table
    double discountHours;
    const char* message;
};

void PrintTo(const HoursCase& c, std::ostream* os) {
    *os << c.name;
}

class DiscountHours : public ::testing::TestWithParam<HoursCase> {};

// The limit itself is allowed: 8 discounted hours fit in a day of 8, and 9 do not. With levels of
// 10 and 5 hours, 6 passes the first and fails the second, so the message names level 2.
TEST_P(DiscountHours, NoMoreThanTheHoursPerDay) {
    const HoursCase& c = GetParam();
    ProjectLayout layout;
    layout.main["HDESC"] = c.discountHours;
    layout.rows[factorIndex(Factor::HoursPerDay)] = levelRows(Factor::HoursPerDay, c.hoursPerDay);
    OpenProject p(layout);
    // The row count doubles as the number of levels. The cases without a chosen factor have one
    // row, so the area is then swept over one level.
    const FactorChoice choice{c.chosen.value_or(Factor::Area), static_cast<int>(c.hoursPerDay.size())};
    const std::optional<ValueFault> fault =
        firstImplausibleValue(p.container, Motor::Electric, Tariff::Green, choice);
    if (std::string(c.message).empty()) {
        EXPECT_FALSE(fault.has_value()) << s(fault->message);
        return;
    }
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(s(fault->message), c.message);
    // The fault points at the discounted hours even when a level of the hours per day is the lower
    // number.
    EXPECT_EQ(fault->column, col::HDESC);
    // Where it is typed, against the single value of the hours.
    if (!c.chosen) {
        // The fourth argument is the limit to compare with. It makes sense only for a single
        // value, which is why cases with levels skip this call. Both routes must give the same
        // words, including the decimal comma in "6,5".
        const std::optional<ValueFault> typed =
            checkTypedValue(S::GreenTariff, col::HDESC, c.discountHours, c.hoursPerDay.front());
        ASSERT_TRUE(typed.has_value());
        EXPECT_EQ(s(typed->message), c.message);
    }
}

INSTANTIATE_TEST_SUITE_P(
    ValueRules, DiscountHours,
    ::testing::Values(
        HoursCase{"Equal", {}, {8}, 8, ""},
        HoursCase{"Above",
                  {},
                  {8},
                  9,
                  "horas com desconto (h/dia) não pode passar das horas de funcionamento por dia (8)."},
        HoursCase{"FractionAbove",
                  {},
                  {6.5},
                  7,
                  "horas com desconto (h/dia) não pode passar das horas de funcionamento por dia (6,5)."},
        HoursCase{"EveryLevelHolds", Factor::HoursPerDay, {10, 12}, 6, ""},
        HoursCase{"SecondLevelBelow",
                  Factor::HoursPerDay,
                  {10, 5},
                  6,
                  "horas com desconto (h/dia) não pode passar das horas de funcionamento por dia do nível 2 "
                  "(5)."}),
    [](const auto& info) { return std::string(info.param.name); });

// A level of the chosen factor out of its range names its level; a blank level is left to the sweep.
TEST(ValueRules, ALevelOutOfRangeIsNamedWithItsNumber) {
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::OperatingMonths)] = levelRows(Factor::OperatingMonths, {6, 13, 4});
    OpenProject p(layout);
    // Asks for three levels of 6, 13 and 4 months, of which only the second breaks the range of 1
    // to 12. Levels count from 1. The last call asks for one level and so never meets the 13; its
    // clean result also shows that a diesel motor needs no tariff chosen.
    const FactorChoice choice{Factor::OperatingMonths, 3};
    const std::optional<ValueFault> fault =
        firstImplausibleValue(p.container, Motor::Diesel, Tariff::NotChosen, choice);
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->level, 2);
    EXPECT_EQ(s(fault->message), "O nível 2 de Meses de operação por ano deve estar entre 1 e 12.");
    // Only the levels used count.
    EXPECT_FALSE(
        firstImplausibleValue(p.container, Motor::Diesel, Tariff::NotChosen, {Factor::OperatingMonths, 1})
            .has_value());
}

// Values stored out of range by an older version open as before; they are named when an evaluation is
// asked for.
TEST(ValueRules, AnImplausibleStoredValueOpensAndIsNamedAtTheEvaluation) {
    ProjectLayout layout;
    layout.main["LUC"] = 150;
    OpenProject p(layout);
    // Opening neither rejects nor corrects the number, so the user can still see what was stored.
    EXPECT_EQ(p.container.mainTable().asFloat(col::LUC), 150);
    const SweepResult r =
        runEvaluation(p.container, EvaluationRequest{Motor::Diesel, {Factor::Area, 1}, false});
    EXPECT_EQ(r.status, SweepStatus::Refused);
    EXPECT_EQ(s(r.message), "Lucratividade (%) deve estar entre 1 e 100.");
    // Read again after the refusal, to show that the evaluation did not clamp or clear the stored
    // value.
    EXPECT_EQ(p.container.mainTable().asFloat(col::LUC), 150);
}

// Tables with no project opened read as blank instead of failing, so the check reports its first
// input, PRODMI. A change in the order of the base inputs would change the column expected here.
TEST(ValueRules, WithoutAProjectTheFirstValueIsMissing) {
    ProjectTables closed;
    const std::optional<ValueFault> fault = firstImplausibleBaseInput(closed.mainTable());
    ASSERT_TRUE(fault.has_value());
    EXPECT_EQ(fault->column, col::PRODMI);
    EXPECT_TRUE(fault->missing);
}

// The productivity range read the right way round: a minimum above the maximum is named with both boxes,
// where it is checked before an evaluation (the batch command and the windows' "Calcular") as well as
// before a motor window opens; an equal pair, or a blank bound (named as missing), is not a reversed range.
struct ProductivityRangeCase {
    const char* name;
    std::optional<double> minimum;
    std::optional<double> maximum;
    bool reversed;
};

void PrintTo(const ProductivityRangeCase& c, std::ostream* os) {
    *os << c.name;
}

class ProductivityRange : public ::testing::TestWithParam<ProductivityRangeCase> {};

TEST_P(ProductivityRange, TheMinimumMayNotPassTheMaximum) {
    const ProductivityRangeCase& c = GetParam();
    ProjectLayout layout;
    layout.main.erase("PRODMI");
    layout.main.erase("PRODMA");
    if (c.minimum)
        layout.main["PRODMI"] = *c.minimum;
    if (c.maximum)
        layout.main["PRODMA"] = *c.maximum;
    OpenProject p(layout);
    const char* const message =
        "Produtividade mínima (kg/ha) não pode ser maior que Produtividade máxima (kg/ha).";

    const std::optional<ValueFault> rule = productivityRangeFault(p.container.mainTable());
    const std::optional<ValueFault> base = firstImplausibleBaseInput(p.container.mainTable());
    const std::optional<ValueFault> all =
        firstImplausibleValue(p.container, Motor::Diesel, Tariff::NotChosen, {Factor::Area, 1});
    if (!c.reversed) {
        EXPECT_FALSE(rule.has_value()) << s(rule->message);
        if (base) {
            EXPECT_TRUE(base->missing) << s(base->message);
        }
        return;
    }
    for (const std::optional<ValueFault>& fault : {rule, base, all}) {
        ASSERT_TRUE(fault.has_value());
        EXPECT_EQ(s(fault->message), message);
        EXPECT_EQ(fault->column, col::PRODMI);
        EXPECT_EQ(fault->scope, S::Base);
        EXPECT_FALSE(fault->missing);
    }
    // "Calcular" and the batch command refuse it before anything is computed or stored.
    const SweepResult r =
        runEvaluation(p.container, EvaluationRequest{Motor::Diesel, {Factor::Area, 1}, false});
    EXPECT_EQ(r.status, SweepStatus::Refused);
    EXPECT_EQ(s(r.message), message);
}

INSTANTIATE_TEST_SUITE_P(ValueRules, ProductivityRange,
                         ::testing::Values(ProductivityRangeCase{"Reversed", 2500, 1000, true},
                                           ProductivityRangeCase{"JustAbove", 1000.5, 1000, true},
                                           ProductivityRangeCase{"Equal", 1000, 1000, false},
                                           ProductivityRangeCase{"InOrder", 1000, 2500, false},
                                           ProductivityRangeCase{"MinimumBlank", std::nullopt, 1000, false},
                                           ProductivityRangeCase{"MaximumBlank", 2500, std::nullopt, false}),
                         [](const auto& info) { return std::string(info.param.name); });
