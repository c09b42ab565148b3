// The electric motor window: the power factor and network data, the tariff choice with its entry panels,
// and "Calcular", which runs the electric sweep and hands over to the results.
#pragma once

#include "container.h"
#include "dbcontrols.h"
#include "sweeps.h"

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

namespace jaravel {

class TFEletrico : public QWidget {
    Q_OBJECT
public:
    explicit TFEletrico(TFContainer& project, QWidget* parent = nullptr);
    ~TFEletrico() override;

    QFrame* Bevel1;            // frame of the five entry boxes
    DBEdit* DBEdit18;          // FPOTENCIA
    DBEdit* DBEdit19;          // DISRELETRICA
    DBEdit* DBEdit22;          // PREDEELET
    DBEdit* DBEdit24;          // ICMS
    DBEdit* DBEdit13;          // VURED
    QFrame* Panel2;            // the tariff buttons
    QToolButton* SpeedButton4; // "Tarifa Verde"
    QToolButton* SpeedButton5; // "Tarifa Convencional A"
    QFrame* Panel4;            // entry panel of the green tariff
    DBEdit* DBEdit14;          // TCONSUMOV
    DBEdit* DBEdit15;          // DESC
    DBEdit* DBEdit23;          // TDEMANDAA
    DBEdit* DBEdit10;          // HDESC
    QPushButton* Button6;      // "OK" of the green tariff
    QFrame* Panel5;            // entry panel of the conventional tariff A
    DBEdit* DBEdit16;          // TCONSUMOA
    DBEdit* DBEdit17;          // TDEMANDAA
    QPushButton* Button7;      // "OK" of the conventional tariff A
    QPushButton* Button1;      // "Ajuda"
    QPushButton* Button9;      // "Calcular"

    // A new project starts with no tariff chosen in this window.
    void releaseTariffButtons();
    // True when one of the tariff buttons is pressed.
    bool tariffChosen() const;

    void SpeedButton4Click();
    void SpeedButton5Click();
    void Button6Click();
    void Button7Click();
    void Button1Click();
    void Button9Click();
    // Commits the main record on leaving a box and puts it back in edit mode.
    void DBEdit18Exit();
    void FormClose();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void chooseTariff(QToolButton* pressed, QToolButton* other, int motor, QFrame* panel);

    TFContainer& project_;
};

extern TFEletrico* FEletrico;

// Texts of the window.
QString msgValoresTarifaIncompletos(); // "Valores da Tarifa Incompletos"

// The hand-over after a sweep, shared by both motor windows: a new chart window (the old one is destroyed),
// the motor window closed, the results window shown.
void handOverToResults(QWidget* motorWindow);

// "Calcular" of a motor window: runs the sweep with the main window's factor choice and level count; a
// refusal goes to a plain message, an arithmetic error to the error box (the window stays open), and a
// completed sweep or no factor chosen hands over to the results.
void runSweepAndHandOver(QWidget* motorWindow, const std::function<SweepResult(FactorKind, int)>& sweep);

// Stores the main record and starts editing it again (commit on leaving). Errors go to the error box.
void commitMainRecord(TFContainer& project, QWidget* messageParent);

} // namespace jaravel
