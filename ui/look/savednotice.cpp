#include "ui/look/savednotice.h"

#include "ui/look/uistyle.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QToolButton>

#include <algorithm>

namespace jaravel {

namespace {

constexpr int noticeHeight = 20;
const char* const noticeName = "savedNotice";

// The line with its link: a click on the link, or Enter or Space while the line has the focus, opens the
// folder; with the focus the line draws a dotted frame, as the program's other controls mark theirs.
class NoticeLine : public QLabel {
public:
    explicit NoticeLine(QWidget* parent) : QLabel(parent) {}

protected:
    void keyPressEvent(QKeyEvent* event) override {
        const bool press = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
                            event->key() == Qt::Key_Space) &&
                           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (!press) {
            QLabel::keyPressEvent(event);
            return;
        }
        event->accept();
        emit linkActivated(QStringLiteral("pasta"));
    }
    void paintEvent(QPaintEvent* event) override {
        QLabel::paintEvent(event);
        if (!hasFocus())
            return;
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::WindowText), 1, Qt::DotLine));
        painter.drawRect(rect().adjusted(0, 1, -1, -2));
    }
};

} // namespace

QString savedInText(const QString& path) {
    return QStringLiteral("Salvo em %1").arg(QDir::toNativeSeparators(path));
}

QString openFolderText() {
    return QStringLiteral("Abrir pasta");
}

SavedNotice::SavedNotice(QWidget* window, FolderOpener opener)
    : QFrame(window), openFolder_(std::move(opener)) {
    setObjectName(QLatin1String(noticeName));
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setAutoFillBackground(true);
    // The pale yellow of a tip: it reads as a passing word, not as one of the window's controls.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(255, 255, 225));
    colours.setColor(QPalette::WindowText, QColor(64, 64, 64));
    setPalette(colours);

    line_ = new NoticeLine(this);
    line_->setObjectName(QStringLiteral("savedNoticeLine"));
    line_->setFont(sansFont());
    line_->setTextFormat(Qt::RichText);
    // The link is clicked; the line is reached by Tab, and Enter opens the folder.
    line_->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    line_->setFocusPolicy(Qt::TabFocus);
    connect(line_, &QLabel::linkActivated, this, [this] { openFolder(); });

    closeButton_ = new QToolButton(this);
    closeButton_->setObjectName(QStringLiteral("savedNoticeCloseButton"));
    closeButton_->setText(QStringLiteral("×"));
    closeButton_->setAutoRaise(true);
    closeButton_->setToolTip(QStringLiteral("Fechar o aviso"));
    closeButton_->setAccessibleName(closeButton_->toolTip());
    closeButton_->setFocusPolicy(Qt::TabFocus);
    connect(closeButton_, &QToolButton::clicked, this, &SavedNotice::dismiss);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 0, 2, 0);
    layout->setSpacing(4);
    layout->addWidget(line_, 1);
    layout->addWidget(closeButton_);
    window->installEventFilter(this);
}

SavedNotice* SavedNotice::of(const QWidget* window) {
    return window ? window->findChild<SavedNotice*>(QLatin1String(noticeName), Qt::FindDirectChildrenOnly)
                  : nullptr;
}

SavedNotice* SavedNotice::show(QWidget* window, const QString& path, FolderOpener openFolder,
                               const QWidget* over) {
    SavedNotice* notice = of(window);
    if (!notice)
        notice = new SavedNotice(window, std::move(openFolder));
    else
        notice->openFolder_ = std::move(openFolder);
    if (over)
        notice->over_ = over;
    notice->setPath(path);
    notice->fitToWindow();
    notice->QFrame::show();
    notice->raise();
    return notice;
}

void SavedNotice::placeOver(QWidget* window, const QWidget* over) {
    SavedNotice* notice = of(window);
    if (!notice)
        notice = new SavedNotice(window, {});
    notice->over_ = over;
    notice->hide();
}

QString SavedNotice::folder() const {
    return QFileInfo(path_).absolutePath();
}

QString SavedNotice::text() const {
    return savedInText(path_) + QStringLiteral(" — ") + openFolderText();
}

void SavedNotice::openFolder() {
    if (openFolder_)
        openFolder_(folder());
}

// The focus, when in the notice, goes on to the window's next control as the notice hides.
void SavedNotice::dismiss() {
    hide();
}

void SavedNotice::setPath(const QString& path) {
    path_ = path;
    setToolTip(savedInText(path));
    line_->setAccessibleName(text());
    fitToWindow();
}

// The path is shortened in its middle when the window is too narrow for all of it; the tip shows it whole.
void SavedNotice::fitToWindow() {
    const QWidget* window = parentWidget();
    if (!window)
        return;
    if (over_) {
        const QRect area(over_->mapTo(window, QPoint(0, 0)), over_->size());
        const int frame =
            qobject_cast<const QFrame*>(over_) ? static_cast<const QFrame*>(over_)->frameWidth() : 0;
        const QRect inside = area.adjusted(frame, frame, -frame, -frame);
        setGeometry(inside.left(), inside.bottom() + 1 - noticeHeight, inside.width(), noticeHeight);
    } else {
        setGeometry(0, window->height() - noticeHeight, window->width(), noticeHeight);
    }
    const QFontMetrics metrics(line_->font());
    const QString link = QStringLiteral(" — <a href=\"pasta\">%1</a>").arg(openFolderText());
    const int room =
        window->width() - 60 - metrics.horizontalAdvance(QStringLiteral(" — ") + openFolderText());
    const QString shown =
        metrics.elidedText(savedInText(path_), Qt::ElideMiddle, std::max(room, 40)).toHtmlEscaped();
    line_->setText(shown + link);
}

bool SavedNotice::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        fitToWindow();
    return QFrame::eventFilter(watched, event);
}

} // namespace jaravel
