/*
 * Checks the table that buildProductionIncreaseTable makes from an open project against values
 * worked out by hand. A test builds a layout with withLevels, opens it as an OpenProject, passes
 * its container with a factor and a level count to the build, and reads the result. In the result,
 * cells are addressed column first, then row: column 0 is a heading over six productivities, and a
 * finished level column is a cost over six percentages. A percentage is cost × 10000 /
 * (productivity × PPAL × LUC), so 500 × 10000 / (1000 × 2 × 50) gives 50,00.
 */
#include "numberformat.h"
#include "productionincrease.h"
#include "projectfixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');

// A project whose chosen factor table holds the given (level value, CTOTAL) records.
ProjectLayout withLevels(Factor k, const std::vector<std::pair<double, double>>& records, Row main = {}) {
    // Starts from the default layout, so columns that main does not name keep its values. Tests
    // without a main row rely on this for a ladder from 1000 to 2000.
    ProjectLayout layout;
    std::vector<Row> rows;
    // FATOR numbers the records from 1 in list order. An empty list leaves rows empty, which gives
    // a factor table without records.
    for (std::size_t i = 0; i < records.size(); ++i)
        rows.push_back({{"FATOR", double(i + 1)},
                        {std::string(factorInfo(k).valueColumn), records[i].first},
                        {"CTOTAL", records[i].second}});
    layout.rows[static_cast<std::size_t>(k)] = rows;
    for (const auto& [column, value] : main)
        layout.main[column] = value;
    return layout;
}

// Column j with its heading in row 0. at() throws when the table has fewer columns, so a wrong
// shape ends the test with an error instead of reading past the end.
std::vector<QString> column(const ProductionIncreaseTable& t, int j) {
    return t.cells.at(static_cast<std::size_t>(j));
}

std::vector<QString> texts(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

// The ladder climbs in five equal steps of (2000 - 1000) / 5 = 200, giving six rows. The
// percentage falls as productivity rises: at 1200 it is 5000000 / 120000 = 41.666..., shown as
// 41,67.
TEST(ProductionIncrease, WorkedExample) {
    OpenProject p(withLevels(Factor::Evapotranspiration, {{5, 500}},
                             {{"PRODMI", 1000}, {"PRODMA", 2000}, {"PPAL", 2}, {"LUC", 50}}));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 1}, comma);
    ASSERT_FALSE(t.failed) << t.error.toStdString();
    EXPECT_EQ(t.levels, 1);
    ASSERT_EQ(t.cells.size(), 2u);
    EXPECT_EQ(column(t, 0),
              texts({"Prod./Custo", "1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"}));
    EXPECT_EQ(column(t, 1), texts({"500,00", "50,00", "41,67", "35,71", "31,25", "27,78", "25,00"}));
    EXPECT_EQ(t.chartTitle, QString::fromUtf8("Evapotranspiração"));
    EXPECT_EQ(t.columnsDone, 1);
    ASSERT_EQ(t.series.size(), 1u);
    EXPECT_EQ(t.series[0].title, QStringLiteral(" 5 mm"));
    ASSERT_EQ(t.series[0].points.size(), 6u);
    EXPECT_EQ(t.series[0].points[1].x, 1200.0);
    // The exact comparison passes only if the point carries the rounded 41.67 and not 41.666...,
    // so the chart agrees with the text in the grid.
    EXPECT_EQ(t.series[0].points[1].y, 41.67);
    EXPECT_EQ(t.series[0].points[1].label, QStringLiteral("1200,0"));
}

// The numbers that enter a percentage are those the texts show.
struct Rounding {
    const char* name;
    Row main;
    double cost;
    const char* costText;
    const char* productivityText;
    const char* percentageText;
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the struct's
// namespace; without it a failure report would show the parameter as raw bytes.
void PrintTo(const Rounding& c, std::ostream* os) {
    *os << c.name;
}

class Roundings : public ::testing::TestWithParam<Rounding> {};

TEST_P(Roundings, ShownNumbersEnterThePercentage) {
    const auto& c = GetParam();
    OpenProject p(withLevels(Factor::Evapotranspiration, {{5, c.cost}}, c.main));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 1}, comma);
    ASSERT_FALSE(t.failed) << t.error.toStdString();
    EXPECT_EQ(t.cells[1][0], QString::fromUtf8(c.costText));
    EXPECT_EQ(t.cells[0][1], QString::fromUtf8(c.productivityText));
    EXPECT_EQ(t.cells[1][1], QString::fromUtf8(c.percentageText));
    EXPECT_EQ(t.series[0].points[0].y, parseNumber(QString::fromUtf8(c.percentageText), comma));
}

