// The chart window: series activation and the legend, sorted points and axis labels, copy, print, saving
// the picture, close.
#include "project/columns.h"
#include "tests/fixtures/keyboardwalk.h"
#include "tests/fixtures/scripteddialogs.h"
#include "tests/fixtures/scriptedprinters.h"
#include "tests/fixtures/withoutpermissionoverride.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/dieselmotorwindow.h"
#include "ui/look/savednotice.h"
#include "ui/outputs/chartwindow.h"
#include "ui/outputs/evaluationchart.h"
#include "ui/outputs/printing.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFrame>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSvgRenderer>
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
    void linesToldApartWithoutColour_data();
    void linesToldApartWithoutColour();
    void pointsKeptSortedByX();
    void bottomAxisShowsPointLabels();
    void clearAndRefillDrawsNothingTwice();
    void copyPutsChartImageOnClipboard();
    void printHidesButtonsAndFrame();
    void printFailureIsReported();
    void saveImageNamesAndFormats_data();
    void saveImageNamesAndFormats();
    void savedPngIsTheChartShown();
    void savedSvgIsDrawnAsLines();
    void saveImageCancelledWritesNothing();
    void saveImageFailure_data();
    void saveImageFailure();
    void saveImageAddedSuffixAsksBeforeReplacing_data();
    void saveImageAddedSuffixAsksBeforeReplacing();
    void saveOrPrintRefusesProtectedFiles_data();
    void saveOrPrintRefusesProtectedFiles();
    void closeHides();
    void keyboardWalk_data();
    void keyboardWalk();
    void escHidesAsFecharDoes();
    void savedPictureOrPageSaysWhere_data();
    void savedPictureOrPageSaysWhere();
    void reportChartIsTheWindowsChart_data();
    void reportChartIsTheWindowsChart();
    void chartGoesWithItsSceneOrItsMaker();

private:
    template <typename T = QWidget> T* find(const char* name) const { return child<T>(chart.get(), name); }
    // The buttons and their frame, which a printed page leaves out.
    QList<QWidget*> buttonsAndFrame() const {
        return {find("printButton"), find("closeButton"), find("copyButton"), find("buttonFrame")};
    }

    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ScriptedPrinters> printers;
    std::unique_ptr<ProjectTables> tables;
    std::unique_ptr<ChartWindow> chart;
};

void TestChartWindow::init() {
    dialogs = std::make_unique<ScriptedDialogs>();
    printers = std::make_unique<ScriptedPrinters>();
    tables = std::make_unique<ProjectTables>();
    chart = std::make_unique<ChartWindow>(*tables, *dialogs, *printers);
    chart->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart.get()));
}

