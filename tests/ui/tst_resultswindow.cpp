// The results window: the record of an evaluation shown in its grids and the chart, kept across
// activations, the open cases (no factor, no chart window yet), the division error, printing and closing.
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "project/columns.h"
#include "results/evaluationrecord.h"
#include "results/memo.h"
#include "results/recordheading.h"
#include "tests/fixtures/keyboardwalk.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/boundcontrols.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/look/savednotice.h"
#include "ui/outputs/analysiswindow.h"
#include "ui/outputs/printing.h"
#include "ui/usersettings.h"

#include <QChart>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include <cmath>
#include <csignal>

#include <sys/resource.h>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QStringList ladder = {"Prod./Custo", "1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"};
const QStringList level4 = {"1239,03", "123,90", "103,25", "88,50", "77,44", "68,84", "61,95"};
const QStringList level5 = {"1299,03", "129,90", "108,25", "92,79", "81,19", "72,17", "64,95"};
const QStringList level6 = {"1359,03", "135,90", "113,25", "97,07", "84,94", "75,50", "67,95"};
// The diesel motor's evaluation of the same levels.
const QStringList dieselLevel5 = {"1134,85", "113,49", "94,57", "81,06", "70,93", "63,05", "56,74"};

const FactorChoice threeEvapotranspirationLevels{Factor::Evapotranspiration, 3};

} // namespace

class TestResultsWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useBrazilianLocale(); }
    void init();
    void cleanup();

    void windowLayout();
    void evaluationFillsGridsAndChart();
    void headingSaysWhatIsShown();
    void recordIsKeptAcrossActivations();
    void levelRecordsAgainstLevelCount_data();
    void levelRecordsAgainstLevelCount();
    void divisionErrorKeepsPartialState();
    void divisionErrorShownOncePerEvaluation();
    void gridsNamedByTheirHeadings();
    void noFactorChosen();
    void noChartWindowYet();
    void columnsResizeByDragging();
    void printShowsGridsWithoutButtons();
    void printedFormHasHeadingWithoutSelection_data();
    void printedFormHasHeadingWithoutSelection();
    void noPrinterOffersPdf_data();
    void noPrinterOffersPdf();
    void closingShowsMainWindow_data();
    void closingShowsMainWindow();
    void showChartKeepsResultsVisible();
    void reportAndExportWriteTheirFiles_data();
    void reportAndExportWriteTheirFiles();
    void reportAsksItsHeading_data();
    void reportAsksItsHeading();
    void memoWritesItsFile_data();
    void memoWritesItsFile();
    void memoRefusesOtherEndings();
    void reportAndExportCancelledOrRefused_data();
    void reportAndExportCancelledOrRefused();
    void reportAndExportRefuseProtectedFiles_data();
    void reportAndExportRefuseProtectedFiles();
    void printedPageRefusesProtectedFiles_data();
    void printedPageRefusesProtectedFiles();
    void programsChartRefusesTheProjectsFiles_data();
    void programsChartRefusesTheProjectsFiles();
    void reportAndExportPastAFileSizeLimit_data();
    void reportAndExportPastAFileSizeLimit();
    void withoutTheOutputsPluginEachSaysWhy_data();
    void withoutTheOutputsPluginEachSaysWhy();
    void numbersInTheStyleTheProgramStartedWith();
    void keyboardWalk_data();
    void keyboardWalk();
    void escClosesAsFecharDoes_data();
    void escClosesAsFecharDoes();
    void savedFileSaysWhere_data();
    void savedFileSaysWhere();
    void pageSavedAsPdfSaysWhere();
    void noticeIsNoPartOfThePrintedPage();

private:
    // The worked example swept with the electric motor for the evapotranspiration levels 4, 5 and 6, its
    // record handed to the results window, which is then activated.
    void evaluateWorkedExample();
    // "Calcular" of the diesel motor window, reached from the main window with `choice`: the program hands
    // the record over to the results window and the chart.
    void calculateWithDiesel(const FactorChoice& choice);
    // "Calcular" of the electric motor window with the project's green tariff, reached from the main window
    // with `choice`.
    void calculateWithElectric(const FactorChoice& choice);
    // Values every rule lets through whose production-increase table overflows while every cost is finite:
    // a power factor just above 0, the cheapest palm heart, the smallest profitability and productivities.
    void overflowTheIncreaseTable();
    // The record of an evaluation with no factor chosen.
    EvaluationRecord recordWithoutFactor();
    // The evapotranspiration table holding just these level rows.
    void writeLevels(const std::vector<double>& levels);
    void activate(QWidget* w) {
        QVERIFY(w);
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    ResultsWindow* results() { return &program().resultsWindow(); }
    // The chart the program draws the results on (made by the first activation, or by a sweep).
    ChartWindow* chart() { return chartOf(program().chartWindow()); }
    template <typename T = QWidget> T* find(const char* name) { return child<T>(results(), name); }
    QTableWidget* increaseGrid() { return find<QTableWidget>("increaseGrid"); }
    BoundGrid* levelCostGrid() { return find<BoundGrid>("levelCostGrid"); }
    QPushButton* printButton() { return find<QPushButton>("printButton"); }

    ScriptedDialogs& dialogs() { return run->dialogs; }
    ScriptedPrinters& printers() { return run->printers; }
    Program& program() { return run->program; }
    EvaluationProject& project() { return run->project; }
    Table& levelTable() { return program().tables().factorTable(Factor::Evapotranspiration); }

    std::unique_ptr<EvaluationProgram> run;
};

// The results window as a motor window's hand-over leaves it: not shown yet, the main window hidden, the
// main window's choice given.
void TestResultsWindow::init() {
    run = std::make_unique<EvaluationProgram>();
    project().setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    project().setFactors(Factor::Evapotranspiration, {});
    writeLevels({4, 5, 6});
}

void TestResultsWindow::cleanup() {
    run.reset();
}

void TestResultsWindow::evaluateWorkedExample() {
    const Evaluation e =
        runRecordedEvaluation(program().tables(), {Motor::Electric, threeEvapotranspirationLevels, true});
    QCOMPARE(e.sweep.status, SweepStatus::Completed);
    QVERIFY(e.record);
    results()->showEvaluation(*e.record);
    activate(results());
}

