#include "ui/electricmotorwindow.h"

#include "project/captions.h"
#include "project/columns.h"
#include "project/projecttables.h"
#include "ui/boundcontrols.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/valuecheck.h"
#include "ui/windowdialogs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QToolButton>

namespace jaravel {

// Shown alone when the main table is closed, and as the first line above the fault's own text when
// a value is blank.
QString tariffValuesIncompleteMessage() {
    return QStringLiteral("Valores da Tarifa Incompletos");
}

QString sharedDemandNote() {
    return QStringLiteral("Tarifa de demanda: a mesma para as duas tarifas");
}

ElectricMotorWindow::ElectricMotorWindow(ProjectTables& project, WindowDialogs& dialogs)
    : MotorWindow(project, dialogs) {
    setUpFixedWindow(this, QStringLiteral("electricMotorWindow"), QStringLiteral("Dados do Motor Eletrico"),
                     closableWindow, 632, 405);

    // Left half: the five boxes of the installation in a frame; each caption is right-aligned before its
    // box on one row.
    installationFrame_ = makeBevel(this, QStringLiteral("installationFrame"));
    installationFrame_->setGeometry(8, 24, 305, 280);
    const auto leftBox = [this](std::string_view column, const char* name, const QString& caption, int top) {
        return labelledBox(this, column, QString::fromLatin1(name), caption, QRect(16, top, 212, 21),
                           QRect(234, top, 70, 21));
    };
    // The captions of the boxes are those the record of an evaluation gives them (captions.h).
    const auto boxLabel = [](InputGroup group, std::string_view column) {
        return uiText(inputCaption(group, column).label);
    };
    using G = InputGroup;
    powerFactorEdit_ =
        leftBox(column::FPOTENCIA, "powerFactor", boxLabel(G::ElectricMotor, column::FPOTENCIA), 52);
    networkDistanceEdit_ = leftBox(column::DISRELETRICA, "networkDistance",
                                   boxLabel(G::ElectricMotor, column::DISRELETRICA), 102);
    networkCostEdit_ =
        leftBox(column::PREDEELET, "networkCost", boxLabel(G::ElectricMotor, column::PREDEELET), 152);
    icmsEdit_ = leftBox(column::ICMS, "icms", boxLabel(G::ElectricMotor, column::ICMS), 202);
    networkLifeEdit_ = leftBox(column::VURED, "networkLife", boxLabel(G::ElectricMotor, column::VURED), 252);

    helpButton_ = makeButton(this, QStringLiteral("helpButton"), QStringLiteral("Ajuda"));
    calculateButton_ = makeButton(this, QStringLiteral("calculateButton"), QStringLiteral("Calcular"));

    // Right half: the tariff buttons, and below them the entry panel of the tariff being chosen.
    tariffButtonsPanel_ = makePanel(this, QStringLiteral("tariffButtonsPanel"), QFrame::Sunken, true);
    greenTariffButton_ = makeToggleButton(tariffButtonsPanel_, QStringLiteral("greenTariffButton"),
                                          groupHeading(G::GreenTariff));
    conventionalTariffButton_ = makeToggleButton(
        tariffButtonsPanel_, QStringLiteral("conventionalTariffButton"), groupHeading(G::ConventionalTariff));
    // A pressed tariff button must read as pressed also while both are disabled under an open panel.
    tariffButtonsPanel_->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #808080; border-radius: 2px; background: #f0f0f0; }"
        "QToolButton:disabled { color: #808080; }"
        "QToolButton:checked { background: #a8a8a8; border: 2px inset #606060; color: black; }"));

    const auto panelBox = [this](QWidget* panel, std::string_view column, const char* name,
                                 const QString& caption, int top) {
        return labelledBox(panel, column, QString::fromLatin1(name), caption, QRect(8, top, 180, 21),
                           QRect(196, top, 80, 21));
    };
    conventionalTariffPanel_ = makePanel(this, QStringLiteral("conventionalTariffPanel"), QFrame::Raised);
    conventionalConsumptionEdit_ =
        panelBox(conventionalTariffPanel_, column::TCONSUMOA, "conventionalConsumption",
                 boxLabel(G::ConventionalTariff, column::TCONSUMOA), 24);
    conventionalDemandEdit_ = panelBox(conventionalTariffPanel_, column::TDEMANDAA, "conventionalDemand",
                                       boxLabel(G::ConventionalTariff, column::TDEMANDAA), 64);
    // The conventional tariff A reads the green tariff's discount and its hours too (a blank is no
    // discount): they are shown, and may be changed, here as well.
    conventionalDiscountEdit_ = panelBox(conventionalTariffPanel_, column::DESC, "conventionalDiscount",
                                         boxLabel(G::GreenTariff, column::DESC), 104);
    conventionalDiscountHoursEdit_ =
        panelBox(conventionalTariffPanel_, column::HDESC, "conventionalDiscountHours",
                 boxLabel(G::GreenTariff, column::HDESC), 144);
    conventionalDiscountNote_ =
        makeLabel(conventionalTariffPanel_, QStringLiteral("conventionalDiscountNote"),
                  QString::fromUtf8("Desconto e horas: os mesmos da Tarifa Verde"), sansFont(7));
    // The demand tariff is one value of the project, typed in either panel.
    conventionalDemandNote_ = makeLabel(conventionalTariffPanel_, QStringLiteral("conventionalDemandNote"),
                                        sharedDemandNote(), sansFont(7));
    conventionalTariffOkButton_ = makeButton(
        conventionalTariffPanel_, QStringLiteral("conventionalTariffOkButton"), QStringLiteral("OK"));
    conventionalTariffPanel_->hide();

    greenTariffPanel_ = makePanel(this, QStringLiteral("greenTariffPanel"), QFrame::Raised);
    greenConsumptionEdit_ = panelBox(greenTariffPanel_, column::TCONSUMOV, "greenConsumption",
                                     boxLabel(G::GreenTariff, column::TCONSUMOV), 24);
    discountEdit_ =
        panelBox(greenTariffPanel_, column::DESC, "discount", boxLabel(G::GreenTariff, column::DESC), 64);
    greenDemandEdit_ = panelBox(greenTariffPanel_, column::TDEMANDAA, "greenDemand",
                                boxLabel(G::GreenTariff, column::TDEMANDAA), 104);
    discountHoursEdit_ = panelBox(greenTariffPanel_, column::HDESC, "discountHours",
                                  boxLabel(G::GreenTariff, column::HDESC), 144);
    greenDemandNote_ =
        makeLabel(greenTariffPanel_, QStringLiteral("greenDemandNote"), sharedDemandNote(), sansFont(7));
    greenTariffOkButton_ =
        makeButton(greenTariffPanel_, QStringLiteral("greenTariffOkButton"), QStringLiteral("OK"));
    greenTariffPanel_->hide();

    place({
        {helpButton_, {64, 328, 75, 25}},
        {calculateButton_, {182, 328, 75, 25}},
        {tariffButtonsPanel_, {328, 24, 296, 49}},
        {greenTariffButton_, {8, 12, 136, 25}},
        {conventionalTariffButton_, {152, 12, 136, 25}},
        {conventionalTariffPanel_, {328, 88, 296, 240}},
        {conventionalDemandNote_, {8, 88, 0, 0}},
        {conventionalDiscountNote_, {8, 172, 0, 0}},
        {conventionalTariffOkButton_, {110, 196, 75, 25}},
        {greenTariffPanel_, {328, 88, 296, 240}},
        {greenDemandNote_, {8, 128, 0, 0}},
        {greenTariffOkButton_, {110, 196, 75, 25}},
    });

    // The left half from the top, its two buttons, then the tariffs and the boxes of the panel open.
    chainTabOrder({powerFactorEdit_, networkDistanceEdit_, networkCostEdit_, icmsEdit_, networkLifeEdit_,
                   helpButton_, calculateButton_, greenTariffButton_, conventionalTariffButton_,
                   greenConsumptionEdit_, discountEdit_, greenDemandEdit_, discountHoursEdit_,
                   greenTariffOkButton_, conventionalConsumptionEdit_, conventionalDemandEdit_,
                   conventionalDiscountEdit_, conventionalDiscountHoursEdit_, conventionalTariffOkButton_});
    setDefaultButton(calculateButton_);

    // Each box checks its value against its rule as it is left; the discounted hours may not pass the hours
    // of operation per day.
    const auto hoursPerDay = [this]() -> std::optional<double> {
        const Table& hours = project_.factorTable(Factor::HoursPerDay);
        return hours.isOpen() ? hours.value(column::HDIA) : std::nullopt;
    };
    for (BoundEdit* box :
         {powerFactorEdit_, networkDistanceEdit_, networkCostEdit_, icmsEdit_, networkLifeEdit_})
        checkValueOnLeaving(dialogs_, box, RuleScope::ElectricMotor);
    for (BoundEdit* box : {greenConsumptionEdit_, discountEdit_, greenDemandEdit_, discountHoursEdit_})
        checkValueOnLeaving(dialogs_, box, RuleScope::GreenTariff, hoursPerDay);
    for (BoundEdit* box : {conventionalConsumptionEdit_, conventionalDemandEdit_, conventionalDiscountEdit_,
                           conventionalDiscountHoursEdit_})
        checkValueOnLeaving(dialogs_, box, RuleScope::ConventionalTariff, hoursPerDay);

    connect(greenTariffButton_, &QToolButton::clicked, this, [this] {
        chooseTariff(greenTariffButton_, conventionalTariffButton_, Tariff::Green, greenTariffPanel_);
    });
    connect(conventionalTariffButton_, &QToolButton::clicked, this, [this] {
        chooseTariff(conventionalTariffButton_, greenTariffButton_, Tariff::ConventionalA,
                     conventionalTariffPanel_);
    });
    connect(greenTariffOkButton_, &QPushButton::clicked, this,
            [this] { acceptTariffPanel(Tariff::Green, greenTariffPanel_); });
    connect(conventionalTariffOkButton_, &QPushButton::clicked, this,
            [this] { acceptTariffPanel(Tariff::ConventionalA, conventionalTariffPanel_); });
    connect(helpButton_, &QPushButton::clicked, this, &MotorWindow::helpRequested);
    connect(calculateButton_, &QPushButton::clicked, this,
            [this] { calculate(Motor::Electric, tariffChosen()); });

    showStoredTariff();
}

