/*
 * Shows the shared main window, doing nothing while none is set.
 */
#include "mainwindowref.h"

#include "appstate.h"

#include <QWidget>

namespace jaravel {

void showMainWindow() {
    if (mainWindow)
        mainWindow->setVisible(true);
}

} // namespace jaravel
