// "Simular" of the results window: a what-if worked out in memory equals the same values stored and
// calculated the usual way, a refused value is kept with its message, "Gravar no projeto" stores the values,
// and the named scenarios are kept, read again, compared, renamed and deleted; a damaged scenarios file is
// said and left alone with the tables.
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/columns.h"
#include "project/filestore.h"
#include "project/scenario.h"
#include "results/comparescenarios.h"
#include "results/evaluationrecord.h"
#include "results/scenariofile.h"
#include "tests/fixtures/keyboardwalk.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/comparisonchart.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/look/savednotice.h"
#include "ui/simulationwindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>

#include <algorithm>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const FactorChoice threeLevels{Factor::Evapotranspiration, 3};

// What a record shows: the increase grid's texts and every level's total, which the two ways must share.
struct Shown {
    std::vector<std::vector<QString>> grid;
    std::vector<double> totals;
    Motor motor;
    Tariff tariff;
    bool operator==(const Shown&) const = default;
};

Shown shown(const EvaluationRecord& r) {
    Shown s{increaseGridTexts(r, QLatin1Char(',')), {}, r.motor, r.tariff};
    for (const RecordLevel& level : r.levels)
        s.totals.push_back(level.terms.CTOTAL);
    return s;
}

QString joined(const Shown& s) {
    QStringList out;
    for (const auto& column : s.grid)
        out << QStringList(column.begin(), column.end()).join(QLatin1Char('|'));
    for (double t : s.totals)
        out << QString::number(t, 'g', 17);
    return out.join(QLatin1Char('\n'));
}

// Counts the stores: each crash-safe store ends with one flush of the folder.
class StoreCounter final : public StoreSync {
public:
    int writeOutData(int) override { return 0; }
    int syncData(int) override { return 0; }
    int syncDirectory(int) override {
        ++stores;
        return 0;
    }
    int stores = 0;
};

} // namespace

class TestSimulationWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useBrazilianLocale(); }
    void init();
    void cleanup() { run.reset(); }

    void priceChangeTakesTwoActionsFromResults();
    void whatIfEqualsStoredAndCalculated_data();
    void whatIfEqualsStoredAndCalculated();
    void refusedValueKeptWithItsMessage_data();
    void refusedValueKeptWithItsMessage();
    void storeIntoProjectStoresTheValues();
    void storeIntoProjectDeclinedOrRefusedStoresNothing();
    void storeIntoProjectRefusedWhileAMotorWindowIsOpen();
    void storeIntoProjectIsOneStoreATable_data();
    void storeIntoProjectIsOneStoreATable();
    void scenariosKeptReopenedAndCompared();
    void scenarioRenamedAndDeleted();
    void damagedScenariosFileSaidAndLeftAlone();
    void reportCarriesTheComparison();
    void closesWithTheResultsWindow();
    void noEvaluationNoSimulation();
    void escapeCloses();
    void keyboardWalk_data();
    void keyboardWalk();

private:
    // "Calcular" of the electric motor window (the project's green tariff) for three evapotranspiration
    // levels: the results window comes up with the record.
    void calculate();
    // Alt+S in the results window, as the user reaches Simular.
    SimulationWindow* openSimulation();
    template <typename T = QWidget> T* find(const char* name) {
        return child<T>(program().simulationWindow(), name);
    }
    // Chooses item `index` of a combo box from the keyboard, as the user does.
    void choose(const char* combo, int index);
    QByteArray scenarioFileBytes() {
        QFile f(scenarioFileName(project().mainFile));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The record of the values now stored, calculated the usual way ("Calcular").
    EvaluationRecord calculatedTheUsualWay(Motor motor) {
        const Evaluation e = runRecordedEvaluation(program().tables(), {motor, threeLevels, true});
        return e.record.value_or(EvaluationRecord{});
    }

    Program& program() { return run->program; }
    EvaluationProject& project() { return run->project; }
    ScriptedDialogs& dialogs() { return run->dialogs; }
    ResultsWindow* results() { return &program().resultsWindow(); }

    std::unique_ptr<EvaluationProgram> run;
};

