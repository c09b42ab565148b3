// The time a user waits after "Análise…": the analysis window made, the four analyses and the investment of
// an eight-level evaluation read from an open project and worked out, and each of the five views (tables and
// charts) shown and painted. The window is asked to show its evaluation again on its own too: what a new
// "Calcular" costs while it is open. Runs on the offscreen platform.
#include "project/projecttables.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"
#include "ui/outputs/analysiswindow.h"
#include "ui/outputs/investmentview.h"

#include <QApplication>
#include <QLocale>
#include <QTabWidget>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

using namespace jaravel;

namespace {

const std::vector<double> eightAreas = {5, 7.5, 10, 12.5, 15, 20, 25, 30};
const FactorChoice areaChoice{Factor::Area, 8};

testing::ProjectLayout eightLevelProject() {
    testing::ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(factorIndex(Factor::Area))] =
        testing::levelRows(Factor::Area, eightAreas);
    return layout;
}

// Every view brought to the front and painted, as a user going through the tabs sees them.
void showEveryView(AnalysisWindow& window) {
    for (int v = 0; v < AnalysisWindow::ViewCount; ++v) {
        window.views()->setCurrentIndex(v);
        window.repaint();
    }
}

void BM_OpenAndShowEveryView(benchmark::State& state) {
    testing::OpenProject p(eightLevelProject());
    const EvaluationRecord record = evaluateRecord(p.container, Motor::Electric, Tariff::Green, areaChoice);
    for (auto _ : state) {
        AnalysisWindow window(p.container, 30.0);
        window.showAnalysis(record, QLatin1Char(','));
        window.show();
        showEveryView(window);
        if (!window.analysis().error.isEmpty())
            state.SkipWithError("the project could not be analysed");
        QApplication::processEvents();
    }
}
BENCHMARK(BM_OpenAndShowEveryView)->Unit(benchmark::kMillisecond);

// A new evaluation handed to the window open.
void BM_ShowAgainWhileOpen(benchmark::State& state) {
    testing::OpenProject p(eightLevelProject());
    const EvaluationRecord record = evaluateRecord(p.container, Motor::Diesel, Tariff::NotChosen, areaChoice);
    AnalysisWindow window(p.container, 30.0);
    window.show();
    for (auto _ : state) {
        window.showAnalysis(record, QLatin1Char(','));
        window.repaint();
    }
}
BENCHMARK(BM_ShowAgainWhileOpen)->Unit(benchmark::kMillisecond);

// A change of an input of "Vale o investimento?" in the window open on it: the investment worked out again
// (the eight levels' grid with it) and its tables and chart filled and painted. Two TMAs in turn, so that
// every run changes the figures.
void BM_InvestmentInputChange(benchmark::State& state) {
    testing::OpenProject p(eightLevelProject());
    const EvaluationRecord record = evaluateRecord(p.container, Motor::Electric, Tariff::Green, areaChoice);
    AnalysisWindow window(p.container, 30.0);
    window.showAnalysis(record, QLatin1Char(','));
    window.views()->setCurrentIndex(AnalysisWindow::Investment);
    window.show();
    QApplication::processEvents();
    InvestmentInputs inputs;
    inputs.financed = true;
    bool other = false;
    for (auto _ : state) {
        inputs.discountRate = other ? 8.0 : 12.0;
        other = !other;
        window.investmentView()->setInputs(inputs);
        window.repaint();
    }
    if (!window.investmentView()->investment().ok())
        state.SkipWithError("the investment could not be worked out");
}
BENCHMARK(BM_InvestmentInputChange)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