void TestResultsWindow::calculateWithDiesel(const FactorChoice& choice) {
    if (!program().mainWindow().isVisible())
        program().start();
    run->openMotorWindow(choice, "dieselButton");
    QVERIFY(QTest::qWaitForWindowActive(&program().dieselMotorWindow()));
    QTest::mouseClick(child<QPushButton>(&program().dieselMotorWindow(), "calculateButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(results()));
}

void TestResultsWindow::calculateWithElectric(const FactorChoice& choice) {
    if (!program().mainWindow().isVisible())
        program().start();
    run->openMotorWindow(choice, "electricButton");
    ElectricMotorWindow* motor = &program().electricMotorWindow();
    QVERIFY(QTest::qWaitForWindowActive(motor));
    // The project's stored tariff comes up chosen: "Calcular" evaluates with it.
    QVERIFY(child<QToolButton>(motor, "greenTariffButton")->isChecked());
    QTest::mouseClick(child<QPushButton>(motor, "calculateButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(results()));
}

void TestResultsWindow::overflowTheIncreaseTable() {
    project().setMainValue("FPOTENCIA", 1e-303);
    project().setMainValue("PPAL", 0.01);
    project().setMainValue("LUC", 1);
    project().setMainValue("PRODMI", 1);
    project().setMainValue("PRODMA", 2);
}

void TestResultsWindow::writeLevels(const std::vector<double>& levels) {
    Table& t = levelTable();
    t.close();
    t.emptyTable();
    t.open();
    t.edit();
    for (std::size_t i = 0; i < levels.size(); ++i) {
        if (i > 0)
            t.append();
        t.setFloat("FATOR", static_cast<double>(i + 1));
        t.setFloat("ETC", levels[i]);
    }
    t.post();
    t.first();
    t.edit();
}

EvaluationRecord TestResultsWindow::recordWithoutFactor() {
    const Evaluation e =
        runRecordedEvaluation(program().tables(), {Motor::Diesel, FactorChoice{std::nullopt, 3}, true});
    return e.record.value_or(EvaluationRecord{});
}

void TestResultsWindow::windowLayout() {
    ResultsWindow* r = results();
    auto* increaseLabel = find<QLabel>("increaseLabel");
    auto* levelCostLabel = find<QLabel>("levelCostLabel");
    auto* closeButton = find<QPushButton>("closeButton");
    auto* chartButton = find<QPushButton>("chartButton");
    QVERIFY(increaseLabel && levelCostLabel && closeButton && chartButton);
    QCOMPARE(r->windowTitle(), QStringLiteral("Resultados"));
    // Taller than the first design by the row of "Relatório…" and "Exportar…" under the three buttons,
    // which keep their places.
    QCOMPARE(r->size(), QSize(632, 481));
    QCOMPARE(closeButton->geometry(), QRect(424, 248, 129, 25));
    QCOMPARE(printButton()->geometry(), QRect(424, 324, 129, 25));
    QCOMPARE(chartButton->geometry(), QRect(424, 392, 129, 25));
    auto* reportButton = find<QPushButton>("reportButton");
    auto* exportButton = find<QPushButton>("exportButton");
    QVERIFY(reportButton && exportButton);
    QCOMPARE(reportButton->text(), QStringLiteral("Relatório…"));
    QCOMPARE(exportButton->text(), QStringLiteral("Exportar…"));
    const QRect panel = find("buttonFrame")->geometry();
    QVERIFY(panel.contains(reportButton->geometry()) && panel.contains(exportButton->geometry()));
    QVERIFY(reportButton->geometry().top() > chartButton->geometry().bottom());
    QVERIFY(!reportButton->geometry().intersects(exportButton->geometry()));
    // The heading line over the tables, the grid under it still showing its seven rows whole.
    auto* heading = find<QLabel>("headingLabel");
    QVERIFY(heading);
    QVERIFY(heading->geometry().bottom() < increaseLabel->geometry().top());
    QVERIFY(increaseLabel->geometry().bottom() < increaseGrid()->geometry().top());
    QCOMPARE(increaseGrid()->geometry(), QRect(3, 40, 625, 177));
    activate(r);
    QVERIFY(increaseGrid()->viewport()->height() >= 7 * increaseGrid()->rowHeight(0));
    QCOMPARE(levelCostGrid()->geometry(), QRect(3, 248, 273, 193));
    QCOMPARE(increaseLabel->text(),
             QStringLiteral("Acréscimo de Produção necessário para pagar o custo total da "
                            "irrigação para cada fator da variável"));
    QCOMPARE(levelCostLabel->text(), QStringLiteral("Fator da Variável x custo Total Anual"));
    QVERIFY(levelCostLabel->font().bold());
    QCOMPARE(closeButton->text(), QStringLiteral("Fechar"));
    QCOMPARE(printButton()->text(), QStringLiteral("Imprimir Formulário"));
    QCOMPARE(chartButton->text(), QStringLiteral("Ver o Gráfico"));
    QCOMPARE(increaseGrid()->columnCount(), 9);
    QCOMPARE(increaseGrid()->rowCount(), 7);
    QCOMPARE(increaseGrid()->columnWidth(4), 65);
    QCOMPARE(increaseGrid()->rowHeight(3), 24);
    QCOMPARE(increaseGrid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(levelCostGrid()->isReadOnly());
    QVERIFY(levelCostGrid()->hasIndicator());
    QCOMPARE(nextTabStop(levelCostGrid()), static_cast<QWidget*>(increaseGrid()));
    QCOMPARE(nextTabStop(increaseGrid()), static_cast<QWidget*>(closeButton));
    auto* analysisButton = find<QPushButton>("analysisButton");
    QVERIFY(analysisButton);
    QCOMPARE(nextTabStop(closeButton), static_cast<QWidget*>(analysisButton));
    QCOMPARE(nextTabStop(analysisButton), static_cast<QWidget*>(chartButton));
    QCOMPARE(nextTabStop(chartButton), static_cast<QWidget*>(printButton()));
    QCOMPARE(nextTabStop(printButton()), static_cast<QWidget*>(reportButton));
    QCOMPARE(nextTabStop(reportButton), static_cast<QWidget*>(exportButton));
    // "Memória de cálculo…" in the room between "Imprimir Formulário" and "Ver o Gráfico", reached after
    // "Exportar…".
    auto* memoButton = find<QPushButton>("memoButton");
    QVERIFY(memoButton);
    QCOMPARE(memoButton->text(), QStringLiteral("Memória de cálculo…"));
    QVERIFY(panel.contains(memoButton->geometry()));
    QVERIFY(memoButton->geometry().top() > printButton()->geometry().bottom());
    QVERIFY(memoButton->geometry().bottom() < chartButton->geometry().top());
    QVERIFY(memoButton->fontMetrics().horizontalAdvance(memoButton->text()) < memoButton->width() - 8);
    QCOMPARE(nextTabStop(exportButton), static_cast<QWidget*>(memoButton));
    // "Simular…" beside the level grid, clear of the grids and the button panel, after "Memória de cálculo…".
    auto* simulateButton = find<QPushButton>("simulateButton");
    QVERIFY(simulateButton);
    QCOMPARE(simulateButton->text(), QStringLiteral("&Simular…"));
    for (QWidget* other :
         {static_cast<QWidget*>(levelCostGrid()), static_cast<QWidget*>(increaseGrid()), find("buttonFrame")})
        QVERIFY2(!simulateButton->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
    QVERIFY(r->rect().contains(simulateButton->geometry()));
    QCOMPARE(nextTabStop(memoButton), static_cast<QWidget*>(simulateButton));
}

// The line over the tables names the motor, the tariff and the palm-heart price of the evaluation shown,
// and follows the next evaluation.
void TestResultsWindow::headingSaysWhatIsShown() {
    auto* heading = find<QLabel>("headingLabel");
    QVERIFY(heading);
    QVERIFY(heading->text().isEmpty());
    calculateWithDiesel(threeEvapotranspirationLevels);
    QCOMPARE(heading->text(), QStringLiteral("Motor Diesel · Preço do palmito de primeira: 2,00 R$/kg"));
    QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
    project().setMainValue("PPAL", 12.5);
    calculateWithElectric(threeEvapotranspirationLevels);
    QCOMPARE(heading->text(),
             QStringLiteral("Motor elétrico · Tarifa Verde · Preço do palmito de primeira: 12,50 R$/kg"));
    // The whole line is seen: the label is as wide as its text needs.
    QVERIFY(heading->fontMetrics().horizontalAdvance(heading->text()) <= heading->width());
}

// "Calcular" hands the record over: the grids and the chart show it.
void TestResultsWindow::evaluationFillsGridsAndChart() {
    calculateWithDiesel(threeEvapotranspirationLevels);
    ResultsWindow* r = results();
    QVERIFY(r->record());
    QCOMPARE(increaseGrid()->columnCount(), 4);
    QCOMPARE(gridColumn(r, 0), ladder);
    QCOMPARE(gridColumn(r, 2), dieselLevel5);
    // The header cells cannot be selected; the others can, none can be edited.
    QCOMPARE(increaseGrid()->item(0, 2)->flags() & Qt::ItemIsSelectable, Qt::ItemFlags());
    QVERIFY(increaseGrid()->item(2, 2)->flags() & Qt::ItemIsSelectable);
    QVERIFY(!(increaseGrid()->item(2, 2)->flags() & Qt::ItemIsEditable));

    // The level-cost grid: the record's levels under the factor's level caption, the costs in their picture,
    // the marker on the last level, where the factor's table is left too.
    QCOMPARE(levelCostGrid()->dataSource(), nullptr);
    QAbstractItemModel* m = levelCostGrid()->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Evapotranspiração"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Custo Total Anual"));
    QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("5"));
    QCOMPARE(m->data(m->index(2, 1)).toString(), QStringLiteral("1194,85"));
    QCOMPARE(m->headerData(2, Qt::Vertical).toString(), QStringLiteral("\u25B6"));
    QCOMPARE(m->headerData(1, Qt::Vertical).toString(), QString());
    QCOMPARE(levelTable().currentIndex(), 2);

    ChartWindow* c = chart();
    QVERIFY(c);
    QCOMPARE(c->chartTitle(), QStringLiteral("Evapotranspiração"));
    QCOMPARE(c->series(1)->name(), QStringLiteral(" 4 mm"));
    QCOMPARE(c->series(3)->name(), QStringLiteral(" 6 mm"));
    QCOMPARE(seriesY(c, 2), (QList<double>{113.49, 94.57, 81.06, 70.93, 63.05, 56.74}));
    QCOMPARE(c->series(2)->at(5).x(), 2000.0);
    QCOMPARE(c->pointLabels(2).front(), QStringLiteral("1000,0"));
    QVERIFY(!c->isSeriesActive(4));
}

// The window shows the record it was given until the next evaluation: coming back to it from the chart
// works nothing out again, and values changed in the project meanwhile do not show.
void TestResultsWindow::recordIsKeptAcrossActivations() {
    calculateWithDiesel(threeEvapotranspirationLevels);
    ChartWindow* c = chart();
    QVERIFY(c);
    c->showChart();
    QVERIFY(QTest::qWaitForWindowActive(c));
    QTest::mouseClick(child<QPushButton>(c, "closeButton"), Qt::LeftButton);
    QVERIFY(!c->isVisible());
    project().setMainValue("PRODMI", 500);
    project().setMainValue("LUC", 0.0);
    levelTable().moveTo(0);
    levelTable().edit();
    levelTable().setFloat("CTOTAL", 777);
    levelTable().post();
    activate(results());
    activate(c);
    activate(results());
    for (int j = 1; j <= 3; ++j)
        QCOMPARE(c->series(j)->count(), 6);
    QCOMPARE(c->chart()->legend()->markers().size(), 3);
    QCOMPARE(gridColumn(results(), 0), ladder);
    QCOMPARE(gridColumn(results(), 2), dieselLevel5);
    QCOMPARE(results()->cell(1, 0), QStringLiteral("1074,85"));
    QCOMPARE(levelCostGrid()->model()->data(levelCostGrid()->model()->index(0, 1)).toString(),
             QStringLiteral("1074,85"));
    QVERIFY(dialogs().errors.isEmpty());

    // The next evaluation shows its own record.
    QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
    project().setMainValue("LUC", 50);
    calculateWithDiesel(threeEvapotranspirationLevels);
    QCOMPARE(results()->cell(0, 1), QStringLiteral("500,0"));
}

void TestResultsWindow::levelRecordsAgainstLevelCount_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("lastColumn");
    QTest::addColumn<int>("cursor");

    // More records than levels: the table uses the first n, and so does the grid of levels. The factor's
    // table is left on the record after the n-th, or on the last one.
    QTest::newRow("more records than n") << 4 << 3 << level6 << 3;
    // Fewer: the remaining columns repeat the last record.
    QTest::newRow("fewer records than n") << 2 << 3 << level5 << 1;
    QTest::newRow("one level") << 3 << 1 << level4 << 1;
}

void TestResultsWindow::levelRecordsAgainstLevelCount() {
    QFETCH(int, records);
    QFETCH(int, n);
    const std::vector<double> all = {4, 5, 6, 7};
    writeLevels(std::vector<double>(all.begin(), all.begin() + records));
    const Evaluation e = runRecordedEvaluation(
        program().tables(), {Motor::Electric, FactorChoice{Factor::Evapotranspiration, n}, true});
    QVERIFY(e.record);
    results()->showEvaluation(*e.record);
    activate(results());
    QCOMPARE(increaseGrid()->columnCount(), n + 1);
    QTEST(gridColumn(results(), n), "lastColumn");
    QCOMPARE(levelCostGrid()->model()->rowCount(), std::min(records, n));
    QTEST(levelTable().currentIndex(), "cursor");
}

// A table that cannot be worked out (costs so large against the cheapest palm heart that the percentages
// overflow, every cost finite; a zero profitability is named before any evaluation) stops at the first
// column: the ladder stays, the level columns of an earlier evaluation are not left standing, the error is
// reported once, no series is drawn on the chart that the new evaluation made.
void TestResultsWindow::divisionErrorKeepsPartialState() {
    calculateWithElectric(threeEvapotranspirationLevels);
    QCOMPARE(results()->cell(3, 0), level6.front());
    const QPointer<ChartWindow> earlierChart(chart());
    QVERIFY(earlierChart);
    overflowTheIncreaseTable();

    // The user evaluates again: back to the main window, the electric motor window opened from it,
    // "Calcular". The sweep makes a fresh chart and hands over to this window.
    QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
    QVERIFY(program().mainWindow().isVisible());
    calculateWithElectric(threeEvapotranspirationLevels);
    QVERIFY(earlierChart.isNull());
    QVERIFY(chart());

    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(dialogs().errors.first().contains(QStringLiteral("estouro no aumento de produção")));
    // The ladder of the new productivities, 1 to 2 kg/ha by fifths.
    QCOMPARE(gridColumn(results(), 0),
             (QStringList{"Prod./Custo", "1,0", "1,2", "1,4", "1,6", "1,8", "2,0"}));
    // The first level's cost, as large as it is, written in full in the cost picture.
    const EvaluationRecord* record = results()->record();
    QVERIFY(record);
    QVERIFY(record->increase.failed);
    QVERIFY(!record->levels.empty());
    const double firstTotal = record->levels.front().terms.CTOTAL;
    // The cost model's total of the first level (4 mm/dia) with that power factor, finite and huge.
    CostInputs first = workedInputs();
    first.ETC = 4;
    first.FPOTENCIA = 1e-303;
    QCOMPARE(firstTotal, evaluateCosts(first).CTOTAL);
    QVERIFY(std::isfinite(firstTotal) && firstTotal > 1e100);
    QCOMPARE(results()->cell(1, 0), formatMoney(firstTotal, QLatin1Char(','), LeadingZero::Left));
    QVERIFY(!results()->cell(1, 0).contains(QLatin1Char('E'), Qt::CaseInsensitive));
    QCOMPARE(results()->cell(1, 1), QString());
    QCOMPARE(results()->cell(3, 0), QString());
    QCOMPARE(results()->cell(3, 4), QString());
    for (int j = 1; j <= 3; ++j) {
        QCOMPARE(chart()->series(j)->count(), 0);
    }
    QVERIFY(chart()->chartTitle().isEmpty());
}

// The error of an evaluation whose table cannot be worked out is shown when its record comes up only, not
// each time the user comes back from the chart; the chart keeps its layout, empty. A new evaluation shows
// its own.
void TestResultsWindow::divisionErrorShownOncePerEvaluation() {
    overflowTheIncreaseTable();
    program().start();
    ScriptedDialogs freshDialogs;
    ScriptedPrinters freshPrinters;
    ChartWindow fresh(program().tables(), freshDialogs, freshPrinters);
    fresh.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fresh));
    const ChartParts empty = chartParts(&fresh);
    fresh.hide();

    for (int evaluation = 1; evaluation <= 2; ++evaluation) {
        calculateWithElectric(threeEvapotranspirationLevels);
        QCOMPARE(dialogs().errors.size(), evaluation);
        // To the chart and back, three times.
        for (int round = 0; round < 3; ++round) {
            QTest::mouseClick(find<QPushButton>("chartButton"), Qt::LeftButton);
            QVERIFY(QTest::qWaitForWindowActive(chart()));
            const ChartParts parts = chartParts(chart());
            QCOMPARE(parts.plot, empty.plot);
            QCOMPARE(parts.bottomTitle, empty.bottomTitle);
            QCOMPARE(parts.leftTitle, empty.leftTitle);
            QCOMPARE(parts.legend, empty.legend);
            QVERIFY(parts.bottomTitle.top() > parts.plot.bottom());
            QVERIFY(parts.legendShown);
            QTest::mouseClick(child<QPushButton>(chart(), "closeButton"), Qt::LeftButton);
            activate(results());
            QCOMPARE(dialogs().errors.size(), evaluation);
        }
        QVERIFY(dialogs().errors.constLast().contains(QStringLiteral("estouro no aumento de produção")));
        QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
        QVERIFY(program().mainWindow().isVisible());
    }
}

