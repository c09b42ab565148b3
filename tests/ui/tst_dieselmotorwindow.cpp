// The diesel motor window: its frame without buttons, commit on leaving, a whole evaluation, the failed
// sweep and its way out, and closing.
#include "tests/ui/evaluationfixture.h"
#include "ui/boundcontrols.h"
#include "ui/dieselmotorwindow.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>

using namespace jaravel;
using namespace jaravel::testing;

class TestDieselMotorWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useBrazilianLocale(); }
    void init() { start(FactorChoice{Factor::OperatingMonths, 3}); }
    void cleanup();

    void windowLayout();
    void fullEvaluation();
    void emptyPriceIsNamed();
    void zeroPriceNamedWhereTyped();
    void failedSweepStaysAndLeavesToMain_data();
    void failedSweepStaysAndLeavesToMain();
    void closingShowsResults();
    void noFactorOpensResults();
    void boxesNamedByTheirCaptions();

private:
    // A run of the program with the worked example and the operating-months levels 4, 6 and 8, in which the
    // user chose `choice` in the main window and opened this window from it.
    void start(const FactorChoice& choice);
    // From the main window into this window, as start() does.
    void openFromMainWindow(const FactorChoice& choice);
    BoundEdit* fuelPriceBox() const { return child<BoundEdit>(window, "fuelPriceEdit"); }
    BoundEdit* consumptionBox() const { return child<BoundEdit>(window, "consumptionEdit"); }
    QPushButton* calculate() const { return child<QPushButton>(window, "calculateButton"); }

    ScriptedDialogs& dialogs() { return run->dialogs; }
    Program& program() { return run->program; }
    EvaluationProject& project() { return run->project; }
    ProjectTables& tables() { return program().tables(); }

    std::unique_ptr<EvaluationProgram> run;
    DieselMotorWindow* window = nullptr;
};

void TestDieselMotorWindow::start(const FactorChoice& choice) {
    window = nullptr;
    run.reset();
    run = std::make_unique<EvaluationProgram>();
    project().setMain(workedBaseInputs(), static_cast<int>(Tariff::NotChosen));
    project().setFactors(Factor::OperatingMonths, {4, 6, 8});
    program().start();
    openFromMainWindow(choice);
}

void TestDieselMotorWindow::openFromMainWindow(const FactorChoice& choice) {
    run->openMotorWindow(choice, "dieselButton");
    window = &program().dieselMotorWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QCOMPARE(window->choice().factor, choice.factor);
}

void TestDieselMotorWindow::cleanup() {
    window = nullptr;
    run.reset();
}

void TestDieselMotorWindow::windowLayout() {
    QCOMPARE(window->windowTitle(), QStringLiteral("Dados do Motor Diesel"));
    QCOMPARE(window->size(), QSize(337, 300));
    // No buttons in the title bar.
    const Qt::WindowFlags flags = window->windowFlags();
    QVERIFY(flags & Qt::CustomizeWindowHint);
    QVERIFY(!(flags & (Qt::WindowCloseButtonHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint)));
    auto* helpButton = child<QPushButton>(window, "helpButton");
    auto* fuelPriceLabel = child<QLabel>(window, "fuelPriceLabel");
    auto* consumptionLabel = child<QLabel>(window, "consumptionLabel");
    QVERIFY(helpButton && fuelPriceLabel && consumptionLabel);
    QCOMPARE(fuelPriceBox()->geometry(), QRect(128, 80, 81, 21));
    QCOMPARE(consumptionBox()->geometry(), QRect(128, 168, 81, 21));
    QCOMPARE(calculate()->geometry(), QRect(211, 248, 75, 25));
    QCOMPARE(helpButton->geometry(), QRect(72, 248, 75, 25));
    QCOMPARE(calculate()->text(), QStringLiteral("Calcular"));
    QCOMPARE(helpButton->text(), QStringLiteral("Ajuda"));
    QCOMPARE(fuelPriceLabel->text(), QStringLiteral("Preço do Óleo Diesel na Propriedade (R$/litro) :"));
    QCOMPARE(consumptionLabel->text(), QStringLiteral("Consumo Específico (g/cv.h) :"));
    QCOMPARE(fuelPriceBox()->dataField(), std::string("POLEO"));
    QCOMPARE(consumptionBox()->dataField(), std::string("CONSESPEC"));
    QCOMPARE(fuelPriceBox()->text(), QStringLiteral("0,5"));
}

