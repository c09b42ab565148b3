// Start-up: the application, its title and locale, then the program's objects (startup.h). The program
// takes no arguments and reads no settings; it ends when the About window ends it.
#include "messages.h"
#include "startup.h"

#include <QApplication>
#include <QTranslator>

#include <csignal>
#include <exception>

namespace {

// An error that escapes an event handler goes to the default error box, and the operation that raised it
// stops there; the program goes on.
class JaravelApplication : public QApplication {
public:
    using QApplication::QApplication;

    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            jaravel::errorBox(QApplication::activeWindow(), QString::fromUtf8(e.what()));
        } catch (...) {
            jaravel::errorBox(QApplication::activeWindow(), QStringLiteral("Erro inesperado."));
        }
        return false;
    }
};

} // namespace

int main(int argc, char* argv[]) {
    using namespace jaravel;

    // Past a file-size limit the system would end the program without a word, and what was typed with it;
    // ignored, the write fails, and the store shows its disk message and keeps the values.
    std::signal(SIGXFSZ, SIG_IGN);

    // Help document and other resources live in the window library.
    Q_INIT_RESOURCE(resources);

    JaravelApplication app(argc, argv);
    QTranslator toolkitTexts;
    setUpApplication(app, toolkitTexts);

    startProgram();
    const int status = QApplication::exec();
    endProgram();
    return status;
}