// A screen reader names each grid by the heading above it.
void TestResultsWindow::gridsNamedByTheirHeadings() {
    QCOMPARE(increaseGrid()->accessibleName(), find<QLabel>("increaseLabel")->text());
    QCOMPARE(levelCostGrid()->accessibleName(), find<QLabel>("levelCostLabel")->text());
    const QList<QTableView*> grids = results()->findChildren<QTableView*>();
    QCOMPARE(grids.size(), 2);
    for (QTableView* grid : grids)
        QVERIFY(!grid->accessibleName().isEmpty());
}

// No factor chosen (the motor windows allow it): the ladder only; no levels, no chart lines and no
// message.
void TestResultsWindow::noFactorChosen() {
    evaluateWorkedExample();
    QCOMPARE(levelCostGrid()->model()->rowCount(), 3);
    results()->showEvaluation(recordWithoutFactor());
    activate(results());
    QCOMPARE(gridColumn(results(), 0), ladder);
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(gridColumn(results(), column), QStringList(7, QString()));
    QCOMPARE(levelCostGrid()->model()->rowCount(), 0);
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(dialogs().messages.isEmpty());
}

// Before any evaluation there is no chart window, and coming up the results window makes none; after one
// the chart is made when asked for, drawn, and not shown.
void TestResultsWindow::noChartWindowYet() {
    QCOMPARE(chart(), nullptr);
    activate(results());
    QCOMPARE(chart(), nullptr);
    QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
    calculateWithDiesel(threeEvapotranspirationLevels);
    QVERIFY(chart() != nullptr);
    QCOMPARE(chart()->series(1)->count(), 6);
    QVERIFY(!chart()->isVisible());
}

