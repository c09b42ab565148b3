// The chart window: series activation and the legend, sorted points and axis labels, copy, print, close.
#include "grafico.h"
#include "messages.h"
#include "printing.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFile>
#include <QFrame>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace jaravel;

// Drives the chart window through its public members and checks what reaches the legend, the axes,
// the clipboard and the printed page. Before each test, init builds and shows a new window, and
// cleanup then deletes it through the global FGrafico, so no series or point passes from one test
// to the next. The tests activate a series before adding points to it, then read the result back
// from the chart. The print tests install a hook to name the PDF file and look at the page image.
class TestGrafico : public QObject {
    Q_OBJECT

private slots:
    // The default locale reaches only objects created after this call, so it is set before init
    // builds the first window. The decimal comma expected in windowLayout rests on it.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init();
    void cleanup();

    void windowLayout();
    void newChartIsEmpty();
    void legendListsActiveSeries_data();
    void legendListsActiveSeries();
    void pointsKeptSortedByX();
    void bottomAxisShowsPointLabels();
    void clearAndRefillDrawsNothingTwice();
    void copyPutsChartImageOnClipboard();
    void printHidesButtonsAndFrame();
    void printFailureIsReported();
    void closeHides();

private:
    // The same window as the global FGrafico, through which cleanup deletes it. A test that calls
    // recreateChartWindow must store the result here, because the previous window is destroyed.
    TFGrafico* chart = nullptr;
};

void TestGrafico::init() {
    chart = recreateChartWindow();
    chart->show();
    // Clicks and visibility checks need a window that is really on screen. If this fails, Qt Test
    // skips the test function.
    QVERIFY(QTest::qWaitForWindowExposed(chart));
}

void TestGrafico::cleanup() {
    delete FGrafico;
    FGrafico = nullptr;
    chart = nullptr;
    // The print tests leave their hook set, and it is a local variable of theirs that is gone by
    // now. Clearing it here also covers a test that returned early on a failed check.
    setPrintHook(nullptr);
}

void TestGrafico::windowLayout() {
    QCOMPARE(chart->windowTitle(), QStringLiteral("Gráfico"));
    QCOMPARE(chart->size(), QSize(632, 453));
    QCOMPARE(chart->Chart1->geometry(), QRect(4, 8, 624, 393));
    QCOMPARE(chart->Button3->text(), QStringLiteral("Copiar"));
    QCOMPARE(chart->Button1->text(), QStringLiteral("Imprimir"));
    QCOMPARE(chart->Button2->text(), QStringLiteral("Fechar"));
    // The buttons stand 124 pixels apart and the last ends before x = 475 (400 + 75). The page
    // scan in printHidesButtonsAndFrame uses these positions, so the two must change together.
    QCOMPARE(chart->Button3->geometry(), QRect(152, 416, 75, 25));
    QCOMPARE(chart->Button1->geometry(), QRect(276, 416, 75, 25));
    QCOMPARE(chart->Button2->geometry(), QRect(400, 416, 75, 25));
    QCOMPARE(chart->PopupMenu1->actions().size(), 2);
    QCOMPARE(chart->PopupMenu1->actions().at(0)->text(), QStringLiteral("Copiar"));
    QCOMPARE(chart->PopupMenu1->actions().at(1)->text(), QStringLiteral("Imprimir"));
    QCOMPARE(chart->bottomAxis()->titleText(), QStringLiteral("Produção de Palmito de Primeira (kg/ha)"));
    QCOMPARE(chart->leftAxis()->titleText(), QStringLiteral("Acréscimo de produção (%)"));
    QCOMPARE(chart->chart()->legend()->alignment(), Qt::AlignBottom);
    QVERIFY(chart->chart()->titleFont().bold());
    QCOMPARE(chart->chart()->titleFont().pointSize(), 8);
    // Axis numbers follow the locale: a comma as the decimal separator.
    QVERIFY(chart->chart()->localizeNumbers());
    QCOMPARE(chart->chart()->locale().decimalPoint(), QStringLiteral(","));
    // The background runs from white at the top to a light khaki at the bottom.
    const QGradient* gradient = chart->chart()->backgroundBrush().gradient();
    // A brush without a gradient gives null here, so this check must come before the stops are
    // read.
    QVERIFY(gradient);
    QCOMPARE(gradient->stops().first().second, QColor(Qt::white));
    QCOMPARE(gradient->stops().last().second, QColor(220, 220, 184));
}