// With LUC 10, PPAL 1 and productivity 100 the percentage is ten times the cost, so the cost's third
// decimal would show if the unrounded cost were used; likewise a productivity of 100.04.
INSTANTIATE_TEST_SUITE_P(
    ProductionIncrease, Roundings,
    ::testing::Values(Rounding{"CostRoundedToTwoDecimals",
                               {{"PRODMI", 100}, {"PRODMA", 100}, {"PPAL", 1}, {"LUC", 10}},
                               1234.567,
                               "1234,57",
                               "100,0",
                               "12345,70"},
                      Rounding{"ProductivityRoundedToOneDecimal",
                               {{"PRODMI", 100.04}, {"PRODMA", 100.04}, {"PPAL", 1}, {"LUC", 10}},
                               1234.5,
                               "1234,50",
                               "100,0",
                               "12345,00"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProductionIncrease, FallingLadderWhenMaximumIsBelowMinimum) {
    OpenProject p(withLevels(Factor::Evapotranspiration, {{5, 500}},
                             {{"PRODMI", 2000}, {"PRODMA", 1000}, {"PPAL", 2}, {"LUC", 50}}));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 1}, comma);
    // The step is signed: (1000 - 2000) / 5 = -200, so the rows descend and are not sorted.
    EXPECT_EQ(column(t, 0),
              texts({"Prod./Custo", "2000,0", "1800,0", "1600,0", "1400,0", "1200,0", "1000,0"}));
    EXPECT_EQ(t.cells[1][6], QStringLiteral("50,00"));
}

TEST(ProductionIncrease, EqualBoundsGiveEqualRows) {
    OpenProject p(withLevels(Factor::Evapotranspiration, {{5, 500}},
                             {{"PRODMI", 1500}, {"PRODMA", 1500}, {"PPAL", 2}, {"LUC", 50}}));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 1}, comma);
    // Starts at row 2 because row 1 is the reference for the percentages. The step is 0, yet each
    // rung still gets its own row; the table is not shortened.
    for (int i = 2; i <= 6; ++i) {
        EXPECT_EQ(t.cells[0][static_cast<std::size_t>(i)], QStringLiteral("1500,0"));
        EXPECT_EQ(t.cells[1][static_cast<std::size_t>(i)], t.cells[1][1]);
    }
}

TEST(ProductionIncrease, ShortTableRepeatsItsLastRecord) {
    // Three records for five levels: levels 4 and 5 have no record of their own, so they take the
    // third, 20 with cost 700, including its title. They still count as done and raise no failure.
    OpenProject p(withLevels(Factor::SystemLife, {{5, 1000}, {10, 800}, {20, 700}}));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::SystemLife, 5}, comma);
    ASSERT_FALSE(t.failed);
    ASSERT_EQ(t.cells.size(), 6u);
    EXPECT_EQ(t.cells[1][0], QStringLiteral("1000,00"));
    EXPECT_EQ(t.cells[3][0], QStringLiteral("700,00"));
    EXPECT_EQ(column(t, 4), column(t, 3));
    EXPECT_EQ(column(t, 5), column(t, 3));
    EXPECT_EQ(t.series[3].title, QStringLiteral(" 20 anos"));
    EXPECT_EQ(t.series[4].title, QStringLiteral(" 20 anos"));
    EXPECT_EQ(t.columnsDone, 5);
    // The build reads rows by index: the cursor stays where it was, and the table tells the row a walk in
    // step with the columns ends on, for the results window to mark.
    EXPECT_EQ(t.lastRow, 2);
    EXPECT_EQ(p.container.table(4).currentIndex(), 0);
}

// The row a walk in step with the columns ends on: one past the last level while there are rows; on a
// failure, the failing level's row.
TEST(ProductionIncrease, LastRowFollowsTheLevels) {
    // Makes the denominator zero, so the build fails at the first level and the last case expects
    // row 0 instead of 2.
    const Row zeroPrice = {{"PPAL", 0}};
    struct Case {
        std::vector<std::pair<double, double>> records;
        int levels;
        Row main;
        int lastRow;
    };
    // When the build succeeds on a filled table, the expected row is the smaller of the level
    // count and the last row index: 3 levels over 3 records stop at min(3, 2) = 2, over 5 records
    // at min(3, 4) = 3.
    const std::vector<Case> cases = {
        {{{5, 1000}, {10, 800}, {20, 700}}, 3, {}, 2},
        {{{5, 1000}, {10, 800}, {20, 700}, {30, 600}, {40, 500}}, 3, {}, 3},
        {{{5, 1000}, {10, 800}}, 1, {}, 1},
        {{}, 2, {}, 0}, // opening an empty table starts inserting its first row
        {{{5, 1000}, {10, 800}, {20, 700}}, 3, zeroPrice, 0},
    };
    for (const Case& c : cases) {
        OpenProject p(withLevels(Factor::SystemLife, c.records, c.main));
        const ProductionIncreaseTable t =
            buildProductionIncreaseTable(p.container, {Factor::SystemLife, c.levels}, comma);
        EXPECT_EQ(t.lastRow, c.lastRow) << c.records.size() << " rows, " << c.levels << " levels";
    }
}

// Series titles: a blank, the level value in general notation, the unit suffix (no blank for months).
struct TitleCase {
    Factor k;
    double level;
    const char* title;
    const char* chartTitle;
};

class Titles : public ::testing::TestWithParam<TitleCase> {};

