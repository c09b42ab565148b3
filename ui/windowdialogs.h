// What the windows ask and tell the user outside their own controls: message boxes, questions and file
// dialogs. The program passes QtDialogs; tests pass scripted answers. Every window and bound control
// receives it from its owner; nothing reaches these through a global. Where a printed page goes is not
// asked of the user: the windows that print are given their printers (ui/printers.h).
#pragma once

#include "project/userdialogs.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace jaravel {

class WindowDialogs : public UserDialogs {
public:
    // The save dialog for the PDF file of a printed page when no printer is installed. nullopt when
    // cancelled.
    virtual std::optional<QString> askPdfFileName() = 0;

    // The save dialog of a file the program writes for the user (the report, an export, a picture of the
    // chart). Each filter is a text such as "Arquivos PDF (*.pdf)"; a name typed without a suffix gets the
    // suffix of the filter chosen. The dialog asks before overwriting. nullopt when cancelled.
    struct SaveRequest {
        QString title;
        QStringList filters;
        QString proposedName; // the file name offered, without a folder ("fazenda.pdf")
    };
    virtual std::optional<QString> askSaveFileName(const SaveRequest& request) = 0;

    // "Dados do relatório", asked after the report's file is chosen: the client (optional), the consultant
    // and the consultant's professional registration (optional, offered as last stored), and the production
    // increase expected from irrigation (optional, %, above 0), which marks where irrigation pays. nullopt
    // when cancelled: the report is not saved.
    struct ReportHeading {
        QString client;
        QString consultant;
        QString registration;
        std::optional<double> expectedIncrease;
    };
    virtual std::optional<ReportHeading> askReportHeading(const ReportHeading& proposed) = 0;

    // Opens `folder` in the desktop's file manager: "Abrir pasta" of the line a window shows after saving
    // a file (ui/look/savednotice.h). Nothing is said when the desktop cannot.
    virtual void openFolder(const QString& folder) = 0;
};

} // namespace jaravel
