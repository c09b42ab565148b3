// The heading line of an evaluation: the motor, the tariff and the palm-heart price of the record, as the
// results window shows them over its tables.
#include "results/evaluationheading.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

struct HeadingCase {
    const char* name;
    Motor motor;
    Tariff tariff;
    double price;
    char mark;
    const char* heading;
};

class EvaluationHeadingTest : public ::testing::TestWithParam<HeadingCase> {};

// The record "Calcular" makes for the worked example with the case's motor, tariff and price.
EvaluationRecord evaluated(const HeadingCase& c) {
    ProjectLayout layout;
    layout.main["MOTOR"] = storedValue(c.tariff);
    layout.main["PPAL"] = c.price;
    layout.rows[static_cast<std::size_t>(Factor::Evapotranspiration)] =
        levelRows(Factor::Evapotranspiration, {4, 5, 6});
    OpenProject p(layout);
    const Evaluation e = runRecordedEvaluation(
        p.container, EvaluationRequest{c.motor, FactorChoice{Factor::Evapotranspiration, 3}, true});
    EXPECT_TRUE(e.record.has_value()) << e.sweep.message.toStdString();
    return e.record.value_or(EvaluationRecord{});
}

} // namespace

TEST_P(EvaluationHeadingTest, SaysTheMotorTariffAndPrice) {
    const HeadingCase& c = GetParam();
    const EvaluationRecord record = evaluated(c);
    EXPECT_EQ(evaluationHeading(record, QLatin1Char(c.mark)).toStdString(), c.heading);
}

INSTANTIATE_TEST_SUITE_P(
    Records, EvaluationHeadingTest,
    ::testing::Values(
        HeadingCase{"GreenTariff", Motor::Electric, Tariff::Green, 2.5, ',',
                    "Motor elétrico · Tarifa Verde · Preço do palmito de primeira: 2,50 R$/kg"},
        HeadingCase{"ConventionalTariff", Motor::Electric, Tariff::ConventionalA, 10, ',',
                    "Motor elétrico · Tarifa Convencional A · Preço do palmito de primeira: 10,00 R$/kg"},
        // The diesel motor reads no tariff, whatever the main record holds.
        HeadingCase{"Diesel", Motor::Diesel, Tariff::Green, 2.005, ',',
                    "Motor Diesel · Preço do palmito de primeira: 2,01 R$/kg"},
        HeadingCase{"PointDecimals", Motor::Diesel, Tariff::ConventionalA, 0.5, '.',
                    "Motor Diesel · Preço do palmito de primeira: 0.50 R$/kg"}),
    [](const ::testing::TestParamInfo<HeadingCase>& info) { return std::string(info.param.name); });

// The parts are what the line joins, one a part, for a file that writes them in fields of their own.
TEST(EvaluationHeadingParts, OneAPart) {
    const EvaluationRecord record = evaluated({"", Motor::Electric, Tariff::ConventionalA, 3.25, ',', ""});
    const std::vector<QString> parts = evaluationHeadingParts(record, QLatin1Char(','));
    ASSERT_EQ(parts.size(), 3u);
    EXPECT_EQ(parts[0], QStringLiteral("Motor elétrico"));
    EXPECT_EQ(parts[1], QStringLiteral("Tarifa Convencional A"));
    EXPECT_EQ(parts[2], QStringLiteral("Preço do palmito de primeira: 3,25 R$/kg"));
}

// A record of the electric motor made before a tariff was chosen, or one without its inputs, leaves out
// what it does not know.
TEST(EvaluationHeadingParts, LeavesOutWhatTheRecordLacks) {
    EvaluationRecord record;
    record.motor = Motor::Electric;
    record.tariff = Tariff::NotChosen;
    EXPECT_EQ(evaluationHeading(record, QLatin1Char(',')), QStringLiteral("Motor elétrico"));
}
