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

// Hides `hidden` (the window's buttons and their frame), takes the image of `window` (telling `printers`),
// shows them again (whatever happens next) and prints the image on the default printer of `printers`. With
// no printer installed the user is told so and offered to save the page as a PDF file, which is never
// written over a file of `project` (the project open) or anywhere else outputdestination.h refuses. Failures
// are reported to the user. True when a page was produced.
bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const ProjectTables& project,
                 WindowDialogs& dialogs, Printers& printers);

// The system's printers: its default printer, none when no printer is installed.
Printers& systemPrinters();

// Draws `image` on one page of `printer`, scaled from 96 dpi to the printer's resolution. False when the
// printer could not be started.
bool printImage(QPrinter& printer, const QImage& image);

// Texts shown by printWindow.
QString noPrinterQuestion();
QString printFailedMessage();

} // namespace jaravel
