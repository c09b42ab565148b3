// The electric and diesel factor sweeps: evaluate the cost model for every level of the chosen factor and
// write the results into that factor's table, row by row. Only the chosen factor's table is written.
#pragma once

#include "costmodel/costmodel.h"
#include "costmodel/inputs.h"
#include "project/columns.h"
#include "project/projecttables.h"

#include <QString>

#include <optional>
#include <vector>

namespace jaravel {

enum class SweepStatus { Refused, Completed, NoFactor, Failed };

// One level row as a sweep computed it: the factor's value and every term of the model at that value.
struct LevelTerms {
    double value = 0;
    CostTerms terms;
};

struct SweepResult {
    SweepStatus status;
    QString message; // the refusal text, or the error text of a failure
    // Level rows 1..levelsDone hold this sweep's results in the table file: every row the sweep used when
    // Completed, the rows before the failing level when Failed (0 when the file could not be written), 0
    // when Refused or NoFactor.
    int levelsDone = 0;
    // Completed: the rows used, 1..levelsDone, each with every term of the model (the record of the
    // evaluation is made from them, without reading the table again).
    std::vector<LevelTerms> levels{};
    // Refused before anything was computed because of a value: which one (and at which level), so that a
    // window can put the focus in its box. The message is the fault's.
    std::optional<ValueFault> fault{};
};

inline constexpr const char* msgEscolhaTarifa = "Escolha um tipo de Tarifa";
inline constexpr const char* msgValoresIncompletos = "Valores Incompletos";

// Each level is the whole model (evaluateCosts, evaluateDieselCosts) with the level's value in the factor's
// place; the columns written are those resultColumns() (projecttables.h) gives the motor. The terms that do
// not depend on the level are checked first, so that a fault in one of them stops the sweep before
// anything is written.
//
// The level rows a sweep of `levelCount` levels uses are rows 1..min(levelCount, rows): with fewer rows than
// levels the last row is computed again. A sweep refuses, before it writes anything, a factor table without
// rows or with any of those rows blank in the factor's column ("O nível 2 de ... está vazio."); the rows are
// read as the user sees them, so a value typed and not yet stored counts.

// "Calcular" of the electric motor window. `tariffChosen`: one of the window's tariff buttons is pressed
// (the tariff itself comes from MOTOR of the main record).
// With no factor chosen the sweep computes nothing and says so (NoFactor).
SweepResult runElectricSweep(ProjectTables& project, std::optional<Factor> k, int levelCount,
                             bool tariffChosen);
// "Calcular" of the diesel motor window; besides blank levels it checks nothing.
SweepResult runDieselSweep(ProjectTables& project, std::optional<Factor> k, int levelCount);

// What a sweep of `motor` checks once its own refusals are passed, before it walks the levels: the terms
// every level shares (the labour cost, and the consumption tariff of the electric motor: a fault throws
// ArithmeticError), then that a factor is chosen (NoFactor) and the first blank level used (Refused,
// blankLevelMessage). nullopt when the walk may begin. Nothing is written.
std::optional<SweepResult> refusalBeforeWalk(const ProjectTables& project, Motor motor,
                                             std::optional<Factor> factor, int levelCount,
                                             const CostInputs& in);

// The refusal text for level `level` (1-based) of factor k left blank.
QString blankLevelMessage(Factor k, int level);

// The terms of every level exactly as the sweep of `motor` computes them for factor k, without tables:
// `in` holds the single values, `levels` the chosen factor's level values. Throws ArithmeticError.
std::vector<CostTerms> evaluateLevels(Motor motor, Factor k, const CostInputs& in,
                                      const std::vector<double>& levels);

// The values of the level rows a sweep of `levelCount` levels uses, as the user sees them; throws
// DatabaseError with blankLevelMessage when one is blank (or the table has no rows).
std::vector<double> levelValues(const Table& table, Factor k, int levelCount);

} // namespace jaravel
