// The diesel motor window: its frame without buttons, commit on leaving, a whole evaluation, the failed
// sweep and its way out, closing, and the end of the program with a value typed in it.
#include "tests/fixtures/keyboardwalk.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/boundcontrols.h"
#include "ui/dieselmotorwindow.h"

#include <QLabel>
#include <QPointer>

#include <QPushButton>
#include <optional>

using namespace jaravel;
using namespace jaravel::testing;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// How often a window was shown and raised: every time the program brings it up it raises it, and shows it
// when it was hidden.
class BringUps : public QObject {
public:
    explicit BringUps(QWidget* window) { window->installEventFilter(this); }
    int shows = 0;
    int raises = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show)
            ++shows;
        else if (event->type() == QEvent::ZOrderChange)
            ++raises;
        return false;
    }
};

} // namespace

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
    void refusedRateStaysAndLeavesToMain_data();
    void refusedRateStaysAndLeavesToMain();
    void closingShowsResults();
    void resultsComeUpOnce_data();
    void resultsComeUpOnce();
    void noFactorOpensResults();
    void boxesNamedByTheirCaptions();
    void typedValueAtTheEnd_data();
    void typedValueAtTheEnd();
    void endingLeavesAnotherProgramsBoxes();
    void calculateLeavesTheBoxFirst_data();
    void calculateLeavesTheBoxFirst();
    void keyboardWalk_data();
    void keyboardWalk();
    void enterRunsCalculate_data();
    void enterRunsCalculate();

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

void TestDieselMotorWindow::refusedRateStaysAndLeavesToMain_data() {
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("Voltar") << false;
    QTest::newRow("Esc") << true;
}

// The diesel model cannot fail on values its rules let through: a rate below its least value is named
// before any sweep; the window stays, nothing is stored, and the way out goes back to the main window
// without the results.
void TestDieselMotorWindow::refusedRateStaysAndLeavesToMain() {
    QFETCH(bool, byEscape);
    project().setFactors(Factor::OperatingMonths, {4, 6, 8}, {{Factor::InterestRate, 0.001}});
    QTest::mouseClick(calculate(), Qt::LeftButton);
    QCOMPARE(dialogs().messages,
             QStringList{QStringLiteral("taxa de juros (% a.a.) deve estar entre 0,01 e 100.")});
    QVERIFY(dialogs().errors.isEmpty());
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

void TestDieselMotorWindow::resultsComeUpOnce_data() {
    QTest::addColumn<bool>("factorChosen");
    QTest::addColumn<bool>("calculate");
    QTest::newRow("Calcular, a sweep") << true << true;
    QTest::newRow("Calcular, no factor chosen") << false << true;
    QTest::newRow("closed without a sweep") << true << false;
}

// Each "Calcular" (and each close without one) brings the results window up once, filled with the record
// of that evaluation; so does every later one, after the user came back through the main window.
void TestDieselMotorWindow::resultsComeUpOnce() {
    QFETCH(bool, factorChosen);
    QFETCH(bool, calculate);
    const FactorChoice choice = factorChosen ? FactorChoice{Factor::OperatingMonths, 3} : FactorChoice{};
    start(choice);
    QVERIFY(!QTest::currentTestFailed());
    ResultsWindow* r = &program().resultsWindow();
    BringUps bringUps(r);
    for (int run = 1; run <= 2; ++run) {
        if (run > 1) {
            r->close();
            QVERIFY(program().mainWindow().isVisible());
            openFromMainWindow(choice);
            QVERIFY(!QTest::currentTestFailed());
            // A different price each time: the record shown is this run's.
            typeInto(fuelPriceBox(), QStringLiteral("0,75"));
        }
        bringUps.shows = bringUps.raises = 0;
        if (calculate)
            QTest::mouseClick(this->calculate(), Qt::LeftButton);
        else
            window->close();
        QVERIFY(dialogs().errors.isEmpty());
        QVERIFY(!window->isVisible());
        QVERIFY(r->isVisible());
        QVERIFY(!program().mainWindow().isVisible());
        QCOMPARE(bringUps.shows, 1);
        QCOMPARE(bringUps.raises, 1);
        if (!calculate) {
            QVERIFY(r->record() == nullptr);
            continue;
        }
        QVERIFY(r->record() != nullptr);
        QCOMPARE(r->record()->factor, choice.factor);
        if (factorChosen) {
            QCOMPARE(r->record()->levels.size(), std::size_t(3));
            // The total cost of the first level is the one this run's sweep stored, at this run's price.
            const double stored = project().stored(3, 0, "CTOTAL").value();
            QCOMPARE(r->cell(1, 0),
                     QString::number(stored, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(',')));
            if (run == 1)
                QCOMPARE(r->cell(1, 0), QStringLiteral("946,85"));
            else
                QVERIFY(stored > 946.86);
        } else {
            QCOMPARE(r->cell(1, 0), QString());
        }
    }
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

void TestDieselMotorWindow::typedValueAtTheEnd_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("stored");
    QTest::newRow("a number") << QStringLiteral("0,75") << std::optional<double>(0.75);
    QTest::newRow("a text that is no number") << QStringLiteral("7,5x") << std::optional<double>(0.5);
}

// The program ends (the session closes) while the user is typing in this window's box: a number is stored
// with the project, a text that is no number is left out without a word.
void TestDieselMotorWindow::typedValueAtTheEnd() {
    QFETCH(QString, text);
    QFETCH(std::optional<double>, stored);
    typeInto(fuelPriceBox(), text);
    QVERIFY(fuelPriceBox()->hasFocus());
    QVERIFY(fuelPriceBox()->isTextModified());
    QVERIFY(program().end());
    QVERIFY(dialogs().messages.isEmpty());
    QVERIFY(dialogs().errors.isEmpty());
    QVERIFY(!tables().mainTable().isOpen());
    QCOMPARE(project().stored(1, 0, "POLEO"), stored);
}

// Each program stores what is typed in its own windows: ending one leaves alone a box of another program
// running in the same process, which still holds what was typed and stores it at its own end.
void TestDieselMotorWindow::endingLeavesAnotherProgramsBoxes() {
    EvaluationProgram other;
    other.project.setMain(workedBaseInputs(), static_cast<int>(Tariff::NotChosen));
    other.project.setFactors(Factor::OperatingMonths, {4, 6, 8});
    other.program.start();
    other.openMotorWindow(FactorChoice{Factor::OperatingMonths, 3}, "dieselButton");
    auto* otherBox = child<BoundEdit>(&other.program.dieselMotorWindow(), "fuelPriceEdit");
    QVERIFY(otherBox && otherBox->isVisible());
    typeInto(otherBox, QStringLiteral("0,75"));
    QVERIFY(otherBox->isTextModified());

    QVERIFY(program().end());
    QVERIFY(otherBox->isTextModified());
    QCOMPARE(otherBox->text(), QStringLiteral("0,75"));
    QCOMPARE(other.program.tables().mainTable().value("POLEO"), std::optional<double>(0.5));
    QVERIFY(other.dialogs.messages.isEmpty());

    QVERIFY(other.program.end());
    QCOMPARE(other.project.stored(1, 0, "POLEO"), std::optional<double>(0.75));
}

// "Calcular" run without the box being left first (made to take no focus, as a key would run it): the value
// typed is stored and evaluated; a text refused is said, keeps the focus, and nothing is evaluated.
void TestDieselMotorWindow::calculateLeavesTheBoxFirst_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the evaluation runs
    QTest::newRow("a price") << "0,6" << QString();
    QTest::newRow("not a number") << "0,5x" << invalidNumberMessage();
    QTest::newRow("zero") << "0"
                          << QString::fromUtf8(
                                 "Preço do Óleo Diesel na Propriedade (R$/litro) deve ser maior que 0.");
}

