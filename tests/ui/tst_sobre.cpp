// The About window: the slide-in driven tick by tick, and the click and close that end the program.
#include "Sobre.h"
#include "appstate.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace jaravel;

// Drives the About window through its public labels and timer, with a second plain widget standing
// in as the main window. Activating the window puts the labels at their starting positions, direct
// calls of the timer slot then move them, and a click or close is judged by which windows are
// visible and by how often the quit hook ran. The window and the test share global pointers and
// the exit flag, so these are set up before and cleared after each data row.
class TestSobre : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFSobre> w;
    std::unique_ptr<QWidget> main;
    int quits = 0;

    // Returns once the window system reports the window active, because it is activation, not
    // showing alone, that sends the labels to their starting positions.
    void activate(QWidget* window) {
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
    }

private slots:
    void init() {
        quits = 0;
        ExitRequested = false;
        // The hook counts quit requests in a member, so a test can check for exactly none or one
        // while the test process keeps running.
        TFSobre::quitHook = [this] { ++quits; };
        main = std::make_unique<QWidget>();
        main->resize(200, 100);
        mainWindow = main.get();
        w = std::make_unique<TFSobre>();
        FSobre = w.get();
    }

    void cleanup() {
        // The globals are raw pointers to objects owned here, so each is cleared before its object
        // is destroyed. The hook captures this test and is dropped as well.
        FSobre = nullptr;
        w.reset();
        mainWindow = nullptr;
        main.reset();
        TFSobre::quitHook = nullptr;
        ExitRequested = false;
    }

    void layout() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Sobre"));
        QCOMPARE(w->size(), QSize(425, 272));
        QCOMPARE(w->Label1->text(),
                 QStringLiteral("Programa Jaravel: \nAvaliação Econômica da Irrigação da Jaravel"));
        QCOMPARE(w->Label1->geometry(), QRect(21, 16, 385, 65));
        QCOMPARE(w->Bevel1->geometry(), QRect(8, 104, 409, 121));
        QCOMPARE(w->Label3->pos(), QPoint(62, 128));
        QCOMPARE(w->Label4->pos(), QPoint(101, 176));
        // The timer runs from construction, while the window is still hidden. Its first interval
        // is 1000 ms.
        QVERIFY(w->Timer1->isActive());
        QCOMPARE(w->Timer1->interval(), 1000);
        QVERIFY(!w->isVisible());
    }

    void slide_data() {
        QTest::addColumn<int>("ticks");
        QTest::addColumn<int>("authors");
        QTest::addColumn<int>("title");
        // Positions are x coordinates. Each tick adds 10 to the authors until 30 and takes 10 from
        // the title until 20: 22 ticks give -200 + 220 = 20 and 400 - 220 = 180.
        QTest::newRow("activated") << 0 << -200 << 400;
        QTest::newRow("1 tick") << 1 << -190 << 390;
        QTest::newRow("22 ticks") << 22 << 20 << 180;
        QTest::newRow("23 ticks: authors at rest") << 23 << 30 << 170;
        QTest::newRow("24 ticks") << 24 << 30 << 160;
        QTest::newRow("37 ticks") << 37 << 30 << 30;
        // The title travels 380 pixels, so it needs 38 ticks where the authors need 23 for their
        // 230.
        QTest::newRow("38 ticks: title at rest") << 38 << 30 << 20;
        QTest::newRow("60 ticks") << 60 << 30 << 20;
    }

    void slide() {
        QFETCH(int, ticks);
        QFETCH(int, authors);
        QFETCH(int, title);
        w->Timer1->stop(); // the test drives the ticks itself
        activate(w.get());
        for (int i = 0; i < ticks; ++i)
            w->Timer1Timer();
        QCOMPARE(w->Label3->x(), authors);
        QCOMPARE(w->Label4->x(), authors);
        QCOMPARE(w->Label1->x(), title);
        QCOMPARE(w->Label3->y(), 128);
        QCOMPARE(w->Label4->y(), 176);
        QCOMPARE(w->Label1->y(), 16);
        // The first tick shortens the interval from 1000 to 80 ms; with no tick it is unchanged.
        QCOMPARE(w->Timer1->interval(), ticks > 0 ? 80 : 1000);
    }

    // Before the first activation the labels stand at their design positions, where ticks do not move them.
    void ticksBeforeActivation() {
        w->Timer1Timer();
        QCOMPARE(w->Label3->x(), 62);
        QCOMPARE(w->Label4->x(), 101);
        QCOMPARE(w->Label1->x(), 21);
    }

    void reactivationRestarts() {
        w->Timer1->stop();
        activate(w.get());
        // Forty ticks exceed the 38 of the longest slide, so everything is at rest before the
        // window loses activation.
        for (int i = 0; i < 40; ++i)
            w->Timer1Timer();
        QCOMPARE(w->Label3->x(), 30);
        activate(main.get());
        QVERIFY(!w->isActiveWindow());
        QCOMPARE(w->Label3->x(), 30); // deactivation changes nothing
        activate(w.get());
        QCOMPARE(w->Label3->x(), -200);
        QCOMPARE(w->Label4->x(), -200);
        QCOMPARE(w->Label1->x(), 400);
    }

    void click_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("exitRequested");
        QTest::addColumn<bool>("acts");
        QTest::addColumn<int>("quitsExpected");
        for (bool exit : {false, true}) {
            const char* tag = exit ? "after exit" : "from menu";
            // int(exit) is the expected number of quits: 1 after the exit command, 0 from the
            // menu.
            QTest::addRow("background, %s", tag) << "background" << exit << true << int(exit);
            QTest::addRow("title, %s", tag) << "Label1" << exit << true << int(exit);
            QTest::addRow("first author, %s", tag) << "Label3" << exit << true << int(exit);
            QTest::addRow("second author, %s", tag) << "Label4" << exit << true << int(exit);
            QTest::addRow("frame, %s", tag) << "Bevel1" << exit << false << 0;
        }
    }

    // A click shows the main window, hides the About window and, after the exit command, ends the
    // program; a click on the frame between the author labels does nothing.
    void click() {
        QFETCH(QString, target);
        QFETCH(bool, exitRequested);
        QFETCH(bool, acts);
        QFETCH(int, quitsExpected);
        ExitRequested = exitRequested;
        w->Timer1->stop();
        // Hidden first, so that its being visible afterwards can only come from the click.
        main->hide();
        activate(w.get());
        // Labels still moving: the click acts at once.
        for (int i = 0; i < 5; ++i)
            w->Timer1Timer();
        QWidget* widget = w.get();
        // The background point lies below the frame, which ends at y = 104 + 121 = 225, and within
        // the window's height of 272.
        QPoint at(5, 260);
        if (target == QLatin1String("Label1")) {
            widget = w->Label1;
            at = QPoint(20, 10); // the title is still coming in from the right
        } else if (target == QLatin1String("Label3")) {
            widget = w->Label3;
            // After 5 ticks the authors stand at x = -150, so only their right ends are inside the
            // window and can be clicked.
            at = QPoint(w->Label3->width() - 5, 10);
        } else if (target == QLatin1String("Label4")) {
            widget = w->Label4;
            at = QPoint(w->Label4->width() - 5, 10);
        } else if (target == QLatin1String("Bevel1")) {
            widget = w->Bevel1;
            at = QPoint(400, 110); // right of the author labels, inside the frame
            QVERIFY(!w->Label3->geometry().contains(w->Bevel1->mapTo(w.get(), at)));
            QVERIFY(!w->Label4->geometry().contains(w->Bevel1->mapTo(w.get(), at)));
        }
        // mouseClick delivers to the widget it is given even if another covers it, so this first
        // checks that the target is really the one at that point. childAt returns null on the bare
        // background, which stands for the window itself.
        QCOMPARE(w->childAt(widget->mapTo(w.get(), at)) ? w->childAt(widget->mapTo(w.get(), at)) : w.get(),
                 widget);
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, at);
        QCOMPARE(w->isVisible(), !acts);
        QCOMPARE(main->isVisible(), acts);
        QCOMPARE(quits, quitsExpected);
    }

    void closeEnds_data() {
        QTest::addColumn<bool>("exitRequested");
        QTest::newRow("from menu") << false;
        QTest::newRow("after exit") << true;
    }

    void closeEnds() {
        QFETCH(bool, exitRequested);
        ExitRequested = exitRequested;
        int signalled = 0;
        connect(w.get(), &TFSobre::applicationEnding, this, [&signalled] { ++signalled; });
        activate(w.get());
        w->close();
        // Unlike a click, closing ends the program whether or not exit was requested, and it does
        // so once.
        QCOMPARE(quits, 1);
        QCOMPARE(signalled, 1);
    }
};

// Widgets need the application object this macro creates. The moc file is included after it
// because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestSobre)
#include "tst_sobre.moc"
