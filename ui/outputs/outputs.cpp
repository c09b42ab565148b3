/*
 * Puts the windows, printing and files of this folder behind one interface, mostly by passing each
 * call on. Windows are handed out as plain QWidget pointers owned by the caller; when one comes
 * back to be filled, chartOf or analysisOf turns it into its own class, and a null result makes
 * the call do nothing.
 */
#include "ui/outputs/outputs.h"

#include "ui/outputs/analysiswindow.h"
#include "ui/outputs/chartwindow.h"
#include "ui/outputs/evaluationpdf.h"
#include "ui/outputs/memodocument.h"
#include "ui/outputs/printing.h"

#include <QApplication>

namespace jaravel {

// QApplication keeps the reference to `argc`, so that variable and `argv` must outlive the
// application.
std::unique_ptr<QCoreApplication> Outputs::newApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}

std::unique_ptr<QWidget> Outputs::newChartWindow(const ProjectTables& project, WindowDialogs& dialogs,
                                                 Printers& printers) {
    return std::make_unique<ChartWindow>(project, dialogs, printers);
}

void Outputs::showResults(QWidget* chartWindow, const EvaluationRecord& record, NumberStyle numbers) {
    if (ChartWindow* chart = chartOf(chartWindow))
        chart->showResults(record, numbers);
}

bool Outputs::printWindow(QWidget* window, const QList<QWidget*>& hidden, const QString& heading,
                          const ProjectTables& project, WindowDialogs& dialogs, Printers& printers) {
    // The namespace is needed: the bare name would find this method and call it without end. The
    // same holds for systemPrinters and evaluationReportPdf below.
    return jaravel::printWindow(window, hidden, heading, project, dialogs, printers);
}

Printers& Outputs::systemPrinters() {
    return jaravel::systemPrinters();
}

QByteArray Outputs::evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details) {
    return jaravel::evaluationReportPdf(record, details);
}

QByteArray Outputs::calculationMemoFile(const CalculationMemo& memo, MemoFileKind kind) {
    return memoFile(memo, kind);
}

std::unique_ptr<QWidget>
Outputs::newAnalysisWindow(const ProjectTables& project, std::optional<double> expectedIncrease,
                           std::function<void(std::optional<double>)> expectedIncreaseTyped) {
    auto window = std::make_unique<AnalysisWindow>(project, expectedIncrease);
    // An empty function is not connected, since calling it would throw. The window is also the
    // connection's context, so the callback is dropped with it.
    if (expectedIncreaseTyped)
        QObject::connect(window.get(), &AnalysisWindow::expectedIncreaseChanged, window.get(),
                         std::move(expectedIncreaseTyped));
    return window;
}

void Outputs::showAnalysis(QWidget* analysisWindow, const EvaluationRecord& record, NumberStyle numbers) {
    if (AnalysisWindow* window = analysisOf(analysisWindow))
        window->showAnalysis(record, numbers);
}

void Outputs::rememberInvestmentInputs(QWidget* analysisWindow, const InvestmentInputs& typedLast,
                                       std::function<void(const InvestmentInputs&)> typed) {
    AnalysisWindow* window = analysisOf(analysisWindow);
    if (!window)
        return;
    // Set before connecting, so that nothing emitted while the remembered inputs are put back
    // reaches `typed` as the user's typing. Each call with a callback adds a connection and
    // replaces none, so one call per window is enough.
    window->setInvestmentInputs(typedLast);
    if (typed)
        QObject::connect(window, &AnalysisWindow::investmentInputsChanged, window, std::move(typed));
}

ResultOutputs& linkedOutputs() {
    // Made at the first call and shared by later ones; the caller does not own it.
    static Outputs outputs;
    return outputs;
}

} // namespace jaravel
