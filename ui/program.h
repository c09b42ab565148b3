// The program: owns the project's tables, the file commands, the help viewer and every window, creates each
// window the first time it is needed, and connects what one window asks for to the window that answers it.
// main() makes one; tests make as many as they need, one after another.
#pragma once

#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "results/evaluationrecord.h"
#include "ui/helpviewer.h"
#include "ui/numberstyle.h"
#include "ui/windowoutputs.h"

#include <QObject>

#include <memory>
#include <optional>

class QWidget;

namespace jaravel {

class AboutWindow;
class DieselMotorWindow;
class ElectricMotorWindow;
class FormulasWindow;
class MainWindow;
class MotorWindow;
class ResultsWindow;
class SimulationWindow;
class VariablesWindow;
class WindowDialogs;

class Program : public QObject {
    Q_OBJECT
public:
    // `outputs`: what the chart window, printing and the report come from (windowoutputs.h); main() gives
    // nothing, and the outputs plugin is loaded when first needed.
    explicit Program(WindowDialogs& dialogs, WindowOutputs outputs = {});
    ~Program() override;

    // Shows the main window; no project is open.
    void start();
    // Ends the run: values typed and not yet stored, in a box the user never left as well, are stored as the
    // project's tables are closed. When they cannot be stored the user is told why and asked whether to drop
    // them; answered No, the program goes on and this returns false. Otherwise `finished` is emitted.
    bool end();
    bool hasEnded() const { return ended_; }

    ProjectTables& tables() { return tables_; }
    ProjectFiles& files() { return files_; }
    HelpViewer& help() { return help_; }
    // Set by the exit command; the About window then ends the program when clicked.
    bool exitRequested() const { return exitRequested_; }

    // The windows, each created the first time it is asked for.
    MainWindow& mainWindow();
    VariablesWindow& variablesWindow();
    ElectricMotorWindow& electricMotorWindow();
    DieselMotorWindow& dieselMotorWindow();
    ResultsWindow& resultsWindow();
    AboutWindow& aboutWindow();
    FormulasWindow& formulasWindow();
    // The chart of the last evaluation, made (and drawn) the first time it is asked for; nullptr before the
    // first evaluation. Every completed sweep gets a new one.
    // A ChartWindow (ui/outputs/chartwindow.h), or nullptr.
    QWidget* chartWindow();
    // The analysis window ("Análise…" of the results window), nullptr until it is first asked for.
    // An AnalysisWindow (ui/outputs/analysiswindow.h), or nullptr.
    QWidget* analysisWindow() const { return analysis_.get(); }
    // "Simular" of the results window, nullptr until it is first asked for.
    SimulationWindow* simulationWindow() const { return simulation_.get(); }

signals:
    // The program has ended: main() leaves its event loop.
    void finished();

private:
    void requestExit();
    void connectMotorWindow(MotorWindow& window, int helpContext);
    void handOverToResults(MotorWindow& motor, const EvaluationRecord& record);
    void showResults();
    QWidget* chart();
    void drawChart(const EvaluationRecord& record);
    void showAnalysis();
    void showSimulation();
    bool isOwnWindow(const QWidget* window) const;
    static void bringUp(QWidget* window);

    WindowDialogs& dialogs_;
    WindowOutputs outputs_;
    // How every window and output of this run writes its numbers: the language's, read once at the start.
    const NumberStyle numbers_ = localeNumberStyle();
    ProjectTables tables_;
    ProjectFiles files_;
    HelpViewer help_;
    // Declared after the tables: the windows go first, unbinding their controls from the tables.
    std::unique_ptr<MainWindow> main_;
    std::unique_ptr<VariablesWindow> variables_;
    std::unique_ptr<ElectricMotorWindow> electric_;
    std::unique_ptr<DieselMotorWindow> diesel_;
    std::unique_ptr<ResultsWindow> results_;
    std::unique_ptr<QWidget> chart_;
    std::unique_ptr<QWidget> analysis_;
    // Open only beside the results window: it closes with it, so no other window edits the values it may
    // store.
    std::unique_ptr<SimulationWindow> simulation_;
    // The chart is made only when the user (or a test) asks for it: until then, whether one is due and the
    // record it is to show.
    bool chartDue_ = false;
    std::optional<EvaluationRecord> chartRecord_;
    std::unique_ptr<AboutWindow> about_;
    std::unique_ptr<FormulasWindow> formulas_;
    // While the hand-over after "Calcular" closes the motor window.
    bool handingOver_ = false;
    bool exitRequested_ = false;
    bool ended_ = false;
};

} // namespace jaravel
