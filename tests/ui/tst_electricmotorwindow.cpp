// The electric motor window: tariff buttons and panels, the checks of "Calcular", and a whole evaluation
// from typed values to the results grid and the chart.
#include "boundcontrols.h"
#include "electricmotorwindow.h"
#include "evaluationfixture.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace jaravel;
using namespace jaravel::testing;

class TestElectricMotorWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useBrazilianLocale(); }
    void init() { start(FactorChoice{Factor::Evapotranspiration, 3}); }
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
    // A run of the program with the worked example and the evapotranspiration levels 4, 5 and 6, in which
    // the user chose `choice` in the main window and opened this window from it.
    void start(const FactorChoice& choice);
    void click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }
    template <typename T = QWidget> T* find(const char* name) const { return child<T>(window, name); }
    BoundEdit* box(const char* name) const { return find<BoundEdit>(name); }
    QToolButton* greenButton() const { return find<QToolButton>("greenTariffButton"); }
    QToolButton* conventionalButton() const { return find<QToolButton>("conventionalTariffButton"); }
    QFrame* greenPanel() const { return find<QFrame>("greenTariffPanel"); }
    QFrame* conventionalPanel() const { return find<QFrame>("conventionalTariffPanel"); }
    QPushButton* greenOk() const { return find<QPushButton>("greenTariffOkButton"); }
    QPushButton* conventionalOk() const { return find<QPushButton>("conventionalTariffOkButton"); }
    QPushButton* calculate() const { return find<QPushButton>("calculateButton"); }

    ScriptedDialogs& dialogs() { return run->dialogs; }
    Program& program() { return run->program; }
    EvaluationProject& project() { return run->project; }
    ProjectTables& tables() { return program().tables(); }

    std::unique_ptr<EvaluationProgram> run;
    ElectricMotorWindow* window = nullptr;
};

void TestElectricMotorWindow::start(const FactorChoice& choice) {
    window = nullptr;
    run.reset();
    run = std::make_unique<EvaluationProgram>();
    project().setMain(workedBaseInputs(), static_cast<int>(Tariff::NotChosen));
    project().setFactors(Factor::Evapotranspiration, {4, 5, 6});
    program().start();
    run->openMotorWindow(choice, "electricButton");
    window = &program().electricMotorWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->choice().factor, choice.factor);
}

void TestElectricMotorWindow::cleanup() {
    window = nullptr;
    run.reset();
}

