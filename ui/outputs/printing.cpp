#include "ui/outputs/printing.h"

#include "project/outputdestination.h"
#include "ui/look/savednotice.h"
#include "ui/printers.h"
#include "ui/windowdialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPixmap>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

namespace jaravel {

namespace {

// Shows again, on every way out, the controls that were hidden for the picture.
class HiddenControls {
public:
    explicit HiddenControls(const QList<QWidget*>& controls) {
        for (QWidget* w : controls) {
            if (w && !w->isHidden()) {
                w->hide();
                hidden_.push_back(w);
            }
        }
    }
    ~HiddenControls() {
        for (QWidget* w : hidden_)
            w->show();
    }
    HiddenControls(const HiddenControls&) = delete;
    HiddenControls& operator=(const HiddenControls&) = delete;

private:
    std::vector<QWidget*> hidden_;
};

// The client area as it looks now, one image pixel per screen pixel at 96 dpi.
QImage clientImage(QWidget* window) {
    QPixmap pixmap = window->grab();
    pixmap.setDevicePixelRatio(1.0);
    QImage image = pixmap.toImage();
    if (image.size() != window->size())
        image = image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// A PDF printer writing `file`.
std::unique_ptr<QPrinter> pdfPrinter(const QString& file) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    return printer;
}

// The system's default printer. With no printer installed a QPrinter silently becomes a PDF printer without
// a file: there is none then, and the user is asked for the file.
class SystemPrinters final : public Printers {
public:
    Outcome printPage(const QImage& page, const QString& title) override {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return Outcome::NoPrinter;
        QPrinter printer(info, QPrinter::HighResolution);
        printer.setDocName(title);
        return printImage(printer, page) ? Outcome::Printed : Outcome::Failed;
    }
};

// The page saved as the user's PDF file: printed into a scratch file first, then stored as the tables are,
// so that a crash or a full disk leaves the old file or the new one, never half of it. A file the page may
// not replace is refused before anything is printed.
bool savePageAsPdf(const QImage& image, const QString& title, const QString& file,
                   const ProjectTables& project, WindowDialogs& dialogs) {
    if (const std::optional<QString> refused = outputDestinationRefusal(file, project)) {
        dialogs.showMessage(*refused);
        return false;
    }
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        dialogs.showError(printFailedMessage());
        return false;
    }
    const QString page = scratch.filePath(QStringLiteral("pagina.pdf"));
    {
        std::unique_ptr<QPrinter> printer = pdfPrinter(page);
        printer->setDocName(title);
        if (!printImage(*printer, image)) {
            dialogs.showError(printFailedMessage());
            return false;
        }
    }
    QFile printed(page);
    if (!printed.open(QIODevice::ReadOnly)) {
        dialogs.showError(printFailedMessage());
        return false;
    }
    try {
        storeOutputFile(file, printed.readAll(), project);
    } catch (const std::exception& e) {
        dialogs.showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

} // namespace

QString noPrinterQuestion() {
    return QStringLiteral("Não há impressora instalada. Deseja salvar a página como arquivo PDF?");
}

QString printFailedMessage() {
    return QStringLiteral("Não foi possível imprimir a página.");
}

bool printImage(QPrinter& printer, const QImage& image) {
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    // Same physical size as on a 96-dpi screen; the painter's origin is the printable area's corner.
    const int width = qRound(image.width() * printer.logicalDpiX() / 96.0);
    const int height = qRound(image.height() * printer.logicalDpiY() / 96.0);
    painter.drawImage(QRect(0, 0, width, height), image);
    return painter.end();
}

Printers& systemPrinters() {
    static SystemPrinters printers;
    return printers;
}

bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const ProjectTables& project,
                 WindowDialogs& dialogs, Printers& printers) {
    QImage image;
    {
        // The line saying where a file went is no part of the page.
        QList<QWidget*> left = hidden;
        left << SavedNotice::of(window);
        HiddenControls controls(left);
        image = clientImage(window);
    }

    switch (printers.printPage(image, window->windowTitle())) {
    case Printers::Outcome::Printed:
        return true;
    case Printers::Outcome::Failed:
        dialogs.showError(printFailedMessage());
        return false;
    case Printers::Outcome::NoPrinter:
        break;
    }
    if (!dialogs.confirm(noPrinterQuestion()))
        return false;
    std::optional<QString> pdfFile = dialogs.askPdfFileName();
    if (!pdfFile)
        return false;
    if (QFileInfo(*pdfFile).suffix().compare(QStringLiteral("pdf"), Qt::CaseInsensitive) != 0)
        *pdfFile += QStringLiteral(".pdf");
    if (!savePageAsPdf(image, window->windowTitle(), *pdfFile, project, dialogs))
        return false;
    showSaved(window, *pdfFile, dialogs);
    return true;
}

} // namespace jaravel