void TestResultsWindow::columnsResizeByDragging() {
    evaluateWorkedExample();
    QWidget* viewport = increaseGrid()->viewport();
    const int edge = increaseGrid()->columnViewportPosition(1) + 65;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, 10));
    QTest::mouseMove(viewport, QPoint(edge + 30, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + 30, 10));
    QCOMPARE(increaseGrid()->columnWidth(1), 95);
    QCOMPARE(increaseGrid()->columnWidth(2), 65);
}

void TestResultsWindow::printShowsGridsWithoutButtons() {
    evaluateWorkedExample();
    QTemporaryDir dir;
    printers().printerPdf = dir.filePath(QStringLiteral("resultados.pdf"));
    const QList<QWidget*> buttons = {find("buttonFrame"), find("chartButton"),  find("closeButton"),
                                     printButton(),       find("reportButton"), find("exportButton"),
                                     find("memoButton")};
    const QList<QWidget*> contents = {find("levelCostLabel"), find("increaseLabel"), increaseGrid(),
                                      levelCostGrid()};
    QVERIFY(!buttons.contains(nullptr) && !contents.contains(nullptr));
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QCOMPARE(printers().pagesTaken, 1);
    QCOMPARE(printers().lastPage.size(), QSize(632, 481));
    // Where the buttons were, the page shows only the window's background.
    const QColor background = printers().lastPage.pixelColor(600, 300);
    for (int y = 240; y < 470; y += 4) {
        QCOMPARE(printers().lastPage.pixelColor(480, y), background);
        QCOMPARE(printers().lastPage.pixelColor(420, y), background);
    }
    for (QWidget* w : buttons)
        QVERIFY(w->isVisible());
    // The grids and their captions are on the page: their places hold more than one colour.
    for (QWidget* w : contents) {
        const QImage shown = printers().lastPage.copy(QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()));
        bool drawn = false;
        for (int y = 0; y < shown.height() && !drawn; ++y)
            for (int x = 0; x < shown.width() && !drawn; ++x)
                drawn = shown.pixel(x, y) != shown.pixel(0, 0);
        QVERIFY2(drawn, qPrintable(w->objectName()));
    }
    QFile pdf(printers().printerPdf);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(dialogs().errors.isEmpty());
}

void TestResultsWindow::printedFormHasHeadingWithoutSelection_data() {
    QTest::addColumn<bool>("printer"); // false: none installed, the page saved as a PDF file
    QTest::newRow("printer") << true;
    QTest::newRow("saved as PDF") << false;
}

// "Imprimir Formulário" heads the page with the project's name and the evaluation's date, as a line of
// text, and draws the grids' selected cells as the others; the selection itself stays.
void TestResultsWindow::printedFormHasHeadingWithoutSelection() {
    QFETCH(bool, printer);
    evaluateWorkedExample();
    activate(results());
    increaseGrid()->setFocus();
    increaseGrid()->selectAll();
    levelCostGrid()->selectAll();
    const int selected = static_cast<int>(increaseGrid()->selectedItems().size());
    QVERIFY(selected > 0);
    // The selection's colour, as the window shows it now: present on the screen's picture.
    const QColor highlight = increaseGrid()->palette().color(QPalette::Active, QPalette::Highlight);
    const auto holdsHighlight = [&highlight](const QImage& picture, const QRect& part) {
        for (int y = part.top(); y <= part.bottom(); ++y)
            for (int x = part.left(); x <= part.right(); ++x)
                if (picture.pixelColor(x, y) == highlight)
                    return true;
        return false;
    };
    const QRect gridPart(increaseGrid()->mapTo(results(), QPoint(0, 0)), increaseGrid()->size());
    QVERIFY(holdsHighlight(results()->grab().toImage(), gridPart));

    QTemporaryDir dir;
    const QString pdfFile = dir.filePath(QStringLiteral("formulario.pdf"));
    if (printer) {
        printers().printerPdf = pdfFile;
    } else {
        dialogs().confirmAnswer = true;
        dialogs().pdfFileAnswer = pdfFile;
    }
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(printers().pagesTaken, printer ? 1 : 0);
    const QString heading = projectAndDateLine(*results()->record());
    QVERIFY(heading.startsWith(QStringLiteral("Projeto: fazenda.jrv — avaliação de ")));
    if (printer) {
        QCOMPARE(printers().lastHeading, heading);
        QVERIFY(!holdsHighlight(printers().lastPage, gridPart));
    }
    // The heading is text on the page: pdftotext reads it.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdfFile, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    QCOMPARE(pdftotext.exitCode(), 0);
    QVERIFY2(QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified().contains(heading),
             qPrintable(heading));
    // The user's selection and the grid's look are as they were.
    QCOMPARE(static_cast<int>(increaseGrid()->selectedItems().size()), selected);
    QCOMPARE(increaseGrid()->palette().color(QPalette::Active, QPalette::Highlight), highlight);
}

