// Start-up: the application, its title and locale, then the program; a project named on the command line
// (`jaravel [--] [PROJETO.jrv]`, as a file manager starts it) is opened as "Abrir" opens it. The program ends
// when the About window ends it.
#include "ui/application.h"
#include "ui/commandline.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QTranslator>

#include <csignal>
#include <cstdio>
#include <exception>

namespace {

// An error that escapes an event handler goes to the default error box, and the operation that raised it
// stops there; the program goes on.
class JaravelApplication : public QApplication {
public:
    JaravelApplication(int& argc, char** argv, jaravel::WindowDialogs& dialogs)
        : QApplication(argc, argv), dialogs_(dialogs) {}

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            dialogs_.showError(QString::fromUtf8(e.what()));
        } catch (...) {
            dialogs_.showError(QStringLiteral("Erro inesperado."));
        }
        return false;
    }

private:
    jaravel::WindowDialogs& dialogs_;
};

} // namespace

int main(int argc, char* argv[]) {
    using namespace jaravel;

    // A file-size limit must not kill the program in the middle of a store: the write fails instead, and
    // the store says that the disk is full.
    std::signal(SIGXFSZ, SIG_IGN);

    // The help document and the other resources live in the window library.
    Q_INIT_RESOURCE(resources);

    // Help and version are answered before the application object, so that they need no display.
    QStringList given;
    for (int i = 1; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    switch (infoRequest(given)) {
    case InfoRequest::Help:
        std::fputs(usageText().toLocal8Bit().constData(), stdout);
        return 0;
    case InfoRequest::Version:
        std::fputs("jaravel " JARAVEL_VERSION "\n", stdout);
        return 0;
    case InfoRequest::None:
        break;
    }

    QtDialogs dialogs;
    JaravelApplication app(argc, argv, dialogs);
    QTranslator toolkitTexts;
    setUpApplication(app, toolkitTexts);

    Program program(dialogs);
    QObject::connect(&program, &Program::finished, &app, &QCoreApplication::quit);
    program.start();
    // The toolkit has taken its own options out of the arguments; what is left names the project. An
    // argument not used (an unknown option, such as a name beginning with a dash written without "--"
    // before it) is told on standard error, for a terminal, and in a message box over the window.
    const StartArguments start = readStartArguments(QCoreApplication::arguments().mid(1));
    if (!start.project.isEmpty())
        program.mainWindow().openProjectNamed(start.project);
    if (!start.message.isEmpty()) {
        std::fputs(
            (QStringLiteral("jaravel: ") + start.message + QLatin1Char('\n')).toLocal8Bit().constData(),
            stderr);
        std::fflush(stderr);
        dialogs.showMessage(start.message);
    }
    const int status = QApplication::exec();
    // Ended from outside (the session closing): store what can be stored.
    if (!program.hasEnded())
        program.end();
    return status;
}
