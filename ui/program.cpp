#include "ui/program.h"

#include "ui/aboutwindow.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/formulaswindow.h"
#include "ui/mainwindow.h"
#include "ui/resultoutputs.h"
#include "ui/resultswindow.h"
#include "ui/simulationwindow.h"
#include "ui/usersettings.h"
#include "ui/variableswindow.h"
#include "ui/windowdialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QScopedValueRollback>

namespace jaravel {

Program::Program(WindowDialogs& dialogs, WindowOutputs outputs)
    : dialogs_(dialogs), outputs_(outputs), files_(tables_, dialogs) {
    // The help file has a fixed absolute path: beside the program.
    help_.setApplicationHelpFile(
        QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("Help.hlp")));
}

Program::~Program() {
    // Windows go before the tables they are bound to (members are destroyed in reverse order); the chart is
    // made by sweeps and goes first of all, and the analysis window reads the tables.
    chart_.reset();
    analysis_.reset();
    simulation_.reset();
}

void Program::start() {
    mainWindow().show();
}

void Program::bringUp(QWidget* window) {
    window->show();
    window->raise();
    window->activateWindow();
}

MainWindow& Program::mainWindow() {
    if (main_)
        return *main_;
    main_ = std::make_unique<MainWindow>(tables_, files_, dialogs_);
    MainWindow* main = main_.get();
    help_.attachF1(main, QStringLiteral("Help.hlp"), MainWindow::HelpContext);
    main->setOwnWindowTest([this](const QWidget* w) { return isOwnWindow(w); });
    // The tariff buttons show the choice of the project created or opened; a window made later reads it then.
    for (auto projectChanged : {&MainWindow::projectCreated, &MainWindow::projectOpened})
        connect(main, projectChanged, this, [this] {
            if (electric_)
                electric_->showStoredTariff();
            // The analyses were of the project closed.
            if (analysis_)
                analysis_->close();
            if (simulation_)
                simulation_->close();
        });
    connect(main, &MainWindow::variablesRequested, this, [this](const FactorChoice& choice) {
        variablesWindow().run(choice);
        // The keyboard goes back to the window the entry window was opened from: not every window system
        // hands it back when a window closes (without a window manager none does), and no window would
        // take the keys.
        if (main_->isVisible())
            main_->activateWindow();
    });
    connect(main, &MainWindow::electricMotorRequested, this, [this](const FactorChoice& choice) {
        ElectricMotorWindow& window = electricMotorWindow();
        window.setChoice(choice);
        bringUp(&window);
    });
    connect(main, &MainWindow::dieselMotorRequested, this, [this](const FactorChoice& choice) {
        DieselMotorWindow& window = dieselMotorWindow();
        window.setChoice(choice);
        bringUp(&window);
    });
    connect(main, &MainWindow::formulasRequested, this, [this] { bringUp(&formulasWindow()); });
    connect(main, &MainWindow::aboutRequested, this, [this] { bringUp(&aboutWindow()); });
    connect(main, &MainWindow::exitRequested, this, &Program::requestExit);
    connect(main, &MainWindow::helpRequested, this,
            [this](const QString& file, int context) { help_.showContents(main_.get(), file, context); });
    return *main_;
}

VariablesWindow& Program::variablesWindow() {
    if (!variables_) {
        variables_ = std::make_unique<VariablesWindow>(tables_, dialogs_);
        help_.attachF1(variables_.get(), QString(), VariablesWindow::HelpContext);
        connect(variables_.get(), &VariablesWindow::helpRequested, this,
                [this](int context) { help_.showContents(variables_.get(), QString(), context); });
    }
    return *variables_;
}

ElectricMotorWindow& Program::electricMotorWindow() {
    if (!electric_) {
        electric_ = std::make_unique<ElectricMotorWindow>(tables_, dialogs_);
        connectMotorWindow(*electric_, helpcontext::electricMotor);
        connect(electric_.get(), &ElectricMotorWindow::closed, this,
                [this] { mainWindow().setVisible(true); });
    }
    return *electric_;
}

