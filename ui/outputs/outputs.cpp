#include "ui/outputs/outputs.h"

#include "ui/outputs/chartwindow.h"
#include "ui/outputs/evaluationpdf.h"
#include "ui/outputs/printing.h"

#include <QApplication>

namespace jaravel {

std::unique_ptr<QCoreApplication> Outputs::newApplication(int& argc, char** argv) {
    return std::make_unique<QApplication>(argc, argv);
}

std::unique_ptr<QWidget> Outputs::newChartWindow(const ProjectTables& project, WindowDialogs& dialogs,
                                                 Printers& printers) {
    return std::make_unique<ChartWindow>(project, dialogs, printers);
}

void Outputs::showResults(QWidget* chartWindow, const EvaluationRecord& record, QChar mark) {
    if (ChartWindow* chart = chartOf(chartWindow))
        chart->showResults(record, mark);
}

bool Outputs::printWindow(QWidget* window, const QList<QWidget*>& hidden, const ProjectTables& project,
                          WindowDialogs& dialogs, Printers& printers) {
    return jaravel::printWindow(window, hidden, project, dialogs, printers);
}

Printers& Outputs::systemPrinters() {
    return jaravel::systemPrinters();
}

QByteArray Outputs::evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details) {
    return jaravel::evaluationReportPdf(record, details);
}

ResultOutputs& linkedOutputs() {
    static Outputs outputs;
    return outputs;
}

} // namespace jaravel
