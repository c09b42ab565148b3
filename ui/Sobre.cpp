/*
 * Builds an information window whose three labels slide into place on a timer and whose clicks and
 * close box lead to different ends. Each activation throws the labels to their starting offsets,
 * and the timer ticks bring them back step by step. A left click on the window or a label returns
 * to the main window, while closing the window ends the program. Both ending paths meet in one
 * routine that announces the end before quitting.
 */
#include "Sobre.h"

#include "appstate.h"
#include "uistyle.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace jaravel {

TFSobre* FSobre = nullptr;
// When set, it is called in place of QCoreApplication::quit; it is static, so it applies to every
// instance.
std::function<void()> TFSobre::quitHook;

namespace {

// Where the slide starts on each activation, and where it stops.
constexpr int authorsStart = -200;
constexpr int titleStart = 400;
// Steps of 10 from -200 pass through 20 and come to rest at 30, not at 29.
constexpr int authorsStop = 29; // moves while left of this
// From 400 the title passes through 30 and rests at 20.
constexpr int titleStop = 21;   // moves while right of this
constexpr int step = 10;

} // namespace

TFSobre::TFSobre(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("FSobre"));
    setWindowTitle(QStringLiteral("Sobre"));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(sansFont());
    fixClientSize(this, 425, 272);

    Label1 =
        new QLabel(QStringLiteral("Programa Jaravel: \nAvaliação Econômica da Irrigação da Jaravel"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(sansFont(12, true));
    Label1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label1->setWordWrap(true);
    Label1->setGeometry(21, 16, 385, 65);
    QPalette maroon = Label1->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    Label1->setPalette(maroon);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameShape(QFrame::Box);
    Bevel1->setFrameShadow(QFrame::Sunken);
    Bevel1->setGeometry(8, 104, 409, 121);

    // The authors: the people who wrote and keep the program, named as a group.
    auto author = [this](const QString& text, int x, int y, int w, int h) {
        auto* label = new QLabel(text, this);
        label->setFont(sansFont(14, true));
        // Like an auto-sized label, it is at least as wide as its text.
        label->setGeometry(x, y, std::max(w, label->sizeHint().width()), h);
        return label;
    };
    Label3 = author(QStringLiteral("Contribuidores do projeto Jaravel"), 62, 128, 301, 24);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label4 = author(QStringLiteral("Equipe de desenvolvimento"), 101, 176, 223, 24);
    Label4->setObjectName(QStringLiteral("Label4"));

    for (QWidget* w : {static_cast<QWidget*>(Label1), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Label4), static_cast<QWidget*>(Bevel1)})
        w->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A one-second pause before the first tick; that tick then shortens the interval.
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer1->start();
}

// Only x changes, so each label keeps its designed height. The timer is already running and needs
// no restart.
void TFSobre::FormActivate() {
    Label3->move(authorsStart, Label3->y());
    Label4->move(authorsStart, Label4->y());
    Label1->move(titleStart, Label1->y());
}

// The timer is never stopped: once the labels pass their limits, a tick moves nothing until the
// next activation resets them.
void TFSobre::Timer1Timer() {
    Timer1->setInterval(80);
    if (Label3->x() < authorsStop)
        Label3->move(Label3->x() + step, Label3->y());
    if (Label4->x() < authorsStop)
        Label4->move(Label4->x() + step, Label4->y());
    if (Label1->x() > titleStop)
        Label1->move(Label1->x() - step, Label1->y());
}

// Hiding sends no close event, so this path leaves the program running unless ExitRequested is
// set.
void TFSobre::FormClick() {
    if (mainWindow)
        mainWindow->setVisible(true);
    hide();
    if (ExitRequested)
        endApplication();
}

void TFSobre::FormClose() {
    endApplication();
}

void TFSobre::endApplication() {
    // Emitted first, so that directly connected slots run before the application starts to quit.
    emit applicationEnding();
    if (quitHook)
        quitHook();
    else
        QCoreApplication::quit();
}

// Runs on every activation, so coming back from another window replays the slide.
bool TFSobre::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        FormActivate();
    return QWidget::event(event);
}

void TFSobre::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void TFSobre::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the client area, after dragging off it, does not count as a click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        FormClick();
}

// Handles mouse buttons for the labels and the frame. Returning true consumes the event, so one
// release cannot trigger the click twice, here and in the window's own handler.
bool TFSobre::eventFilter(QObject* watched, QEvent* event) {
    const bool press =
        event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    if (!press && !release)
        return QWidget::eventFilter(watched, event);
    // The frame takes its clicks and does nothing with them.
    if (watched == Bevel1)
        return true;
    if (release && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
        FormClick();
    return true;
}

void TFSobre::closeEvent(QCloseEvent* event) {
    event->accept();
    FormClose();
}

} // namespace jaravel
