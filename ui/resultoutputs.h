// What the program shows and prints through the chart and printing libraries: the chart window, the
// printing of a window, the system's printers, the evaluation report. They live in a Qt plugin of their own
// (ui/outputs, libjaravel_outputs), loaded the first time one of them is needed, so that neither the window
// program's start nor a batch evaluation without a report loads those libraries.
//
// This part is the interface and the loader, on QtCore alone: the batch command links it too.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtPlugin>

#include "ui/numberstyle.h"

#include <functional>
#include <memory>
#include <optional>

class QCoreApplication;
class QWidget;

namespace jaravel {

struct CalculationMemo;
struct EvaluationRecord;
struct InvestmentInputs;
struct ReportDetails;
enum class MemoFileKind;
class Printers;
class ProjectTables;
class WindowDialogs;

class ResultOutputs {
public:
    virtual ~ResultOutputs() = default;
    // The application object the outputs draw with (a QApplication), for a program that has none yet and
    // never shows a window: the batch command, which makes it only when a report is asked for.
    virtual std::unique_ptr<QCoreApplication> newApplication(int& argc, char** argv) = 0;
    // A new, empty chart window (a ChartWindow) of the project `project`, printing to `printers`; the caller
    // owns it.
    virtual std::unique_ptr<QWidget> newChartWindow(const ProjectTables& project, WindowDialogs& dialogs,
                                                    Printers& printers) = 0;
    // Draws an evaluation's record in a chart window made by newChartWindow, its axis labels in `numbers`.
    virtual void showResults(QWidget* chartWindow, const EvaluationRecord& record, NumberStyle numbers) = 0;
    // One page with the window's image, without `hidden` and the grids' selection, under the line
    // `heading`, on `printers` (printing.h); `project` is the project open.
    virtual bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const QString& heading,
                             const ProjectTables& project, WindowDialogs& dialogs, Printers& printers) = 0;
    // The system's printers: its default printer, or none.
    virtual Printers& systemPrinters() = 0;
    // The evaluation report of `record` with its analyses and heading names as the bytes of a PDF file
    // (evaluationpdf.h).
    virtual QByteArray evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details) = 0;
    // The calculation memo (results/memo.h) as the bytes of a file of `kind`: an OpenDocument text or a PDF
    // (memodocument.h). Empty when it could not be made.
    virtual QByteArray calculationMemoFile(const CalculationMemo& memo, MemoFileKind kind) = 0;
    // A new analysis window (an AnalysisWindow, analysiswindow.h) over the project `project`, showing
    // `expectedIncrease` (%) as the production increase expected; each expected increase the user types
    // there afterwards is handed to `expectedIncreaseTyped` (none: blank, or not above 0). The caller owns
    // it.
    virtual std::unique_ptr<QWidget>
    newAnalysisWindow(const ProjectTables& project, std::optional<double> expectedIncrease,
                      std::function<void(std::optional<double>)> expectedIncreaseTyped) = 0;
    // Works out and shows in an analysis window made by newAnalysisWindow the analyses of an evaluation's
    // record (its factor, levels, motor and tariff) from the project's values, its numbers in `numbers`.
    virtual void showAnalysis(QWidget* analysisWindow, const EvaluationRecord& record,
                              NumberStyle numbers) = 0;
    // Gives an analysis window made by newAnalysisWindow the inputs of its "Vale o investimento?" typed last
    // (remembered by the program); each set the user types there afterwards is handed to `typed`.
    virtual void rememberInvestmentInputs(QWidget* analysisWindow, const InvestmentInputs& typedLast,
                                          std::function<void(const InvestmentInputs&)> typed) = 0;
};

// The plugin's interface id. Its number is raised whenever the interface above, or anything passed through
// it (EvaluationRecord, ReportDetails, CalculationMemo, ProjectTables, the dialogs), changes: a plugin built
// for another number is refused.
#define JaravelResultOutputs_iid "io.github.jaravel.Outputs/1.2"

// The plugin files looked for, in order: in the program's folder (a build), then in the program's private
// library folder (an installation).
QStringList outputsPluginFiles();

// What loading a plugin file found.
struct LoadedPlugin {
    ResultOutputs* outputs = nullptr; // null when refused or not loaded
    QString version;                  // the program version the plugin was built with
    QString error;                    // in Portuguese, naming the file, when `outputs` is null
};

// Loads the outputs plugin file `file`. Refused, with the reason: a missing file, a file that is no Qt plugin
// or cannot be loaded, a plugin of another interface or of another interface number, a plugin built with
// another version of the program. A plugin loaded stays loaded for the rest of the run.
LoadedPlugin loadOutputsPlugin(const QString& file);

// The outputs of the first of outputsPluginFiles() that loads, loaded on first use and kept. Null when none
// loads; `error` then says why for each file tried.
ResultOutputs* outputsPlugin(QString* error = nullptr);

// The text shown when the plugin cannot be loaded.
QString outputsMissingMessage(const QString& error);

} // namespace jaravel

Q_DECLARE_INTERFACE(jaravel::ResultOutputs, JaravelResultOutputs_iid)
