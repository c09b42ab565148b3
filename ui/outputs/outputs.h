// The outputs of this folder behind the ResultOutputs interface (ui/resultoutputs.h): what the plugin
// (module.cpp) gives the program, and what tests and benchmarks that link this code give their windows.
#pragma once

#include "ui/resultoutputs.h"

namespace jaravel {

class Outputs : public ResultOutputs {
public:
    std::unique_ptr<QCoreApplication> newApplication(int& argc, char** argv) override;
    std::unique_ptr<QWidget> newChartWindow(const ProjectTables& project, WindowDialogs& dialogs,
                                            Printers& printers) override;
    void showResults(QWidget* chartWindow, const EvaluationRecord& record, NumberStyle numbers) override;
    bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const QString& heading,
                     const ProjectTables& project, WindowDialogs& dialogs, Printers& printers) override;
    Printers& systemPrinters() override;
    QByteArray evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details) override;
    QByteArray calculationMemoFile(const CalculationMemo& memo, MemoFileKind kind) override;
    std::unique_ptr<QWidget>
    newAnalysisWindow(const ProjectTables& project, std::optional<double> expectedIncrease,
                      std::function<void(std::optional<double>)> expectedIncreaseTyped) override;
    void showAnalysis(QWidget* analysisWindow, const EvaluationRecord& record, NumberStyle numbers) override;
    void rememberInvestmentInputs(QWidget* analysisWindow, const InvestmentInputs& typedLast,
                                  std::function<void(const InvestmentInputs&)> typed) override;
};

// The outputs linked into this program, for a program that links this folder's code rather than loading
// the plugin (tests, benchmarks): windows made through them are of this program's own classes.
ResultOutputs& linkedOutputs();

} // namespace jaravel