void TestResultsWindow::noPrinterOffersPdf_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("answer"); // the save dialog's answer; empty: cancelled
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<int>("pages");

    QTest::newRow("declined") << false << QString() << QString() << 0;
    QTest::newRow("save cancelled") << true << QString() << QString() << 0;
    QTest::newRow("saved, suffix added") << true << "pagina"
                                         << "pagina.pdf" << 1;
    QTest::newRow("saved as named") << true << "folha.PDF"
                                    << "folha.PDF" << 1;
    // A folder that does not exist: said, with the file's name, and nothing written anywhere.
    QTest::newRow("missing folder") << true << "falta/folha.pdf" << QString() << 0;
}

// No printer installed (the scripted default printer is none): the page can go to a PDF file instead.
void TestResultsWindow::noPrinterOffersPdf() {
    QFETCH(bool, yes);
    QFETCH(QString, answer);
    QFETCH(QString, expectedFile);
    QFETCH(int, pages);
    activate(results());
    QTemporaryDir dir;
    if (!answer.isEmpty())
        dialogs().pdfFileAnswer = dir.filePath(answer);
    dialogs().confirmAnswer = yes;
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QCOMPARE(dialogs().questions, QStringList{noPrinterQuestion()});
    // The pages printed are the PDF files written.
    const QStringList written = QDir(dir.path()).entryList(QDir::Files);
    QCOMPARE(written.size(), pages);
    if (!expectedFile.isEmpty()) {
        QFile pdf(dir.filePath(expectedFile));
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }
    QCOMPARE(written.size(), expectedFile.isEmpty() ? 0 : 1);
    QVERIFY(dialogs().errors.isEmpty());
    if (answer.contains(QLatin1Char('/'))) {
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY(dialogs().messages.front().contains(QStringLiteral("folha.pdf")));
        QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
    } else {
        QVERIFY(dialogs().messages.isEmpty());
    }
    QVERIFY(printButton()->isVisible());
}

void TestResultsWindow::closingShowsMainWindow_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Fechar") << true;
    QTest::newRow("close box") << false;
}

void TestResultsWindow::closingShowsMainWindow() {
    QFETCH(bool, byButton);
    activate(results());
    QVERIFY(!program().mainWindow().isVisible());
    if (byButton)
        QTest::mouseClick(find<QPushButton>("closeButton"), Qt::LeftButton);
    else
        results()->close();
    QVERIFY(!results()->isVisible());
    QVERIFY(program().mainWindow().isVisible());
}

void TestResultsWindow::showChartKeepsResultsVisible() {
    evaluateWorkedExample();
    QTest::mouseClick(find<QPushButton>("chartButton"), Qt::LeftButton);
    QVERIFY(chart());
    QVERIFY(chart()->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(chart()));
    QVERIFY(results()->isVisible());
}

// "Relatório…" saves the report as a PDF and "Exportar…" the two grids as CSV, each under the name the save
// dialog gives, offered after the project.
void TestResultsWindow::reportAndExportWriteTheirFiles_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("offered");
    QTest::addRow("report") << "reportButton"
                            << "Salvar o relatório"
                            << "Arquivos PDF (*.pdf)"
                            << "fazenda.pdf";
    QTest::addRow("export") << "exportButton"
                            << "Exportar as tabelas"
                            << "Planilhas CSV (*.csv)"
                            << "fazenda.csv";
}

void TestResultsWindow::reportAndExportWriteTheirFiles() {
    QFETCH(QString, button);
    QFETCH(QString, title);
    QFETCH(QString, filter);
    QFETCH(QString, offered);
    evaluateWorkedExample();
    QTemporaryDir dir;
    const QString file = dir.filePath(offered);
    dialogs().saveAnswers = {file};
    QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(dialogs().saveRequests.size(), 1);
    QCOMPARE(dialogs().saveRequests.front().title, title);
    QCOMPARE(dialogs().saveRequests.front().filters, QStringList{filter});
    QCOMPARE(dialogs().saveRequests.front().proposedName, offered);
    QVERIFY(dialogs().messages.isEmpty() && dialogs().errors.isEmpty());
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    if (button == QLatin1String("reportButton")) {
        QVERIFY(bytes.startsWith("%PDF-"));
        QVERIFY(bytes.trimmed().endsWith("%%EOF"));
    } else {
        // The spreadsheet export of the record shown, with the comma of the window's numbers.
        QVERIFY(results()->record());
        QCOMPARE(bytes, resultsCsv(*results()->record(), QLatin1Char(',')));
        QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
        QVERIFY(bytes.contains("1299,03"));
    }
    // Nothing else is left in the folder: the file was stored whole, without leftovers.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{offered});
}

// "Relatório…" asks "Dados do relatório" after the file's name: the client empty, the consultant and
// registration as last stored, the expected increase as "Vale a pena?" remembers it. Confirmed, the names
// stand in the report's heading and the consultant's and the expected increase are stored for the next
// report; cancelled, nothing is written and nothing stored.
void TestResultsWindow::reportAsksItsHeading_data() {
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<QString>("client");
    QTest::addColumn<QString>("consultant");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<double>("expected");   // 0: none
    QTest::addColumn<double>("remembered"); // remembered before: 0, none
    QTest::newRow("names given") << true << "Sítio Boa Vista"
                                 << "Carla Mendes"
                                 << "CREA-SC 112233" << 0.0 << 0.0;
    QTest::newRow("an expected increase") << true << ""
                                          << "Carla Mendes"
                                          << "" << 40.0 << 25.0;
    QTest::newRow("no names") << true << ""
                              << ""
                              << "" << 0.0 << 0.0;
    QTest::newRow("remembered one cleared") << true << ""
                                            << ""
                                            << "" << 0.0 << 30.0;
    QTest::newRow("cancelled") << false << "Sítio Boa Vista"
                               << "Outro Nome"
                               << "X" << 0.0 << 30.0;
}

void TestResultsWindow::reportAsksItsHeading() {
    QFETCH(bool, confirmed);
    QFETCH(QString, client);
    QFETCH(QString, consultant);
    QFETCH(QString, registration);
    QFETCH(double, expected);
    QFETCH(double, remembered);
    const auto percent = [](double value) { return value > 0 ? std::optional<double>(value) : std::nullopt; };
    storeReportAuthor({QStringLiteral("Consultor Anterior"), QStringLiteral("CREA-MG 1")});
    rememberExpectedIncrease(percent(remembered));
    evaluateWorkedExample();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("relatorio.pdf"));
    dialogs().forget();
    dialogs().reportHeadingsOffered.clear();
    dialogs().saveAnswers = {file};
    std::optional<WindowDialogs::ReportHeading> answer;
    if (confirmed)
        answer = WindowDialogs::ReportHeading{client, consultant, registration, percent(expected)};
    dialogs().reportHeadingAnswers = {answer};
    QTest::mouseClick(find<QPushButton>("reportButton"), Qt::LeftButton);
    QCOMPARE(dialogs().saveRequests.size(), 1);
    QCOMPARE(dialogs().reportHeadingsOffered.size(), 1);
    const WindowDialogs::ReportHeading offered = dialogs().reportHeadingsOffered.front();
    QCOMPARE(offered.client, QString());
    QCOMPARE(offered.consultant, QStringLiteral("Consultor Anterior"));
    QCOMPARE(offered.registration, QStringLiteral("CREA-MG 1"));
    QCOMPARE(offered.expectedIncrease, percent(remembered));
    QVERIFY(dialogs().messages.isEmpty() && dialogs().errors.isEmpty());
    const ReportAuthor stored = storedReportAuthor();
    QCOMPARE(rememberedExpectedIncrease(), confirmed ? percent(expected) : percent(remembered));
    if (!confirmed) {
        QVERIFY(QDir(dir.path()).isEmpty());
        QCOMPARE(stored.consultant, QStringLiteral("Consultor Anterior"));
        QCOMPARE(stored.registration, QStringLiteral("CREA-MG 1"));
        return;
    }
    QCOMPARE(stored.consultant, consultant);
    QCOMPARE(stored.registration, registration);
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                     file, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0);
    const QString firstPage = QString::fromUtf8(pdftotext.readAllStandardOutput()).simplified();
    QVERIFY2(firstPage.contains(QStringLiteral("fazenda.jrv")), qPrintable(firstPage));
    for (const QString& name : {client, consultant, registration})
        if (!name.isEmpty())
            QVERIFY2(firstPage.contains(name), qPrintable(name + QStringLiteral(": ") + firstPage));
    QCOMPARE(firstPage.contains(QStringLiteral("Cliente:")), !client.isEmpty());
    QCOMPARE(firstPage.contains(QStringLiteral("Consultor:")), !consultant.isEmpty());
    QVERIFY(!firstPage.contains(QStringLiteral("Consultor Anterior")));
    // The expected increase marks the table: the legend of its marks says it.
    QCOMPARE(firstPage.contains(QStringLiteral("Aumento de produção esperado com a irrigação: 40 %")),
             expected > 0);
    QCOMPARE(firstPage.contains(QChar(0x2713)) || firstPage.contains(QChar(0x2717)), expected > 0);
}

