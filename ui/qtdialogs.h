// The real dialogs: message boxes captioned "Jaravel" over the active window, the file dialogs of the
// project commands, the save dialog of a PDF page and those of the files written for the user.
#pragma once

#include "ui/windowdialogs.h"

namespace jaravel {

class QtDialogs : public WindowDialogs {
public:
    std::optional<QString> askNewFileName() override;    // save dialog; asks before overwriting
    std::optional<QString> askOpenFileName() override;   // open dialog
    std::optional<QString> askDeleteFileName() override; // open dialog titled "Apagar Arquivos"
    void showMessage(const QString& text) override;      // text, OK, no icon
    bool confirm(const QString& text) override;          // Sim / Não
    void showError(const QString& text) override;        // the default error box
    std::optional<QString> askPdfFileName() override;
    std::optional<QString> askSaveFileName(const SaveRequest& request) override;
    // A small dialog of four fields, OK / Cancelar; a refused expected increase is said and the dialog
    // stays open with what was typed.
    std::optional<ReportHeading> askReportHeading(const ReportHeading& proposed) override;
    void openFolder(const QString& folder) override; // QDesktopServices

    // The file dialogs' settings, shared with tests.
    static QString fileFilter();        // "Arquivos Jaravel (*.jrv)"
    static QString defaultSuffix();     // "jrv"
    static QString deleteDialogTitle(); // "Apagar Arquivos"

private:
    std::optional<QString> askProjectFile(bool save, const QString& title);
};

} // namespace jaravel
