// The formulas window: the fixed page, its read-only texts and where it opens.
#include "tests/fixtures/scripteddialogs.h"
#include "ui/formulaswindow.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace jaravel;

class TestFormulasWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<FormulasWindow> w;
    QScrollArea* scrollArea = nullptr;

    QScrollBar* bar() const { return scrollArea->verticalScrollBar(); }

private slots:
    void init() {
        w = std::make_unique<FormulasWindow>();
        scrollArea = testing::child<QScrollArea>(w.get(), "scrollArea");
        QVERIFY(scrollArea);
    }
    void cleanup() { w.reset(); }

    void window() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Formulas Utilizadas"));
        QCOMPARE(w->size(), QSize(632, 453));
        QCOMPARE(scrollArea->geometry(), QRect(0, 0, 632, 453));
        QVERIFY(!w->isVisible());
    }

    // The page is 1517 pixels high with 449 visible: it opens scrolled to the end, and later reopens
    // where the user left it.
    void opensAtEnd() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(scrollArea->viewport()->height(), 449);
        QCOMPARE(bar()->maximum(), 1068);
        QCOMPARE(bar()->value(), 1068);
        QCOMPARE(scrollArea->horizontalScrollBar()->maximum(), 0);
        QVERIFY(bar()->hasTracking());
        // Section 6.3 is at the top of the view.
        QCOMPARE(w->textBox(9)->y() - bar()->value(), -8);
        bar()->setValue(200);
        w->hide();
        w->show();
        QCOMPARE(bar()->value(), 200);
    }

    // The window first opens in the middle of the screen; later it stays where it was put.
    void opensCentred() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QScreen* screen = w->screen();
        QVERIFY(screen);
        QCOMPARE(w->frameGeometry().center(), screen->availableGeometry().center());
        w->hide();
        w->move(w->pos() + QPoint(30, -20));
        const QPoint moved = w->pos();
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->pos(), moved);
    }

    void items_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("text2") << "text2" << QRect(0, 0, 604, 105);
        QTest::newRow("formula1") << "formula1" << QRect(236, 112, 231, 52);
        QTest::newRow("formula3") << "formula3" << QRect(122, 337, 377, 16);
        QTest::newRow("text4") << "text4" << QRect(0, 379, 604, 142);
        QTest::newRow("formula14") << "formula14" << QRect(62, 584, 504, 20);
        QTest::newRow("text8") << "text8" << QRect(8, 984, 604, 33);
        QTest::newRow("text11") << "text11" << QRect(0, 1279, 604, 174);
        QTest::newRow("formula10") << "formula10" << QRect(143, 1473, 326, 44);
    }

    void items() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        w->show(); // the page is laid out when the window is first shown
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        auto* item = scrollArea->widget()->findChild<QWidget*>(name);
        QVERIFY(item);
        QCOMPARE(item->geometry(), geometry);
    }

    void texts_data() {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("A") << 2 << 8 << "6.1 Custos Fixos"
                           << "juros ao ano (%).";
        QTest::newRow("B") << 1 << 4 << ""
                           << "aplicado a rede elétrica.";
        QTest::newRow("H") << 8 << 3 << ""
                           << "e) Custo Total Variável Anual (CV).";
        QTest::newRow("I") << 9 << 5 << ""
                           << "  O Custo total é a soma dos custos fixos e dos custo variáveis.";
        QTest::newRow("K") << 11 << 14 << ""
                           << "Total.";
    }

    // Each text line by line; the lines are kept with their blanks, empty lines included.
    void texts() {
        QFETCH(int, text);
        QFETCH(int, lines);
        QFETCH(QString, firstLine);
        QFETCH(QString, lastText);
        const QStringList got = w->textBox(text)->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(got.size(), lines);
        QCOMPARE(got.first(), firstLine);
        QStringList nonEmpty = got;
        nonEmpty.removeAll(QString());
        QCOMPARE(nonEmpty.last(), lastText);
        QCOMPARE(w->textBox(text)->font().italic(), false);
        QCOMPARE(w->textBox(text)->font().pixelSize(), 13);
    }

    void textsReadOnly() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (int n = 1; n <= 11; ++n) {
            QPlainTextEdit* box = w->textBox(n);
            QVERIFY(box->isReadOnly());
            QCOMPARE(box->focusPolicy(), Qt::NoFocus);
            const QString before = box->toPlainText();
            QTest::mouseClick(box->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            QTest::keyClicks(box, QStringLiteral("xyz"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QTest::keyClick(box, Qt::Key_Delete);
            QCOMPARE(box->toPlainText(), before);
        }
    }

    // Pictures are drawn: each has ink, and formula3's picture is larger than its box.
    void pictures() {
        for (int n = 1; n <= 14; ++n) {
            const QPixmap pm = w->formulaLabel(n)->pixmap();
            const QImage img = pm.toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            QVERIFY2(dark > 50, qPrintable(QStringLiteral("formula%1").arg(n)));
            if (n != 3)
                QCOMPARE(pm.size(), w->formulaLabel(n)->size());
        }
        QCOMPARE(w->formulaLabel(3)->pixmap().size(), QSize(384, 22));
        QCOMPARE(w->formulaLabel(3)->size(), QSize(377, 16));
    }
};

QTEST_MAIN(TestFormulasWindow)
#include "tst_formulaswindow.moc"
