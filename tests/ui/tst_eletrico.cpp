// The electric motor window: tariff buttons and panels, the checks of "Calcular", and a whole evaluation
// from typed values to the results grid and the chart.
#include "eletrico.h"
#include "evaluationfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace jaravel;
using namespace jaravel::testing;

// Each test drives a real motor window with simulated clicks and typing, then checks the widgets,
// the tables and the recorded messages. Qt calls init() before every test function and every data
// row, so each starts from a fresh project, fresh global windows and a newly shown motor window,
// and cleanup() takes them down again. The _data() functions supply the rows that the test of the
// same name fetches. Hand-over between windows is checked by which of the motor, main and results
// windows are visible and by whether FGrafico points to a new chart.
class TestEletrico : public QObject {
    Q_OBJECT

private slots:
    // Runs once before the first test. The decimal commas that later tests type and expect, such
    // as "0,85", depend on this locale.
    void initTestCase() { useBrazilianLocale(); }
    void init();
    void cleanup();

    void windowLayout();
    void tariffButtons_data();
    void tariffButtons();
    void tariffPanelCheck_data();
    void tariffPanelCheck();
    void tariffBoxesCommitOnLeaving();
    void releaseTariffButtons();
    void refusals_data();
    void refusals();
    void arithmeticErrorKeepsWindow();
    void fullEvaluation();
    void noFactorHandsOver();
    void closingShowsMainWindow();

private:
    // Sends a full press and release to the button. A disabled button ignores it, which the "other
    // tariff blocked" row relies on.
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

    // Declared in order of dependence: globals and window are both built on project->c, so project
    // must outlive them.
    std::unique_ptr<EvaluationProject> project;
    std::unique_ptr<WindowGlobals> globals;
    std::unique_ptr<TFEletrico> window;
};

// The project has to be filled before the windows that use it are created. A failure in the final
// check makes Qt skip the test function itself.
void TestEletrico::init() {
    project = std::make_unique<EvaluationProject>();
    project->setMain(workedMainRecord(), 100);
    project->setFactors(0, {4, 5, 6});
    globals = std::make_unique<WindowGlobals>(project->c);
    globals->choice.k = 0;
    // Matches the three factor values set above; the tests therefore look at rows 0 to 2 of
    // Table2.
    globals->choice.n = 3;
    window = std::make_unique<TFEletrico>(project->c);
    // The global is only a second pointer to the window; the unique_ptr keeps ownership.
    FEletrico = window.get();
    window->show();
    window->activateWindow();
    // Activation is asynchronous, and the tests that commit a value by leaving a box need working
    // keyboard focus, so wait for it here.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
}

// Reverse order of creation, so neither window outlives the project it refers to.
void TestEletrico::cleanup() {
    window.reset();
    globals.reset();
    project.reset();
}

void TestEletrico::windowLayout() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Dados do Motor Eletrico"));
    QCOMPARE(window->size(), QSize(632, 405));
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window->Panel4->isHidden());
    QVERIFY(window->Panel5->isHidden());
    // Tab order from "Calcular" through the tariff buttons and the panels to the five boxes and "Ajuda".
    const QList<QWidget*> expected = {
        window->Button9,  window->SpeedButton4, window->SpeedButton5, window->DBEdit16, window->DBEdit17,
        window->Button7,  window->DBEdit14,     window->DBEdit15,     window->DBEdit23, window->Button6,
        window->DBEdit10, window->DBEdit18,     window->DBEdit19,     window->DBEdit22, window->DBEdit24,
        window->DBEdit13, window->Button1};
    // Compares neighbours: 17 widgets give 16 pairs, and the first wrong step ends the test at
    // that pair.
    for (int i = 1; i < expected.size(); ++i)
        QCOMPARE(nextTabStop(expected[i - 1]), expected[i]);
    // TDEMANDAA appears twice on purpose: DBEdit23 and DBEdit17 sit on different panels but edit
    // the same column.
    const std::vector<std::pair<DBEdit*, std::string>> bound = {
        {window->DBEdit18, "FPOTENCIA"}, {window->DBEdit19, "DISRELETRICA"}, {window->DBEdit22, "PREDEELET"},
        {window->DBEdit24, "ICMS"},      {window->DBEdit13, "VURED"},        {window->DBEdit14, "TCONSUMOV"},
        {window->DBEdit15, "DESC"},      {window->DBEdit23, "TDEMANDAA"},    {window->DBEdit10, "HDESC"},
        {window->DBEdit16, "TCONSUMOA"}, {window->DBEdit17, "TDEMANDAA"}};
    for (const auto& [box, column] : bound) {
        QCOMPARE(box->dataField(), column);
        QCOMPARE(box->dataSource(), &project->c.DataSource1);
    }
    QCOMPARE(window->DBEdit18->text(), QStringLiteral("0,85"));
}