void TestChartWindow::cleanup() {
    chart.reset();
    tables.reset();
    printers.reset();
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
    QCOMPARE(contextMenu->actions().size(), 3);
    QCOMPARE(contextMenu->actions().at(0)->text(), QStringLiteral("Copiar"));
    QCOMPARE(contextMenu->actions().at(1)->text(), QStringLiteral("Imprimir"));
    QCOMPARE(contextMenu->actions().at(2)->text(), QStringLiteral("Salvar imagem…"));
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

// The record of `levels` levels of evapotranspiration (4, 5, 6 ... mm), its table worked out completely.
EvaluationRecord drawnResults(int levels) {
    EvaluationRecord record;
    record.factor = Factor::Evapotranspiration;
    record.levelCount = levels;
    record.chartTitle = QStringLiteral("Evapotranspiração");
    for (int i = 0; i < 6; ++i)
        record.increase.productivities[static_cast<std::size_t>(i)] = 1000 + 200 * i;
    for (int j = 1; j <= levels; ++j) {
        record.levels.push_back(RecordLevel{j, 3.0 + j, CostTerms{}});
        IncreaseColumn column;
        for (int i = 0; i < 6; ++i)
            column.percentages.push_back(120.0 + 6 * j - 12 * i);
        record.increase.columns.push_back(column);
    }
    record.increase.columnsDone = levels;
    return record;
}

// The same table stopped by a division error at level `done` + 1: the levels before it done, no title.
EvaluationRecord failedResults(int levels, int done) {
    EvaluationRecord record = drawnResults(levels);
    record.increase.columns.resize(static_cast<std::size_t>(done) + 1);
    record.increase.columns.back().percentages.clear();
    record.increase.columnsDone = done;
    record.increase.failed = true;
    record.increase.error = QStringLiteral("Erro de ponto flutuante");
    record.chartTitle.clear();
    return record;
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
    ChartWindow drawn(*tables, *dialogs, *printers);
    drawn.showResults(drawnResults(3), QLatin1Char(','));
    drawn.show();
    QVERIFY(QTest::qWaitForWindowExposed(&drawn));
    const ChartParts expected = chartParts(&drawn);
    QVERIFY(!expected.bottomTitle.isEmpty() && !expected.leftTitle.isEmpty());

    if (drawnFirst)
        chart->showResults(drawnResults(3), QLatin1Char(','));
    if (failedAfter >= 0)
        chart->showResults(failedResults(3, failedAfter), QLatin1Char(','));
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

// A level's line is told from the others by its dashes and points too, for a reader without colour (a
// printout in grey, colour blindness): eight levels, eight different lines, the legend drawing them so.
void TestChartWindow::linesToldApartWithoutColour_data() {
    QTest::addColumn<int>("series");
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("points");
    const QList<std::pair<int, bool>> expected = {{Qt::SolidLine, false},      {Qt::DashLine, false},
                                                  {Qt::DotLine, false},        {Qt::DashDotLine, false},
                                                  {Qt::DashDotDotLine, false}, {Qt::SolidLine, true},
                                                  {Qt::DashLine, true},        {Qt::DotLine, true},
                                                  {Qt::DashDotLine, true},     {Qt::DashDotDotLine, true}};
    for (int j = 1; j <= ChartWindow::SeriesCount; ++j)
        QTest::addRow("series %d", j) << j << expected[j - 1].first << expected[j - 1].second;
}

void TestChartWindow::linesToldApartWithoutColour() {
    QFETCH(int, series);
    QFETCH(int, style);
    QFETCH(bool, points);
    chart->activateSeries(series);
    QCOMPARE(int(chart->series(series)->pen().style()), style);
    QCOMPARE(chart->series(series)->pointsVisible(), points);
    QCOMPARE(int(ChartWindow::seriesPenStyle(series)), style);
    QCOMPARE(ChartWindow::seriesPointsShown(series), points);
    QCOMPARE(chart->series(series)->color(), ChartWindow::seriesColour(series));
    QCOMPARE(chart->chart()->legend()->markerShape(), QLegend::MarkerShapeFromSeries);
    // No two of the first eight lines look alike in grey.
    for (int other = 1; other <= 8; ++other)
        if (other != series && series <= 8)
            QVERIFY2(ChartWindow::seriesPenStyle(other) != ChartWindow::seriesPenStyle(series) ||
                         ChartWindow::seriesPointsShown(other) != ChartWindow::seriesPointsShown(series),
                     qPrintable(QStringLiteral("%1 and %2").arg(series).arg(other)));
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
    printers->printerPdf = dir.filePath(QStringLiteral("grafico.pdf"));
    const QList<QWidget*> hidden = buttonsAndFrame();
    QVERIFY(!hidden.contains(nullptr));
    QTest::mouseClick(find<QPushButton>("printButton"), Qt::LeftButton);
    QCOMPARE(printers->pagesTaken, 1);
    QCOMPARE(printers->lastPage.size(), QSize(632, 453));
    // The page image has nothing where the buttons were: the row is the window's plain background.
    const QColor background = printers->lastPage.pixelColor(160, 428);
    for (int x = 152; x < 475; x += 4)
        QCOMPARE(printers->lastPage.pixelColor(x, 428), background);
    for (QWidget* w : hidden)
        QVERIFY(w->isVisible());
    QFile pdf(printers->printerPdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(dialogs->errors.isEmpty());
}

// A page that cannot be produced is reported, and the hidden controls come back all the same.
void TestChartWindow::printFailureIsReported() {
    QTemporaryDir dir;
    printers->printerPdf = dir.filePath(QStringLiteral("no/such/folder/grafico.pdf"));
    chart->findChild<QAction*>(QStringLiteral("printAction"))->trigger();
    QCOMPARE(dialogs->errors, QStringList{printFailedMessage()});
    // Nothing was printed.
    QVERIFY(!QFile::exists(printers->printerPdf));
    for (QWidget* w : buttonsAndFrame())
        QVERIFY(w->isVisible());
}

namespace {

// The files and folders under `dir`, relative to it, sorted.
QStringList filesUnder(const QString& dir) {
    QStringList names;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(dir).relativeFilePath(it.next());
    names.sort();
    return names;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool isPng(const QByteArray& bytes) {
    return bytes.startsWith("\x89PNG\r\n\x1a\n");
}

// An SVG document drawn as vectors: lines as paths, texts as text.
bool isVectorSvg(const QByteArray& bytes) {
    return bytes.startsWith("<?xml") && bytes.contains("<svg") &&
           (bytes.contains("<path") || bytes.contains("<polyline"));
}

} // namespace

void TestChartWindow::saveImageNamesAndFormats_data() {
    QTest::addColumn<QString>("chosen");  // the name given in the dialog
    QTest::addColumn<QString>("written"); // the file written
    QTest::addColumn<bool>("svg");
    QTest::newRow("png") << "grafico.png"
                         << "grafico.png" << false;
    QTest::newRow("svg") << "grafico.svg"
                         << "grafico.svg" << true;
    QTest::newRow("PNG in capitals") << "GRAFICO.PNG"
                                     << "GRAFICO.PNG" << false;
    QTest::newRow("svg in mixed case") << "grafico.Svg"
                                       << "grafico.Svg" << true;
    QTest::newRow("no suffix") << "grafico"
                               << "grafico.png" << false;
    QTest::newRow("a trailing dot") << "grafico."
                                    << "grafico.png" << false;
    QTest::newRow("another suffix") << "grafico.jpg"
                                    << "grafico.jpg.png" << false;
    QTest::newRow("svg only inside the name") << "grafico.svg.txt"
                                              << "grafico.svg.txt.png" << false;
    QTest::newRow("accents and spaces") << "análise de irrigação.svg"
                                        << "análise de irrigação.svg" << true;
}

void TestChartWindow::saveImageNamesAndFormats() {
    QFETCH(QString, chosen);
    QFETCH(QString, written);
    QFETCH(bool, svg);
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    dialogs->saveAnswers = {dir.filePath(chosen)};
    find<QMenu>("contextMenu")->findChild<QAction*>(QStringLiteral("saveImageAction"))->trigger();

    QCOMPARE(dialogs->saveRequests.size(), 1);
    const WindowDialogs::SaveRequest& request = dialogs->saveRequests.first();
    QCOMPARE(request.title, QStringLiteral("Salvar imagem"));
    QCOMPARE(request.filters, (QStringList{"Imagem PNG (*.png)", "Imagem SVG (*.svg)"}));
    QCOMPARE(request.proposedName, QStringLiteral("grafico.png"));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join('\n')));
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(filesUnder(dir.path()), QStringList{written});
    const QByteArray bytes = fileBytes(dir.filePath(written));
    QCOMPARE(isVectorSvg(bytes), svg);
    QCOMPARE(isPng(bytes), !svg);
}

// The PNG picture is the chart as the window shows it, pixel for pixel, at the screen's pixel ratio.
void TestChartWindow::savedPngIsTheChartShown() {
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grafico.png"));
    dialogs->saveAnswers = {path};
    chart->saveChartImage();
    QImage saved;
    QVERIFY(saved.load(path, "png"));
    const qreal ratio = find("chartView")->devicePixelRatioF();
    QCOMPARE(saved.size(), (QSizeF(624, 393) * ratio).toSize());
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB32),
             chart->chartImage().convertToFormat(QImage::Format_RGB32));
    // Not a blank picture: the first level's red line is in it.
    bool red = false;
    for (int y = 0; y < saved.height() && !red; ++y)
        for (int x = 0; x < saved.width() && !red; ++x)
            red = saved.pixelColor(x, y) == QColor(255, 0, 0);
    QVERIFY(red);
}

