// Where the program's start-up time goes, measured inside one fresh process: the application object, the
// look and the translations, the Program with the project's tables, the main window, and its first showing
// until it is exposed (the other windows are made on first use, after start-up). Prints one line
// "phase=milliseconds/KiB ..." per run (time, growth of the resident set), so a script can run it many times
// in fresh processes and take medians. Times are of the first creation in the process, as at start-up
// (fonts, pictures and caches are loaded then).
#include "ui/application.h"
#include "ui/coverpictures.h"
#include "ui/look/pictures.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

using namespace jaravel;

namespace {

// The resident set of this process now, in KiB.
long residentKiB() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::sscanf(line, "VmRSS: %ld", &kib) == 1)
            break;
    std::fclose(status);
    return kib;
}

} // namespace

int main(int argc, char* argv[]) {
    // Per phase: its time in milliseconds and the growth of the resident set in KiB.
    std::vector<std::tuple<std::string, double, long>> phases;
    long resident = residentKiB();
    QElapsedTimer timer;
    timer.start();
    auto lap = [&](const char* name) {
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        const long now = residentKiB();
        phases.emplace_back(name, ms, now - resident);
        resident = now;
        timer.restart();
    };

    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    lap("application");

    QTranslator toolkitTexts;
    setUpApplication(app, toolkitTexts);
    lap("look");

    // With --pictures-first the main window's cover pictures are read on their own before the window, so
    // that their share of its construction shows (the window then reads them a second time).
    if (QApplication::arguments().contains(QStringLiteral("--pictures-first"))) {
        const QPixmap title = QPixmap::fromImage(coverTitleImage());
        const QPixmap fruit = coverFruitPicture();
        const QPixmap plants = coverPlantsPicture();
        lap("coverPictures");
    }

    // As main() makes them; the dialogs show nothing during start-up.
    QtDialogs dialogs;
    Program program(dialogs);
    lap("Program");
    MainWindow& main = program.mainWindow();
    lap("MainWindow");

    program.start();
    QWindow* window = main.windowHandle();
    QElapsedTimer limit;
    limit.start();
    while (!(window && window->isExposed()) && limit.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        window = main.windowHandle();
    }
    // The first paint of the main window follows its exposure.
    QApplication::processEvents();
    lap("show");

    for (const auto& [name, ms, kib] : phases)
        std::printf("%s=%.2f/%ld ", name.c_str(), ms, kib);
    std::printf("\n");
    std::fflush(stdout);
    // Leave without the teardown: only the start matters here.
    std::_Exit(0);
}
