// Where the program's start-up time goes, measured inside one fresh process: the application object, the
// look and the translations, each of the program objects in the order start-up creates them, and the main
// window's first showing until it is exposed. Prints one line "phase=milliseconds/KiB ..." per run (time,
// growth of the resident set), so a script can run it many times in fresh processes and take medians. Times
// are of the first creation in the process, as at start-up (fonts, pictures and caches are loaded then).
#include "Diesel.h"
#include "Formulas.h"
#include "Principal.h"
#include "Resultados.h"
#include "Sobre.h"
#include "Variaveis.h"
#include "appstate.h"
#include "container.h"
#include "eletrico.h"
#include "pictures.h"
#include "startup.h"
#include "uistyle.h"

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

    const QStringList options = QApplication::arguments();
    // What-if runs for the outside timing: --skip-formulas leaves the formulas window out, --skip-hidden
    // every window that start-up creates hidden; --run stays in the event loop like the program.
    const bool skipHidden = options.contains(QStringLiteral("--skip-hidden"));
    const bool skipFormulas = skipHidden || options.contains(QStringLiteral("--skip-formulas"));
    const bool run = options.contains(QStringLiteral("--run"));

    // With --pictures-first the main window's cover pictures are drawn on their own before the window, so
    // that their share of its construction shows (the window then draws them a second time).
    if (options.contains(QStringLiteral("--pictures-first"))) {
        const QPixmap title = coverTitlePicture();
        const QPixmap fruit = coverFruitPicture();
        const QPixmap plants = coverPlantsPicture();
        lap("coverPictures");
    }

    FPrincipal = new TFPrincipal;
    lap("TFPrincipal");
    FContainer = new TFContainer;
    FPrincipal->attachProject(*FContainer);
    factorChoice = FPrincipal;
    mainWindow = FPrincipal;
    lap("TFContainer");
    if (!skipHidden) {
        FVariaveis = new TFVariaveis(*FContainer);
        lap("TFVariaveis");
        FResultados = new TFResultados(*FContainer);
        lap("TFResultados");
        FSobre = new TFSobre;
        lap("TFSobre");
    }
    if (!skipFormulas) {
        FFormulas = new TFFormulas;
        lap("TFFormulas");
    }
    if (!skipHidden) {
        FEletrico = new TFEletrico(*FContainer);
        lap("TFEletrico");
        FDiesel = new TFDiesel(*FContainer);
        lap("TFDiesel");
    }

    if (run) {
        FPrincipal->show();
        return QApplication::exec();
    }
    FPrincipal->show();
    QWindow* window = FPrincipal->windowHandle();
    QElapsedTimer limit;
    limit.start();
    while (!(window && window->isExposed()) && limit.elapsed() < 5000) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        window = FPrincipal->windowHandle();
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
