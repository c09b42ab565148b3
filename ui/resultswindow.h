// The results window: the production-increase table, the grid of the chosen factor's levels against their
// total annual cost, and the results handed to the chart. Everything is rebuilt on every activation.
#pragma once

#include "evaluationreport.h"
#include "factors.h"
#include "productionincrease.h"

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
    ResultsWindow(ProjectTables& project, WindowDialogs& dialogs, QWidget* parent = nullptr);
    ~ResultsWindow() override;

    // The factor and level count of the evaluation shown (the main window's choice when it ran).
    void setChoice(const FactorChoice& choice) { choice_ = choice; }
    // A new evaluation is shown, made with `choice`: when its results cannot be built, the next activation
    // says why and the later ones do not.
    // `diesel`: the evaluation was made with the diesel motor (the report and the exports say so).
    void showEvaluation(const FactorChoice& choice, bool diesel = false);
    const FactorChoice& choice() const { return choice_; }

    // The text of the production-increase grid at [column, row] (empty for a cell without text).
    QString cell(int column, int row) const;

signals:
    // An activation built the results of the evaluation (a factor is chosen): the chart draws them.
    void resultsBuilt(const ProductionIncreaseTable& table);
    // "Ver o Gráfico".
    void chartRequested();
    // The window was closed: the main window comes back.
    void closed();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    // The decimal mark of the numbers shown: the locale's.
    static QChar decimalSeparator();
    void print();
    // "Relatório…": the evaluation report as a PDF file; "Exportar…": the two grids as a CSV file.
    void saveReport();
    void exportCsv();
    // The record of the evaluation shown, its percentages written with `decimalMark`, or nullopt after
    // saying why there is none.
    std::optional<EvaluationReport> evaluationRecord(QChar decimalMark);
    // Writes `bytes` to a file the user names in a save dialog; false when cancelled or failed (said).
    bool saveFile(const QString& title, const QString& filter, const QString& suffix,
                  const QByteArray& bytes);
    void setCell(int column, int row, const QString& text);
    void showErrorOnce(const QString& text);

    ProjectTables& project_;
    WindowDialogs& dialogs_;
    FactorChoice choice_;
    bool diesel_ = false;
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
    bool placed_ = false;
    // The error of this evaluation's build was shown: later activations of the same evaluation stay quiet.
    bool errorShown_ = false;
    // The other window focused last was a modal one (a message box or a dialog): coming back from it is
    // not an activation.
    bool currentFocusModal_ = false;
    // Column resizing by dragging a boundary in the fixed row.
    int resizingColumn_ = -1;
};

} // namespace jaravel
