// The electric motor window: tariff buttons and panels, the checks of "Calcular", and a whole evaluation
// from typed values to the results grid and the chart.
#include "tests/fixtures/keyboardwalk.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/boundcontrols.h"
#include "ui/electricmotorwindow.h"
#include "ui/helpviewer.h"
#include "ui/look/widgets.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>
#include <QTextBrowser>
#include <QToolButton>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

} // namespace

class TestElectricMotorWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useBrazilianLocale(); }
    void init() { start(FactorChoice{Factor::Evapotranspiration, 3}); }
    void cleanup();

    void windowLayout();
    void tariffCaptions_data();
    void tariffCaptions();
    void boxesNamedByTheirCaptions();
    void focusOnCalculateWhenShown_data();
    void focusOnCalculateWhenShown();
    void tariffButtons_data();
    void tariffButtons();
    void tariffPanelCheck_data();
    void tariffPanelCheck();
    void conventionalTariffShowsTheDiscount();
    void rangeCheckedWhereTyped_data();
    void rangeCheckedWhereTyped();
    void zeroIcmsIsComputed();
    void tariffBoxesCommitOnLeaving();
    void releaseTariffButtons();
    void tariffFollowsOpenedProject_data();
    void tariffFollowsOpenedProject();
    void openClosesTariffPanel();
    void refusals_data();
    void refusals();
    void arithmeticErrorKeepsWindow();
    void fullEvaluation();
    void noFactorHandsOver();
    void closingShowsMainWindow();
    void typedValueKeptByTheCommand_data();
    void typedValueKeptByTheCommand();
    void refusedTextStopsTheCommand_data();
    void refusedTextStopsTheCommand();

    void keyboardWalk_data();
    void keyboardWalk();
    void tariffButtonShowsTheFocus();
    void keyboardOnlyEvaluation();
    void enterWithARefusedValueRunsNothing_data();
    void enterWithARefusedValueRunsNothing();
    void enterOnAnotherButtonPressesIt();
    void demandNoteInBothPanels();

private:
    // Runs a command of the window as the user's click does, without the box being left first: the tariff
    // buttons take no focus from a box; "OK" and "Calcular" are made to take none, as a key would run them;
    // the close box closes the window around the box.
    void runCommand(const QString& command);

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

    // Writes a project with the worked example, MOTOR `motor` and the evapotranspiration levels 4, 5 and 6
    // as `name` in `dir`, and opens it with the main window's "Abrir" as a user would.
    void openProjectWithTariff(const QTemporaryDir& dir, int motor, const QString& name);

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
    // The left half from the top, its two buttons, the tariffs, then the boxes of each tariff's panel.
    const QList<QWidget*> expected = {box("powerFactorEdit"),
                                      box("networkDistanceEdit"),
                                      box("networkCostEdit"),
                                      box("icmsEdit"),
                                      box("networkLifeEdit"),
                                      find<QPushButton>("helpButton"),
                                      calculate(),
                                      greenButton(),
                                      conventionalButton(),
                                      box("greenConsumptionEdit"),
                                      box("discountEdit"),
                                      box("greenDemandEdit"),
                                      box("discountHoursEdit"),
                                      greenOk(),
                                      box("conventionalConsumptionEdit"),
                                      box("conventionalDemandEdit"),
                                      box("conventionalDiscountEdit"),
                                      box("conventionalDiscountHoursEdit"),
                                      conventionalOk()};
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
        {"conventionalDemandEdit", "TDEMANDAA"},
        {"conventionalDiscountEdit", "DESC"},
        {"conventionalDiscountHoursEdit", "HDESC"}};
    for (const auto& [name, column] : bound) {
        QCOMPARE(box(name)->dataField(), column);
        QCOMPARE(box(name)->dataSource(), &tables().mainSource());
    }
    QCOMPARE(box("powerFactorEdit")->text(), QStringLiteral("0,85"));
}

// The units of the tariffs as the cost formulas use them: consumption per kWh, demand per kW.
void TestElectricMotorWindow::tariffCaptions_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("text");
    QTest::newRow("convencional consumo") << "conventionalConsumptionLabel"
                                          << "Tarifa de consumo (R$/kWh)";
    QTest::newRow("convencional demanda") << "conventionalDemandLabel"
                                          << "Tarifa de demanda (R$/kW)";
    QTest::newRow("verde consumo") << "greenConsumptionLabel"
                                   << "Tarifa de Consumo (R$/kWh)";
    QTest::newRow("verde demanda") << "greenDemandLabel"
                                   << "Tarifa de Demanda (R$/kW)";
    QTest::newRow("verde desconto") << "discountLabel"
                                    << "Desconto da Portaria 105 (%)";
    QTest::newRow("verde horas") << "discountHoursLabel"
                                 << "horas com desconto";
}

