// Where a printed page goes. Printing a window ("Imprimir" of the results and chart windows) puts one page
// on the default printer without a dialog; the printers are given to the windows by their owner: the
// system's (the outputs plugin's systemPrinters(), ui/resultoutputs.h) in the program, a PDF file of their
// own in tests.
#pragma once

#include <memory>

class QImage;
class QPrinter;
class QWidget;

namespace jaravel {

class Printers {
public:
    virtual ~Printers() = default;
    // The printer a page goes to without a dialog; null when no printer is installed (the user is then
    // offered to save the page as a PDF file).
    virtual std::unique_ptr<QPrinter> defaultPrinter() = 0;
    // The page of `window` was taken for printing: its image, while the buttons it leaves out are hidden.
    virtual void pageTaken(QWidget* window, const QImage& page) = 0;
};

} // namespace jaravel
