// "Simular": every input of the evaluation shown in the results window, in one list grouped as the windows
// group them, with the project's values; the motor and the tariff as choices. Each value typed is checked
// with the one table of input rules as it is typed, and the evaluation is worked out again in memory at
// once (results/scenarioevaluation.h), beside the stored one with the differences. Nothing is written to
// the tables but by "Gravar no projeto", after the usual confirmation, in one store.
#pragma once

#include "project/scenario.h"
#include "results/comparescenarios.h"
#include "results/evaluationrecord.h"
#include "results/scenarioevaluation.h"
#include "ui/numberstyle.h"

#include <QWidget>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTabWidget;

namespace jaravel {

class ProjectTables;
class WindowDialogs;

class SimulationWindow : public QWidget {
    Q_OBJECT
public:
    // `expectedIncrease`: the production increase expected from irrigation offered at the start (the one the
    // analysis window remembers); `remember` is called with each one typed.
    SimulationWindow(ProjectTables& project, WindowDialogs& dialogs,
                     NumberStyle numbers = localeNumberStyle(),
                     std::optional<double> expectedIncrease = std::nullopt,
                     std::function<void(std::optional<double>)> remember = {}, QWidget* parent = nullptr);
    ~SimulationWindow() override;

    // Starts over from the project's values as they are now, beside `stored` (the evaluation the results
    // window shows, with a factor chosen): every box shows the project's value, the motor and tariff those
    // of the record, and the palm-heart price's box takes the focus with its text selected, so that what is
    // typed replaces it.
    void simulate(const EvaluationRecord& stored);

    // The evaluation shown beside the simulation; null before simulate().
    const EvaluationRecord* stored() const { return stored_ ? &*stored_ : nullptr; }
    // The last simulated evaluation; null before simulate().
    const ScenarioEvaluation* simulated() const { return simulated_ ? &*simulated_ : nullptr; }
    // The changes typed over the project's values (the boxes whose value differs from the project's and is
    // accepted), with the motor chosen when it differs from the record's.
    Scenario changes() const;
    // The box of `column` (the first when the column is listed under two tariffs); null when not listed.
    QLineEdit* valueBox(std::string_view column) const;
    // Why the last text typed cannot be used (the value rules' words), empty when every box is accepted.
    QString refusal() const;

    // The project's named scenarios as the list shows them (read from its scenarios file by simulate()).
    const std::vector<Scenario>& scenarios() const { return scenarios_; }
    // Puts the changes of the saved scenario `name` into the boxes; false when there is none of that name.
    bool openScenario(const QString& name);
    // What keeps "Gravar no projeto" from storing now (a window that edits the same values is open), as the
    // sentence that says so; empty when nothing does. The owner sets it; without one nothing does.
    void setStoreGuard(std::function<QString()> guard) { storeGuard_ = std::move(guard); }

    // The comparison shown: the base and the scenarios ticked in the list.
    const ScenarioComparison& comparison() const { return comparison_; }

signals:
    // "Gravar no projeto" stored the values into the project's tables.
    void valuesStored();

private:
    struct Box {
        const EvaluationInput* input;
        QLineEdit* edit;
        QLabel* name;
        QLabel* label; // the project's value
        std::optional<double> projectValue;
    };
    void buildInputs(QWidget* list);
    void boxEdited(std::size_t index);
    void optionChosen();
    // Works the simulation out again from the boxes and shows it.
    void recompute();
    void showLevels();
    void showIncrease();
    void showPaysOff();
    void storeIntoProject();
    // The scenarios' panel: the list read again, a scenario kept, renamed or deleted, the comparison.
    void readScenarios();
    bool storeScenarios(const std::vector<Scenario>& scenarios);
    void keepScenario();
    void renameScenario();
    void deleteScenario();
    void compare();
    void exportComparison();
    QString chosenScenarioName() const;
    std::optional<double> projectValue(const EvaluationInput& input) const;
    std::optional<double> hoursPerDay() const;
    EvaluationRequest request() const;
    MotorOption option() const;

    ProjectTables& project_;
    WindowDialogs& dialogs_;
    const NumberStyle numbers_;
    std::function<void(std::optional<double>)> remember_;
    std::function<QString()> storeGuard_;
    std::optional<EvaluationRecord> stored_;
    std::unique_ptr<ScenarioEvaluator> evaluator_;
    std::optional<ScenarioEvaluation> simulated_;
    std::vector<Box> boxes_;
    // The accepted value of each column typed, and the refusal of a box whose text is not accepted.
    std::map<std::string, double> typed_;
    std::map<std::string, QString> refused_;

    QComboBox* motorChoice_;
    QComboBox* tariffChoice_;
    QLabel* headingLabel_;
    QLabel* messageLabel_;
    QTableWidget* levelTable_;
    QTableWidget* increaseGrid_;
    QLineEdit* expectedEdit_;
    QLabel* paysOffLabel_;
    QPushButton* storeButton_;
    QPushButton* closeButton_;
    QTabWidget* tabs_;
    QLineEdit* scenarioNameEdit_;
    QPushButton* keepButton_;
    QLabel* scenarioFileLabel_;
    QListWidget* scenarioList_;
    QComboBox* productivityChoice_;
    QLabel* comparisonSubtitle_;
    QTableWidget* comparisonTable_;
    QWidget* comparisonChart_;
    std::vector<Scenario> scenarios_;
    ScenarioComparison comparison_;
    bool scenarioFileRefused_ = false;
};

} // namespace jaravel
