// Printing a window: one page on the default printer, without a dialog, carrying an image of the window's
// client area at the top-left corner of the printable area, at the physical size it has on a 96-dpi screen.
#pragma once

#include <QImage>
#include <QList>
#include <QString>

class QPrinter;
class QWidget;

namespace jaravel {

class Printers;
class ProjectTables;
class WindowDialogs;

// Hides `hidden` (the window's buttons and their frame) and the selection of its grids, takes the image of
// `window`, shows them again (whatever happens next) and prints the image under the line `heading` on the
// default printer of `printers`. With
// no printer installed the user is told so and offered to save the page as a PDF file, which is never
// written over a file of `project` (the project open) or anywhere else outputdestination.h refuses. Failures
// are reported to the user. True when a page was produced.
bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const QString& heading,
                 const ProjectTables& project, WindowDialogs& dialogs, Printers& printers);

// The system's printers: its default printer, none when no printer is installed.
Printers& systemPrinters();

// Draws `heading` as a line of text (none when empty) and under it `image` on one page of `printer`, the
// image scaled from 96 dpi to the printer's resolution. False when the printer could not be started.
bool printImage(QPrinter& printer, const QImage& image, const QString& heading = {});

// Texts shown by printWindow.
QString noPrinterQuestion();
QString printFailedMessage();

} // namespace jaravel