void TestElectricMotorWindow::tariffCaptions() {
    QFETCH(QString, label);
    QFETCH(QString, text);
    auto* caption = window->findChild<QLabel*>(label);
    QVERIFY(caption);
    QCOMPARE(caption->text(), text);
}

// A screen reader reads each box by the caption before it.
void TestElectricMotorWindow::boxesNamedByTheirCaptions() {
    const QList<BoundEdit*> boxes = window->findChildren<BoundEdit*>();
    QCOMPARE(boxes.size(), 13);
    for (BoundEdit* box : boxes) {
        QLabel* caption = nullptr;
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->buddy() == box)
                caption = label;
        QVERIFY2(caption, qPrintable(box->objectName()));
        QVERIFY(!box->accessibleName().isEmpty());
        QCOMPARE(box->accessibleName(), caption->text());
    }
}

// "Calcular", the first stop of the tab order, has the focus whenever the window opens. Closing the window
// with the focus in a box leaves that box first: its value is stored at the close, and a text that is not a
// number is refused with its message, the window staying open with the focus there to be corrected.
void TestElectricMotorWindow::focusOnCalculateWhenShown_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");
    QTest::newRow("number") << "3" << true;
    QTest::newRow("not a number") << "3x" << false;
}

void TestElectricMotorWindow::focusOnCalculateWhenShown() {
    QFETCH(QString, typed);
    QFETCH(bool, valid);
    QCOMPARE(window->focusWidget(), static_cast<QWidget*>(calculate()));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(calculate()));
    BoundEdit* distance = box("networkDistanceEdit");
    typeInto(distance, typed);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(distance));
    const bool closed = window->close();
    if (!valid) {
        QVERIFY(!closed);
        QVERIFY(window->isVisible());
        QVERIFY(!program().mainWindow().isVisible());
        QCOMPARE(dialogs().messages, QStringList{invalidNumberMessage()});
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(distance));
        QCOMPARE(distance->text(), typed);
        QCOMPARE(project().stored(1, 0, "DISRELETRICA"), std::optional<double>(2));
        return;
    }
    QVERIFY(closed);
    QVERIFY(program().mainWindow().isVisible());
    QCOMPARE(project().stored(1, 0, "DISRELETRICA"), std::optional<double>(3));
    for (int round = 0; round < 2; ++round) {
        run->openMotorWindow(FactorChoice{Factor::Evapotranspiration, 3}, "electricButton");
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(window->focusWidget(), static_cast<QWidget*>(calculate()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(calculate()));
        QCOMPARE(distance->text(), QStringLiteral("3"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(greenButton()));
        window->close();
    }
    QVERIFY(dialogs().messages.isEmpty());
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
    QTest::addColumn<QString>("message"); // the value named when the panel is not accepted
    QTest::addColumn<QString>("focus");   // the box given the focus then

    const QString incomplete = QStringLiteral("Valores da Tarifa Incompletos\n");
    QTest::newRow("verde complete") << true << QString() << false << true << QString() << QString();
    QTest::newRow("verde TCONSUMOV 0")
        << true << "TCONSUMOV" << false << false << u8("Tarifa de Consumo (R$/kWh) deve ser maior que 0.")
        << "greenConsumptionEdit";
    // No discount is a discount of 0 %.
    QTest::newRow("verde DESC 0") << true << "DESC" << false << true << QString() << QString();
    QTest::newRow("verde DESC blank")
        << true << "DESC" << true << false
        << incomplete + u8("Valores Incompletos: falta Desconto da Portaria 105 (%).") << "discountEdit";
    QTest::newRow("verde HDESC blank")
        << true << "HDESC" << true << false
        << incomplete + u8("Valores Incompletos: falta horas com desconto (h/dia).") << "discountHoursEdit";
    QTest::newRow("verde TDEMANDAA 0")
        << true << "TDEMANDAA" << false << false << u8("Tarifa de Demanda (R$/kW) deve ser maior que 0.")
        << "greenDemandEdit";
    QTest::newRow("convencional complete") << false << QString() << false << true << QString() << QString();
    QTest::newRow("convencional TCONSUMOA blank")
        << false << "TCONSUMOA" << true << false
        << incomplete + u8("Valores Incompletos: falta Tarifa de consumo (R$/kWh).")
        << "conventionalConsumptionEdit";
    QTest::newRow("convencional TDEMANDAA 0")
        << false << "TDEMANDAA" << false << false << u8("Tarifa de demanda (R$/kW) deve ser maior que 0.")
        << "conventionalDemandEdit";
    // The conventional tariff reads the discount too: blank (no discount) or 0 is accepted, an impossible
    // one is named in its own panel.
    QTest::newRow("convencional DESC blank") << false << "DESC" << true << true << QString() << QString();
    QTest::newRow("convencional HDESC 0") << false << "HDESC" << false << true << QString() << QString();
}

void TestElectricMotorWindow::tariffPanelCheck() {
    QFETCH(bool, green);
    QFETCH(QString, column);
    QFETCH(bool, blank);
    QFETCH(bool, accepted);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    if (!column.isEmpty())
        project().setMainValue(column.toStdString(), blank ? std::nullopt : std::optional<double>(0.0));
    click(green ? greenButton() : conventionalButton());
    QFrame* panel = green ? greenPanel() : conventionalPanel();
    QVERIFY(!panel->isHidden());
    click(green ? greenOk() : conventionalOk());
    QCOMPARE(panel->isHidden(), accepted);
    QCOMPARE(greenButton()->isEnabled(), accepted);
    QCOMPARE(greenButton()->isChecked(), green);
    QCOMPARE(dialogs().messages, accepted ? QStringList() : QStringList{message});
    if (!accepted)
        QTRY_VERIFY(box(qPrintable(focus))->hasFocus());
}

// The conventional tariff A shows the discount and its hours it reads: the same stored values as the green
// tariff's, changed from either panel.
void TestElectricMotorWindow::conventionalTariffShowsTheDiscount() {
    click(conventionalButton());
    BoundEdit* discount = box("conventionalDiscountEdit");
    BoundEdit* hours = box("conventionalDiscountHoursEdit");
    QVERIFY(discount->isVisible());
    QVERIFY(hours->isVisible());
    QCOMPARE(find<QLabel>("conventionalDiscountLabel")->text(), u8("Desconto da Portaria 105 (%)"));
    QCOMPARE(find<QLabel>("conventionalDiscountHoursLabel")->text(), u8("horas com desconto"));
    QCOMPARE(discount->text(), QStringLiteral("70"));
    QCOMPARE(hours->text(), QStringLiteral("6"));
    typeInto(discount, QStringLiteral("50"));
    typeInto(hours, QStringLiteral("0"));
    QTest::keyClick(hours, Qt::Key_Tab);
    click(conventionalOk());
    QVERIFY(conventionalPanel()->isHidden());
    QVERIFY(dialogs().messages.isEmpty());
    QCOMPARE(project().stored(1, 0, "DESC"), std::optional<double>(50));
    QCOMPARE(project().stored(1, 0, "HDESC"), std::optional<double>(0));
    QCOMPARE(box("discountEdit")->text(), QStringLiteral("50"));
}

// A value typed out of its range is named as its box is left, and the box keeps the focus; the value typed
// stays.
void TestElectricMotorWindow::rangeCheckedWhereTyped_data() {
    QTest::addColumn<bool>("green");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: accepted without a word

    QTest::newRow("ICMS 0") << true << "icmsEdit"
                            << "0" << QString();
    QTest::newRow("ICMS -1") << true << "icmsEdit"
                             << "-1" << u8("ICMS (%) deve estar entre 0 e 100.");
    QTest::newRow("no network") << true << "networkDistanceEdit"
                                << "0" << QString();
    QTest::newRow("network life 0") << true << "networkLifeEdit"
                                    << "0" << u8("Vida Útil da Rede Elétrica (anos) deve ser maior que 0.");
    QTest::newRow("power factor 1,5")
        << true << "powerFactorEdit"
        << "1,5"
        << u8("Fator de potência medido (mínimo 0,92) deve ser maior que 0 e no "
              "máximo 1.");
    QTest::newRow("discount 120") << true << "discountEdit"
                                  << "120" << u8("Desconto da Portaria 105 (%) deve estar entre 0 e 100.");
    // The worked example runs 8 hours a day.
    QTest::newRow("discount hours 9") << true << "discountHoursEdit"
                                      << "9"
                                      << u8("horas com desconto (h/dia) não pode passar das horas de "
                                            "funcionamento por dia (8).");
    QTest::newRow("discount hours 8") << true << "discountHoursEdit"
                                      << "8" << QString();
    QTest::newRow("tariff A discount hours 0") << false << "conventionalDiscountHoursEdit"
                                               << "0" << QString();
    QTest::newRow("tariff A discount hours 9")
        << false << "conventionalDiscountHoursEdit"
        << "9"
        << u8("horas com desconto (h/dia) não pode passar das horas de "
              "funcionamento por dia (8).");
}

void TestElectricMotorWindow::rangeCheckedWhereTyped() {
    QFETCH(bool, green);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    click(green ? greenButton() : conventionalButton());
    BoundEdit* b = box(qPrintable(edit));
    typeInto(b, typed);
    QTest::keyClick(b, Qt::Key_Tab); // leaves the box
    QCOMPARE(dialogs().messages, message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QTRY_VERIFY(b->hasFocus());
    QCOMPARE(b->text(), typed);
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

void TestElectricMotorWindow::openProjectWithTariff(const QTemporaryDir& dir, int motor,
                                                    const QString& name) {
    ProjectLayout layout;
    layout.main["MOTOR"] = motor;
    layout.rows[static_cast<std::size_t>(Factor::Evapotranspiration)] =
        levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString mainFile = dir.filePath(name);
    writeProject(mainFile, layout);
    dialogs().forget();
    dialogs().files.push_back(mainFile);
    MainWindow& main = program().mainWindow();
    QVERIFY(main.isVisible());
    child<QAction>(&main, "openAction")->trigger();
    QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().messages.join('|')));
    QCOMPARE(tables().mainTable().fileName(), mainFile);
}

// The MOTOR values of the projects opened one after another: 0 the green tariff, 1 the conventional
// tariff A, 100 (a new project's) none.
void TestElectricMotorWindow::tariffFollowsOpenedProject_data() {
    QTest::addColumn<QList<int>>("motors");
    QTest::newRow("verde, nenhuma, convencional") << QList<int>{0, 100, 1};
    QTest::newRow("convencional, verde") << QList<int>{1, 0};
    QTest::newRow("convencional, nenhuma") << QList<int>{1, 100};
    QTest::newRow("verde, outro valor") << QList<int>{0, 7};
}

// Each project opened is computed with its own tariff, never with the one of the project opened before:
// the buttons show its MOTOR whether the window is made after the Open (the first project) or exists.
void TestElectricMotorWindow::tariffFollowsOpenedProject() {
    QFETCH(QList<int>, motors);
    // A program whose electric window is not made yet.
    window = nullptr;
    run.reset();
    run = std::make_unique<EvaluationProgram>();
    program().start();
    QTemporaryDir dir;
    const FactorChoice choice{Factor::Evapotranspiration, 3};
    for (int i = 0; i < motors.size(); ++i) {
        const int motor = motors[i];
        openProjectWithTariff(dir, motor, QStringLiteral("fazenda%1.jrv").arg(i));
        if (QTest::currentTestFailed())
            return;
        run->openMotorWindow(choice, "electricButton");
        window = &program().electricMotorWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QCOMPARE(greenButton()->isChecked(), motor == 0);
        QCOMPARE(conventionalButton()->isChecked(), motor == 1);
        QCOMPARE(window->tariffChosen(), motor == 0 || motor == 1);
        // Nothing pressed: "Calcular" runs with the project's own tariff, or asks for one.
        click(calculate());
        if (motor == 0 || motor == 1) {
            QVERIFY(dialogs().messages.isEmpty());
            QVERIFY(dialogs().errors.isEmpty());
            QVERIFY(!window->isVisible());
            QVERIFY(program().resultsWindow().isVisible());
            // The sweep used the project's tariff: the conventional consumption tariff costs more here.
            const std::optional<double> total =
                tables().factorTable(Factor::Evapotranspiration).rowValue(0, "CTOTAL");
            QVERIFY(total.has_value());
            QCOMPARE(*total > 1239.1, motor == 1);
            program().resultsWindow().close();
        } else {
            QCOMPARE(dialogs().messages, QStringList{QStringLiteral("Escolha um tipo de Tarifa")});
            QVERIFY(window->isVisible());
            QVERIFY(!program().resultsWindow().isVisible());
            window->close();
        }
        QVERIFY(program().mainWindow().isVisible());
        // The stored choice is left as it was.
        QCOMPARE(tables().mainTable().asInteger("MOTOR"), motor);
    }
}

// An entry panel left open belongs to the project before: opening another closes it and frees the buttons.
void TestElectricMotorWindow::openClosesTariffPanel() {
    click(conventionalButton());
    QVERIFY(!conventionalPanel()->isHidden());
    QVERIFY(!greenButton()->isEnabled());
    window->close();
    QTemporaryDir dir;
    openProjectWithTariff(dir, 0, QStringLiteral("outra.jrv"));
    QVERIFY(conventionalPanel()->isHidden());
    QVERIFY(greenPanel()->isHidden());
    QVERIFY(greenButton()->isEnabled());
    QVERIFY(conventionalButton()->isEnabled());
    QVERIFY(greenButton()->isChecked());
    QVERIFY(!conventionalButton()->isChecked());
}

void TestElectricMotorWindow::refusals_data() {
    QTest::addColumn<bool>("pressTariff");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus"); // the box given the focus, or empty

    QTest::newRow("no tariff") << false << QString() << "Escolha um tipo de Tarifa" << QString();
    QTest::newRow("FPOTENCIA blank")
        << true << "FPOTENCIA" << u8("Valores Incompletos: falta Fator de potência medido (mínimo 0,92).")
        << "powerFactorEdit";
    QTest::newRow("PREDEELET blank") << true << "PREDEELET"
                                     << u8("Valores Incompletos: falta custo da Rede Elétrica (R$/km).")
                                     << "networkCostEdit";
    QTest::newRow("ICMS blank") << true << "ICMS" << u8("Valores Incompletos: falta ICMS (%).") << "icmsEdit";
    // A value of the main window is named there, not here.
    QTest::newRow("LUC blank") << true << "LUC" << u8("Valores Incompletos: falta Lucratividade (%).")
                               << QString();
}

void TestElectricMotorWindow::refusals() {
    QFETCH(bool, pressTariff);
    QFETCH(QString, missing);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    if (pressTariff) {
        click(greenButton());
        click(greenOk());
    }
    if (!missing.isEmpty())
        project().setMainValue(missing.toStdString(), std::nullopt);
    ChartWindow* chartBefore = chartOf(program().chartWindow());
    click(calculate());
    QCOMPARE(dialogs().messages, QStringList{message});
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QCOMPARE(chartOf(program().chartWindow()), chartBefore);
    for (int row = 0; row < 3; ++row)
        QVERIFY(!tables().factorTable(Factor::Evapotranspiration).rowValue(row, "CTOTAL").has_value());
    if (!focus.isEmpty())
        QTRY_VERIFY(box(qPrintable(focus))->hasFocus());
}

// An exempt farm: an ICMS of 0 is computed, and the energy costs less than with the example's 17 %.
void TestElectricMotorWindow::zeroIcmsIsComputed() {
    project().setMainValue("ICMS", 0.0);
    click(greenButton());
    click(greenOk());
    click(calculate());
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(program().resultsWindow().isVisible());
    const std::optional<double> total = project().stored(2, 0, "CTOTAL");
    QVERIFY(total.has_value());
    CostInputs exempt = workedInputs();
    exempt.ETC = 4;
    exempt.ICMS = 0;
    QCOMPARE(*total, evaluateCosts(exempt).CTOTAL);
    QVERIFY(*total < 1239.03 - 20); // the example's level 1 pays 17 % on its energy
}

void TestElectricMotorWindow::arithmeticErrorKeepsWindow() {
    // Values the rules let through that the arithmetic cannot take: with a power factor just above 0 the
    // energy of the largest motor overflows.
    project().setMainValue("FPOTENCIA", 1e-305);
    project().setFactors(Factor::Evapotranspiration, {4, 5, 6}, {{Factor::MotorPower, 1000}});
    click(greenButton());
    click(greenOk());
    click(calculate());
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY2(dialogs().errors.first().contains(QStringLiteral("estouro no cálculo de CENERGIA")),
             qPrintable(dialogs().errors.first()));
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

    ChartWindow* chart = chartOf(program().chartWindow());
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
    ChartWindow* chartBefore = chartOf(program().chartWindow());
    click(calculate());
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(!window->isVisible());
    QVERIFY(program().resultsWindow().isVisible());
    QVERIFY(chartOf(program().chartWindow()) != nullptr && chartOf(program().chartWindow()) != chartBefore);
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

void TestElectricMotorWindow::runCommand(const QString& command) {
    if (command == "green" || command == "conventional") {
        QWidget* focused = QApplication::focusWidget();
        click(command == "green" ? greenButton() : conventionalButton());
        // The click left the focus where it was: nothing but the command itself can have written the box.
        QCOMPARE(QApplication::focusWidget(), focused);
    } else if (command == "greenOk" || command == "calculate") {
        QPushButton* button = command == "greenOk" ? greenOk() : calculate();
        button->setFocusPolicy(Qt::NoFocus);
        click(button);
    } else {
        QCOMPARE(command, QStringLiteral("close"));
        window->close();
    }
}

// Scripts of a value typed into a box, then a command run without leaving it: the value is written and
// stored before the command reads the record. `before` runs first ("green,greenOk": the green tariff chosen
// and its panel accepted).
void TestElectricMotorWindow::typedValueKeptByTheCommand_data() {
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("column");
    QTest::addColumn<double>("stored");
    QTest::newRow("network life, Tarifa Verde") << QStringList() << "networkLifeEdit"
                                                << "30"
                                                << "green"
                                                << "VURED" << 30.0;
    QTest::newRow("network distance, Tarifa Convencional A") << QStringList() << "networkDistanceEdit"
                                                             << "3"
                                                             << "conventional"
                                                             << "DISRELETRICA" << 3.0;
    QTest::newRow("discount hours, the panel's OK") << QStringList{"green"} << "discountHoursEdit"
                                                    << "8"
                                                    << "greenOk"
                                                    << "HDESC" << 8.0;
    QTest::newRow("discount hours, the window closed") << QStringList{"green"} << "discountHoursEdit"
                                                       << "8"
                                                       << "close"
                                                       << "HDESC" << 8.0;
    QTest::newRow("network life, Calcular") << QStringList{"green", "greenOk"} << "networkLifeEdit"
                                            << "30"
                                            << "calculate"
                                            << "VURED" << 30.0;
}

void TestElectricMotorWindow::typedValueKeptByTheCommand() {
    QFETCH(QStringList, before);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QFETCH(QString, column);
    QFETCH(double, stored);
    for (const QString& step : before)
        runCommand(step);
    // The panel's OK checks its values: the one typed is the only one given, so that it counts only once
    // written.
    if (command == "greenOk")
        project().setMainValue(column.toStdString(), std::nullopt);
    BoundEdit* b = box(qPrintable(edit));
    typeInto(b, typed);
    runCommand(command);
    QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().messages.join(QLatin1Char('|'))));
    QVERIFY2(dialogs().errors.isEmpty(), qPrintable(dialogs().errors.join(QLatin1Char('|'))));
    QCOMPARE(b->text(), typed);
    QCOMPARE(tables().mainTable().value(column.toStdString()), std::optional<double>(stored));
    QCOMPARE(project().stored(1, 0, column.toStdString()), std::optional<double>(stored));
    if (command == "green" || command == "conventional") {
        // The command ran too: the tariff is chosen and its panel open.
        QVERIFY((command == "green" ? greenButton() : conventionalButton())->isChecked());
        QVERIFY(!(command == "green" ? greenPanel() : conventionalPanel())->isHidden());
        QCOMPARE(
            project().stored(1, 0, "MOTOR"),
            std::optional<double>(storedValue(command == "green" ? Tariff::Green : Tariff::ConventionalA)));
    } else if (command == "greenOk") {
        QVERIFY(greenPanel()->isHidden());
    } else {
        // Closed, or handed over to the results after "Calcular".
        QVERIFY(!window->isVisible());
    }
}