void TestSimulationWindow::init() {
    run = std::make_unique<EvaluationProgram>();
    project().setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    project().setFactors(Factor::Evapotranspiration, {4, 5, 6});
}

void TestSimulationWindow::calculate() {
    program().start();
    run->openMotorWindow(threeLevels, "electricButton");
    ElectricMotorWindow* motor = &program().electricMotorWindow();
    QVERIFY(QTest::qWaitForWindowActive(motor));
    QTest::mouseClick(child<QPushButton>(motor, "calculateButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(results()));
}

SimulationWindow* TestSimulationWindow::openSimulation() {
    QTest::keyClick(results(), Qt::Key_S, Qt::AltModifier);
    // A mnemonic clicks its button as an animation, a moment later.
    if (!QTest::qWaitFor([this] { return program().simulationWindow() != nullptr; }))
        return nullptr;
    SimulationWindow* w = program().simulationWindow();
    if (w && !QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

void TestSimulationWindow::choose(const char* combo, int index) {
    auto* box = find<QComboBox>(combo);
    QVERIFY(box);
    box->setFocus();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// From the results window, a new palm-heart price is two actions: Alt+S brings Simular up with the price's
// box focused and its text selected, and typing the price replaces it; the answer follows as it is typed,
// with no button, and nothing is written.
void TestSimulationWindow::priceChangeTakesTwoActionsFromResults() {
    calculate();
    const QList<QByteArray> before = projectFileBytes(program().tables());
    int actions = 0;
    SimulationWindow* w = openSimulation();
    ++actions;
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QLineEdit* price = w->valueBox(column::PPAL);
    QVERIFY(price);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(price));
    QCOMPARE(price->selectedText(), QStringLiteral("2"));
    const QString storedGrid = joined(shown(*w->stored()));
    QCOMPARE(joined(shown(*w->simulated()->evaluation.record)), storedGrid);

    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    ++actions;
    QVERIFY(actions <= 3);
    QCOMPARE(price->text(), QStringLiteral("10"));
    QVERIFY(w->simulated()->completed());
    QCOMPARE_NE(joined(shown(*w->simulated()->evaluation.record)), storedGrid);
    QCOMPARE(child<QLabel>(w, "headingLabel")->text(),
             QStringLiteral("Motor elétrico · Tarifa Verde · Preço do palmito de primeira: 10,00 R$/kg"));
    // The level table shows the stored and the simulated total of each level and their difference.
    auto* levels = find<QTableWidget>("levelTable");
    QCOMPARE(levels->rowCount(), 3);
    QCOMPARE(levels->item(1, 2)->text(), QStringLiteral("1299,03"));
    QCOMPARE(levels->item(1, 3)->text(), QStringLiteral("1299,03"));
    QCOMPARE(levels->item(1, 4)->text(), QStringLiteral("0,00"));
    QCOMPARE(projectFileBytes(program().tables()), before);
    QVERIFY(!QFile::exists(scenarioFileName(project().mainFile)));
}

void TestSimulationWindow::whatIfEqualsStoredAndCalculated_data() {
    QTest::addColumn<QString>("price"); // typed into the price's box; empty: left as it is
    QTest::addColumn<int>("motor");     // 0 electric, 1 diesel
    QTest::addColumn<int>("tariff");    // 0 green, 1 conventional A
    QTest::newRow("price") << QStringLiteral("10") << 0 << 0;
    QTest::newRow("diesel motor") << QString() << 1 << 0;
    QTest::newRow("conventional tariff") << QString() << 0 << 1;
    QTest::newRow("price and diesel motor") << QStringLiteral("7,5") << 1 << 0;
    QTest::newRow("thousands, the plausible edge") << QStringLiteral("1.000") << 0 << 1;
    QTest::newRow("decimals") << QStringLiteral("12,75") << 0 << 1;
}

// The simulation of changed values equals those values stored and calculated the usual way.
void TestSimulationWindow::whatIfEqualsStoredAndCalculated() {
    QFETCH(QString, price);
    QFETCH(int, motor);
    QFETCH(int, tariff);
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    if (!price.isEmpty()) {
        w->valueBox(column::PPAL)->selectAll();
        QTest::keyClicks(w->valueBox(column::PPAL), price);
    }
    choose("motorChoice", motor);
    if (motor == 0)
        choose("tariffChoice", tariff);
    QVERIFY2(w->refusal().isEmpty(), qPrintable(w->refusal()));
    QVERIFY(w->simulated()->completed());
    const Shown simulated = shown(*w->simulated()->evaluation.record);

    if (!price.isEmpty())
        project().setMainValue("PPAL", readTypedNumber(price).value);
    project().setMainValue("MOTOR", tariff);
    const Shown usual = shown(calculatedTheUsualWay(motor == 1 ? Motor::Diesel : Motor::Electric));
    QCOMPARE(joined(simulated), joined(usual));
    QVERIFY(simulated == usual);
}

void TestSimulationWindow::refusedValueKeptWithItsMessage_data() {
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // empty: the value rules' own message for the value
    QTest::newRow("price of 0") << QByteArray("PPAL") << QStringLiteral("0") << QString();
    QTest::newRow("not a number") << QByteArray("PPAL") << QStringLiteral("dez")
                                  << QStringLiteral("Valor inválido: digite um número.");
    QTest::newRow("profitability past 100") << QByteArray("LUC") << QStringLiteral("120") << QString();
    QTest::newRow("blank salary") << QByteArray("SALARIO") << QString()
                                  << missingValueMessage(valueName(RuleScope::Base, column::SALARIO));
}

// A value its rule refuses stays in its box with the rule's message; the simulation goes on with the
// project's value, and neither "Gravar no projeto" nor "Guardar cenário" takes it.
void TestSimulationWindow::refusedValueKeptWithItsMessage() {
    QFETCH(QByteArray, column);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    if (message.isEmpty())
        message =
            checkTypedValue(RuleScope::Base, column.toStdString(), readTypedNumber(typed).value)->message;
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    QLineEdit* box = w->valueBox(column.toStdString());
    QVERIFY(box);
    box->setFocus();
    box->selectAll();
    if (typed.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        QTest::keyClicks(box, typed);
    QCOMPARE(box->text(), typed);
    QCOMPARE(w->refusal(), message);
    auto* said = find<QLabel>("messageLabel");
    QVERIFY(said->isVisible());
    QVERIFY(said->text().contains(message));
    QVERIFY(w->changes().changes.empty());
    QCOMPARE(joined(shown(*w->simulated()->evaluation.record)), joined(shown(*w->stored())));

    const QList<QByteArray> before = projectFileBytes(program().tables());
    QTest::mouseClick(find<QPushButton>("storeButton"), Qt::LeftButton);
    find<QLineEdit>("scenarioNameEdit")->setText(QStringLiteral("Errado"));
    QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
    QCOMPARE(dialogs().messages, QStringList({message, message}));
    QVERIFY(dialogs().questions.isEmpty());
    QCOMPARE(projectFileBytes(program().tables()), before);
    QVERIFY(!QFile::exists(scenarioFileName(project().mainFile)));

    // Typed right again, the value is taken.
    box->selectAll();
    QTest::keyClicks(box, QStringLiteral("3"));
    QVERIFY(w->refusal().isEmpty());
    QVERIFY(!said->isVisible());
    QCOMPARE(w->changes().changes.size(), std::size_t(1));
}

// "Gravar no projeto" asks first, then writes the changed values into the main table alone, and the
// simulation starts over from them.
void TestSimulationWindow::storeIntoProjectStoresTheValues() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    choose("tariffChoice", 1);
    const QList<QByteArray> before = projectFileBytes(program().tables());
    const Shown simulated = shown(*w->simulated()->evaluation.record);
    QSignalSpy stored(w, &SimulationWindow::valuesStored);
    QTest::mouseClick(find<QPushButton>("storeButton"), Qt::LeftButton);
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(stored.count(), 1);
    QCOMPARE(project().stored(1, 0, "PPAL"), std::optional<double>(10));
    QCOMPARE(project().stored(1, 0, "MOTOR"), std::optional<double>(1));
    const QList<QByteArray> after = projectFileBytes(program().tables());
    QCOMPARE_NE(after[0], before[0]);
    QCOMPARE(after.mid(1), before.mid(1));
    // The project's values are now the simulated ones: nothing is left to change.
    QVERIFY(w->changes().changes.empty());
    QCOMPARE(child<QLabel>(w, "project_PPAL")->text(), QStringLiteral("10"));
    QCOMPARE(joined(shown(calculatedTheUsualWay(Motor::Electric))), joined(simulated));
}

void TestSimulationWindow::storeIntoProjectDeclinedOrRefusedStoresNothing() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    const QList<QByteArray> before = projectFileBytes(program().tables());
    // Nothing changed: said, nothing asked.
    QTest::mouseClick(find<QPushButton>("storeButton"), Qt::LeftButton);
    QCOMPARE(dialogs().messages,
             QStringList{QStringLiteral("Nenhum valor do projeto foi mudado na simulação.")});
    QVERIFY(dialogs().questions.isEmpty());
    // Declined.
    w->valueBox(column::PPAL)->selectAll();
    QTest::keyClicks(w->valueBox(column::PPAL), QStringLiteral("10"));
    dialogs().confirmAnswer = false;
    QTest::mouseClick(find<QPushButton>("storeButton"), Qt::LeftButton);
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(projectFileBytes(program().tables()), before);
    QCOMPARE(w->changes().changes.size(), std::size_t(1));
}

// A motor window opened from the main window beside Simular edits the same values: "Gravar no projeto" is
// refused while it is open, and goes through once it is closed.
void TestSimulationWindow::storeIntoProjectRefusedWhileAMotorWindowIsOpen() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    w->valueBox(column::PPAL)->end(false);
    QTest::keyClicks(w->valueBox(column::PPAL), QStringLiteral("0"));
    QVERIFY(w->refusal().isEmpty());
    QVERIFY(program().mainWindow().isVisible());
    run->openMotorWindow(threeLevels, "dieselButton");
    QVERIFY(QTest::qWaitForWindowActive(&program().dieselMotorWindow()));
    const QList<QByteArray> before = projectFileBytes(program().tables());
    QTest::mouseClick(find<QPushButton>("storeButton"), Qt::LeftButton);
    QCOMPARE(dialogs().messages,
             QStringList{QStringLiteral("Feche a janela do motor (ou a entrada de variáveis) "
                                        "antes de gravar a simulação no projeto.")});
    QVERIFY(dialogs().questions.isEmpty());
    QCOMPARE(projectFileBytes(program().tables()), before);
    program().dieselMotorWindow().hide();
    QTest::mouseClick(find<QPushButton>("storeButton"), Qt::LeftButton);
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(project().stored(1, 0, "PPAL"), std::optional<double>(20));
}

void TestSimulationWindow::storeIntoProjectIsOneStoreATable_data() {
    QTest::addColumn<QStringList>("typed"); // column=text, typed into the column's box
    QTest::addColumn<int>("stores");
    QTest::newRow("price") << QStringList{QStringLiteral("PPAL=10")} << 1;
    QTest::newRow("price and salary")
        << QStringList{QStringLiteral("PPAL=10"), QStringLiteral("SALARIO=400")} << 1;
    QTest::newRow("price and the area")
        << QStringList{QStringLiteral("PPAL=10"), QStringLiteral("AREA=20")} << 2;
}

// "Gravar no projeto" stores each table it changes once: the main record's values in one store, a factor's
// single value in its own table's.
void TestSimulationWindow::storeIntoProjectIsOneStoreATable() {
    QFETCH(QStringList, typed);
    QFETCH(int, stores);
    StoreCounter counter;
    ProjectTables tables(counter);
    EvaluationProject p(tables);
    p.setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    p.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const Evaluation e = runRecordedEvaluation(tables, {Motor::Electric, threeLevels, true});
    QVERIFY(e.record);
    ScriptedDialogs answers;
    SimulationWindow w(tables, answers);
    w.show();
    w.simulate(*e.record);
    for (const QString& entry : typed) {
        const QStringList parts = entry.split(QLatin1Char('='));
        QLineEdit* box = w.valueBox(parts[0].toStdString());
        QVERIFY(box);
        box->selectAll();
        QTest::keyClicks(box, parts[1]);
    }
    QVERIFY(w.refusal().isEmpty());
    const int before = counter.stores;
    QTest::mouseClick(child<QPushButton>(&w, "storeButton"), Qt::LeftButton);
    QCOMPARE(answers.questions.size(), 1);
    QCOMPARE(counter.stores - before, stores);
    QCOMPARE(p.stored(1, 0, "PPAL"), std::optional<double>(10));
}

// Two scenarios kept under their names, read back when Simular opens again, one opened into the boxes, and
// both compared with the project's values: the same totals as the usual calculation, the cheapest marked.
void TestSimulationWindow::scenariosKeptReopenedAndCompared() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    auto* name = find<QLineEdit>("scenarioNameEdit");
    name->setText(QStringLiteral("Preço 10"));
    QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
    w->valueBox(column::PPAL)->setText(QString());
    QTest::keyClicks(w->valueBox(column::PPAL), QStringLiteral("2"));
    choose("motorChoice", 1);
    name->setText(QStringLiteral("Diesel"));
    QTest::keyClick(name, Qt::Key_Return);
    QVERIFY2(dialogs().messages.isEmpty(), qPrintable(dialogs().messages.join('\n')));
    const std::vector<Scenario> kept = readProjectScenarios(program().tables());
    QCOMPARE(kept.size(), std::size_t(2));
    QCOMPARE(kept[0].name, QStringLiteral("Preço 10"));
    QCOMPARE(kept[0].changes, std::vector<ValueChange>({{"PPAL", 10}}));
    QCOMPARE(kept[1].motor, std::optional<Motor>(Motor::Diesel));
    QVERIFY(kept[1].changes.empty());

    // Opened again: the list reads the file, and a scenario opened puts its values in the boxes.
    w->close();
    QTest::mouseClick(child<QPushButton>(results(), "simulateButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto* list = find<QListWidget>("scenarioList");
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->item(1)->text(), QStringLiteral("Diesel"));
    QVERIFY(w->valueBox(column::PPAL)->text() == QStringLiteral("2"));
    QVERIFY(w->openScenario(QStringLiteral("Preço 10")));
    QCOMPARE(w->valueBox(column::PPAL)->text(), QStringLiteral("10"));
    QCOMPARE(find<QComboBox>("motorChoice")->currentIndex(), 0);
    QVERIFY(w->openScenario(QStringLiteral("Diesel")));
    QCOMPARE(find<QComboBox>("motorChoice")->currentIndex(), 1);
    QCOMPARE(w->simulated()->option.motor, Motor::Diesel);

    // The comparison: the base and both, ticked in the list.
    const ScenarioComparison& c = w->comparison();
    QCOMPARE(c.scenarios.size(), std::size_t(3));
    QCOMPARE(c.scenarios[0].name, QString::fromUtf8(baseScenarioName));
    const EvaluationRecord electric = calculatedTheUsualWay(Motor::Electric);
    const EvaluationRecord diesel = calculatedTheUsualWay(Motor::Diesel);
    for (std::size_t i = 0; i < 3; ++i) {
        QCOMPARE(c.scenarios[0].totals[i], roundedMoney(electric.levels[i].terms.CTOTAL));
        QCOMPARE(c.scenarios[1].totals[i], roundedMoney(electric.levels[i].terms.CTOTAL));
        QCOMPARE(c.scenarios[2].totals[i], roundedMoney(diesel.levels[i].terms.CTOTAL));
        QCOMPARE(c.cheapest[i], 2);
        QCOMPARE(c.scenarios[2].increases[i], diesel.increase.columns[i].percentages[0]);
    }
    // A higher price needs a smaller increase to pay the same cost.
    QVERIFY(c.scenarios[1].increases[0] < c.scenarios[0].increases[0]);
    auto* table = find<QTableWidget>("comparisonTable");
    QCOMPARE(table->horizontalHeaderItem(2)->text(), QStringLiteral("Diesel"));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("Preço do palmito de primeira (R$/kg): 10"));
    QCOMPARE(table->item(2, 2)->text(), QStringLiteral("1074,85 (mais barato)"));
    QCOMPARE(table->item(2, 0)->text(), QStringLiteral("1239,03"));
    // The costs are drawn from zero: a difference of a few reais looks as small as it is.
    const std::optional<std::pair<double, double>> axis =
        find<ComparisonChart>("comparisonChart")->costAxis();
    QVERIFY(axis);
    QCOMPARE(axis->first, 0.0);
    QVERIFY(axis->second > 1194.85);
    QCOMPARE(find<ComparisonChart>("comparisonChart")->lineNames(),
             QStringList({QStringLiteral("Projeto"), QStringLiteral("Preço 10"), QStringLiteral("Diesel")}));
    // Unticked, a scenario leaves the comparison.
    list->item(0)->setCheckState(Qt::Unchecked);
    QCOMPARE(w->comparison().scenarios.size(), std::size_t(2));
    QCOMPARE(w->comparison().scenarios[1].name, QStringLiteral("Diesel"));

    // The comparison exported as CSV holds the table.
    const QString csv = project().dir.filePath(QStringLiteral("comparacao.csv"));
    dialogs().saveAnswers.push_back(csv);
    QTest::mouseClick(find<QPushButton>("exportComparisonButton"), Qt::LeftButton);
    QFile file(csv);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QStringLiteral(";Projeto;Diesel\n")));
    QVERIFY(text.contains(QStringLiteral("1074,85 (mais barato)")));
    // The window says where the file went.
    SavedNotice* notice = SavedNotice::of(w);
    QVERIFY(notice && notice->isVisible());
    QVERIFY(child<QLabel>(notice, "savedNoticeLine")->text().contains(QStringLiteral("comparacao.csv")));
}

