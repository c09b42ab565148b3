// The analysis window: opened from the results window's "Análise…" (click or Alt+A) over the worked example,
// its four views show the texts analysisTables() makes for the shown evaluation's motor and tariff, with the
// charts drawn from the same numbers; an option with a missing input is named in the comparison without a
// message box; the move percentage and the level change "O que mais pesa"; the expected increase marks
// "Vale a pena?" (by text and colour) and is remembered in the user's settings for the next run; F1 opens the
// window's help section and Esc closes it. A new "Calcular" refreshes the window while it is open.
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "results/analysis.h"
#include "tests/fixtures/keyboardwalk.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/dieselmotorwindow.h"
#include "ui/helpviewer.h"
#include "ui/outputs/analysiswindow.h"
#include "ui/usersettings.h"

#include <QAbstractBarSeries>
#include <QBarSet>
#include <QChart>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QValueAxis>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

using namespace jaravel;
using namespace jaravel::testing;

Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(jaravel::Motor)

namespace {

const QChar comma = QLatin1Char(',');

// A view's texts as the window shows them, in the shape of an AnalysisTable.
AnalysisTable shownTable(const AnalysisWindow* w, AnalysisWindow::View view) {
    AnalysisTable t;
    const QTableWidget* table = w->table(view);
    for (int c = 0; c < table->columnCount(); ++c)
        t.headings << table->horizontalHeaderItem(c)->text();
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QString());
        t.rows.push_back(row);
    }
    const QString notes = w->notes(view);
    if (!notes.isEmpty())
        t.notes = notes.split(QLatin1Char('\n'));
    return t;
}

// The window's view against the table the analyses make: heading line, column headings, every cell, notes.
void compareView(const AnalysisWindow* w, AnalysisWindow::View view, const AnalysisTable& expected) {
    const AnalysisTable shown = shownTable(w, view);
    QCOMPARE(w->subtitle(view), expected.subtitle.isEmpty()
                                    ? expected.title
                                    : expected.title + QStringLiteral(" — ") + expected.subtitle);
    QCOMPARE(shown.headings, expected.headings);
    QCOMPARE(shown.rows.size(), expected.rows.size());
    for (std::size_t r = 0; r < shown.rows.size(); ++r)
        QCOMPARE(shown.rows[r], expected.rows[r]);
    QCOMPARE(shown.notes, expected.notes);
}

QList<QLineSeries*> lines(QChart* chart) {
    QList<QLineSeries*> out;
    for (QAbstractSeries* s : chart->series())
        if (auto* line = qobject_cast<QLineSeries*>(s))
            out << line;
    return out;
}

QList<QBarSet*> barSets(QChart* chart) {
    for (QAbstractSeries* s : chart->series())
        if (auto* bars = qobject_cast<QAbstractBarSeries*>(s))
            return bars->barSets();
    return {};
}

} // namespace

class TestAnalysisWindow : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void resultsWindowButtonOpensIt_data();
    void resultsWindowButtonOpensIt();
    void viewsShowTheAnalysisOfTheShownEvaluation_data();
    void viewsShowTheAnalysisOfTheShownEvaluation();
    void incompleteOptionIsNamedNotAnError_data();
    void incompleteOptionIsNamedNotAnError();
    void movePercentAndLevelChangeWhatWeighsMost_data();
    void movePercentAndLevelChangeWhatWeighsMost();
    void movePercentStaysInItsRange_data();
    void movePercentStaysInItsRange();
    void expectedIncreaseMarksTheTableAndIsRemembered_data();
    void expectedIncreaseMarksTheTableAndIsRemembered();
    void rememberedValueOnlyWhenANumberAboveZero_data();
    void rememberedValueOnlyWhenANumberAboveZero();
    void expectedIncreaseAboveItsMaximumChangesNothing();
    void valueOutOfItsRangeIsNamedNotDrawn();
    void f1OpensItsHelpSection();
    void keyboardWalk_data();
    void keyboardWalk();
    void escClosesFromAnyControl_data();
    void escClosesFromAnyControl();
    void newEvaluationRefreshesTheOpenWindow();
    void anotherProjectClosesIt();

