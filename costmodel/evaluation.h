// The rules of an evaluation that the windows and the batch command share, apart from any window: what must
// be given before a motor window opens, which tariff values must be given, the single value every factor
// needs, the fitting of the chosen factor's level rows, and "Calcular" itself (its checks, then the sweep
// of the motor).
#pragma once

#include "costmodel/inputs.h"
#include "costmodel/sweeps.h"
#include "project/columns.h"
#include "project/factors.h"
#include "project/projecttables.h"

#include <optional>
#include <string_view>

namespace jaravel {

// The first value of the main window that is blank or out of its range (valuerules.h), or nullopt when
// all are plausible. With no project open every value is missing.
std::optional<std::string_view> firstMissingBaseInput(const ProjectTables& project,
                                                      const InputTable& inputs = evaluationInputs());

// Whether the entry panel of `tariff` holds plausible values (valuerules.h): the green tariff its
// consumption tariff, discount, discount hours and demand tariff; the conventional tariff A its consumption
// and demand tariffs, and the discount and its hours when they are given. False with no project open.
bool tariffValuesComplete(const Table& main, Tariff tariff);

// Stores the tariff chosen into MOTOR at once; the main record is left in edit.
void storeTariff(Table& main, Tariff tariff);

// Whether fitting factor k's rows to `levels` (fitLevelRows) would drop a value the user typed: a row past
// the level count holds a value in the factor's column (a typed 0 is a value).
bool levelsDroppedBy(const ProjectTables& project, Factor k, int levels);

// Fits the chosen factor's table to `levels` as the variable entry window opens: the rows in their stored
// order are levels 1..N, renumbered where their number differs; rows past N are dropped and blank rows are
// added up to N; what the kept rows hold stays. The first row is made current. The file is written once.
// Throws DatabaseError/StorageError; when the store fails the table keeps the rows its file holds.
void fitLevelRows(ProjectTables& project, Factor k, int levels);

// "Calcular" of a motor window, or the batch command: the motor's checks and sweep for the factor and level
// count chosen. `tariffChosen`: for the electric motor, one of its tariff buttons is pressed.
struct EvaluationRequest {
    Motor motor;
    FactorChoice choice;
    bool tariffChosen = false;
};
SweepResult runEvaluation(ProjectTables& project, const EvaluationRequest& request,
                          const InputTable& inputs = evaluationInputs());

// The refusal "Calcular" makes before it computes anything, for a request with a factor chosen: no tariff
// chosen for the electric motor ("Escolha um tipo de Tarifa"), then the first value of `inputs` blank or out
// of its range (firstImplausibleValue, with the tariff of the main record), the fault carried with the
// message. nullopt when the request passes, or has no factor (nothing is checked: the sweep says so).
std::optional<SweepResult> evaluationRefusal(const ProjectTables& project, const EvaluationRequest& request,
                                             const InputTable& inputs = evaluationInputs());

} // namespace jaravel
