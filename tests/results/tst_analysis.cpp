// The four analyses of the results ("Qual motor compensa", "Composição do custo", "O que mais pesa", "Vale a
// pena?") against values worked out by hand from the formulas of the cost model and of the
// production-increase table, most of them on the worked example of the help (ui/help/ajuda.html): green
// tariff, evapotranspiration levels 4, 5 and 6 mm/dia, 1000 to 2000 kg/ha at 2 R$/kg and 50 % profitability.
//
// The hand-worked numbers of the worked example used below (R$/ha/ano unless said):
//   labour        0,1 × 300 × 1,33                                    = 39,90
//   demand        1,17 × 2 cv × 0,73259 × 5 R$/kW × 6,6 months         = 56,5706
//   consumption   1,17 × 3,8 h × 2 × 0,73259 × 0,1 R$/kWh × 20 × 6     = 78,1703   (0,12 R$/kWh: 93,8043)
//   energy        (78,1703 + 56,5706) × 0,92 / 0,85                    = 145,8372  (conventional: 162,7588)
//   maintenance   10 % of the energy                                   = 14,5837   (conventional: 16,2759)
//   water         0,05 × 6 × 20 × ETc × 10                             = 60 × ETc
//   network       10000 × 2 / 10 ha × FRC(12 %, 20) 0,1338788          = 267,7576
//   system        FRC(12 %, 10) 0,1769842 × 3000                        = 530,9525
//   diesel fuel   0,5 × 2 × 200 × 1,25 × 0,001 × 8 h × 20 × 6          = 240,00; maintenance 24,00
// Totals at ETc 4 / 5 / 6: green 1239,03 / 1299,03 / 1359,03; conventional A 1257,64 / 1317,64 / 1377,64;
// diesel 1074,85 / 1134,85 / 1194,85.
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/columns.h"
#include "results/analysis.h"
#include "tests/fixtures/projectfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

// Failures show the texts, not their code units.
void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Decimal separator handed to the text functions. The incomplete comparison below passes a point
// instead and expects 1239.03 where the others read 1239,03, so the separator has to travel from
// the call down to each number.
const QChar comma = QLatin1Char(',');
// The comparison lists its options in this order, which gives them the indices 0, 1 and 2 that
// `cheapest`, `subject` and `other` hold in the tests below. A diesel motor buys no electricity,
// so its tariff is NotChosen.
const MotorOption green{Motor::Electric, Tariff::Green};
const MotorOption conventional{Motor::Electric, Tariff::ConventionalA};
const MotorOption diesel{Motor::Diesel, Tariff::NotChosen};

// The largest amount compared with it here is 23303,00, where neighbouring doubles lie about 4e-12
// apart. So 1e-9 leaves room for the rounding of a few operations, while a result one cent off
// still fails.
constexpr double cent = 1e-9; // two money values "equal to the cent" are the same double give or take this

// Turns a QString into UTF-8 bytes, so that it compares by content with the accented literals of
// the expectations. The helpers `columns` and `effect` have a parameter of the same name, which
// hides this function inside them.
std::string s(const QString& text) {
    return text.toStdString();
}

// Returns a fresh copy on each call, so a test may spoil one value without touching the others.
// The levels are in the unit of the factor: a test that passes another factor has to pass levels
// too, since the default 4, 5, 6 are mm/dia.
AnalysisInputs worked(Factor k = Factor::Evapotranspiration, std::vector<double> levels = {4, 5, 6}) {
    AnalysisInputs in;
    in.model = workedInputs();
    // Filled by position: lowest and highest productivity in kg/ha, the price in R$/kg, the
    // profitability in percent.
    in.increase = IncreaseInputs{1000, 2000, 2, 50};
    in.factor = k;
    in.levels = std::move(levels);
    return in;
}

// Finds an option by its motor and tariff instead of its place, so only the tests that check the
// order depend on it. The result refers into `c`, so the comparison must be kept in a variable and
// not passed as a temporary.
const OptionCosts& optionCosts(const MotorComparison& c, MotorOption option) {
    for (const OptionCosts& o : c.options)
        if (o.option == option)
            return o;
    // There is nothing to refer to when the option is absent. GoogleTest reports the exception as
    // a failure of the running test, so a lost option can't pass unnoticed.
    throw std::logic_error("no such option");
}

// Keeps the order of the effects, so one comparison of the returned list checks both which inputs
// are there and how they are ranked.
std::vector<std::string> columns(const Sensitivity& s) {
    std::vector<std::string> out;
    for (const InputEffect& e : s.effects)
        out.emplace_back(e.column);
    return out;
}

// Null means that the input isn't listed, which several tests expect for values the option's model
// doesn't read. The pointer leads into the effects of `s` and lives no longer than they do.
const InputEffect* effect(const Sensitivity& s, std::string_view column) {
    for (const InputEffect& e : s.effects)
        if (e.column == column)
            return &e;
    return nullptr;
}

// Compares element by element with the cent tolerance and names the place that differs.
void expectMoney(const std::vector<double>& actual, const std::vector<double>& expected) {
    // A fatal assertion leaves only this helper: it keeps the loop from reading past the shorter
    // vector, but the calling test goes on. A caller that indexes the same vector later needs its
    // own size check.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], cent) << "at " << i;
}

// ---- 1. Which motor pays

TEST(MotorComparison, WorkedExampleSideBySide) {
    const MotorComparison c = compareMotors(worked());
    // Fatal, because the three lines after it index the options.
    ASSERT_EQ(c.options.size(), 3u);
    EXPECT_EQ(c.options[0].option, green);
    EXPECT_EQ(c.options[1].option, conventional);
    EXPECT_EQ(c.options[2].option, diesel);
    for (const OptionCosts& o : c.options)
        EXPECT_TRUE(o.complete()) << s(optionHeading(o.option)) << ": " << s(o.note());
    // The totals are compared already rounded to the cent. At 4 mm/dia the parts 39,90 + 145,8372
    // + 14,5837 + 240 + 267,7576 + 530,9525 add up to 1239,0310, expected as 1239,03.
    expectMoney(optionCosts(c, green).totals, {1239.03, 1299.03, 1359.03});
    // The conventional tariff's consumption is 1,2 times the green's: energy and maintenance cost
    // (162,7588 − 145,8372) × 1,1 = 18,6138 more.
    expectMoney(optionCosts(c, conventional).totals, {1257.64, 1317.64, 1377.64});
    expectMoney(optionCosts(c, diesel).totals, {1074.85, 1134.85, 1194.85});
    // Diesel is the cheapest at every level: 1239,03 − 1074,85 = 164,18; 1257,64 − 1074,85 = 182,79.
    EXPECT_EQ(c.cheapest, (std::vector<int>{2, 2, 2}));
    // Each difference is the option's total less the cheapest total of the same level. It stays at
    // 164,18 because the water adds the same 60,00 per mm/dia to both options.
    expectMoney(optionCosts(c, green).differences, {164.18, 164.18, 164.18});
    expectMoney(optionCosts(c, conventional).differences, {182.79, 182.79, 182.79});
    // The cheapest option is measured against itself, so its difference is 0 and not an absent
    // value.
    expectMoney(optionCosts(c, diesel).differences, {0, 0, 0});
    // Only the water changes with the evapotranspiration, the same for every motor: parallel lines.
    EXPECT_TRUE(c.meetings.empty());
}

TEST(MotorComparison, LinesCrossOverMotorPower) {
    // Energy and maintenance grow with the power: the green tariff's 160,4209 at 2 cv/ha is 80,2105 per
    // cv/ha, the conventional tariff's 179,0346 is 89,5173, the diesel's 264 is 132. So the totals at 2, 4,
    // 6 and 8 cv/ha are
    //   green        1299,03  1459,45  1619,87  1780,29
    //   conventional 1317,64  1496,68  1675,71  1854,75
    //   diesel       1134,85  1398,85  1662,85  1926,85
    const MotorComparison c = compareMotors(worked(Factor::MotorPower, {2, 4, 6, 8}));
    // With the power as the factor the evapotranspiration stays at the model's own 5 mm/dia, so
    // the total at 2 cv/ha is the 1299,03 of the worked example. The part that doesn't grow is
    // 39,90 + 300 + 267,7576 + 530,9525 = 1138,6101; at 4 cv/ha 320,8418 joins it: 1459,45.
    expectMoney(optionCosts(c, green).totals, {1299.03, 1459.45, 1619.87, 1780.29});
    expectMoney(optionCosts(c, conventional).totals, {1317.64, 1496.68, 1675.71, 1854.75});
    expectMoney(optionCosts(c, diesel).totals, {1134.85, 1398.85, 1662.85, 1926.85});
    // Indices into `options`, one per level: diesel at 2 and 4 cv/ha, the green tariff at 6 and 8,
    // where 1619,87 and 1780,29 are the lowest totals.
    EXPECT_EQ(c.cheapest, (std::vector<int>{2, 2, 0, 0}));
    // Once the green tariff is the cheapest, diesel is measured against it: 1662,85 − 1619,87 =
    // 42,98 and 1926,85 − 1780,29 = 146,56.
    expectMoney(optionCosts(c, diesel).differences, {0, 0, 42.98, 146.56});
    expectMoney(optionCosts(c, green).differences, {164.18, 60.60, 0, 0});

    // Two of the three pairs meet. The conventional tariff stays above the green one at each
    // level, from 18,61 at 2 cv/ha to 74,46 at 8, so that pair gives nothing. The meetings come in
    // rising order of the power, which the indices below rely on.
    ASSERT_EQ(c.meetings.size(), 2u);
    // Diesel against green between 4 and 6: the differences −60,60 and +42,98 meet at
    // t = 60,60 / 103,58 = 0,585055 of the step: 4 + 2t = 5,170110 cv/ha, 1459,45 + 160,42t = 1553,3045.
    const Meeting& first = c.meetings[0];
    EXPECT_EQ(first.kind, Meeting::Kind::Crossing);
    // Subject and other are places in `options`, counted from 0: diesel and the green tariff. The
    // sentence of the meeting is told from the subject's side.
    EXPECT_EQ(first.subject, 2);
    EXPECT_EQ(first.other, 0);
    EXPECT_EQ(first.cheaper, Meeting::Cheaper::SubjectBelow);
    // The expected place is built from the totals as shown, to the cent: 1459,45 − 1398,85 = 60,60
    // on one side and 1662,85 − 1619,87 = 42,98 on the other, 103,58 together.
    EXPECT_NEAR(first.from, 4 + 2 * (60.60 / 103.58), 1e-9);
    EXPECT_NEAR(first.from, 5.170110, 1e-6);
    // A crossing is one point, so both ends hold the very same double; only a tie can span a
    // stretch of levels.
    EXPECT_EQ(first.to, first.from);
    // Level numbers count from 1, unlike the indices of the vectors: the crossing lies between the
    // second level, 4 cv/ha, and the third, 6 cv/ha.
    EXPECT_EQ(first.fromLevel, 2);
    EXPECT_EQ(first.toLevel, 3);
    // The common total of both lines at the crossing, interpolated like its place. The tolerance
    // is wider because the expected number is written with four decimals.
    EXPECT_NEAR(first.total, 1553.3045, 1e-4);
    EXPECT_EQ(s(first.sentence),
              "O motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 5,17 cv/ha.");
    // Diesel against conventional between 6 and 8: −12,86 and +72,10, t = 12,86 / 84,96:
    // 6 + 2t = 6,302731 cv/ha.
    const Meeting& second = c.meetings[1];
    // Meetings are sought for each pair, not only along the cheapest line. At 6,30 cv/ha diesel
    // and the conventional tariff both cost about 1702,81, while the green tariff costs about
    // 1644,15 there.
    EXPECT_EQ(second.subject, 2);
    EXPECT_EQ(second.other, 1);
    EXPECT_NEAR(second.from, 6 + 2 * (12.86 / 84.96), 1e-9);
    EXPECT_EQ(second.fromLevel, 3);
    EXPECT_EQ(second.toLevel, 4);
    EXPECT_EQ(s(second.sentence),
              "O motor Diesel é mais barato que o motor elétrico (Tarifa Convencional A) até 6,3 cv/ha.");
}