private:
    // The worked example with the evapotranspiration levels 4, 5 and 6 (the main record's `motor` tariff,
    // `blank` columns left blank) evaluated with `motor` and shown in the results window, which is activated.
    void evaluate(Motor motor, int tariff, const QStringList& blank = {});
    // "Análise…" clicked; the window it brings up.
    AnalysisWindow* openAnalysis();
    // What the window shows worked out afresh from the project with the window's own settings.
    Analysis expectedAnalysis(const AnalysisWindow* w) {
        return analyse(program().tables(), w->choice(), w->settings());
    }

    Program& program() { return run->program; }
    ResultsWindow* results() { return &program().resultsWindow(); }

    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<EvaluationProgram> run;
};

void TestAnalysisWindow::initTestCase() {
    useBrazilianLocale();
    // The settings file of these tests: a folder of their own.
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
}

void TestAnalysisWindow::init() {
    rememberExpectedIncrease(std::nullopt);
    run = std::make_unique<EvaluationProgram>();
}

void TestAnalysisWindow::cleanup() {
    run.reset();
}

void TestAnalysisWindow::evaluate(Motor motor, int tariff, const QStringList& blank) {
    run->project.setMain(workedBaseInputs(), tariff);
    for (const QString& column : blank)
        run->project.setMainValue(column.toStdString(), std::nullopt);
    run->project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const Evaluation e =
        runRecordedEvaluation(program().tables(), {motor, FactorChoice{Factor::Evapotranspiration, 3}, true});
    QVERIFY(e.record);
    results()->showEvaluation(*e.record);
    results()->show();
    results()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results()));
}

AnalysisWindow* TestAnalysisWindow::openAnalysis() {
    QTest::mouseClick(child<QPushButton>(results(), "analysisButton"), Qt::LeftButton);
    AnalysisWindow* w = analysisOf(program().analysisWindow());
    if (w && !QTest::qWaitForWindowActive(w))
        return nullptr;
    return w;
}

// The button sits in the results window's panel between "Fechar" and "Imprimir Formulário" without moving
// them, is reached by Tab after "Fechar" and by Alt+A, and brings up a window that is not modal.
void TestAnalysisWindow::resultsWindowButtonOpensIt_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("click") << "click";
    QTest::newRow("Alt+A") << "mnemonic";
    QTest::newRow("space on the button reached by Tab") << "tab";
}

void TestAnalysisWindow::resultsWindowButtonOpensIt() {
    QFETCH(QString, how);
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    auto* button = child<QPushButton>(results(), "analysisButton");
    auto* closeButton = child<QPushButton>(results(), "closeButton");
    QVERIFY(button && closeButton);
    QCOMPARE(button->text(), QStringLiteral("&Análise…"));
    QCOMPARE(closeButton->geometry(), QRect(424, 248, 129, 25));
    QCOMPARE(child<QPushButton>(results(), "printButton")->geometry(), QRect(424, 324, 129, 25));
    QVERIFY(child<QWidget>(results(), "buttonFrame")->geometry().contains(button->geometry()));
    for (const char* other : {"closeButton", "printButton", "chartButton", "reportButton", "exportButton"})
        QVERIFY2(!button->geometry().intersects(child<QWidget>(results(), other)->geometry()), other);
    QCOMPARE(nextTabStop(closeButton), static_cast<QWidget*>(button));
    QVERIFY(!program().analysisWindow());

    if (how == u"click") {
        QTest::mouseClick(button, Qt::LeftButton);
    } else if (how == u"mnemonic") {
        QTest::keyClick(results(), Qt::Key_A, Qt::AltModifier);
    } else {
        closeButton->setFocus();
        QTest::keyClick(closeButton, Qt::Key_Tab);
        QVERIFY(button->hasFocus());
        QTest::keyClick(button, Qt::Key_Space);
    }
    // A mnemonic clicks the button as an animation, a moment later.
    QTRY_VERIFY(program().analysisWindow());
    AnalysisWindow* w = analysisOf(program().analysisWindow());
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Análise"));
    QCOMPARE(w->windowModality(), Qt::NonModal);
    QVERIFY(results()->isVisible());
    QVERIFY(run->dialogs.messages.isEmpty() && run->dialogs.errors.isEmpty());
}

// Each motor and tariff: the views are of the shown evaluation's option, and show what analysisTables()
// says; the charts carry the same numbers (one line per complete option, each with its own dash; a stack of
// the shown parts adding up to the shown total; a pair of bars per input of the table).
void TestAnalysisWindow::viewsShowTheAnalysisOfTheShownEvaluation_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("tariff");
    QTest::newRow("electric, Tarifa Verde") << Motor::Electric << static_cast<int>(Tariff::Green);
    QTest::newRow("electric, Convencional A") << Motor::Electric << static_cast<int>(Tariff::ConventionalA);
    QTest::newRow("diesel") << Motor::Diesel << static_cast<int>(Tariff::Green);
}