// The SVG document draws the chart as lines and text: the series as paths, the titles as text that a
// reader can search.
void TestChartWindow::savedSvgIsDrawnAsLines() {
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("grafico.svg"));
    dialogs->saveAnswers = {path};
    chart->saveChartImage();
    const QByteArray bytes = fileBytes(path);
    QVERIFY(isVectorSvg(bytes));
    const QString text = QString::fromUtf8(bytes);
    QVERIFY(text.contains(QStringLiteral("Acréscimo de produção (%)")));
    QVERIFY(text.contains(QStringLiteral("Produção de Palmito de Primeira (kg/ha)")));
    QVERIFY(text.contains(QStringLiteral("Evapotranspiração")));
    // The size of the chart shown, and the first level's colour on a line.
    QVERIFY(text.contains(QStringLiteral("width=\"")));
    QVERIFY(text.contains(QStringLiteral("#ff0000")));
    // A document that an SVG reader takes, of the chart's size.
    QSvgRenderer renderer(bytes);
    QVERIFY(renderer.isValid());
    QCOMPARE(renderer.viewBox().size(), chart->chart()->size().toSize());
}

void TestChartWindow::saveImageCancelledWritesNothing() {
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    dialogs->saveAnswers = {std::nullopt};
    chart->saveChartImage();
    QCOMPARE(dialogs->saveRequests.size(), 1);
    QCOMPARE(filesUnder(dir.path()), QStringList());
    QVERIFY(dialogs->messages.isEmpty() && dialogs->errors.isEmpty());
}

