// An evaluation of changed values, worked out in memory: the project's values with a scenario's changes
// (project/scenario.h), nothing written to the tables. Simular, the comparison of named scenarios and the
// batch command's --definir, --cenarios and --cenario all evaluate through here.
//
// The changes are applied to an in-memory copy of the open tables (Table::openCopyOf), so the evaluation
// reads them exactly as "Calcular" reads stored values: its record and analysis inputs equal those of the
// same values stored and calculated the usual way (runRecordedEvaluation), but the moment it was made.
// Each change is first checked with the value rules (costmodel/valuerules.h) as a box is checked when it
// is left, then the whole evaluation makes the checks "Calcular" makes (evaluateInMemory).
//
// A ScenarioEvaluator makes its copy once and starts every evaluation from the project's values again, so
// one evaluation costs about what the cost model does. It only reads the project when it is made; each
// thread of a batch makes its own evaluator and then needs nothing the others change.
#pragma once

#include "costmodel/evaluation.h"
#include "costmodel/valuerules.h"
#include "project/projecttables.h"
#include "project/scenario.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"

#include <optional>
#include <vector>

namespace jaravel {

// The evaluation of a scenario.
struct ScenarioEvaluation {
    // As evaluateInMemory gives it: Completed with the record; Refused with the message and, for a value,
    // the fault (a change refused by its rule is a fault too: its column, level 0, the check's message);
    // Failed with the arithmetic's message.
    Evaluation evaluation;
    // The option evaluated: the scenario's motor when it names one, else the request's; the tariff as
    // MOTOR holds it after the changes (NotChosen for the diesel motor).
    MotorOption option;
    // The values the analyses work from (readAnalysisInputs over the changed values); set when the
    // evaluation completed. The investment (VPL) is worked out from them.
    std::optional<AnalysisInputs> analysis;

    bool completed() const { return evaluation.record.has_value(); }
};

// The first change of `changes` that cannot be made over the values of `project` for `motor`, as a box
// refuses it when it is left (checkTypedValue): the column is not one a scenario changes, the value is
// out of its range ("Preço do Palmito (R$/kg) deve ser maior que 0 ..."), MOTOR is neither 0 nor 1. A
// value with a rule under each tariff (the discount, its hours, the demand tariff) is checked under the
// tariff the changes leave in MOTOR. nullopt when every change passes. Looks at nothing else: the checks
// of the whole evaluation come after.
std::optional<ValueFault> firstRefusedChange(const ProjectTables& project,
                                             const std::vector<ValueChange>& changes, Motor motor);

class ScenarioEvaluator {
public:
    // Copies the values of the open tables of `project` (as they are shown: values typed and not yet
    // stored count). `project` is read only here.
    explicit ScenarioEvaluator(const ProjectTables& project);
    ScenarioEvaluator(const ScenarioEvaluator&) = delete;
    ScenarioEvaluator& operator=(const ScenarioEvaluator&) = delete;
    ~ScenarioEvaluator();

    // `request` over the project's values with `changes`: firstRefusedChange, then evaluateInMemory on the
    // changed copy. A change of MOTOR counts as a tariff chosen (request.tariffChosen otherwise). A change
    // of the factor that the request varies is refused: its levels are the rows of its table, not a single
    // value. Never throws for a value: every refusal is in the result.
    ScenarioEvaluation evaluate(const std::vector<ValueChange>& changes, const EvaluationRequest& request);
    // The same for a scenario: its motor, when it names one, replaces the request's.
    ScenarioEvaluation evaluate(const Scenario& scenario, const EvaluationRequest& request);

    // Only the first part of evaluate(): the project's values again, the changes checked (firstRefusedChange,
    // and the factor the request varies) and, when they pass, set in the copy (tables()) for a caller that
    // works the evaluation out from there itself. The refusal, or nullopt when the changes were set.
    std::optional<ValueFault> apply(const std::vector<ValueChange>& changes,
                                    const EvaluationRequest& request);

    // The copy, holding the values of the last evaluation (the project's before the first).
    const ProjectTables& tables() const;

private:
    void restore();

    ProjectTables copy_;
};

// One evaluation with its own copy: ScenarioEvaluator(project).evaluate(scenario, request).
ScenarioEvaluation evaluateScenario(const ProjectTables& project, const Scenario& scenario,
                                    const EvaluationRequest& request);

// "Gravar no projeto": stores the changes into the open project's tables, as the boxes store what is typed
// (the main record, the current row of each factor changed, each table stored once, crash-safely). The
// changes are checked first (firstRefusedChange for `motor`): a refused one is returned and nothing is
// written. Throws StorageError when a store fails (the tables written before it keep the new values).
std::optional<ValueFault> storeScenarioValues(ProjectTables& project, const std::vector<ValueChange>& changes,
                                              Motor motor);

} // namespace jaravel