// Derives the whole tariff state from the MOTOR column. At most one button ends up pressed, and
// none when the table is closed or the stored number stands for neither tariff. It has to run
// again whenever the record is replaced, since the buttons do not follow the table by themselves.
void ElectricMotorWindow::showStoredTariff() {
    const Table& main = project_.mainTable();
    const Tariff tariff = main.isOpen() ? tariffFromStored(main.asInteger(column::MOTOR)) : Tariff::NotChosen;
    greenTariffButton_->setChecked(tariff == Tariff::Green);
    conventionalTariffButton_->setChecked(tariff == Tariff::ConventionalA);
    // A panel left open belonged to the project before; the buttons are free again.
    greenTariffPanel_->hide();
    conventionalTariffPanel_->hide();
    greenTariffButton_->setEnabled(true);
    conventionalTariffButton_->setEnabled(true);
}

// Raises the buttons only: MOTOR keeps its value, and panels and enabled states stay as they are.
// Afterwards tariffChosen() is false until a tariff is pressed or showStoredTariff() runs.
void ElectricMotorWindow::releaseTariffButtons() {
    greenTariffButton_->setChecked(false);
    conventionalTariffButton_->setChecked(false);
}

// Looks at the buttons and not at MOTOR, so a tariff still stored in the record does not count
// once its button has been raised.
bool ElectricMotorWindow::tariffChosen() const {
    return greenTariffButton_->isChecked() || conventionalTariffButton_->isChecked();
}

