// The program's start and end: the eight program objects created in their fixed order with the links
// between them, and their orderly teardown. main() runs these around the event loop; the end-to-end tests
// run them to start the program, and to start it again, inside one process.
#pragma once

class QApplication;
class QTranslator;

namespace jaravel {

// What the application object needs before the program's objects: the title (the caption of the message
// boxes), the Brazilian locale for numbers, the toolkit's own dialog texts in Portuguese (loaded into
// `toolkitTexts`, which must outlive the run), the fonts, and no quitting when the last window closes
// (windows are hidden and shown; only the About window ends the program).
void setUpApplication(QApplication& app, QTranslator& toolkitTexts);

// Sets the application's help file, clears the exit flag, creates FPrincipal, FContainer, FVariaveis,
// FResultados, FSobre, FFormulas, FEletrico and FDiesel in this order, links them (the factor choice and
// the main window the others read, the end of the program) and shows the main window. The application
// object must exist. No project is open afterwards.
void startProgram();

// Ends the run started by startProgram: stores the values typed and not yet stored as the project's tables
// are closed (an error is shown in the error box), then destroys the chart window and the eight objects
// and clears the globals that point at them. Safe to call when nothing was started.
void endProgram();

} // namespace jaravel
