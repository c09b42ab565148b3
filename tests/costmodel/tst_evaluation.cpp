// The rules of an evaluation, without windows: what must be given before a motor window opens, the tariff
// panels' values, the single value of every factor, the rebuilding of the chosen factor's level rows, and
// "Calcular" choosing the sweep of its motor.
#include "costmodel/evaluation.h"
#include "tests/fixtures/projectfixture.h"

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

INSTANTIATE_TEST_SUITE_P(Evaluation, BaseInputs, ::testing::ValuesIn(baseInputColumns),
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
    EXPECT_EQ(firstFactorWithoutValue(closed), Factor::Evapotranspiration);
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

// Every factor but the water price needs a value on its table's current record.
TEST(Evaluation, SingleValues) {
    OpenProject p(ProjectLayout{});
    EXPECT_FALSE(firstFactorWithoutValue(p.container).has_value());
    p.container.factorTable(Factor::WaterPrice).setFloat(column::PAGUA, 0);
    EXPECT_FALSE(firstFactorWithoutValue(p.container).has_value());
    p.container.factorTable(Factor::HoursPerDay).setValue(column::HDIA, std::nullopt);
    p.container.factorTable(Factor::Area).setFloat(column::AREA, 0);
    EXPECT_EQ(firstFactorWithoutValue(p.container), Factor::Area);
}

// Opening the entry window rebuilds the chosen table: exactly N blank rows numbered 1..N, stored, the first
// one current; the other tables keep their values.
class LevelRows : public ::testing::TestWithParam<int> {};

TEST_P(LevelRows, AreRebuiltBlankAndNumbered) {
    const int levels = GetParam();
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::SystemLife)] = levelRows(Factor::SystemLife, {5, 10, 15, 20, 25});
    OpenProject p(layout);
    prepareLevelRows(p.container, Factor::SystemLife, levels);
    const Table& t = p.container.factorTable(Factor::SystemLife);
    EXPECT_EQ(t.currentIndex(), 0);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::SystemLife);
    ASSERT_EQ(static_cast<int>(rows.size()), levels);
    for (int i = 0; i < levels; ++i) {
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].at("FATOR"), i + 1.0);
        EXPECT_FALSE(rows[static_cast<std::size_t>(i)].at("VUTIL").has_value());
    }
    EXPECT_EQ(readFactorTable(p.mainFile, Factor::Evapotranspiration).at(0).at("ETC"), 5.0);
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