void TestDieselMotorWindow::calculateLeavesTheBoxFirst() {
    QFETCH(QString, typed);
    QFETCH(QString, message);
    const std::optional<double> before = project().stored(1, 0, "POLEO");
    typeInto(fuelPriceBox(), typed);
    calculate()->setFocusPolicy(Qt::NoFocus);
    QTest::mouseClick(calculate(), Qt::LeftButton);
    QVERIFY(dialogs().errors.isEmpty());
    if (message.isEmpty()) {
        QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().messages.join(QLatin1Char('|'))));
        QCOMPARE(project().stored(1, 0, "POLEO"), std::optional<double>(0.6));
        QVERIFY(!window->isVisible());
        QVERIFY(program().resultsWindow().isVisible());
        return;
    }
    QCOMPARE(dialogs().messages, QStringList{message});
    QVERIFY(window->isVisible());
    QVERIFY(!program().resultsWindow().isVisible());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(fuelPriceBox()));
    QCOMPARE(fuelPriceBox()->text(), typed);
    if (typed == "0,5x")
        QCOMPARE(project().stored(1, 0, "POLEO"), before);
}

// Keyboard only: Tab goes round the two boxes and the three buttons, each stop visible and showing the
// focus.
void TestDieselMotorWindow::keyboardWalk_data() {
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("order");
    QTest::newRow("Tab") << false
                         << QStringList{"consumptionEdit", "calculateButton", "helpButton", "backButton",
                                        "fuelPriceEdit"};
    QTest::newRow("Shift+Tab") << true
                               << QStringList{"backButton", "helpButton", "calculateButton",
                                              "consumptionEdit", "fuelPriceEdit"};
}

void TestDieselMotorWindow::keyboardWalk() {
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    fuelPriceBox()->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(fuelPriceBox()->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

// Enter runs "Calcular" with the value just typed in the box the user is in; a value refused is named,
// the focus stays in its box and nothing runs.
void TestDieselMotorWindow::enterRunsCalculate_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("runs");
    QTest::newRow("a good price") << "0,5" << true;
    QTest::newRow("a price of 0") << "0" << false;
}

void TestDieselMotorWindow::enterRunsCalculate() {
    QFETCH(QString, typed);
    QFETCH(bool, runs);
    typeInto(fuelPriceBox(), typed);
    QTest::keyClick(fuelPriceBox(), Qt::Key_Return);
    QCOMPARE(window->isVisible(), !runs);
    QCOMPARE(program().resultsWindow().isVisible(), runs);
    if (runs) {
        QVERIFY(dialogs().messages.isEmpty());
        QCOMPARE(project().stored(1, 0, "POLEO"), std::optional<double>(0.5));
        QVERIFY(program().resultsWindow().record() != nullptr);
    } else {
        QCOMPARE(dialogs().messages,
                 QStringList{QString::fromUtf8(
                     "Preço do Óleo Diesel na Propriedade (R$/litro) deve ser maior que 0.")});
        QTRY_VERIFY(fuelPriceBox()->hasFocus());
    }
}

QTEST_MAIN(TestDieselMotorWindow)
#include "tst_dieselmotorwindow.moc"