void TestAnalysisWindow::viewsShowTheAnalysisOfTheShownEvaluation() {
    QFETCH(Motor, motor);
    QFETCH(int, tariff);
    evaluate(motor, tariff);
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    const MotorOption option = optionOf(*results()->record());
    QCOMPARE(w->settings().option, option);
    QCOMPARE(w->choice().factor, std::optional<Factor>(Factor::Evapotranspiration));
    QCOMPARE(w->choice().levels, 3);
    QCOMPARE(w->settings().movePercent, defaultMovePercent);
    QCOMPARE(w->settings().level, 1);

    const Analysis expected = expectedAnalysis(w);
    QVERIFY(expected.error.isEmpty());
    const std::vector<AnalysisTable> tables = analysisTables(expected, comma);
    QCOMPARE(tables.size(), std::size_t(AnalysisWindow::Investment));
    for (int v = 0; v < AnalysisWindow::Investment; ++v) {
        compareView(w, static_cast<AnalysisWindow::View>(v), tables[static_cast<std::size_t>(v)]);
        if (QTest::currentTestFailed())
            QFAIL(qPrintable(QStringLiteral("view %1").arg(v)));
    }
    // The composition and the rest are of the record's option.
    QVERIFY(tables[AnalysisWindow::Composition].subtitle.contains(optionHeading(option)));

    // The comparison: every option complete here, one line each, told apart by the dash too.
    const QList<QLineSeries*> comparison = lines(w->chart(AnalysisWindow::Comparison));
    QCOMPARE(comparison.size(), 3);
    QSet<int> dashes;
    for (int o = 0; o < comparison.size(); ++o) {
        const OptionCosts& costs = expected.comparison.options[static_cast<std::size_t>(o)];
        QCOMPARE(comparison[o]->name(), optionHeading(costs.option));
        QCOMPARE(comparison[o]->count(), 3);
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(comparison[o]->at(i).x(), expected.comparison.levels[static_cast<std::size_t>(i)]);
            QCOMPARE(comparison[o]->at(i).y(), costs.totals[static_cast<std::size_t>(i)]);
        }
        dashes << static_cast<int>(comparison[o]->pen().style());
    }
    QCOMPARE(dashes.size(), 3);

    // The composition: each level's stack adds up to its shown total.
    const QList<QBarSet*> parts = barSets(w->chart(AnalysisWindow::Composition));
    const CostComposition& composition = expected.composition;
    QCOMPARE(parts.size(), qsizetype(composition.levels.front().parts.size()));
    for (std::size_t l = 0; l < composition.levels.size(); ++l) {
        double stacked = 0;
        for (QBarSet* set : parts)
            stacked += set->at(static_cast<qsizetype>(l));
        QCOMPARE(roundedMoney(stacked), composition.levels[l].total);
    }

    // The tornado: lowered and raised changes of the ten inputs that weigh most (the table has them all),
    // the largest on top (the last category).
    const QList<QBarSet*> moves = barSets(w->chart(AnalysisWindow::Sensitivity));
    QCOMPARE(moves.size(), 2);
    const std::vector<InputEffect>& effects = expected.sensitivity.effects;
    QVERIFY(effects.size() > 10);
    QCOMPARE(w->table(AnalysisWindow::Sensitivity)->rowCount(), int(effects.size()));
    QCOMPARE(moves[0]->count(), 10);
    for (qsizetype bar = 0; bar < 10; ++bar) {
        const InputEffect& effect = effects[static_cast<std::size_t>(9 - bar)];
        QCOMPARE(moves[0]->at(bar), effect.loweredChange.value_or(0));
        QCOMPARE(moves[1]->at(bar), effect.raisedChange.value_or(0));
    }
    QVERIFY(!w->chart(AnalysisWindow::PaysOff));
}