// The tariff is stored at once; the panel of its values stays open, and the other tariff cannot be chosen,
// until its "OK" accepts them.
void ElectricMotorWindow::chooseTariff(QToolButton* pressed, QToolButton* other, Tariff tariff,
                                       QFrame* tariffPanel) {
    // The tariff buttons take no focus from a box: what is typed there is written first, and a text refused
    // leaves the button as it was.
    if (!commitFocusedEntry(this)) {
        pressed->setChecked(!pressed->isChecked());
        return;
    }
    if (!pressed->isChecked())
        return; // the click raised the button: MOTOR keeps its value
    other->setChecked(false);
    try {
        storeTariff(project_.mainTable(), tariff);
    } catch (const std::exception& e) {
        pressed->setChecked(false);
        dialogs_.showError(QString::fromUtf8(e.what()));
        return;
    }
    // Pressed from the keyboard, the button passes the focus to the first box of its panel.
    const bool fromKeyboard = pressed->hasFocus();
    tariffPanel->show();
    greenTariffButton_->setEnabled(false);
    conventionalTariffButton_->setEnabled(false);
    if (fromKeyboard)
        (tariff == Tariff::Green ? greenConsumptionEdit_ : conventionalConsumptionEdit_)
            ->setFocus(Qt::TabFocusReason);
}