void TestGrafico::newChartIsEmpty() {
    QVERIFY(chart->chart()->series().isEmpty());
    QVERIFY(chart->chartTitle().isEmpty());
    for (int j = 1; j <= TFGrafico::SeriesCount; ++j) {
        QVERIFY(!chart->isSeriesActive(j));
        // Series numbers start at 1, and an inactive series can still be asked for its points.
        QCOMPARE(chart->series(j)->count(), 0);
    }
    // A later sweep's chart starts from scratch, whatever the earlier one drew.
    chart->activateSeries(1);
    chart->addPoint(1, 1000, 50, QStringLiteral("1000,0"), TFGrafico::seriesColour(1));
    // QPointer becomes null when its object is destroyed, so the check below shows that the old
    // window was deleted and not merely hidden.
    const QPointer<TFGrafico> old(chart);
    chart = recreateChartWindow();
    QVERIFY(old.isNull());
    QVERIFY(!chart->isSeriesActive(1));
    QCOMPARE(chart->series(1)->count(), 0);
}

void TestGrafico::legendListsActiveSeries_data() {
    QTest::addColumn<QList<int>>("activated"); // in the order of activation
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("three levels") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("one level") << QList<int>{1} << QList<int>{1};
    QTest::newRow("eight levels") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    // The legend follows the series number, not the order of activation: 3 then 1 is listed as 1,
    // 3.
    QTest::newRow("activated out of order") << QList<int>{3, 1} << QList<int>{1, 3};
    QTest::newRow("activated twice") << QList<int>{2, 2} << QList<int>{2};
}

void TestGrafico::legendListsActiveSeries() {
    QFETCH(QList<int>, activated);
    QFETCH(QList<int>, listed);
    for (int j : activated) {
        chart->activateSeries(j);
        chart->setSeriesTitle(j, QStringLiteral(" %1 mm").arg(j));
    }
    const QList<QLegendMarker*> markers = chart->chart()->legend()->markers();
    QCOMPARE(markers.size(), listed.size());
    for (int i = 0; i < listed.size(); ++i) {
        QCOMPARE(markers[i]->label(), QStringLiteral(" %1 mm").arg(listed[i]));
        QCOMPARE(markers[i]->series(), chart->series(listed[i]));
        QCOMPARE(chart->series(listed[i])->color(), TFGrafico::seriesColour(listed[i]));
    }
    // An active series without points is listed all the same; inactive ones are not drawn at all.
    QCOMPARE(chart->chart()->series().size(), listed.size());
    QCOMPARE(TFGrafico::seriesColour(1), QColor(255, 0, 0));
    QCOMPARE(TFGrafico::seriesColour(2), QColor(0, 128, 0));
    QCOMPARE(TFGrafico::seriesColour(3), QColor(128, 0, 0));
    QCOMPARE(TFGrafico::seriesColour(5), QColor(43, 58, 85));
    QCOMPARE(TFGrafico::seriesColour(10), QColor(255, 255, 0));
}

void TestGrafico::pointsKeptSortedByX() {
    chart->activateSeries(1);
    // The first three values each go in at the front, 1600.5 goes between 1600 and 1800, and 1000
    // goes to the front again, so both kinds of insertion are covered.
    const QList<double> xs = {2000, 1800, 1600, 1600.5, 1000};
    for (double x : xs)
        chart->addPoint(1, x, x / 100, QString::number(x), TFGrafico::seriesColour(1));
    QList<double> got;
    for (const QPointF& p : chart->series(1)->points())
        got << p.x();
    QCOMPARE(got, (QList<double>{1000, 1600, 1600.5, 1800, 2000}));
    // The labels and y values travel with their points.
    QCOMPARE(chart->pointLabels(1), (QStringList{"1000", "1600", "1600.5", "1800", "2000"}));
    // Each y is x / 100, so index 1, where 1600 lands after sorting, must hold 16.
    QCOMPARE(chart->series(1)->at(1).y(), 16.0);
}

void TestGrafico::bottomAxisShowsPointLabels() {
    chart->activateSeries(1);
    chart->activateSeries(2);
    const QStringList labels = {"1000,0", "1200,0", "1400,0"};
    // Both series use x = 1000, 1200 and 1400, while y runs from 10 to 12 in the first and from 20
    // to 22 in the second.
    for (int j = 1; j <= 2; ++j)
        for (int i = 0; i < labels.size(); ++i)
            chart->addPoint(j, 1000 + 200 * i, 10.0 * j + i, labels[i], TFGrafico::seriesColour(j));
    chart->repaintChart();
    // Six points share three x values, and each label appears once.
    QCOMPARE(chart->bottomAxis()->categoriesLabels(), labels);
    // A category's end value is its upper limit, so the label sits exactly on its point's x.
    QCOMPARE(chart->bottomAxis()->endValue(QStringLiteral("1200,0")), 1200.0);
    QCOMPARE(chart->bottomAxis()->min(), 1000.0);
    QCOMPARE(chart->bottomAxis()->max(), 1400.0);
    // The left axis spans every y shown.
    QVERIFY(chart->leftAxis()->min() <= 10.0);
    QVERIFY(chart->leftAxis()->max() >= 22.0);
}