void TestElectricMotorWindow::windowLayout() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Dados do Motor Eletrico"));
    QCOMPARE(window->size(), QSize(632, 405));
    QVERIFY(!(window->windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(greenPanel()->isHidden());
    QVERIFY(conventionalPanel()->isHidden());
    // Tab order from "Calcular" through the tariff buttons and the panels to the five boxes and "Ajuda".
    const QList<QWidget*> expected = {calculate(),
                                      greenButton(),
                                      conventionalButton(),
                                      box("conventionalConsumptionEdit"),
                                      box("conventionalDemandEdit"),
                                      conventionalOk(),
                                      box("greenConsumptionEdit"),
                                      box("discountEdit"),
                                      box("greenDemandEdit"),
                                      greenOk(),
                                      box("discountHoursEdit"),
                                      box("powerFactorEdit"),
                                      box("networkDistanceEdit"),
                                      box("networkCostEdit"),
                                      box("icmsEdit"),
                                      box("networkLifeEdit"),
                                      find<QPushButton>("helpButton")};
    QVERIFY(!expected.contains(nullptr));
    for (int i = 1; i < expected.size(); ++i)
        QCOMPARE(nextTabStop(expected[i - 1]), expected[i]);
    const std::vector<std::pair<const char*, std::string>> bound = {
        {"powerFactorEdit", "FPOTENCIA"},
        {"networkDistanceEdit", "DISRELETRICA"},
        {"networkCostEdit", "PREDEELET"},
        {"icmsEdit", "ICMS"},
        {"networkLifeEdit", "VURED"},
        {"greenConsumptionEdit", "TCONSUMOV"},
        {"discountEdit", "DESC"},
        {"greenDemandEdit", "TDEMANDAA"},
        {"discountHoursEdit", "HDESC"},
        {"conventionalConsumptionEdit", "TCONSUMOA"},
        {"conventionalDemandEdit", "TDEMANDAA"}};
    for (const auto& [name, column] : bound) {
        QCOMPARE(box(name)->dataField(), column);
        QCOMPARE(box(name)->dataSource(), &tables().mainSource());
    }
    QCOMPARE(box("powerFactorEdit")->text(), QStringLiteral("0,85"));
}

// Scripts of clicks: "green"/"conventional" the tariff buttons, "ok" the OK of the panel shown.
void TestElectricMotorWindow::tariffButtons_data() {
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<bool>("green");
    QTest::addColumn<bool>("conventional");
    QTest::addColumn<int>("motor");
    QTest::addColumn<bool>("greenPanelShown");
    QTest::addColumn<bool>("conventionalPanelShown");
    QTest::addColumn<bool>("buttonsEnabled");

    QTest::newRow("verde") << QStringList{"green"} << true << false << 0 << true << false << false;
    QTest::newRow("convencional") << QStringList{"conventional"} << false << true << 1 << false << true
                                  << false;
    QTest::newRow("verde accepted") << QStringList{"green", "ok"} << true << false << 0 << false << false
                                    << true;
    QTest::newRow("verde then convencional")
        << QStringList{"green", "ok", "conventional"} << false << true << 1 << false << true << false;
    QTest::newRow("pressed one raised keeps MOTOR")
        << QStringList{"conventional", "ok", "conventional"} << false << false << 1 << false << false << true;
    QTest::newRow("other tariff blocked while a panel is open")
        << QStringList{"green", "conventional"} << true << false << 0 << true << false << false;
}

void TestElectricMotorWindow::tariffButtons() {
    QFETCH(QStringList, clicks);
    for (const QString& c : clicks) {
        if (c == "green")
            click(greenButton());
        else if (c == "conventional")
            click(conventionalButton());
        else
            click(greenPanel()->isHidden() ? conventionalOk() : greenOk());
    }
    QTEST(greenButton()->isChecked(), "green");
    QTEST(conventionalButton()->isChecked(), "conventional");
    QTEST(!greenPanel()->isHidden(), "greenPanelShown");
    QTEST(!conventionalPanel()->isHidden(), "conventionalPanelShown");
    QTEST(greenButton()->isEnabled(), "buttonsEnabled");
    QTEST(conventionalButton()->isEnabled(), "buttonsEnabled");
    // MOTOR is stored at once, and the record is back in edit mode.
    QTEST(static_cast<int>(project().stored(1, 0, "MOTOR").value_or(-1)), "motor");
    QTEST(tables().mainTable().asInteger("MOTOR"), "motor");
    QVERIFY(tables().mainTable().isEditing());
    QVERIFY(dialogs().messages.isEmpty());
}

void TestElectricMotorWindow::tariffPanelCheck_data() {
    QTest::addColumn<bool>("green");
    QTest::addColumn<QString>("column");
    QTest::addColumn<bool>("blank"); // blank instead of 0
    QTest::addColumn<bool>("accepted");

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

void TestElectricMotorWindow::tariffPanelCheck() {
    QFETCH(bool, green);
    QFETCH(QString, column);
    QFETCH(bool, blank);
    QFETCH(bool, accepted);
    if (!column.isEmpty())
        project().setMainValue(column.toStdString(), blank ? std::nullopt : std::optional<double>(0.0));
    click(green ? greenButton() : conventionalButton());
    QFrame* panel = green ? greenPanel() : conventionalPanel();
    QVERIFY(!panel->isHidden());
    click(green ? greenOk() : conventionalOk());
    QCOMPARE(panel->isHidden(), accepted);
    QCOMPARE(greenButton()->isEnabled(), accepted);
    QCOMPARE(greenButton()->isChecked(), green);
    QCOMPARE(dialogs().messages,
             accepted ? QStringList() : QStringList{QStringLiteral("Valores da Tarifa Incompletos")});
}

// Values typed into the tariff panel reach the file when the box is left, not only at a later commit.
void TestElectricMotorWindow::tariffBoxesCommitOnLeaving() {
    click(conventionalButton());
    typeInto(box("conventionalConsumptionEdit"), QStringLiteral("0,25"));
    typeInto(box("conventionalDemandEdit"), QStringLiteral("7,5"));
    click(conventionalOk());
    QVERIFY(conventionalPanel()->isHidden());
    QCOMPARE(project().stored(1, 0, "TCONSUMOA"), std::optional<double>(0.25));
    QCOMPARE(project().stored(1, 0, "TDEMANDAA"), std::optional<double>(7.5));
    QVERIFY(tables().mainTable().isEditing());
    // The box of the other panel shows the shared demand tariff.
    QCOMPARE(box("greenDemandEdit")->text(), QStringLiteral("7,5"));
}

void TestElectricMotorWindow::releaseTariffButtons() {
    click(greenButton());
    click(greenOk());
    QVERIFY(window->tariffChosen());
    window->releaseTariffButtons();
    QVERIFY(!greenButton()->isChecked());
    QVERIFY(!conventionalButton()->isChecked());
    QVERIFY(!window->tariffChosen());
}

void TestElectricMotorWindow::refusals_data() {
    QTest::addColumn<bool>("pressTariff");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");

    QTest::newRow("no tariff") << false << QString() << "Escolha um tipo de Tarifa";
    QTest::newRow("FPOTENCIA 0") << true << "FPOTENCIA"
                                 << "Valores Incompletos";
    QTest::newRow("PREDEELET blank") << true << "PREDEELET"
                                     << "Valores Incompletos";
    QTest::newRow("ICMS blank") << true << "ICMS"
                                << "Valores Incompletos";
}

void TestElectricMotorWindow::refusals() {
    QFETCH(bool, pressTariff);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    if (pressTariff) {
        click(greenButton());
        click(greenOk());
    }
    if (!missing.isEmpty())
        project().setMainValue(missing.toStdString(), std::nullopt);
    ChartWindow* chartBefore = program().chartWindow();
    click(calculate());
    QCOMPARE(dialogs().messages, QStringList{message});
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QCOMPARE(program().chartWindow(), chartBefore);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!tables().factorTable(Factor::Evapotranspiration).rowValue(row, "CTOTAL").has_value());
}

void TestElectricMotorWindow::arithmeticErrorKeepsWindow() {
    // AREA 0 divides the network cost.
    project().setFactors(Factor::Evapotranspiration, {4, 5, 6}, {{Factor::Area, 0.0}});
    click(greenButton());
    click(greenOk());
    click(calculate());
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(!dialogs().errors.first().isEmpty());
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QVERIFY(!program().mainWindow().isVisible());
}

// From typed values to the texts of the results grid and the chart's lines.
void TestElectricMotorWindow::fullEvaluation() {
    project().setMainValue("FPOTENCIA", std::nullopt);
    click(greenButton());
    click(greenOk());
    typeInto(box("powerFactorEdit"), QStringLiteral("0,85"));
    click(calculate()); // leaving the box commits the power factor first
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(dialogs().errors.isEmpty());
    QCOMPARE(project().stored(1, 0, "FPOTENCIA"), std::optional<double>(0.85));

    // Hand-over: the motor window closed (the main window visible again), the results in front.
    ResultsWindow* r = &program().resultsWindow();
    QVERIFY(!window->isVisible());
    QVERIFY(program().mainWindow().isVisible());
    QVERIFY(r->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(r));

    const std::vector<double> totals = {1239.031, 1299.031, 1359.031};
    for (int row = 0; row < 3; ++row)
        QCOMPARE(qRound(project().stored(2, row, "CTOTAL").value() * 1000), qRound(totals[row] * 1000));

    QCOMPARE(child<QTableWidget>(r, "increaseGrid")->columnCount(), 4);
    QCOMPARE(gridColumn(r, 0),
             (QStringList{"Prod./Custo", "1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"}));
    QCOMPARE(gridColumn(r, 1),
             (QStringList{"1239,03", "123,90", "103,25", "88,50", "77,44", "68,84", "61,95"}));
    QCOMPARE(gridColumn(r, 2),
             (QStringList{"1299,03", "129,90", "108,25", "92,79", "81,19", "72,17", "64,95"}));
    QCOMPARE(gridColumn(r, 3),
             (QStringList{"1359,03", "135,90", "113,25", "97,07", "84,94", "75,50", "67,95"}));

    ChartWindow* chart = program().chartWindow();
    QVERIFY(chart);
    QCOMPARE(chart->chartTitle(), QStringLiteral("Evapotranspiração"));
    QCOMPARE(seriesY(chart, 1), (QList<double>{123.90, 103.25, 88.50, 77.44, 68.84, 61.95}));
    QCOMPARE(seriesY(chart, 3), (QList<double>{135.90, 113.25, 97.07, 84.94, 75.50, 67.95}));
    QCOMPARE(chart->series(2)->name(), QStringLiteral(" 5 mm"));
    QCOMPARE(chart->pointLabels(2),
             (QStringList{"1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"}));
    QVERIFY(!chart->isSeriesActive(4));
}

// No factor chosen in the main window: "Calcular" runs no sweep but hands over all the same.
void TestElectricMotorWindow::noFactorHandsOver() {
    start(FactorChoice{});
    QVERIFY(!QTest::currentTestFailed());
    click(greenButton());
    click(greenOk());
    ChartWindow* chartBefore = program().chartWindow();
    click(calculate());
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(!window->isVisible());
    QVERIFY(program().resultsWindow().isVisible());
    QVERIFY(program().chartWindow() != nullptr && program().chartWindow() != chartBefore);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!tables().factorTable(Factor::Evapotranspiration).rowValue(row, "CTOTAL").has_value());
}

void TestElectricMotorWindow::closingShowsMainWindow() {
    QVERIFY(!program().mainWindow().isVisible());
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(program().mainWindow().isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
}

QTEST_MAIN(TestElectricMotorWindow)
#include "tst_electricmotorwindow.moc"