void TestSimulationWindow::scenarioRenamedAndDeleted() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
    auto* name = find<QLineEdit>("scenarioNameEdit");
    name->setText(QStringLiteral("Preço 10"));
    QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
    auto* list = find<QListWidget>("scenarioList");
    QCOMPARE(list->count(), 1);
    // Kept again under the same name, it replaces the first once the user agrees.
    QTest::keyClicks(w->valueBox(column::PPAL), QStringLiteral("5"));
    QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
    QCOMPARE(dialogs().questions.size(), 1);
    QCOMPARE(readProjectScenarios(program().tables()).at(0).changes.at(0).value, 105.0);

    list->setCurrentRow(0);
    name->setText(QStringLiteral("Preço alto"));
    QTest::mouseClick(find<QPushButton>("renameScenarioButton"), Qt::LeftButton);
    QCOMPARE(readProjectScenarios(program().tables()).at(0).name, QStringLiteral("Preço alto"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("Preço alto"));

    list->setCurrentRow(0);
    dialogs().confirmAnswer = false;
    QTest::mouseClick(find<QPushButton>("deleteScenarioButton"), Qt::LeftButton);
    QCOMPARE(list->count(), 1);
    dialogs().confirmAnswer = true;
    QTest::mouseClick(find<QPushButton>("deleteScenarioButton"), Qt::LeftButton);
    QCOMPARE(list->count(), 0);
    QVERIFY(readProjectScenarios(program().tables()).empty());
}