// An option whose inputs are incomplete is listed with its first missing field named, left out of the chart,
// and no message box comes up.
void TestAnalysisWindow::incompleteOptionIsNamedNotAnError_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("tariff");
    QTest::addColumn<QStringList>("blank");
    QTest::addColumn<QString>("note");
    QTest::newRow("Tarifa Verde without its consumption tariff")
        << Motor::Electric << static_cast<int>(Tariff::ConventionalA) << QStringList{"TCONSUMOV"}
        << QStringLiteral("Motor elétrico (Tarifa Verde): Valores incompletos: falta Tarifa de Consumo.");
    QTest::newRow("diesel without the oil price")
        << Motor::Electric << static_cast<int>(Tariff::Green) << QStringList{"POLEO"}
        << QStringLiteral("Motor Diesel: Valores incompletos: falta Preço do Óleo Diesel na Propriedade.");
    QTest::newRow("diesel without the specific consumption")
        << Motor::Electric << static_cast<int>(Tariff::Green) << QStringList{"CONSESPEC"}
        << QStringLiteral("Motor Diesel: Valores incompletos: falta Consumo Específico.");
}

void TestAnalysisWindow::incompleteOptionIsNamedNotAnError() {
    QFETCH(Motor, motor);
    QFETCH(int, tariff);
    QFETCH(QStringList, blank);
    QFETCH(QString, note);
    evaluate(motor, tariff, blank);
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    QVERIFY2(w->notes(AnalysisWindow::Comparison).split(QLatin1Char('\n')).contains(note),
             qPrintable(w->notes(AnalysisWindow::Comparison)));
    QCOMPARE(lines(w->chart(AnalysisWindow::Comparison)).size(), 2);
    for (QLineSeries* line : lines(w->chart(AnalysisWindow::Comparison)))
        QVERIFY(!note.startsWith(line->name()));
    QVERIFY(run->dialogs.messages.isEmpty());
    QVERIFY(run->dialogs.errors.isEmpty());
    compareView(w, AnalysisWindow::Comparison, analysisTables(expectedAnalysis(w), comma)[0]);
}

// The percentage typed in the spin box and the level chosen are those of the sensitivity shown.
void TestAnalysisWindow::movePercentAndLevelChangeWhatWeighsMost_data() {
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("level");
    QTest::newRow("1 %, level 1") << 1 << 1;
    QTest::newRow("10 %, level 2") << 10 << 2;
    QTest::newRow("50 %, level 3") << 50 << 3;
    QTest::newRow("90 %, level 1") << 90 << 1;
}

void TestAnalysisWindow::movePercentAndLevelChangeWhatWeighsMost() {
    QFETCH(int, percent);
    QFETCH(int, level);
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    const AnalysisTable before = shownTable(w, AnalysisWindow::Sensitivity);
    w->views()->setCurrentIndex(AnalysisWindow::Sensitivity);
    auto* percentBox = child<QSpinBox>(w, "movePercentBox");
    auto* levelBox = child<QComboBox>(w, "levelBox");
    QVERIFY(percentBox && levelBox);
    QCOMPARE(levelBox->count(), 3);
    QCOMPARE(levelBox->itemText(1), QStringLiteral("2: 5 mm/dia"));
    percentBox->setFocus();
    percentBox->selectAll();
    QTest::keyClicks(percentBox, QString::number(percent));
    levelBox->setCurrentIndex(level - 1);

    QCOMPARE(w->settings().movePercent, double(percent));
    QCOMPARE(w->settings().level, level);
    const Analysis expected = expectedAnalysis(w);
    QCOMPARE(expected.sensitivity.percent, double(percent));
    QCOMPARE(expected.sensitivity.level, level);
    compareView(w, AnalysisWindow::Sensitivity, sensitivityTable(expected.sensitivity, comma));
    // Another percentage moves the inputs by other amounts.
    QCOMPARE(shownTable(w, AnalysisWindow::Sensitivity).rows == before.rows, percent == 20 && level == 1);
    QCOMPARE(barSets(w->chart(AnalysisWindow::Sensitivity)).front()->count(),
             qsizetype(std::min(expected.sensitivity.effects.size(), std::size_t(10))));
}

// The spin box cannot hold a percentage out of 1..90, however it is typed or set.
void TestAnalysisWindow::movePercentStaysInItsRange_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("set");
    QTest::addColumn<int>("shown");
    QTest::newRow("typed 0: the value before stays") << "0" << -1 << 20;
    QTest::newRow("typed 95") << "95" << -1 << 9; // the 5 is refused
    QTest::newRow("typed -5") << "-5" << -1 << 5;
    QTest::newRow("set 0") << QString() << 0 << 1;
    QTest::newRow("set 500") << QString() << 500 << 90;
}