void ElectricMotorWindow::acceptTariffPanel(Tariff tariff, QFrame* tariffPanel) {
    if (!commitFocusedEntry(this))
        return;
    if (!project_.mainTable().isOpen()) {
        dialogs_.showMessage(tariffValuesIncompleteMessage());
        return;
    }
    // The first value of the panel that is blank or out of its range is named, and its box focused.
    if (const std::optional<ValueFault> fault = firstImplausibleTariffValue(project_.mainTable(), tariff)) {
        showValueFault(dialogs_, revealBox(fault->scope, fault->column),
                       fault->missing ? tariffValuesIncompleteMessage() + QLatin1Char('\n') + fault->message
                                      : fault->message);
        return;
    }
    tariffPanel->hide();
    greenTariffButton_->setEnabled(true);
    conventionalTariffButton_->setEnabled(true);
}

// Finds the box for a column within a scope, and opens its panel if it is closed. The scope is
// needed because columns repeat: DESC means discountEdit_ under GreenTariff but
// conventionalDiscountEdit_ under ConventionalTariff. A column without a box in that scope gives
// null and opens nothing.
BoundEdit* ElectricMotorWindow::revealBox(RuleScope scope, std::string_view name) {
    const auto showPanel = [this](QFrame* panel) {
        // isHidden() tells whether the panel itself was hidden; isVisible() would also be false
        // while the whole window is not shown. Opening a panel here disables the tariff buttons
        // just as chooseTariff() does, so its "OK" ends both cases alike.
        if (panel->isHidden()) {
            panel->show();
            greenTariffButton_->setEnabled(false);
            conventionalTariffButton_->setEnabled(false);
        }
    };
    switch (scope) {
    // These five boxes stand directly on the window, so no panel has to be opened for them.
    case RuleScope::ElectricMotor:
        for (BoundEdit* box :
             {powerFactorEdit_, networkDistanceEdit_, networkCostEdit_, icmsEdit_, networkLifeEdit_})
            if (box->dataField() == name)
                return box;
        return nullptr;
    case RuleScope::GreenTariff:
        for (BoundEdit* box : {greenConsumptionEdit_, discountEdit_, greenDemandEdit_, discountHoursEdit_})
            if (box->dataField() == name) {
                // The panel is opened only after the column has matched, so a failed search leaves
                // the window unchanged.
                showPanel(greenTariffPanel_);
                return box;
            }
        return nullptr;
    case RuleScope::ConventionalTariff:
        for (BoundEdit* box : {conventionalConsumptionEdit_, conventionalDemandEdit_,
                               conventionalDiscountEdit_, conventionalDiscountHoursEdit_})
            if (box->dataField() == name) {
                showPanel(conventionalTariffPanel_);
                return box;
            }
        return nullptr;
    // Scopes of other windows, such as DieselMotor, have no box here.
    default:
        return nullptr;
    }
}

// A box the window is closed from is left first: a text refused keeps the window open with its message.
void ElectricMotorWindow::closeEvent(QCloseEvent* event) {
    if (!commitFocusedEntry(this)) {
        event->ignore();
        return;
    }
    event->accept();
    emit closed();
}

// "Calcular", the default button, has the focus each time the window opens. A box the window
// was closed in is left first: a number typed there is stored; a text that is not one keeps the focus, and
// the user hears of it on leaving the box, as always.
void ElectricMotorWindow::showEvent(QShowEvent* event) {
    MotorWindow::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; the focus then stays where the user left it.
    if (event->spontaneous())
        return;
    if (auto* box = qobject_cast<BoundEdit*>(focusWidget()); box && box->isTextModified()) {
        bool isNumber = false;
        // The text is tested before commit() is tried, so text that is not a number is neither
        // committed nor reported while the window is opening.
        parseTypedNumber(box->text(), &isNumber);
        if (!isNumber || !box->commit())
            return;
        // Stored before the focus moves, and only after commit() has accepted the number; on
        // either refusal the return above leaves the focus in the box.
        storeMainRecord();
    }
    calculateButton_->setFocus(Qt::OtherFocusReason);
}

} // namespace jaravel