// A text typed that is refused (no number, or a value out of its range) stops the command: the message is
// told, the box keeps the text and the focus, and the command does not run.
void TestElectricMotorWindow::refusedTextStopsTheCommand_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("message");
    const QString belowZero = u8("Vida Útil da Rede Elétrica (anos) deve ser maior que 0.");
    QTest::newRow("not a number, Tarifa Verde") << "3x"
                                                << "green" << invalidNumberMessage();
    QTest::newRow("negative, Tarifa Verde") << "-5"
                                            << "green" << belowZero;
    QTest::newRow("negative, Tarifa Convencional A") << "-5"
                                                     << "conventional" << belowZero;
    QTest::newRow("not a number, Calcular") << "3x"
                                            << "calculate" << invalidNumberMessage();
    QTest::newRow("negative, Calcular") << "-5"
                                        << "calculate" << belowZero;
    QTest::newRow("not a number, the window closed") << "abc"
                                                     << "close" << invalidNumberMessage();
}

void TestElectricMotorWindow::refusedTextStopsTheCommand() {
    QFETCH(QString, typed);
    QFETCH(QString, command);
    QFETCH(QString, message);
    if (command == "calculate") {
        runCommand("green");
        runCommand("greenOk");
    }
    const std::optional<double> motorBefore = project().stored(1, 0, "MOTOR");
    BoundEdit* life = box("networkLifeEdit");
    typeInto(life, typed);
    runCommand(command);
    QCOMPARE(dialogs().messages, QStringList{message});
    QVERIFY(window->isVisible());
    QVERIFY(!program().mainWindow().isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(life));
    QCOMPARE(life->text(), typed);
    QVERIFY(!program().resultsWindow().isVisible());
    if (command == "green" || command == "conventional") {
        QVERIFY(!greenButton()->isChecked());
        QVERIFY(!conventionalButton()->isChecked());
        QVERIFY(greenPanel()->isHidden());
        QVERIFY(conventionalPanel()->isHidden());
        QVERIFY(greenButton()->isEnabled());
    }
    QCOMPARE(project().stored(1, 0, "MOTOR"), motorBefore);
}

