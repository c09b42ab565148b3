// The plausible values of every input, in one table of rules, and the checks made with them: where a value
// is typed (a box left) and again before an evaluation, by the windows and the batch command alike.
//
// A blank value is missing. A zero is a value like any other where zero means something (no ICMS on an
// exempt farm, no network to install, free water, no maintenance, no discounted hours under the
// conventional tariff A) and is computed; elsewhere it is outside the value's range and named as such.
#pragma once

#include "project/columns.h"
#include "project/factors.h"
#include "project/projecttables.h"

#include <QString>

#include <limits>
#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

// Which window's values a rule belongs to; the discount and its hours have a rule under each tariff.
enum class RuleScope {
    Base,               // the main window and its labour panel
    ElectricMotor,      // the electric motor window's installation boxes
    GreenTariff,        // its green tariff panel
    ConventionalTariff, // its conventional tariff A panel
    DieselMotor,        // the diesel motor window
    Factor,             // a factor's value (single value or level)
};

inline constexpr double noUpperBound = std::numeric_limits<double>::infinity();

struct ValueRule {
    RuleScope scope;
    std::string_view column;
    double min;
    double max;                // always included; noUpperBound when there is none
    bool minIncluded;          // false: the value must be above `min`
    bool zeroAllowed;          // a zero means something and is computed
    bool blankAllowed = false; // blank is "not used" (the discount under the conventional tariff A)
    // The value has no natural upper end (a price, an area, a percentage of a cost): `max`, and a `min`
    // above 0, are only the edges of what is plausible. A zero that is not allowed or a negative value is
    // then named by the lower end alone ("deve ser maior que 0", "deve ser 0 ou mais"), a value past the
    // plausible edges by both ("deve estar entre 1 e 100.000").
    bool plausibleEdges = false;
};

// The whole table, in the order the values are checked before an evaluation (the order of the windows'
// boxes).
const std::vector<ValueRule>& valueRules();
// The rule of `column` in `scope`, or nullptr when the value has none.
const ValueRule* findRule(RuleScope scope, std::string_view column);

// The name of a value in the messages: its caption with the unit, as the boxes show it ("ICMS (%)").
QString valueName(RuleScope scope, std::string_view column);

// What is wrong with `value` under `rule`, as the end of a sentence that begins with the value's name
// ("deve estar entre 1 e 100"); nullopt when the value is plausible. A blank is not looked at here.
std::optional<QString> rangeProblem(const ValueRule& rule, double value);

// A value at fault: which one, and the whole message.
struct ValueFault {
    RuleScope scope;
    std::string_view column;
    int level = 0; // the level of the chosen factor (1-based); 0 for a single value or the main record
    QString message;
    bool missing = false; // the value is blank
};

// The check of a box as it is left: a blank passes (it is said when an evaluation is asked for), a value
// out of its range is named. `hoursPerDay`: the hours of operation per day, for the discounted hours.
std::optional<ValueFault> checkTypedValue(RuleScope scope, std::string_view column,
                                          std::optional<double> value,
                                          std::optional<double> hoursPerDay = std::nullopt);

// A given value out of the range of `rule`, named ("ICMS (%) deve estar entre 0 e 100."); nullopt when it is
// plausible.
std::optional<ValueFault> checkValue(const ValueRule& rule, double value);

// Level `level` (1-based) of the chosen factor out of the range of `rule`, named with its level ("O nível 2
// de Meses de operação por ano deve estar entre 1 e 12."); nullopt when it is plausible.
std::optional<ValueFault> checkLevelValue(const ValueRule& rule, int level, double value);

// The first value of the main window (and its labour panel) that is blank or implausible. With no project
// open the first value is missing.
std::optional<ValueFault> firstImplausibleBaseInput(const Table& main);

// The first value of the entry panel of `tariff` that is blank or implausible (nullopt for no tariff).
std::optional<ValueFault> firstImplausibleTariffValue(const Table& main, Tariff tariff);

// Every check made before an evaluation of `motor` (`tariff` for the electric motor) over the factor and
// level count chosen: the main window's values, the motor's, the single values of the factors and every
// level used of the chosen one (a blank level is left to the sweep, which names it), the discounted hours
// against the hours per day. The first fault, or nullopt.
std::optional<ValueFault> firstImplausibleValue(const ProjectTables& project, Motor motor, Tariff tariff,
                                                const FactorChoice& choice);

// The message of a blank value: "Valores Incompletos: falta ICMS (%)."
QString missingValueMessage(const QString& name);

} // namespace jaravel

namespace jaravel {

// The productivity range the right way round: with both given, the minimum productivity may not pass the
// maximum (equal is a range of one productivity). The fault is named at the minimum, the message naming
// both boxes; nullopt when the range holds or a bound is blank.
std::optional<ValueFault> productivityRangeFault(const Table& main);
std::optional<ValueFault> productivityRangeFault(std::optional<double> minimum,
                                                 std::optional<double> maximum);

} // namespace jaravel
