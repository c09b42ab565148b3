// The diesel motor window: the price of diesel oil and the motor's specific consumption, and "Calcular",
// which runs the diesel sweep and hands over to the results.
#pragma once

#include "ui/motorwindow.h"

class QFrame;
class QLabel;
class QPushButton;

namespace jaravel {

class DieselMotorWindow : public MotorWindow {
    Q_OBJECT
public:
    DieselMotorWindow(ProjectTables& project, WindowDialogs& dialogs);

signals:
    // The window was closed: by the program after "Calcular", or by the user (the results window then
    // comes up with what it holds).
    void closed();
    // "Voltar" or Esc: back to the main window without results.
    void backRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    BoundEdit* revealBox(RuleScope scope, std::string_view column) override;

private:
    void goBack();

    QFrame* fuelPriceFrame_;
    QFrame* consumptionFrame_;
    QLabel* fuelPriceLabel_;
    QLabel* consumptionLabel_;
    BoundEdit* fuelPriceEdit_;
    BoundEdit* consumptionEdit_;
    QPushButton* calculateButton_;
    QPushButton* helpButton_;
    // The way out when a sweep failed (the title bar has no close box and the main window is hidden).
    QPushButton* backButton_;
};

} // namespace jaravel
