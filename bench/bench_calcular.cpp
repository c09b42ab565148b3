// The time a user waits after "Calcular" in the electric motor window: the sweep over eight levels with its
// stores and the record of the evaluation, the new chart window, the hand-over, and the results window and
// the chart filled from the record. The parts are measured on their own too, so
// that a slow whole can be traced to its part. Runs on the offscreen platform with the real windows of a
// Program over a project on disk.
#include "costmodel/sweeps.h"
#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/fixtures/scripteddialogs.h"
#include "tests/fixtures/scriptedprinters.h"
#include "ui/electricmotorwindow.h"
#include "ui/mainwindow.h"
#include "ui/outputs/chartwindow.h"
#include "ui/outputs/outputs.h"
#include "ui/program.h"
#include "ui/resultswindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineSeries>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace jaravel;
using jaravel::testing::child;

namespace {

constexpr Factor AreaFactor = Factor::Area; // eight levels
constexpr int Levels = 8;
const FactorChoice AreaChoice{AreaFactor, Levels};

constexpr auto MemoryDiskTemplate = "/dev/shm/jaravel-bench-XXXXXX";

bool memoryDiskAvailable() {
    return QTemporaryDir(QString::fromLatin1(MemoryDiskTemplate)).isValid();
}

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// The application, watching one window: when an activation (and so the filling of the results grid and the
// chart) is done, how long its delivery took (every handler of the activation runs inside it), and whether
// the watched grid was painted after it.
class WatchingApplication : public QApplication {
public:
    using QApplication::QApplication;

    void watch(QWidget* window, QWidget* paintedArea) {
        window_ = window;
        paintedArea_ = paintedArea;
        if (paintedArea)
            paintedArea->installEventFilter(this);
    }

    bool activated = false;
    bool paintedAfter = false;
    double activationSeconds = 0;

    bool notify(QObject* receiver, QEvent* e) override {
        if (receiver != window_ || e->type() != QEvent::WindowActivate)
            return QApplication::notify(receiver, e);
        const auto start = Clock::now();
        const bool handled = QApplication::notify(receiver, e);
        activationSeconds = seconds(start);
        activated = true;
        return handled;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched == paintedArea_ && e->type() == QEvent::Paint && activated)
            paintedAfter = true;
        return QApplication::eventFilter(watched, e);
    }

private:
    QObject* window_ = nullptr;
    QObject* paintedArea_ = nullptr;
};

WatchingApplication& application() {
    return *static_cast<WatchingApplication*>(QCoreApplication::instance());
}

// A worked-example project with eight AREA levels written to a temporary directory and opened in a
// Program, eight levels of AREA chosen in its main window, and the windows of the evaluation made before
// the timing (the program makes them on first use, which only the first "Calcular" of a run pays for).
// On a memory disk the stores cost no device flush, which separates the computing from the storage.
struct Session {
    explicit Session(bool memoryDisk = false)
        : dir(memoryDisk ? QString::fromLatin1(MemoryDiskTemplate)
                         : QDir::tempPath() + QStringLiteral("/jaravel-bench-XXXXXX")) {
        mainFile = dir.filePath(QStringLiteral("calcular.jrv"));
        testing::ProjectLayout layout;
        layout.rows[static_cast<std::size_t>(factorIndex(AreaFactor))] =
            testing::levelRows(AreaFactor, {5, 7.5, 10, 12.5, 15, 20, 25, 30});
        testing::writeProject(mainFile, layout);
        program = std::make_unique<Program>(dialogs, WindowOutputs{&linkedOutputs(), &printers});
        main = &program->mainWindow();
        program->files().openProjectFile(mainFile);
        const std::string item = "factorItem" + std::to_string(factorIndex(AreaFactor));
        child<QRadioButton>(main, item.c_str())->setChecked(true);
        child<QSpinBox>(main, "levelCountBox")->setValue(Levels);
        electricButton = child<QPushButton>(main, "electricButton");
        results = &program->resultsWindow();
        grid = child<QTableWidget>(results, "increaseGrid");
        electric = &program->electricMotorWindow();
        calculateButton = child<QPushButton>(electric, "calculateButton");
        // The green tariff chosen earlier, as the sweep requires.
        child<QToolButton>(electric, "greenTariffButton")->setChecked(true);
        application().watch(results, grid->viewport());
    }
    ~Session() {
        application().watch(nullptr, nullptr);
        program->files().closeProject();
        program.reset();
    }

