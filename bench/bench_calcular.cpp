// The time a user waits after "Calcular" in the electric motor window: the sweep over eight levels with its
// stores, the new chart window, the hand-over and the results window's activation, which builds the
// production-increase table and fills the grid and the chart. The parts are measured on their own too, so
// that a slow whole can be traced to its part. Runs on the offscreen platform with the real windows over a
// project on disk.
#include "Principal.h"
#include "Resultados.h"
#include "appstate.h"
#include "container.h"
#include "eletrico.h"
#include "grafico.h"
#include "messages.h"
#include "productionincrease.h"
#include "projectfiles.h"
#include "projectfixture.h"
#include "sweeps.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace jaravel;

namespace {

constexpr FactorKind AreaFactor = 7; // AREA: eight levels
constexpr int Levels = 8;

// The results window, telling when an activation (and so the filling of the grid and the chart) is done.
constexpr auto MemoryDiskTemplate = "/dev/shm/jaravel-bench-XXXXXX";

bool memoryDiskAvailable() {
    return QTemporaryDir(QString::fromLatin1(MemoryDiskTemplate)).isValid();
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The results window, telling when an activation (and so the filling of the grid and the chart) is done,
// how long the activation itself took, and whether the grid was painted after it.
class WatchedResults : public TFResultados {
public:
    explicit WatchedResults(TFContainer& project) : TFResultados(project) {
        StringGrid1->viewport()->installEventFilter(this);
    }
    bool activated = false;
    bool paintedAfter = false;
    double activationSeconds = 0;

protected:
    bool event(QEvent* e) override {
        if (e->type() != QEvent::WindowActivate)
            return TFResultados::event(e);
        const auto start = Clock::now();
        const bool handled = TFResultados::event(e);
        activationSeconds = seconds(start);
        activated = true;
        return handled;
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == StringGrid1->viewport() && e->type() == QEvent::Paint && activated)
            paintedAfter = true;
        return TFResultados::eventFilter(watched, e);
    }
};

// A worked-example project with eight AREA levels written to a temporary directory and opened from the
// main window, eight levels of AREA chosen there, and the windows of the evaluation as start-up makes them.
// On a memory disk the stores cost no device flush, which separates the computing from the storage.
struct Session {
    explicit Session(bool memoryDisk = false)
        : dir(memoryDisk ? QString::fromLatin1(MemoryDiskTemplate)
                         : QDir::tempPath() + QStringLiteral("/jaravel-bench-XXXXXX")) {
        mainFile = dir.filePath(QStringLiteral("calcular.jrv"));
        testing::ProjectLayout layout;
        layout.rows[AreaFactor] = testing::levelRows(AreaFactor, {5, 7.5, 10, 12.5, 15, 20, 25, 30});
        testing::writeProject(mainFile, layout);
        setMessageHook(&messages);
        principal = std::make_unique<TFPrincipal>(container);
        FPrincipal = principal.get();
        factorChoice = principal.get();
        mainWindow = principal.get();
        principal->projectFiles().openProject(mainFile);
        principal->RadioItems[static_cast<std::size_t>(AreaFactor)]->setChecked(true);
        principal->SpinEdit1->setValue(Levels);
        results = std::make_unique<WatchedResults>(container);
        FResultados = results.get();
        eletrico = std::make_unique<TFEletrico>(container);
        FEletrico = eletrico.get();
        // The green tariff chosen earlier, as the sweep requires.
        eletrico->SpeedButton4->setChecked(true);
    }
    ~Session() {
        eletrico.reset();
        results.reset();
        delete FGrafico;
        FGrafico = nullptr;
        setMessageHook(nullptr);
        principal->projectFiles().closeProject();
        principal.reset();
        FPrincipal = nullptr;
        mainWindow = nullptr;
        factorChoice = nullptr;
    }

    // From the main window to the electric window, as before the user clicks "Calcular"; the grid is
    // emptied so that only this evaluation can fill it.
    bool prepare() {
        results->hide();
        results->StringGrid1->clearContents();
        principal->show();
        principal->Button4Click();
        return !failed() && waitFor([&] { return QApplication::activeWindow() == eletrico.get(); });
    }

    template <typename Done> bool waitFor(Done done) {
        QElapsedTimer timer;
        timer.start();
        while (!done()) {
            if (timer.elapsed() > 5000)
                return false;
            QApplication::processEvents(QEventLoop::AllEvents);
        }
        return true;
    }

    bool failed() const { return !messages.errors.isEmpty() || !messages.messages.isEmpty(); }

