#include "startup.h"

#include "Diesel.h"
#include "Formulas.h"
#include "Principal.h"
#include "Resultados.h"
#include "Sobre.h"
#include "Variaveis.h"
#include "appstate.h"
#include "container.h"
#include "dbcontrols.h"
#include "eletrico.h"
#include "grafico.h"
#include "help.h"
#include "messages.h"
#include "uistyle.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QLocale>
#include <QObject>
#include <QTranslator>

#include <exception>

namespace jaravel {

void setUpApplication(QApplication& app, QTranslator& toolkitTexts) {
    QApplication::setApplicationName(QStringLiteral("Jaravel"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (toolkitTexts.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    applyApplicationLook(app);
    QApplication::setQuitOnLastWindowClosed(false);
}

void startProgram() {
    // The help file has a fixed absolute path: beside the program.
    setApplicationHelpFile(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("Help.hlp")));
    ExitRequested = false;

    // The first window created is the main window; the data module comes right after it.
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
}

void endProgram() {
    // A value typed and not yet stored belongs to the project: store it as the tables are closed. That
    // includes text typed into a box the user never left (the program was ended from inside it); a text
    // that is not a number is no value and is left out.
    for (QWidget* widget : QApplication::allWidgets()) {
        auto* box = qobject_cast<DBEdit*>(widget);
        bool ok = false;
        if (box && box->isTextModified() && (parseTypedNumber(box->text(), &ok), ok))
            box->commit();
    }
    if (FPrincipal) {
        try {
            FPrincipal->projectFiles().closeProject();
        } catch (const std::exception& e) {
            errorBox(nullptr, QString::fromUtf8(e.what()));
        }
    }

    delete FGrafico;
    FGrafico = nullptr;
    delete FDiesel;
    FDiesel = nullptr;
    delete FEletrico;
    FEletrico = nullptr;
    delete FFormulas;
    FFormulas = nullptr;
    delete FSobre;
    FSobre = nullptr;
    delete FResultados;
    FResultados = nullptr;
    delete FVariaveis;
    FVariaveis = nullptr;
    factorChoice = nullptr;
    mainWindow = nullptr;
    delete FPrincipal;
    FPrincipal = nullptr;
    delete FContainer;
    FContainer = nullptr;
}

} // namespace jaravel
