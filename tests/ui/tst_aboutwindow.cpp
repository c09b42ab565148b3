// The About window: the slide-in driven tick by tick, and the click and close that end the program.
#include "tests/fixtures/scripteddialogs.h"
#include "ui/aboutwindow.h"
#include "ui/mainwindow.h"
#include "ui/program.h"

#include <QAction>
#include <QFrame>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace jaravel;
using jaravel::testing::child;

class TestAboutWindow : public QObject {
    Q_OBJECT

private:
    // The About window of a program, reached as the main window reaches it; the end of the program is
    // counted.
    std::unique_ptr<testing::ScriptedDialogs> dialogs;
    // Declared after dialogs, on which it is built, so that it is also destroyed before them if
    // cleanup has not run.
    std::unique_ptr<Program> program;
    AboutWindow* w = nullptr;
    QWidget* main = nullptr;
    QLabel* titleLabel = nullptr;
    QFrame* authorsFrame = nullptr;
    QLabel* firstAuthorLabel = nullptr;
    QLabel* secondAuthorLabel = nullptr;
    QTimer* timer = nullptr;
    int quits = 0;

    // The slide-in starts from activation, so this waits until the window is active before a
    // caller ticks or clicks. By default a failed QVERIFY here only leaves this helper; the caller
    // goes on with the failure recorded.
    void activate(QWidget* window) {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

    // The exit command of the main window: the About window then ends the program when clicked.
    void requestExit() {
        auto* exit = child<QAction>(main, "exitAction");
        QVERIFY(exit);
        exit->trigger();
        QVERIFY(program->exitRequested());
        QVERIFY(w->endsProgramOnClick());
        QVERIFY(!main->isVisible());
    }

private slots:
    void init() {
        quits = 0;
        dialogs = std::make_unique<testing::ScriptedDialogs>();
        program = std::make_unique<Program>(*dialogs);
        connect(program.get(), &Program::finished, this, [this] { ++quits; });
        main = &program->mainWindow();
        w = &program->aboutWindow();
        titleLabel = child<QLabel>(w, "titleLabel");
        authorsFrame = child<QFrame>(w, "authorsFrame");
        firstAuthorLabel = child<QLabel>(w, "firstAuthorLabel");
        secondAuthorLabel = child<QLabel>(w, "secondAuthorLabel");
        timer = child<QTimer>(w, "slideTimer");
        QVERIFY(titleLabel && authorsFrame && firstAuthorLabel && secondAuthorLabel && timer);
        QVERIFY(!program->exitRequested());
        QVERIFY(!w->endsProgramOnClick());
    }

    void cleanup() {
        w = nullptr;
        main = nullptr;
        // The program goes first, while the dialogs it was given still exist.
        program.reset();
        dialogs.reset();
    }

    void layout() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Sobre"));
        QCOMPARE(w->size(), QSize(425, 272));
        QCOMPARE(titleLabel->text(),
                 QStringLiteral("Programa Jaravel: \nAvaliação Econômica da Irrigação da Jaravel"));
        QCOMPARE(titleLabel->geometry(), QRect(21, 16, 385, 65));
        QCOMPARE(authorsFrame->geometry(), QRect(8, 104, 409, 121));
        QCOMPARE(firstAuthorLabel->pos(), QPoint(62, 128));
        QCOMPARE(secondAuthorLabel->pos(), QPoint(101, 176));
        // The timer already runs at 1000 ms while the window is still hidden, which is why tests
        // that count ticks stop it first.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!w->isVisible());
    }

