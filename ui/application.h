// What the application object needs before the program's windows: the title (the caption of the message
// boxes), the Brazilian locale for numbers, the toolkit's own dialog texts in Portuguese, the fonts, and no
// quitting when the last window closes (windows are hidden and shown; only the About window ends the
// program).
#pragma once

class QApplication;
class QTranslator;

namespace jaravel {

// `toolkitTexts` receives Qt's Portuguese dialog texts and must outlive the run.
void setUpApplication(QApplication& app, QTranslator& toolkitTexts);

} // namespace jaravel
