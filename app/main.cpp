// Start-up: the application, its title, help file and locale, the data module and the windows. The program
// takes no arguments and reads no settings; it ends when the About window ends it.
#include "Diesel.h"
#include "Formulas.h"
#include "Principal.h"
#include "Resultados.h"
#include "Sobre.h"
#include "Variaveis.h"
#include "appstate.h"
#include "container.h"
#include "eletrico.h"
#include "grafico.h"
#include "help.h"
#include "messages.h"
#include "uistyle.h"

#include <QApplication>
#include <QDir>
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
    setApplicationHelpFile(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("Help.hlp")));
    applyApplicationLook(app);
    // Windows are hidden and shown, never closed for good: only the About window ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    FPrincipal = new TFPrincipal;
    FContainer = new TFContainer;
    FPrincipal->attachProject(*FContainer);
    factorChoice = FPrincipal;
    mainWindow = FPrincipal;
    FVariaveis = new TFVariaveis(*FContainer);
    FResultados = new TFResultados(*FContainer);
    FSobre = new TFSobre;
    FFormulas = new TFFormulas;
    FEletrico = new TFEletrico(*FContainer);
    FDiesel = new TFDiesel(*FContainer);

    // Ending the program closes every window, the main window included.
    QObject::connect(FSobre, &TFSobre::applicationEnding, FPrincipal, &TFPrincipal::programEnding);

    FPrincipal->show();
    const int status = QApplication::exec();

    // A value typed and not yet stored belongs to the project: store it as the tables are closed.
    try {
        FPrincipal->projectFiles().closeProject();
    } catch (const std::exception& e) {
        errorBox(nullptr, QString::fromUtf8(e.what()));
    }

    delete FGrafico;
    FGrafico = nullptr;
    delete FDiesel;
    delete FEletrico;
    delete FFormulas;
    delete FSobre;
    delete FResultados;
    delete FVariaveis;
    factorChoice = nullptr;
    mainWindow = nullptr;
    delete FPrincipal;
    delete FContainer;
    FContainer = nullptr;
    return status;
}
