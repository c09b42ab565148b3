// Scenarios evaluated in memory against the same values stored and calculated the usual way, the checks of
// their changes, and the scenarios file.
#include "tests/fixtures/projectfixture.h"

#include "costmodel/inputs.h"
#include "results/evaluationrecord.h"
#include "results/scenarioevaluation.h"
#include "results/scenariofile.h"

#include <QFile>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace jaravel {
namespace {

using namespace jaravel::testing;

std::vector<QByteArray> projectBytes(const QString& mainFile) {
    std::vector<QByteArray> out;
    for (const QString& name : ProjectFiles::projectFileNames(mainFile)) {
        QFile f(name);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        out.push_back(f.readAll());
    }
    return out;
}

// The record's JSON without the moment it was made: what two evaluations of the same values share.
QJsonObject comparable(const EvaluationRecord& record) {
    QJsonObject o = evaluationJsonObject(record);
    o.remove(QStringLiteral("data"));
    return o;
}

ProjectLayout evapotranspirationLevels(int tariff) {
    ProjectLayout layout;
    layout.main["MOTOR"] = tariff;
    layout.rows[factorIndex(Factor::Evapotranspiration)] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    return layout;
}

// The same scenario stored into a scratch project's tables (as the boxes store typed values) and
// calculated by "Calcular" (runRecordedEvaluation).
struct StoredThenCalculated {
    EvaluationRecord record;
    AnalysisInputs analysis;
};
StoredThenCalculated storeAndCalculate(const ProjectLayout& layout, const Scenario& scenario,
                                       const EvaluationRequest& request) {
    OpenProject scratch(layout);
    for (const ValueChange& c : scenario.changes) {
        Table* t = &scratch.container.mainTable();
        for (Factor k : allFactors)
            if (factorInfo(k).valueColumn == c.column)
                t = &scratch.container.factorTable(k);
        t->edit();
        t->setValue(c.column, c.value);
        t->post();
    }
    EvaluationRequest stored = request;
    if (scenario.motor)
        stored.motor = *scenario.motor;
    if (findChange(scenario, column::MOTOR))
        stored.tariffChosen = true;
    // Read before the sweep, which leaves the chosen factor's table on its last level.
    AnalysisInputs analysis = readAnalysisInputs(scratch.container, stored.choice);
    Evaluation e = runRecordedEvaluation(scratch.container, stored);
    EXPECT_EQ(e.sweep.status, SweepStatus::Completed) << e.sweep.message.toStdString();
    EXPECT_TRUE(e.record);
    return {e.record.value_or(EvaluationRecord{}), analysis};
}

// Every value the analyses read, compared bit for bit.
bool sameAnalysisInputs(const AnalysisInputs& a, const AnalysisInputs& b) {
    for (const EvaluationInput& in : evaluationInputs())
        if (in.member && a.model.*in.member != b.model.*in.member) {
            ADD_FAILURE() << std::string(in.column());
            return false;
        }
    return a.model.MOTOR == b.model.MOTOR && a.factor == b.factor && a.levels == b.levels &&
           a.increase.minimumProductivity == b.increase.minimumProductivity &&
           a.increase.maximumProductivity == b.increase.maximumProductivity &&
           a.increase.price == b.increase.price && a.increase.profitability == b.increase.profitability;
}

struct Case {
    const char* name;
    Scenario scenario;
    Motor motor = Motor::Electric;
};

class ScenarioInMemory : public ::testing::TestWithParam<Case> {};

TEST_P(ScenarioInMemory, EqualsTheValuesStoredAndCalculated) {
    const Case& c = GetParam();
    const ProjectLayout layout = evapotranspirationLevels(storedValue(Tariff::Green));
    const EvaluationRequest request{c.motor, FactorChoice{Factor::Evapotranspiration, 3}, true};
    const StoredThenCalculated expected = storeAndCalculate(layout, c.scenario, request);

    OpenProject p(layout);
    const std::vector<QByteArray> before = projectBytes(p.mainFile);
    ScenarioEvaluator evaluator(p.container);
    // A scenario evaluated after another starts from the project's values again.
    evaluator.evaluate(
        Scenario{QStringLiteral("outro"), {{"PPAL", 7}, {"SALARIO", 900}, {"MOTOR", 1}}, Motor::Diesel},
        request);
    const ScenarioEvaluation got = evaluator.evaluate(c.scenario, request);
    ASSERT_TRUE(got.completed()) << got.evaluation.sweep.message.toStdString();
    EXPECT_EQ(QJsonDocument(comparable(*got.evaluation.record)).toJson().toStdString(),
              QJsonDocument(comparable(expected.record)).toJson().toStdString());
    ASSERT_TRUE(got.analysis);
    EXPECT_TRUE(sameAnalysisInputs(*got.analysis, expected.analysis));
    EXPECT_EQ(got.option, optionOf(expected.record));
    EXPECT_EQ(projectBytes(p.mainFile), before);
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, ScenarioInMemory,
    ::testing::Values(
        Case{"PalmHeartPrice", Scenario{QStringLiteral("Preço 10"), {{"PPAL", 10}}, {}}},
        Case{"Diesel", Scenario{QStringLiteral("Diesel"), {}, Motor::Diesel}},
        Case{"ConventionalTariff", Scenario{QStringLiteral("Tarifa Convencional A"), {{"MOTOR", 1}}, {}}},
        Case{"SingleValuesAndLabour",
             Scenario{QStringLiteral("Área e salário"), {{"AREA", 25}, {"SALARIO", 450}, {"HDIA", 10}}, {}}},
        Case{"Nothing", Scenario{QStringLiteral("Base"), {}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace jaravel