    QTemporaryDir dir;
    QString mainFile;
    TFContainer container;
    MessageHook messages;
    std::unique_ptr<TFPrincipal> principal;
    std::unique_ptr<WatchedResults> results;
    std::unique_ptr<TFEletrico> eletrico;
};

// The whole wait: from the click to the results window's grid filled (its activation done). Argument 1 puts
// the project on a memory disk.
void BM_CalcularToResults(benchmark::State& state) {
    if (state.range(0) != 0 && !memoryDiskAvailable()) {
        state.SkipWithError("no memory disk at /dev/shm");
        return;
    }
    Session s(state.range(0) != 0);
    double clickMs = 0, activationMs = 0, eventsMs = 0, paintedMs = 0;
    for (auto _ : state) {
        if (!s.prepare()) {
            state.SkipWithError("the electric window did not become active");
            break;
        }
        s.results->activated = false;
        s.results->paintedAfter = false;
        const auto start = Clock::now();
        s.eletrico->Button9Click();
        const double click = seconds(start);
        const bool shown = s.waitFor([&] { return s.results->activated; });
        const double filled = seconds(start);
        state.SetIterationTime(filled);
        // Beyond the measured wait: the grid on the screen with the new numbers.
        const bool painted = s.waitFor([&] { return s.results->paintedAfter; });
        const double onScreen = seconds(start);
        if (!shown || !painted || s.failed() || s.results->cell(Levels, 1).isEmpty()) {
            state.SkipWithError("the results window was not filled");
            break;
        }
        clickMs += click * 1e3;
        activationMs += s.results->activationSeconds * 1e3;
        eventsMs += (filled - click - s.results->activationSeconds) * 1e3;
        paintedMs += onScreen * 1e3;
    }
    // Where the wait goes: the click handler (sweep with its stores, new chart window, hand-over), the
    // results window's activation (table, grid, chart fill), the window events between them (showing,
    // painting); and the time until the grid was painted with the results.
    using benchmark::Counter;
    state.counters["click_ms"] = Counter(clickMs, Counter::kAvgIterations);
    state.counters["activation_ms"] = Counter(activationMs, Counter::kAvgIterations);
    state.counters["events_ms"] = Counter(eventsMs, Counter::kAvgIterations);
    state.counters["to_painted_ms"] = Counter(paintedMs, Counter::kAvgIterations);
}
BENCHMARK(BM_CalcularToResults)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("memdisk")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The parts. The electric sweep over eight levels with all its stores.
void BM_Part_SweepWithStores(benchmark::State& state) {
    if (state.range(0) != 0 && !memoryDiskAvailable()) {
        state.SkipWithError("no memory disk at /dev/shm");
        return;
    }
    Session s(state.range(0) != 0);
    for (auto _ : state)
        if (ElectricSweep(s.container, AreaFactor, Levels, true).status != SweepStatus::Completed)
            state.SkipWithError("sweep failed");
}
BENCHMARK(BM_Part_SweepWithStores)->Arg(0)->Arg(1)->ArgName("memdisk")->Unit(benchmark::kMillisecond);

// The chart window made anew, as every hand-over does.
void BM_Part_RecreateChartWindow(benchmark::State& state) {
    Session s;
    for (auto _ : state)
        benchmark::DoNotOptimize(recreateChartWindow());
}
BENCHMARK(BM_Part_RecreateChartWindow)->Unit(benchmark::kMillisecond);

// The production-increase table over the stored results.
void BM_Part_ProductionIncreaseTable(benchmark::State& state) {
    Session s;
    if (ElectricSweep(s.container, AreaFactor, Levels, true).status != SweepStatus::Completed)
        state.SkipWithError("sweep failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            buildProductionIncreaseTable(s.container, AreaFactor, Levels, QLatin1Char(',')));
}
BENCHMARK(BM_Part_ProductionIncreaseTable)->Unit(benchmark::kMillisecond);

// The activation alone: table build, grid and chart fill (into a fresh chart window, as after a sweep).
void BM_Part_ResultsActivation(benchmark::State& state) {
    Session s;
    if (ElectricSweep(s.container, AreaFactor, Levels, true).status != SweepStatus::Completed)
        state.SkipWithError("sweep failed");
    for (auto _ : state) {
        state.PauseTiming();
        recreateChartWindow();
        state.ResumeTiming();
        s.results->FormActivate();
    }
    if (s.failed())
        state.SkipWithError("the activation reported an error");
}
BENCHMARK(BM_Part_ResultsActivation)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The windows run without a display; the results' number format is the Brazilian one.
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
