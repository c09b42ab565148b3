// The windows' side of the plausible values (costmodel/valuerules.h): a box checks its value against its
// rule as it is left, and a value at fault is named and its box given the focus.
#pragma once

#include "costmodel/valuerules.h"

#include <QString>

#include <functional>
#include <optional>

namespace jaravel {

class BoundEdit;
class UserDialogs;

// Tells `message` and gives `box` the focus with its text selected, so that the user can fix the value.
void showValueFault(UserDialogs& dialogs, BoundEdit* box, const QString& message);

// As `box` is left, its value is checked against the rule of its column in `scope`: a value out of range is
// named and the box takes the focus back (a command that left the box in place does not run); the value
// stays stored as typed. `hoursPerDay` gives the hours of
// operation per day that the discounted hours may not pass (none when it returns nullopt).
void checkValueOnLeaving(UserDialogs& dialogs, BoundEdit* box, RuleScope scope,
                         std::function<std::optional<double>()> hoursPerDay = {});

} // namespace jaravel
