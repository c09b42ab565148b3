#include "ui/helpviewer.h"

#include "ui/look/pictures.h"
#include "ui/look/widgets.h"

#include <QGuiApplication>
#include <QKeySequence>
#include <QMargins>
#include <QRect>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QWindow>

#include <algorithm>

// The help document is compiled into the window library; a static library's resources must be registered
// by name so that the linker keeps them.
static void registerHelpResources() {
    Q_INIT_RESOURCE(resources);
}

namespace jaravel {

namespace {

// Every help file name the program uses stands for the one help document shipped with it.
const char* const documentUrl = "qrc:/help/ajuda.html";
const char* const shortcutName = "helpShortcut";

// Room for the title bar and borders while the window system has not told their size yet.
const QMargins assumedFrame(8, 32, 8, 8);

QScreen* screenOf(const QWidget* widget) {
    QScreen* screen = widget ? widget->window()->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

} // namespace

QString helpAnchor(int context) {
    switch (context) {
    case 1:
        return QStringLiteral("principal");
    case 16:
        return QStringLiteral("variaveis");
    case helpcontext::electricMotor:
        return QStringLiteral("eletrico");
    case helpcontext::dieselMotor:
        return QStringLiteral("diesel");
    case helpcontext::results:
        return QStringLiteral("resultados");
    case helpcontext::chart:
        return QStringLiteral("grafico");
    case helpcontext::formulas:
        return QStringLiteral("formulas");
    case helpcontext::analysis:
        return QStringLiteral("analise");
    case helpcontext::simulation:
        return QStringLiteral("simular");
    default:
        return QString();
    }
}

QString HelpViewer::windowTitle() {
    return QStringLiteral("Ajuda do Jaravel");
}

HelpViewer::HelpViewer() = default;

// A window may outlive the viewer; its F1 must not reach a viewer that is gone.
HelpViewer::~HelpViewer() {
    for (const QPointer<QShortcut>& shortcut : shortcuts_)
        delete shortcut.data();
}

void HelpViewer::showContents(QWidget* from, const QString& helpFile, int context) {
    // Every help file name stands for the one document; the name no longer shows in the title.
    Q_UNUSED(helpFile);
    const bool firstShow = !window_;
    if (firstShow) {
        registerHelpResources();
        // A top-level window of its own, so that it does not block and outlives a modal window.
        window_ = std::make_unique<QTextBrowser>();
        window_->setObjectName(QStringLiteral("helpWindow"));
        window_->setWindowIcon(windowIcon());
        window_->setOpenExternalLinks(false);
        window_->setWindowTitle(windowTitle());
        // Esc closes the window, as its close box does.
        QObject::connect(makeEscapeKey(window_.get()), &QShortcut::activated, window_.get(), &QWidget::close);
    }
    QUrl url(QString::fromLatin1(documentUrl));
    const QString anchor = helpAnchor(context);
    if (!anchor.isEmpty())
        url.setFragment(anchor);
    window_->setSource(url);
    fitOnScreen(from, firstShow);
    window_->show();
    // A modal window blocks every window but those that stand for it: over one, the help window becomes
    // its transient (it is not blocked and blocks nothing, so the user types in the modal window while
    // reading the help); elsewhere it is a window of its own.
    QWidget* modal = from && from->window()->isModal() ? from->window() : nullptr;
    if (QWindow* handle = window_->windowHandle()) {
        if (modal && !modal->windowHandle())
            modal->winId();
        QWindow* parent = modal ? modal->windowHandle() : nullptr;
        if (handle->transientParent() != parent)
            handle->setTransientParent(parent);
    }
    // Once shown the frame is known: centre the window again with it.
    if (firstShow)
        fitOnScreen(from, true);
    window_->raise();
    window_->activateWindow();
    // After showing: the section can only be scrolled to once the document is laid out at the window's size.
    // The contents page opens at the very top, its title and the list of sections in view.
    if (anchor.isEmpty())
        window_->verticalScrollBar()->setValue(0);
    else
        window_->scrollToAnchor(anchor);
}

// The whole window, frame included, must lie inside the available area of its screen (the area the task
// bars leave). The first time it opens at the reading size, or less on a small screen, centred on the
// screen of the window that asked; later it keeps the place and size the user gave it while they fit.
void HelpViewer::fitOnScreen(QWidget* from, bool centre) {
    QScreen* screen = nullptr;
    if (centre)
        screen = screenOf(from);
    else if (!(screen = QGuiApplication::screenAt(window_->frameGeometry().center())))
        screen = screenOf(window_.get()); // off every screen: back onto the one it was on
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    // The frame is known once the window has been shown; until the window manager has decorated it, it
    // may still read as none, so at least the assumed frame is kept free when sizing.
    const QWindow* handle = window_->windowHandle();
    const QMargins known = handle ? handle->frameMargins() : QMargins();
    const QMargins frame = known.isNull() ? assumedFrame : known;
    const QMargins reserve(
        std::max(frame.left(), assumedFrame.left()), std::max(frame.top(), assumedFrame.top()),
        std::max(frame.right(), assumedFrame.right()), std::max(frame.bottom(), assumedFrame.bottom()));
    const QSize room = available.size().shrunkBy(reserve).expandedTo(QSize(1, 1));

    QSize size;
    QRect outer;
    if (centre) {
        size = readingSize.boundedTo(room);
        outer = QRect(QPoint(), size.grownBy(frame));
        outer.moveCenter(available.center());
    } else {
        outer = window_->geometry().marginsAdded(frame);
        if (available.contains(outer))
            return;
        size = window_->size().boundedTo(room);
        outer.setSize(size.grownBy(frame));
    }
    // Slide the window inside, keeping as much of its place as the area allows.
    outer.moveLeft(std::clamp(outer.left(), available.left(),
                              std::max(available.left(), available.right() - outer.width() + 1)));
    outer.moveTop(std::clamp(outer.top(), available.top(),
                             std::max(available.top(), available.bottom() - outer.height() + 1)));
    window_->resize(size);
    window_->move(outer.topLeft());
}

void HelpViewer::attachF1(QWidget* window, const QString& helpFile, int context) {
    if (!window)
        return;
    // Two F1 shortcuts in one window would be ambiguous and neither would fire: the new one replaces the old.
    for (QShortcut* old :
         window->findChildren<QShortcut*>(QLatin1String(shortcutName), Qt::FindDirectChildrenOnly))
        delete old;
    auto* shortcut = new QShortcut(QKeySequence(Qt::Key_F1), window);
    shortcut->setObjectName(QLatin1String(shortcutName));
    // Anywhere in the window, whichever of its controls has the focus.
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, window,
                     [this, window, helpFile, context] { showContents(window, helpFile, context); });
    std::erase_if(shortcuts_, [](const QPointer<QShortcut>& s) { return s.isNull(); });
    shortcuts_.emplace_back(shortcut);
}

} // namespace jaravel
