/*
 * Lets the user enter the two diesel values, POLEO and CONSESPEC, in boxes bound to the project's
 * main record, and starts the diesel calculation from there. The window can be left in two ways,
 * and both first commit the box being typed in and stop if that is refused. A close ends in
 * closed(), while "Voltar" or Esc only hides the window and ends in backRequested(), so the
 * receiver can tell the two apart.
 */
#include "ui/dieselmotorwindow.h"

#include "project/captions.h"
#include "project/columns.h"
#include "ui/boundcontrols.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/valuecheck.h"
#include "ui/windowdialogs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace jaravel {

// The title bar shows no buttons: the window is left by "Calcular" (or, after a failed sweep, by "Voltar").
DieselMotorWindow::DieselMotorWindow(ProjectTables& project, WindowDialogs& dialogs)
    : MotorWindow(project, dialogs) {
    setUpFixedWindow(this, QStringLiteral("dieselMotorWindow"), QStringLiteral("Dados do Motor Diesel"),
                     Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint, 337, 300);

    // The frames are made before the labels and boxes because siblings stack in order of creation:
    // made later, they would lie over the boxes and take their mouse clicks.
    fuelPriceFrame_ = makeBevel(this, QStringLiteral("fuelPriceFrame"));
    consumptionFrame_ = makeBevel(this, QStringLiteral("consumptionFrame"));
    // The captions of the boxes are those the record of an evaluation gives them (captions.h).
    fuelPriceLabel_ = makeLabel(this, QStringLiteral("fuelPriceLabel"),
                                uiText(inputCaption(InputGroup::DieselMotor, column::POLEO).label));
    consumptionLabel_ = makeLabel(this, QStringLiteral("consumptionLabel"),
                                  uiText(inputCaption(InputGroup::DieselMotor, column::CONSESPEC).label));
    fuelPriceEdit_ = mainRecordBox(this, column::POLEO, QStringLiteral("fuelPriceEdit"));
    consumptionEdit_ = mainRecordBox(this, column::CONSESPEC, QStringLiteral("consumptionEdit"));
    checkValueOnLeaving(dialogs_, fuelPriceEdit_, RuleScope::DieselMotor);
    checkValueOnLeaving(dialogs_, consumptionEdit_, RuleScope::DieselMotor);
    fuelPriceLabel_->setBuddy(fuelPriceEdit_);
    consumptionLabel_->setBuddy(consumptionEdit_);
    // A screen reader names each box by its caption (without the closing colon).
    fuelPriceEdit_->setAccessibleName(fuelPriceLabel_->text().chopped(2));
    // chopped(2) drops the last two characters whatever they are, so a caption that ended in
    // anything but the colon and one more character would lose part of its text here.
    consumptionEdit_->setAccessibleName(consumptionLabel_->text().chopped(2));
    calculateButton_ = makeButton(this, QStringLiteral("calculateButton"), QStringLiteral("Calcular"));
    helpButton_ = makeButton(this, QStringLiteral("helpButton"), QStringLiteral("Ajuda"));
    backButton_ = makeButton(this, QStringLiteral("backButton"), QStringLiteral("Voltar"));
    backButton_->setToolTip(QStringLiteral("Volta à janela principal sem calcular (Esc)"));

    // "Voltar" ends at x = 262 + 63 = 325, level with the right edge of the upper frame (12 +
    // 313).
    place({
        {fuelPriceFrame_, {12, 32, 313, 81}},
        {consumptionFrame_, {14, 128, 309, 89}},
        {fuelPriceLabel_, {52, 48, 0, 0}},
        {consumptionLabel_, {96, 144, 0, 0}},
        {fuelPriceEdit_, {128, 80, 81, 21}},
        {consumptionEdit_, {128, 168, 81, 21}},
        {calculateButton_, {211, 248, 75, 25}},
        {helpButton_, {72, 248, 75, 25}},
        {backButton_, {262, 4, 63, 23}},
    });
    chainTabOrder({fuelPriceEdit_, consumptionEdit_, calculateButton_, helpButton_, backButton_});
    setDefaultButton(calculateButton_);

    // There is no tariff here, so false goes where the electric window passes tariffChosen().
    connect(calculateButton_, &QPushButton::clicked, this, [this] { calculate(Motor::Diesel, false); });
    connect(helpButton_, &QPushButton::clicked, this, &MotorWindow::helpRequested);
    connect(backButton_, &QPushButton::clicked, this, &DieselMotorWindow::goBack);
}

// Both boxes are in view all the time, so nothing has to be opened first, unlike the tariff panels
// of the electric window. Another scope or column gives null.
BoundEdit* DieselMotorWindow::revealBox(RuleScope scope, std::string_view column) {
    if (scope != RuleScope::DieselMotor)
        return nullptr;
    return column == column::POLEO       ? fuelPriceEdit_
           : column == column::CONSESPEC ? consumptionEdit_
                                         : nullptr;
}

// Leaves without closing, so that the results of a failed sweep are not shown.
void DieselMotorWindow::goBack() {
    // A value just typed is kept, as leaving its box would.
    if (!commitFocusedEntry(this))
        return;
    // hide() sends no close event, so closeEvent does not run and closed() is not emitted.
    hide();
    emit backRequested();
}

void DieselMotorWindow::closeEvent(QCloseEvent* event) {
    if (!commitFocusedEntry(this)) {
        event->ignore();
        return;
    }
    event->accept();
    // Qt hides the window only after this handler returns, so slots connected directly to closed()
    // run while it is still visible.
    emit closed();
}

void DieselMotorWindow::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc goes back; with Shift or Ctrl held it takes the base class's path.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        goBack();
        return;
    }
    MotorWindow::keyPressEvent(event);
}

} // namespace jaravel
