// The rules of an evaluation, without windows: what must be given before a motor window opens, the tariff
// panels' values, the single value of every factor, the fitting of the chosen factor's level rows, and
// "Calcular" choosing the sweep of its motor.
#include "costmodel/evaluation.h"
#include "tests/fixtures/filereplacements.h"
#include "tests/fixtures/projectfixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

#include <string>

using namespace jaravel;
using namespace jaravel::testing;

TEST(Tariff, StoredValuesAreKept) {
    EXPECT_EQ(storedValue(Tariff::Green), 0);
    EXPECT_EQ(storedValue(Tariff::ConventionalA), 1);
    EXPECT_EQ(storedValue(Tariff::NotChosen), 100);
    EXPECT_EQ(tariffFromStored(0), Tariff::Green);
    EXPECT_EQ(tariffFromStored(1), Tariff::ConventionalA);
    for (int other : {100, 2, -1, 7})
        EXPECT_EQ(tariffFromStored(other), Tariff::NotChosen) << other;
}

TEST(Factors, PlacesAndTables) {
    int place = 0;
    for (Factor k : allFactors) {
        EXPECT_EQ(factorIndex(k), place);
        EXPECT_EQ(factorAt(place), k);
        EXPECT_EQ(factorInfo(k).tableNumber, place + 2);
        ++place;
    }
    EXPECT_FALSE(factorAt(-1).has_value());
    EXPECT_FALSE(factorAt(factorCount).has_value());
    EXPECT_EQ(factorInfo(Factor::WaterPrice).valueColumn, column::PAGUA);
}

// Each of the base inputs left blank is the one named; left 0, it is named unless a zero means something
// there (the maintenance).
class BaseInputs : public ::testing::TestWithParam<std::string_view> {};

TEST_P(BaseInputs, AMissingOneIsNamed) {
    OpenProject p(ProjectLayout{});
    EXPECT_FALSE(firstMissingBaseInput(p.container).has_value());
    p.container.mainTable().setFloat(GetParam(), 0);
    if (GetParam() == column::MANUT)
        EXPECT_FALSE(firstMissingBaseInput(p.container).has_value());
    else
        EXPECT_EQ(firstMissingBaseInput(p.container), GetParam());
    p.container.mainTable().setValue(GetParam(), std::nullopt);
    EXPECT_EQ(firstMissingBaseInput(p.container), GetParam());
}

// The inputs of the main window and its labour panel, as the table of inputs holds them.
static std::vector<std::string_view> baseInputColumns() {
    std::vector<std::string_view> out;
    for (const EvaluationInput& in : evaluationInputs())
        if (in.scope() == RuleScope::Base)
            out.push_back(in.column());
    return out;
}

INSTANTIATE_TEST_SUITE_P(Evaluation, BaseInputs, ::testing::ValuesIn(baseInputColumns()),
                         [](const auto& info) { return std::string(info.param); });

// In the order of the main window's boxes; the profitability is one of them (1 to 100).
TEST(Evaluation, BaseInputsInTheirOrderWithTheProfitability) {
    OpenProject p(ProjectLayout{});
    Table& main = p.container.mainTable();
    main.setFloat(column::LUC, 0);
    EXPECT_EQ(firstMissingBaseInput(p.container), column::LUC);
    main.setFloat(column::MANUT, 0);
    main.setFloat(column::PRODMI, 0);
    EXPECT_EQ(firstMissingBaseInput(p.container), column::PRODMI);
}

TEST(Evaluation, WithoutAProjectEveryBaseInputIsMissing) {
    ProjectTables closed;
    EXPECT_EQ(firstMissingBaseInput(closed), column::PRODMI);
    EXPECT_FALSE(tariffValuesComplete(closed.mainTable(), Tariff::Green));
}

struct TariffPanelCase {
    const char* name;
    Tariff tariff;
    std::string_view cleared; // a column cleared, or empty
    bool complete;
    bool zero = false; // cleared to 0 rather than left blank
};

class TariffPanels : public ::testing::TestWithParam<TariffPanelCase> {};

TEST_P(TariffPanels, NeedTheirOwnValues) {
    const TariffPanelCase& c = GetParam();
    OpenProject p(ProjectLayout{});
    if (!c.cleared.empty())
        p.container.mainTable().setValue(c.cleared, c.zero ? std::optional<double>(0) : std::nullopt);
    EXPECT_EQ(tariffValuesComplete(p.container.mainTable(), c.tariff), c.complete);
}