void TestChartWindow::saveImageFailure_data() {
    QTest::addColumn<QString>("chosen"); // relative to a fresh folder
    QTest::addColumn<QString>("cause");
    QTest::newRow("folder that does not exist, png") << "nao/existe/grafico.png"
                                                     << "a pasta não existe mais";
    QTest::newRow("folder that does not exist, svg") << "nao/existe/grafico.svg"
                                                     << "a pasta não existe mais";
    QTest::newRow("a folder in the file's place") << "pasta.png"
                                                  << "há uma pasta com esse nome";
    QTest::newRow("a file in the folder's place") << "arquivo/grafico.svg"
                                                  << "parte do caminho não é uma pasta";
    QTest::newRow("read-only folder") << "somente-leitura/grafico.png"
                                      << "sem permissão de gravação nesta pasta";
}

// A picture that cannot be written is told, naming the file and why, and leaves nothing behind.
void TestChartWindow::saveImageFailure() {
    QFETCH(QString, chosen);
    QFETCH(QString, cause);
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("pasta.png")));
    QFile plain(dir.filePath(QStringLiteral("arquivo")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString readOnly = dir.filePath(QStringLiteral("somente-leitura"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("somente-leitura")));
    QVERIFY(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const auto restore =
        qScopeGuard([&] { QFile::setPermissions(readOnly, QFile::permissions(dir.path())); });
    // Root (as in CI) writes into read-only folders; without that power it meets them as an ordinary user
    // does, so the case runs for any user.
    const WithoutPermissionOverride asAnOrdinaryUser;
    {
        QFile probe(readOnly + QStringLiteral("/probe"));
        const bool written = probe.open(QIODevice::WriteOnly);
        if (written)
            probe.remove();
        QVERIFY2(!written, "the read-only folder can still be written");
    }
    const QStringList before = filesUnder(dir.path());

    const QString path = dir.filePath(chosen);
    dialogs->saveAnswers = {path};
    chart->saveChartImage();
    QCOMPARE(dialogs->messages.size(), 1);
    const QString message = dialogs->messages.first();
    QVERIFY2(message.contains(QDir::toNativeSeparators(path)), qPrintable(message));
    QVERIFY2(message.contains(cause), qPrintable(message));
    QVERIFY(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo")));
    QCOMPARE(filesUnder(dir.path()), before);
}

void TestChartWindow::saveImageAddedSuffixAsksBeforeReplacing_data() {
    QTest::addColumn<bool>("replace"); // the answer to the question
    QTest::newRow("replaced") << true;
    QTest::newRow("kept") << false;
}

// The dialog asked before overwriting the name typed; the file written has ".png" added to it, and an
// existing one of that name is replaced only when the user says so.
void TestChartWindow::saveImageAddedSuffixAsksBeforeReplacing() {
    QFETCH(bool, replace);
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("grafico.jpg.png"));
    QFile old(existing);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("antigo");
    old.close();
    dialogs->confirmAnswer = replace;
    dialogs->saveAnswers = {dir.filePath(QStringLiteral("grafico.jpg"))};
    chart->saveChartImage();
    QCOMPARE(dialogs->questions.size(), 1);
    QVERIFY(dialogs->questions.first().contains(QDir::toNativeSeparators(existing)));
    QCOMPARE(isPng(fileBytes(existing)), replace);
    QCOMPARE(filesUnder(dir.path()), QStringList{"grafico.jpg.png"});

    // A name whose suffix is kept was asked about by the dialog already: no second question.
    dialogs->forget();
    dialogs->saveAnswers = {existing};
    chart->saveChartImage();
    QVERIFY(dialogs->questions.isEmpty());
    QVERIFY(isPng(fileBytes(existing)));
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

// The picture (or, with no printer, the page as a PDF file) is refused, with the file and the reason, when it
// would go over a file of the open project reached through a hard link, into a FIFO or through a link:
// nothing is written, nothing in the folder changes, and replacing the file is not offered.
void TestChartWindow::saveOrPrintRefusesProtectedFiles_data() {
    QTest::addColumn<bool>("print");     // the page printed with no printer; otherwise "Salvar imagem"
    QTest::addColumn<QString>("chosen"); // in the project's folder
    QTest::addColumn<QString>("made");   // what makeProtected makes there first
    QTest::addColumn<QString>("reason");
    QTest::newRow("png over the project's main file") << false << "grafico.png"
                                                      << "hard link"
                                                      << "é um arquivo do projeto aberto";
    QTest::newRow("svg over the project's main file") << false << "grafico.svg"
                                                      << "hard link"
                                                      << "é um arquivo do projeto aberto";
    QTest::newRow("svg into a FIFO") << false << "grafico.svg"
                                     << "fifo"
                                     << "é um pipe nomeado (FIFO)";
    QTest::newRow("png through a link") << false << "grafico.png"
                                        << "link"
                                        << "é um link simbólico";
    QTest::newRow("page over the project's main file") << true << "pagina.pdf"
                                                       << "hard link"
                                                       << "é um arquivo do projeto aberto";
    QTest::newRow("page into a FIFO") << true << "pagina.pdf"
                                      << "fifo"
                                      << "é um pipe nomeado (FIFO)";
}

void TestChartWindow::saveOrPrintRefusesProtectedFiles() {
    QFETCH(bool, print);
    QFETCH(QString, chosen);
    QFETCH(QString, made);
    QFETCH(QString, reason);
    EvaluationProject project(*tables);
    chart->showResults(drawnResults(3), QLatin1Char(','));
    const QDir folder(project.dir.path());
    const QString file = folder.filePath(chosen);
    QVERIFY(makeProtected(made, file, project.mainFile));
    const QByteArray standing = standingAt(file);
    const QList<QByteArray> tableBytes = projectFileBytes(*tables);
    const QStringList entries = filesUnder(folder.path());
    if (print) {
        dialogs->pdfFileAnswer = file;
        dialogs->confirmAnswer = true;
        chart->printChart();
        QCOMPARE(dialogs->questions, QStringList{noPrinterQuestion()});
    } else {
        dialogs->saveAnswers = {file};
        chart->saveChartImage();
        QVERIFY(dialogs->questions.isEmpty());
    }
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(dialogs->messages.size(), 1);
    const QString message = dialogs->messages.front();
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(file)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(standingAt(file), standing);
    QCOMPARE(projectFileBytes(*tables), tableBytes);
    QCOMPARE(filesUnder(folder.path()), entries);
}

void TestChartWindow::reportChartIsTheWindowsChart_data() {
    QTest::addColumn<EvaluationRecord>("record");
    QTest::addColumn<QStringList>("reportLabels"); // of series 1
    const QStringList grouped = {QStringLiteral("1.000"), QStringLiteral("1.200"), QStringLiteral("1.400"),
                                 QStringLiteral("1.600"), QStringLiteral("1.800"), QStringLiteral("2.000")};
    QTest::newRow("drawn, three levels") << drawnResults(3) << grouped;
    QTest::newRow("drawn, ten levels") << drawnResults(10) << grouped;
    QTest::newRow("failed at the third level") << failedResults(4, 2) << QStringList();
    EvaluationRecord noFactor = drawnResults(2);
    noFactor.factor.reset();
    QTest::newRow("no factor") << noFactor << QStringList();
}

// The report draws the chart the window shows: the same levels, titles, points and lines; only the labels
// of the productivities are written as a reader writes them, and its axis numbers are Brazilian in any
// language.
void TestChartWindow::reportChartIsTheWindowsChart() {
    QFETCH(EvaluationRecord, record);
    QFETCH(QStringList, reportLabels);
    chart->showResults(record, QLatin1Char(','));
    QLocale::setDefault(QLocale::c());
    const auto brazilian =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); });
    EvaluationChart report(EvaluationChart::Look::Report);
    report.draw(record, brazilianNumbers);

    QCOMPARE(report.chartTitle(), chart->chartTitle());
    QCOMPARE(report.chart()->title(), chart->chart()->title());
    QCOMPARE(report.chart()->series().size(), chart->chart()->series().size());
    for (int j = 1; j <= ChartWindow::SeriesCount; ++j) {
        QCOMPARE(report.isSeriesActive(j), chart->isSeriesActive(j));
        QCOMPARE(report.series(j)->name(), chart->series(j)->name());
        QCOMPARE(report.series(j)->points(), chart->series(j)->points());
        QCOMPARE(report.series(j)->pen(), chart->series(j)->pen());
        QCOMPARE(report.series(j)->pointsVisible(), chart->series(j)->pointsVisible());
    }
    QCOMPARE(report.pointLabels(1), reportLabels);
    if (!reportLabels.isEmpty())
        QCOMPARE_NE(chart->pointLabels(1), reportLabels);
    QCOMPARE(report.bottomAxis()->categoriesLabels().size(), chart->bottomAxis()->categoriesLabels().size());
    QCOMPARE(report.leftAxis()->min(), chart->leftAxis()->min());
    QCOMPARE(report.leftAxis()->max(), chart->leftAxis()->max());
    QCOMPARE(report.chart()->locale(), QLocale(QLocale::Portuguese, QLocale::Brazil));
    // A window made in this language writes its axis numbers in it.
    EvaluationChart window(EvaluationChart::Look::Window);
    QCOMPARE(window.chart()->locale(), QLocale::c());
}