// "Memória de cálculo…" saves the memo of the record shown under the name the save dialog gives: an
// OpenDocument text or a PDF by the name's ending, the OpenDocument text offered first.
void TestResultsWindow::memoWritesItsFile_data() {
    QTest::addColumn<QString>("chosen");
    QTest::newRow("odt") << "fazenda-memoria.odt";
    QTest::newRow("pdf") << "memoria.PDF";
}

void TestResultsWindow::memoWritesItsFile() {
    QFETCH(QString, chosen);
    evaluateWorkedExample();
    QTemporaryDir dir;
    const QString file = dir.filePath(chosen);
    dialogs().forget();
    dialogs().saveAnswers = {file};
    QTest::mouseClick(find<QPushButton>("memoButton"), Qt::LeftButton);
    QCOMPARE(dialogs().saveRequests.size(), 1);
    QCOMPARE(dialogs().saveRequests.front().title, QStringLiteral("Salvar a memória de cálculo"));
    QCOMPARE(
        dialogs().saveRequests.front().filters,
        (QStringList{QStringLiteral("Texto OpenDocument (*.odt)"), QStringLiteral("Arquivos PDF (*.pdf)")}));
    QCOMPARE(dialogs().saveRequests.front().proposedName, QStringLiteral("fazenda-memoria.odt"));
    QVERIFY2(dialogs().messages.isEmpty() && dialogs().errors.isEmpty(),
             qPrintable(dialogs().messages.join(QLatin1Char('|'))));
    QFile written(file);
    QVERIFY(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    QString text;
    if (chosen.endsWith(QLatin1String(".odt"))) {
        QVERIFY(bytes.startsWith("PK\x03\x04"));
        QProcess unzip;
        unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")});
        QVERIFY(unzip.waitForFinished(30000) && unzip.exitCode() == 0);
        text = QString::fromUtf8(unzip.readAllStandardOutput());
    } else {
        QVERIFY(bytes.startsWith("%PDF-"));
        QProcess pdftotext;
        pdftotext.start(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY(pdftotext.waitForFinished(30000) && pdftotext.exitCode() == 0);
        text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    }
    // The record shown, every level.
    for (const char* total : {"1239,03", "1299,03", "1359,03"})
        QVERIFY2(text.contains(QString::fromUtf8(total)), total);
    QVERIFY(text.contains(QStringLiteral("Memória de cálculo")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{chosen});
}

// A name that ends neither in .odt nor in .pdf is refused with the reason, and nothing is written.
void TestResultsWindow::memoRefusesOtherEndings() {
    evaluateWorkedExample();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("memoria.txt"));
    dialogs().forget();
    dialogs().saveAnswers = {file};
    QTest::mouseClick(find<QPushButton>("memoButton"), Qt::LeftButton);
    QCOMPARE(dialogs().messages, QStringList{memoFileKindRefusal(file)});
    QVERIFY(QDir(dir.path()).isEmpty());
}

// A cancelled dialog writes nothing; a folder that does not exist is said; with no factor chosen there is
// nothing to save and no dialog is asked.
void TestResultsWindow::reportAndExportCancelledOrRefused_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("answer"); // empty: cancelled
    QTest::addColumn<bool>("factorChosen");
    QTest::addColumn<QString>("message"); // the start of the one message shown; empty: none
    for (const char* button : {"reportButton", "exportButton", "memoButton"}) {
        QTest::addRow("%s cancelled", button) << button << "" << true << "";
        // The memo's name ends as its kind of file does: the missing folder is what it meets.
        QTest::addRow("%s missing folder", button)
            << button << (qstrcmp(button, "memoButton") == 0 ? "falta/tabela.odt" : "falta/tabela.out")
            << true << "Não foi possível";
        QTest::addRow("%s no factor", button) << button << "" << false << "Não há avaliação";
    }
}

void TestResultsWindow::reportAndExportCancelledOrRefused() {
    QFETCH(QString, button);
    QFETCH(QString, answer);
    QFETCH(bool, factorChosen);
    QFETCH(QString, message);
    evaluateWorkedExample();
    if (!factorChosen)
        results()->showEvaluation(recordWithoutFactor());
    QTemporaryDir dir;
    if (!answer.isEmpty())
        dialogs().saveAnswers = {dir.filePath(answer)};
    dialogs().forget();
    QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(dialogs().saveRequests.size(), factorChosen ? 1 : 0);
    QVERIFY(dialogs().errors.isEmpty());
    if (message.isEmpty()) {
        QVERIFY(dialogs().messages.isEmpty());
    } else {
        QCOMPARE(dialogs().messages.size(), 1);
        QVERIFY2(dialogs().messages.front().startsWith(message), qPrintable(dialogs().messages.front()));
        if (!answer.isEmpty())
            QVERIFY(dialogs().messages.front().contains(dir.filePath(answer)));
    }
    QVERIFY(QDir(dir.path()).isEmpty());
}

// The name chosen in the dialog is refused, with the file and the reason, when the report or the export
// would go over a file of the open project (named as it is or reached through a hard link) or into a FIFO:
// nothing is written and nothing in the folder changes.
void TestResultsWindow::reportAndExportRefuseProtectedFiles_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("chosen"); // in the project's folder
    QTest::addColumn<QString>("made");   // what makeProtected makes there first; empty: nothing
    QTest::addColumn<QString>("reason");
    for (const char* button : {"reportButton", "exportButton", "memoButton"}) {
        QTest::addRow("%s over the project's main file", button) << button << "fazenda.jrv"
                                                                 << ""
                                                                 << "é um arquivo do projeto aberto";
        QTest::addRow("%s over a table of the project", button) << button << "fazenda.jv5"
                                                                << ""
                                                                << "é um arquivo do projeto aberto";
        QTest::addRow("%s over a hard link to the main file", button) << button << "copia.out"
                                                                      << "hard link"
                                                                      << "é um arquivo do projeto aberto";
        QTest::addRow("%s into a FIFO", button) << button << "fila.out"
                                                << "fifo"
                                                << "é um pipe nomeado (FIFO)";
        QTest::addRow("%s through a link", button) << button << "link.out"
                                                   << "link"
                                                   << "é um link simbólico";
    }
}

