// The caption and the unit of every value the user types and of every term the cost model computes, in one
// table: the windows' labels read it, the record of an evaluation takes its captions and units from it, and
// everything written from the record (the report, the CSV and JSON exports) shows them as they are here.
#pragma once

#include "project/columns.h"

#include <QString>

#include <string_view>
#include <vector>

namespace jaravel {

// One value: what it is, its unit, and the label of its box as its window shows it.
struct Caption {
    std::string_view column; // the stored column, or the name of the cost model's term
    std::string_view text;   // what the value is, without its unit ("Produtividade mínima")
    std::string_view unit;   // "kg/ha"; empty when the value has none
    // The label beside the value's box, exactly as the window reads (the unit may stand inside it, or in a
    // label of its own, which then reads `unit`); empty where the window draws the label in pieces or
    // shows no box for the value.
    std::string_view label;
};

// The groups of boxes, as the windows draw them; the record of an evaluation lists its inputs in them.
enum class InputGroup {
    Production,         // the main window: the productivity range and the price
    Profitability,      // the main window
    Labour,             // the main window's labour panel
    Maintenance,        // the main window: maintenance and the operating days
    ElectricMotor,      // the electric motor window's installation boxes
    GreenTariff,        // its green tariff panel
    ConventionalTariff, // its conventional tariff A panel
    DieselMotor,        // the diesel motor window
};

// The heading the group is listed under ("Produção e preço", "Tarifa Verde", ...).
QString groupHeading(InputGroup group);
// The values of a group, in the order of the window's boxes.
const std::vector<Caption>& groupCaptions(InputGroup group);
// The caption of `column` in `group`; throws std::out_of_range when the group has no such value.
const Caption& inputCaption(InputGroup group, std::string_view column);

// The heading of the factors that take one value (the variable entry window's, the record's).
inline constexpr std::string_view singleValuesHeading = "Variáveis de 1 nível";
// What the green tariff's values are called when they are listed under the conventional tariff A, whose
// equivalent hours read them too.
inline constexpr std::string_view ofTheGreenTariff = " (da Tarifa Verde)";

// The line under the salary box: the model takes a year's pay per employee, and the 13th salary and the
// holiday third come in through the charges, as percentages of that pay.
inline constexpr std::string_view annualSalaryHint =
    "Salário anual = salário mensal × 12 (13º e férias entram nos encargos)";

// The caption of a term of the cost model (`MOBRA`, ..., `CTOTAL`, also `FRCREDE`, `TCONSUMO`, `MESESDEM`,
// `HEQUIV`); the diesel motor's energy term is its fuel. Money is in "R$/ha/ano"; the capital recovery
// factors have no unit. Throws std::out_of_range for a name that is no term.
const Caption& termCaption(std::string_view term, Motor motor = Motor::Electric);

// "text (unit)", or the text alone when there is no unit.
QString withUnit(const Caption& caption);

} // namespace jaravel
