/*
 * Defines the windows' shared state; both pointers start null until set.
 */
#include "appstate.h"

namespace jaravel {

bool ExitRequested = false;
FactorChoiceSource* factorChoice = nullptr;
QWidget* mainWindow = nullptr;

} // namespace jaravel
