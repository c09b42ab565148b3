#include "ui/aboutwindow.h"

#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"

#include <QCloseEvent>
#include <QEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QShowEvent>
#include <QTimer>

namespace jaravel {

namespace {

// Where the slide starts on each activation, and where it stops.
constexpr int authorsStart = -200;
constexpr int titleStart = 400;
constexpr int authorsStop = 29; // moves while left of this
constexpr int titleStop = 21;   // moves while right of this
constexpr int step = 10;

} // namespace

AboutWindow::AboutWindow(QWidget* parent) : QWidget(parent) {
    setUpFixedWindow(this, QStringLiteral("aboutWindow"), QStringLiteral("Sobre"), closableWindow, 425, 272);

    titleLabel_ = makeLabel(this, QStringLiteral("titleLabel"),
                            QStringLiteral("Programa Jaravel: \nAvaliação Econômica da Irrigação da Jaravel"),
                            sansFont(12, true));
    titleLabel_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    titleLabel_->setWordWrap(true);
    QPalette maroon = titleLabel_->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    titleLabel_->setPalette(maroon);

    authorsFrame_ = makeBevel(this, QStringLiteral("authorsFrame"));
    // The authors: the people who wrote and keep the program, named as a group.
    firstAuthorLabel_ = makeLabel(this, QStringLiteral("firstAuthorLabel"),
                                  QStringLiteral("Contribuidores do projeto Jaravel"), sansFont(14, true));
    secondAuthorLabel_ = makeLabel(this, QStringLiteral("secondAuthorLabel"),
                                   QStringLiteral("Equipe de desenvolvimento"), sansFont(14, true));

    // Like auto-sized labels, the author lines are at least as wide as their text.
    place({
        {titleLabel_, {21, 16, 385, 65}},
        {authorsFrame_, {8, 104, 409, 121}},
        {firstAuthorLabel_, {62, 128, std::max(301, firstAuthorLabel_->sizeHint().width()), 24}},
        {secondAuthorLabel_, {101, 176, std::max(223, secondAuthorLabel_->sizeHint().width()), 24}},
    });

    for (QWidget* w : {static_cast<QWidget*>(titleLabel_), static_cast<QWidget*>(firstAuthorLabel_),
                       static_cast<QWidget*>(secondAuthorLabel_), static_cast<QWidget*>(authorsFrame_)})
        w->installEventFilter(this);

    slideTimer_ = new QTimer(this);
    slideTimer_->setObjectName(QStringLiteral("slideTimer"));
    slideTimer_->setInterval(1000);
    connect(slideTimer_, &QTimer::timeout, this, &AboutWindow::slideStep);
    slideTimer_->start();
}

void AboutWindow::restartSlide() {
    firstAuthorLabel_->move(authorsStart, firstAuthorLabel_->y());
    secondAuthorLabel_->move(authorsStart, secondAuthorLabel_->y());
    titleLabel_->move(titleStart, titleLabel_->y());
}

void AboutWindow::slideStep() {
    slideTimer_->setInterval(80);
    if (firstAuthorLabel_->x() < authorsStop)
        firstAuthorLabel_->move(firstAuthorLabel_->x() + step, firstAuthorLabel_->y());
    if (secondAuthorLabel_->x() < authorsStop)
        secondAuthorLabel_->move(secondAuthorLabel_->x() + step, secondAuthorLabel_->y());
    if (titleLabel_->x() > titleStop)
        titleLabel_->move(titleLabel_->x() - step, titleLabel_->y());
}

void AboutWindow::click() {
    emit dismissed();
    hide();
    if (endsProgramOnClick_)
        emit programEndRequested();
}

bool AboutWindow::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        restartSlide();
    return QWidget::event(event);
}

// The keys that answer a window with nothing to choose act as a click on it.
void AboutWindow::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Escape:
        event->accept();
        if (!event->isAutoRepeat())
            click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void AboutWindow::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void AboutWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return QWidget::eventFilter(watched, event);
    // The frame takes its clicks and does nothing with them.
    if (watched == authorsFrame_)
        return true;
    if (release && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        click();
    return true;
}

void AboutWindow::closeEvent(QCloseEvent* event) {
    event->accept();
    emit programEndRequested();
}

// The window first opens in the middle of its screen; later it stays where the user put it.
void AboutWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    QWidget::showEvent(event);
}

} // namespace jaravel
