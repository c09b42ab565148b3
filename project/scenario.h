// A scenario: a name and a set of value changes over a project's values, evaluated in memory (nothing is
// written to the tables) and kept with the project in its scenarios file (scenariofile.h).
//
// A change names a stored column and the value it takes:
//   - a column of the main record (the main window's, the labour panel's, the motor windows' and the tariff
//     panels' values: PPAL, SALARIO, ICMS, POLEO, ...);
//   - a factor's own column (ETC, MESESOP, ..., HDIA) for the factor's single value, the current row of its
//     table, as the variable entry window shows it;
//   - MOTOR, the electric motor's tariff as the main record stores it: 0 Tarifa Verde, 1 Tarifa
//     Convencional A.
// The motor itself (electric or diesel) is not a stored value: a scenario may name it besides its changes
// ("Diesel"), and then it is evaluated for that motor whatever the evaluation asked.
#pragma once

#include "project/columns.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jaravel {

struct ValueChange {
    std::string column; // as stored, upper case ("PPAL", "ETC", "MOTOR")
    double value = 0;
    bool operator==(const ValueChange&) const = default;
};

struct Scenario {
    QString name;                     // as the user typed it; unique within a project's scenarios
    std::vector<ValueChange> changes; // at most one per column, in the order they were given
    std::optional<Motor> motor;       // none: the motor of the evaluation
    bool operator==(const Scenario&) const = default;
};

// Whether `column` can be changed by a scenario: a column of the main record or a factor's own column
// (exact spelling, upper case).
bool isScenarioColumn(std::string_view column);

// Why `column` cannot be changed by a scenario, as the end of a sentence about it, nullopt when it can
// ("XYZ não é uma coluna de valores do projeto").
std::optional<QString> scenarioColumnProblem(std::string_view column);

// The change of `column` in `scenario`, or null.
const ValueChange* findChange(const Scenario& scenario, std::string_view column);

// Sets `column` to `value` in `scenario`: replaces its change, or adds one at the end.
void setChange(Scenario& scenario, std::string_view column, double value);

// The motor as the scenarios file and the batch command write it ("eletrico", "diesel"), and back (nullopt
// for any other text).
QString motorKey(Motor motor);
std::optional<Motor> motorFromKey(const QString& key);

// What the name of every scenarios file ends with.
inline constexpr const char* scenarioFileSuffix = "cenarios.json";

// The scenarios file of the project whose main file is `mainFile`, kept beside it and named after the stem
// the ten files share (filestem.h) less its "jv", then ".cenarios.json" (one dot): ".../fazenda.jrv" ->
// ".../fazenda.cenarios.json"; "fazenda.bak", which leads to the same factor tables, to the same file;
// "safra.2023" (tables "safra.2jv2" ...) to "safra.2.cenarios.json".
// Its reading and storing: results/scenariofile.h.
QString scenarioFileName(const QString& mainFile);

// The "formato" a scenarios file names itself with.
inline constexpr const char* scenarioFileFormat = "jaravel-cenarios";

// Whether the file at `path` is a scenarios file this program wrote: a JSON object whose "formato" is
// scenarioFileFormat. What is not (a user's file that happens to have the name) is never removed.
bool isScenarioFile(const QString& path);

} // namespace jaravel
