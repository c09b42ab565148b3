// The electric motor window: the power factor and network data, the tariff choice with its entry panels,
// and "Calcular", which runs the electric sweep and hands over to the results.
#pragma once

#include "project/columns.h"
#include "ui/motorwindow.h"

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace jaravel {

class ElectricMotorWindow : public MotorWindow {
    Q_OBJECT
public:
    ElectricMotorWindow(ProjectTables& project, WindowDialogs& dialogs);

    // The tariff buttons show the tariff stored in the main record's MOTOR: 0 "Tarifa Verde", 1 "Tarifa
    // Convencional A", anything else (or no project open) neither. An entry panel left open closes. Runs as
    // the window is made and whenever a project is created or opened, so that "Calcular" always uses the
    // open project's own choice.
    void showStoredTariff();
    // Both tariff buttons raised: no tariff chosen.
    void releaseTariffButtons();
    // True when one of the tariff buttons is pressed.
    bool tariffChosen() const;

signals:
    // The window was closed: the main window comes back.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    BoundEdit* revealBox(RuleScope scope, std::string_view column) override;

private:
    void chooseTariff(QToolButton* pressed, QToolButton* other, Tariff tariff, QFrame* panel);
    void acceptTariffPanel(Tariff tariff, QFrame* panel);

    QFrame* installationFrame_;
    BoundEdit* powerFactorEdit_;
    BoundEdit* networkDistanceEdit_;
    BoundEdit* networkCostEdit_;
    BoundEdit* icmsEdit_;
    BoundEdit* networkLifeEdit_;
    QPushButton* helpButton_;
    QPushButton* calculateButton_;
    QFrame* tariffButtonsPanel_;
    QToolButton* greenTariffButton_;
    QToolButton* conventionalTariffButton_;
    // The entry panel of each tariff: it opens when the tariff is chosen, and its "OK" closes it once its
    // values are given.
    QFrame* conventionalTariffPanel_;
    BoundEdit* conventionalConsumptionEdit_;
    BoundEdit* conventionalDemandEdit_;
    BoundEdit* conventionalDiscountEdit_;
    BoundEdit* conventionalDiscountHoursEdit_;
    QLabel* conventionalDemandNote_;
    QLabel* conventionalDiscountNote_;
    QPushButton* conventionalTariffOkButton_;
    QFrame* greenTariffPanel_;
    BoundEdit* greenConsumptionEdit_;
    BoundEdit* discountEdit_;
    BoundEdit* greenDemandEdit_;
    QLabel* greenDemandNote_;
    BoundEdit* discountHoursEdit_;
    QPushButton* greenTariffOkButton_;
};

// Texts of the window.
QString tariffValuesIncompleteMessage(); // "Valores da Tarifa Incompletos"
// Beside the demand box of each tariff panel: the demand tariff is one value for both tariffs.
QString sharedDemandNote();

} // namespace jaravel