// Typed values are committed on leaving the box and used by the sweep; the results and the chart show the
// months levels 4, 6 and 8.
void TestDieselMotorWindow::fullEvaluation() {
    // An earlier evaluation left its chart; the user came back to this window through the main window.
    QTest::mouseClick(calculate(), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(&program().resultsWindow()));
    const QPointer<ChartWindow> oldChart(chartOf(program().chartWindow()));
    QVERIFY(!oldChart.isNull());
    program().resultsWindow().close();
    openFromMainWindow(FactorChoice{Factor::OperatingMonths, 3});
    dialogs().forget();

    project().setMainValue("POLEO", std::nullopt);
    project().setMainValue("CONSESPEC", std::nullopt);
    typeInto(fuelPriceBox(), QStringLiteral("0,5"));
    typeInto(consumptionBox(), QStringLiteral("200"));
    QTest::mouseClick(calculate(), Qt::LeftButton);

    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(dialogs().messages.isEmpty());
    QCOMPARE(project().stored(1, 0, "CONSESPEC"), std::optional<double>(200));
    QVERIFY(tables().mainTable().isEditing());

    // A fresh chart replaced the old one; the diesel window closed; the main window stays hidden.
    QVERIFY(oldChart.isNull());
    ChartWindow* chart = chartOf(program().chartWindow());
    QVERIFY(chart != nullptr);
    ResultsWindow* r = &program().resultsWindow();
    QVERIFY(!window->isVisible());
    QVERIFY(r->isVisible());
    QVERIFY(!program().mainWindow().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(r));

    const std::vector<std::vector<double>> rows = {
        {160, 16, 200, 415.9, 946.8525}, {240, 24, 300, 603.9, 1134.8525}, {320, 32, 400, 791.9, 1322.8525}};
    const std::vector<std::string> columns = {"CENERGIA", "CMANUT", "CAGUA", "CVARIAVEL", "CTOTAL"};
    for (int row = 0; row < 3; ++row)
        for (std::size_t c = 0; c < columns.size(); ++c)
            QCOMPARE(qRound(project().stored(3, row, columns[c]).value() * 10000),
                     qRound(rows[static_cast<std::size_t>(row)][c] * 10000));
    // The diesel model has no demand or consumption charge.
    QVERIFY(!project().stored(3, 0, "DANUAL").has_value());

    QCOMPARE(gridColumn(r, 1), (QStringList{"946,85", "94,69", "78,90", "67,63", "59,18", "52,60", "47,34"}));
    // 1134,85 / 10 is 113,485 to 15 digits: the half rounds up although the binary value lies just below.
    QCOMPARE(gridColumn(r, 2),
             (QStringList{"1134,85", "113,49", "94,57", "81,06", "70,93", "63,05", "56,74"}));
    QCOMPARE(gridColumn(r, 3),
             (QStringList{"1322,85", "132,29", "110,24", "94,49", "82,68", "73,49", "66,14"}));
    QCOMPARE(chart->chartTitle(), QStringLiteral("Meses de Operação por ano"));
    QCOMPARE(chart->series(1)->name(), QStringLiteral(" 4meses"));
    QCOMPARE(seriesY(chart, 2), (QList<double>{113.49, 94.57, 81.06, 70.93, 63.05, 56.74}));
}

