// The electric and diesel factor sweeps: evaluate the cost model for every level of the chosen factor and
// write the results into that factor's table, row by row. Only the chosen factor's table is written.
#pragma once

#include "container.h"
#include "costmodel.h"

#include <QString>

#include <vector>

namespace jaravel {

enum class SweepStatus { Refused, Completed, NoFactor, Failed };

struct SweepResult {
    SweepStatus status;
    QString message; // the refusal text, or the error text of a failure
};

inline constexpr const char* msgEscolhaTarifa = "Escolha um tipo de Tarifa";
inline constexpr const char* msgValoresIncompletos = "Valores Incompletos";

// "Calcular" of the electric motor window. `tariffChosen`: one of the window's tariff buttons is pressed
// (the tariff itself comes from MOTOR of the main record).
SweepResult ElectricSweep(TFContainer& project, FactorKind k, int levelCount, bool tariffChosen);
// "Calcular" of the diesel motor window; it checks nothing and never refuses.
SweepResult DieselSweep(TFContainer& project, FactorKind k, int levelCount);

enum class MotorKind { Electric, Diesel };

// The terms of every level exactly as the sweep of `motor` computes them for factor k, without tables:
// `in` holds the single values, `levels` the chosen factor's level values. Throws ArithmeticError.
std::vector<CostTerms> evaluateLevels(MotorKind motor, FactorKind k, const CostInputs& in,
                                      const std::vector<double>& levels);

// The values the cost model reads: the main record and the current row of every factor table.
CostInputs readCostInputs(TFContainer& project);

} // namespace jaravel