void TestAnalysisWindow::movePercentStaysInItsRange() {
    QFETCH(QString, typed);
    QFETCH(int, set);
    QFETCH(int, shown);
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    w->views()->setCurrentIndex(AnalysisWindow::Sensitivity);
    auto* box = child<QSpinBox>(w, "movePercentBox");
    QCOMPARE(box->minimum(), 1);
    QCOMPARE(box->maximum(), 90);
    QCOMPARE(box->value(), 20);
    if (set >= 0) {
        box->setValue(set);
    } else {
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Return);
    }
    QCOMPARE(box->value(), shown);
    QCOMPARE(w->settings().movePercent, double(shown));
    QVERIFY(expectedAnalysis(w).sensitivity.error.isEmpty());
    compareView(w, AnalysisWindow::Sensitivity, sensitivityTable(expectedAnalysis(w).sensitivity, comma));
}

// Typing the expected increase marks each cell "sim" or "não" (and colours it), gives the break-even notes,
// and is kept in the user's settings: a new Program shows it again and marks the table with it.
void TestAnalysisWindow::expectedIncreaseMarksTheTableAndIsRemembered_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<std::optional<double>>("expected");
    QTest::addColumn<QString>("paying"); // which cells pay: "none", "some", "all"
    QTest::newRow("whole number: pays nowhere") << "25" << std::optional<double>(25) << "none";
    QTest::newRow("comma decimal") << "12,5" << std::optional<double>(12.5) << "none";
    QTest::newRow("pays at the higher productivities") << "100" << std::optional<double>(100) << "some";
    QTest::newRow("pays everywhere") << "300" << std::optional<double>(300) << "all";
    QTest::newRow("zero: marking off") << "0" << std::optional<double>() << QString();
    QTest::newRow("blank: marking off") << "" << std::optional<double>() << QString();
}

void TestAnalysisWindow::expectedIncreaseMarksTheTableAndIsRemembered() {
    QFETCH(QString, typed);
    QFETCH(std::optional<double>, expected);
    QFETCH(QString, paying);
    // Something remembered before: the typed value replaces it.
    rememberExpectedIncrease(40);
    run = std::make_unique<EvaluationProgram>();
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    auto* edit = child<QLineEdit>(w, "expectedIncreaseEdit");
    QVERIFY(edit);
    QCOMPARE(edit->text(), QStringLiteral("40"));
    QCOMPARE(w->settings().expectedIncrease, std::optional<double>(40));
    w->views()->setCurrentIndex(AnalysisWindow::PaysOff);
    typeInto(edit, typed);

    QCOMPARE(w->settings().expectedIncrease, expected);
    const Analysis a = expectedAnalysis(w);
    compareView(w, AnalysisWindow::PaysOff, paysOffTable(a.paysOff, comma));
    QCOMPARE(a.paysOff.marked(), expected.has_value());
    const QTableWidget* table = w->table(AnalysisWindow::PaysOff);
    if (expected) {
        // Each level: needed %, "paga?", net result; the mark is a text and a colour.
        int paid = 0;
        for (std::size_t l = 0; l < a.paysOff.levels.size(); ++l) {
            for (int r = 0; r < productivityRows; ++r) {
                const bool pays = a.paysOff.levels[l].pays[static_cast<std::size_t>(r)];
                const QTableWidgetItem* mark = table->item(r, 2 + 3 * static_cast<int>(l));
                QCOMPARE(mark->text(), pays ? QStringLiteral("sim") : QStringLiteral("não"));
                const QTableWidgetItem* needed = table->item(r, 1 + 3 * static_cast<int>(l));
                QCOMPARE(mark->background(), needed->background());
                paid += pays;
            }
        }
        const int cells = int(a.paysOff.levels.size()) * productivityRows;
        QCOMPARE(paid == 0       ? QStringLiteral("none")
                 : paid == cells ? QStringLiteral("all")
                                 : QStringLiteral("some"),
                 paying);
        QVERIFY(w->notes(AnalysisWindow::PaysOff).contains(QStringLiteral("a irrigação se paga")));
    } else {
        QVERIFY(w->notes(AnalysisWindow::PaysOff).contains(uiText(noExpectedIncrease)));
        QCOMPARE(table->columnCount(), 1 + 3);
    }

    // Remembered, and shown by the next run.
    QCOMPARE(rememberedExpectedIncrease(), expected);
    run = std::make_unique<EvaluationProgram>();
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* next = openAnalysis();
    QVERIFY(next);
    QCOMPARE(next->settings().expectedIncrease, expected);
    QCOMPARE(child<QLineEdit>(next, "expectedIncreaseEdit")->text(), expected ? typed : QString());
    compareView(next, AnalysisWindow::PaysOff, paysOffTable(expectedAnalysis(next).paysOff, comma));
}

