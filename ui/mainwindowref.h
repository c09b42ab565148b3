// How the other windows hand back to the main window.
#pragma once

namespace jaravel {

// Makes the main window visible again (nothing happens before start-up has set it).
void showMainWindow();

} // namespace jaravel
