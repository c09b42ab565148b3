// What the window layer shows and prints through the chart and printing libraries: the chart window, the
// printing of a window, the system's printer, the evaluation report. They live in a module of their own
// (ui/outputs), loaded the first time one of them is needed, so that starting the program does not load
// those libraries.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>

#include <memory>

class QWidget;

namespace jaravel {

struct EvaluationRecord;
class ProjectTables;
class WindowDialogs;

class ResultOutputs {
public:
    virtual ~ResultOutputs() = default;
    // A new, empty chart window (a ChartWindow) of the project `project`; the caller owns it.
    virtual std::unique_ptr<QWidget> newChartWindow(const ProjectTables& project, WindowDialogs& dialogs) = 0;
    // Draws an evaluation's record in a chart window made by newChartWindow, its axis labels with `mark`.
    virtual void showResults(QWidget* chartWindow, const EvaluationRecord& record, QChar mark) = 0;
    // One page with the window's image, without `hidden` (printing.h); `project` is the project open.
    virtual bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const ProjectTables& project,
                             WindowDialogs& dialogs) = 0;
    // The evaluation report as the bytes of a PDF file (evaluationpdf.h).
    virtual QByteArray evaluationReportPdf(const EvaluationRecord& record) = 0;
};

// The outputs, loaded on first use: linked into the program already (tests), or the module beside the
// program (the build folder) or in its library folder (an installation). Null when the module cannot be
// loaded; `error` then says why.
ResultOutputs* resultOutputs(QString* error = nullptr);

// The text shown when the module cannot be loaded.
QString outputsMissingMessage(const QString& error);

} // namespace jaravel