TEST_P(Titles, NameTheLevelAndFactor) {
    const auto& c = GetParam();
    OpenProject p(withLevels(c.k, {{c.level, 900}}));
    const ProductionIncreaseTable t = buildProductionIncreaseTable(p.container, {c.k, 1}, comma);
    ASSERT_EQ(t.series.size(), 1u);
    EXPECT_EQ(t.series[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(t.chartTitle, QString::fromUtf8(c.chartTitle));
}

// The whole value 6 must show no decimals, while 4.5 and 0.05 take the comma given to the build.
INSTANTIATE_TEST_SUITE_P(
    ProductionIncrease, Titles,
    ::testing::Values(TitleCase{Factor::OperatingMonths, 6, " 6meses", "Meses de Operação por ano"},
                      TitleCase{Factor::Evapotranspiration, 4.5, " 4,5 mm", "Evapotranspiração"},
                      TitleCase{Factor::WaterPrice, 0.05, " 0,05 R$/m3", "Preço da Água"},
                      TitleCase{Factor::HoursPerDay, 10, " 10 horas/dia", "Horas de Funcionamento"}));

TEST(ProductionIncrease, EmptyFactorTableReadsZero) {
    OpenProject p(withLevels(Factor::Evapotranspiration, {}));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 2}, comma);
    ASSERT_FALSE(t.failed);
    // The missing record counts as cost 0 over a nonzero denominator, so this is a result and not
    // a failure. A zero in the grid has no digit before the comma, unlike the series title below,
    // which reads 0.
    EXPECT_EQ(column(t, 1), texts({",00", ",00", ",00", ",00", ",00", ",00", ",00"}));
    EXPECT_EQ(t.series[1].title, QStringLiteral(" 0 mm"));
}

TEST(ProductionIncrease, NoFactorWritesOnlyTheLadder) {
    OpenProject p(withLevels(Factor::Evapotranspiration, {{5, 500}}));
    const ProductionIncreaseTable t = buildProductionIncreaseTable(p.container, {std::nullopt, 2}, comma);
    // The level count still sets the shape: two level columns of seven blank texts beside the
    // ladder, but no series.
    ASSERT_EQ(t.cells.size(), 3u);
    EXPECT_EQ(t.cells[0][6], QStringLiteral("2000,0"));
    EXPECT_EQ(column(t, 1), std::vector<QString>(7));
    EXPECT_TRUE(t.series.empty());
    EXPECT_TRUE(t.chartTitle.isEmpty());
}

TEST(ProductionIncrease, DotSeparator) {
    OpenProject p(withLevels(Factor::Evapotranspiration, {{4.5, 1234.567}}));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 1}, QLatin1Char('.'));
    EXPECT_EQ(t.cells[0][1], QStringLiteral("1000.0"));
    EXPECT_EQ(t.cells[1][0], QStringLiteral("1234.57"));
    EXPECT_EQ(t.series[0].title, QStringLiteral(" 4.5 mm"));
}

// A zero denominator stops the build in the first level column: the cost text is written, no percentage,
// no title, no points.
struct DivisionCase {
    const char* name;
    Row main;
    double cost;
    const char* messagePart;
};

void PrintTo(const DivisionCase& c, std::ostream* os) {
    *os << c.name;
}

class Divisions : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(Divisions, StopTheBuild) {
    const auto& c = GetParam();
    OpenProject p(withLevels(Factor::Evapotranspiration, {{5, c.cost}, {6, 600}}, c.main));
    const ProductionIncreaseTable t =
        buildProductionIncreaseTable(p.container, {Factor::Evapotranspiration, 2}, comma);
    EXPECT_TRUE(t.failed);
    EXPECT_TRUE(t.error.contains(QString::fromUtf8(c.messagePart))) << t.error.toStdString();
    EXPECT_EQ(t.columnsDone, 0);
    // Written before the division is tried, so it stands even for cost 0, which shows as ,00.
    EXPECT_FALSE(t.cells[1][0].isEmpty());
    EXPECT_TRUE(t.cells[1][1].isEmpty());
    EXPECT_TRUE(t.cells[2][0].isEmpty());
    // The ladder is complete before the first level is worked on, so its last row is there despite
    // the failure.
    EXPECT_EQ(t.cells[0][6].isEmpty(), false);
    for (const LevelSeries& s : t.series) {
        EXPECT_TRUE(s.points.empty());
        EXPECT_TRUE(s.title.isEmpty());
    }
}

// The message depends on the numerator: a cost of 500 over zero is a division by zero, while 0
// over 0 is an invalid operation. In ProductivityShownAsZero the stored 0.04 is not zero, but it
// rounds to 0.0 at one decimal, and the rounded number is the one that divides.
INSTANTIATE_TEST_SUITE_P(
    ProductionIncrease, Divisions,
    ::testing::Values(DivisionCase{"ZeroProfitability", {{"LUC", 0}}, 500, "divisão por zero"},
                      DivisionCase{"ZeroPrice", {{"PPAL", 0}}, 500, "divisão por zero"},
                      DivisionCase{"ProductivityShownAsZero", {{"PRODMI", 0.04}}, 500, "divisão por zero"},
                      DivisionCase{"ZeroOverZero", {{"LUC", 0}}, 0, "operação inválida"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
