// The results window: what an activation writes into the grids and the chart, re-activation, the open
// cases (no factor, no chart window yet), the division error, printing and closing.
#include "evaluationfixture.h"

#include <QChart>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLegend>
#include <QPushButton>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// The first grid column from top to bottom: a caption, then the production steps from 1000 to 2000
// in 200s, which also serve as x values in the chart.
const QStringList ladder = {"Prod./Custo", "1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"};
// The first entry is the level's total cost and heads the column. With the worked record, each
// entry below is that cost times 100 divided by the step: 1239.031 gives 123,90 at 1000 and 88,50
// at 1400.
const QStringList level4 = {"1239,03", "123,90", "103,25", "88,50", "77,44", "68,84", "61,95"};
const QStringList level5 = {"1299,03", "129,90", "108,25", "92,79", "81,19", "72,17", "64,95"};
const QStringList level6 = {"1359,03", "135,90", "113,25", "97,07", "84,94", "75,50", "67,95"};

} // namespace

// Qt Test runs each private slot as a test of its own, with init() before and cleanup() after it.
// Slots ending in _data only supply rows, and the test of the same name runs once per row, again
// with fresh fixtures.
class TestResultados : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. The expected texts use decimal commas, so they hold only under
    // this locale.
    void initTestCase() { useBrazilianLocale(); }
    void init();
    void cleanup();

    void windowLayout();
    void activationFillsGridsAndChart();
    void reactivationAddsNoDuplicates();
    void comingBackFromModalDialogIsNoActivation();
    void levelRecordsAgainstLevelCount_data();
    void levelRecordsAgainstLevelCount();
    void divisionErrorKeepsPartialState();
    void noFactorChosen();
    void noChartWindowYet();
    void columnsResizeByDragging();
    void printShowsGridsWithoutButtons();
    void noPrinterOffersPdf_data();
    void noPrinterOffersPdf();
    void closingShowsMainWindow_data();
    void closingShowsMainWindow();
    void showChartKeepsResultsVisible();

private:
    // Level rows of Table2 with their stored total cost, as a sweep leaves them.
    void writeLevels(const std::vector<std::pair<double, double>>& levelAndTotal);
    // Shows the window and waits until it is really active. A window that is already active gets
    // no new activation, so tests that need a second one activate FGrafico in between. A failing
    // QVERIFY leaves only this helper: the test is marked as failed, but the caller runs on.
    void activate(QWidget* w) {
        w->show();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
    }
    // Fetched from globals at each call because init() builds new windows for every test.
    TFResultados* results() { return globals->results.get(); }

    // globals is built on project->c, so the project has to be created first and destroyed last.
    std::unique_ptr<EvaluationProject> project;
    std::unique_ptr<WindowGlobals> globals;
};

// Every test starts from the worked record, factor 0, three levels and a new chart window.
// FGrafico is global, so without the last step the points of one test could be counted in the
// next.
void TestResultados::init() {
    project = std::make_unique<EvaluationProject>();
    project->setMain(workedMainRecord(), 0);
    project->setFactors(0, {});
    globals = std::make_unique<WindowGlobals>(project->c);
    globals->choice.k = 0;
    globals->choice.n = 3;
    recreateChartWindow();
}

void TestResultados::cleanup() {
    // The hook points to a local variable of a print test. It is cleared here rather than in the
    // test because a failing check returns early and would leave the pointer dangling.
    setPrintHook(nullptr);
    globals.reset();
    project.reset();
}

// Replaces the whole content of Table2. FATOR numbers the records from 1, ETC takes the level and
// CTOTAL the cost. The table is left on its first record and in edit state.
void TestResultados::writeLevels(const std::vector<std::pair<double, double>>& levelAndTotal) {
    Table& t = project->c.Table2;
    t.close();
    t.emptyTable();
    t.open();
    // The first record is filled through edit(), and append() is called only from the second one
    // on. Appending in the first pass too would put an extra record in front of the levels.
    t.edit();
    for (std::size_t i = 0; i < levelAndTotal.size(); ++i) {
        if (i > 0)
            t.append();
        t.setFloat("FATOR", static_cast<double>(i + 1));
        t.setFloat("ETC", levelAndTotal[i].first);
        t.setFloat("CTOTAL", levelAndTotal[i].second);
    }
    // One post() is enough for the last record; the earlier ones are stored when append() moves on
    // from them.
    t.post();
    t.first();
    t.edit();
}