// A scenarios file that cannot be read is said in the scenarios' panel, and neither it nor the tables are
// touched: no scenario is kept over it.
void TestSimulationWindow::damagedScenariosFileSaidAndLeftAlone() {
    calculate();
    const QByteArray damaged = "{\"formato\": \"jaravel-cenarios\", \"versao\": 1, \"cenarios\": [";
    {
        QFile f(scenarioFileName(project().mainFile));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }
    const QList<QByteArray> before = projectFileBytes(program().tables());
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    find<QTabWidget>("simulationTabs")->setCurrentIndex(1);
    auto* said = find<QLabel>("scenarioFileLabel");
    QVERIFY(said->isVisible());
    QVERIFY2(said->text().contains(QStringLiteral("fazenda.cenarios.json")), qPrintable(said->text()));
    QCOMPARE(find<QListWidget>("scenarioList")->count(), 0);
    // The simulation itself goes on.
    QTest::keyClicks(w->valueBox(column::PPAL), QStringLiteral("10"));
    QVERIFY(w->simulated()->completed());
    find<QLineEdit>("scenarioNameEdit")->setText(QStringLiteral("Preço 10"));
    QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
    QCOMPARE(dialogs().messages, QStringList{said->text()});
    QCOMPARE(scenarioFileBytes(), damaged);
    QCOMPARE(projectFileBytes(program().tables()), before);
}