// A text that is no number is said beside the box and changes neither the marking nor what is remembered
// (each keystroke is read: a number typed before it would count);
// a value in the settings file that is no number above 0 is no expected increase.
void TestAnalysisWindow::rememberedValueOnlyWhenANumberAboveZero_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("a word typed") << "muito" << QVariant();
    QTest::newRow("a letter before the number") << "x25" << QVariant();
    QTest::newRow("letters in the file") << QString() << QVariant(QStringLiteral("abc"));
    QTest::newRow("negative in the file") << QString() << QVariant(-5.0);
    QTest::newRow("zero in the file") << QString() << QVariant(0.0);
}

void TestAnalysisWindow::rememberedValueOnlyWhenANumberAboveZero() {
    QFETCH(QString, typed);
    QFETCH(QVariant, stored);
    if (stored.isValid()) {
        UserSettings().setValue(QStringLiteral("analise/aumentoEsperado"), stored);
        QCOMPARE(rememberedExpectedIncrease(), std::optional<double>());
        evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
        AnalysisWindow* w = openAnalysis();
        QVERIFY(w);
        QCOMPARE(w->settings().expectedIncrease, std::optional<double>());
        QCOMPARE(child<QLineEdit>(w, "expectedIncreaseEdit")->text(), QString());
        QVERIFY(w->notes(AnalysisWindow::PaysOff).contains(uiText(noExpectedIncrease)));
        return;
    }
    rememberExpectedIncrease(30);
    run = std::make_unique<EvaluationProgram>();
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    const AnalysisTable before = shownTable(w, AnalysisWindow::PaysOff);
    // Typed over the value selected: no blank comes between.
    auto* edit = child<QLineEdit>(w, "expectedIncreaseEdit");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QVERIFY(!child<QLabel>(w, "expectedIncreaseProblem")->text().isEmpty());
    QCOMPARE(w->settings().expectedIncrease, std::optional<double>(30));
    QCOMPARE(shownTable(w, AnalysisWindow::PaysOff).rows, before.rows);
    QCOMPARE(rememberedExpectedIncrease(), std::optional<double>(30));
    QVERIFY(run->dialogs.errors.isEmpty() && run->dialogs.messages.isEmpty());
}

// Typed past 1000 %, the expected increase is said beside the box and the marking stays at the last
// value typed within the range (each keystroke is read: "1000" counts before "10000").
// One above it in the settings file (edited by hand) is no expected increase.
void TestAnalysisWindow::expectedIncreaseAboveItsMaximumChangesNothing() {
    UserSettings().setValue(QStringLiteral("analise/aumentoEsperado"), QVariant(5000.0));
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    auto* edit = child<QLineEdit>(w, "expectedIncreaseEdit");
    QVERIFY(edit);
    QCOMPARE(w->settings().expectedIncrease, std::optional<double>());
    QCOMPARE(edit->text(), QString());
    QVERIFY(w->notes(AnalysisWindow::PaysOff).contains(uiText(noExpectedIncrease)));
    typeInto(edit, QStringLiteral("10000"));
    QCOMPARE(child<QLabel>(w, "expectedIncreaseProblem")->text(),
             QStringLiteral("O aumento de produção esperado deve ser no máximo 1000 %."));
    QCOMPARE(w->settings().expectedIncrease, std::optional<double>(1000));
    QCOMPARE(rememberedExpectedIncrease(), std::optional<double>(1000));
    compareView(w, AnalysisWindow::PaysOff, paysOffTable(expectedAnalysis(w).paysOff, comma));
    QVERIFY(!w->notes(AnalysisWindow::PaysOff).contains(QStringLiteral("INF")));
    // Back within the range, the problem goes.
    typeInto(edit, QStringLiteral("25"));
    QVERIFY(child<QLabel>(w, "expectedIncreaseProblem")->text().isEmpty());
    QCOMPARE(w->settings().expectedIncrease, std::optional<double>(25));
}