void TestResultsWindow::reportAndExportRefuseProtectedFiles() {
    QFETCH(QString, button);
    QFETCH(QString, chosen);
    QFETCH(QString, made);
    QFETCH(QString, reason);
    evaluateWorkedExample();
    const QDir folder(project().dir.path());
    const QString file = folder.filePath(chosen);
    if (!made.isEmpty())
        QVERIFY(makeProtected(made, file, project().mainFile));
    const QByteArray standing = standingAt(file);
    const QList<QByteArray> tables = projectFileBytes(program().tables());
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    dialogs().forget();
    dialogs().saveAnswers = {file};
    QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
    QCOMPARE(dialogs().saveRequests.size(), 1);
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(dialogs().messages.size(), 1);
    const QString message = dialogs().messages.front();
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(file)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(standingAt(file), standing);
    QCOMPARE(projectFileBytes(program().tables()), tables);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
}

// With no printer the page offered as a PDF file is refused the same way; ".pdf" is added to a name
// without it, so the project's files are reached under a name that ends in .pdf.
void TestResultsWindow::printedPageRefusesProtectedFiles_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("made");
    QTest::addColumn<QString>("reason");
    QTest::newRow("a hard link to the main file") << "copia.pdf"
                                                  << "hard link"
                                                  << "é um arquivo do projeto aberto";
    QTest::newRow("a FIFO") << "fila.pdf"
                            << "fifo"
                            << "é um pipe nomeado (FIFO)";
    QTest::newRow("a link") << "link.pdf"
                            << "link"
                            << "é um link simbólico";
}

void TestResultsWindow::printedPageRefusesProtectedFiles() {
    QFETCH(QString, chosen);
    QFETCH(QString, made);
    QFETCH(QString, reason);
    activate(results());
    const QDir folder(project().dir.path());
    const QString file = folder.filePath(chosen);
    QVERIFY(makeProtected(made, file, project().mainFile));
    const QByteArray standing = standingAt(file);
    const QList<QByteArray> tables = projectFileBytes(program().tables());
    const QStringList entries = folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
    dialogs().pdfFileAnswer = file;
    dialogs().confirmAnswer = true;
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QCOMPARE(dialogs().questions, QStringList{noPrinterQuestion()});
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(dialogs().messages.size(), 1);
    const QString message = dialogs().messages.front();
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(file)),
             qPrintable(message));
    QVERIFY2(message.contains(reason), qPrintable(message));
    QCOMPARE(standingAt(file), standing);
    QCOMPARE(projectFileBytes(program().tables()), tables);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System), entries);
    QVERIFY(printButton()->isVisible());
}

// The chart window the program makes knows the project open: its picture and its printed page are refused
// over the project's main file reached through a hard link.
void TestResultsWindow::programsChartRefusesTheProjectsFiles_data() {
    QTest::addColumn<bool>("print"); // the page printed with no printer; otherwise "Salvar imagem"
    QTest::addColumn<QString>("chosen");
    QTest::newRow("picture") << false << "grafico.png";
    QTest::newRow("printed page") << true << "pagina.pdf";
}

void TestResultsWindow::programsChartRefusesTheProjectsFiles() {
    QFETCH(bool, print);
    QFETCH(QString, chosen);
    // Through the program's hand-over, which makes the chart window of the evaluation.
    calculateWithDiesel(threeEvapotranspirationLevels);
    QVERIFY(chart());
    const QString file = QDir(project().dir.path()).filePath(chosen);
    QVERIFY(makeProtected(QStringLiteral("hard link"), file, project().mainFile));
    const QList<QByteArray> tables = projectFileBytes(program().tables());
    dialogs().forget();
    if (print) {
        dialogs().pdfFileAnswer = file;
        dialogs().confirmAnswer = true;
        chart()->printChart();
    } else {
        dialogs().saveAnswers = {file};
        chart()->saveChartImage();
    }
    QCOMPARE(dialogs().messages.size(), 1);
    const QString message = dialogs().messages.front();
    QVERIFY2(message.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(file)),
             qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("é um arquivo do projeto aberto")), qPrintable(message));
    QCOMPARE(projectFileBytes(program().tables()), tables);
}

// Past a file-size limit (ulimit -f) the report and the export say so, not that the disk is full, and leave
// nothing behind.
void TestResultsWindow::reportAndExportPastAFileSizeLimit_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("report") << "reportButton";
    QTest::newRow("export") << "exportButton";
}

void TestResultsWindow::reportAndExportPastAFileSizeLimit() {
    QFETCH(QString, button);
    evaluateWorkedExample();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("saida.out"));
    dialogs().forget();
    dialogs().saveAnswers = {file};
    // Only around the click: the limit is this test process's own.
    struct rlimit saved {};
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = saved;
    limit.rlim_cur = 64;
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previous);
    QCOMPARE(dialogs().messages.size(), 1);
    const QString message = dialogs().messages.front();
    QVERIFY2(message.startsWith(
                 QStringLiteral("Não foi possível gravar o arquivo %1: o arquivo passaria do tamanho "
                                "máximo permitido para um arquivo")
                     .arg(file)),
             qPrintable(message));
    QVERIFY(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)
                .isEmpty());
}

// A program given no outputs loads the plugin; this test's folder has none, as an installation that lost it:
// "Ver o Gráfico", "Imprimir", "Relatório…" and "Memória de cálculo…" each say why in Portuguese, write
// nothing, and the window stays as it was.
void TestResultsWindow::withoutTheOutputsPluginEachSaysWhy_data() {
    QTest::addColumn<QString>("button");
    QTest::newRow("Ver o Gráfico") << "chartButton";
    QTest::newRow("Imprimir") << "printButton";
    QTest::newRow("Relatório…") << "reportButton";
    QTest::newRow("Memória de cálculo…") << "memoButton";
}

void TestResultsWindow::withoutTheOutputsPluginEachSaysWhy() {
    QFETCH(QString, button);
    ScriptedDialogs dialogs;
    Program plain(dialogs);
    // Declared after the program: its tables are closed before the program goes.
    EvaluationProject worked{plain.tables()};
    worked.setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    worked.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const Evaluation e =
        runRecordedEvaluation(plain.tables(), {Motor::Electric, threeEvapotranspirationLevels, true});
    QVERIFY(e.record);
    ResultsWindow& window = plain.resultsWindow();
    window.showEvaluation(*e.record);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTemporaryDir dir;
    dialogs.saveAnswers = {dir.filePath(QStringLiteral("relatorio.pdf"))};
    auto* clicked = window.findChild<QPushButton*>(button);
    QVERIFY(clicked);
    QTest::mouseClick(clicked, Qt::LeftButton);
    QVERIFY2(dialogs.errors.size() == 1, qPrintable(dialogs.errors.join(QStringLiteral(" | "))));
    QVERIFY2(dialogs.errors.front().startsWith(
                 QStringLiteral("Não foi possível carregar o módulo de gráficos e impressão do programa")),
             qPrintable(dialogs.errors.front()));
    QVERIFY2(dialogs.errors.front().contains(QStringLiteral("libjaravel_outputs.so não existe")),
             qPrintable(dialogs.errors.front()));
    QVERIFY(dialogs.saveRequests.isEmpty());
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList());
    QVERIFY(!plain.chartWindow());
    QVERIFY(window.isVisible());
    QCOMPARE(window.record()->levels.size(), e.record->levels.size());
}

// Keyboard only: Tab goes from the level/cost grid to the other grid (each left by one Tab, the arrows move
// inside) and round the buttons; every stop visible and showing the focus.
void TestResultsWindow::keyboardWalk_data() {
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");
    const QStringList order = {"increaseGrid",   "closeButton",  "analysisButton", "chartButton",
                               "printButton",    "reportButton", "exportButton",   "memoButton",
                               "simulateButton", "levelCostGrid"};
    QTest::newRow("Tab") << false << order;
    QStringList back;
    for (qsizetype i = order.size() - 2; i >= 0; --i)
        back << order[i];
    back << order.back();
    QTest::newRow("Shift+Tab") << true << back;
}