// Scripts of clicks: "4"/"5" the tariff buttons, "ok" the OK of the panel shown.
void TestEletrico::tariffButtons_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("verde");
    QTest::addColumn<bool>("convencional");
    QTest::addColumn<int>("motor");
    QTest::addColumn<bool>("panel4");
    QTest::addColumn<bool>("panel5");
    QTest::addColumn<bool>("buttonsEnabled");

    // MOTOR is 0 for the green tariff and 1 for the conventional one. While a panel is open both
    // tariff buttons are disabled.
    QTest::newRow("verde") << QStringList{"4"} << true << false << 0 << true << false << false;
    QTest::newRow("convencional") << QStringList{"5"} << false << true << 1 << false << true << false;
    QTest::newRow("verde accepted") << QStringList{"4", "ok"} << true << false << 0 << false << false << true;
    QTest::newRow("verde then convencional")
        << QStringList{"4", "ok", "5"} << false << true << 1 << false << true << false;
    // Clicking the checked button again raises it: no tariff is chosen and no panel opens, but
    // MOTOR stays 1 from the first click.
    QTest::newRow("pressed one raised keeps MOTOR")
        << QStringList{"5", "ok", "5"} << false << false << 1 << false << false << true;
    // The second click lands on a disabled button, so the state is the same as after "4" alone.
    QTest::newRow("other tariff blocked while a panel is open")
        << QStringList{"4", "5"} << true << false << 0 << true << false << false;
}

// QTEST compares a value with the named column of the current row. The stored MOTOR falls back to
// -1, which matches neither 0 nor 1, so a missing value fails the row.
void TestEletrico::tariffButtons() {
    QFETCH(QStringList, clicks);
    for (const QString& c : clicks) {
        if (c == "4")
            click(window->SpeedButton4);
        else if (c == "5")
            click(window->SpeedButton5);
        else
            click(window->Panel4->isHidden() ? window->Button7 : window->Button6);
    }
    QTEST(window->SpeedButton4->isChecked(), "verde");
    QTEST(window->SpeedButton5->isChecked(), "convencional");
    QTEST(!window->Panel4->isHidden(), "panel4");
    QTEST(!window->Panel5->isHidden(), "panel5");
    QTEST(window->SpeedButton4->isEnabled(), "buttonsEnabled");
    QTEST(window->SpeedButton5->isEnabled(), "buttonsEnabled");
    // MOTOR is stored at once, and the record is back in edit mode.
    QTEST(static_cast<int>(project->stored(1, 0, "MOTOR").value_or(-1)), "motor");
    QTEST(project->c.Table1.asInteger("MOTOR"), "motor");
    QVERIFY(project->c.Table1.isEditing());
    QVERIFY(globals->messages.messages.isEmpty());
}

void TestEletrico::tariffPanelCheck_data() {
    QTest::addColumn<bool>("verde");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("blank"); // blank instead of 0
    QTest::addColumn<bool>("accepted");

    // An empty column name leaves the worked record complete. The other rows spoil one column
    // each, with 0 or a blank.
    QTest::newRow("verde complete") << true << QString() << false << true;
    QTest::newRow("verde TCONSUMOV 0") << true << "TCONSUMOV" << false << false;
    QTest::newRow("verde DESC 0") << true << "DESC" << false << false;
    QTest::newRow("verde HDESC blank") << true << "HDESC" << true << false;
    QTest::newRow("verde TDEMANDAA 0") << true << "TDEMANDAA" << false << false;
    QTest::newRow("convencional complete") << false << QString() << false << true;
    QTest::newRow("convencional TCONSUMOA blank") << false << "TCONSUMOA" << true << false;
    QTest::newRow("convencional TDEMANDAA 0") << false << "TDEMANDAA" << false << false;
    // Green-tariff fields are not part of the conventional tariff's check.
    QTest::newRow("convencional ignores DESC") << false << "DESC" << false << true;
}

