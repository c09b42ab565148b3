// Pictures of the main window and the electric motor window as the X server shows them, in the states a
// change to how they are built could alter: the main window at start, after Open, with the left half
// uncovered, with the labour panel open (the project's stored values in it), and the electric motor window
// with no tariff, with the green tariff's panel and with the conventional tariff's panel. Two runs, one
// before a change and one after it, are compared picture by picture (`compare -metric AE a.png b.png
// null:` says 0 when nothing visible changed).
//
//   window_shots OUTPUT_FOLDER PROJECT.jrv      (under Xvfb; PROJECT is changed: give it a copy)
#include "tests/fixtures/scripteddialogs.h"
#include "ui/application.h"
#include "ui/electricmotorwindow.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/variableswindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QTranslator>
#include <QWindow>

#include <cstdio>

using namespace jaravel;

namespace {

// Waits until `window` is exposed and has painted, then writes what the X server shows of it.
// Runs the event loop for `ms` milliseconds.
void wait(int ms) {
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

bool shoot(QWidget* window, const QString& folder, const QString& name) {
    QElapsedTimer limit;
    limit.start();
    while (!(window->windowHandle() && window->windowHandle()->isExposed()) && limit.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
        std::fprintf(stderr, "%s: window not exposed\n", qPrintable(name));
        return false;
    }
    // Active, so that the focused control is drawn the same way in every run.
    window->activateWindow();
    limit.restart();
    while (QApplication::activeWindow() != window && limit.elapsed() < 3000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    if (QApplication::activeWindow() != window)
        std::fprintf(stderr, "%s: window not active\n", qPrintable(name));
    wait(300);
    const QPixmap shot = window->screen()->grabWindow(window->winId());
    const QString file = QDir(folder).filePath(name + QStringLiteral(".png"));
    if (shot.isNull() || !shot.save(file)) {
        std::fprintf(stderr, "%s: not saved\n", qPrintable(file));
        return false;
    }
    std::printf("%s %dx%d\n", qPrintable(file), shot.width(), shot.height());
    return true;
}

template <typename T = QWidget> T* part(const QObject* window, const char* name) {
    T* found = testing::child<T>(window, name);
    if (!found)
        qFatal("no control named %s", name);
    return found;
}

} // namespace

int main(int argc, char* argv[]) {
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    QTranslator toolkitTexts;
    setUpApplication(app, toolkitTexts);
    // A text cursor that blinks would make two pictures of the same window differ.
    QApplication::setCursorFlashTime(0);
    const QStringList args = QApplication::arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: window_shots OUTPUT_FOLDER PROJECT.jrv\n");
        return 2;
    }
    const QString folder = args[1];
    const QString project = args[2];

    testing::ScriptedDialogs dialogs;
    dialogs.confirmAnswer = true;
    Program program(dialogs);
    program.start();
    MainWindow& main = program.mainWindow();
    bool ok = shoot(&main, folder, QStringLiteral("main-start"));

    ok = main.openProjectNamed(project) && ok;
    ok = shoot(&main, folder, QStringLiteral("main-open")) && ok;

    // "Variáveis" with the first factor moves the cover to the left half; the entry window is closed at once.
    part<QAbstractButton>(&main, "factorItem0")->click();
    QTimer::singleShot(0, &program, [&program] { program.variablesWindow().hide(); });
    part<QAbstractButton>(&main, "variablesButton")->click();
    main.show();
    main.activateWindow();
    // Where the focus lands on coming back depends on when the window system activates the window: put it
    // in the first box, so that every run draws the same.
    part<QWidget>(&main, "minProductivityEdit")->setFocus(Qt::OtherFocusReason);
    ok = shoot(&main, folder, QStringLiteral("main-left-cover")) && ok;

    part<QAbstractButton>(&main, "labourButton")->click();
    ok = shoot(&main, folder, QStringLiteral("main-labour")) && ok;
    part<QAbstractButton>(&main, "labourCloseButton")->click();
    ok = shoot(&main, folder, QStringLiteral("main-labour-closed")) && ok;

    ElectricMotorWindow& electric = program.electricMotorWindow();
    electric.releaseTariffButtons();
    electric.show();
    ok = shoot(&electric, folder, QStringLiteral("electric-none")) && ok;
    part<QAbstractButton>(&electric, "greenTariffButton")->click();
    ok = shoot(&electric, folder, QStringLiteral("electric-green")) && ok;
    electric.showStoredTariff();
    electric.releaseTariffButtons();
    part<QAbstractButton>(&electric, "conventionalTariffButton")->click();
    ok = shoot(&electric, folder, QStringLiteral("electric-conventional")) && ok;
    electric.showStoredTariff();
    ok = shoot(&electric, folder, QStringLiteral("electric-stored")) && ok;

    std::fflush(stdout);
    std::_Exit(ok ? 0 : 1);
}
