// The results window: the production-increase table and the grid of the chosen factor's levels against
// their total annual cost, shown from the record of the evaluation the program hands it; it keeps showing
// that record until the next evaluation.
#pragma once

#include "project/factors.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"
#include "ui/numberstyle.h"
#include "ui/windowoutputs.h"

#include <optional>

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace jaravel {

class BoundGrid;
class ProjectTables;
class WindowDialogs;

class ResultsWindow : public QWidget {
    Q_OBJECT
public:
    // "Imprimir" and "Relatório…" go through `outputs` (windowoutputs.h); the grids and the CSV file write
    // their numbers in `numbers`.
    ResultsWindow(ProjectTables& project, WindowDialogs& dialogs, WindowOutputs outputs = {},
                  NumberStyle numbers = localeNumberStyle(), QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // Shows the record of an evaluation: both grids are filled from it at once, and the chosen factor's
    // table is left on the row a walk in step with the columns ends on. When its production-increase table
    // could not be worked out, the next activation says why (once).
    void showEvaluation(const EvaluationRecord& record);
    // The record shown; null before the first evaluation.
    const EvaluationRecord* record() const { return record_ ? &*record_ : nullptr; }

    // The text of the production-increase grid at [column, row] (empty for a cell without text).
    QString cell(int column, int row) const;

signals:
    // "Ver o Gráfico".
    void chartRequested();
    // "Análise…", with an evaluation shown: the analyses of the record shown.
    void analysisRequested();
    // "Simular…", with an evaluation shown: the what-if of the record shown.
    void simulationRequested();
    // The window was closed: the main window comes back.
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::optional<Investment> windowInvestment(const EvaluationRecord& record,
                                               std::optional<double> expectedIncrease) const;
    void fill();
    void print();
    // "Relatório…": the evaluation report as a PDF file; "Exportar…": the two grids as a CSV file.
    void saveReport();
    void exportCsv();
    // "Memória de cálculo…": every level's terms worked out with their numbers, as an OpenDocument text or a
    // PDF file by the name's ending.
    void saveMemo();
    // The record of the evaluation shown, or nullopt after saying why there is none.
    std::optional<EvaluationRecord> evaluationRecord();
    // Writes `bytes` to a file the user names in a save dialog; false when cancelled or failed (said).
    // The name of a file to write for the user, asked with a save dialog; nullopt when cancelled.
    std::optional<QString> askOutputFile(const QString& title, const QString& filter, const QString& suffix);
    // Stores `bytes` as `file`; false, with the reason said, when it cannot.
    bool storeFile(const QString& file, const QByteArray& bytes);
    bool saveFile(const QString& title, const QString& filter, const QString& suffix,
                  const QByteArray& bytes);
    void setCell(int column, int row, const QString& text);

    ProjectTables& project_;
    WindowDialogs& dialogs_;
    WindowOutputs outputs_;
    const NumberStyle numbers_;
    std::optional<EvaluationRecord> record_;
    QLabel* headingLabel_; // what the evaluation shown is: its motor, tariff and palm-heart price
    QLabel* increaseLabel_;
    QTableWidget* increaseGrid_; // row 0 and column 0 are the fixed header cells
    QLabel* levelCostLabel_;
    BoundGrid* levelCostGrid_;
    QFrame* buttonFrame_;
    QPushButton* closeButton_;
    QPushButton* printButton_;
    QPushButton* chartButton_;
    QPushButton* reportButton_;
    QPushButton* exportButton_;
    QPushButton* analysisButton_;
    QPushButton* memoButton_;
    QPushButton* simulateButton_;
    bool placed_ = false;
    // The error of the record's production-increase table, to be said at the next activation.
    QString errorDue_;
    // Column resizing by dragging a boundary in the fixed row.
    int resizingColumn_ = -1;
};

} // namespace jaravel
