// The chart window: series activation and the legend, sorted points and axis labels, copy, print, close.
#include "chartwindow.h"
#include "columns.h"
#include "dieselmotorwindow.h"
#include "evaluationfixture.h"
#include "printing.h"
#include "scripteddialogs.h"

#include <QAction>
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
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>

using namespace jaravel;
using namespace jaravel::testing;

class TestChartWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void init();
    void cleanup();

    void windowLayout();
    void newChartIsEmpty();
    void emptyChartKeepsLayout_data();
    void emptyChartKeepsLayout();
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
    template <typename T = QWidget> T* find(const char* name) const { return child<T>(chart.get(), name); }
    // The buttons and their frame, which a printed page leaves out.
    QList<QWidget*> buttonsAndFrame() const {
        return {find("printButton"), find("closeButton"), find("copyButton"), find("buttonFrame")};
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ChartWindow> chart;
};

void TestChartWindow::init() {
    dialogs = std::make_unique<ScriptedDialogs>();
    chart = std::make_unique<ChartWindow>(*dialogs);
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
}

void TestChartWindow::cleanup() {
    chart.reset();
    dialogs.reset();
}

void TestChartWindow::windowLayout() {
    auto* copyButton = find<QPushButton>("copyButton");
    auto* printButton = find<QPushButton>("printButton");
    auto* closeButton = find<QPushButton>("closeButton");
    auto* contextMenu = find<QMenu>("contextMenu");
    QVERIFY(copyButton && printButton && closeButton && contextMenu);
    QCOMPARE(chart->windowTitle(), QStringLiteral("Gráfico"));
    QCOMPARE(chart->size(), QSize(632, 453));
    QCOMPARE(find<QChartView>("chartView")->geometry(), QRect(4, 8, 624, 393));
    QCOMPARE(copyButton->text(), QStringLiteral("Copiar"));
    QCOMPARE(printButton->text(), QStringLiteral("Imprimir"));
    QCOMPARE(closeButton->text(), QStringLiteral("Fechar"));
    QCOMPARE(copyButton->geometry(), QRect(152, 416, 75, 25));
    QCOMPARE(printButton->geometry(), QRect(276, 416, 75, 25));
    QCOMPARE(closeButton->geometry(), QRect(400, 416, 75, 25));
    QCOMPARE(contextMenu->actions().size(), 2);
    QCOMPARE(contextMenu->actions().at(0)->text(), QStringLiteral("Copiar"));
    QCOMPARE(contextMenu->actions().at(1)->text(), QStringLiteral("Imprimir"));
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
    QVERIFY(gradient);
    QCOMPARE(gradient->stops().first().second, QColor(Qt::white));
    QCOMPARE(gradient->stops().last().second, QColor(220, 220, 184));
}

void TestChartWindow::newChartIsEmpty() {
    QVERIFY(chart->chart()->series().isEmpty());
    QVERIFY(chart->chartTitle().isEmpty());
    for (int j = 1; j <= ChartWindow::SeriesCount; ++j) {
        QVERIFY(!chart->isSeriesActive(j));
        QCOMPARE(chart->series(j)->count(), 0);
    }

    // A later sweep's chart starts from scratch, whatever the earlier one drew. The program makes the chart
    // of each sweep; no factor is chosen, so the results window leaves the charts as the sweeps made them.
    EvaluationProgram run;
    run.project.setMain(workedBaseInputs(), static_cast<int>(Tariff::NotChosen));
    run.project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    run.program.start();
    const auto sweep = [&run] {
        run.openMotorWindow(FactorChoice{}, "dieselButton");
        DieselMotorWindow& diesel = run.program.dieselMotorWindow();
        QVERIFY(QTest::qWaitForWindowActive(&diesel));
        QTest::mouseClick(child<QPushButton>(&diesel, "calculateButton"), Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowActive(&run.program.resultsWindow()));
    };
    sweep();
    ChartWindow* earlier = chartOf(run.program.chartWindow());
    QVERIFY(earlier);
    earlier->activateSeries(1);
    earlier->addPoint(1, 1000, 50, QStringLiteral("1000,0"), ChartWindow::seriesColour(1));
    const QPointer<ChartWindow> old(earlier);
    run.program.resultsWindow().close();
    sweep();
    QVERIFY(run.dialogs.errors.isEmpty() && run.dialogs.messages.isEmpty());
    QVERIFY(old.isNull());
    ChartWindow* later = chartOf(run.program.chartWindow());
    QVERIFY(later);
    QVERIFY(!later->isSeriesActive(1));
    QCOMPARE(later->series(1)->count(), 0);
}

