#include "ui/application.h"

#include "ui/look/uistyle.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace jaravel {

void setUpApplication(QApplication& app, QTranslator& toolkitTexts) {
    QApplication::setApplicationName(QStringLiteral("Jaravel"));
    // The user's settings (the recent projects, the last folder) are kept under this name.
    QApplication::setOrganizationName(QStringLiteral("Jaravel"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    if (toolkitTexts.load(QStringLiteral("qtbase_pt_BR"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    applyApplicationLook(app);
    QApplication::setQuitOnLastWindowClosed(false);
}

} // namespace jaravel