// The report of the results window has a section comparing the project with every scenario it keeps.
void TestSimulationWindow::reportCarriesTheComparison() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    choose("motorChoice", 1);
    find<QLineEdit>("scenarioNameEdit")->setText(QStringLiteral("Diesel"));
    QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
    const QString pdf = project().dir.filePath(QStringLiteral("relatorio.pdf"));
    dialogs().saveAnswers.push_back(pdf);
    results()->activateWindow();
    QTest::mouseClick(child<QPushButton>(results(), "reportButton"), Qt::LeftButton);
    QVERIFY2(QFile::exists(pdf), qPrintable(dialogs().messages.join('\n')));
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(pdftotext.waitForFinished(30000));
    QCOMPARE(pdftotext.exitCode(), 0);
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY(text.contains(QStringLiteral("Comparação de cenários")));
    QStringList comparisonRow;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (line.simplified().startsWith(QStringLiteral("Custo total, nível 1")))
            comparisonRow << line.simplified();
    QCOMPARE(comparisonRow,
             QStringList{QStringLiteral("Custo total, nível 1 (4 mm/dia) 1239,03 1074,85 (mais barato)")});
}

// Simular is open only beside the results window: it goes with it, and no window that edits the project's
// values is open while it may store them.
void TestSimulationWindow::closesWithTheResultsWindow() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w && w->isVisible());
    results()->close();
    QVERIFY(!w->isVisible());
}