QTEST_MAIN(TestElectricMotorWindow)
// Keyboard only: from "Calcular" (the focus as the window opens) Tab goes to the tariffs, into the open
// tariff panel, round the installation's boxes and back; every stop is visible and shows the focus.
void TestElectricMotorWindow::keyboardWalk_data() {
    QTest::addColumn<QString>("panel"); // the tariff panel opened first, or none
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");
    const QStringList left = {"powerFactorEdit", "networkDistanceEdit", "networkCostEdit",
                              "icmsEdit",        "networkLifeEdit",     "helpButton"};
    QTest::newRow("no panel") << QString() << false
                              << QStringList{"greenTariffButton", "conventionalTariffButton"} + left +
                                     QStringList{"calculateButton"};
    QTest::newRow("no panel, Shift+Tab") << QString() << true << QStringList{"helpButton",
                                                                             "networkLifeEdit",
                                                                             "icmsEdit",
                                                                             "networkCostEdit",
                                                                             "networkDistanceEdit",
                                                                             "powerFactorEdit",
                                                                             "conventionalTariffButton",
                                                                             "greenTariffButton",
                                                                             "calculateButton"};
    // A panel open: the tariff buttons are disabled, Tab goes through the panel's boxes and its "OK".
    QTest::newRow("green panel") << "green" << false
                                 << QStringList{"greenConsumptionEdit", "discountEdit", "greenDemandEdit",
                                                "discountHoursEdit", "greenTariffOkButton"} +
                                        left + QStringList{"calculateButton"};
    QTest::newRow("conventional panel")
        << "conventional" << false
        << QStringList{"conventionalConsumptionEdit", "conventionalDemandEdit", "conventionalDiscountEdit",
                       "conventionalDiscountHoursEdit", "conventionalTariffOkButton"} +
               left + QStringList{"calculateButton"};
}