// A chart never put in a scene is deleted with the object that made it; one in a scene (a view's, or the
// report's) stays with the scene, also after its maker is gone, and goes with it.
void TestChartWindow::chartGoesWithItsSceneOrItsMaker() {
    QPointer<QChart> alone;
    QPointer<QLineSeries> inactive;
    {
        EvaluationChart made(EvaluationChart::Look::Report);
        made.draw(drawnResults(2), brazilianNumbers);
        alone = made.chart();
        inactive = made.series(3);
        QVERIFY(!made.isSeriesActive(3));
    }
    QVERIFY(alone.isNull());
    QVERIFY(inactive.isNull());

    QPointer<QChart> inScene;
    QPointer<QLineSeries> drawnLine;
    {
        auto scene = std::make_unique<QGraphicsScene>();
        {
            EvaluationChart made(EvaluationChart::Look::Report);
            made.draw(drawnResults(2), brazilianNumbers);
            scene->addItem(made.chart());
            inScene = made.chart();
            drawnLine = made.series(1);
        }
        QVERIFY(!inScene.isNull());
        QVERIFY(!drawnLine.isNull());
        QCOMPARE(inScene->series().size(), 2);
    }
    QVERIFY(inScene.isNull());
    QVERIFY(drawnLine.isNull());
}