DieselMotorWindow& Program::dieselMotorWindow() {
    if (!diesel_) {
        diesel_ = std::make_unique<DieselMotorWindow>(tables_, dialogs_);
        connectMotorWindow(*diesel_, helpcontext::dieselMotor);
        // Closed by the user, the window brings up the results it leaves behind; closed by the hand-over
        // after "Calcular", the hand-over brings them up itself, once.
        connect(diesel_.get(), &DieselMotorWindow::closed, this, [this] {
            if (!handingOver_)
                showResults();
        });
        connect(diesel_.get(), &DieselMotorWindow::backRequested, this,
                [this] { mainWindow().setVisible(true); });
    }
    return *diesel_;
}

void Program::connectMotorWindow(MotorWindow& window, int helpContext) {
    help_.attachF1(&window, QString(), helpContext);
    connect(&window, &MotorWindow::evaluated, this,
            [this, &window](const EvaluationRecord& record) { handOverToResults(window, record); });
    connect(&window, &MotorWindow::helpRequested, this,
            [this, &window, helpContext] { help_.showContents(&window, QString(), helpContext); });
}

ResultsWindow& Program::resultsWindow() {
    if (!results_) {
        results_ = std::make_unique<ResultsWindow>(tables_, dialogs_, outputs_, numbers_);
        ResultsWindow* window = results_.get();
        help_.attachF1(window, QString(), helpcontext::results);
        connect(window, &ResultsWindow::chartRequested, this, [this] {
            if (QWidget* window = chart())
                bringUp(window);
        });
        connect(window, &ResultsWindow::analysisRequested, this, &Program::showAnalysis);
        connect(window, &ResultsWindow::simulationRequested, this, &Program::showSimulation);
        // The main window comes back with the keyboard, also where no window manager hands it over.
        connect(window, &ResultsWindow::closed, this, [this] {
            if (simulation_)
                simulation_->close();
            bringUp(&mainWindow());
        });
    }
    return *results_;
}

AboutWindow& Program::aboutWindow() {
    if (!about_) {
        about_ = std::make_unique<AboutWindow>();
        help_.attachF1(about_.get());
        connect(about_.get(), &AboutWindow::dismissed, this, [this] { mainWindow().setVisible(true); });
        connect(about_.get(), &AboutWindow::programEndRequested, this, &Program::end);
    }
    return *about_;
}

FormulasWindow& Program::formulasWindow() {
    if (!formulas_) {
        formulas_ = std::make_unique<FormulasWindow>();
        help_.attachF1(formulas_.get(), QString(), helpcontext::formulas);
    }
    return *formulas_;
}

// The record goes to the chart when it exists; otherwise it waits for it, and the chart is made and drawn
// when it is first shown: the user waits for no drawing that is not on the screen.
void Program::drawChart(const EvaluationRecord& record) {
    chartDue_ = true;
    if (chart_) {
        if (ResultOutputs* outputs = outputs_.get(dialogs_))
            outputs->showResults(chart_.get(), record, numbers_);
        chartRecord_.reset();
    } else {
        chartRecord_ = record;
    }
}

QWidget* Program::chartWindow() {
    return chart_ || chartDue_ ? chart() : nullptr;
}

// Before any sweep (the diesel window closed without one) there is no chart yet: an empty one is made, so
// that "Ver o Gráfico" shows the results.
QWidget* Program::chart() {
    if (!chart_) {
        ResultOutputs* outputs = outputs_.get(dialogs_);
        if (!outputs)
            return nullptr;
        chart_ = outputs->newChartWindow(tables_, dialogs_, outputs_.printersOf(*outputs));
        help_.attachF1(chart_.get(), QString(), helpcontext::chart);
        if (chartRecord_)
            outputs->showResults(chart_.get(), *chartRecord_, numbers_);
        chartRecord_.reset();
    }
    return chart_.get();
}

// The analyses of the evaluation the results window shows, worked out again from the project's values each
// time they are asked for. The expected production increase typed there is remembered in the user's settings
// and shown again in the next run.
void Program::showAnalysis() {
    const EvaluationRecord* record = results_ ? results_->record() : nullptr;
    if (!record)
        return;
    ResultOutputs* outputs = outputs_.get(dialogs_);
    if (!outputs)
        return;
    if (!analysis_) {
        analysis_ = outputs->newAnalysisWindow(
            tables_, rememberedExpectedIncrease(),
            [](std::optional<double> percent) { rememberExpectedIncrease(percent); });
        outputs->rememberInvestmentInputs(analysis_.get(), rememberedInvestmentInputs(),
                                          [](const InvestmentInputs& in) { rememberInvestmentInputs(in); });
        help_.attachF1(analysis_.get(), QString(), helpcontext::analysis);
    }
    outputs->showAnalysis(analysis_.get(), *record, numbers_);
    bringUp(analysis_.get());
}

