#include "helpviewer.h"

#include "pictures.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>

// The help document is compiled into the window library; a static library's resources must be registered
// by name so that the linker keeps them.
static void registerHelpResources() {
    Q_INIT_RESOURCE(resources);
}

namespace jaravel {

namespace {

// Every help file name the program uses stands for the one help document shipped with it.
const char* const documentUrl = "qrc:/help/ajuda.html";

} // namespace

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

HelpViewer::HelpViewer() = default;
HelpViewer::~HelpViewer() = default;

void HelpViewer::showContents(QWidget* from, const QString& helpFile, int context) {
    const QString file = helpFile.isEmpty() ? applicationHelpFile_ : helpFile;
    if (!window_) {
        registerHelpResources();
        // A top-level window of its own, so that it does not block and outlives a modal window.
        window_ = std::make_unique<QTextBrowser>();
        window_->setObjectName(QStringLiteral("helpWindow"));
        window_->setWindowIcon(windowIcon());
        window_->setOpenExternalLinks(false);
        window_->resize(620, 520);
    }
    window_->setWindowTitle(QStringLiteral("Ajuda do Jaravel - %1").arg(QFileInfo(file).fileName()));
    QUrl url(QString::fromLatin1(documentUrl));
    const QString anchor = helpAnchor(context);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    window_->setSource(url);
    window_->scrollToAnchor(anchor.isEmpty() ? QStringLiteral("conteudo") : anchor);
    // Over a modal window the help window must itself be modal, or the modal window would block it.
    const Qt::WindowModality modality =
        from && from->window()->isModal() ? Qt::ApplicationModal : Qt::NonModal;
    if (window_->windowModality() != modality) {
        window_->hide();
        window_->setWindowModality(modality);
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

} // namespace jaravel