void TestGrafico::clearAndRefillDrawsNothingTwice() {
    for (int round = 0; round < 2; ++round) {
        chart->activateSeries(1);
        // Without this call the second round would leave 12 points instead of 6.
        chart->clearSeries(1);
        for (int i = 0; i < 6; ++i)
            chart->addPoint(1, 1000 + 200 * i, 50 - i, QString::number(i), TFGrafico::seriesColour(1));
    }
    QCOMPARE(chart->series(1)->count(), 6);
    QCOMPARE(chart->pointLabels(1).size(), 6);
    QCOMPARE(chart->bottomAxis()->categoriesLabels().size(), 6);
}

void TestGrafico::copyPutsChartImageOnClipboard() {
    chart->activateSeries(1);
    chart->addPoint(1, 1000, 10, QStringLiteral("1000,0"), Qt::red);
    chart->addPoint(1, 2000, 5, QStringLiteral("2000,0"), Qt::red);
    // Emptied first, so that an image found afterwards can only come from the click.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(chart->Button3, Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    // The size of Chart1 alone, not of the whole window.
    QCOMPARE(copied.size(), QSize(624, 393));
    // The chart itself, not an empty picture: the red line is in it.
    bool red = false;
    for (int y = 0; y < copied.height() && !red; ++y)
        for (int x = 0; x < copied.width() && !red; ++x)
            red = copied.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(red);
    // The context menu's "Copiar" does the same.
    QGuiApplication::clipboard()->clear();
    chart->Copiar1->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(624, 393));
}

void TestGrafico::printHidesButtonsAndFrame() {
    QTemporaryDir dir;
    PrintHook hook;
    hook.pdfFile = dir.filePath(QStringLiteral("grafico.pdf"));
    QList<bool> visibleWhilePrinting;
    // Runs while the page is being produced and notes visibility in the order of the list below:
    // three buttons, the bevel, then the chart. Five entries in the result also show that it ran
    // just once.
    hook.duringPrint = [&](QWidget*) {
        for (QWidget* w : {static_cast<QWidget*>(chart->Button1), static_cast<QWidget*>(chart->Button2),
                           static_cast<QWidget*>(chart->Button3), static_cast<QWidget*>(chart->Bevel1),
                           static_cast<QWidget*>(chart->Chart1)})
            visibleWhilePrinting << w->isVisible();
    };
    setPrintHook(&hook);
    QTest::mouseClick(chart->Button1, Qt::LeftButton);
    QCOMPARE(visibleWhilePrinting, (QList<bool>{false, false, false, false, true}));
    QCOMPARE(hook.pages, 1);
    QCOMPARE(hook.lastImage.size(), QSize(632, 453));
    // The page image has nothing where the buttons were: the row is the window's plain background.
    const QColor background = hook.lastImage.pixelColor(160, 428);
    for (int x = 152; x < 475; x += 4)
        QCOMPARE(hook.lastImage.pixelColor(x, 428), background);
    for (QWidget* w : {static_cast<QWidget*>(chart->Button1), static_cast<QWidget*>(chart->Button2),
                       static_cast<QWidget*>(chart->Button3), static_cast<QWidget*>(chart->Bevel1)})
        QVERIFY(w->isVisible());
    QFile pdf(hook.pdfFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
}

// A page that cannot be produced is reported, and the hidden controls come back all the same.
void TestGrafico::printFailureIsReported() {
    QTemporaryDir dir;
    PrintHook hook;
    // The new temporary folder has no such subfolders, so the file cannot be created.
    hook.pdfFile = dir.filePath(QStringLiteral("no/such/folder/grafico.pdf"));
    setPrintHook(&hook);
    MessageHook messages;
    setMessageHook(&messages);
    chart->Imprimir1->trigger();
    // Removed before the checks, since a failed one returns at once and would leave the hook
    // pointing at a dead local; cleanup resets only the print hook.
    setMessageHook(nullptr);
    QCOMPARE(messages.errors, QStringList{printFailedMessage()});
    QCOMPARE(hook.pages, 0);
    for (QWidget* w : {static_cast<QWidget*>(chart->Button1), static_cast<QWidget*>(chart->Button2),
                       static_cast<QWidget*>(chart->Button3), static_cast<QWidget*>(chart->Bevel1)})
        QVERIFY(w->isVisible());
}

void TestGrafico::closeHides() {
    chart->activateSeries(1);
    chart->addPoint(1, 1, 1, QStringLiteral("1"), Qt::red);
    QTest::mouseClick(chart->Button2, Qt::LeftButton);
    QVERIFY(!chart->isVisible());
    // Closing keeps the window object alive, so the global still points to it.
    QCOMPARE(FGrafico, chart);
    QCOMPARE(chart->series(1)->count(), 1); // the chart keeps its content
}

QTEST_MAIN(TestGrafico)
#include "tst_grafico.moc"
