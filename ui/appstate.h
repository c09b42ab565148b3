// State the windows share: the exit flag and where the factor choice and the level count are read from.
#pragma once

#include "factors.h"

class QWidget;

namespace jaravel {

// Set by the main window's exit command and never cleared; the About window ends the program when it is
// clicked while this is set.
extern bool ExitRequested;

// The factor choice and the level count live in two controls of the main window; the other windows read
// them through this interface (the main window implements it; tests may give their own).
class FactorChoiceSource {
public:
    virtual ~FactorChoiceSource() = default;
    // The chosen factor 0..8, or NoFactor.
    virtual FactorKind chosenFactor() const = 0;
    // The level count, 1..8.
    virtual int levelCount() const = 0;
};

// Set at start-up to the main window.
extern FactorChoiceSource* factorChoice;

// The main window, set at start-up; windows that hand back to it make it visible through this.
extern QWidget* mainWindow;

} // namespace jaravel