void TestResultsWindow::keyboardWalk() {
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    evaluateWorkedExample();
    levelCostGrid()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(levelCostGrid()->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // Inside a grid the arrows move from cell to cell.
    increaseGrid()->setFocus(Qt::TabFocusReason);
    increaseGrid()->setCurrentCell(1, 1);
    QTest::keyClick(increaseGrid(), Qt::Key_Right);
    QCOMPARE(increaseGrid()->currentColumn(), 2);
}

// Esc closes the window from any of its controls, as "Fechar" does: the main window comes back.
void TestResultsWindow::escClosesAsFecharDoes_data() {
    QTest::addColumn<QString>("focus");
    QTest::newRow("in the production-increase grid") << "increaseGrid";
    QTest::newRow("in the level/cost grid") << "levelCostGrid";
    QTest::newRow("on a button") << "reportButton";
}

void TestResultsWindow::escClosesAsFecharDoes() {
    QFETCH(QString, focus);
    calculateWithDiesel(threeEvapotranspirationLevels);
    QWidget* control = find(qPrintable(focus));
    control->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(control->hasFocus());
    QTest::keyClick(control, Qt::Key_Escape);
    QVERIFY(!results()->isVisible());
    QVERIFY(program().mainWindow().isVisible());
}

// After "Relatório…", "Exportar…" or "Memória de cálculo…" has stored its file, the window's foot says where,
// without a box in the way; its link opens the file's folder, and the line can be dismissed. A save cancelled
// says nothing.
void TestResultsWindow::savedFileSaysWhere_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("name");
    QTest::newRow("Relatório…") << "reportButton"
                                << "fazenda.pdf";
    QTest::newRow("Exportar…") << "exportButton"
                               << "fazenda.csv";
    QTest::newRow("Memória de cálculo…") << "memoButton"
                                         << "fazenda-memoria.odt";
}

void TestResultsWindow::savedFileSaysWhere() {
    QFETCH(QString, button);
    QFETCH(QString, name);
    evaluateWorkedExample();
    dialogs().saveAnswers = {std::nullopt};
    QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
    QVERIFY(!SavedNotice::of(results()));

    QTemporaryDir dir;
    const QString file = dir.filePath(name);
    dialogs().saveAnswers = {file};
    QTest::mouseClick(find<QPushButton>(qPrintable(button)), Qt::LeftButton);
    QVERIFY(QFile::exists(file));
    QVERIFY(dialogs().messages.isEmpty() && dialogs().errors.isEmpty());
    SavedNotice* notice = SavedNotice::of(results());
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    QCOMPARE(notice->path(), file);
    QCOMPARE(notice->text(), QString::fromUtf8("Salvo em %1 — Abrir pasta").arg(file));
    auto* line = child<QLabel>(notice, "savedNoticeLine");
    QVERIFY(line->text().contains(QStringLiteral(">Abrir pasta</a>")));
    QVERIFY(line->text().contains(name));
    // At the window's foot, across it, under the buttons.
    QCOMPARE(notice->geometry().bottom(), results()->rect().bottom());
    QCOMPARE(notice->width(), results()->width());
    QVERIFY(notice->geometry().top() > find("exportButton")->geometry().bottom());
    // The link opens the folder, through the window's dialogs; the keyboard reaches it after the buttons.
    emit line->linkActivated(QStringLiteral("pasta"));
    QCOMPARE(dialogs().openedFolders, QStringList{dir.path()});
    find("simulateButton")->setFocus(Qt::TabFocusReason);
    QTest::keyClick(find("simulateButton"), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), line);
    QTest::keyClick(line, Qt::Key_Return);
    QCOMPARE(dialogs().openedFolders, (QStringList{dir.path(), dir.path()}));
    // Its two stops show the focus, and Tab goes on round the window.
    find("simulateButton")->setFocus(Qt::TabFocusReason);
    const QString fault = walkTabOrder({"savedNoticeLine", "savedNoticeCloseButton", "levelCostGrid"});
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QTest::mouseClick(child<QToolButton>(notice, "savedNoticeCloseButton"), Qt::LeftButton);
    QVERIFY(!notice->isVisible());
    QVERIFY(results()->isVisible());
}

// A page saved as PDF (no printer) is said the same way.
void TestResultsWindow::pageSavedAsPdfSaysWhere() {
    activate(results());
    QTemporaryDir dir;
    dialogs().pdfFileAnswer = dir.filePath(QStringLiteral("folha"));
    QTest::mouseClick(printButton(), Qt::LeftButton);
    const QString file = dir.filePath(QStringLiteral("folha.pdf"));
    QVERIFY(QFile::exists(file));
    SavedNotice* notice = SavedNotice::of(results());
    QVERIFY(notice && notice->isVisible());
    QCOMPARE(notice->path(), file);
    notice->openFolder();
    QCOMPARE(dialogs().openedFolders, QStringList{dir.path()});
}

// The line of a file saved is not printed with the window, and stays shown after.
void TestResultsWindow::noticeIsNoPartOfThePrintedPage() {
    evaluateWorkedExample();
    QTemporaryDir dir;
    printers().printerPdf = dir.filePath(QStringLiteral("resultados.pdf"));
    QTest::mouseClick(printButton(), Qt::LeftButton);
    const QImage before = printers().lastPage;
    dialogs().saveAnswers = {dir.filePath(QStringLiteral("fazenda.csv"))};
    QTest::mouseClick(find<QPushButton>("exportButton"), Qt::LeftButton);
    SavedNotice* notice = SavedNotice::of(results());
    QVERIFY(notice && notice->isVisible());
    QTest::mouseClick(printButton(), Qt::LeftButton);
    QCOMPARE(printers().pagesTaken, 2);
    QVERIFY(printers().lastPage == before);
    QVERIFY(notice->isVisible());
}

QTEST_MAIN(TestResultsWindow)
// The program reads the language's decimal mark once, when it starts, and every window it hands an evaluation
// writes that mark: the grid, the chart's labels and the analyses alike, whatever the language later.
void TestResultsWindow::numbersInTheStyleTheProgramStartedWith() {
    run.reset();
    QLocale::setDefault(QLocale::c());
    run = std::make_unique<EvaluationProgram>();
    useBrazilianLocale();
    project().setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    project().setFactors(Factor::Evapotranspiration, {});
    writeLevels({4, 5, 6});
    calculateWithDiesel(threeEvapotranspirationLevels);

    const auto withPoints = [](QStringList texts) {
        for (QString& t : texts)
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        return texts;
    };
    QCOMPARE(gridColumn(results(), 2), withPoints(dieselLevel5));
    QCOMPARE(gridColumn(results(), 0), withPoints(ladder));
    ChartWindow* c = chart();
    QVERIFY(c);
    QCOMPARE(c->pointLabels(1), withPoints(ladder.mid(1)));

    QTest::mouseClick(find<QPushButton>("analysisButton"), Qt::LeftButton);
    AnalysisWindow* w = analysisOf(program().analysisWindow());
    QVERIFY(w);
    const AnalysisTable point = compositionTable(w->analysis().composition, QLatin1Char('.'));
    const AnalysisTable comma = compositionTable(w->analysis().composition, QLatin1Char(','));
    QVERIFY(!point.rows.empty() && point.rows.front().size() > 1);
    QCOMPARE_NE(point.rows.front()[1], comma.rows.front()[1]);
    QCOMPARE(w->table(AnalysisWindow::Composition)->item(0, 1)->text(), point.rows.front()[1]);
}

#include "tst_resultswindow.moc"
