/*
 * Builds the entry window of the electric motor, whose boxes edit columns of the main record, and
 * starts the sweep from it. Leaving a box posts the record and reopens it for editing. Choosing a
 * tariff writes MOTOR, opens that tariff's panel and locks both tariff buttons until the panel's
 * OK finds its values given. Button9Click passes the electric sweep as a callback to
 * runSweepAndHandOver, which on success rebuilds the chart window, closes the motor window and
 * shows the results. The free functions at the end work on a plain QWidget and do not depend on
 * this class.
 */
#include "eletrico.h"

#include "Resultados.h"
#include "appstate.h"
#include "grafico.h"
#include "help.h"
#include "mainwindowref.h"
#include "messages.h"
#include "sweeps.h"
#include "uistyle.h"

#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace jaravel {

// The constructor does not set this pointer; the destructor clears it, so code that reads it must
// allow for null.
TFEletrico* FEletrico = nullptr;

QString msgValoresTarifaIncompletos() {
    return QStringLiteral("Valores da Tarifa Incompletos");
}

namespace {

// A label right-aligned before its box, on one row.
DBEdit* labelledBox(QWidget* parent, TFContainer& project, const char* column, const QString& caption,
                    int top, int labelLeft, int labelWidth, int boxLeft, int boxWidth) {
    // The caller's numbers fix the columns: in the left half the label ends at 16 + 212 = 228 and
    // the box starts at 234; in the tariff panels the label ends at 188 and the box starts at 196.
    auto* label = new QLabel(caption, parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(labelLeft, top, labelWidth, 21);
    auto* box = new DBEdit(parent);
    box->setGeometry(boxLeft, top, boxWidth, 21);
    box->setDataSource(&project.DataSource1);
    box->setDataField(column);
    label->setBuddy(box);
    return box;
}

QFrame* panel(QWidget* parent, int left, int top, int width, int height) {
    auto* p = new QFrame(parent);
    p->setFrameStyle(QFrame::Panel | QFrame::Raised);
    p->setGeometry(left, top, width, height);
    return p;
}

QToolButton* speedButton(QWidget* parent, const QString& text, int left, int top) {
    auto* b = new QToolButton(parent);
    b->setText(text);
    // Checkable, but in no exclusive group: both tariff buttons can be up at once, which stands
    // for no tariff chosen. chooseTariff raises the other button itself.
    b->setCheckable(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setGeometry(left, top, 136, 25);
    return b;
}

} // namespace

// CustomizeWindowHint switches off the default title bar buttons, so only the system menu and the
// close button named here are asked for. The size is fixed because all geometry below is in
// absolute pixels.
TFEletrico::TFEletrico(TFContainer& project, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      project_(project) {
    setWindowTitle(QStringLiteral("Dados do Motor Eletrico"));
    setFont(sansFont());
    fixClientSize(this, 632, 405);

    // Left half: the five boxes of the installation in a frame.
    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 24, 305, 280);
    // The lambda captures by reference, which is enough because it is used only while the
    // constructor runs.
    const auto leftBox = [&](const char* column, const QString& caption, int top) {
        return labelledBox(this, project, column, caption, top, 16, 212, 234, 70);
    };
    DBEdit18 = leftBox("FPOTENCIA", QStringLiteral("Fator de potência medido (mínimo 0,92)"), 52);
    DBEdit19 = leftBox("DISRELETRICA", QStringLiteral("Distância da Rede Elétrica (km) a instalar"), 102);
    DBEdit22 = leftBox("PREDEELET", QStringLiteral("custo da Rede Elétrica (R$/km)"), 152);
    DBEdit24 = leftBox("ICMS", QStringLiteral("ICMS (%)"), 202);
    DBEdit13 = leftBox("VURED", QStringLiteral("Vida Útil da Rede Elétrica (anos)"), 252);

    Button1 = new QPushButton(QStringLiteral("Ajuda"), this);
    Button1->setGeometry(64, 328, 75, 25);
    Button9 = new QPushButton(QStringLiteral("Calcular"), this);
    Button9->setGeometry(182, 328, 75, 25);

    // Right half: the tariff buttons, and below them the entry panel of the tariff being chosen.
    Panel2 = new QFrame(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(328, 24, 296, 49);
    // Without the automatic fill the frame would not paint the grey Window colour set in its
    // palette below.
    Panel2->setAutoFillBackground(true);
    QPalette grey = Panel2->palette();
    grey.setColor(QPalette::Window, QColor(206, 206, 206));
    Panel2->setPalette(grey);
    SpeedButton4 = speedButton(Panel2, QStringLiteral("Tarifa Verde"), 8, 12);
    SpeedButton5 = speedButton(Panel2, QStringLiteral("Tarifa Convencional A"), 152, 12);
    // A pressed tariff button must read as pressed also while both are disabled under an open panel.
    Panel2->setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid #808080; border-radius: 2px; background: #f0f0f0; }"
        "QToolButton:disabled { color: #808080; }"
        "QToolButton:checked { background: #a8a8a8; border: 2px inset #606060; color: black; }"));

    const auto panelBox = [&](QWidget* parent, const char* column, const QString& caption, int top) {
        return labelledBox(parent, project, column, caption, top, 8, 180, 196, 80);
    };
    // Panel5 and Panel4 occupy the same rectangle, so at most one may be visible. That holds
    // because chooseTariff disables both tariff buttons while a panel is open.
    Panel5 = panel(this, 328, 88, 296, 240);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    DBEdit16 = panelBox(Panel5, "TCONSUMOA", QStringLiteral("Tarifa de consumo (R$/Kw.h)"), 24);
    DBEdit17 = panelBox(Panel5, "TDEMANDAA", QStringLiteral("Tarifa de demanda (R$/Kw.h)"), 64);
    Button7 = new QPushButton(QStringLiteral("OK"), Panel5);
    Button7->setGeometry(110, 196, 75, 25);
    Panel5->hide();

    Panel4 = panel(this, 328, 88, 296, 240);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    DBEdit14 = panelBox(Panel4, "TCONSUMOV", QStringLiteral("Tarifa de Consumo (R$/Kw)"), 24);
    DBEdit15 = panelBox(Panel4, "DESC", QStringLiteral("Desconto da Portaria 105 (%)"), 64);
    // This box is bound to the same column as DBEdit17 of the other panel: a demand tariff entered
    // for one tariff is also the value the other one starts from.
    DBEdit23 = panelBox(Panel4, "TDEMANDAA", QStringLiteral("Tarifa de Demanda (R$/kw.h)"), 104);
    DBEdit10 = panelBox(Panel4, "HDESC", QStringLiteral("horas com desconto"), 144);
    Button6 = new QPushButton(QStringLiteral("OK"), Panel4);
    Button6->setGeometry(110, 196, 75, 25);
    Panel4->hide();

    // One chain covers both panels, since Tab passes over hidden widgets. setTabOrder links pairs,
    // so each call must continue from the widget the previous call ended with.
    QWidget* order[] = {Button9,  SpeedButton4, SpeedButton5, DBEdit16, DBEdit17, Button7,
                        DBEdit14, DBEdit15,     DBEdit23,     Button6,  DBEdit10, DBEdit18,
                        DBEdit19, DBEdit22,     DBEdit24,     DBEdit13, Button1};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);