void TestElectricMotorWindow::keyboardWalk() {
    QFETCH(QString, panel);
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    if (!panel.isEmpty())
        click(panel == "green" ? greenButton() : conventionalButton());
    calculate()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(calculate()->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// The tariff buttons draw a dotted frame while they have the focus, pressed or not.
void TestElectricMotorWindow::tariffButtonShowsTheFocus() {
    auto* green = qobject_cast<ToggleButton*>(greenButton());
    QVERIFY(green);
    for (bool pressed : {false, true}) {
        green->setChecked(pressed);
        calculate()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(calculate()->hasFocus());
        QVERIFY(!green->showsFocusFrame());
        const QImage without = green->grab().toImage();
        QTest::keyClick(calculate(), Qt::Key_Tab);
        QVERIFY(green->hasFocus());
        QVERIFY(green->showsFocusFrame());
        const QImage with = green->grab().toImage();
        QVERIFY(with != without);
        // The frame is drawn inside the face: a pixel of its top line differs, the border's corner does not.
        int changed = 0;
        for (int x = 4; x < with.width() - 5; ++x)
            changed += with.pixel(x, 4) != without.pixel(x, 4) ? 1 : 0;
        QVERIFY(changed > 0);
        QCOMPARE(with.pixel(0, 0), without.pixel(0, 0));
    }
    green->setChecked(false);
}

// A whole evaluation by the keyboard alone: Tab to "Tarifa Verde", Space presses it, Tab through its panel
// to its "OK", Space accepts it, and Enter runs "Calcular" from wherever the focus is.
void TestElectricMotorWindow::keyboardOnlyEvaluation() {
    calculate()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(calculate()->hasFocus());
    QTest::keyClick(calculate(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), greenButton());
    QTest::keyClick(greenButton(), Qt::Key_Space);
    QVERIFY(greenButton()->isChecked());
    QVERIFY(!greenPanel()->isHidden());
    // The focus went on into the panel.
    QCOMPARE(QApplication::focusWidget(), box("greenConsumptionEdit"));
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), greenOk());
    QTest::keyClick(greenOk(), Qt::Key_Space);
    QVERIFY(greenPanel()->isHidden());
    QVERIFY(dialogs().messages.isEmpty());
    // Enter in a box, with the value just typed there.
    BoundEdit* icms = box("icmsEdit");
    typeInto(icms, QStringLiteral("17"));
    QTest::keyClick(icms, Qt::Key_Return);
    QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().messages.join(QLatin1Char('|'))));
    QVERIFY(!window->isVisible());
    QVERIFY(program().resultsWindow().isVisible());
    QVERIFY(program().resultsWindow().record() != nullptr);
    QCOMPARE(program().resultsWindow().cell(2, 0), QStringLiteral("1299,03"));
}