void TestResultados::windowLayout() {
    TFResultados* r = results();
    QCOMPARE(r->windowTitle(), QStringLiteral("Resultados"));
    QCOMPARE(r->size(), QSize(632, 453));
    QCOMPARE(r->StringGrid1->geometry(), QRect(3, 24, 625, 193));
    QCOMPARE(r->DBGrid1->geometry(), QRect(3, 248, 273, 193));
    QCOMPARE(r->Label2->text(), QStringLiteral("Acréscimo de Produção necessário para pagar o custo total da "
                                               "irrigação para cada fator da variável"));
    QCOMPARE(r->Label1->text(), QStringLiteral("Fator da Variável x custo Total Anual"));
    QVERIFY(r->Label1->font().bold());
    QCOMPARE(r->Button2->text(), QStringLiteral("Fechar"));
    QCOMPARE(r->Button3->text(), QStringLiteral("Imprimir Formulário"));
    QCOMPARE(r->Button1->text(), QStringLiteral("Ver o Gráfico"));
    // Nine columns is the state before any activation; an activation cuts the grid to the ladder
    // plus one column per level.
    QCOMPARE(r->StringGrid1->columnCount(), 9);
    QCOMPARE(r->StringGrid1->rowCount(), 7);
    QCOMPARE(r->StringGrid1->columnWidth(4), 65);
    QCOMPARE(r->StringGrid1->rowHeight(3), 24);
    QCOMPARE(r->StringGrid1->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(r->DBGrid1->isReadOnly());
    QVERIFY(r->DBGrid1->hasIndicator());
    // The tab order runs from the lower grid to the upper one, then to Button2, Button1 and
    // Button3, so it follows neither the layout nor the button numbers.
    QCOMPARE(nextTabStop(r->DBGrid1), static_cast<QWidget*>(r->StringGrid1));
    QCOMPARE(nextTabStop(r->StringGrid1), static_cast<QWidget*>(r->Button2));
    QCOMPARE(nextTabStop(r->Button2), static_cast<QWidget*>(r->Button1));
    QCOMPARE(nextTabStop(r->Button1), static_cast<QWidget*>(r->Button3));
}

void TestResultados::activationFillsGridsAndChart() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    TFResultados* r = results();
    // One column for the ladder and one for each of the n = 3 levels.
    QCOMPARE(r->StringGrid1->columnCount(), 4);
    QCOMPARE(gridColumn(r, 0), ladder);
    QCOMPARE(gridColumn(r, 1), level4);
    QCOMPARE(gridColumn(r, 2), level5);
    QCOMPARE(gridColumn(r, 3), level6);
    // The header cells cannot be selected; the others can, none can be edited.
    QCOMPARE(r->StringGrid1->item(0, 2)->flags() & Qt::ItemIsSelectable, Qt::ItemFlags());
    // item() takes the row first and then the column, while the fixture's cell() takes the column
    // first.
    QVERIFY(r->StringGrid1->item(2, 2)->flags() & Qt::ItemIsSelectable);
    QVERIFY(!(r->StringGrid1->item(2, 2)->flags() & Qt::ItemIsEditable));

    // The level-cost grid: the factor's values under its level caption, the costs in their picture.
    QCOMPARE(r->DBGrid1->dataSource(), &project->c.DataSource2);
    QAbstractItemModel* m = r->DBGrid1->model();
    QCOMPARE(m->rowCount(), 3);
    QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Evapotranspiração"));
    QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Custo Total Anual"));
    QCOMPARE(m->data(m->index(1, 0)).toString(), QStringLiteral("5"));
    QCOMPARE(m->data(m->index(2, 1)).toString(), QStringLiteral("1359,03"));
    // The cursor rests on the last record the walk reached.
    QCOMPARE(project->c.Table2.currentIndex(), 2);

    TFGrafico* chart = FGrafico;
    QCOMPARE(chart->chartTitle(), QStringLiteral("Evapotranspiração"));
    QCOMPARE(chart->series(1)->name(), QStringLiteral(" 4 mm"));
    QCOMPARE(chart->series(3)->name(), QStringLiteral(" 6 mm"));
    // These are the numbers of level5 without its heading cost, one point per production step.
    QCOMPARE(seriesY(chart, 2), (QList<double>{129.90, 108.25, 92.79, 81.19, 72.17, 64.95}));
    QCOMPARE(chart->series(2)->at(5).x(), 2000.0);
    // With three levels the fourth series must stay off, or it would show up as an empty line.
    QVERIFY(!chart->isSeriesActive(4));
}

