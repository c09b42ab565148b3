#include "help.h"

#include "pictures.h"

#include <QFileInfo>
#include <QPointer>
#include <QTextBrowser>
#include <QUrl>

// The help document is compiled into the window library; a static library's resources must be registered
// by name so that the linker keeps them.
static void registerHelpResources() {
    Q_INIT_RESOURCE(resources);
}

namespace jaravel {

namespace {

QString appHelpFile = QStringLiteral("Help.hlp");
QPointer<QTextBrowser> window;

// Every help file name the program uses stands for the one help document shipped with it.
const char* const documentUrl = "qrc:/help/ajuda.html";

} // namespace

QString applicationHelpFile() {
    return appHelpFile;
}
void setApplicationHelpFile(const QString& name) {
    appHelpFile = name;
}

QTextBrowser* helpWindow() {
    return window.data();
}

QString helpAnchor(int context) {
    switch (context) {
    case 1:
        return QStringLiteral("principal");
    case 16:
        return QStringLiteral("variaveis");
    default:
        return QString();
    }
}

void showHelpContents(QWidget* from, const QString& helpFile, int context) {
    const QString file = helpFile.isEmpty() ? appHelpFile : helpFile;
    if (!window) {
        registerHelpResources();
        // A top-level window of its own, so that it does not block and outlives a modal window.
        window = new QTextBrowser;
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->setWindowIcon(windowIcon());
        window->setOpenExternalLinks(false);
        window->resize(620, 520);
    }
    window->setWindowTitle(QStringLiteral("Ajuda do Jaravel - %1").arg(QFileInfo(file).fileName()));
    QUrl url(QString::fromLatin1(documentUrl));
    const QString anchor = helpAnchor(context);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    window->setSource(url);
    if (anchor.isEmpty())
        window->scrollToAnchor(QStringLiteral("conteudo"));
    else
        window->scrollToAnchor(anchor);
    // Over a modal window the help window must itself be modal, or the modal window would block it.
    const Qt::WindowModality modality =
        from && from->window()->isModal() ? Qt::ApplicationModal : Qt::NonModal;
    if (window->windowModality() != modality) {
        window->hide();
        window->setWindowModality(modality);
    }
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace jaravel
