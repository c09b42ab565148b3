// The help window: a simple browser over the Portuguese help document shipped with the program.
#pragma once

#include <QString>

class QWidget;
class QTextBrowser;

namespace jaravel {

// The application's help file name, set at start-up ("Help.hlp").
QString applicationHelpFile();
void setApplicationHelpFile(const QString& name);

// Opens the help window at the contents page of the help file named (the main window names "Help.hlp",
// the others pass an empty name, which means the application's help file, also "Help.hlp"). Context 1
// (main window) and 16 (variable entry) select sections of the same document. Never blocks; one help
// window is created and reused.
void showHelpContents(QWidget* from, const QString& helpFile = QString(), int context = 0);

// The help window, or nullptr before the first call (for tests).
QTextBrowser* helpWindow();
// The anchor shown for a context ("" for the contents page).
QString helpAnchor(int context);

} // namespace jaravel
