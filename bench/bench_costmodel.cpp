// Speed of one evaluation: the pure cost model, the record of an evaluation over an open project, and a
// full evaluation as "Calcular" runs it (electric sweep with eight levels over files on disk, then the
// record).
#include "costmodel/costmodel.h"
#include "costmodel/sweeps.h"
#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace jaravel;

namespace {

const std::vector<double> eightAreas = {5, 7.5, 10, 12.5, 15, 20, 25, 30};
const FactorChoice eightAreasChoice{Factor::Area, 8};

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
        for (Factor k : allFactors)
            benchmark::DoNotOptimize(evaluateLevels(Motor::Electric, k, in, levels));
    state.SetItemsProcessed(state.iterations() * factorCount);
}
BENCHMARK(BM_EightLevelTermsAllFactors);

// The worked-example project with eight AREA levels, written to a temporary directory and opened.
struct BenchProject : testing::OpenProject {
    BenchProject() : OpenProject(layout()) {}
    static testing::ProjectLayout layout() {
        testing::ProjectLayout s;
        s.rows[static_cast<std::size_t>(factorIndex(Factor::Area))] =
            testing::levelRows(Factor::Area, eightAreas);
        return s;
    }
};

// The record of an evaluation (inputs, every term of every level, the production-increase table) from the
// terms a sweep returned, over an open project.
void BM_MakeEvaluationRecord(benchmark::State& state) {
    BenchProject p;
    const SweepResult r = runElectricSweep(p.container, Factor::Area, 8, true);
    if (r.status != SweepStatus::Completed)
        state.SkipWithError("sweep failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            makeEvaluationRecord(p.container, Motor::Electric, eightAreasChoice, r.levels));
}
BENCHMARK(BM_MakeEvaluationRecord);

// "Calcular" as the user triggers it: the electric sweep over eight levels stored on disk, then the record.
void BM_FullEvaluationWithFiles(benchmark::State& state) {
    BenchProject p;
    for (auto _ : state) {
        const Evaluation e = runRecordedEvaluation(p.container, {Motor::Electric, eightAreasChoice, true});
        if (e.sweep.status != SweepStatus::Completed)
            state.SkipWithError("sweep failed");
        benchmark::DoNotOptimize(e.record);
    }
}
BENCHMARK(BM_FullEvaluationWithFiles)->Unit(benchmark::kMillisecond);

} // namespace