void TestResultados::reactivationAddsNoDuplicates() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    // The chart window comes to the front and is closed; the results window is active again.
    FGrafico->showChart();
    QVERIFY(QTest::qWaitForWindowActive(FGrafico));
    FGrafico->Button2Click();
    activate(results());
    activate(FGrafico);
    activate(results());
    // The results window has been activated three times by now. If points were added without
    // clearing the old ones, each series would hold 18 instead of 6.
    for (int j = 1; j <= 3; ++j)
        QCOMPARE(FGrafico->series(j)->count(), 6);
    QCOMPARE(FGrafico->chart()->legend()->markers().size(), 3);
    QCOMPARE(gridColumn(results(), 3), level6);

    // Changed data shows up at the next activation.
    writeLevels({{4, 1239.031}, {5, 1299.031}, {7, 1419.031}});
    // The results window is still active, so the focus has to go elsewhere first for the next call
    // to count as an activation.
    activate(FGrafico);
    activate(results());
    QCOMPARE(results()->cell(3, 0), QStringLiteral("1419,03"));
    QCOMPARE(FGrafico->series(3)->name(), QStringLiteral(" 7 mm"));
    QCOMPARE(FGrafico->series(3)->count(), 6);
}

// A message box or dialog closing gives the focus back without an activation: otherwise the error box of
// a failed activation would bring itself back at once.
void TestResultados::comingBackFromModalDialogIsNoActivation() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    // The table changes while the grid still shows the old values, so the heading of column 3
    // tells whether an activation was handled: 1359,03 means no, 1419,03 means yes.
    writeLevels({{4, 1239.031}, {5, 1299.031}, {7, 1419.031}});
    {
        QDialog dialog;
        dialog.setModal(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Makes sure the focus really left; otherwise the check after the dialog would pass
        // without testing anything.
        QVERIFY(!results()->isActiveWindow());
        dialog.close();
    }
    results()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results()));
    QCOMPARE(results()->cell(3, 0), QStringLiteral("1359,03"));
    // Coming back from a window that is not modal does count, so the pending change appears now.
    activate(FGrafico);
    activate(results());
    QCOMPARE(results()->cell(3, 0), QStringLiteral("1419,03"));
}

void TestResultados::levelRecordsAgainstLevelCount_data() {
    QTest::addColumn<int>("records");
    QTest::addColumn<int>("n");
    QTest::addColumn<QStringList>("lastColumn");
    QTest::addColumn<int>("cursor");

    // More records than levels: the grid of levels lists them all, the table and chart use the first n.
    // The walk leaves the cursor on the record after the n-th, or on the last one.
    QTest::newRow("more records than n") << 4 << 3 << level6 << 3;
    // Fewer: the remaining columns repeat the last record.
    QTest::newRow("fewer records than n") << 2 << 3 << level5 << 1;
    // The walk steps on after each column. With n = 1 it fills column 1 from record 0 and stops on
    // record 1. With two records and n = 3 the second step finds no further record, so column 3
    // repeats record 1 and the cursor stays there.
    QTest::newRow("one level") << 3 << 1 << level4 << 1;
}

void TestResultados::levelRecordsAgainstLevelCount() {
    QFETCH(int, records);
    QFETCH(int, n);
    const std::vector<std::pair<double, double>> all = {
        {4, 1239.031}, {5, 1299.031}, {6, 1359.031}, {7, 1419.031}};
    // records may be at most 4, the length of the list above; a larger count would read past its
    // end.
    writeLevels(std::vector<std::pair<double, double>>(all.begin(), all.begin() + records));
    globals->choice.n = n;
    activate(results());
    QCOMPARE(results()->StringGrid1->columnCount(), n + 1);
    // QTEST compares with the named column of the current data row. Column n is the last one, as
    // column 0 holds the ladder.
    QTEST(gridColumn(results(), n), "lastColumn");
    QCOMPARE(results()->DBGrid1->model()->rowCount(), records);
    QTEST(project->c.Table2.currentIndex(), "cursor");
    for (int j = 1; j <= n; ++j)
        QCOMPARE(FGrafico->series(j)->count(), 6);
    QVERIFY(!FGrafico->isSeriesActive(n + 1));
}

