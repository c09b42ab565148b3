// The diesel motor window: the price of diesel oil and the motor's specific consumption, and "Calcular",
// which runs the diesel sweep and hands over to the results.
#pragma once

#include "container.h"
#include "dbcontrols.h"

#include <QWidget>

class QFrame;
class QLabel;
class QPushButton;

namespace jaravel {

class TFDiesel : public QWidget {
    Q_OBJECT
public:
    explicit TFDiesel(TFContainer& project, QWidget* parent = nullptr);
    ~TFDiesel() override;

    QFrame* Bevel1;
    QLabel* Label1;
    DBEdit* DBEdit1; // POLEO
    QFrame* Bevel2;
    QLabel* Label2;
    DBEdit* DBEdit2;      // CONSESPEC
    QPushButton* Button1; // "Calcular"
    QPushButton* Button2; // "Ajuda"
    // The way out when a sweep failed (the title bar has no close box and the main window is hidden):
    // back to the main window without showing the results. Esc does the same.
    QPushButton* ButtonVoltar;

    void DBEdit1Exit();
    void Button1Click();
    void Button2Click();
    void ButtonVoltarClick();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    TFContainer& project_;
};

extern TFDiesel* FDiesel;

} // namespace jaravel