// Before any evaluation with a factor, "Simular…" says there is nothing to simulate and opens nothing.
void TestSimulationWindow::noEvaluationNoSimulation() {
    ResultsWindow* r = results();
    r->show();
    QTest::mouseClick(child<QPushButton>(r, "simulateButton"), Qt::LeftButton);
    QCOMPARE(dialogs().messages,
             QStringList{QStringLiteral("Não há avaliação: escolha um fator e calcule primeiro.")});
    QVERIFY(!program().simulationWindow());
}

// Esc closes Simular, as its button does; the results window stays.
void TestSimulationWindow::escapeCloses() {
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w && w->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(results()->isVisible());
}

// Keyboard only, on each tab: from "Fechar", Tab reaches the motor and the tariff, the boxes of the values
// top to bottom (the list scrolled to each), the tab bar, the page shown row by row, left to right, and
// "Fechar" again; Shift+Tab goes the same way back. Every stop is visible and shows the focus, and each grid
// is left by one Tab (the arrows move inside it).
void TestSimulationWindow::keyboardWalk_data() {
    QTest::addColumn<int>("tab");
    QTest::addColumn<bool>("kept"); // a scenario kept: the list has a row to go through
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("page");
    const QStringList simulation = {"levelTable",       "increaseGrid",       "expectedIncreaseEdit",
                                    "scenarioNameEdit", "keepScenarioButton", "storeButton"};
    const QStringList buttons = {"openScenarioButton", "renameScenarioButton",   "deleteScenarioButton",
                                 "productivityChoice", "exportComparisonButton", "comparisonTable"};
    const QStringList scenarios = QStringList{"scenarioList"} + buttons;
    QTest::newRow("Simulação, Tab") << 0 << false << false << simulation;
    QTest::newRow("Simulação, Shift+Tab") << 0 << false << true << simulation;
    QTest::newRow("Cenários e comparação, Tab") << 1 << true << false << scenarios;
    QTest::newRow("Cenários e comparação, Shift+Tab") << 1 << true << true << scenarios;
    // An empty list has nothing to show the focus on: Tab passes it by.
    QTest::newRow("no scenario kept, Tab") << 1 << false << false << buttons;
    QTest::newRow("no scenario kept, Shift+Tab") << 1 << false << true << buttons;
}