// A zero profitability stops the activation at the first column: the ladder stays, the level columns of an
// earlier activation are not left standing, the error is reported once, no series is drawn.
void TestResultados::divisionErrorKeepsPartialState() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    // The first activation has filled the grid, so blank cells after the second one prove that old
    // columns are cleared.
    project->setMainValue("LUC", 0.0);
    activate(FGrafico);
    // The old chart already holds points from the good activation. Only with a new one does a
    // count of 0 show that the failed activation drew nothing.
    recreateChartWindow();
    activate(results());
    // One message for the whole activation, not one per level or per production step.
    QCOMPARE(globals->messages.errors.size(), 1);
    QVERIFY(!globals->messages.errors.first().isEmpty());
    QCOMPARE(gridColumn(results(), 0), ladder);
    QCOMPARE(results()->cell(3, 0), QString());
    QCOMPARE(results()->cell(3, 4), QString());
    for (int j = 1; j <= 3; ++j) {
        QCOMPARE(FGrafico->series(j)->count(), 0);
    }
    QVERIFY(FGrafico->chartTitle().isEmpty());
}

// No factor chosen (the motor windows allow it): the ladder only; no grid of levels, no chart lines and no
// message.
void TestResultados::noFactorChosen() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    QVERIFY(results()->DBGrid1->dataSource() != nullptr);
    // Switched only after a normal activation, so the test also shows that filled columns are
    // emptied and the lower grid is detached from its data source.
    globals->choice.k = NoFactor;
    activate(FGrafico);
    activate(results());
    QCOMPARE(gridColumn(results(), 0), ladder);
    // All seven cells must be blank, the heading with the cost included.
    for (int column = 1; column <= 3; ++column)
        QCOMPARE(gridColumn(results(), column), QStringList(7, QString()));
    QCOMPARE(results()->DBGrid1->dataSource(), nullptr);
    QVERIFY(globals->messages.errors.isEmpty());
    QVERIFY(globals->messages.messages.isEmpty());
}

// Before any sweep there is no chart window: the activation makes one and fills it.
void TestResultados::noChartWindowYet() {
    delete FGrafico;
    // Deleting the window must also reset the global pointer, since the activation tells by it
    // whether to make a new chart.
    QCOMPARE(FGrafico, nullptr);
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    QVERIFY(FGrafico != nullptr);
    QCOMPARE(FGrafico->series(1)->count(), 6);
    // The new chart is filled but stays hidden; it is shown only on request.
    QVERIFY(!FGrafico->isVisible());
}

void TestResultados::columnsResizeByDragging() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    QWidget* viewport = results()->StringGrid1->viewport();
    // The right edge of column 1: its left position plus the default width of 65. At y = 10 the
    // mouse is in the heading row, where the column borders can be dragged.
    const int edge = results()->StringGrid1->columnViewportPosition(1) + 65;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(edge, 10));
    QTest::mouseMove(viewport, QPoint(edge + 30, 10));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(edge + 30, 10));
    QCOMPARE(results()->StringGrid1->columnWidth(1), 95);
    // Dragging by 30 widens column 1 from 65 to 95 and must not take the width from its neighbour.
    QCOMPARE(results()->StringGrid1->columnWidth(2), 65);
}

