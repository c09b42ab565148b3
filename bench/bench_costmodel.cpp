// Speed of one evaluation: the pure cost model, the production-increase table over an open project, and
// a full evaluation as "Calcular" runs it (electric sweep with eight levels over files on disk, then the
// table).
#include "container.h"
#include "costmodel.h"
#include "productionincrease.h"
#include "projectfiles.h"
#include "projectfixture.h"
#include "sweeps.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace jaravel;

namespace {

const std::vector<double> eightAreas = {5, 7.5, 10, 12.5, 15, 20, 25, 30};

void BM_EvaluateAllTerms(benchmark::State& state) {
    CostInputs in = testing::workedInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(evaluateCosts(in));
    }
    state.counters["terms"] = 15;
}
BENCHMARK(BM_EvaluateAllTerms);

// The terms of an eight-level electric evaluation as the sweep computes them, for every factor in turn.
void BM_EightLevelTermsAllFactors(benchmark::State& state) {
    const CostInputs in = testing::workedInputs();
    const std::vector<double> levels = {2, 3, 4, 5, 6, 7, 8, 9};
    for (auto _ : state)
        for (FactorKind k = 0; k < FactorCount; ++k)
            benchmark::DoNotOptimize(evaluateLevels(MotorKind::Electric, k, in, levels));
    state.SetItemsProcessed(state.iterations() * FactorCount);
}
BENCHMARK(BM_EightLevelTermsAllFactors);

// The worked-example project with eight AREA levels, written to a temporary directory and opened.
struct BenchProject : testing::OpenProject {
    BenchProject() : OpenProject(layout()) {}
    static testing::ProjectLayout layout() {
        testing::ProjectLayout s;
        s.rows[7] = testing::levelRows(7, eightAreas);
        return s;
    }
};

// The production-increase table over an open project whose results are already stored.
void BM_BuildProductionIncreaseTable(benchmark::State& state) {
    BenchProject p;
    if (ElectricSweep(p.container, 7, 8, true).status != SweepStatus::Completed)
        state.SkipWithError("sweep failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(buildProductionIncreaseTable(p.container, 7, 8, QLatin1Char(',')));
}
BENCHMARK(BM_BuildProductionIncreaseTable);

// "Calcular" as the user triggers it: the electric sweep over eight levels stored on disk, then the table.
void BM_FullEvaluationWithFiles(benchmark::State& state) {
    BenchProject p;
    for (auto _ : state) {
        const SweepResult r = ElectricSweep(p.container, 7, 8, true);
        if (r.status != SweepStatus::Completed)
            state.SkipWithError("sweep failed");
        benchmark::DoNotOptimize(buildProductionIncreaseTable(p.container, 7, 8, QLatin1Char(',')));
    }
}
BENCHMARK(BM_FullEvaluationWithFiles)->Unit(benchmark::kMillisecond);

} // namespace