    void slide_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("authors");
        QTest::addColumn<int>("title");
        // After n ticks the authors stand at min(-200 + 10n, 30) and the title at max(400 - 10n,
        // 20). The rows lie on both sides of each stop: 22 and 23 ticks for the authors (20, 30),
        // 37 and 38 for the title (30, 20), and 60 shows that nothing drifts afterwards.
        QTest::newRow("activated") << 0 << -200 << 400;
        QTest::newRow("1 tick") << 1 << -190 << 390;
        QTest::newRow("22 ticks") << 22 << 20 << 180;
        QTest::newRow("23 ticks: authors at rest") << 23 << 30 << 170;
        QTest::newRow("24 ticks") << 24 << 30 << 160;
        QTest::newRow("37 ticks") << 37 << 30 << 30;
        QTest::newRow("38 ticks: title at rest") << 38 << 30 << 20;
        QTest::newRow("60 ticks") << 60 << 30 << 20;
    }

    void slide() {
        QFETCH(int, ticks);
        QFETCH(int, authors);
        QFETCH(int, title);
        timer->stop(); // the test drives the ticks itself
        activate(w);
        for (int i = 0; i < ticks; ++i)
            w->slideStep();
        QCOMPARE(firstAuthorLabel->x(), authors);
        QCOMPARE(secondAuthorLabel->x(), authors);
        QCOMPARE(titleLabel->x(), title);
        QCOMPARE(firstAuthorLabel->y(), 128);
        QCOMPARE(secondAuthorLabel->y(), 176);
        QCOMPARE(titleLabel->y(), 16);
        // The first tick shortens the interval from 1000 to 80 ms; activation alone, with 0 ticks,
        // leaves it at 1000.
        QCOMPARE(timer->interval(), ticks > 0 ? 80 : 1000);
    }

    // Before the first activation the labels stand at their design positions, where ticks do not move them.
    void ticksBeforeActivation() {
        w->slideStep();
        QCOMPARE(firstAuthorLabel->x(), 62);
        QCOMPARE(secondAuthorLabel->x(), 101);
        QCOMPARE(titleLabel->x(), 21);
    }

    void reactivationRestarts() {
        timer->stop();
        activate(w);
        for (int i = 0; i < 40; ++i)
            w->slideStep();
        QCOMPARE(firstAuthorLabel->x(), 30);
        activate(main);
        QVERIFY(!w->isActiveWindow());
        QCOMPARE(firstAuthorLabel->x(), 30); // deactivation changes nothing
        // The window was not hidden in between, so it is the activation alone that puts the labels
        // back to their starting places.
        activate(w);
        QCOMPARE(firstAuthorLabel->x(), -200);
        QCOMPARE(secondAuthorLabel->x(), -200);
        QCOMPARE(titleLabel->x(), 400);
    }

    void click_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<int>("quitsExpected");
        for (bool exit : {false, true}) {
            const char* tag = exit ? "after exit" : "from menu";
            // int(exit) turns the flag into the expected number of endings, 0 or 1; the frame
            // expects 0 in both rounds because its click is not acted on.
            QTest::addRow("background, %s", tag) << "background" << exit << true << int(exit);
            QTest::addRow("title, %s", tag) << "titleLabel" << exit << true << int(exit);
            QTest::addRow("first author, %s", tag) << "firstAuthorLabel" << exit << true << int(exit);
            QTest::addRow("second author, %s", tag) << "secondAuthorLabel" << exit << true << int(exit);
            QTest::addRow("frame, %s", tag) << "authorsFrame" << exit << false << 0;
        }
    }

    // A click shows the main window, hides the About window and, after the exit command, ends the
    // program; a click on the frame between the author labels does nothing.
    void click() {
        QFETCH(QString, target);
        QFETCH(bool, exitRequested);
        QFETCH(bool, acts);
        QFETCH(int, quitsExpected);
        timer->stop();
        if (exitRequested)
            requestExit();
        main->hide();
        activate(w);
        // Labels still moving: the click acts at once.
        for (int i = 0; i < 5; ++i)
            w->slideStep();
        QWidget* widget = w;
        // Stands for the background: y 260 lies below the frame, which ends at 104 + 121 = 225,
        // and within the window's height of 272.
        QPoint at(5, 260);
        if (target == QLatin1String("titleLabel")) {
            widget = titleLabel;
            at = QPoint(20, 10); // the title is still coming in from the right
        } else if (target == QLatin1String("firstAuthorLabel")) {
            widget = firstAuthorLabel;
            // After 5 ticks the author labels start at x = -200 + 50 = -150, so their left part is
            // outside the window; a point near the right end is one that can be seen and clicked.
            at = QPoint(firstAuthorLabel->width() - 5, 10);
        } else if (target == QLatin1String("secondAuthorLabel")) {
            widget = secondAuthorLabel;
            at = QPoint(secondAuthorLabel->width() - 5, 10);
        } else if (target == QLatin1String("authorsFrame")) {
            widget = authorsFrame;
            at = QPoint(400, 110); // right of the author labels, inside the frame
            QVERIFY(!firstAuthorLabel->geometry().contains(authorsFrame->mapTo(w, at)));
            QVERIFY(!secondAuthorLabel->geometry().contains(authorsFrame->mapTo(w, at)));
        }
        // mouseClick sends the event straight to the given widget, whatever lies above it, so this
        // first proves that a user's click at that spot would hit the same widget. childAt returns
        // null where there is no child, and the window itself then takes its place.
        QCOMPARE(w->childAt(widget->mapTo(w, at)) ? w->childAt(widget->mapTo(w, at)) : w, widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(w->isVisible(), !acts);
        QCOMPARE(main->isVisible(), acts);
        QCOMPARE(quits, quitsExpected);
        QCOMPARE(program->hasEnded(), quitsExpected > 0);
    }

    void keys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<bool>("acts");
        const std::pair<const char*, Qt::Key> keys[] = {
            {"Enter", Qt::Key_Return}, {"keypad Enter", Qt::Key_Enter}, {"Space", Qt::Key_Space},
            {"Esc", Qt::Key_Escape},   {"letter", Qt::Key_A},           {"Tab", Qt::Key_Tab}};
        for (bool exit : {false, true})
            for (const auto& [name, key] : keys)
                QTest::addRow("%s, %s", name, exit ? "after exit" : "from menu")
                    << int(key) << exit << (key != Qt::Key_A && key != Qt::Key_Tab);
    }

    // The window holds nothing to choose: no control of it is a Tab stop, so the keys below are all the
    // keyboard needs.
    void noTabStops() {
        for (QWidget* control : w->findChildren<QWidget*>())
            QVERIFY2(!(control->focusPolicy() & Qt::TabFocus), qPrintable(control->objectName()));
    }

    // Enter, Space and Esc act as a click on the background whenever the window is active; other keys do
    // nothing.
    void keys() {
        QFETCH(int, key);
        QFETCH(bool, exitRequested);
        QFETCH(bool, acts);
        timer->stop();
        if (exitRequested)
            requestExit();
        main->hide();
        activate(w);
        for (int i = 0; i < 5; ++i)
            w->slideStep(); // still sliding in
        // Sent to the native window rather than to a chosen widget, so Qt passes it on by focus,
        // as with a real key press. The handle exists because activate has shown the window.
        QTest::keyClick(w->windowHandle(), static_cast<Qt::Key>(key));
        QCOMPARE(w->isVisible(), !acts);
        QCOMPARE(main->isVisible(), acts);
        // From the menu the same key only goes back to the main window, so acting alone gives 0.
        const int quitsExpected = acts && exitRequested ? 1 : 0;
        QCOMPARE(quits, quitsExpected);
        QCOMPARE(program->hasEnded(), quitsExpected > 0);
    }

    // The window first opens in the middle of the screen; later it stays where it was put.
    void opensCentred() {
        activate(w);
        QScreen* screen = w->screen();
        QVERIFY(screen);
        QCOMPARE(w->frameGeometry().center(), screen->availableGeometry().center());
        w->hide();
        w->move(w->pos() + QPoint(-40, 25));
        // Read back after the move, so the comparison below holds even if the platform adjusted
        // the position.
        const QPoint moved = w->pos();
        activate(w);
        QCOMPARE(w->pos(), moved);
    }

    void closeEnds_data() {
        QTest::addColumn<bool>("exitRequested");
        QTest::newRow("from menu") << false;
        QTest::newRow("after exit") << true;
    }

    void closeEnds() {
        // Closing ends the program with or without the exit command, unlike a click, so both rows
        // share the same expectations.
        QFETCH(bool, exitRequested);
        if (exitRequested)
            requestExit();
        int signalled = 0;
        connect(w, &AboutWindow::programEndRequested, this, [&signalled] { ++signalled; });
        activate(w);
        w->close();
        // One signal from the program and one from the window: a close must not be counted twice,
        // even after an exit request.
        QCOMPARE(quits, 1);
        QCOMPARE(signalled, 1);
        QVERIFY(program->hasEnded());
    }
};

// Creates the QApplication that the widgets need. The moc output is included below because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestAboutWindow)
#include "tst_aboutwindow.moc"