// An option whose inputs are incomplete is listed with the first missing value, by its box's caption; the
// other options are worked out all the same.
struct MissingCase {
    // Becomes the suffix of the test's name through the lambda of the instantiation, so it must be
    // unique in the suite and made of letters and digits only, or GoogleTest rejects it.
    const char* name;
    // The value set to 0 in the test, named by its column; the view doesn't own its characters, so
    // it must be given a constant that lasts as long as the test run.
    std::string_view column;
    const char* green;        // the caption the green tariff's option names; null: complete
    const char* conventional; // the conventional tariff A's
    const char* diesel;
};

// Found by GoogleTest through the type of its argument. Without it a failure would print the bytes
// of the struct instead of the name of the case. The other case types below have one for the same
// reason.
void PrintTo(const MissingCase& c, std::ostream* os) {
    *os << c.name;
}

class MissingInputs : public ::testing::TestWithParam<MissingCase> {};

// Sets one value of the complete worked example to 0 and looks at all three options, so each case
// also shows which options must not notice the change.
TEST_P(MissingInputs, NameTheFirstMissingValueOfEachOption) {
    const MissingCase& m = GetParam();
    AnalysisInputs in = worked();
    // The productivity belongs to the inputs of the production increase and not to the cost model,
    // so the table of members below can't reach it.
    if (m.column == column::PRODMI)
        in.increase.minimumProductivity = 0;
    else
        in.model.*([&]() -> double CostInputs::* {
            // The lambda runs at once and returns the member that belongs to the column; the
            // assignment around it then sets that member to 0. A new case about another input of
            // the cost model needs a line in this table as well.
            static const std::vector<std::pair<std::string_view, double CostInputs::*>> members = {
                {column::TCONSUMOV, &CostInputs::TCONSUMOV},
                {column::DESC, &CostInputs::DESC},
                {column::HDESC, &CostInputs::HDESC},
                {column::TDEMANDAA, &CostInputs::TDEMANDAA},
                {column::TCONSUMOA, &CostInputs::TCONSUMOA},
                {column::FPOTENCIA, &CostInputs::FPOTENCIA},
                {column::PREDEELET, &CostInputs::PREDEELET},
                {column::ICMS, &CostInputs::ICMS},
                {column::POLEO, &CostInputs::POLEO},
                {column::CONSESPEC, &CostInputs::CONSESPEC},
                {column::SALARIO, &CostInputs::SALARIO},
                {column::DISRELETRICA, &CostInputs::DISRELETRICA},
            };
            for (const auto& [name, member] : members)
                if (name == m.column)
                    return member;
            // A column without a line in the table ends the test here. Otherwise the inputs would
            // stay complete and the case would check nothing it is meant to check.
            throw std::logic_error("no member");
        }()) = 0;
    const MotorComparison c = compareMotors(in);
    const std::vector<std::pair<MotorOption, const char*>> expected = {
        {green, m.green}, {conventional, m.conventional}, {diesel, m.diesel}};
    for (const auto& [option, caption] : expected) {
        const OptionCosts& o = optionCosts(c, option);
        SCOPED_TRACE(s(optionHeading(option)));
        // Null stands for an option the zero doesn't stop: it must have a total for each of the
        // three levels, and the checks of the missing value are skipped.
        if (!caption) {
            EXPECT_TRUE(o.complete()) << s(o.note());
            EXPECT_EQ(o.totals.size(), 3u);
            continue;
        }
        EXPECT_EQ(o.state, OptionCosts::State::Incomplete);
        EXPECT_EQ(o.missingColumn, m.column);
        EXPECT_EQ(s(o.missingCaption), caption);
        EXPECT_EQ(s(o.note()), std::string("Valores incompletos: falta ") + caption + ".");
        // An incomplete option gives no totals at all, not even for part of the levels.
        EXPECT_TRUE(o.totals.empty());
        // Asked directly, the completeness check has to name the same column that the comparison
        // reported for this option.
        EXPECT_EQ(firstMissingInput(in, option), m.column);
    }
}