    // Every box commits on leaving, the tariff boxes included, so that no value typed waits in a pending
    // edit that a later close of the tables would drop.
    for (DBEdit* box : {DBEdit18, DBEdit19, DBEdit22, DBEdit24, DBEdit13, DBEdit14, DBEdit15, DBEdit23,
                        DBEdit10, DBEdit16, DBEdit17})
        box->onExit = [this] { DBEdit18Exit(); };

    // The signal is clicked, not toggled: setChecked calls made in code do not emit it, so raising
    // a button from chooseTariff or releaseTariffButtons cannot start another choice.
    connect(SpeedButton4, &QToolButton::clicked, this, &TFEletrico::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TFEletrico::SpeedButton5Click);
    connect(Button6, &QPushButton::clicked, this, &TFEletrico::Button6Click);
    connect(Button7, &QPushButton::clicked, this, &TFEletrico::Button7Click);
    connect(Button1, &QPushButton::clicked, this, &TFEletrico::Button1Click);
    connect(Button9, &QPushButton::clicked, this, &TFEletrico::Button9Click);
}

TFEletrico::~TFEletrico() {
    // Clears the global only when it still refers to this window, so destroying an older window
    // does not lose a newer one.
    if (FEletrico == this)
        FEletrico = nullptr;
}

void TFEletrico::releaseTariffButtons() {
    // Only the buttons change here; MOTOR in the record and any open panel stay as they are.
    SpeedButton4->setChecked(false);
    SpeedButton5->setChecked(false);
}

bool TFEletrico::tariffChosen() const {
    // Disabling a button does not uncheck it, so this stays true while the tariff's panel is still
    // open.
    return SpeedButton4->isChecked() || SpeedButton5->isChecked();
}

void TFEletrico::SpeedButton4Click() {
    chooseTariff(SpeedButton4, SpeedButton5, 0, Panel4);
}

void TFEletrico::SpeedButton5Click() {
    chooseTariff(SpeedButton5, SpeedButton4, 1, Panel5);
}

// The tariff is stored at once; the panel of its values stays open, and the other tariff cannot be chosen,
// until its "OK" accepts them.
void TFEletrico::chooseTariff(QToolButton* pressed, QToolButton* other, int motor, QFrame* tariffPanel) {
    // A click has already flipped the checked state when this slot runs, so an unchecked button
    // means the user has just withdrawn the choice.
    if (!pressed->isChecked())
        return; // the click raised the button: MOTOR keeps its value
    other->setChecked(false);
    Table& t = project_.Table1;
    try {
        // Posted at once, apart from the panel's values: 0 is stored for the green tariff and 1
        // for the conventional one.
        t.edit();
        t.setInteger("MOTOR", motor);
        t.post();
    } catch (const std::exception& e) {
        // The other button was raised above, so after a failed store neither is pressed and
        // tariffChosen() gives false. No panel opens and the buttons stay enabled for another try.
        pressed->setChecked(false);
        errorBox(this, QString::fromUtf8(e.what()));
        return;
    }
    tariffPanel->show();
    SpeedButton4->setEnabled(false);
    SpeedButton5->setEnabled(false);
    try {
        // The post above ended the edit; the record is reopened so that the panel's boxes can be
        // typed into. A failure is only reported, and the panel stays open.
        t.edit();
    } catch (const std::exception& e) {
        errorBox(this, QString::fromUtf8(e.what()));
    }
}

