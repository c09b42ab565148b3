// Where a printed page goes. Printing a window ("Imprimir" of the results and chart windows) puts one page
// on the default printer without a dialog; the printers are given to the windows by their owner: the
// system's (the outputs plugin's systemPrinters(), ui/resultoutputs.h) in the program, a PDF file of their
// own in tests.
#pragma once

class QImage;
class QString;

namespace jaravel {

class Printers {
public:
    virtual ~Printers() = default;
    enum class Outcome { Printed, NoPrinter, Failed };
    // Puts `page` (a window's picture, without the buttons it leaves out), titled `title`, on the default
    // printer without a dialog, under `heading` (the project and the date; none when empty) written as a
    // line of text. NoPrinter when none is installed (the user is then offered to save the page as a PDF
    // file, and nothing was printed); Failed when the printer refused the page.
    virtual Outcome printPage(const QImage& page, const QString& title, const QString& heading) = 0;
};

} // namespace jaravel