// Whether a 0 counts as missing depends on the input: the discount, the ICMS and the distance to
// the network may be 0, the rest of the values tried here may not. The hours with discount stop
// the green tariff alone: the conventional model reads them only when a discount is given too, so
// it stays complete without them.
INSTANTIATE_TEST_SUITE_P(
    Comparison, MissingInputs,
    ::testing::Values(
        MissingCase{"GreenConsumption", column::TCONSUMOV, "Tarifa de Consumo", nullptr, nullptr},
        // No discount is a discount of 0 %.
        MissingCase{"GreenDiscount", column::DESC, nullptr, nullptr, nullptr},
        MissingCase{"GreenHours", column::HDESC, "horas com desconto", nullptr, nullptr},
        // Both tariffs need the demand tariff; each names it by its own panel's caption.
        MissingCase{"Demand", column::TDEMANDAA, "Tarifa de Demanda", "Tarifa de demanda", nullptr},
        MissingCase{"ConventionalConsumption", column::TCONSUMOA, nullptr, "Tarifa de consumo", nullptr},
        MissingCase{"PowerFactor", column::FPOTENCIA, "Fator de potência medido (mínimo 0,92)",
                    "Fator de potência medido (mínimo 0,92)", nullptr},
        MissingCase{"NetworkCost", column::PREDEELET, "custo da Rede Elétrica", "custo da Rede Elétrica",
                    nullptr},
        // An exempt farm pays no ICMS: a zero is a value.
        MissingCase{"Icms", column::ICMS, nullptr, nullptr, nullptr},
        MissingCase{"OilPrice", column::POLEO, nullptr, nullptr, "Preço do Óleo Diesel na Propriedade"},
        MissingCase{"SpecificConsumption", column::CONSESPEC, nullptr, nullptr, "Consumo Específico"},
        // A base input stops every option, as it stops both motor windows.
        MissingCase{"Salary", column::SALARIO, "salário anual/funcionário", "salário anual/funcionário",
                    "salário anual/funcionário"},
        MissingCase{"MinimumProductivity", column::PRODMI, "Produtividade mínima", "Produtividade mínima",
                    "Produtividade mínima"},
        // No network to install is a value like any other.
        MissingCase{"NoNetwork", column::DISRELETRICA, nullptr, nullptr, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MotorComparison, AnOptionWhoseModelFailsIsListedWithTheFault) {
    // A power factor just above 0 (the rule asks only for more than 0): the energy overflows, in both
    // electric options only.
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 1e-310;
    const MotorComparison c = compareMotors(in);
    for (MotorOption option : {green, conventional}) {
        const OptionCosts& o = optionCosts(c, option);
        EXPECT_EQ(o.state, OptionCosts::State::Failed);
        EXPECT_EQ(s(o.error), "Erro aritmético: estouro no cálculo de CENERGIA.");
        EXPECT_EQ(o.note(), o.error);
        EXPECT_TRUE(o.totals.empty());
    }
    // The network's life at 0 is held to its range before the model divides by it: it is missing.
    AnalysisInputs noLife = worked();
    noLife.model.VURED = 0;
    EXPECT_EQ(s(optionCosts(compareMotors(noLife), green).note()),
              "Valores incompletos: falta Vida Útil da Rede Elétrica.");
    expectMoney(optionCosts(c, diesel).totals, {1074.85, 1134.85, 1194.85});
    EXPECT_EQ(c.cheapest, (std::vector<int>{2, 2, 2}));
    expectMoney(optionCosts(c, diesel).differences, {0, 0, 0});
    EXPECT_TRUE(c.meetings.empty());
}

// Where two lines of totals meet, worked out by hand: the subject is "o motor Diesel", the other "o motor
// elétrico (Tarifa Verde)", the unit mm/dia.
struct MeetingCase {
    const char* name;
    // Three parallel lists: the totals at place i belong to the level at place i, and the levels
    // needn't be in ascending order.
    std::vector<double> levels, subject, other;
    struct Expected {
        Meeting::Kind kind;
        Meeting::Cheaper cheaper;
        // Both in the unit of the factor. They are the same for a crossing or a tie at one level
        // and differ for a tie that lasts over several.
        double from, to;
        // Places, counted from 1, in the list as it was given and not as sorted. With the levels
        // 6, 4, 5 a crossing between 5 and 6 goes from level 3 to level 1.
        int fromLevel, toLevel;
        // The total the two options share where the meeting begins. In EqualEverywhere both cost
        // 20 at 4 mm/dia and 25 at 5, and 20 is expected.
        double total;
        const char* sentence;
    };
    std::vector<Expected> expected;
};

void PrintTo(const MeetingCase& c, std::ostream* os) {
    *os << c.name;
}

class LinesMeet : public ::testing::TestWithParam<MeetingCase> {};

// Calls the search for meetings on bare numbers, without the cost model, and then forms the
// sentence from its result. That way ties and repeated levels can be set up exactly, which totals
// from the model would hardly hit.
TEST_P(LinesMeet, WhereTheCheaperOptionChanges) {
    const MeetingCase& c = GetParam();
    const std::vector<Meeting> meetings = linesMeet(c.levels, c.subject, c.other);
    // Fatal, since the loop reads the expected meeting at the same index; for the parallel lines
    // and the single level it is the whole test.
    ASSERT_EQ(meetings.size(), c.expected.size());
    for (std::size_t i = 0; i < meetings.size(); ++i) {
        const Meeting& m = meetings[i];
        const MeetingCase::Expected& e = c.expected[i];
        SCOPED_TRACE(i);
        EXPECT_EQ(m.kind, e.kind);
        EXPECT_EQ(m.cheaper, e.cheaper);
        // The places come out of an interpolation such as 5 + 60 / 100, so they are compared with
        // a tiny tolerance and not as equal doubles.
        EXPECT_NEAR(m.from, e.from, 1e-12);
        EXPECT_NEAR(m.to, e.to, 1e-12);
        EXPECT_EQ(m.fromLevel, e.fromLevel);
        EXPECT_EQ(m.toLevel, e.toLevel);
        EXPECT_NEAR(m.total, e.total, 1e-9);
        // The two options and the unit are only words for the sentence, the same in each case; the
        // numbers alone decide which form it takes.
        EXPECT_EQ(s(meetingSentence(m, diesel, green, QStringLiteral("mm/dia"))), e.sentence);
    }
}

using K = Meeting::Kind;
using C = Meeting::Cheaper;

// What counts is the sign of subject less other along ascending levels. A change between two
// neighbours is a crossing; a difference of 0 at a level is a tie. If the signs on the two sides
// of the tie are opposite, the cheaper option changes there; if they are equal, or one side is
// missing as at the first level, it is Neither. After a tie from 5 to 6 the subject is cheaper
// from the upper end on, 6.
INSTANTIATE_TEST_SUITE_P(
    Comparison, LinesMeet,
    ::testing::Values(
        // Differences +60 and −40: t = 60 / 100, 5 + 0,6 = 5,6; the other's total 1070 + 0,6 × 20 = 1082.
        MeetingCase{"SubjectCheaperAbove",
                    {5, 6},
                    {1130, 1050},
                    {1070, 1090},
                    {{K::Crossing, C::SubjectAbove, 5.6, 5.6, 1, 2, 1082,
                      "O motor Diesel fica mais barato que o motor elétrico (Tarifa Verde) a partir de 5,6 "
                      "mm/dia."}}},
        // The levels in any order: −5 at 5 and +5 at 6 meet halfway, 5,5, at 25.
        MeetingCase{"SubjectCheaperBelowLevelsInAnyOrder",
                    {6, 4, 5},
                    {30, 10, 20},
                    {25, 25, 25},
                    {{K::Crossing, C::SubjectBelow, 5.5, 5.5, 3, 1, 25,
                      "O motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 5,5 mm/dia."}}},
        MeetingCase{"TwoCrossings",
                    {4, 5, 6},
                    {10, 30, 10},
                    {20, 20, 20},
                    {{K::Crossing, C::SubjectBelow, 4.5, 4.5, 1, 2, 20,
                      "O motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 4,5 mm/dia."},
                     {K::Crossing, C::SubjectAbove, 5.5, 5.5, 2, 3, 20,
                      "O motor Diesel fica mais barato que o motor elétrico (Tarifa Verde) a partir de 5,5 "
                      "mm/dia."}}},
        MeetingCase{"TieAtALevelWhereTheCheaperChanges",
                    {4, 5, 6},
                    {10, 20, 30},
                    {20, 20, 20},
                    {{K::Tie, C::SubjectBelow, 5, 5, 2, 2, 20,
                      "O motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 5 mm/dia (com 5 "
                      "mm/dia, os dois custam o mesmo)."}}},
        MeetingCase{
            "TieOverLevelsWhereTheCheaperChanges",
            {4, 5, 6, 7},
            {30, 20, 20, 10},
            {20, 20, 20, 20},
            {{K::Tie, C::SubjectAbove, 5, 6, 2, 3, 20,
              "O motor Diesel fica mais barato que o motor elétrico (Tarifa Verde) a partir de 6 mm/dia "
              "(de 5 a 6 mm/dia, os dois custam o mesmo)."}}},
        MeetingCase{"TouchAtALevel",
                    {4, 5, 6},
                    {30, 20, 30},
                    {20, 20, 20},
                    {{K::Tie, C::Neither, 5, 5, 2, 2, 20,
                      "O motor Diesel e o motor elétrico (Tarifa Verde) custam o mesmo com 5 mm/dia."}}},
        MeetingCase{"TieAtTheFirstLevel",
                    {4, 5},
                    {20, 30},
                    {20, 20},
                    {{K::Tie, C::Neither, 4, 4, 1, 1, 20,
                      "O motor Diesel e o motor elétrico (Tarifa Verde) custam o mesmo com 4 mm/dia."}}},
        MeetingCase{"EqualEverywhere",
                    {4, 5},
                    {20, 25},
                    {20, 25},
                    {{K::Tie, C::Neither, 4, 5, 1, 2, 20,
                      "O motor Diesel e o motor elétrico (Tarifa Verde) custam o mesmo de 4 a 5 mm/dia."}}},
        // A level typed twice is one point of both lines: −10 at 4 and +10 at 6 meet at 5.
        MeetingCase{"RepeatedLevel",
                    {4, 4, 6},
                    {10, 10, 30},
                    {20, 20, 20},
                    {{K::Crossing, C::SubjectBelow, 5, 5, 1, 3, 20,
                      "O motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 5 mm/dia."}}},
        MeetingCase{"Parallel", {4, 5, 6}, {10, 20, 30}, {15, 25, 35}, {}},
        MeetingCase{"OneLevel", {4}, {10}, {20}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MotorComparison, LevelValuesInSentences) {
    // The cases fix the rule: from 1 upwards two decimals, below 1 three significant digits, and
    // zeros at the end dropped. So 12,499 becomes 12,50 and is written 12,5, while 0,07345 keeps
    // four decimals as 0,0735. The 2437,125 is exactly halfway in binary too and goes up to
    // 2437,13.
    const std::vector<std::pair<double, const char*>> cases = {
        {5.6, "5,6"},   {5.170110059857, "5,17"}, {12.499, "12,5"},     {2437.125, "2437,13"},
        {3000, "3000"}, {0.07345, "0,0735"},      {0.5, "0,5"},         {-0.5, "-0,5"},
        {0, "0"},       {0.999, "0,999"},         {6.302730697, "6,3"}, {1, "1"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(s(levelValueText(value, comma)), text) << value;
}

// ---- 2. Where the money goes

struct ShownCase {
    // As in the other tables, the name of the case becomes part of the name of the test.
    const char* name;
    std::vector<double> parts;
    double total;
    int decimals;
    std::vector<double> shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.name;
}

class RoundedToTotal : public ::testing::TestWithParam<ShownCase> {};

// Each part is cut down to whole units of the last decimal, and the units still lacking to the
// rounded total go one by one to the parts with the largest remainders. Tenths shows it: 2,5, 2,5
// and 5 tenths are cut to 2, 2 and 5, which makes 9 of 10, and the first part gets the one left.
TEST_P(RoundedToTotal, ShownPartsAddUpToTheShownTotal) {
    const ShownCase& c = GetParam();
    const std::vector<double> shown = roundedToTotal(c.parts, c.total, c.decimals);
    ASSERT_EQ(shown.size(), c.shown.size());
    // Turns amounts into whole units of the last decimal shown: 100 for cents, 10 for tenths.
    const double scale = std::pow(10.0, c.decimals);
    double units = 0;
    for (std::size_t i = 0; i < shown.size(); ++i) {
        // Compared exactly: a shown part has to be the very double its decimal text stands for,
        // with no leftover of the arithmetic.
        EXPECT_EQ(shown[i], c.shown[i]) << "part " << i;
        // A negative zero equals 0, so the comparison above lets it through; only the sign bit
        // tells them apart. It could arise where −0,003 is brought up to 0, and it might be
        // written with a minus sign.
        EXPECT_FALSE(std::signbit(shown[i]) && shown[i] == 0) << "part " << i << " is -0";
        // Summed as whole units, because amounts such as 0,34 and 0,33 have no exact double and
        // their sum could miss the total by a last digit.
        units += std::round(shown[i] * scale);
    }
    // For the total of 1e20 the parts are rounded one by one, so their sum isn't checked against
    // it; the other cases are far below this bound.
    if (std::fabs(c.total) < 1e12) {
        EXPECT_EQ(units, std::round(c.total * scale));
    }
}

// The cut goes down, not towards 0: −0,3 cent becomes −1 with a remainder of 0,7. In NegativePart
// the cut parts are 10000, −1 and 0, that is 9999 of 10001 cents, and the two missing raise the
// second part to 0 and the first to 100,01.
INSTANTIATE_TEST_SUITE_P(
    Composition, RoundedToTotal,
    ::testing::Values(
        // 33,33... cents three times: 99 cents cut, the one left goes to the first of equal remainders.
        ShownCase{"Thirds", {1.0 / 3, 1.0 / 3, 1.0 / 3}, 1.00, 2, {0.34, 0.33, 0.33}},
        ShownCase{
            "ThirdsOfAHundredPercent", {100.0 / 3, 100.0 / 3, 100.0 / 3}, 100, 2, {33.34, 33.33, 33.33}},
        // Half a cent four times: each shown alone would be 0,01 and add up to 0,04, not the 0,02 shown.
        ShownCase{"Halves", {0.005, 0.005, 0.005, 0.005}, 0.02, 2, {0.01, 0.01, 0, 0}},
        // The largest remainder is −0,3 cent's 0,7: it goes up to 0, before 100,006's 0,6.
        ShownCase{"NegativePart", {100.006, -0.003, 0.003}, 100.01, 2, {100.01, 0, 0}},
        // A total below the cut parts takes a cent back from the smallest remainder (1,004's 0,4).
        ShownCase{"TotalBelowTheParts", {1.004, 2.009}, 2.99, 2, {0.99, 2.00}},
        ShownCase{"AlreadyWhole", {39.90, 300, 24}, 363.90, 2, {39.90, 300, 24}},
        ShownCase{"Tenths", {0.25, 0.25, 0.5}, 1.0, 1, {0.3, 0.2, 0.5}},
        // Beyond what a double counts in cents each part is rounded on its own.
        ShownCase{"TooLargeToCount", {1e20, 0.004}, 1e20, 2, {1e20, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Captions, amounts and shares are parallel lists in the order in which the parts are shown. The
// amounts add up to `total` to the cent, the shares to 100,00 %.
struct PartsCase {
    const char* name;
    MotorOption option;
    std::vector<std::string> captions;
    std::vector<double> shown;
    std::vector<double> shares;
    double total;
    double areaTotal;
};

void PrintTo(const PartsCase& c, std::ostream* os) {
    *os << c.name;
}

class CompositionOfTheWorkedExample : public ::testing::TestWithParam<PartsCase> {};

TEST_P(CompositionOfTheWorkedExample, SplitsTheTotalOfFiveMillimetres) {
    const PartsCase& c = GetParam();
    const CostComposition k = costComposition(worked(), c.option);
    // Fatal together with the next check: a composition with an error has no levels, and the test
    // reads the second one.
    ASSERT_TRUE(k.error.isEmpty()) << s(k.error);
    ASSERT_EQ(k.levels.size(), 3u);
    // Index 1 is the level with number 2, the 5 mm/dia of the worked example.
    const LevelComposition& level = k.levels[1];
    EXPECT_EQ(level.number, 2);
    EXPECT_EQ(level.value, 5);
    EXPECT_NEAR(level.total, c.total, cent);
    std::vector<std::string> captions;
    std::vector<double> shown, shares;
    for (const ShownPart& p : level.parts) {
        captions.push_back(s(p.caption));
        shown.push_back(p.shown);
        // The share is optional, so its presence is asserted before it is read.
        ASSERT_TRUE(p.shownShare.has_value());
        shares.push_back(*p.shownShare);
    }
    EXPECT_EQ(captions, c.captions);
    expectMoney(shown, c.shown);
    expectMoney(shares, c.shares);
    EXPECT_EQ(level.area, 10);
    ASSERT_TRUE(level.areaTotal.has_value());
    // The total for the area is the rounded total times the 10 ha: 1299,03 × 10 = 12990,30. The
    // unrounded 1299,0310 would give 12990,31 and no longer agree with the total shown per
    // hectare.
    EXPECT_NEAR(*level.areaTotal, c.areaTotal, cent);
}

// Diesel has five parts and not six: it needs no electric network, and fuel takes the place of
// energy. Code that reads a part by its index has to know the motor.
INSTANTIATE_TEST_SUITE_P(
    Composition, CompositionOfTheWorkedExample,
    ::testing::Values(
        // Shares: 39,90 / 1299,0310 = 3,0715 %, 145,8372 → 11,2266 %, 14,5837 → 1,1227 %, 300 → 23,0941 %,
        // 267,7576 → 20,6121 %, 530,9525 → 40,8730 %. Each rounded alone they add up to 99,99 %; cut to
        // 9998 hundredths, the two left go to the largest remainders, 0,66 (energy) and 0,41 (water).
        PartsCase{"Green",
                  green,
                  {"Mão de obra", "Energia", "Manutenção", "Água", "Rede elétrica", "Sistema"},
                  {39.90, 145.84, 14.58, 300.00, 267.76, 530.95},
                  {3.07, 11.23, 1.12, 23.10, 20.61, 40.87},
                  1299.03,
                  12990.30},
        // Shares of 1134,8525: 3,5159 %, 21,1481 %, 2,1148 %, 26,4352 %, 46,7860 %; alone they add up to
        // 100,01 %; cut to 9997 hundredths, the three left go to 0,81 (fuel), 0,60 (system) and 0,59
        // (labour): the water shows 26,43 %.
        PartsCase{"Diesel",
                  diesel,
                  {"Mão de obra", "Combustível", "Manutenção", "Água", "Sistema"},
                  {39.90, 240.00, 24.00, 300.00, 530.95},
                  {3.52, 21.15, 2.11, 26.43, 46.79},
                  1134.85,
                  11348.50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CostComposition, ShownPartsAddUpWhereEachRoundedAloneWouldNot) {
    // 15 ha, system at 2000 and 2100 R$/ha: network 10000 × 2 / 15 × 0,1338788 = 178,5050; system
    // 0,1769842 × 2000 = 353,9683 and × 2100 = 371,6667. Each part rounded alone adds up to 1032,80 and
    // 1050,50, one cent more than the totals 1032,79 and 1050,49: the network's 0,50 remainder is the one
    // that loses its cent, the energy's 0,72 and the system's 0,83 / 0,67 keep theirs.
    AnalysisInputs in = worked(Factor::SystemPrice, {2000, 2100});
    // Only the network cost per hectare depends on the area here, since its price is spread over
    // it; the other parts keep the values they have at 10 ha.
    in.model.AREA = 15;
    const CostComposition k = costComposition(in, green);
    ASSERT_EQ(k.levels.size(), 2u);
    const std::vector<std::vector<double>> expected = {{39.90, 145.84, 14.58, 300.00, 178.50, 353.97},
                                                       {39.90, 145.84, 14.58, 300.00, 178.50, 371.67}};
    const std::vector<double> totals = {1032.79, 1050.49};
    for (std::size_t i = 0; i < 2; ++i) {
        const LevelComposition& level = k.levels[i];
        EXPECT_NEAR(level.total, totals[i], cent);
        std::vector<double> shown;
        // The sum is kept in whole cents, so that the check of the last cent doesn't itself suffer
        // from adding doubles.
        long long cents = 0;
        for (const ShownPart& p : level.parts) {
            shown.push_back(p.shown);
            // Rounded and not truncated: the product of a shown amount and 100 may fall just below
            // the whole number of cents.
            cents += std::llround(p.shown * 100);
        }
        expectMoney(shown, expected[i]);
        EXPECT_EQ(cents, std::llround(level.total * 100));
        EXPECT_NEAR(*level.areaTotal, totals[i] * 15, cent);
    }
}

TEST(CostComposition, TheAreaOfEachLevel) {
    // The area as the factor: the network 20000 / area × 0,1338788 is 535,5151 at 5 ha, 133,8788 at 20 ha:
    // totals 1566,79 and 1165,15; for the whole area 1566,79 × 5 = 7833,95 and 1165,15 × 20 = 23303,00.
    const CostComposition k = costComposition(worked(Factor::Area, {5, 20}), green);
    ASSERT_EQ(k.levels.size(), 2u);
    // When the area is the factor, each level has its own area, and the total for the whole farm
    // uses that one and not the model's 10 ha.
    EXPECT_EQ(k.levels[0].area, 5);
    EXPECT_NEAR(k.levels[0].total, 1566.79, cent);
    // Index 4 is the network, the fifth part of an electric option, after labour, energy,
    // maintenance and water.
    EXPECT_NEAR(k.levels[0].parts[4].shown, 535.52, cent);
    EXPECT_NEAR(*k.levels[0].areaTotal, 7833.95, cent);
    EXPECT_EQ(k.levels[1].area, 20);
    EXPECT_NEAR(k.levels[1].total, 1165.15, cent);
    EXPECT_NEAR(*k.levels[1].areaTotal, 23303.00, cent);
}

// The diesel model reads no area, so an area out of its range reaches the composition alone: no whole-area
// total is made from it.
TEST(CostComposition, NoAreaTotalFromAnAreaOutOfItsRange) {
    for (double area : {-10.0, 0.001, 2e6}) {
        AnalysisInputs in = worked();
        in.model.AREA = area;
        const CostComposition k = costComposition(in, diesel);
        ASSERT_FALSE(k.levels.empty()) << area;
        EXPECT_FALSE(k.levels[0].areaTotal.has_value()) << area;
    }
}

// The error is worded like the note of the comparison, so the user reads the same reason in both
// analyses. Nothing is computed for the levels, not even the parts that don't need the oil price.
TEST(CostComposition, AnIncompleteOptionHasNoLevels) {
    AnalysisInputs in = worked();
    in.model.POLEO = 0;
    const CostComposition k = costComposition(in, diesel);
    EXPECT_TRUE(k.levels.empty());
    EXPECT_EQ(s(k.error), "Valores incompletos: falta Preço do Óleo Diesel na Propriedade.");
}

// ---- 3. What weighs most

// Moving each input of the green tariff's model by ±20 % at 5 mm/dia, worked out by hand.
struct MoveCase {
    std::string_view column;
    double lowered, raised; // the change of the total
};

// Each input is moved alone and the whole model is worked out again. The ranking goes by the
// larger of the two changes, not by the distance between them: the system's life, with 72,96 and
// −46,64, spans 119,60, and yet stands before the evapotranspiration, whose ±60,00 spans 120,00.
TEST(Sensitivity, WorkedExampleByHand) {
    // The level is a number counted from 1, so 2 is 5 mm/dia. No percentage is given, and the
    // default is 20 %, as the price of water moving from 0,05 to 0,04 and 0,06 shows.
    const Sensitivity w = sensitivity(worked(), green, 2);
    ASSERT_TRUE(w.error.isEmpty()) << s(w.error);
    EXPECT_EQ(w.level, 2);
    EXPECT_EQ(w.levelValue, 5);
    EXPECT_NEAR(w.total, 1299.03, cent);
    // Inputs that enter as a factor change the total by the same amount both ways. The life and
    // the area stand in a divisor or in the recovery factor, so lowering them raises the cost, and
    // by more than raising them lowers it.
    const std::vector<MoveCase> cases = {
        // The water: 0,05 × 6 × 20 × 5 × 10 = 300, and the evapotranspiration enters it the same way.
        {column::PAGUA, -60.00, 60.00},
        {column::ETC, -60.00, 60.00},
        // 0,1769842 × 3000 × 0,2.
        {column::PSISTEMA, -106.19, 106.19},
        // 39,90 × 0,2.
        {column::SALARIO, -7.98, 7.98},
        {column::NFUN, -7.98, 7.98},
        // 145,8372 × 10 % × 0,2.
        {column::MANUT, -2.92, 2.92},
        // The water's 60 and the consumption's 78,1703 × 0,2 × 0,92 / 0,85 × 1,1 = 18,61.
        {column::DIASMES, -78.61, 78.61},
        {column::TCONSUMOV, -18.61, 18.61},
        // 56,5706 × 0,2 × 0,92 / 0,85 × 1,1.
        {column::TDEMANDAA, -13.47, 13.47},
        // 267,7576 × 0,2.
        {column::DISRELETRICA, -53.55, 53.55},
        {column::PREDEELET, -53.55, 53.55},
        // FRC(12 %, 8 years) = 0,2013028: 603,91 − 530,95; FRC(12 %, 12 years) = 0,1614368: 484,31 − 530,95.
        {column::VUTIL, 72.96, -46.64},
        // 20000 / 8 ha × 0,1338788 = 334,70 − 267,76; 20000 / 12 ha × 0,1338788 = 223,13 − 267,76.
        {column::AREA, 66.94, -44.63},
    };
    for (const MoveCase& c : cases) {
        const InputEffect* e = effect(w, c.column);
        ASSERT_NE(e, nullptr) << c.column;
        // Both changes are optional, as a move can make the model fail; they have to be there
        // before they are read.
        ASSERT_TRUE(e->loweredChange && e->raisedChange) << c.column;
        EXPECT_NEAR(*e->loweredChange, c.lowered, cent) << c.column;
        EXPECT_NEAR(*e->raisedChange, c.raised, cent) << c.column;
        EXPECT_TRUE(e->error.isEmpty());
    }
    const InputEffect* water = effect(w, column::PAGUA);
    EXPECT_EQ(s(water->caption), "Preço da água");
    EXPECT_EQ(s(water->unit), "R$/m3");
    EXPECT_EQ(water->value, 0.05);
    // The moved value is a product such as 0,05 × 0,8, which may differ from the literal 0,04 in
    // the last bit.
    EXPECT_NEAR(water->lowered, 0.04, 1e-15);
    EXPECT_NEAR(water->raised, 0.06, 1e-15);
    // The chosen factor is moved from its level's value.
    EXPECT_EQ(effect(w, column::ETC)->value, 5);
    EXPECT_EQ(effect(w, column::ETC)->lowered, 4);

    // The largest change first; equal changes in the listed order (the factors, labour, maintenance, the
    // motor, the tariff). The conventional tariff's consumption and the diesel values are not read by the
    // green tariff's model.
    EXPECT_EQ(columns(w),
              (std::vector<std::string>{
                  "PSISTEMA", "JUROS",        "MESESOP",   "DIASMES",   "VUTIL",   "AREA",     "ETC",
                  "PAGUA",    "DISRELETRICA", "PREDEELET", "FPOTENCIA", "HDIA",    "POTENCIA", "DESC",
                  "HDESC",    "VURED",        "TCONSUMOV", "TDEMANDAA", "SALARIO", "NFUN",     "ICMS",
                  "MANUT",    "INSS",         "SAL13",     "FERIAS",    "INSS13"}));
}

TEST(Sensitivity, DieselLeavesOutWhatItsModelDoesNotRead) {
    const Sensitivity w = sensitivity(worked(), diesel, 2);
    ASSERT_TRUE(w.error.isEmpty()) << s(w.error);
    EXPECT_NEAR(w.total, 1134.85, cent);
    // Fuel and maintenance 264 × 0,2 = 52,80; the months and the days move the water's 60 too.
    for (const MoveCase& c : std::vector<MoveCase>{{column::POLEO, -52.80, 52.80},
                                                   {column::CONSESPEC, -52.80, 52.80},
                                                   {column::HDIA, -52.80, 52.80},
                                                   {column::POTENCIA, -52.80, 52.80},
                                                   {column::MESESOP, -112.80, 112.80},
                                                   {column::DIASMES, -112.80, 112.80},
                                                   {column::MANUT, -4.80, 4.80}}) {
        const InputEffect* e = effect(w, c.column);
        ASSERT_NE(e, nullptr) << c.column;
        EXPECT_NEAR(*e->loweredChange, c.lowered, cent) << c.column;
        EXPECT_NEAR(*e->raisedChange, c.raised, cent) << c.column;
    }
    // The months move the fuel with its maintenance and the water together, 52,80 + 60,00 =
    // 112,80. That puts them before the system's price, 106,19, which leads the list of the green
    // tariff.
    EXPECT_EQ(columns(w).front(), "MESESOP");
    EXPECT_EQ(columns(w)[1], "DIASMES");
    // An input the model doesn't read is left out, not listed with a change of 0. The area is one
    // of them: it enters only through the network, which diesel doesn't have.
    for (std::string_view unread : {column::AREA, column::FPOTENCIA, column::TCONSUMOV, column::ICMS})
        EXPECT_EQ(effect(w, unread), nullptr) << unread;
    // The count closes the list against inputs not named above. Of the 26 of the green tariff, ten
    // belong to the network and the electricity and fall away; the oil price and the specific
    // consumption join: 26 − 10 + 2 = 18.
    EXPECT_EQ(columns(w).size(), 18u);
}

TEST(Sensitivity, ConventionalTariffReadsTheGreenDiscountWhenBothAreGiven) {
    // The equivalent hours 2 + 6 × (1 − 0,70) = 3,8 read the discount whatever the tariff.
    const Sensitivity w = sensitivity(worked(), conventional, 2);
    ASSERT_TRUE(w.error.isEmpty()) << s(w.error);
    EXPECT_NEAR(w.total, 1317.64, cent);
    // 93,8043 × 0,2 × 0,92 / 0,85 × 1,1 = 22,335, against the rounded total: −22,33 and +22,34.
    const InputEffect* consumption = effect(w, column::TCONSUMOA);
    ASSERT_NE(consumption, nullptr);
    // The totals are rounded before they are subtracted: 1317,6448 − 22,335 shows as 1295,31 and
    // 1317,6448 + 22,335 as 1339,98, so against 1317,64 the two sides differ by one cent.
    EXPECT_NEAR(*consumption->loweredChange, -22.33, cent);
    EXPECT_NEAR(*consumption->raisedChange, 22.34, cent);
    const InputEffect* discount = effect(w, column::DESC);
    ASSERT_NE(discount, nullptr);
    // The caption names the green tariff because the value stands in that tariff's panel, where
    // someone studying the conventional one wouldn't look for it.
    EXPECT_EQ(s(discount->caption), "Desconto da Portaria 105 (da Tarifa Verde)");
    EXPECT_EQ(effect(w, column::TCONSUMOV), nullptr);

    AnalysisInputs in = worked();
    // Without a discount the equivalent hours are the full 2 + 6 = 8 whatever the hours with
    // discount are. So both inputs leave the list, although only one of them was set to 0.
    in.model.DESC = 0;
    const Sensitivity withoutDiscount = sensitivity(in, conventional, 2);
    EXPECT_EQ(effect(withoutDiscount, column::DESC), nullptr);
    EXPECT_EQ(effect(withoutDiscount, column::HDESC), nullptr);
}

TEST(Sensitivity, TheMoveIsSettable) {
    // The water's 300,00 times the percentage. The outer two, 1 and 90, are the limits of the
    // accepted range and must still work.
    const std::vector<std::pair<double, double>> cases = {{1, 3.00}, {50, 150.00}, {90, 270.00}};
    for (const auto& [percent, change] : cases) {
        const Sensitivity w = sensitivity(worked(), green, 2, percent);
        ASSERT_TRUE(w.error.isEmpty()) << percent;
        EXPECT_NEAR(*effect(w, column::PAGUA)->loweredChange, -change, cent) << percent;
        EXPECT_NEAR(*effect(w, column::PAGUA)->raisedChange, change, cent) << percent;
    }
}

TEST(Sensitivity, RefusesAMoveOrLevelOutOfRange) {
    // 0,5 and 90,5 lie just outside the limits. NaN is neither below 1 nor above 90, so a check
    // that only looks for values outside the range would let it in; it has to be refused as not
    // being inside.
    for (double percent : {0.0, 0.5, 90.5, 100.0, -20.0, std::numeric_limits<double>::quiet_NaN()}) {
        const Sensitivity w = sensitivity(worked(), green, 2, percent);
        EXPECT_EQ(s(w.error), "A variação deve estar entre 1 % e 90 %.") << percent;
        EXPECT_TRUE(w.effects.empty());
    }
    // Level numbers go from 1 to 3 here, so 0 is refused and not read as the first index, and 4 is
    // one past the last.
    for (int level : {0, 4, -1}) {
        const Sensitivity w = sensitivity(worked(), green, level);
        EXPECT_EQ(s(w.error), "O nível " + std::to_string(level) + " não existe.");
        EXPECT_TRUE(w.effects.empty());
    }
}

TEST(Sensitivity, AMoveThatMakesTheModelFailIsReportedForItsInput) {
    // A power factor of 8 × 10^-307 (the rule asks only for more than 0): the energy holds, 124 / 8e-307 =
    // 1,55e308 R$/ha/ano, but a motor 20 % more powerful overflows it.
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 8e-307;
    const Sensitivity w = sensitivity(in, green, 2);
    ASSERT_TRUE(w.error.isEmpty()) << s(w.error);
    const InputEffect* power = effect(w, column::POTENCIA);
    ASSERT_NE(power, nullptr);
    EXPECT_EQ(s(power->error), "Erro aritmético: estouro no cálculo de CENERGIA.");
    EXPECT_FALSE(power->raisedChange.has_value());
    ASSERT_TRUE(power->loweredChange.has_value());
    EXPECT_LT(*power->loweredChange, 0);
    EXPECT_TRUE(std::isfinite(*power->loweredChange));
    // Listed after every input whose moves went through.
    const auto firstFailed = std::find_if(w.effects.begin(), w.effects.end(),
                                          [](const InputEffect& e) { return !e.error.isEmpty(); });
    ASSERT_NE(firstFailed, w.effects.begin());
    EXPECT_TRUE(
        std::all_of(firstFailed, w.effects.end(), [](const InputEffect& e) { return !e.error.isEmpty(); }));
    const AnalysisTable t = sensitivityTable(w, comma);
    const auto row = std::find_if(t.rows.begin(), t.rows.end(), [](const QStringList& r) {
        return r[0] == QStringLiteral("Potência (cv/ha)");
    });
    ASSERT_NE(row, t.rows.end());
    EXPECT_EQ(s((*row)[5]), "erro");
    EXPECT_TRUE(
        t.notes.contains(QString::fromUtf8("Potência: Erro aritmético: estouro no cálculo de CENERGIA.")));
}

TEST(Sensitivity, TheUnmovedModelFailing) {
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 1e-310; // the energy overflows as it stands
    const Sensitivity w = sensitivity(in, green, 1);
    EXPECT_EQ(s(w.error), "Erro aritmético: estouro no cálculo de CENERGIA.");
    EXPECT_TRUE(w.effects.empty());
    // A rate of 0 is out of its range: named as the evaluation names it, before anything is computed.
    in = worked();
    in.model.JUROS = 0;
    EXPECT_EQ(s(sensitivity(in, diesel, 1).error), "taxa de juros (% a.a.) deve ser maior que 0.");
}

// A move that would take a value out of its range stops at the edge, and the table says so: the power
// factor of 0,92 raised by 20 % would be 1,104, above its maximum of 1.
TEST(Sensitivity, AMoveIsCutAtTheEdgeOfTheValuesRange) {
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 0.92;
    const Sensitivity w = sensitivity(in, green, 2);
    ASSERT_TRUE(w.error.isEmpty()) << s(w.error);
    const InputEffect* factor = effect(w, column::FPOTENCIA);
    ASSERT_NE(factor, nullptr);
    EXPECT_EQ(factor->raised, 1);
    EXPECT_TRUE(factor->raisedLimited);
    EXPECT_NEAR(factor->lowered, 0.736, 1e-12);
    EXPECT_FALSE(factor->loweredLimited);
    // The energy at a power factor of 1: (78,1703 + 56,5706) × 0,92 = 123,9616, 10 % maintenance on top:
    // 11,3 % less than at 0,92, -(134,741 - 123,962) × 1,1 = -11,86.
    ASSERT_TRUE(factor->raisedChange.has_value());
    EXPECT_NEAR(*factor->raisedChange, -11.86, cent);
    // The months (6 of at most 12), the hours (8 of 24) and the discount (70 of 100) stay within their
    // ranges; the days (20 of 31) too. Each value reached is inside its rule.
    for (const InputEffect& e : w.effects)
        for (const auto& [column, scope] : std::vector<std::pair<std::string_view, RuleScope>>{
                 {column::FPOTENCIA, RuleScope::ElectricMotor},
                 {column::MESESOP, RuleScope::Factor},
                 {column::DESC, RuleScope::GreenTariff},
                 {column::DIASMES, RuleScope::Base}})
            if (e.column == column) {
                EXPECT_FALSE(rangeProblem(*findRule(scope, column), e.lowered).has_value()) << column;
                EXPECT_FALSE(rangeProblem(*findRule(scope, column), e.raised).has_value()) << column;
            }
    const AnalysisTable t = sensitivityTable(w, comma);
    const auto row = std::find_if(t.rows.begin(), t.rows.end(), [](const QStringList& r) {
        return r[0] == QString::fromUtf8("Fator de potência medido (mínimo 0,92)");
    });
    ASSERT_NE(row, t.rows.end());
    EXPECT_EQ(s((*row)[2]), "0,736");
    EXPECT_EQ(s((*row)[3]), "1 (limitado a 1)");
    EXPECT_EQ(s((*row)[5]), "-11,86");
    const QJsonObject json =
        analysisJsonObject(analyse(in, AnalysisSettings{green, 2, defaultMovePercent, {}}));
    for (const QJsonValue& e : json[QStringLiteral("oQueMaisPesa")][QStringLiteral("entradas")].toArray())
        if (e[QStringLiteral("coluna")] == QStringLiteral("FPOTENCIA")) {
            EXPECT_EQ(e[QStringLiteral("valorMaior")].toDouble(), 1);
            EXPECT_TRUE(e[QStringLiteral("limitadoMaior")].toBool());
            EXPECT_FALSE(e.toObject().contains(QStringLiteral("limitadoMenor")));
        }
}

// Edges that depend on another value: the discounted hours stay within the hours per day, and the hours per
// day above the discounted hours; the months stop at 12 and the days at 31.
TEST(Sensitivity, EdgesThatHangOnOtherValues) {
    AnalysisInputs in = worked();
    in.model.HDESC = 7; // of 8 hours a day: 8,4 would pass them
    in.model.MESESOP = 11;
    in.model.DIASMES = 30;
    const Sensitivity w = sensitivity(in, green, 1);
    ASSERT_TRUE(w.error.isEmpty()) << s(w.error);
    const InputEffect* hours = effect(w, column::HDESC);
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->raised, 8);
    EXPECT_TRUE(hours->raisedLimited);
    const InputEffect* perDay = effect(w, column::HDIA);
    ASSERT_NE(perDay, nullptr);
    EXPECT_EQ(perDay->lowered, 7); // 6,4 would be below the 7 discounted hours
    EXPECT_TRUE(perDay->loweredLimited);
    EXPECT_EQ(effect(w, column::MESESOP)->raised, 12);
    EXPECT_EQ(effect(w, column::DIASMES)->raised, 31);
    EXPECT_FALSE(effect(w, column::DIASMES)->loweredLimited);
}

// Two options that cost the same at a level: the earlier one in the list is the cheapest there, in the
// comparison and in its table. At 6 hours a day all 6 are discounted by 100 %: no consumption, so the
// conventional tariff A (0,08 R$/kWh) costs what the green tariff (0,10) costs; past them it is cheaper.
AnalysisInputs tieAtTheFirstLevel() {
    AnalysisInputs in = worked(Factor::HoursPerDay, {6, 8, 10});
    in.model.DESC = 100;
    in.model.HDESC = 6;
    in.model.TCONSUMOA = 0.08;
    in.model.POLEO = 2; // the diesel motor the dearest at every level
    return in;
}

TEST(MotorComparison, AtATieTheEarlierOptionIsTheCheapest) {
    const MotorComparison c = compareMotors(tieAtTheFirstLevel());
    ASSERT_TRUE(c.options[0].complete() && c.options[1].complete() && c.options[2].complete());
    EXPECT_EQ(c.options[0].totals[0], c.options[1].totals[0]);
    EXPECT_LT(c.options[1].totals[1], c.options[0].totals[1]);
    EXPECT_EQ(c.cheapest, (std::vector<int>{0, 1, 1}));
    EXPECT_EQ(c.options[0].differences[0], 0);
    EXPECT_EQ(c.options[1].differences[0], 0);
    const AnalysisTable t = comparisonTable(c, comma);
    const auto cheapestColumn = t.headings.indexOf(QStringLiteral("Mais barato"));
    ASSERT_GE(cheapestColumn, 0);
    EXPECT_EQ(t.rows[0][cheapestColumn], optionHeading(green));
    EXPECT_EQ(t.rows[1][cheapestColumn], optionHeading(conventional));
    EXPECT_EQ(t.rows[0][cheapestColumn + 1], QStringLiteral("0,00"));
    EXPECT_EQ(t.rows[0][cheapestColumn + 2], QStringLiteral("0,00"));
}

// A total that rounds to 0,00 has no shares: no per cent is shown for its parts or its total. Labour of a
// millionth of a worker and a system of a millionth of a real: 0,0004 R$/ha/ano in all.
TEST(CostComposition, ATotalBelowHalfACentShowsNoShares) {
    AnalysisInputs in = worked(Factor::Evapotranspiration, {4});
    in.model.NFUN = 1e-6;
    in.model.TCONSUMOV = 1e-6;
    in.model.TDEMANDAA = 1e-6;
    in.model.PAGUA = 0;
    in.model.DISRELETRICA = 0;
    in.model.MANUT = 0;
    in.model.PSISTEMA = 1e-6;
    const CostComposition k = costComposition(in, green);
    ASSERT_TRUE(k.error.isEmpty()) << s(k.error);
    ASSERT_EQ(k.levels.size(), 1u);
    EXPECT_EQ(k.levels[0].total, 0);
    for (const ShownPart& p : k.levels[0].parts) {
        EXPECT_FALSE(p.shownShare.has_value()) << s(p.caption);
        EXPECT_EQ(p.shown, 0) << s(p.caption);
    }
    const AnalysisTable t = compositionTable(k, comma);
    for (const QStringList& row : t.rows)
        EXPECT_TRUE(row[2].isEmpty()) << s(row.join(QLatin1Char('|')));
    EXPECT_EQ(s(t.rows[t.rows.size() - 3][1]), "0,00");
}

// Results that are not finite numbers are never shown: the analysis stops and names the result.
TEST(CostComposition, AnAreaTotalTooLargeToHoldIsNamed) {
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 1e-301; // some 1,4e303 R$/ha/ano, over a million hectares
    in.model.AREA = 1000000;
    const CostComposition k = costComposition(in, green);
    EXPECT_EQ(s(k.error), "Erro aritmético: estouro no cálculo do custo total anual da área no nível 1.");
    EXPECT_TRUE(k.levels.empty());
    const QJsonObject composition = analysisJsonObject(analyse(
        in, AnalysisSettings{green, 1, defaultMovePercent, {}}))[QStringLiteral("composicao")]
                                        .toObject();
    EXPECT_EQ(composition[QStringLiteral("erro")].toString(), k.error);
    EXPECT_FALSE(composition.contains(QStringLiteral("niveis")));
}

TEST(PaysOff, ABreakEvenTooLargeToHoldIsNamed) {
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 1e-305; // the total, some 1,4e307, times 100 is beyond the largest double
    const PaysOff p = paysOff(in, green, 20);
    EXPECT_EQ(s(p.error),
              "Erro aritmético: estouro no cálculo da produtividade a partir da qual a irrigação se paga no "
              "nível 1.");
    EXPECT_TRUE(p.levels.empty());
    const AnalysisTable t = paysOffTable(p, comma);
    EXPECT_EQ(t.notes, QStringList{p.error});
}

TEST(PaysOff, AnExpectedIncreaseAboveItsMaximumIsRefusedNamed) {
    const PaysOff atTheEdge = paysOff(worked(), green, maximumExpectedIncrease);
    EXPECT_TRUE(atTheEdge.error.isEmpty()) << s(atTheEdge.error);
    ASSERT_TRUE(atTheEdge.marked());
    for (double expected : {1000.5, 1e308}) {
        const PaysOff p = paysOff(worked(), green, expected);
        EXPECT_EQ(s(p.error), "O aumento de produção esperado deve ser no máximo 1000 %.");
        EXPECT_FALSE(p.marked());
        EXPECT_TRUE(p.levels.empty());
        const QString text = analysisText(analyse(worked(), AnalysisSettings{green, 1, 20, expected}), comma);
        EXPECT_FALSE(text.contains(QStringLiteral("INF"))) << s(text);
        EXPECT_FALSE(text.contains(QStringLiteral("se paga a partir de 0,0"))) << s(text);
        EXPECT_TRUE(text.contains(p.error));
    }
}

// An option whose input is out of its range is named with the words of the check made where it is typed,
// not as missing; only a value that is not there is "falta".
TEST(MotorComparison, AValueOutOfItsRangeIsNamedAsSuchNotAsMissing) {
    AnalysisInputs in = worked();
    in.model.FPOTENCIA = 5;
    const MotorComparison c = compareMotors(in);
    const std::string expected = "Fator de potência medido (mínimo 0,92) deve ser maior que 0 e no máximo 1.";
    for (MotorOption option : {green, conventional}) {
        const OptionCosts& o = optionCosts(c, option);
        EXPECT_EQ(o.state, OptionCosts::State::Implausible);
        EXPECT_EQ(s(o.note()), expected);
        EXPECT_TRUE(o.missingColumn.empty());
        EXPECT_EQ(o.outOfRangeColumn, column::FPOTENCIA);
    }
    EXPECT_TRUE(optionCosts(c, diesel).complete());
    const AnalysisTable t = comparisonTable(c, comma);
    EXPECT_TRUE(t.notes.contains(QString::fromStdString("Motor elétrico (Tarifa Verde): " + expected)));
    EXPECT_EQ(s(costComposition(in, green).error), expected);
    EXPECT_EQ(s(sensitivity(in, green, 1).error), expected);
    EXPECT_EQ(s(paysOff(in, green, 20).error), expected);
    const QJsonObject json =
        analysisJsonObject(analyse(in, AnalysisSettings{diesel, 1, defaultMovePercent, {}}));
    const QJsonObject first = json[QStringLiteral("qualMotor")][QStringLiteral("opcoes")][0].toObject();
    EXPECT_FALSE(first.contains(QStringLiteral("falta")));
    EXPECT_EQ(first[QStringLiteral("foraDaFaixa")][QStringLiteral("coluna")].toString(),
              QStringLiteral("FPOTENCIA"));
    EXPECT_EQ(s(first[QStringLiteral("nota")].toString()), expected);
    // The same value, not there: missing.
    in.model.FPOTENCIA = 0;
    EXPECT_EQ(s(optionCosts(compareMotors(in), green).note()),
              "Valores incompletos: falta Fator de potência medido (mínimo 0,92).");
    // A factor's value out of its range stops every option, named as the evaluation names it.
    in = worked(Factor::Evapotranspiration, {4, 500, 6});
    for (const OptionCosts& o : compareMotors(in).options)
        EXPECT_EQ(s(o.note()),
                  "O nível 2 de Evapotranspiração (mm/dia) deve ser maior que 0 e no máximo 50.");
    in = worked();
    in.model.DISRELETRICA = 1e300;
    EXPECT_EQ(s(optionCosts(compareMotors(in), green).note()),
              "Distância da Rede Elétrica a instalar (km) deve estar entre 0 e 1.000.");
    in = worked();
    in.model.MANUT = 1e308;
    EXPECT_EQ(s(costComposition(in, green).error),
              "Custo de Manutenção (% do Custo de Energia) deve estar entre 0 e 1.000.");
    // A productivity range the wrong way round stops every option and every analysis, named as the
    // evaluation names it.
    in = worked();
    in.increase.minimumProductivity = 2500;
    in.increase.maximumProductivity = 1000;
    const std::optional<ValueFault> fault = productivityRangeFault(2500.0, 1000.0);
    ASSERT_TRUE(fault);
    const std::string reversed = s(fault->message);
    for (const OptionCosts& o : compareMotors(in).options)
        EXPECT_EQ(s(o.note()), reversed);
    EXPECT_EQ(s(paysOff(in, green, 20).error), reversed);
}

// ---- 4. Does it pay

struct PaysCase {
    // The suffix of the test's name, as in the tables above.
    const char* name;
    double expected;
    std::vector<bool> pays;  // at 5 mm/dia
    double breakEven;        // 1299,03 × 100 / (50 × 2 × 0,01 × expected)
    std::vector<double> net; // productivity × expected % × 2 R$/kg × 50 % − 1299,03
};

void PrintTo(const PaysCase& c, std::ostream* os) {
    *os << c.name;
}

class PaysAtTheExpectedIncrease : public ::testing::TestWithParam<PaysCase> {};

// Ties the marks, the break-even productivity and the net result together for one expected
// increase, all taken from the same cost of 1299,03 at 5 mm/dia.
TEST_P(PaysAtTheExpectedIncrease, MarksBreakEvenAndNet) {
    const PaysCase& c = GetParam();
    const PaysOff p = paysOff(worked(), green, c.expected);
    ASSERT_TRUE(p.error.isEmpty()) << s(p.error);
    ASSERT_TRUE(p.marked());
    EXPECT_EQ(*p.expected, c.expected);
    // Six productivities from the minimum to the maximum in equal steps: (2000 − 1000) / 5 = 200
    // kg/ha.
    EXPECT_EQ(p.productivities, (std::array<double, 6>{1000, 1200, 1400, 1600, 1800, 2000}));
    ASSERT_EQ(p.levels.size(), 3u);
    const PaysOffLevel& level = p.levels[1];
    EXPECT_NEAR(level.cost, 1299.03, cent);
    // The percentages of the results window's table.
    expectMoney(level.needed, {129.90, 108.25, 92.79, 81.19, 72.17, 64.95});
    // The mark compares with the percentage as shown. At 1000 kg/ha the increase needed is 129,903
    // %, shown as 129,90, so an expected 129,90 counts as paying, although the net result, 1299,00
    // − 1299,03, is −0,03.
    EXPECT_EQ(level.pays, c.pays);
    ASSERT_TRUE(level.breakEven.has_value());
    // The break-even productivity isn't rounded here; only the notes of the table shorten it to
    // one decimal.
    EXPECT_NEAR(*level.breakEven, c.breakEven, 1e-9);
    expectMoney(level.net, c.net);
    // At the break-even productivity the table's formula needs exactly the expected increase, and the
    // net result is nil.
    const double needed = level.cost / (50 * (2 * *level.breakEven * 0.01)) * 100;
    EXPECT_NEAR(needed, c.expected, 1e-9);
    EXPECT_NEAR(*level.breakEven * c.expected * 0.01 * 2 * 50 * 0.01 - level.cost, 0, 1e-9);
}

// The last two cases stand on the two sides of the limit: from 129,90 to 129,89 only the mark at
// 1000 kg/ha changes, and its net result goes from −0,03 to 1298,90 − 1299,03 = −0,13.
INSTANTIATE_TEST_SUITE_P(PaysOff, PaysAtTheExpectedIncrease,
                         ::testing::Values(
                             // The help's reading: 80 % pays at 1800 kg/ha (72,17 %) but not at 1600 (81,19
                             // %). 129903 / 80 = 1623,7875; net 0,8 × productivity − 1299,03.
                             PaysCase{"Eighty",
                                      80,
                                      {false, false, false, false, true, true},
                                      1623.7875,
                                      {-499.03, -339.03, -179.03, -19.03, 140.97, 300.97}},
                             // An expected increase equal to the one needed pays: 129,90 % at 1000 kg/ha.
                             // 129903 / 129,9 = 1000,0231; net 1,299 × productivity − 1299,03.
                             PaysCase{"EqualToTheNeeded",
                                      129.90,
                                      {true, true, true, true, true, true},
                                      129903 / 129.9,
                                      {-0.03, 259.77, 519.57, 779.37, 1039.17, 1298.97}},
                             PaysCase{"JustBelowTheNeeded",
                                      129.89,
                                      {false, true, true, true, true, true},
                                      129903 / 129.89,
                                      {-0.13, 259.65, 519.43, 779.21, 1038.99, 1298.77}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PaysOff, BreakEvenOfEachLevel) {
    // 123903 / 80, 129903 / 80, 135903 / 80.
    const PaysOff p = paysOff(worked(), green, 80);
    ASSERT_EQ(p.levels.size(), 3u);
    EXPECT_NEAR(*p.levels[0].breakEven, 1548.7875, 1e-9);
    EXPECT_NEAR(*p.levels[1].breakEven, 1623.7875, 1e-9);
    EXPECT_NEAR(*p.levels[2].breakEven, 1698.7875, 1e-9);
    const AnalysisTable t = paysOffTable(p, comma);
    // One note for each level, in the order of the levels, with the productivity to one decimal:
    // 1548,7875 reads 1548,8.
    EXPECT_EQ(t.notes,
              (QStringList{QString::fromUtf8("Com 4 mm/dia, a irrigação se paga a partir de 1548,8 kg/ha de "
                                             "produtividade de sequeiro."),
                           QString::fromUtf8("Com 5 mm/dia, a irrigação se paga a partir de 1623,8 kg/ha de "
                                             "produtividade de sequeiro."),
                           QString::fromUtf8("Com 6 mm/dia, a irrigação se paga a partir de 1698,8 kg/ha de "
                                             "produtividade de sequeiro.")}));
}

TEST(PaysOff, WithoutAnExpectedIncreaseTheMarkingIsOff) {
    // No value, 0 and a negative value all count as no expected increase, and none of them is an
    // error.
    for (std::optional<double> expected :
         {std::optional<double>(), std::optional<double>(0.0), std::optional<double>(-5.0)}) {
        const PaysOff p = paysOff(worked(), green, expected);
        EXPECT_FALSE(p.marked());
        ASSERT_EQ(p.levels.size(), 3u);
        for (const PaysOffLevel& level : p.levels) {
            // The increase needed doesn't depend on the one expected, so this part of the table
            // remains while marks, net results and break-even are left out.
            EXPECT_EQ(level.needed.size(), 6u);
            EXPECT_TRUE(level.pays.empty());
            EXPECT_TRUE(level.net.empty());
            EXPECT_FALSE(level.breakEven.has_value());
        }
        const AnalysisTable t = paysOffTable(p, comma);
        // With marking on, each level takes three columns and not one, so the same three levels
        // would need 1 + 3 × 3 = 10 headings.
        EXPECT_EQ(t.headings.size(), 4); // the productivity and one column per level
        EXPECT_EQ(t.notes, QStringList{uiText(noExpectedIncrease)});
    }
}

TEST(PaysOff, NoProfitabilityStopsTheTableButNotTheNetResult) {
    AnalysisInputs in = worked();
    // Unlike a minimum productivity of 0, this isn't treated as a missing value: the cost is
    // worked out and only what divides by the profitability stops.
    in.increase.profitability = 0;
    const PaysOff p = paysOff(in, green, 80);
    // Two errors are kept apart: `error` would end the whole analysis, `tableError` only explains
    // why the increases needed are absent.
    EXPECT_TRUE(p.error.isEmpty());
    EXPECT_EQ(s(p.tableError), "Erro de ponto flutuante: divisão por zero no aumento de produção "
                               "(lucratividade, preço ou produtividade igual a 0).");
    ASSERT_EQ(p.levels.size(), 3u);
    EXPECT_TRUE(p.levels[0].needed.empty());
    // The break-even divides by the profitability too, so there is none; the note below says so in
    // words instead of giving a number.
    EXPECT_FALSE(p.levels[1].breakEven.has_value());
    // Without profit the extra production leaves nothing: the net result is the cost, lost.
    expectMoney(p.levels[1].net, std::vector<double>(6, -1299.03));
    const AnalysisTable t = paysOffTable(p, comma);
    EXPECT_TRUE(t.notes.contains(QString::fromUtf8("Com 5 mm/dia, a irrigação não se paga em produtividade "
                                                   "alguma (lucratividade ou preço do palmito igual a 0).")));
}

// ---- Over a project, and the texts

ProjectLayout workedLayout(Factor k = Factor::Evapotranspiration, std::vector<double> levels = {4, 5, 6}) {
    ProjectLayout layout;
    // The value of the factor's enumerator picks the place of its rows in the layout, and the
    // evapotranspiration stands at 0. Only the chosen factor gets rows from here.
    layout.rows[static_cast<std::size_t>(k)] = levelRows(k, levels);
    return layout;
}

// Works the same project out on two ways, through the comparison and through the evaluation
// record, and demands equal totals, so that the analysis can't drift away from the results shown
// elsewhere.
TEST(AnalysisOfAProject, ShowsTheTotalsOfTheEvaluationRecord) {
    OpenProject p(workedLayout());
    // The second value is the number of levels to read; it has to match the rows the layout wrote.
    const FactorChoice choice{Factor::Evapotranspiration, 3};
    const AnalysisInputs in = readAnalysisInputs(p.container, choice);
    EXPECT_EQ(in.levels, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(in.increase.price, 2);
    const MotorComparison c = compareMotors(in);
    // Relies on the comparison listing its options in the order of `motorOptions`, since both are
    // read with the same index.
    for (std::size_t i = 0; i < motorOptions.size(); ++i) {
        const MotorOption option = motorOptions[i];
        const EvaluationRecord r = evaluateRecord(p.container, option.motor, option.tariff, choice);
        ASSERT_EQ(r.levels.size(), 3u);
        // Compared as equal doubles and without a tolerance: both sides must go through the same
        // rounding to the cent.
        for (std::size_t level = 0; level < 3; ++level)
            EXPECT_EQ(c.options[i].totals[level], roundedMoney(r.levels[level].terms.CTOTAL));
        // The way back: the motor and tariff stored in the record have to lead to the option it
        // was evaluated for.
        EXPECT_EQ(optionOf(r), option);
    }
}

TEST(AnalysisOfAProject, WritesNothing) {
    OpenProject p(workedLayout());
    const QString etcTable = ProjectFiles::projectFileNames(p.mainFile)[1];
    // Reads the file anew from disk at each call, so a change made by the analysis shows up as
    // different bytes. Opening it read-only keeps the check itself from altering anything.
    auto bytes = [](const QString& name) {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    };
    // Has to be read before the analysis runs; the same two files are read again after it.
    const QByteArray mainBefore = bytes(p.mainFile), etcBefore = bytes(etcTable);
    const Analysis a =
        analyse(p.container, FactorChoice{Factor::Evapotranspiration, 3}, AnalysisSettings{green, 2, 20, 80});
    EXPECT_TRUE(a.error.isEmpty());
    EXPECT_EQ(bytes(p.mainFile), mainBefore);
    EXPECT_EQ(bytes(etcTable), etcBefore);
}

TEST(AnalysisOfAProject, SaysWhyItCannotBeWorkedOut) {
    ProjectLayout layout = workedLayout();
    // The second row has its number but no evapotranspiration, which makes the level blank and not
    // 0. The choice below asks for two levels, as many as there are rows.
    layout.rows[0] = std::vector<Row>{{{"FATOR", 1}, {"ETC", 4}}, {{"FATOR", 2}}};
    OpenProject p(layout);
    const Analysis blank =
        analyse(p.container, FactorChoice{Factor::Evapotranspiration, 2}, AnalysisSettings{});
    EXPECT_EQ(s(blank.error), "O nível 2 de Evapotranspiração (mm/dia) está vazio.");
    const Analysis none = analyse(p.container, FactorChoice{std::nullopt, 2}, AnalysisSettings{});
    EXPECT_EQ(s(none.error), "Escolha um Fator Variável");
    // Even without a result the four tables are returned, each with the error as its only note, so
    // whoever shows or exports them needs no special case.
    const std::vector<AnalysisTable> tables = analysisTables(blank, comma);
    ASSERT_EQ(tables.size(), 4u);
    for (const AnalysisTable& t : tables)
        EXPECT_EQ(t.notes, QStringList{blank.error});
}

// The comparison counts as complete what the motor windows and sweeps accept: each tariff's panel exactly
// as tariffValuesComplete() reads it, and the installation values the electric sweep refuses without.
TEST(AnalysisOfAProject, CompletenessAgreesWithTheMotorWindowsRules) {
    // Puts each value of a tariff's panel to 0 in turn. The expected answer comes from the rules
    // themselves and not from a list kept here, so a value added to a panel is tested without a
    // change to this loop.
    for (Tariff tariff : {Tariff::Green, Tariff::ConventionalA}) {
        const InputGroup panel =
            tariff == Tariff::Green ? InputGroup::GreenTariff : InputGroup::ConventionalTariff;
        const RuleScope scope =
            tariff == Tariff::Green ? RuleScope::GreenTariff : RuleScope::ConventionalTariff;
        for (const Caption& c : groupCaptions(panel)) {
            ProjectLayout layout = workedLayout();
            // The project is built again for each column, so that exactly one value is 0 at a
            // time. The rule looked up below must exist for each captioned column, because it is
            // read without a check.
            layout.main[std::string(c.column)] = 0;
            OpenProject p(layout);
            const AnalysisInputs in =
                readAnalysisInputs(p.container, FactorChoice{Factor::Evapotranspiration, 3});
            // A zero is a value where the rule lets it be one (a discount of 0 %).
            const bool zeroIsAValue = findRule(scope, c.column)->zeroAllowed;
            // The two judges read different things, the main table of the project and the inputs
            // of the analysis, and have to agree on each column.
            EXPECT_EQ(tariffValuesComplete(p.container.mainTable(), tariff), zeroIsAValue) << c.column;
            EXPECT_EQ(firstMissingInput(in, MotorOption{Motor::Electric, tariff}),
                      zeroIsAValue ? std::nullopt : std::optional<std::string_view>(c.column));
        }
    }
    for (std::string_view column : {column::FPOTENCIA, column::PREDEELET, column::ICMS}) {
        ProjectLayout layout = workedLayout();
        layout.main[std::string(column)] = 0;
        OpenProject p(layout);
        const FactorChoice choice{Factor::Evapotranspiration, 3};
        const AnalysisInputs in = readAnalysisInputs(p.container, choice);
        // An ICMS of 0 (an exempt farm) is computed; the others are refused, named.
        const bool zeroIsAValue = findRule(RuleScope::ElectricMotor, column)->zeroAllowed;
        EXPECT_EQ(firstMissingInput(in, green),
                  zeroIsAValue ? std::nullopt : std::optional<std::string_view>(column));
        // Runs the real electric sweep on the same project: what the comparison calls missing must
        // be what the sweep refuses, and what it accepts must run to the end.
        const SweepResult result =
            runEvaluation(p.container, EvaluationRequest{Motor::Electric, choice, true});
        EXPECT_EQ(result.status, zeroIsAValue ? SweepStatus::Completed : SweepStatus::Refused) << column;
        if (!zeroIsAValue) {
            // The refusal begins with the name of the value, so the user learns which one is
            // lacking. With the ICMS at 0 there is no refusal to look at.
            EXPECT_TRUE(result.message.startsWith(valueName(RuleScope::ElectricMotor, column))) << column;
        }
    }
    OpenProject p(workedLayout());
    const AnalysisInputs in = readAnalysisInputs(p.container, FactorChoice{Factor::Evapotranspiration, 3});
    // The counterpart of the loops above: the unchanged project is complete for all three options,
    // so each gap found there comes from the value set to 0.
    for (MotorOption option : motorOptions)
        EXPECT_EQ(firstMissingInput(in, option), std::nullopt);
    EXPECT_TRUE(tariffValuesComplete(p.container.mainTable(), Tariff::Green));
    EXPECT_TRUE(tariffValuesComplete(p.container.mainTable(), Tariff::ConventionalA));
}

// With several inputs at fault the comparison names the one "Calcular" of that option names, in the order
// of the table of inputs, with the same words where the value is out of its range; the discount and its
// hours under the conventional tariff A are held to their ranges as that tariff's panel holds them.
TEST(AnalysisOfAProject, NamesTheInputTheEvaluationOfTheOptionNames) {
    struct Case {
        const char* name;
        std::map<std::string, double> values;
        MotorOption option;
        std::string_view column;
        bool missing;
    };
    for (const Case& c : {
             Case{"labour and productivity", {{"INSS", 0}, {"PRODMI", 0}}, green, column::PRODMI, true},
             Case{"network", {{"PREDEELET", 0}, {"DISRELETRICA", 5000}}, green, column::DISRELETRICA, false},
             Case{"discount under the tariff A", {{"DESC", 150}}, conventional, column::DESC, false},
             Case{"hours under the tariff A", {{"HDESC", 30}}, conventional, column::HDESC, false},
             Case{"diesel", {{"CONSESPEC", 0}, {"POLEO", 0}, {"ICMS", 150}}, diesel, column::POLEO, true},
         }) {
        SCOPED_TRACE(c.name);
        ProjectLayout layout = workedLayout();
        for (const auto& [column, value] : c.values)
            layout.main[column] = value;
        OpenProject p(layout);
        const FactorChoice choice{Factor::Evapotranspiration, 3};
        const AnalysisInputs in = readAnalysisInputs(p.container, choice);
        const std::optional<InputProblem> problem = firstInputProblem(in, c.option);
        ASSERT_TRUE(problem.has_value());
        EXPECT_EQ(problem->column, c.column);
        EXPECT_EQ(problem->missing, c.missing);
        if (c.option.motor == Motor::Electric)
            storeTariff(p.container.mainTable(), c.option.tariff);
        const SweepResult refused =
            runEvaluation(p.container, EvaluationRequest{c.option.motor, choice, true});
        ASSERT_TRUE(refused.fault.has_value());
        EXPECT_EQ(refused.fault->column, c.column);
        if (!c.missing) {
            EXPECT_EQ(s(problem->message), s(refused.message));
        }
    }
}

TEST(AnalysisTexts, ComparisonOfTheWorkedExample) {
    const AnalysisTable t = comparisonTable(compareMotors(worked()), comma);
    EXPECT_EQ(s(t.title), "Qual motor compensa");
    EXPECT_EQ(t.headings,
              (QStringList{QString::fromUtf8("Nível"), QString::fromUtf8("Evapotranspiração (mm/dia)"),
                           QString::fromUtf8("Motor elétrico (Tarifa Verde)"),
                           QString::fromUtf8("Motor elétrico (Tarifa Convencional A)"),
                           QStringLiteral("Motor Diesel"), QStringLiteral("Mais barato"),
                           QString::fromUtf8("Motor elétrico (Tarifa Verde): a mais que o mais barato"),
                           QString::fromUtf8("Motor elétrico (Tarifa Convencional A): a mais que o "
                                             "mais barato"),
                           QStringLiteral("Motor Diesel: a mais que o mais barato")}));
    ASSERT_EQ(t.rows.size(), 3u);
    // Nine cells: number, level, three totals, the name of the cheapest and three differences. The
    // cheapest option's own difference is written 0,00 and not left blank.
    EXPECT_EQ(t.rows[1], (QStringList{"2", "5", "1299,03", "1317,64", "1134,85", "Motor Diesel", "164,18",
                                      "182,79", "0,00"}));
    EXPECT_EQ(t.notes,
              QStringList{QString::fromUtf8("Os custos totais não se cruzam entre os níveis calculados.")});

    AnalysisInputs in = worked();
    in.model.TCONSUMOA = 0;
    const AnalysisTable incomplete = comparisonTable(compareMotors(in), QLatin1Char('.'));
    // An incomplete option loses both its columns, the total and the difference: 3 + 2 × 2 = 7
    // headings in place of nine.
    EXPECT_EQ(incomplete.headings.size(), 7);
    EXPECT_EQ(incomplete.rows[0],
              (QStringList{"1", "4", "1239.03", "1074.85", "Motor Diesel", "164.18", "0.00"}));
    // The note about the option left out comes first, before any sentence about meetings, and
    // explains why its columns are absent.
    EXPECT_EQ(
        incomplete.notes.front(),
        QString::fromUtf8("Motor elétrico (Tarifa Convencional A): Valores incompletos: falta Tarifa de "
                          "consumo."));
}

TEST(AnalysisTexts, CompositionSensitivityAndPaysOff) {
    // The settings are filled by position: the option, the number of the level for the
    // sensitivity, its move in percent and the expected increase in percent.
    const Analysis a = analyse(worked(), AnalysisSettings{green, 2, 20, 80});
    const std::vector<AnalysisTable> tables = analysisTables(a, comma);
    ASSERT_EQ(tables.size(), 4u);
    EXPECT_EQ(s(tables[1].title), "Composição do custo");
    EXPECT_EQ(s(tables[2].title), "O que mais pesa");
    EXPECT_EQ(s(tables[3].title), "Vale a pena?");

    const AnalysisTable& k = tables[1];
    EXPECT_EQ(k.headings.mid(0, 3), (QStringList{"Parte", "4 mm/dia (R$/ha/ano)", "4 mm/dia (%)"}));
    // The six parts of the green tariff come first, then the total in row 6; the cost of the whole
    // area closes the table in row 8.
    ASSERT_EQ(k.rows.size(), 9u);
    // Each level has two columns, the amount and its share. At 4 mm/dia the water is 240,00 of
    // 1239,03, or 19,37 %; at 5 mm/dia it is 300,00 and 23,10 %.
    EXPECT_EQ(k.rows[3].mid(0, 5),
              (QStringList{QString::fromUtf8("Água"), "240,00", "19,37", "300,00", "23,10"}));
    EXPECT_EQ(k.rows[6].mid(3, 2), (QStringList{"1299,03", "100,00"}));
    // The amounts are the total times 10 ha. The share column is empty here, as this row isn't a
    // part of the total per hectare.
    EXPECT_EQ(k.rows[8].mid(0, 4), (QStringList{QString::fromUtf8("Custo total anual da área (R$/ano)"),
                                                "12390,30", "", "12990,30"}));

    const AnalysisTable& w = tables[2];
    EXPECT_EQ(s(w.subtitle),
              "Motor elétrico (Tarifa Verde): cada valor movido -20 % e +20 % sozinho, no nível 2 "
              "(5 mm/dia); custo total anual do nível: 1299,03 R$/ha/ano");
    // The first row is the input that weighs most. Changes carry their sign even when positive,
    // unlike the values before them.
    EXPECT_EQ(w.rows.front(), (QStringList{QString::fromUtf8("Preço de aquisição do sistema (R$/ha)"), "3000",
                                           "2400", "3600", "-106,19", "+106,19"}));

    const AnalysisTable& p = tables[3];
    EXPECT_EQ(s(p.subtitle),
              "Motor elétrico (Tarifa Verde): aumento de produção esperado com a irrigação de 80 %");
    EXPECT_EQ(p.headings.mid(4, 3),
              (QStringList{QString::fromUtf8("5 mm/dia: acréscimo necessário (%)"), "5 mm/dia: paga?",
                           QString::fromUtf8("5 mm/dia: resultado líquido (R$/ha/ano)")}));
    // Joins the productivity with the three cells of 5 mm/dia. This row and the one for 1600 kg/ha
    // stand on the two sides of the limit: 80 % covers the 72,17 % needed here but not the 81,19 %
    // there.
    EXPECT_EQ(p.rows[4].mid(0, 1) + p.rows[4].mid(4, 3), (QStringList{"1800,0", "72,17", "sim", "140,97"}));
    EXPECT_EQ(p.rows[3].mid(4, 3), (QStringList{"81,19", QString::fromUtf8("não"), "-19,03"}));
}

// The sensitivity's subtitle holds a ';': the CSV quotes that field, the batch command's text writes it bare.
TEST(AnalysisTexts, CsvQuotesAFieldHoldingASemicolonAndTheTextDoesNot) {
    const Analysis a = analyse(worked(), AnalysisSettings{green, 1, 20, 80});
    const QString subtitle = analysisTables(a, comma)[2].subtitle;
    ASSERT_TRUE(subtitle.contains(QLatin1Char(';')));
    ASSERT_FALSE(subtitle.contains(QLatin1Char('"')));
    const QString csv = QString::fromUtf8(analysisCsv(a, comma).mid(3));
    EXPECT_TRUE(csv.contains(QStringLiteral("\nO que mais pesa\n\"") + subtitle + QStringLiteral("\"\n")));
    const QString text = analysisText(a, comma);
    EXPECT_TRUE(text.contains(QStringLiteral("\nO que mais pesa\n") + subtitle + QLatin1Char('\n')));
    EXPECT_FALSE(text.contains(QLatin1Char('"') + subtitle));
}

TEST(AnalysisTexts, CsvTextAndJsonShowTheSameAnalysis) {
    const Analysis a = analyse(worked(Factor::MotorPower, {2, 4, 6, 8}), AnalysisSettings{diesel, 1, 20, 80});
    const QByteArray csv = analysisCsv(a, comma);
    // The three bytes are the byte order mark of UTF-8, by which spreadsheets recognise the
    // accented letters. They are cut off before the text is compared.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(csv.mid(3));
    EXPECT_TRUE(text.startsWith(QStringLiteral("Qual motor compensa\n")));
    EXPECT_TRUE(text.contains(QString::fromUtf8("\nNível;Potência (cv/ha);")));
    // The fields are parted by semicolons because the comma is already the decimal separator in
    // the numbers.
    EXPECT_TRUE(text.contains(QStringLiteral("\n3;6;1619,87;1675,71;1662,85;")));
    EXPECT_TRUE(text.contains(QString::fromUtf8(
        "\nO motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 5,17 cv/ha.\n")));
    // A blank line parts one table from the next, so the titles can be found in the single stream
    // of text.
    EXPECT_TRUE(text.contains(QStringLiteral("\n\nO que mais pesa\n")));
    // The batch command's text: the same fields, between tabs.
    const QString tabs = analysisText(a, comma);
    EXPECT_TRUE(tabs.contains(QStringLiteral("\n3\t6\t1619,87\t1675,71\t1662,85\t")));

    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(analysisJson(a), &error).object();
    // If the text can't be parsed, `object()` gives an empty object and doesn't fail, so the
    // parser's own verdict is checked before anything is read from it.
    ASSERT_EQ(error.error, QJsonParseError::NoError);
    const QJsonObject comparison = root[QStringLiteral("qualMotor")].toObject();
    const QJsonArray options = comparison[QStringLiteral("opcoes")].toArray();
    ASSERT_EQ(options.size(), 3);
    // Numbers are written as numbers with their point, whatever separator the texts use, and the
    // rounded totals come back as the same doubles.
    EXPECT_EQ(options[2].toObject()[QStringLiteral("custosTotais")].toArray(),
              (QJsonArray{1134.85, 1398.85, 1662.85, 1926.85}));
    const QJsonArray meetings = comparison[QStringLiteral("cruzamentos")].toArray();
    ASSERT_EQ(meetings.size(), 2);
    // The JSON keeps the full crossing, 5,1701..., where the sentence in the CSV shortens it to
    // 5,17.
    EXPECT_NEAR(meetings[0].toObject()[QStringLiteral("de")].toDouble(), 4 + 2 * (60.60 / 103.58), 1e-9);
    const QJsonObject pays = root[QStringLiteral("valeAPena")].toObject();
    EXPECT_EQ(pays[QStringLiteral("aumentoEsperado")].toDouble(), 80);
    // Diesel at 2 cv/ha: 1134,85 × 100 / (50 × 2 × 0,01 × 80) = 1418,5625 kg/ha.
    EXPECT_NEAR(pays[QStringLiteral("niveis")]
                    .toArray()[0]
                    .toObject()[QStringLiteral("produtividadeMinima")]
                    .toDouble(),
                1418.5625, 1e-9);
    const QJsonArray effects =
        root[QStringLiteral("oQueMaisPesa")].toObject()[QStringLiteral("entradas")].toArray();
    ASSERT_FALSE(effects.isEmpty());
    // The list of inputs is exported whole; it isn't cut to the ones that weigh most.
    EXPECT_EQ(effects.size(), static_cast<qsizetype>(a.sensitivity.effects.size()));
}

} // namespace
