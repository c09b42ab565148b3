// Where the program's start-up time goes, measured inside one fresh process: the application object, the
// look and the translations, the Program with the project's tables, the main window, and its first showing
// until it is exposed (the other windows are made on first use, after start-up). The main window's build is
// split into its parts ("mw.menu", "mw.inputs", ...; "mw.connect" is the help's F1 attached to it), and
// "widgets" counts the widgets it made. Prints one line "phase=milliseconds/KiB ..." per run (time, growth
// of the resident set), so a script can run it many times in fresh processes and take medians. Times are of
// the first creation in the process, as at start-up (fonts, pictures and caches are loaded then): the first
// part to use a face, a picture or the style pays for loading it. To tell those loads apart, options make
// them first, each as a phase of its own, before the window:
//   --fonts-first     the window's faces (regular 8, bold 8, 7 and 6 points) with their metrics
//   --style-first     one control of each kind the window makes, polished by the style, one phase per kind
//   --icons-first     the window icon and the toolbar's icons drawn at their painted sizes
//   --pictures-first  the cover pictures read (the window then reads them a second time)
#include "ui/application.h"
#include "ui/coverpictures.h"
#include "ui/look/pictures.h"
#include "ui/look/uistyle.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTranslator>
#include <QWindow>

#include <cstdio>
#include <functional>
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
    if (options.contains(QStringLiteral("--fonts-first"))) {
        int width = 0;
        for (const QFont& font : {sansFont(), sansFont(8, true), sansFont(7), sansFont(6)})
            width += QFontMetrics(font).horizontalAdvance(QStringLiteral("Custo da Mão de Obra"));
        if (width <= 0)
            std::fputs("no font metrics\n", stderr);
        lap("fonts");
    }
    if (options.contains(QStringLiteral("--style-first"))) {
        // Each kind of control on its own: the first of a kind pays for what the style loads for it.
        auto* sample = new QWidget;
        sample->setFont(sansFont());
        const auto polish = [&](QWidget* w, const char* kind) {
            w->ensurePolished();
            w->sizeHint();
            lap(kind);
        };
        polish(sample, "style.widget");
        polish(new QMenuBar(sample), "style.menuBar");
        polish(new QPushButton(QStringLiteral("OK"), sample), "style.pushButton");
        polish(new QToolButton(sample), "style.toolButton");
        auto* group = new QGroupBox(sample);
        polish(group, "style.groupBox");
        polish(new QRadioButton(QStringLiteral("a"), group), "style.radioButton");
        polish(new QSpinBox(sample), "style.spinBox");
        polish(new QLineEdit(sample), "style.lineEdit");
        polish(new QLabel(QStringLiteral("a"), sample), "style.label");
        auto* frame = new QFrame(sample);
        frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
        polish(frame, "style.frame");
    }
    if (options.contains(QStringLiteral("--icons-first"))) {
        std::vector<QPixmap> icons = {windowIcon().pixmap(32, 32)};
        for (ToolIcon which :
             {ToolIcon::New, ToolIcon::Open, ToolIcon::Reopen, ToolIcon::Delete, ToolIcon::Exit})
            icons.push_back(toolIcon(which).pixmap(18, 18));
        lap("icons");
    }
    // With --pictures-first the main window's cover pictures are read on their own before the window, so
    // that their share of its construction shows (the window then reads them a second time).
    if (options.contains(QStringLiteral("--pictures-first"))) {
        const QPixmap title = QPixmap::fromImage(coverTitleImage());
        const QPixmap fruit = coverFruitPicture();
        const QPixmap plants = coverPlantsPicture();
        lap("coverPictures");
    }

    // As main() makes them; the dialogs show nothing during start-up.
    QtDialogs dialogs;
    Program program(dialogs);
    lap("Program");
    // The main window's parts, each as it is built; the window's whole build is their sum. The window is
    // made here on the Program's tables and files, as the Program makes its own, with a probe that laps each
    // part; "mw.connect" is the help's F1 attached to it (the Program's connections of the window's signals
    // are left out). The Program's own main window is never made.
    std::string partName;
    const MainWindow::BuildProbe probe = [&](const char* part) {
        partName = std::string("mw.") + part;
        lap(partName.c_str());
    };
    MainWindow main(program.tables(), program.files(), dialogs, nullptr, probe);
    program.help().attachF1(&main, QStringLiteral("Help.hlp"), MainWindow::HelpContext);
    lap("mw.connect");
    const auto widgets = main.findChildren<QWidget*>().size();

    main.show();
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

    double windowMs = 0;
    long windowKiB = 0;
    for (const auto& [name, ms, kib] : phases)
        if (name.rfind("mw.", 0) == 0) {
            windowMs += ms;
            windowKiB += kib;
        }
    for (const auto& [name, ms, kib] : phases)
        std::printf("%s=%.2f/%ld ", name.c_str(), ms, kib);
    std::printf("MainWindow=%.2f/%ld widgets=%lld/0\n", windowMs, windowKiB, static_cast<long long>(widgets));
    std::fflush(stdout);
    // Leave without the teardown: only the start matters here.
    std::_Exit(0);
}