namespace {

// The results of `levels` levels of evapotranspiration, built completely.
ProductionIncreaseTable drawnResults(int levels) {
    ProductionIncreaseTable table;
    table.levels = levels;
    table.columnsDone = levels;
    table.chartTitle = QStringLiteral("Evapotranspiração");
    for (int j = 1; j <= levels; ++j) {
        LevelSeries series{QStringLiteral(" %1 mm").arg(j + 3), {}};
        for (int i = 0; i < 6; ++i) {
            const double x = 1000 + 200 * i;
            series.points.push_back(SeriesPoint{x, 120.0 + 6 * j - 12 * i, QStringLiteral("%1,0").arg(x)});
        }
        table.series.push_back(series);
    }
    return table;
}

// The same build stopped by a division error at level `done` + 1: the levels before it titled, no points.
ProductionIncreaseTable failedResults(int levels, int done) {
    ProductionIncreaseTable table = drawnResults(levels);
    table.columnsDone = done;
    table.failed = true;
    table.error = QStringLiteral("Erro de ponto flutuante");
    table.chartTitle.clear();
    for (std::size_t j = 0; j < table.series.size(); ++j) {
        table.series[j].points.clear();
        if (static_cast<int>(j) >= done)
            table.series[j].title.clear();
    }
    return table;
}

} // namespace

void TestChartWindow::emptyChartKeepsLayout_data() {
    QTest::addColumn<bool>("drawnFirst"); // a complete build is drawn before
    QTest::addColumn<int>("failedAfter"); // levels the failed build reached; -1: no build at all
    QTest::newRow("new chart") << false << -1;
    QTest::newRow("failed at the first level") << false << 0;
    QTest::newRow("failed at the third level") << false << 2;
    QTest::newRow("drawn, then failed at the first level") << true << 0;
    QTest::newRow("drawn, then failed at the second level") << true << 1;
}

// A chart without lines (none drawn yet, or a failed build) keeps the layout of a drawn one: the room of the
// title above the plot, the bottom axis with its title under the plot, the left axis title beside it and
// the legend row at the bottom. Only the left edge of the plot follows the width of the numbers.
void TestChartWindow::emptyChartKeepsLayout() {
    QFETCH(bool, drawnFirst);
    QFETCH(int, failedAfter);
    ChartWindow drawn(*dialogs);
    drawn.showResults(drawnResults(3));
    drawn.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    const ChartParts expected = chartParts(&drawn);
    QVERIFY(!expected.bottomTitle.isEmpty() && !expected.leftTitle.isEmpty());

    if (drawnFirst)
        chart->showResults(drawnResults(3));
    if (failedAfter >= 0)
        chart->showResults(failedResults(3, failedAfter));
    const ChartParts got = chartParts(chart.get());

    // Empty: no title, no point, only the levels reached listed.
    QVERIFY(chart->chartTitle().isEmpty());
    const int listed = std::max(failedAfter, 0);
    QCOMPARE(chart->chart()->legend()->markers().size(), listed);
    for (int j = 1; j <= ChartWindow::SeriesCount; ++j) {
        QCOMPARE(chart->isSeriesActive(j), j <= listed);
        QCOMPARE(chart->series(j)->count(), 0);
    }
    QVERIFY(chart->bottomAxis()->categoriesLabels().join(QString()).trimmed().isEmpty());

    const auto near = [](qreal a, qreal b) { return std::abs(a - b) <= 0.5; };
    // The plot: title room above, axis and legend room below, as in the drawn chart.
    QVERIFY2(near(got.plot.top(), expected.plot.top()), qPrintable(QString::number(got.plot.top())));
    QVERIFY2(near(got.plot.bottom(), expected.plot.bottom()), qPrintable(QString::number(got.plot.bottom())));
    QVERIFY(near(got.plot.right(), expected.plot.right()));
    // The bottom axis title under the plot, centred on it, at the height of the drawn chart's.
    QVERIFY(!got.bottomTitle.isEmpty());
    QVERIFY(got.bottomTitle.top() > got.plot.bottom());
    QVERIFY(near(got.bottomTitle.top(), expected.bottomTitle.top()));
    QVERIFY(near(got.bottomTitle.center().x(), got.plot.center().x()));
    // The left axis title beside the plot, centred on it.
    QVERIFY(!got.leftTitle.isEmpty());
    QVERIFY(got.leftTitle.right() < got.plot.left());
    QVERIFY(near(got.leftTitle.left(), expected.leftTitle.left()));
    QVERIFY(std::abs(got.leftTitle.center().y() - got.plot.center().y()) <= 1);
    // The legend row at the bottom, under the axis title.
    QVERIFY(got.legendShown);
    QCOMPARE(chart->chart()->legend()->alignment(), Qt::AlignBottom);
    QVERIFY(near(got.legend.top(), expected.legend.top()));
    QVERIFY(near(got.legend.height(), expected.legend.height()));
    QVERIFY(got.legend.top() >= got.bottomTitle.bottom());
}