// Keyboard only: Tab goes from the chart to the buttons and back; every stop visible and showing the focus.
void TestChartWindow::keyboardWalk_data() {
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Tab") << false << QStringList{"printButton", "closeButton", "copyButton", "chartView"};
    QTest::newRow("Shift+Tab") << true
                               << QStringList{"copyButton", "closeButton", "printButton", "chartView"};
}

void TestChartWindow::keyboardWalk() {
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    chart->showResults(drawnResults(3), QLatin1Char(','));
    chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chart.get()));
    QWidget* view = find("chartView");
    view->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(view->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The chart's pictures never carry the focus mark.
    const QImage focused = chart->chartImage();
    find("closeButton")->setFocus(Qt::TabFocusReason);
    QVERIFY(chart->chartImage() == focused);
}

// Esc does what "Fechar" does: the window hides and keeps its chart.
void TestChartWindow::escHidesAsFecharDoes() {
    chart->activateSeries(1);
    chart->addPoint(1, 1, 1, QStringLiteral("1"), Qt::red);
    chart->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(chart.get()));
    find("chartView")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find("chartView"), Qt::Key_Escape);
    QVERIFY(!chart->isVisible());
    QCOMPARE(chart->series(1)->count(), 1);
}

// A picture saved, or the page saved as PDF with no printer, is said over the foot of the chart (the
// window's foot holds the buttons), with its folder a click away.
void TestChartWindow::savedPictureOrPageSaysWhere_data() {
    QTest::addColumn<bool>("page");
    QTest::newRow("picture") << false;
    QTest::newRow("page as PDF") << true;
}

