// The entry of the outputs module: the window layer finds this function when it loads the module.
#include "ui/outputs/chartwindow.h"
#include "ui/outputs/evaluationpdf.h"
#include "ui/outputs/printing.h"
#include "ui/resultoutputs.h"

namespace jaravel {

namespace {

class Outputs final : public ResultOutputs {
public:
    std::unique_ptr<QWidget> newChartWindow(const ProjectTables& project, WindowDialogs& dialogs) override {
        return std::make_unique<ChartWindow>(project, dialogs);
    }
    void showResults(QWidget* chartWindow, const EvaluationRecord& record, QChar mark) override {
        if (auto* chart = qobject_cast<ChartWindow*>(chartWindow))
            chart->showResults(record, mark);
    }
    bool printWindow(QWidget* window, const QList<QWidget*>& hidden, const ProjectTables& project,
                     WindowDialogs& dialogs) override {
        return jaravel::printWindow(window, hidden, project, dialogs);
    }
    QByteArray evaluationReportPdf(const EvaluationRecord& record) override {
        return jaravel::evaluationReportPdf(record);
    }
};

} // namespace

} // namespace jaravel

extern "C" Q_DECL_EXPORT jaravel::ResultOutputs* jaravelResultOutputs() {
    static jaravel::Outputs outputs;
    return &outputs;
}
