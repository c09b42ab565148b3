// Start-up: the application, its title and locale, then the program's objects (startup.h). The program
// takes no arguments and reads no settings; it ends when the About window ends it.
#include "messages.h"
#include "startup.h"
#include "uistyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

    // Help document and other resources live in the window library.
    Q_INIT_RESOURCE(resources);

    JaravelApplication app(argc, argv);
    // The title is the caption of the program's message boxes.
    QApplication::setApplicationName(QStringLiteral("Jaravel"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Portuguese buttons and texts in the toolkit's own dialogs.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    applyApplicationLook(app);
    // Windows are hidden and shown, never closed for good: only the About window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    startProgram();
    const int status = QApplication::exec();
    endProgram();
    return status;
}