void TestChartWindow::savedPictureOrPageSaysWhere() {
    QFETCH(bool, page);
    chart->showResults(drawnResults(3), QLatin1Char(','));
    QTemporaryDir dir;
    QString file;
    if (page) {
        file = dir.filePath(QStringLiteral("grafico.pdf"));
        dialogs->pdfFileAnswer = file;
        QTest::mouseClick(find<QPushButton>("printButton"), Qt::LeftButton);
    } else {
        file = dir.filePath(QStringLiteral("grafico.png"));
        dialogs->saveAnswers = {file};
        find<QMenu>("contextMenu")->findChild<QAction*>(QStringLiteral("saveImageAction"))->trigger();
    }
    QVERIFY(QFile::exists(file));
    QVERIFY(dialogs->messages.isEmpty() && dialogs->errors.isEmpty());
    SavedNotice* notice = SavedNotice::of(chart.get());
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->path(), file);
    const QRect view = find("chartView")->geometry();
    QVERIFY(view.contains(notice->geometry()));
    QCOMPARE(notice->geometry().bottom(), view.bottom() - 1);
    for (QWidget* button : buttonsAndFrame())
        QVERIFY(!notice->geometry().intersects(button->geometry()));
    notice->openFolder();
    QCOMPARE(dialogs->openedFolders, QStringList{dir.path()});
}

QTEST_MAIN(TestChartWindow)
#include "tst_chartwindow.moc"