// A maintenance of 1e308 % typed into the project after the evaluation: the views name it with the words
// of its rule and draw nothing from it; no axis or cell shows a number that is not finite.
void TestAnalysisWindow::valueOutOfItsRangeIsNamedNotDrawn() {
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    const EvaluationRecord record = *results()->record();
    run->project.setMainValue("MANUT", 1e308);
    w->showAnalysis(record, comma);
    const QString words =
        QStringLiteral("Custo de Manutenção (% do Custo de Energia) deve estar entre 0 e 1.000.");
    QVERIFY2(w->notes(AnalysisWindow::Composition).contains(words),
             qPrintable(w->notes(AnalysisWindow::Composition)));
    QVERIFY(w->notes(AnalysisWindow::Sensitivity).contains(words));
    QVERIFY(w->chart(AnalysisWindow::Composition)->series().isEmpty());
    for (int v = 0; v < AnalysisWindow::ViewCount; ++v) {
        const auto view = static_cast<AnalysisWindow::View>(v);
        const AnalysisTable shown = shownTable(w, view);
        for (const QStringList& row : shown.rows)
            for (const QString& cell : row)
                QVERIFY2(!cell.contains(QStringLiteral("INF")) && !cell.contains(QStringLiteral("inf")),
                         qPrintable(cell));
        if (QChart* chart = w->chart(view))
            for (QAbstractAxis* axis : chart->axes())
                if (auto* values = qobject_cast<QValueAxis*>(axis))
                    QVERIFY(std::isfinite(values->min()) && std::isfinite(values->max()));
    }
}

void TestAnalysisWindow::f1OpensItsHelpSection() {
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    QWidget* target = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(target, Qt::Key_F1);
    QTextBrowser* help = program().help().window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), QStringLiteral("analise"));
    QCOMPARE(helpAnchor(helpcontext::analysis), QStringLiteral("analise"));
    QVERIFY(help->toPlainText().contains(QStringLiteral("O que mais pesa")));
    help->close();
}

// Keyboard only, in each view: from the tab bar, Tab goes through the view's controls above its table, the
// tables top to bottom, "Fechar" and back to the tab bar; Shift+Tab the same way back. Every stop is visible
// and shows the focus; each table is left by one Tab (the arrows move inside it).
void TestAnalysisWindow::keyboardWalk_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<bool>("financed");
    QTest::addColumn<bool>("withIncrease"); // an expected increase typed: the investment's tables have rows
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<QStringList>("stops"); // after the tab bar, before "Fechar"
    const QStringList inputs = {"investmentLevelBox", "productivityEdit", "investmentExpectedEdit",
                                "yearsToFullBox",     "discountRateEdit", "horizonBox",
                                "financedBox"};
    const QStringList investment = inputs + QStringList{"investmentFlowTable", "investmentGridTable"};
    const QStringList loan = inputs + QStringList{"financedShareEdit",   "loanRateEdit",
                                                  "loanTermBox",         "graceBox",
                                                  "amortizationBox",     "investmentFlowTable",
                                                  "investmentGridTable", "investmentLoanTable"};
    const struct {
        const char* name;
        int view;
        bool financed;
        QStringList stops;
        bool withIncrease = true;
    } views[] = {
        {"Qual motor compensa", AnalysisWindow::Comparison, false, {"comparisonTable"}},
        {"Composição do custo", AnalysisWindow::Composition, false, {"compositionTable"}},
        {"O que mais pesa",
         AnalysisWindow::Sensitivity,
         false,
         {"movePercentBox", "levelBox", "sensitivityTable"}},
        {"Vale a pena?", AnalysisWindow::PaysOff, false, {"expectedIncreaseEdit", "paysOffTable"}},
        {"Vale o investimento?", AnalysisWindow::Investment, false, investment},
        {"Vale o investimento?, financiado", AnalysisWindow::Investment, true, loan},
        // Without an expected increase the tables are empty: no stop where nothing can be shown focused.
        {"Vale o investimento?, sem aumento esperado", AnalysisWindow::Investment, false, inputs, false},
    };
    for (const auto& v : views)
        for (bool backwards : {false, true})
            QTest::addRow("%s, %s", v.name, backwards ? "Shift+Tab" : "Tab")
                << v.view << v.financed << v.withIncrease << backwards << v.stops;
}