void TestEletrico::tariffPanelCheck() {
    QFETCH(bool, verde);
    QFETCH(QString, column);
    QFETCH(bool, blank);
    QFETCH(bool, accepted);
    // The value is spoiled before the tariff button is clicked, so the panel's OK already meets
    // it.
    if (!column.isEmpty())
        project->setMainValue(column.toStdString(), blank ? std::nullopt : std::optional<double>(0.0));
    click(verde ? window->SpeedButton4 : window->SpeedButton5);
    QFrame* panel = verde ? window->Panel4 : window->Panel5;
    QVERIFY(!panel->isHidden());
    click(verde ? window->Button6 : window->Button7);
    // Acceptance hides the panel and enables the tariff buttons again. Refusal leaves the panel
    // open and the buttons disabled, so the user must complete the values first.
    QCOMPARE(panel->isHidden(), accepted);
    QCOMPARE(window->SpeedButton4->isEnabled(), accepted);
    // The chosen button stays pressed in both outcomes; a refusal does not undo the choice.
    QCOMPARE(window->SpeedButton4->isChecked(), verde);
    QCOMPARE(globals->messages.messages,
             accepted ? QStringList() : QStringList{QStringLiteral("Valores da Tarifa Incompletos")});
}

// Values typed into the tariff panel reach the file when the box is left, not only at a later commit.
void TestEletrico::tariffBoxesCommitOnLeaving() {
    // Each box is left by the step after it: DBEdit16 when typing moves on to DBEdit17, and
    // DBEdit17 when Button7 is clicked.
    click(window->SpeedButton5);
    typeInto(window->DBEdit16, QStringLiteral("0,25"));
    typeInto(window->DBEdit17, QStringLiteral("7,5"));
    click(window->Button7);
    QVERIFY(window->Panel5->isHidden());
    QCOMPARE(project->stored(1, 0, "TCONSUMOA"), std::optional<double>(0.25));
    QCOMPARE(project->stored(1, 0, "TDEMANDAA"), std::optional<double>(7.5));
    // Storing the values must not end editing, or the next box could not be changed.
    QVERIFY(project->c.Table1.isEditing());
    // The box of the other panel shows the shared demand tariff.
    QCOMPARE(window->DBEdit23->text(), QStringLiteral("7,5"));
}

void TestEletrico::releaseTariffButtons() {
    click(window->SpeedButton4);
    click(window->Button6);
    // With the panel accepted and one button still pressed, a tariff counts as chosen; raising
    // both buttons takes that away.
    QVERIFY(window->tariffChosen());
    window->releaseTariffButtons();
    QVERIFY(!window->SpeedButton4->isChecked());
    QVERIFY(!window->SpeedButton5->isChecked());
    QVERIFY(!window->tariffChosen());
}

void TestEletrico::refusals_data() {
    QTest::addColumn<bool>("pressTariff");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");

    // No tariff button is pressed here, and the record is complete, so the tariff message can only
    // come from the missing choice.
    QTest::newRow("no tariff") << false << QString() << "Escolha um tipo de Tarifa";
    QTest::newRow("FPOTENCIA 0") << true << "FPOTENCIA"
                                 << "Valores Incompletos";
    QTest::newRow("PREDEELET blank") << true << "PREDEELET"
                                     << "Valores Incompletos";
    QTest::newRow("ICMS blank") << true << "ICMS"
                                << "Valores Incompletos";
}

