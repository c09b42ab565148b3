// The formulas window: the fixed page, its read-only texts and where it opens.
#include "Formulas.h"

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>

using namespace jaravel;

// Each test gets a fresh, unshown TFFormulas, built in init() and destroyed in cleanup(), so
// scrolling or typing in one test cannot reach the next. Checks on scrolling and page layout show
// the window first and wait for it to be exposed, while those on texts and pictures read the
// widgets straight after construction. Functions ending in _data supply the rows for the test of
// the same name, which runs once per row.
class TestFormulas : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TFFormulas> w;

    // Looked up on each call because w points to a new window in every test; a stored pointer
    // would dangle after cleanup().
    QScrollBar* bar() const { return w->ScrollBox1->verticalScrollBar(); }

private slots:
    void init() { w = std::make_unique<TFFormulas>(); }
    void cleanup() { w.reset(); }

    void window() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Formulas Utilizadas"));
        QCOMPARE(w->size(), QSize(632, 453));
        QCOMPARE(w->ScrollBox1->geometry(), QRect(0, 0, 632, 453));
        QVERIFY(!w->isVisible());
    }

    // The page is 1517 pixels high with 449 visible: it opens scrolled to the end, and later reopens
    // where the user left it.
    void opensAtEnd() {
        // show() only requests the window; the wait lets the platform expose it before scroll
        // ranges are read.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(w->ScrollBox1->viewport()->height(), 449);
        // The scroll maximum is page height less visible height: 1517 - 449 = 1068.
        QCOMPARE(bar()->maximum(), 1068);
        QCOMPARE(bar()->value(), 1068);
        // A maximum of 0 means the page fits the viewport's width, so there is nothing to scroll
        // sideways.
        QCOMPARE(w->ScrollBox1->horizontalScrollBar()->maximum(), 0);
        // With tracking on, the page follows the handle while it is dragged, not just on release.
        QVERIFY(bar()->hasTracking());
        // Section 6.3 is at the top of the view.
        QCOMPARE(w->memo(9)->y() - bar()->value(), -8);
        // 200 differs from both ends of the range, so a reopening that jumped to the start or the
        // end would fail here.
        bar()->setValue(200);
        w->hide();
        w->show();
        QCOMPARE(bar()->value(), 200);
    }

    void items_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Memo2") << "Memo2" << QRect(0, 0, 604, 105);
        QTest::newRow("Image1") << "Image1" << QRect(236, 112, 231, 52);
        QTest::newRow("Image3") << "Image3" << QRect(122, 337, 377, 16);
        QTest::newRow("Memo4") << "Memo4" << QRect(0, 379, 604, 142);
        QTest::newRow("Image14") << "Image14" << QRect(62, 584, 504, 20);
        QTest::newRow("Memo8") << "Memo8" << QRect(8, 984, 604, 33);
        QTest::newRow("Memo11") << "Memo11" << QRect(0, 1279, 604, 174);
        // The lowest item listed: 1473 + 44 = 1517, the full page height.
        QTest::newRow("Image10") << "Image10" << QRect(143, 1473, 326, 44);
    }

    void items() {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        w->show(); // the page is laid out when the window is first shown
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // The lookup goes by object name, so the names in the rows must match those set on the
        // widgets.
        auto* item = w->ScrollBox1->widget()->findChild<QWidget*>(name);
        QVERIFY(item);
        QCOMPARE(item->geometry(), geometry);
    }

    void texts_data() {
        QTest::addColumn<int>("memo");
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
        QFETCH(int, memo);
        QFETCH(int, lines);
        QFETCH(QString, firstLine);
        QFETCH(QString, lastText);
        const QStringList got = w->memo(memo)->toPlainText().split(QLatin1Char('\n'));
        QCOMPARE(got.size(), lines);
        QCOMPARE(got.first(), firstLine);
        QStringList nonEmpty = got;
        // Removes just the zero-length lines; a line of spaces would stay, and leading blanks
        // count in the comparison, as row "I" shows.
        nonEmpty.removeAll(QString());
        QCOMPARE(nonEmpty.last(), lastText);
        QCOMPARE(w->memo(memo)->font().italic(), false);
        QCOMPARE(w->memo(memo)->font().pixelSize(), 13);
    }

    void textsReadOnly() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        for (QPlainTextEdit* memo : w->Memos) {
            QVERIFY(memo->isReadOnly());
            QCOMPARE(memo->focusPolicy(), Qt::NoFocus);
            const QString before = memo->toPlainText();
            QTest::mouseClick(memo->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
            // Keys are sent directly to the memo, so they arrive despite Qt::NoFocus and it is the
            // read-only state that must reject them.
            QTest::keyClicks(memo, QStringLiteral("xyz"));
            QTest::keyClick(memo, Qt::Key_Backspace);
            QTest::keyClick(memo, Qt::Key_Delete);
            QCOMPARE(memo->toPlainText(), before);
        }
    }

    // Pictures are drawn: each has ink, and Image3's picture is larger than its box.
    void pictures() {
        for (int n = 1; n <= 14; ++n) {
            const QPixmap pm = w->image(n)->pixmap();
            // One known pixel format lets the loop read every picture as plain RGB.
            const QImage img = pm.toImage().convertToFormat(QImage::Format_RGB32);
            int dark = 0;
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    dark += qGray(img.pixel(x, y)) < 128;
            // More than 50 pixels darker than mid-grey count as ink; the message names the
            // picture, since the loop has no data rows.
            QVERIFY2(dark > 50, qPrintable(QStringLiteral("Image%1").arg(n)));
            if (n != 3)
                QCOMPARE(pm.size(), w->image(n)->size());
        }
        // The picture exceeds its box by 7 pixels across and 6 down, hence the exception in the
        // loop.
        QCOMPARE(w->image(3)->pixmap().size(), QSize(384, 22));
        QCOMPARE(w->image(3)->size(), QSize(377, 16));
    }
};

// Supplies main() with the application object that widgets need; the .moc include follows because
// the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestFormulas)
#include "tst_formulas.moc"