void TestChartWindow::legendListsActiveSeries_data() {
    QTest::addColumn<QList<int>>("activated"); // in the order of activation
    QTest::addColumn<QList<int>>("listed");
    QTest::newRow("three levels") << QList<int>{1, 2, 3} << QList<int>{1, 2, 3};
    QTest::newRow("one level") << QList<int>{1} << QList<int>{1};
    QTest::newRow("eight levels") << QList<int>{1, 2, 3, 4, 5, 6, 7, 8} << QList<int>{1, 2, 3, 4, 5, 6, 7, 8};
    QTest::newRow("activated out of order") << QList<int>{3, 1} << QList<int>{1, 3};
    QTest::newRow("activated twice") << QList<int>{2, 2} << QList<int>{2};
}

void TestChartWindow::legendListsActiveSeries() {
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
        QCOMPARE(chart->series(listed[i])->color(), ChartWindow::seriesColour(listed[i]));
    }
    // An active series without points is listed all the same; inactive ones are not drawn at all.
    QCOMPARE(chart->chart()->series().size(), listed.size());
    QCOMPARE(ChartWindow::seriesColour(1), QColor(255, 0, 0));
    QCOMPARE(ChartWindow::seriesColour(2), QColor(0, 128, 0));
    QCOMPARE(ChartWindow::seriesColour(3), QColor(128, 0, 0));
    QCOMPARE(ChartWindow::seriesColour(5), QColor(43, 58, 85));
    QCOMPARE(ChartWindow::seriesColour(10), QColor(255, 255, 0));
}

void TestChartWindow::pointsKeptSortedByX() {
    chart->activateSeries(1);
    const QList<double> xs = {2000, 1800, 1600, 1600.5, 1000};
    for (double x : xs)
        chart->addPoint(1, x, x / 100, QString::number(x), ChartWindow::seriesColour(1));
    QList<double> got;
    for (const QPointF& p : chart->series(1)->points())
        got << p.x();
    QCOMPARE(got, (QList<double>{1000, 1600, 1600.5, 1800, 2000}));
    // The labels and y values travel with their points.
    QCOMPARE(chart->pointLabels(1), (QStringList{"1000", "1600", "1600.5", "1800", "2000"}));
    QCOMPARE(chart->series(1)->at(1).y(), 16.0);
}

void TestChartWindow::bottomAxisShowsPointLabels() {
    chart->activateSeries(1);
    chart->activateSeries(2);
    const QStringList labels = {"1000,0", "1200,0", "1400,0"};
    for (int j = 1; j <= 2; ++j)
        for (int i = 0; i < labels.size(); ++i)
            chart->addPoint(j, 1000 + 200 * i, 10.0 * j + i, labels[i], ChartWindow::seriesColour(j));
    chart->repaintChart();
    QCOMPARE(chart->bottomAxis()->categoriesLabels(), labels);
    QCOMPARE(chart->bottomAxis()->endValue(QStringLiteral("1200,0")), 1200.0);
    QCOMPARE(chart->bottomAxis()->min(), 1000.0);
    QCOMPARE(chart->bottomAxis()->max(), 1400.0);
    // The left axis spans every y shown.
    QVERIFY(chart->leftAxis()->min() <= 10.0);
    QVERIFY(chart->leftAxis()->max() >= 22.0);
}