INSTANTIATE_TEST_SUITE_P(
    Evaluation, TariffPanels,
    ::testing::Values(TariffPanelCase{"GreenComplete", Tariff::Green, {}, true},
                      TariffPanelCase{"GreenConsumption", Tariff::Green, column::TCONSUMOV, false},
                      TariffPanelCase{"GreenDiscount", Tariff::Green, column::DESC, false},
                      // No discount is a discount of 0 %; no discounted hours under the green tariff is none.
                      TariffPanelCase{"GreenDiscountZero", Tariff::Green, column::DESC, true, true},
                      TariffPanelCase{"GreenHoursZero", Tariff::Green, column::HDESC, false, true},
                      TariffPanelCase{"GreenConsumptionZero", Tariff::Green, column::TCONSUMOV, false, true},
                      TariffPanelCase{"GreenHours", Tariff::Green, column::HDESC, false},
                      TariffPanelCase{"GreenDemand", Tariff::Green, column::TDEMANDAA, false},
                      TariffPanelCase{"GreenIgnoresTariffA", Tariff::Green, column::TCONSUMOA, true},
                      TariffPanelCase{"AComplete", Tariff::ConventionalA, {}, true},
                      TariffPanelCase{"AConsumption", Tariff::ConventionalA, column::TCONSUMOA, false},
                      TariffPanelCase{"ADemand", Tariff::ConventionalA, column::TDEMANDAA, false},
                      // The discount and its hours are read under the tariff A too; blank is no discount.
                      TariffPanelCase{"ADiscountBlank", Tariff::ConventionalA, column::DESC, true},
                      TariffPanelCase{"ADiscountHoursZero", Tariff::ConventionalA, column::HDESC, true, true},
                      TariffPanelCase{"NoneChosen", Tariff::NotChosen, {}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Evaluation, ChoosingATariffStoresItAtOnce) {
    OpenProject p(ProjectLayout{});
    Table& main = p.container.mainTable();
    storeTariff(main, Tariff::ConventionalA);
    EXPECT_TRUE(main.isEditing());
    EXPECT_FALSE(main.isModified());
    p.close();
    EXPECT_EQ(readTable(p.mainFile, mainTableColumns()).at(0).at("MOTOR"), 1.0);
}

// Opening the entry window fits the chosen table to the level count: the rows in their stored order are the
// levels, numbered 1..N; rows past N go, blank rows come up to N; what the kept rows hold stays (their
// computed costs too). The user is asked first only when a row that goes holds a value.
struct LevelFitCase {
    const char* name;
    std::vector<Row> stored;                 // the life table's rows (a missing column is blank)
    int levels;                              // the level count chosen
    std::vector<std::optional<double>> kept; // VUTIL of each row afterwards; the rows are numbered 1..N
    bool dropped;                            // levelsDroppedBy: a typed value goes
};

Row life(std::optional<double> number, std::optional<double> value, std::optional<double> total = {}) {
    Row row;
    if (number)
        row["FATOR"] = *number;
    if (value)
        row["VUTIL"] = *value;
    if (total)
        row["CTOTAL"] = *total;
    return row;
}

class LevelFit : public ::testing::TestWithParam<LevelFitCase> {};

TEST_P(LevelFit, KeepsWhatTheLevelsHold) {
    const LevelFitCase& c = GetParam();
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::SystemLife)] = c.stored;
    OpenProject p(layout);
    EXPECT_EQ(levelsDroppedBy(p.container, Factor::SystemLife, c.levels), c.dropped);
    fitLevelRows(p.container, Factor::SystemLife, c.levels);
    const Table& t = p.container.factorTable(Factor::SystemLife);
    EXPECT_EQ(t.currentIndex(), 0);
    EXPECT_EQ(t.recordCount(), c.levels);
    // Nothing is left to drop once the rows fit.
    EXPECT_FALSE(levelsDroppedBy(p.container, Factor::SystemLife, c.levels));
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::SystemLife);
    ASSERT_EQ(rows.size(), c.kept.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("FATOR"), std::optional<double>(i + 1.0)) << i;
        EXPECT_EQ(rows[i].at("VUTIL"), c.kept[i]) << i;
        // A kept row keeps its computed cost; an added one has none.
        const std::optional<double> total = i < c.stored.size() && c.stored[i].contains("CTOTAL")
                                                ? std::optional<double>(c.stored[i].at("CTOTAL"))
                                                : std::nullopt;
        EXPECT_EQ(rows[i].at("CTOTAL"), total) << i;
    }
    // The other tables keep their values.
    EXPECT_EQ(readFactorTable(p.mainFile, Factor::Evapotranspiration).at(0).at("ETC"), 5.0);
}

const std::optional<double> blank;