// Enter first leaves the box as Tab would: a value its rule refuses is named, the focus stays in the box
// and nothing is calculated (the keypad's Enter the same).
void TestElectricMotorWindow::enterWithARefusedValueRunsNothing_data() {
    QTest::addColumn<int>("key");
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
}

void TestElectricMotorWindow::enterWithARefusedValueRunsNothing() {
    QFETCH(int, key);
    click(greenButton());
    click(greenOk());
    BoundEdit* life = box("networkLifeEdit");
    typeInto(life, QStringLiteral("0"));
    QTest::keyClick(life, static_cast<Qt::Key>(key),
                    key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
    QCOMPARE(dialogs().messages, QStringList{u8("Vida Útil da Rede Elétrica (anos) deve ser maior que 0.")});
    QTRY_VERIFY(life->hasFocus());
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QVERIFY(program().resultsWindow().record() == nullptr);
}

// Enter on another push button presses that button, not "Calcular".
void TestElectricMotorWindow::enterOnAnotherButtonPressesIt() {
    QPushButton* help = find<QPushButton>("helpButton");
    help->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(help->hasFocus());
    QTest::keyClick(help, Qt::Key_Return);
    QVERIFY(program().help().window() && program().help().window()->isVisible());
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    program().help().window()->hide();
}

// The demand tariff is one value of the project: each panel says so under its demand box.
void TestElectricMotorWindow::demandNoteInBothPanels() {
    const std::pair<QToolButton*, const char*> panels[] = {{greenButton(), "greenDemandNote"},
                                                           {conventionalButton(), "conventionalDemandNote"}};
    for (const auto& [button, note] : panels) {
        click(button);
        auto* label = find<QLabel>(note);
        QVERIFY(label->isVisible());
        QCOMPARE(label->text(), u8("Tarifa de demanda: a mesma para as duas tarifas"));
        QFrame* panel = qobject_cast<QFrame*>(label->parentWidget());
        QVERIFY(panel && panel->rect().contains(label->geometry()));
        // Under the demand box, above the next one, and no control of the panel under it.
        for (QWidget* control : panel->findChildren<QWidget*>())
            if (control != label && control->isVisible() && !qobject_cast<QLabel*>(control))
                QVERIFY2(!control->geometry().intersects(label->geometry()),
                         qPrintable(control->objectName()));
        (button == greenButton() ? greenOk() : conventionalOk())->setFocus();
        window->showStoredTariff();
    }
}

#include "tst_electricmotorwindow.moc"