void TestAnalysisWindow::keyboardWalk() {
    QFETCH(int, view);
    QFETCH(bool, financed);
    QFETCH(bool, withIncrease);
    QFETCH(bool, backwards);
    QFETCH(QStringList, stops);
    // An expected increase, so that the investment's tables have their rows.
    rememberExpectedIncrease(withIncrease ? std::optional<double>(100) : std::nullopt);
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    w->views()->setCurrentIndex(view);
    // Set either way: whether a loan is asked for is remembered from the run before.
    child<QCheckBox>(w, "financedBox")->setChecked(financed);
    QWidget* bar = w->views()->tabBar();
    QStringList order = stops;
    order << "closeButton";
    if (backwards)
        std::reverse(order.begin(), order.end());
    order << bar->objectName();
    bar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(bar->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The tab bar's arrows go from view to view.
    bar->setFocus(Qt::TabFocusReason);
    QTest::keyClick(bar, view == AnalysisWindow::Investment ? Qt::Key_Left : Qt::Key_Right);
    QCOMPARE(w->views()->currentIndex(), view == AnalysisWindow::Investment ? view - 1 : view + 1);
}

void TestAnalysisWindow::escClosesFromAnyControl_data() {
    QTest::addColumn<int>("view");
    QTest::addColumn<QString>("focus"); // empty: the tab bar
    QTest::newRow("tab bar") << int(AnalysisWindow::Comparison) << QString();
    QTest::newRow("comparison table") << int(AnalysisWindow::Comparison) << "comparisonTable";
    QTest::newRow("percentage") << int(AnalysisWindow::Sensitivity) << "movePercentBox";
    QTest::newRow("level") << int(AnalysisWindow::Sensitivity) << "levelBox";
    QTest::newRow("expected increase") << int(AnalysisWindow::PaysOff) << "expectedIncreaseEdit";
    QTest::newRow("close button") << int(AnalysisWindow::PaysOff) << "closeButton";
}

void TestAnalysisWindow::escClosesFromAnyControl() {
    QFETCH(int, view);
    QFETCH(QString, focus);
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    w->views()->setCurrentIndex(view);
    QWidget* target = focus.isEmpty() ? static_cast<QWidget*>(w->views()->tabBar())
                                      : child<QWidget>(w, focus.toLatin1().constData());
    QVERIFY(target);
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(results()->isVisible());
    // Asked for again, the same window comes back.
    QTest::mouseClick(child<QPushButton>(results(), "analysisButton"), Qt::LeftButton);
    QCOMPARE(analysisOf(program().analysisWindow()), w);
    QVERIFY(w->isVisible());
}

// A "Calcular" with the diesel motor while the window is open: it shows the diesel analyses.
void TestAnalysisWindow::newEvaluationRefreshesTheOpenWindow() {
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    const MotorOption diesel{Motor::Diesel, Tariff::NotChosen};
    QVERIFY(!(w->settings().option == diesel));
    program().start();
    run->openMotorWindow(FactorChoice{Factor::Evapotranspiration, 3}, "dieselButton");
    QVERIFY(QTest::qWaitForWindowActive(&program().dieselMotorWindow()));
    QTest::mouseClick(child<QPushButton>(&program().dieselMotorWindow(), "calculateButton"), Qt::LeftButton);
    QVERIFY(QTest::qWaitForWindowActive(results()));
    QCOMPARE(analysisOf(program().analysisWindow()), w);
    QVERIFY(w->settings().option == diesel);
    const std::vector<AnalysisTable> tables = analysisTables(expectedAnalysis(w), comma);
    for (int v = 0; v < AnalysisWindow::Investment; ++v)
        compareView(w, static_cast<AnalysisWindow::View>(v), tables[static_cast<std::size_t>(v)]);
    QVERIFY(tables[AnalysisWindow::Composition].subtitle.contains(optionHeading(diesel)));
}

// The analyses are of the project open: a new project closes the window.
void TestAnalysisWindow::anotherProjectClosesIt() {
    evaluate(Motor::Electric, static_cast<int>(Tariff::Green));
    AnalysisWindow* w = openAnalysis();
    QVERIFY(w);
    emit program().mainWindow().projectOpened();
    QVERIFY(!w->isVisible());
}

QTEST_MAIN(TestAnalysisWindow)
#include "tst_analysiswindow.moc"