INSTANTIATE_TEST_SUITE_P(
    Evaluation, LevelFit,
    ::testing::Values(
        LevelFitCase{"SameCountKeepsEveryLevel",
                     {life(1, 5, 900), life(2, 10, 800), life(3, 15, 700)},
                     3,
                     {5, 10, 15},
                     false},
        LevelFitCase{"FewerLevelsDropTypedRows",
                     {life(1, 5), life(2, 10), life(3, 15), life(4, 20), life(5, 25)},
                     3,
                     {5, 10, 15},
                     true},
        LevelFitCase{
            "MoreLevelsAddBlankRows", {life(1, 5, 900), life(2, 10, 800)}, 4, {5, 10, blank, blank}, false},
        LevelFitCase{"TheSingleValueBecomesTheFirstLevel", {life(blank, 10)}, 3, {10, blank, blank}, false},
        LevelFitCase{"BlankRowsPastTheCountGoWithoutAQuestion",
                     {life(1, 5), life(2, blank), life(3, blank)},
                     1,
                     {5},
                     false},
        LevelFitCase{"ATypedZeroPastTheCountIsAValue", {life(1, 5), life(2, 0)}, 1, {5}, true},
        LevelFitCase{"OnlyTheLastRowHoldsAValue",
                     {life(1, blank), life(2, blank), life(3, 7)},
                     2,
                     {blank, blank},
                     true},
        LevelFitCase{"RowsOutOfOrderAreRenumberedAsStored",
                     {life(3, 15), life(1, 5), life(blank, 10)},
                     3,
                     {15, 5, 10},
                     false},
        LevelFitCase{"AnEmptyTableGetsBlankLevels", {}, 2, {blank, blank}, false},
        LevelFitCase{
            "EightLevels", {life(1, 5)}, 8, {5, blank, blank, blank, blank, blank, blank, blank}, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The fitted rows reach the disk in one store: the factor's table file is replaced once, whatever the
// number of levels, and no other file of the project is written.
class LevelRows : public ::testing::TestWithParam<int> {};

TEST_P(LevelRows, AreStoredInOneReplacementOfTheFile) {
    const int levels = GetParam();
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::SystemLife)] = levelRows(Factor::SystemLife, {5, 10, 15, 20, 25});
    OpenProject p(layout);
    const QString factorFile = QFileInfo(p.container.factorTable(Factor::SystemLife).fileName()).fileName();
    FileReplacements replacements(p.dir.path());
    ASSERT_TRUE(replacements.isWatching());
    fitLevelRows(p.container, Factor::SystemLife, levels);
    EXPECT_EQ(replacements.of(factorFile), 1);
    EXPECT_EQ(replacements.total(), 1);
    // What that one store wrote: N rows numbered 1..N keeping the stored levels, the first one current.
    EXPECT_EQ(p.container.factorTable(Factor::SystemLife).currentIndex(), 0);
    const auto rows = readFactorTable(p.mainFile, Factor::SystemLife);
    ASSERT_EQ(static_cast<int>(rows.size()), levels);
    for (int i = 0; i < levels; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].at("FATOR"), i + 1.0);
        const std::optional<double> stored = i < 5 ? std::optional<double>(5.0 * (i + 1)) : std::nullopt;
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].at("VUTIL"), stored);
    }
}

INSTANTIATE_TEST_SUITE_P(Evaluation, LevelRows, ::testing::Values(1, 3, 8));

// "Calcular" runs the sweep of the motor asked for: the electric one checks the tariff button, the diesel
// one does not; with no factor chosen nothing is computed.
TEST(Evaluation, RunsTheSweepOfTheMotor) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    OpenProject p(layout);
    const FactorChoice etc{Factor::Evapotranspiration, 3};
    const SweepResult refused = runEvaluation(p.container, {Motor::Electric, etc, false});
    EXPECT_EQ(refused.status, SweepStatus::Refused);
    EXPECT_EQ(refused.message, QString::fromUtf8(msgEscolhaTarifa));

    // The diesel motor has no tariff and writes its own costs: no demand cost (DANUAL is not a column of
    // this table), the water cost of each level.
    const SweepResult diesel = runEvaluation(p.container, {Motor::Diesel, etc, false});
    EXPECT_EQ(diesel.status, SweepStatus::Completed);
    const std::vector<CostTerms> dieselModel =
        evaluateLevels(Motor::Diesel, Factor::Evapotranspiration, workedInputs(), {4, 5, 6});
    const Table& t = p.container.factorTable(Factor::Evapotranspiration);
    for (int row = 0; row < 3; ++row)
        EXPECT_NEAR(*t.rowValue(row, column::CTOTAL), dieselModel[static_cast<std::size_t>(row)].CTOTAL,
                    1e-9);

    const SweepResult electric = runEvaluation(p.container, {Motor::Electric, etc, true});
    EXPECT_EQ(electric.status, SweepStatus::Completed);
    EXPECT_EQ(electric.levelsDone, 3);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::Evapotranspiration);
    EXPECT_NEAR(*rows.at(0).at("CTOTAL"), 1239.031, 5e-4);
    EXPECT_NEAR(*rows.at(2).at("CTOTAL"), 1359.031, 5e-4);
}

TEST(Evaluation, NoFactorChosenComputesNothing) {
    OpenProject p(ProjectLayout{});
    for (Motor motor : {Motor::Electric, Motor::Diesel})
        EXPECT_EQ(runEvaluation(p.container, {motor, FactorChoice{std::nullopt, 3}, true}).status,
                  SweepStatus::NoFactor);
}