void TFEletrico::Button6Click() {
    const Table& t = project_.Table1;
    bool complete = false;
    try {
        // Zero counts as not given, so a discount or a number of hours of 0 keeps the panel open
        // just as an empty entry would.
        complete = t.asFloat("TCONSUMOV") != 0 && t.asFloat("DESC") != 0 && t.asFloat("HDESC") != 0 &&
                   t.asFloat("TDEMANDAA") != 0;
    } catch (const std::exception&) {
        complete = false; // no project open: nothing was entered
    }
    if (!complete) {
        plainMessage(this, msgValoresTarifaIncompletos());
        return;
    }
    // The values themselves are not stored here: the boxes post them on leaving. OK only closes
    // the panel and unlocks the choice.
    Panel4->hide();
    SpeedButton4->setEnabled(true);
    SpeedButton5->setEnabled(true);
}

void TFEletrico::Button7Click() {
    const Table& t = project_.Table1;
    bool complete = false;
    try {
        // The same test as in Button6Click, for the two values this tariff has; the discount
        // columns play no part.
        complete = t.asFloat("TCONSUMOA") != 0 && t.asFloat("TDEMANDAA") != 0;
    } catch (const std::exception&) {
        complete = false;
    }
    if (!complete) {
        plainMessage(this, msgValoresTarifaIncompletos());
        return;
    }
    Panel5->hide();
    SpeedButton4->setEnabled(true);
    SpeedButton5->setEnabled(true);
}

void TFEletrico::Button1Click() {
    showHelpContents(this);
}

void TFEletrico::Button9Click() {
    // tariffChosen() is read when the sweep runs, so it reflects the buttons at that moment and
    // not the stored MOTOR.
    runSweepAndHandOver(
        this, [this](FactorKind k, int n) { return ElectricSweep(project_, k, n, tariffChosen()); });
}

void runSweepAndHandOver(QWidget* motorWindow, const std::function<SweepResult(FactorKind, int)>& sweep) {
    // Without the object that holds the factor choice, the sweep is still called, with NoFactor
    // and 0 levels, and decides the outcome itself.
    const FactorKind k = factorChoice ? factorChoice->chosenFactor() : NoFactor;
    const int n = factorChoice ? factorChoice->levelCount() : 0;
    SweepResult result{SweepStatus::Failed, QString()};
    try {
        result = sweep(k, n);
    } catch (const std::exception& e) {
        // An exception becomes a Failed result, so it takes the same path to the error box as a
        // failure the sweep reports itself.
        result = SweepResult{SweepStatus::Failed, QString::fromUtf8(e.what())};
    }
    switch (result.status) {
    case SweepStatus::Refused:
        plainMessage(motorWindow, result.message);
        return;
    case SweepStatus::Failed:
        errorBox(motorWindow, result.message);
        return;
    case SweepStatus::Completed:
    // No factor chosen is not an error: the results window opens just as after a completed sweep.
    case SweepStatus::NoFactor:
        handOverToResults(motorWindow);
        return;
    }
}

void TFEletrico::DBEdit18Exit() {
    commitMainRecord(project_, this);
}

void TFEletrico::FormClose() {
    showMainWindow();
}

void TFEletrico::closeEvent(QCloseEvent* event) {
    // Every close goes through here, the user's as well as the one in handOverToResults, so the
    // main window is brought back in both cases.
    FormClose();
    event->accept();
}

void commitMainRecord(TFContainer& project, QWidget* messageParent) {
    Table& t = project.Table1;
    // With no project open there is nothing to store, and leaving a box stays silent.
    if (!t.isOpen())
        return;
    try {
        // Post is called only for a pending edit, while edit follows in either case. If post
        // throws, edit is skipped and the message is shown.
        if (t.isEditing())
            t.post();
        t.edit();
    } catch (const std::exception& e) {
        errorBox(messageParent, QString::fromUtf8(e.what()));
    }
}

void handOverToResults(QWidget* motorWindow) {
    // The chart must exist before the results window becomes active, since its activation fills it.
    recreateChartWindow();
    // Closing the electric window shows the main window, so the results are shown and raised
    // afterwards to end up in front. motorWindow is not used again after this call.
    motorWindow->close();
    if (FResultados) {
        FResultados->show();
        FResultados->raise();
        FResultados->activateWindow();
    }
}

} // namespace jaravel
