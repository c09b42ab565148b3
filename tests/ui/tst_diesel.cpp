// The diesel motor window: its frame without buttons, commit on leaving, a whole evaluation, the failed
// sweep and its way out, and closing.
#include "Diesel.h"
#include "evaluationfixture.h"

#include <QLabel>
#include <QPushButton>

using namespace jaravel;
using namespace jaravel::testing;

// Drives the diesel window through simulated typing, clicks and Esc, then checks what reaches the
// stored tables, the results grid and the chart. Each test function or data row gets a fresh
// project, globals and window from init, and cleanup takes them down again. A finished sweep, or
// one with no factor chosen, leads to the results; a failed one keeps the window open, and leaving
// it then leads to the main window.
class TestDiesel : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any window exists. The tests type and compare numbers with a decimal comma,
    // such as 0,5, so they depend on this locale.
    void initTestCase() { useBrazilianLocale(); }
    void init();
    void cleanup();

    void windowLayout();
    void fullEvaluation();
    void emptyPriceGivesZeroEnergy();
    // Qt Test pairs this with the test of the same name by the _data suffix, so the two must be
    // renamed together.
    void failedSweepStaysAndLeavesToMain_data();
    void failedSweepStaysAndLeavesToMain();
    void closingShowsResults();
    void noFactorOpensResults();

private:
    // The window is built on the project, so the project is declared first: members are destroyed
    // in reverse order, the same order cleanup uses.
    std::unique_ptr<EvaluationProject> project;
    std::unique_ptr<WindowGlobals> globals;
    std::unique_ptr<TFDiesel> window;
};

void TestDiesel::init() {
    project = std::make_unique<EvaluationProject>();
    project->setMain(workedMainRecord(), 100);
    // Three levels give the three result rows, 0 to 2, that the tests read back.
    project->setFactors(1, {4, 6, 8});
    globals = std::make_unique<WindowGlobals>(project->c);
    globals->choice.k = 1;
    globals->choice.n = 3;
    window = std::make_unique<TFDiesel>(project->c);
    // The global only borrows the window; the unique_ptr keeps ownership.
    FDiesel = window.get();
    window->show();
    window->activateWindow();
    // Widgets get keyboard focus only in an active window, and the commit on leaving a box depends
    // on focus moving.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

void TestDiesel::cleanup() {
    // Explicit resets keep the order right between tests. Without them, the next init would
    // replace the project while the old window still used it.
    window.reset();
    globals.reset();
    project.reset();
}

void TestDiesel::windowLayout() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Dados do Motor Diesel"));
    QCOMPARE(window->size(), QSize(337, 300));
    // No buttons in the title bar.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint)));
    QCOMPARE(window->DBEdit1->geometry(), QRect(128, 80, 81, 21));
    QCOMPARE(window->DBEdit2->geometry(), QRect(128, 168, 81, 21));
    QCOMPARE(window->Button1->geometry(), QRect(211, 248, 75, 25));
    QCOMPARE(window->Button2->geometry(), QRect(72, 248, 75, 25));
    QCOMPARE(window->Button1->text(), QStringLiteral("Calcular"));
    QCOMPARE(window->Button2->text(), QStringLiteral("Ajuda"));
    QCOMPARE(window->Label1->text(), QStringLiteral("Preço do Óleo Diesel na Propriedade (US$/litro) :"));
    QCOMPARE(window->Label2->text(), QStringLiteral("Consumo Específico (g/cv.h) :"));
    QCOMPARE(window->DBEdit1->dataField(), std::string("POLEO"));
    QCOMPARE(window->DBEdit2->dataField(), std::string("CONSESPEC"));
    QCOMPARE(window->DBEdit1->text(), QStringLiteral("0,5"));
}

