/*
 * Evaluates a project with some of its values changed, and stores such changes when they are to be
 * kept. An evaluator works on its own copy of the tables: each run first drops the previous
 * scenario's edits, checks the whole list of changes, writes them into records in edit and
 * evaluates from there. Storing uses the same check and the same writing step, but on the
 * project's own tables. In both paths nothing is written until every change has passed.
 */
#include "results/scenarioevaluation.h"

#include "costmodel/inputs.h"
#include "project/errors.h"

#include <utility>

namespace jaravel {

namespace {

using namespace column;

// The factor whose own column `column` is, or nullopt for a column of the main record.
std::optional<Factor> factorOfColumn(std::string_view name) {
    for (Factor k : allFactors)
        if (factorInfo(k).valueColumn == name)
            return k;
    return std::nullopt;
}

// The rule `column` is checked by: the one of the tariff's panel when the value has one under each tariff.
const ValueRule* ruleOf(std::string_view name, Tariff tariff) {
    const ValueRule* first = nullptr;
    for (const ValueRule& r : valueRules()) {
        if (r.column != name)
            continue;
        if ((r.scope == RuleScope::GreenTariff && tariff == Tariff::Green) ||
            (r.scope == RuleScope::ConventionalTariff && tariff == Tariff::ConventionalA))
            return &r;
        // Kept as the fallback: with no tariff chosen, or when no rule is specific to the tariff,
        // the column's first rule in the list applies.
        if (!first)
            first = &r;
    }
    return first;
}

const ValueChange* changeOf(const std::vector<ValueChange>& changes, std::string_view name) {
    for (const ValueChange& c : changes)
        if (c.column == name)
            return &c;
    return nullptr;
}

ValueFault faultOf(std::string_view column, QString message) {
    return ValueFault{RuleScope::Base, column, 0, std::move(message)};
}

// The message is copied into the result before the fault is moved from; the other way round it
// could be empty.
SweepResult refusal(ValueFault fault) {
    SweepResult r{SweepStatus::Refused, fault.message};
    r.fault = std::move(fault);
    return r;
}

// Writes the changes into the records of `project`'s tables, each put into edit.
void applyChanges(ProjectTables& project, const std::vector<ValueChange>& changes) {
    for (const ValueChange& c : changes) {
        const std::optional<Factor> k = factorOfColumn(c.column);
        Table& table = k ? project.factorTable(*k) : project.mainTable();
        table.edit();
        table.setValue(c.column, c.value);
    }
}

} // namespace

std::optional<ValueFault> firstRefusedChange(const ProjectTables& project,
                                             const std::vector<ValueChange>& changes, Motor motor) {
    const Table& main = project.mainTable();
    // The tariff that will hold once the changes are in: a change to MOTOR overrides the stored
    // one. A value other than the two known ones becomes NotChosen, which the loop below refuses.
    Tariff tariff = tariffFromStored(main.asInteger(MOTOR));
    if (const ValueChange* m = changeOf(changes, MOTOR))
        tariff = m->value == storedValue(Tariff::Green)           ? Tariff::Green
                 : m->value == storedValue(Tariff::ConventionalA) ? Tariff::ConventionalA
                                                                  : Tariff::NotChosen;
    // Taken from the changes before any of them is checked, so a value that depends on the hours
    // per day is judged against the new hours wherever HDIA stands in the list.
    std::optional<double> hoursPerDay = project.factorTable(Factor::HoursPerDay).value(HDIA);
    if (const ValueChange* h = changeOf(changes, HDIA))
        hoursPerDay = h->value;
    for (const ValueChange& c : changes) {
        if (std::optional<QString> problem = scenarioColumnProblem(c.column))
            return faultOf({}, *problem + QLatin1Char('.'));
        if (c.column == MOTOR) {
            if (tariff == Tariff::NotChosen)
                return faultOf(MOTOR, QStringLiteral("MOTOR (a tarifa do motor elétrico) deve ser 0 (Tarifa "
                                                     "Verde) ou 1 (Tarifa Convencional A)."));
            // Already checked in full against the two tariffs above, so no rule is looked up.
            continue;
        }
        // Diesel looks up its rules as if no tariff were chosen, so the stored tariff doesn't
        // steer the choice of rule.
        const ValueRule* rule = ruleOf(c.column, motor == Motor::Electric ? tariff : Tariff::NotChosen);
        if (!rule)
            return faultOf({}, QStringLiteral("%1 não é um valor lido pela avaliação.")
                                   .arg(QString::fromStdString(c.column)));
        if (std::optional<ValueFault> fault =
                checkTypedValue(rule->scope, rule->column, c.value, hoursPerDay))
            return fault;
    }
    return std::nullopt;
}

ScenarioEvaluator::ScenarioEvaluator(const ProjectTables& project) {
    copy_.openCopyOf(project);
}

ScenarioEvaluator::~ScenarioEvaluator() = default;

const ProjectTables& ScenarioEvaluator::tables() const {
    return copy_;
}

void ScenarioEvaluator::restore() {
    // The copies' stored rows are the project's values; what a scenario set is only in the records being
    // edited.
    for (int number = 1; number <= 10; ++number) {
        Table& t = copy_.table(number);
        if (t.isOpen() && t.isEditing())
            t.cancel();
    }
}

std::optional<ValueFault> ScenarioEvaluator::apply(const std::vector<ValueChange>& changes,
                                                   const EvaluationRequest& request) {
    // Comes before the check, which reads the tariff and the hours from these tables: they must be
    // the project's, not those left by the last scenario. It also means that a refusal leaves the
    // copy without any scenario's changes.
    restore();
    if (std::optional<ValueFault> fault = firstRefusedChange(copy_, changes, request.motor))
        return fault;
    // The varied factor takes its values from the levels, so a scenario can't set that column as
    // well.
    if (request.choice.factor) {
        const std::string_view varied = factorInfo(*request.choice.factor).valueColumn;
        if (changeOf(changes, varied))
            return faultOf(varied,
                           QStringLiteral("%1 é o fator variável desta avaliação: seus valores são os "
                                          "dos níveis.")
                               .arg(valueName(RuleScope::Factor, varied)));
    }
    applyChanges(copy_, changes);
    return std::nullopt;
}

ScenarioEvaluation ScenarioEvaluator::evaluate(const std::vector<ValueChange>& changes,
                                               const EvaluationRequest& request) {
    // Starts out as a refusal without a record or tariff, which is what a caller gets if the
    // changes are not accepted.
    ScenarioEvaluation out{Evaluation{SweepResult{SweepStatus::Refused, {}}, std::nullopt},
                           MotorOption{request.motor, Tariff::NotChosen}, std::nullopt};
    try {
        if (std::optional<ValueFault> fault = apply(changes, request)) {
            out.evaluation.sweep = refusal(std::move(*fault));
            return out;
        }
        EvaluationRequest req = request;
        // A scenario that sets MOTOR has thereby chosen the tariff, even if the request says none
        // was chosen.
        if (changeOf(changes, MOTOR))
            req.tariffChosen = true;
        // Read after the changes are in, so a tariff set by the scenario is the one reported; with
        // diesel it stays NotChosen.
        if (req.motor == Motor::Electric)
            out.option.tariff = tariffFromStored(copy_.mainTable().asInteger(MOTOR));
        out.evaluation = evaluateInMemory(copy_, req);
        // Read from the copy while the scenario's values are still in its records; without a
        // record there is nothing to analyse.
        if (out.evaluation.record)
            out.analysis = readAnalysisInputs(copy_, req.choice);
    } catch (const DatabaseError& e) {
        // The error may come after the evaluation was assigned, while the analysis inputs are
        // read, so both are replaced and no half-finished result gets out.
        out.evaluation =
            Evaluation{SweepResult{SweepStatus::Refused, QString::fromUtf8(e.what())}, std::nullopt};
        out.analysis.reset();
    }
    return out;
}

// A motor named by the scenario wins over the request's; otherwise the request's stays.
ScenarioEvaluation ScenarioEvaluator::evaluate(const Scenario& scenario, const EvaluationRequest& request) {
    EvaluationRequest req = request;
    if (scenario.motor)
        req.motor = *scenario.motor;
    return evaluate(scenario.changes, req);
}

ScenarioEvaluation evaluateScenario(const ProjectTables& project, const Scenario& scenario,
                                    const EvaluationRequest& request) {
    // Copies the project's tables on each call; to run several scenarios, one ScenarioEvaluator
    // can be kept, as it restores its copy before each.
    ScenarioEvaluator evaluator(project);
    return evaluator.evaluate(scenario, request);
}

std::optional<ValueFault> storeScenarioValues(ProjectTables& project, const std::vector<ValueChange>& changes,
                                              Motor motor) {
    // Checked as a whole first, so a refused list leaves the project's tables untouched.
    if (std::optional<ValueFault> fault = firstRefusedChange(project, changes, motor))
        return fault;
    applyChanges(project, changes);
    // Each table changed is stored once, and stays in edit as the windows keep it.
    for (int number = 1; number <= 10; ++number) {
        Table& t = project.table(number);
        // The test is on the table's state, not on the list of changes: edits already pending in
        // another open table are stored too, while unmodified tables are skipped.
        if (t.isOpen() && t.isEditing() && t.isModified())
            t.storeAndEdit();
    }
    return std::nullopt;
}

} // namespace jaravel
