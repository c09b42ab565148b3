// The inputs of an evaluation, in one table: for each value its column, the window where it is typed (the
// scope of its value rule), its range, whether blank is allowed, the value of the cost model it fills and
// which motor and tariff read it. Reading the model's values and the checks made before an evaluation walk
// this table; each function takes the table as a parameter, the program's own by default.
#pragma once

#include "costmodel/costmodel.h"
#include "costmodel/valuerules.h"
#include "project/columns.h"
#include "project/factors.h"
#include "project/projecttables.h"

#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

struct EvaluationInput {
    ValueRule rule; // the scope and column, the range and whether blank is allowed (valuerules.h)
    // The value of the cost model the input fills; nullptr for the production-increase inputs (PRODMI,
    // PRODMA, PPAL, LUC), which the cost model does not read.
    double CostInputs::*member = nullptr;
    // A factor's value is read from the current row of its own table; every other input from the main
    // record.
    std::optional<Factor> factor{};
    bool electric = true; // the electric motor reads it
    bool diesel = true;   // the diesel motor reads it
    // Only this tariff of the electric motor reads it; NotChosen: whichever tariff.
    Tariff tariff = Tariff::NotChosen;
    // An option of the analyses of the results is incomplete without it. False for the profitability: only
    // the production-increase table reads it, and that table says so itself when it is 0.
    bool optionNeedsIt = true;

    std::string_view column() const { return rule.column; }
    RuleScope scope() const { return rule.scope; }
    // Whether the model of `motor` under `tariff` reads the input.
    bool neededBy(Motor motor, Tariff chosen) const;
    // Its caption with the unit, as the boxes and the messages name it ("ICMS (%)").
    QString name() const { return valueName(rule.scope, rule.column); }
};

using InputTable = std::vector<EvaluationInput>;

// The program's table: every value rule (valuerules.h) in its order, the order of the windows' boxes.
const InputTable& evaluationInputs();

// The value of the cost model `column` fills, or nullptr when the cost model reads no such value.
double CostInputs::*costInputMember(std::string_view column, const InputTable& inputs = evaluationInputs());
// The value of the cost model factor k's value fills.
double CostInputs::*factorMember(Factor k);

// The values the cost model reads (`inputs` says which, and from where): the main record, the current row of
// every factor table, and the tariff chosen (MOTOR).
CostInputs readCostInputs(const ProjectTables& project, const InputTable& inputs = evaluationInputs());

// The checks of valuerules.h over the inputs of `inputs` in its order (see there): the main window's, the
// tariff panels' and every check made before an evaluation.
std::optional<ValueFault> firstImplausibleBaseInput(const Table& main, const InputTable& inputs);
std::optional<ValueFault> firstImplausibleTariffValue(const Table& main, Tariff tariff,
                                                      const InputTable& inputs);
std::optional<ValueFault> firstImplausibleValue(const ProjectTables& project, Motor motor, Tariff tariff,
                                                const FactorChoice& choice, const InputTable& inputs);

} // namespace jaravel