// Typed values are committed on leaving the box and used by the sweep; the results and the chart show the
// months levels 4, 6 and 8.
void TestDiesel::fullEvaluation() {
    // The record starts with a price, shown as 0,5 in windowLayout. Clearing both fields first
    // proves that the results come from the typed text.
    project->setMainValue("POLEO", std::nullopt);
    project->setMainValue("CONSESPEC", std::nullopt);
    typeInto(window->DBEdit1, QStringLiteral("0,5"));
    typeInto(window->DBEdit2, QStringLiteral("200"));
    TFGrafico* chartBefore = recreateChartWindow();
    // QPointer turns null when its object is destroyed, so the later check proves the old chart
    // was deleted, not just hidden, without touching a dangling pointer.
    const QPointer<TFGrafico> oldChart(chartBefore);
    QTest::mouseClick(window->Button1, Qt::LeftButton);

    QVERIFY(globals->messages.errors.isEmpty());
    QVERIFY(globals->messages.messages.isEmpty());
    QCOMPARE(project->stored(1, 0, "CONSESPEC"), std::optional<double>(200));
    QVERIFY(project->c.Table1.isEditing());

    // A fresh chart replaced the old one; the diesel window closed; the main window stays hidden.
    QVERIFY(oldChart.isNull());
    QVERIFY(FGrafico != nullptr);
    QVERIFY(!window->isVisible());
    QVERIFY(globals->results->isVisible());
    QVERIFY(!globals->main.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(globals->results.get()));

    // One row per level. Energy is 40 per month, so 4 months give 160; maintenance is a tenth of
    // that and water 50 per month. The variable cost adds a constant 39.9 (160 + 16 + 200 + 39.9 =
    // 415.9), and the total a further 530.9525. The loop scales by 10000 and rounds, which
    // compares four decimals and ignores floating-point noise.
    const std::vector<std::vector<double>> rows = {
        {160, 16, 200, 415.9, 946.8525}, {240, 24, 300, 603.9, 1134.8525}, {320, 32, 400, 791.9, 1322.8525}};
    const std::vector<std::string> columns = {"CENERGIA", "CMANUT", "CAGUA", "CVARIAVEL", "CTOTAL"};
    for (int row = 0; row < 3; ++row)
        for (std::size_t c = 0; c < columns.size(); ++c)
            QCOMPARE(qRound(project->stored(3, row, columns[c]).value() * 10000),
                     qRound(rows[static_cast<std::size_t>(row)][c] * 10000));
    // The diesel model has no demand or consumption charge.
    QVERIFY(!project->stored(3, 0, "DANUAL").has_value());

    TFResultados* r = globals->results.get();
    // The first cell is the total and the rest divide it by 10, 12, 14, 16, 18 and 20: 946.8525 /
    // 12 gives 78,90.
    QCOMPARE(gridColumn(r, 1), (QStringList{"946,85", "94,69", "78,90", "67,63", "59,18", "52,60", "47,34"}));
    // 1134,85 / 10 is 113,485 to 15 digits: the half rounds up although the binary value lies just below.
    QCOMPARE(gridColumn(r, 2),
             (QStringList{"1134,85", "113,49", "94,57", "81,06", "70,93", "63,05", "56,74"}));
    QCOMPARE(gridColumn(r, 3),
             (QStringList{"1322,85", "132,29", "110,24", "94,49", "82,68", "73,49", "66,14"}));
    QCOMPARE(FGrafico->chartTitle(), QStringLiteral("Meses de Operação por ano"));
    QCOMPARE(FGrafico->series(1)->name(), QStringLiteral(" 4meses"));
    // The series holds the same values as grid column 2, without its leading total.
    QCOMPARE(seriesY(FGrafico, 2), (QList<double>{113.49, 94.57, 81.06, 70.93, 63.05, 56.74}));
}

// An emptied box is stored as no value, not as 0, yet the sweep counts it as zero and raises no
// message. The energy cost is then a stored 0, which differs from an unwritten field.
void TestDiesel::emptyPriceGivesZeroEnergy() {
    typeInto(window->DBEdit1, QString());
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    QVERIFY(globals->messages.messages.isEmpty());
    QVERIFY(globals->messages.errors.isEmpty());
    QVERIFY(!project->stored(1, 0, "POLEO").has_value());
    for (int row = 0; row < 3; ++row)
        QCOMPARE(project->stored(3, row, "CENERGIA"), std::optional<double>(0));
    QVERIFY(globals->results->isVisible());
}

void TestDiesel::failedSweepStaysAndLeavesToMain_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Voltar") << false;
    QTest::newRow("Esc") << true;
}

// JUROS 0 fails; the window stays; the way out goes back to the main window without the results.
void TestDiesel::failedSweepStaysAndLeavesToMain() {
    QFETCH(bool, byEscape);
    // Replaces the factors from init after the window is already open, so the sweep has to read
    // them at the click.
    project->setFactors(1, {4, 6, 8}, {{5, 0.0}});
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    QCOMPARE(globals->messages.errors.size(), 1);
    QVERIFY(window->isVisible());
    QVERIFY(!globals->results->isVisible());
    QVERIFY(!globals->main.isVisible());
    QVERIFY(!project->stored(3, 0, "CTOTAL").has_value());

    // Typed after the failure, so the last check shows that both ways out still commit a pending
    // edit.
    typeInto(window->DBEdit1, QStringLiteral("0,75"));
    if (byEscape) {
        window->Button1->setFocus(); // leaves the box, as a user pressing Esc elsewhere
        QTest::keyClick(window.get(), Qt::Key_Escape);
    } else {
        QTest::mouseClick(window->ButtonVoltar, Qt::LeftButton);
    }
    QVERIFY(!window->isVisible());
    QVERIFY(globals->main.isVisible());
    QVERIFY(!globals->results->isVisible());
    QCOMPARE(project->stored(1, 0, "POLEO"), std::optional<double>(0.75));
}

// Closing without a sweep goes to the results, whereas leaving after a failed sweep goes to the
// main window.
void TestDiesel::closingShowsResults() {
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(globals->results->isVisible());
    QVERIFY(!globals->main.isVisible());
}

void TestDiesel::noFactorOpensResults() {
    // Changed after the window was built, so the choice has to be read at the click. The results
    // still open, but no total is written and only the heading cell has text.
    globals->choice.k = NoFactor;
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    QVERIFY(!window->isVisible());
    QVERIFY(globals->results->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(globals->results.get()));
    for (int row = 0; row < 3; ++row)
        QVERIFY(!project->stored(3, row, "CTOTAL").has_value());
    QCOMPARE(globals->results->cell(0, 0), QStringLiteral("Prod./Custo"));
    QCOMPARE(globals->results->cell(1, 0), QString());
}

// The test class is defined in a .cpp file, so its moc output has to be included here, after the
// class definition.
QTEST_MAIN(TestDiesel)
#include "tst_diesel.moc"