    // From the main window to the electric window, as before the user clicks "Calcular"; the grid is
    // emptied so that only this evaluation can fill it.
    bool prepare() {
        results->hide();
        grid->clearContents();
        main->show();
        electricButton->click();
        return !failed() && waitFor([&] { return QApplication::activeWindow() == electric; });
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

    bool failed() const { return !dialogs.errors.isEmpty() || !dialogs.messages.isEmpty(); }

    QTemporaryDir dir;
    QString mainFile;
    testing::ScriptedDialogs dialogs;
    testing::ScriptedPrinters printers;
    std::unique_ptr<Program> program;
    MainWindow* main = nullptr;
    QPushButton* electricButton = nullptr;
    ResultsWindow* results = nullptr;
    QTableWidget* grid = nullptr;
    ElectricMotorWindow* electric = nullptr;
    QPushButton* calculateButton = nullptr;
};

// The whole wait: from the click to the results window's grid filled (its activation done). Argument 1 puts
// the project on a memory disk.
void BM_CalcularToResults(benchmark::State& state) {
    if (state.range(0) != 0 && !memoryDiskAvailable()) {
        state.SkipWithError("no memory disk at /dev/shm");
        return;
    }
    Session s(state.range(0) != 0);
    WatchingApplication& app = application();
    double clickMs = 0, activationMs = 0, eventsMs = 0, paintedMs = 0;
    for (auto _ : state) {
        if (!s.prepare()) {
            state.SkipWithError("the electric window did not become active");
            break;
        }
        app.activated = false;
        app.paintedAfter = false;
        const auto start = Clock::now();
        s.calculateButton->click();
        const double click = seconds(start);
        const bool shown = s.waitFor([&] { return app.activated; });
        const double filled = seconds(start);
        state.SetIterationTime(filled);
        // Beyond the measured wait: the grid on the screen with the new numbers.
        const bool painted = s.waitFor([&] { return app.paintedAfter; });
        const double onScreen = seconds(start);
        if (!shown || !painted || s.failed() || s.results->cell(Levels, 1).isEmpty()) {
            state.SkipWithError("the results window was not filled");
            break;
        }
        clickMs += click * 1e3;
        activationMs += app.activationSeconds * 1e3;
        eventsMs += (filled - click - app.activationSeconds) * 1e3;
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
        if (runElectricSweep(s.program->tables(), AreaFactor, Levels, true).status != SweepStatus::Completed)
            state.SkipWithError("sweep failed");
}
BENCHMARK(BM_Part_SweepWithStores)->Arg(0)->Arg(1)->ArgName("memdisk")->Unit(benchmark::kMillisecond);

// The chart window made anew, the old one going, as every hand-over does.
void BM_Part_RecreateChartWindow(benchmark::State& state) {
    Session s;
    std::unique_ptr<ChartWindow> chart;
    for (auto _ : state) {
        chart.reset();
        chart = std::make_unique<ChartWindow>(s.program->tables(), s.dialogs, s.printers);
        benchmark::DoNotOptimize(chart.get());
    }
}
BENCHMARK(BM_Part_RecreateChartWindow)->Unit(benchmark::kMillisecond);

// The record of the evaluation from the terms the sweep returned.
void BM_Part_EvaluationRecord(benchmark::State& state) {
    Session s;
    const SweepResult r = runElectricSweep(s.program->tables(), AreaFactor, Levels, true);
    if (r.status != SweepStatus::Completed)
        state.SkipWithError("sweep failed");
    for (auto _ : state)
        benchmark::DoNotOptimize(
            makeEvaluationRecord(s.program->tables(), Motor::Electric, AreaChoice, r.levels));
}
BENCHMARK(BM_Part_EvaluationRecord)->Unit(benchmark::kMillisecond);

// The results window and a fresh chart window, as after a sweep, filled from the record.
void BM_Part_ShowRecord(benchmark::State& state) {
    Session s;
    const Evaluation e = runRecordedEvaluation(s.program->tables(), {Motor::Electric, AreaChoice, true});
    if (e.sweep.status != SweepStatus::Completed || !e.record)
        state.SkipWithError("sweep failed");
    ResultsWindow results(s.program->tables(), s.dialogs, WindowOutputs{&linkedOutputs(), &s.printers});
    std::unique_ptr<ChartWindow> chart;
    for (auto _ : state) {
        state.PauseTiming();
        chart.reset();
        chart = std::make_unique<ChartWindow>(s.program->tables(), s.dialogs, s.printers);
        state.ResumeTiming();
        results.showEvaluation(*e.record);
        chart->showResults(*e.record, QLatin1Char(','));
    }
    if (s.failed() || results.cell(Levels, 1).isEmpty() || chart->series(1)->count() == 0)
        state.SkipWithError("the record did not fill the windows");
}
BENCHMARK(BM_Part_ShowRecord)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The windows run without a display; the results' number format is the Brazilian one.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    WatchingApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
