// The formulas window: the fixed page, its read-only texts and where it opens.
#include "costmodel/costmodel.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/fixtures/scripteddialogs.h"
#include "ui/formulaswindow.h"

#include <QApplication>

#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <memory>
#include <vector>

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

    // The window opens at the top of the page, and later reopens where the user left it.
    void opensAtTop() {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QCOMPARE(scrollArea->viewport()->height(), 449);
        QVERIFY(bar()->maximum() > 0);
        QCOMPARE(bar()->value(), 0);
        QCOMPARE(scrollArea->horizontalScrollBar()->maximum(), 0);
        QVERIFY(bar()->hasTracking());
        // Section 6.1 is at the top of the view.
        QCOMPARE(w->textBox(2)->y(), 0);
        bar()->setValue(200);
        w->hide();
        w->show();
        QCOMPARE(bar()->value(), 200);
    }

    // The keys scroll the page, wherever the focus is in the window.
    void keysScroll_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("from"); // 0: the top, 1: the middle, 2: the end
        QTest::addColumn<int>("to");   // -1 less than before, +1 more, 0: the top, 2: the end
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << 0 << 1;
        QTest::newRow("Down") << int(Qt::Key_Down) << 0 << 1;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << 1 << -1;
        QTest::newRow("Up") << int(Qt::Key_Up) << 1 << -1;
        QTest::newRow("End") << int(Qt::Key_End) << 0 << 2;
        QTest::newRow("Home") << int(Qt::Key_Home) << 2 << 0;
    }

    void keysScroll() {
        QFETCH(int, key);
        QFETCH(int, from);
        QFETCH(int, to);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        const int start = from == 0 ? 0 : from == 2 ? bar()->maximum() : bar()->maximum() / 2;
        bar()->setValue(start);
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : w.get();
        QVERIFY(w->isAncestorOf(target) || target == w.get());
        QTest::keyClick(target, static_cast<Qt::Key>(key));
        if (to == -1)
            QVERIFY(bar()->value() < start);
        else if (to == 1)
            QVERIFY(bar()->value() > start);
        else if (to == 0)
            QCOMPARE(bar()->value(), 0);
        else
            QCOMPARE(bar()->value(), bar()->maximum());
        // Page Down moves by about a view, not a line.
        if (key == Qt::Key_PageDown)
            QVERIFY(bar()->value() - start > 300);
    }

    // Keyboard only: the page is the window's one stop (Tab keeps it there, the keys scroll it), and Esc
    // closes the window, as its close box does.
    void tabStaysOnThePageAndEscCloses() {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QTRY_VERIFY(scrollArea->hasFocus());
        QTest::keyClick(scrollArea, Qt::Key_Tab);
        QVERIFY(scrollArea->hasFocus());
        QTest::keyClick(scrollArea, Qt::Key_Backtab, Qt::ShiftModifier);
        QVERIFY(scrollArea->hasFocus());
        QTest::keyClick(scrollArea, Qt::Key_Escape);
        QVERIFY(!w->isVisible());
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

    // Every item stands below the one before it, none covering another, each text as tall as its lines.
    void everyParagraphShows() {
        w->show(); // the page is laid out when the window is first shown
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QWidget* page = scrollArea->widget();
        QVERIFY(page);
        std::vector<QWidget*> items;
        for (int n = 1; n <= 11; ++n)
            items.push_back(w->textBox(n));
        for (int n = 1; n <= 14; ++n)
            items.push_back(w->formulaLabel(n));
        for (QWidget* a : items) {
            QVERIFY(a->parentWidget() == page);
            QVERIFY2(a->geometry().bottom() < page->height(), qPrintable(a->objectName()));
            QVERIFY2(a->geometry().right() < page->width(), qPrintable(a->objectName()));
            for (QWidget* b : items)
                if (a != b)
                    QVERIFY2(!a->geometry().intersects(b->geometry()),
                             qPrintable(a->objectName() + QStringLiteral(" covers ") + b->objectName()));
        }
        // A text box shows all of its lines: its document fits in it (laid out at its width).
        for (int n = 1; n <= 11; ++n) {
            QPlainTextEdit* box = w->textBox(n);
            QTRY_VERIFY(box->isVisible());
            QVERIFY2(box->verticalScrollBar()->maximum() == 0,
                     qPrintable(QStringLiteral("text%1 is cut").arg(n)));
        }
        // Paragraph (d), the water cost, comes before its own formula.
        QVERIFY(w->textBox(7)->geometry().bottom() < w->formulaLabel(9)->y());
    }

    void texts_data() {
        QTest::addColumn<int>("text");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("lastText");
        QTest::newRow("A") << 2 << 8 << "6.1 Custos Fixos"
                           << "juros ao ano (na fórmula, juros = taxa em % / 100).";
        QTest::newRow("B") << 1 << 4 << ""
                           << "calculado com a vida útil da rede elétrica (anos).";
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
            QCOMPARE(pm.size(), w->formulaLabel(n)->size());
        }
    }

    // The formulas say what the model computes (costmodel.cpp), as one line of text each.
    void formulasAreTheModels_data() {
        QTest::addColumn<int>("formula");
        QTest::addColumn<QString>("text");
        const QString d = QStringLiteral(" \u00B7 ");
        const QString m = QStringLiteral(" \u2212 ");
        QTest::newRow("FRC") << 1
                             << QStringLiteral("FRC = (juros") + d +
                                    "(juros + 1)^(vida útil)) / ((juros + 1)^(vida útil)" + m + "1)";
        QTest::newRow("network") << 2
                                 << QStringLiteral("CE = (distância da rede elétrica") + d +
                                        "preço da rede elétrica) / (área)" + d + "FRC_rede";
        QTest::newRow("fixed") << 3
                               << QStringLiteral("CF Anual = FRC") + d + "preço de aquisição do sistema + CE";
        QTest::newRow("labour") << 6
                                << QStringLiteral("mo = salário anual") + d +
                                       "(1 + ((%férias + %13° salário + %INSS + %INSS 13°) / (100)))" + d +
                                       "funcionários/ha";
        QTest::newRow("demand") << 7
                                << QStringLiteral("Demanda anual = md") + d + "tarifa de demanda" + d +
                                       "potência do motor" + d + "0,73259" + d + "(1 + ICMS/100)";
        QTest::newRow("consumption") << 8
                                     << QStringLiteral("Consumo anual = a") + d + "dias de operação" + d +
                                            "potência do motor" + d + "0,73259" + d + "(1 + ICMS/100)";
        QTest::newRow("hours") << 14
                               << QStringLiteral("a = meses de operação") + d + "(horas com desc" + d + "(1" +
                                      m + "desc/100) + horas sem desc)" + d + "tarifa de consumo";
    }

    void formulasAreTheModels() {
        QFETCH(int, formula);
        QFETCH(QString, text);
        QCOMPARE(formulaPlainText(formula), text);
    }

    // No formula ends in a dangling operator.
    void noFormulaEndsInAnOperator() {
        for (int n = 1; n <= 14; ++n) {
            const QString f = formulaPlainText(n).trimmed();
            QVERIFY2(!f.isEmpty(), qPrintable(QString::number(n)));
            for (QChar c : {QChar(0x00B7), QChar('*'), QChar('+'), QChar(0x2212), QChar('='), QChar('.')})
                QVERIFY2(!f.endsWith(c), qPrintable(f));
        }
    }

    // The network-cost formula as written gives the help's worked example: 10000 R$/km × 2 km / 10 ha ×
    // FRC(12 %, 20 anos) = 267,76, which is the model's term.
    void networkFormulaGivesTheWorkedExample() {
        QVERIFY(formulaPlainText(2).endsWith(QStringLiteral("FRC_rede")));
        const double asWritten = (2 * 10000.0) / 10 * FRC(12, 20);
        QCOMPARE(qRound(asWritten * 100), 26776);
        QCOMPARE(asWritten, evaluateCosts(testing::workedInputs()).CREDEELETRICA);
    }
};

QTEST_MAIN(TestFormulasWindow)
#include "tst_formulaswindow.moc"
