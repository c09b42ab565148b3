// Speed of the analyses of the results over eight levels: each of the four on its own, all four with their
// tables of texts (what the analysis window shows when it opens), and all four read from an open project.
// The window opens its four views in well under 50 ms only if these take microseconds.
#include "project/projecttables.h"
#include "results/analysis.h"
#include "tests/fixtures/projectfixture.h"

#include <benchmark/benchmark.h>

#include <vector>

using namespace jaravel;

namespace {

const std::vector<double> eightAreas = {5, 7.5, 10, 12.5, 15, 20, 25, 30};
const MotorOption green{Motor::Electric, Tariff::Green};
const AnalysisSettings settings{green, 4, defaultMovePercent, 80};

AnalysisInputs eightLevels() {
    AnalysisInputs in;
    in.model = testing::workedInputs();
    in.increase = IncreaseInputs{1000, 2000, 2, 50};
    in.factor = Factor::Area;
    in.levels = eightAreas;
    return in;
}

void BM_CompareMotors(benchmark::State& state) {
    const AnalysisInputs in = eightLevels();
    for (auto _ : state)
        benchmark::DoNotOptimize(compareMotors(in));
}
BENCHMARK(BM_CompareMotors);

void BM_CostComposition(benchmark::State& state) {
    const AnalysisInputs in = eightLevels();
    for (auto _ : state)
        benchmark::DoNotOptimize(costComposition(in, green));
}
BENCHMARK(BM_CostComposition);

// Every input moved both ways: some sixty evaluations of the whole model.
void BM_Sensitivity(benchmark::State& state) {
    const AnalysisInputs in = eightLevels();
    for (auto _ : state)
        benchmark::DoNotOptimize(sensitivity(in, green, 4));
}
BENCHMARK(BM_Sensitivity);

void BM_PaysOff(benchmark::State& state) {
    const AnalysisInputs in = eightLevels();
    for (auto _ : state)
        benchmark::DoNotOptimize(paysOff(in, green, 80));
}
BENCHMARK(BM_PaysOff);

// The four analyses and their tables of texts, as the window opening shows them.
void BM_AllFourWithTexts(benchmark::State& state) {
    const AnalysisInputs in = eightLevels();
    for (auto _ : state) {
        const Analysis a = analyse(in, settings);
        benchmark::DoNotOptimize(analysisTables(a, QLatin1Char(',')));
    }
}
BENCHMARK(BM_AllFourWithTexts);

// The same, reading the values from an open project first.
void BM_AllFourFromAProject(benchmark::State& state) {
    testing::ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(factorIndex(Factor::Area))] =
        testing::levelRows(Factor::Area, eightAreas);
    testing::OpenProject p(layout);
    const FactorChoice choice{Factor::Area, 8};
    for (auto _ : state) {
        const Analysis a = analyse(p.container, choice, settings);
        if (!a.error.isEmpty())
            state.SkipWithError("the project could not be analysed");
        benchmark::DoNotOptimize(analysisTables(a, QLatin1Char(',')));
    }
}
BENCHMARK(BM_AllFourFromAProject);

} // namespace
