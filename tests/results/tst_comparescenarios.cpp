// Named scenarios side by side: each scenario's numbers equal those of its values stored and calculated, a
// scenario refused goes into the notes while the others go on, every scenario as cheap as the cheapest is
// marked, the VPL is the investment's, and the report's section follows the project's scenarios file.
#include "costmodel/numberformat.h"
#include "results/comparescenarios.h"
#include "results/investment.h"
#include "results/scenariofile.h"
#include "tests/fixtures/projectfixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');
const FactorChoice threeLevels{Factor::Evapotranspiration, 3};
const EvaluationRequest electric{Motor::Electric, threeLevels, true};

ProjectLayout workedLayout(double price = 2, int tariff = 0) {
    ProjectLayout layout;
    layout.main["MOTOR"] = tariff;
    layout.main["PPAL"] = price;
    layout.rows[static_cast<std::size_t>(Factor::Evapotranspiration)] =
        levelRows(Factor::Evapotranspiration, {4, 5, 6});
    return layout;
}

Scenario scenario(const char* name, std::vector<ValueChange> changes, std::optional<Motor> motor = {}) {
    return Scenario{QString::fromUtf8(name), std::move(changes), motor};
}

// The record of a project holding these values, calculated as "Calcular" does.
EvaluationRecord calculated(const ProjectLayout& layout, Motor motor) {
    OpenProject p(layout);
    const Evaluation e = runRecordedEvaluation(p.container, {motor, threeLevels, true});
    EXPECT_TRUE(e.record.has_value()) << e.sweep.message.toStdString();
    return e.record.value_or(EvaluationRecord{});
}

} // namespace