// A fuel price left empty is missing: "Calcular" names it and puts the focus in its box; nothing is
// computed.
void TestDieselMotorWindow::emptyPriceIsNamed() {
    typeInto(fuelPriceBox(), QString());
    QTest::mouseClick(calculate(), Qt::LeftButton);
    QCOMPARE(dialogs().messages,
             QStringList{QString::fromUtf8(
                 "Valores Incompletos: falta Preço do Óleo Diesel na Propriedade (R$/litro).")});
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(!project().stored(1, 0, "POLEO").has_value());
    for (int row = 0; row < 3; ++row)
        QVERIFY(!project().stored(3, row, "CENERGIA").has_value());
    QVERIFY(!program().resultsWindow().isVisible());
    QVERIFY(window->isVisible());
    QTRY_VERIFY(fuelPriceBox()->hasFocus());
}

// A price of 0 is named as it is typed, and the box keeps the focus.
void TestDieselMotorWindow::zeroPriceNamedWhereTyped() {
    typeInto(fuelPriceBox(), QStringLiteral("0"));
    QTest::keyClick(fuelPriceBox(), Qt::Key_Tab);
    QCOMPARE(dialogs().messages,
             QStringList{
                 QString::fromUtf8("Preço do Óleo Diesel na Propriedade (R$/litro) deve ser maior que 0.")});
    QTRY_VERIFY(fuelPriceBox()->hasFocus());
    QCOMPARE(project().stored(1, 0, "POLEO"), std::optional<double>(0));
}

void TestDieselMotorWindow::failedSweepStaysAndLeavesToMain_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Voltar") << false;
    QTest::newRow("Esc") << true;
}

// A rate so small that the recovery factor's divisor is 0 fails (a rate of 0 would be named before); the
// window stays; the way out goes back to the main window without the results.
void TestDieselMotorWindow::failedSweepStaysAndLeavesToMain() {
    QFETCH(bool, byEscape);
    project().setFactors(Factor::OperatingMonths, {4, 6, 8}, {{Factor::InterestRate, 1e-300}});
    QTest::mouseClick(calculate(), Qt::LeftButton);
    QCOMPARE(dialogs().errors.size(), 1);
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QVERIFY(!program().mainWindow().isVisible());
    QVERIFY(!project().stored(3, 0, "CTOTAL").has_value());

    typeInto(fuelPriceBox(), QStringLiteral("0,75"));
    if (byEscape) {
        calculate()->setFocus(); // leaves the box, as a user pressing Esc elsewhere
        QTest::keyClick(window, Qt::Key_Escape);
    } else {
        QTest::mouseClick(child<QPushButton>(window, "backButton"), Qt::LeftButton);
    }
    QVERIFY(!window->isVisible());
    QVERIFY(program().mainWindow().isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QCOMPARE(project().stored(1, 0, "POLEO"), std::optional<double>(0.75));
}

void TestDieselMotorWindow::closingShowsResults() {
    window->close();
    QVERIFY(!window->isVisible());
    QVERIFY(program().resultsWindow().isVisible());
    QVERIFY(!program().mainWindow().isVisible());
}

// No factor chosen in the main window: "Calcular" runs no sweep and opens the results.
void TestDieselMotorWindow::noFactorOpensResults() {
    start(FactorChoice{});
    QVERIFY(!QTest::currentTestFailed());
    QTest::mouseClick(calculate(), Qt::LeftButton);
    ResultsWindow* r = &program().resultsWindow();
    QVERIFY(!window->isVisible());
    QVERIFY(r->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(r));
    for (int row = 0; row < 3; ++row)
        QVERIFY(!project().stored(3, row, "CTOTAL").has_value());
    QCOMPARE(r->cell(0, 0), QStringLiteral("Prod./Custo"));
    QCOMPARE(r->cell(1, 0), QString());
}

// A screen reader names each box by its caption.
void TestDieselMotorWindow::boxesNamedByTheirCaptions() {
    QCOMPARE(fuelPriceBox()->accessibleName(),
             QString::fromUtf8("Preço do Óleo Diesel na Propriedade (R$/litro)"));
    QCOMPARE(consumptionBox()->accessibleName(), QString::fromUtf8("Consumo Específico (g/cv.h)"));
}

QTEST_MAIN(TestDieselMotorWindow)
#include "tst_dieselmotorwindow.moc"
