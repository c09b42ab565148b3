// The results window: the production-increase table, the grid of the chosen factor's levels against their
// total annual cost, and the filling of the chart window. Everything is rebuilt on every activation.
#pragma once

#include "container.h"
#include "dbcontrols.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace jaravel {

class TFResultados : public QWidget {
    Q_OBJECT
public:
    explicit TFResultados(TFContainer& project, QWidget* parent = nullptr);
    ~TFResultados() override;

    QLabel* Label2;
    QTableWidget* StringGrid1; // row 0 and column 0 are the fixed header cells
    QLabel* Label1;
    DBGrid* DBGrid1;
    QFrame* Bevel1;
    QPushButton* Button2; // "Fechar"
    QPushButton* Button3; // "Imprimir Formulário"
    QPushButton* Button1; // "Ver o Gráfico"

    // The text of StringGrid1 at [column, row] (empty for a cell without text).
    QString cell(int column, int row) const;

    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void FormClose();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setCell(int column, int row, const QString& text);

    TFContainer& project_;
    bool placed_ = false;
    // The other window focused last was a modal one (a message box or a dialog): coming back from it is
    // not an activation.
    bool currentFocusModal_ = false;
    // Column resizing by dragging a boundary in the fixed row.
    int resizingColumn_ = -1;
};

extern TFResultados* FResultados;

} // namespace jaravel