void TestEletrico::refusals() {
    QFETCH(bool, pressTariff);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    if (pressTariff) {
        click(window->SpeedButton4);
        click(window->Button6);
    }
    // Blanked after the tariff panel was accepted, so the refusal comes from Button9.
    if (!missing.isEmpty())
        project->setMainValue(missing.toStdString(), std::nullopt);
    // Kept to show that a refused calculation creates no new chart.
    TFGrafico* chartBefore = FGrafico;
    click(window->Button9);
    QCOMPARE(globals->messages.messages, QStringList{message});
    QVERIFY(globals->messages.errors.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(!globals->results->isVisible());
    QCOMPARE(FGrafico, chartBefore);
    // An empty CTOTAL in every row shows that the refusal came before any total was written.
    for (int row = 0; row < 3; ++row)
        QVERIFY(!project->c.Table2.rowValue(row, "CTOTAL").has_value());
}

void TestEletrico::arithmeticErrorKeepsWindow() {
    project->setFactors(0, {4, 5, 6}, {{7, 0.0}}); // AREA 0 divides the network cost
    click(window->SpeedButton4);
    click(window->Button6);
    click(window->Button9);
    // The failure is reported once, through the errors list and not as an ordinary message, and no
    // other window is brought up.
    QCOMPARE(globals->messages.errors.size(), 1);
    QVERIFY(!globals->messages.errors.first().isEmpty());
    QVERIFY(globals->messages.messages.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(!globals->results->isVisible());
    QVERIFY(!globals->main.isVisible());
}

// From typed values to the texts of the results grid and the chart's lines.
void TestEletrico::fullEvaluation() {
    // Starts blank, so the calculation can pass only if the typed 0,85 is stored before Button9
    // checks the record; otherwise it would be refused as incomplete.
    project->setMainValue("FPOTENCIA", std::nullopt);
    click(window->SpeedButton4);
    click(window->Button6);
    typeInto(window->DBEdit18, QStringLiteral("0,85"));
    click(window->Button9); // leaving the box commits the power factor first
    QVERIFY(globals->messages.messages.isEmpty());
    QVERIFY(globals->messages.errors.isEmpty());
    QCOMPARE(project->stored(1, 0, "FPOTENCIA"), std::optional<double>(0.85));

    // Hand-over: the motor window closed (the main window visible again), the results in front.
    QVERIFY(!window->isVisible());
    QVERIFY(globals->main.isVisible());
    QVERIFY(globals->results->isVisible());
    // Activation of the results window is asynchronous too, so being visible is not enough to
    // prove it is in front.
    QVERIFY(QTest::qWaitForWindowActive(globals->results.get()));

    // Compared in whole thousandths, since exact equality of doubles would be too strict: 1239.031
    // becomes 1239031. Each step of 1 in the factor (4, 5, 6) adds 60 to the total.
    const std::vector<double> totals = {1239.031, 1299.031, 1359.031};
    for (int row = 0; row < 3; ++row)
        QCOMPARE(qRound(project->stored(2, row, "CTOTAL").value() * 1000), qRound(totals[row] * 1000));

    TFResultados* r = globals->results.get();
    QCOMPARE(r->StringGrid1->columnCount(), 4);
    // Column 0 holds the heading and the six production levels; each further column belongs to one
    // factor.
    QCOMPARE(gridColumn(r, 0),
             (QStringList{"Prod./Custo", "1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"}));
    // The first cell is the total, the rest are total * 100 / production with two decimals:
    // 1239.031 * 100 / 1200 = 103.2526, shown as 103,25.
    QCOMPARE(gridColumn(r, 1),
             (QStringList{"1239,03", "123,90", "103,25", "88,50", "77,44", "68,84", "61,95"}));
    QCOMPARE(gridColumn(r, 2),
             (QStringList{"1299,03", "129,90", "108,25", "92,79", "81,19", "72,17", "64,95"}));
    QCOMPARE(gridColumn(r, 3),
             (QStringList{"1359,03", "135,90", "113,25", "97,07", "84,94", "75,50", "67,95"}));

    QVERIFY(FGrafico);
    QCOMPARE(FGrafico->chartTitle(), QStringLiteral("Evapotranspiração"));
    // The expected points are the grid's two-decimal figures, without the total in its first cell.
    QCOMPARE(seriesY(FGrafico, 1), (QList<double>{123.90, 103.25, 88.50, 77.44, 68.84, 61.95}));
    QCOMPARE(seriesY(FGrafico, 3), (QList<double>{135.90, 113.25, 97.07, 84.94, 75.50, 67.95}));
    // The second series takes its name from the second factor, 5, including the leading space.
    QCOMPARE(FGrafico->series(2)->name(), QStringLiteral(" 5 mm"));
    QCOMPARE(FGrafico->pointLabels(2),
             (QStringList{"1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"}));
    // Three factors fill series 1 to 3, so the fourth must stay off.
    QVERIFY(!FGrafico->isSeriesActive(4));
}

// With k set to NoFactor the calculation writes no CTOTAL, yet the window still closes, the
// results appear and a new chart replaces the earlier pointer.
void TestEletrico::noFactorHandsOver() {
    globals->choice.k = NoFactor;
    click(window->SpeedButton4);
    click(window->Button6);
    TFGrafico* chartBefore = FGrafico;
    click(window->Button9);
    QVERIFY(globals->messages.messages.isEmpty());
    QVERIFY(!window->isVisible());
    QVERIFY(globals->results->isVisible());
    QVERIFY(FGrafico != nullptr && FGrafico != chartBefore);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!project->c.Table2.rowValue(row, "CTOTAL").has_value());
}

// Closing by hand returns to the main window without showing results, unlike a successful
// "Calcular", which shows both.
void TestEletrico::closingShowsMainWindow() {
    QVERIFY(!globals->main.isVisible());
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(globals->main.isVisible());
    QVERIFY(!globals->results->isVisible());
}

// Supplies main() with a QApplication, which widgets need. The .moc include must follow because
// the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestEletrico)
#include "tst_eletrico.moc"