void TestChartWindow::clearAndRefillDrawsNothingTwice() {
    for (int round = 0; round < 2; ++round) {
        chart->activateSeries(1);
        chart->clearSeries(1);
        for (int i = 0; i < 6; ++i)
            chart->addPoint(1, 1000 + 200 * i, 50 - i, QString::number(i), ChartWindow::seriesColour(1));
    }
    QCOMPARE(chart->series(1)->count(), 6);
    QCOMPARE(chart->pointLabels(1).size(), 6);
    QCOMPARE(chart->bottomAxis()->categoriesLabels().size(), 6);
}

void TestChartWindow::copyPutsChartImageOnClipboard() {
    chart->activateSeries(1);
    chart->addPoint(1, 1000, 10, QStringLiteral("1000,0"), Qt::red);
    chart->addPoint(1, 2000, 5, QStringLiteral("2000,0"), Qt::red);
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(find<QPushButton>("copyButton"), Qt::LeftButton);
    const QImage copied = QGuiApplication::clipboard()->image();
    QCOMPARE(copied.size(), QSize(624, 393));
    // The chart itself, not an empty picture: the red line is in it.
    bool red = false;
    for (int y = 0; y < copied.height() && !red; ++y)
        for (int x = 0; x < copied.width() && !red; ++x)
            red = copied.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(red);
    // The context menu's "Copiar" does the same.
    QGuiApplication::clipboard()->clear();
    chart->findChild<QAction*>(QStringLiteral("copyAction"))->trigger();
    QCOMPARE(QGuiApplication::clipboard()->image().size(), QSize(624, 393));
}

void TestChartWindow::printHidesButtonsAndFrame() {
    QTemporaryDir dir;
    dialogs->printerPdf = dir.filePath(QStringLiteral("grafico.pdf"));
    const QList<QWidget*> hidden = buttonsAndFrame();
    QVERIFY(!hidden.contains(nullptr));
    QList<bool> visibleWhilePrinting;
    dialogs->duringPrint = [&](QWidget*) {
        for (QWidget* w : hidden + QList<QWidget*>{find("chartView")})
            visibleWhilePrinting << w->isVisible();
    };
    QTest::mouseClick(find<QPushButton>("printButton"), Qt::LeftButton);
    QCOMPARE(visibleWhilePrinting, (QList<bool>{false, false, false, false, true}));
    QCOMPARE(dialogs->pagesTaken, 1);
    QCOMPARE(dialogs->lastPage.size(), QSize(632, 453));
    // The page image has nothing where the buttons were: the row is the window's plain background.
    const QColor background = dialogs->lastPage.pixelColor(160, 428);
    for (int x = 152; x < 475; x += 4)
        QCOMPARE(dialogs->lastPage.pixelColor(x, 428), background);
    for (QWidget* w : hidden)
        QVERIFY(w->isVisible());
    QFile pdf(dialogs->printerPdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(dialogs->errors.isEmpty());
}

// A page that cannot be produced is reported, and the hidden controls come back all the same.
void TestChartWindow::printFailureIsReported() {
    QTemporaryDir dir;
    dialogs->printerPdf = dir.filePath(QStringLiteral("no/such/folder/grafico.pdf"));
    chart->findChild<QAction*>(QStringLiteral("printAction"))->trigger();
    QCOMPARE(dialogs->errors, QStringList{printFailedMessage()});
    // Nothing was printed.
    QVERIFY(!QFile::exists(dialogs->printerPdf));
    for (QWidget* w : buttonsAndFrame())
        QVERIFY(w->isVisible());
}

void TestChartWindow::closeHides() {
    chart->activateSeries(1);
    chart->addPoint(1, 1, 1, QStringLiteral("1"), Qt::red);
    const QPointer<ChartWindow> kept(chart.get());
    QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
    QVERIFY(!chart->isVisible());
    // The window stays (the results window fills it again at its next activation).
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(kept.data(), chart.get());
    QCOMPARE(chart->series(1)->count(), 1); // the chart keeps its content
}

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