void TestResultados::printShowsGridsWithoutButtons() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    TFResultados* r = results();
    QTemporaryDir dir;
    PrintHook hook;
    hook.pdfFile = dir.filePath(QStringLiteral("resultados.pdf"));
    QList<bool> shown;
    // Runs in the middle of printing, the only moment when the buttons are hidden. The results are
    // collected and compared afterwards, in the order of this list: four hidden, then four
    // visible.
    hook.duringPrint = [&](QWidget*) {
        for (QWidget* w : QList<QWidget*>{r->Bevel1, r->Button1, r->Button2, r->Button3, r->Label1, r->Label2,
                                          r->StringGrid1, r->DBGrid1})
            shown << w->isVisible();
    };
    setPrintHook(&hook);
    QTest::mouseClick(r->Button3, Qt::LeftButton);
    QCOMPARE(shown, (QList<bool>{false, false, false, false, true, true, true, true}));
    QCOMPARE(hook.pages, 1);
    QCOMPARE(hook.lastImage.size(), QSize(632, 453));
    // Where the buttons were, the page shows only the window's background.
    const QColor background = hook.lastImage.pixelColor(600, 300);
    for (int y = 240; y < 440; y += 4)
        QCOMPARE(hook.lastImage.pixelColor(480, y), background);
    // Hiding is temporary: the frame and the buttons must be back once printing is over.
    for (QWidget* w : QList<QWidget*>{r->Bevel1, r->Button1, r->Button2, r->Button3})
        QVERIFY(w->isVisible());
    QFile pdf(hook.pdfFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    // A PDF file starts with these five characters, so this tells a real document from an empty or
    // foreign file.
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(globals->messages.errors.isEmpty());
}

void TestResultados::noPrinterOffersPdf_data() {
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("answer"); // the save dialog's answer; empty: cancelled
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<int>("pages");

    QTest::newRow("declined") << false << QString() << QString() << 0;
    QTest::newRow("save cancelled") << true << QString() << QString() << 0;
    QTest::newRow("saved, suffix added") << true << "pagina"
                                         << "pagina.pdf" << 1;
    // The suffix is recognised in capitals too, so no second one is added.
    QTest::newRow("saved as named") << true << "folha.PDF"
                                    << "folha.PDF" << 1;
}

void TestResultados::noPrinterOffersPdf() {
    QFETCH(bool, yes);
    QFETCH(QString, answer);
    QFETCH(QString, expectedFile);
    activate(results());
    QTemporaryDir dir;
    PrintHook hook;
    hook.noPrinter = true;
    // Only a given name is turned into a path in the temporary directory; without one the hook
    // keeps its default answer.
    if (!answer.isEmpty())
        hook.saveFileAnswer = dir.filePath(answer);
    setPrintHook(&hook);
    globals->messages.confirmAnswer = yes;
    results()->Button3Click();
    // The question is asked exactly once, whatever the answer.
    QCOMPARE(globals->messages.questions, QStringList{noPrinterQuestion()});
    QTEST(hook.pages, "pages");
    if (!expectedFile.isEmpty())
        QVERIFY(QFile::exists(dir.filePath(expectedFile)));
    // Counting the files also catches strays, such as an empty "pagina" next to "pagina.pdf", or a
    // file left after a cancelled dialog.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), expectedFile.isEmpty() ? 0 : 1);
    // The buttons must be visible after a refusal or a cancelled save as well, not only after a
    // printed page.
    QVERIFY(results()->Button3->isVisible());
}

void TestResultados::closingShowsMainWindow_data() {
    QTest::addColumn<bool>("byButton");
    QTest::newRow("Fechar") << true;
    QTest::newRow("close box") << false;
}

void TestResultados::closingShowsMainWindow() {
    QFETCH(bool, byButton);
    activate(results());
    // Checked first, so that the main window seen at the end can only have been shown by the
    // closing.
    QVERIFY(!globals->main.isVisible());
    if (byButton)
        QTest::mouseClick(results()->Button2, Qt::LeftButton);
    else
        results()->close();
    QVERIFY(!results()->isVisible());
    QVERIFY(globals->main.isVisible());
}

void TestResultados::showChartKeepsResultsVisible() {
    writeLevels({{4, 1239.031}, {5, 1299.031}, {6, 1359.031}});
    activate(results());
    QTest::mouseClick(results()->Button1, Qt::LeftButton);
    QVERIFY(FGrafico->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(FGrafico));
    // Unlike closing, opening the chart leaves the results window on screen behind it.
    QVERIFY(results()->isVisible());
}

// Supplies main() with a QApplication, which the windows need. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(TestResultados)
#include "tst_resultados.moc"