// Each scenario's totals and increases are those of its values stored and calculated the usual way; a
// scenario refused in the middle is named in the notes and the ones after it are still compared.
TEST(CompareScenarios, EachAsStoredAndCalculatedARefusedOneInTheNotes) {
    OpenProject p(workedLayout());
    const std::vector<Scenario> scenarios = {
        scenario("Preço 10", {{"PPAL", 10}}),
        scenario("Preço zero", {{"PPAL", 0}}),
        scenario("Diesel", {}, Motor::Diesel),
        scenario("Tarifa Convencional A", {{"MOTOR", 1}}),
    };
    const ScenarioComparison c = compareScenarios(p.container, electric, scenarios, 3, comma);
    ASSERT_EQ(c.scenarios.size(), 5u);
    EXPECT_EQ(c.levels, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(c.productivityRow, 3);

    struct Expected {
        std::size_t index;
        ProjectLayout layout;
        Motor motor;
    };
    for (const Expected& x :
         {Expected{0, workedLayout(), Motor::Electric}, Expected{1, workedLayout(10), Motor::Electric},
          Expected{3, workedLayout(), Motor::Diesel}, Expected{4, workedLayout(2, 1), Motor::Electric}}) {
        const EvaluationRecord r = calculated(x.layout, x.motor);
        const ComparedScenario& s = c.scenarios[x.index];
        SCOPED_TRACE(s.name.toStdString());
        ASSERT_TRUE(s.done()) << s.error.toStdString();
        ASSERT_EQ(s.totals.size(), 3u);
        ASSERT_EQ(s.increases.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(s.totals[i], roundedMoney(r.levels[i].terms.CTOTAL));
            EXPECT_EQ(s.increases[i], r.increase.columns[i].percentages[2]);
        }
        EXPECT_EQ(s.productivity, r.increase.productivities[2]);
        EXPECT_EQ(s.option, optionOf(r));
    }
    const ComparedScenario& refused = c.scenarios[2];
    EXPECT_FALSE(refused.done());
    EXPECT_TRUE(refused.totals.empty());
    EXPECT_TRUE(refused.error.contains(QStringLiteral("Preço do palmito"))) << refused.error.toStdString();

    const AnalysisTable t = scenarioComparisonTable(c, comma);
    EXPECT_EQ(t.headings, QStringList({QString(), QStringLiteral("Projeto"), QStringLiteral("Preço 10"),
                                       QStringLiteral("Preço zero"), QStringLiteral("Diesel"),
                                       QStringLiteral("Tarifa Convencional A")}));
    EXPECT_EQ(t.rows[0],
              QStringList({QStringLiteral("O que muda"), QStringLiteral("—"),
                           QStringLiteral("Preço do palmito de primeira (R$/kg): 10"),
                           QStringLiteral("Preço do palmito de primeira (R$/kg): 0"),
                           QStringLiteral("Motor Diesel"), QStringLiteral("Tarifa Convencional A")}));
    ASSERT_EQ(t.notes.size(), 1);
    EXPECT_TRUE(t.notes[0].startsWith(QStringLiteral("Preço zero: "))) << t.notes[0].toStdString();
    // Two cost rows, two increase rows... one of each per level, after "O que muda" and "Motor".
    ASSERT_EQ(t.rows.size(), 2u + 3u + 3u);
    EXPECT_EQ(t.rows[2][0], QStringLiteral("Custo total, nível 1 (4 mm/dia)"));
    EXPECT_EQ(t.rows[2][3], QString());
}

// At each level the cheapest is marked, and every scenario with that same total too.
TEST(CompareScenarios, TheCheapestMarkedEachOnATie) {
    OpenProject p(workedLayout());
    // A price changes no cost: "Preço 10" ties with the project, and the diesel motor is cheaper than both.
    const ScenarioComparison electricOnly =
        compareScenarios(p.container, electric, {scenario("Preço 10", {{"PPAL", 10}})}, 1, comma);
    const AnalysisTable tie = scenarioComparisonTable(electricOnly, comma);
    EXPECT_EQ(electricOnly.cheapest, (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(tie.rows[2][1], QStringLiteral("1239,03 (mais barato)"));
    EXPECT_EQ(tie.rows[2][2], QStringLiteral("1239,03 (mais barato)"));

    const ScenarioComparison withDiesel = compareScenarios(
        p.container, electric, {scenario("Preço 10", {{"PPAL", 10}}), scenario("Diesel", {}, Motor::Diesel)},
        1, comma);
    const AnalysisTable t = scenarioComparisonTable(withDiesel, comma);
    EXPECT_EQ(withDiesel.cheapest, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(t.rows[2][1], QStringLiteral("1239,03"));
    EXPECT_EQ(t.rows[2][3], QStringLiteral("1074,85 (mais barato)"));
}

// With an expected increase, each level's VPL is the investment's for the same values at the productivity
// compared; without one there is no VPL row.
TEST(CompareScenarios, VplIsTheInvestmentsOfTheSameValues) {
    OpenProject p(workedLayout());
    const ScenarioComparison c =
        compareScenarios(p.container, electric, {scenario("Preço 10", {{"PPAL", 10}})}, 2, comma, 100.0);
    OpenProject stored(workedLayout(10));
    InvestmentSettings settings;
    settings.expectedIncrease = 100.0;
    const Investment inv =
        investment(stored.container, threeLevels, {Motor::Electric, Tariff::Green}, settings);
    ASSERT_TRUE(inv.ok()) << inv.error.toStdString();
    ASSERT_EQ(c.scenarios[1].npv.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(c.scenarios[1].npv[i], inv.npvByLevel[i][1]);
    const AnalysisTable t = scenarioComparisonTable(c, comma);
    ASSERT_EQ(t.rows.size(), 2u + 3u + 3u + 3u);
    EXPECT_EQ(t.rows[8][0], QStringLiteral("VPL, nível 1 (4 mm/dia)"));
    EXPECT_TRUE(t.subtitle.endsWith(QStringLiteral("; VPL (R$/ha) com 100 % de aumento de produção")));
    EXPECT_EQ(t.rows[8][2], formatMoney(inv.npvByLevel[0][1], comma));

    const ScenarioComparison without = compareScenarios(p.container, electric, {}, 2, comma);
    EXPECT_TRUE(without.scenarios[0].npv.empty());
    EXPECT_EQ(scenarioComparisonTable(without, comma).rows.size(), 2u + 3u + 3u);
}

// The report's section: none without scenarios, every kept scenario when there are, the file's message
// when it cannot be read.
TEST(CompareScenarios, ReportSectionFollowsTheScenariosFile) {
    OpenProject p(workedLayout());
    const EvaluationRecord record = calculated(workedLayout(), Motor::Electric);
    EXPECT_FALSE(reportScenarioComparison(p.container, record, std::nullopt).has_value());

    storeProjectScenarios(p.container,
                          {scenario("Preço 10", {{"PPAL", 10}}), scenario("Diesel", {}, Motor::Diesel)});
    const std::optional<AnalysisTable> kept = reportScenarioComparison(p.container, record, 100.0);
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->headings.size(), 4);
    EXPECT_EQ(kept->headings.back(), QStringLiteral("Diesel"));
    EXPECT_EQ(kept->rows.size(), 2u + 3u + 3u + 3u);

    QFile file(scenarioFileName(p.mainFile));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("não é JSON");
    file.close();
    const std::optional<AnalysisTable> damaged = reportScenarioComparison(p.container, record, std::nullopt);
    ASSERT_TRUE(damaged.has_value());
    EXPECT_TRUE(damaged->rows.empty());
    ASSERT_EQ(damaged->notes.size(), 1);
    EXPECT_TRUE(damaged->notes[0].contains(QStringLiteral("campo.cenarios.json")))
        << damaged->notes[0].toStdString();
}

// The text of each kind of change.
TEST(CompareScenarios, ChangeTexts) {
    EXPECT_EQ(changeText({"PPAL", 2.5}, comma), QStringLiteral("Preço do palmito de primeira (R$/kg): 2,5"));
    EXPECT_EQ(changeText({"MOTOR", 1}, comma), QStringLiteral("Tarifa Convencional A"));
    EXPECT_EQ(changeText({"MOTOR", 0}, comma), QStringLiteral("Tarifa Verde"));
    EXPECT_EQ(changeText({"ETC", 4.5}, QLatin1Char('.')), QStringLiteral("Evapotranspiração (mm/dia): 4.5"));
    EXPECT_EQ(changeTexts(scenario("Diesel caro", {{"POLEO", 7}}, Motor::Diesel), comma),
              QStringList({QStringLiteral("Motor Diesel"),
                           QStringLiteral("Preço do Óleo Diesel na Propriedade (R$/litro): 7")}));
}