// "Simular": the what-if of the evaluation the results window shows, over the project's values as they are
// now; the expected increase is the one the analysis window remembers.
void Program::showSimulation() {
    const EvaluationRecord* record = results_ ? results_->record() : nullptr;
    if (!record)
        return;
    if (!simulation_) {
        simulation_ = std::make_unique<SimulationWindow>(
            tables_, dialogs_, numbers_, rememberedExpectedIncrease(),
            [](std::optional<double> percent) { rememberExpectedIncrease(percent); });
        help_.attachF1(simulation_.get(), QString(), helpcontext::simulation);
        // A motor window or the variable entry open beside it edits the values it would store.
        simulation_->setStoreGuard([this]() -> QString {
            const bool editing = (electric_ && electric_->isVisible()) || (diesel_ && diesel_->isVisible()) ||
                                 (variables_ && variables_->isVisible());
            return editing ? QStringLiteral("Feche a janela do motor (ou a entrada de variáveis) antes de "
                                            "gravar a simulação no projeto.")
                           : QString();
        });
    }
    bringUp(simulation_.get());
    simulation_->simulate(*record);
}

bool Program::isOwnWindow(const QWidget* window) const {
    return window && (window == about_.get() || window == formulas_.get() || window == electric_.get() ||
                      window == diesel_.get() || window == results_.get() || window == chart_.get() ||
                      window == analysis_.get() || window == simulation_.get());
}

// The hand-over after a sweep: a new chart window due (the old one goes) with the evaluation's record, the
// results window showing that record, the motor window closed, the results window brought up once.
void Program::handOverToResults(MotorWindow& motor, const EvaluationRecord& record) {
    chart_.reset();
    chartRecord_.reset();
    chartDue_ = true;
    resultsWindow().showEvaluation(record);
    // An analysis window open shows the new evaluation's analyses.
    if (analysis_ && analysis_->isVisible())
        if (ResultOutputs* outputs = outputs_.get(dialogs_))
            outputs->showAnalysis(analysis_.get(), record, numbers_);
    // With no factor chosen there is nothing to draw: the new chart stays empty.
    if (record.factor)
        drawChart(record);
    {
        // The motor window's close does what a close does (the electric window brings the main window
        // back) but for bringing up the results, which is done here.
        const QScopedValueRollback handingOver(handingOver_, true);
        motor.close();
    }
    showResults();
}

// The results window comes up with the record it holds (also when the diesel motor window is closed
// without a sweep).
void Program::showResults() {
    bringUp(&resultsWindow());
}

void Program::requestExit() {
    AboutWindow& about = aboutWindow();
    about.setEndsProgramOnClick(true);
    bringUp(&about);
    mainWindow().hide();
    exitRequested_ = true;
}

bool Program::end() {
    if (ended_)
        return true;
    // A value typed and not yet stored belongs to the project, also text typed into a box the user never left
    // (the program was ended from inside it); a text that is not a number is no value and is left out. Each
    // window made so far writes its own boxes; the project's close stores the records.
    if (main_)
        main_->commitTypedValues();
    if (variables_)
        variables_->commitTypedValues();
    for (MotorWindow* motor :
         {static_cast<MotorWindow*>(electric_.get()), static_cast<MotorWindow*>(diesel_.get())})
        if (motor)
            motor->commitTypedValues();
    if (!files_.closeProjectForExit()) {
        // The user keeps the values that could not be stored: the program goes on, back at the main window.
        exitRequested_ = false;
        if (about_)
            about_->setEndsProgramOnClick(false);
        mainWindow().setVisible(true);
        return false;
    }
    ended_ = true;
    if (analysis_)
        analysis_->close();
    if (simulation_)
        simulation_->close();
    if (main_)
        main_->setEnding();
    emit finished();
    return true;
}

} // namespace jaravel