void TestSimulationWindow::keyboardWalk() {
    QFETCH(int, tab);
    QFETCH(bool, kept);
    QFETCH(bool, backwards);
    QFETCH(QStringList, page);
    calculate();
    SimulationWindow* w = openSimulation();
    QVERIFY(w);
    if (kept) {
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("10"));
        find<QLineEdit>("scenarioNameEdit")->setText(QStringLiteral("Preço 10"));
        QTest::mouseClick(find<QPushButton>("keepScenarioButton"), Qt::LeftButton);
        QCOMPARE(find<QListWidget>("scenarioList")->count(), 1);
    }
    auto* tabs = find<QTabWidget>("simulationTabs");
    tabs->setCurrentIndex(tab);
    // The boxes a value can be typed into now, as they are read: top to bottom.
    QList<QLineEdit*> boxes;
    for (QLineEdit* box : find("inputList")->findChildren<QLineEdit*>())
        if (box->isVisibleTo(w) && box->isEnabled())
            boxes << box;
    std::sort(boxes.begin(), boxes.end(),
              [](const QLineEdit* a, const QLineEdit* b) { return a->y() < b->y(); });
    QVERIFY(boxes.size() > 20);
    QStringList order = {"motorChoice", "tariffChoice"};
    for (const QLineEdit* box : boxes)
        order << box->objectName();
    order << tabs->tabBar()->objectName() << page << "closeButton";
    if (backwards) {
        std::reverse(order.begin(), order.end() - 1);
    }
    auto* close = find("closeButton");
    close->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(close->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The list scrolls to the box with the focus.
    auto* scroll = find<QScrollArea>("inputScroll");
    for (QLineEdit* box : {boxes.front(), boxes.back()}) {
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, backwards ? Qt::Key_Tab : Qt::Key_Backtab,
                        backwards ? Qt::NoModifier : Qt::ShiftModifier);
        QTest::keyClick(QApplication::focusWidget(), backwards ? Qt::Key_Backtab : Qt::Key_Tab,
                        backwards ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(box));
        const QRect shown(box->mapTo(scroll->viewport(), QPoint(0, 0)), box->size());
        QVERIFY2(scroll->viewport()->rect().contains(shown), qPrintable(box->objectName()));
    }
    // Inside a grid the arrows move from row to row.
    auto* grid = find<QTableWidget>(tab == 0 ? "levelTable" : "comparisonTable");
    grid->setFocus(Qt::TabFocusReason);
    grid->setCurrentCell(0, 0);
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(grid->currentRow(), 1);
}

QTEST_MAIN(TestSimulationWindow)
#include "tst_simulationwindow.moc"
