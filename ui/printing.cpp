/*
 * Turns a window into a picture and puts it on one page, either of the default printer or of a PDF
 * file. The picture is taken first, with the given controls hidden; only then is the destination
 * settled, asking the user when no printer is there. A hook, when set, can replace the questions
 * about printer and file and records what was produced.
 */
#include "printing.h"

#include "messages.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <vector>

namespace jaravel {

namespace {

// Not owned: whoever sets it must keep it alive until it is replaced or set back to null.
PrintHook* printHook = nullptr;

// Shows again, on every way out, the controls that were hidden for the picture.
class HiddenControls {
public:
    explicit HiddenControls(const QList<QWidget*>& controls) {
        for (QWidget* w : controls) {
            // Only controls hidden here are remembered, so one that was already hidden stays so
            // afterwards, and a control listed twice is recorded once.
            if (w && !w->isHidden()) {
                w->hide();
                hidden_.push_back(w);
            }
        }
    }
    ~HiddenControls() { restore(); }
    void restore() {
        for (QWidget* w : hidden_)
            w->show();
        hidden_.clear();
    }

private:
    std::vector<QWidget*> hidden_;
};

// The client area as it looks now, one image pixel per screen pixel at 96 dpi.
QImage clientImage(QWidget* window) {
    QPixmap pixmap = window->grab();
    pixmap.setDevicePixelRatio(1.0);
    QImage image = pixmap.toImage();
    // On a screen with pixel ratio 2, a 400 x 300 window is grabbed as 800 x 600 and is scaled
    // back to 400 x 300 here.
    if (image.size() != window->size())
        image = image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

std::optional<QString> askPdfFileName(QWidget* window) {
    if (printHook)
        return printHook->saveFileAnswer;
    QString name = QFileDialog::getSaveFileName(window, QStringLiteral("Salvar a página como PDF"), QString(),
                                                QStringLiteral("Arquivos PDF (*.pdf)"));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

bool noPrinterInstalled() {
    // The hook can only force the answer to true; otherwise the system is still asked.
    if (printHook && printHook->noPrinter)
        return true;
    return QPrinterInfo::defaultPrinter().isNull();
}

} // namespace

QString noPrinterQuestion() {
    return QStringLiteral("Não há impressora instalada. Deseja salvar a página como arquivo PDF?");
}

QString printFailedMessage() {
    return QStringLiteral("Não foi possível imprimir a página.");
}

void setPrintHook(PrintHook* hook) {
    printHook = hook;
}

bool printImage(QPrinter& printer, const QImage& image) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Same physical size as on a 96-dpi screen; the painter's origin is the printable area's corner.
    const int width = qRound(image.width() * printer.logicalDpiX() / 96.0);
    // For example, 480 pixels at 600 dpi become 480 * 600 / 96 = 3000 units, which is 5 inches.
    const int height = qRound(image.height() * printer.logicalDpiY() / 96.0);
    painter.drawImage(QRect(0, 0, width, height), image);
    return painter.end();
}

bool printWindow(QWidget* window, const QList<QWidget*>& hidden) {
    QImage image;
    {
        // The inner scope brings the controls back before any question or error box appears.
        HiddenControls controls(hidden);
        if (printHook && printHook->duringPrint)
            printHook->duringPrint(window);
        image = clientImage(window);
    }
    if (printHook)
        printHook->lastImage = image;

    // A file named by the hook comes first: neither the printer check nor a question is reached.
    const bool toHookFile = printHook && !printHook->pdfFile.isEmpty();
    std::optional<QString> pdfFile;
    if (toHookFile) {
        pdfFile = printHook->pdfFile;
    } else if (noPrinterInstalled()) {
        // A printer object without a printer would silently become a PDF printer without a file.
        if (!confirmYesNo(window, noPrinterQuestion()))
            return false;
        pdfFile = askPdfFileName(window);
        if (!pdfFile)
            return false;
        // "pagina.PDF" is kept, "pagina" becomes "pagina.pdf" and "pagina.txt" becomes
        // "pagina.txt.pdf".
        if (QFileInfo(*pdfFile).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
            *pdfFile += QStringLiteral(".pdf");
    }

    bool printed = false;
    if (pdfFile) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(*pdfFile);
        printer.setDocName(window->windowTitle());
        printed = printImage(printer, image);
    } else {
        QPrinter printer(QPrinterInfo::defaultPrinter(), QPrinter::HighResolution);
        printer.setDocName(window->windowTitle());
        printed = printImage(printer, image);
    }
    if (!printed) {
        errorBox(window, printFailedMessage());
        return false;
    }
    // Counts only pages that were produced; refused or failed ones have returned by now.
    if (printHook)
        ++printHook->pages;
    return true;
}

} // namespace jaravel
