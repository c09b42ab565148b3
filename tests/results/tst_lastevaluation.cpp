// The factor and level count of the last evaluation, read back from what a project's tables hold.
#include "costmodel/evaluation.h"
#include "results/lastevaluation.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <string>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Rows numbered 1..n with the given values; those marked computed hold a total cost.
std::vector<Row> computedRows(Factor k, const std::vector<double>& values, std::size_t computed) {
    std::vector<Row> rows = levelRows(k, values);
    // The second bound leaves the rows from computed onwards without a CTOTAL: four values with
    // computed 2 give totals 1000 and 1001 in the first two rows only. A count of 0 writes no
    // total at all, and one above the number of rows is cut off by the first bound.
    for (std::size_t i = 0; i < rows.size() && i < computed; ++i)
        rows[i]["CTOTAL"] = 1000.0 + static_cast<double>(i);
    return rows;
}

struct LastEvaluationCase {
    // Becomes the last part of the test's name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::map<Factor, std::vector<Row>> tables; // the factor tables written apart from the worked example
    // Empty when the tables do not point to exactly one evaluation.
    std::optional<FactorChoice> expected;
};

class LastEvaluation : public ::testing::TestWithParam<LastEvaluationCase> {};

TEST_P(LastEvaluation, IsReadFromTheTables) {
    const LastEvaluationCase& c = GetParam();
    ProjectLayout layout;
    // A factor missing from the map keeps the rows ProjectLayout starts with, so an empty map
    // tests the worked example alone. The rows have to be in the layout before OpenProject is
    // built from it.
    for (const auto& [k, rows] : c.tables)
        layout.rows[static_cast<std::size_t>(factorIndex(k))] = rows;
    OpenProject p(layout);
    const std::optional<FactorChoice> found = lastEvaluatedChoice(p.container);
    // Ends the test when only one side holds a choice, so c.expected can be dereferenced whenever
    // found holds one.
    ASSERT_EQ(found.has_value(), c.expected.has_value());
    if (found) {
        EXPECT_EQ(found->factor, c.expected->factor);
        EXPECT_EQ(found->levels, c.expected->levels);
    }
}

// The levels expected are the rows of the table, not the computed ones: four rows with two totals
// give 4, but no total at all gives nothing. Two factors with totals are ambiguous and give
// nothing either. FATOR has to run 1, 2, 3 without a gap, so 1 followed by 3 is rejected, and nine
// rows are one more than the eight still accepted.
INSTANTIATE_TEST_SUITE_P(
    Results, LastEvaluation,
    ::testing::Values(
        LastEvaluationCase{"SingleValuesOnly", {}, std::nullopt},
        LastEvaluationCase{
            "ThreeComputedLevels",
            {{Factor::Evapotranspiration, computedRows(Factor::Evapotranspiration, {4, 5, 6}, 3)}},
            FactorChoice{Factor::Evapotranspiration, 3}},
        LastEvaluationCase{"EightComputedLevels",
                           {{Factor::Area, computedRows(Factor::Area, {1, 2, 3, 4, 5, 6, 7, 8}, 8)}},
                           FactorChoice{Factor::Area, 8}},
        LastEvaluationCase{"OneComputedLevel",
                           {{Factor::HoursPerDay, computedRows(Factor::HoursPerDay, {8}, 1)}},
                           FactorChoice{Factor::HoursPerDay, 1}},
        LastEvaluationCase{"LevelsAddedAfterTheEvaluationCount",
                           {{Factor::SystemLife, computedRows(Factor::SystemLife, {5, 10, 15, 20}, 2)}},
                           FactorChoice{Factor::SystemLife, 4}},
        LastEvaluationCase{"LevelsTypedButNotComputed",
                           {{Factor::SystemLife, computedRows(Factor::SystemLife, {5, 10, 15}, 0)}},
                           std::nullopt},
        LastEvaluationCase{
            "TwoFactorsHoldResults",
            {{Factor::Evapotranspiration, computedRows(Factor::Evapotranspiration, {4, 5, 6}, 3)},
             {Factor::OperatingMonths, computedRows(Factor::OperatingMonths, {4, 6}, 2)}},
            std::nullopt},
        LastEvaluationCase{
            "NumbersOutOfOrder",
            {{Factor::Evapotranspiration,
              {{{"FATOR", 1}, {"ETC", 4}, {"CTOTAL", 900}}, {{"FATOR", 3}, {"ETC", 5}, {"CTOTAL", 950}}}}},
            std::nullopt},
        LastEvaluationCase{"ARowWithoutANumber",
                           {{Factor::Evapotranspiration,
                             {{{"FATOR", 1}, {"ETC", 4}, {"CTOTAL", 900}}, {{"ETC", 5}, {"CTOTAL", 950}}}}},
                           std::nullopt},
        LastEvaluationCase{"MoreRowsThanLevelsCanBe",
                           {{Factor::Area, computedRows(Factor::Area, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 9)}},
                           std::nullopt},
        LastEvaluationCase{"AnEmptyTable", {{Factor::Area, {}}}, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A sweep run on the worked example is what the tables then hold; with no project open there is nothing.
TEST(LastEvaluationAfterASweep, IsTheOneRun) {
    ProjectLayout layout;
    OpenProject p(layout);
    const FactorChoice months{Factor::OperatingMonths, 3};
    // The loop below moves to rows 0 to 2, so the table must first be fitted to three levels.
    fitLevelRows(p.container, Factor::OperatingMonths, months.levels);
    Table& t = p.container.factorTable(Factor::OperatingMonths);
    for (int row = 0; row < months.levels; ++row) {
        t.moveTo(row);
        t.edit();
        // Gives 4, 6 and 8 months; post follows before the cursor moves to the next row.
        t.setFloat(column::MESESOP, 4.0 + 2 * row);
        t.post();
    }
    // Levels typed but not evaluated do not count, which also shows that the choice found further
    // down comes from the run.
    EXPECT_FALSE(lastEvaluatedChoice(p.container).has_value());
    ASSERT_EQ(runEvaluation(p.container, {Motor::Diesel, months, false}).status, SweepStatus::Completed);
    const std::optional<FactorChoice> found = lastEvaluatedChoice(p.container);
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(found->factor, std::optional<Factor>(Factor::OperatingMonths));
    EXPECT_EQ(found->levels, 3);
    // Only the project is closed; the container still exists and is asked again with no project in
    // it.
    p.close();
    EXPECT_FALSE(lastEvaluatedChoice(p.container).has_value());
}

} // namespace
