// Speed of one evaluation: the pure cost model, the production-increase table over an open project, and
// a full evaluation as "Calcular" runs it (electric sweep with eight levels over files on disk, then the
// table).
#include "container.h"
#include "costmodel.h"
#include "productionincrease.h"
#include "projectfiles.h"
#include "sweeps.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace jaravel;

namespace {

CostInputs workedInputs() {
    CostInputs in;
    in.ETC = 5;
    in.MESESOP = 6;
    in.VUTIL = 10;
    in.POTENCIA = 2;
    in.PSISTEMA = 3000;
    in.JUROS = 12;
    in.PAGUA = 0.05;
    in.AREA = 10;
    in.HDIA = 8;
    in.DIASMES = 20;
    in.MANUT = 10;
    in.SALARIO = 300;
    in.NFUN = 0.1;
    in.INSS = 20;
    in.FERIAS = 3;
    in.SAL13 = 8;
    in.INSS13 = 2;
    in.TCONSUMOV = 0.1;
    in.TCONSUMOA = 0.12;
    in.DESC = 70;
    in.HDESC = 6;
    in.TDEMANDAA = 5;
    in.ICMS = 17;
    in.FPOTENCIA = 0.85;
    in.DISRELETRICA = 2;
    in.PREDEELET = 10000;
    in.VURED = 20;
    in.MOTOR = 0;
    return in;
}

const std::vector<double> eightAreas = {5, 7.5, 10, 12.5, 15, 20, 25, 30};

void BM_EvaluateAllTerms(benchmark::State& state) {
    CostInputs in = workedInputs();
    for (auto _ : state) {
        benchmark::DoNotOptimize(in);
        benchmark::DoNotOptimize(evaluateCosts(in));
    }
    state.counters["terms"] = 15;
}
BENCHMARK(BM_EvaluateAllTerms);

// The terms of an eight-level electric evaluation as the sweep computes them, for every factor in turn.
void BM_EightLevelTermsAllFactors(benchmark::State& state) {
    const CostInputs in = workedInputs();
    const std::vector<double> levels = {2, 3, 4, 5, 6, 7, 8, 9};
    for (auto _ : state)
        for (FactorKind k = 0; k < FactorCount; ++k)
            benchmark::DoNotOptimize(evaluateLevels(MotorKind::Electric, k, in, levels));
    state.SetItemsProcessed(state.iterations() * FactorCount);
}
BENCHMARK(BM_EightLevelTermsAllFactors);

class SilentUi : public ProjectUi {
public:
    std::optional<QString> askNewFileName() override { return std::nullopt; }
    std::optional<QString> askOpenFileName() override { return std::nullopt; }
    std::optional<QString> askDeleteFileName() override { return std::nullopt; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void showError(const QString&) override {}
    void projectCreated() override {}
    void projectOpened() override {}
};

void writeTable(const QString& file, const std::vector<ColumnDef>& columns,
                const std::vector<std::map<std::string, double>>& rows) {
    Table t("Bench", columns);
    t.setFileName(file);
    t.create();
    t.open();
    for (const auto& row : rows) {
        t.append();
        for (const auto& [column, value] : row)
            t.setFloat(column, value);
        t.post();
    }
    t.close();
}

// The worked-example project with eight AREA levels, written to a temporary directory and opened.
struct BenchProject {
    BenchProject() {
        mainFile = dir.filePath(QStringLiteral("bench.jrv"));
        const auto names = ProjectFiles::projectFileNames(mainFile);
        writeTable(names[0], mainTableColumns(),
                   {{{"DIASMES", 20},      {"MANUT", 10},       {"SALARIO", 300},    {"NFUN", 0.1},
                     {"INSS", 20},         {"FERIAS", 3},       {"SAL13", 8},        {"INSS13", 2},
                     {"TCONSUMOV", 0.1},   {"TCONSUMOA", 0.12}, {"DESC", 70},        {"HDESC", 6},
                     {"TDEMANDAA", 5},     {"ICMS", 17},        {"FPOTENCIA", 0.85}, {"DISRELETRICA", 2},
                     {"PREDEELET", 10000}, {"VURED", 20},       {"MOTOR", 0},        {"PRODMI", 1000},
                     {"PRODMA", 2000},     {"PPAL", 2},         {"LUC", 50}}});
        const double single[] = {5, 6, 10, 2, 3000, 12, 0.05, 10, 8};
        for (FactorKind k = 0; k < FactorCount; ++k) {
            std::vector<std::map<std::string, double>> rows;
            const std::string column(factorInfo(k).valueColumn);
            if (k == 7)
                for (std::size_t i = 0; i < eightAreas.size(); ++i)
                    rows.push_back({{"FATOR", double(i + 1)}, {column, eightAreas[i]}});
            else
                rows.push_back({{"FATOR", 1}, {column, single[k]}});
            writeTable(names[static_cast<std::size_t>(factorInfo(k).table - 1)], factorTableColumns(k), rows);
        }
        files.openProject(mainFile);
    }
    ~BenchProject() { files.closeProject(); }

    QTemporaryDir dir;
    QString mainFile;
    TFContainer container;
    SilentUi ui;
    ProjectFiles files{container, ui};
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
