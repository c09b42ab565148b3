/*
 * Shows two edit boxes bound to the POLEO and CONSESPEC fields of the project's main record, and
 * starts the calculation from them. Leaving either box commits the record, so a sweep started
 * afterwards works on stored values. "Calcular" hands runSweepAndHandOver a function that runs one
 * diesel sweep for a given factor and level count. Closing the window brings up the results, while
 * "Voltar" and Esc only hide it and return to the main window.
 */
#include "Diesel.h"

#include "Resultados.h"
#include "appstate.h"
#include "eletrico.h"
#include "help.h"
#include "mainwindowref.h"
#include "messages.h"
#include "sweeps.h"
#include "uistyle.h"

#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace jaravel {

TFDiesel* FDiesel = nullptr;

namespace {

QFrame* bevel(QWidget* parent, int left, int top, int width, int height) {
    auto* frame = new QFrame(parent);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(left, top, width, height);
    return frame;
}

QLabel* label(QWidget* parent, const QString& text, int left, int top) {
    auto* l = new QLabel(text, parent);
    l->move(left, top);
    l->adjustSize();
    return l;
}

} // namespace

// The title bar shows no buttons: the window is left by "Calcular" (or, after a failed sweep, by "Voltar").
TFDiesel::TFDiesel(TFContainer& project, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), project_(project) {
    setWindowTitle(QStringLiteral("Dados do Motor Diesel"));
    setFont(sansFont());
    fixClientSize(this, 337, 300);

    // The frames are created before the labels and boxes because Qt stacks later siblings on top;
    // created last, they would lie over them.
    Bevel1 = bevel(this, 12, 32, 313, 81);
    Bevel2 = bevel(this, 14, 128, 309, 89);
    Label1 = label(this, QStringLiteral("Preço do Óleo Diesel na Propriedade (US$/litro) :"), 52, 48);
    Label2 = label(this, QStringLiteral("Consumo Específico (g/cv.h) :"), 96, 144);

    DBEdit1 = new DBEdit(this);
    DBEdit1->setGeometry(128, 80, 81, 21);
    DBEdit1->setDataSource(&project.DataSource1);
    DBEdit1->setDataField("POLEO");
    DBEdit2 = new DBEdit(this);
    DBEdit2->setGeometry(128, 168, 81, 21);
    DBEdit2->setDataSource(&project.DataSource1);
    DBEdit2->setDataField("CONSESPEC");
    Label1->setBuddy(DBEdit1);
    Label2->setBuddy(DBEdit2);

    Button1 = new QPushButton(QStringLiteral("Calcular"), this);
    Button1->setGeometry(211, 248, 75, 25);
    Button2 = new QPushButton(QStringLiteral("Ajuda"), this);
    Button2->setGeometry(72, 248, 75, 25);
    ButtonVoltar = new QPushButton(QStringLiteral("Voltar"), this);
    ButtonVoltar->setGeometry(262, 4, 63, 23);
    ButtonVoltar->setToolTip(QStringLiteral("Volta à janela principal sem calcular (Esc)"));

    setTabOrder(DBEdit1, DBEdit2);
    setTabOrder(DBEdit2, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, ButtonVoltar);

    // Both boxes share one handler because it commits the record as a whole, not a single field.
    DBEdit1->onExit = [this] { DBEdit1Exit(); };
    DBEdit2->onExit = [this] { DBEdit1Exit(); };
    connect(Button1, &QPushButton::clicked, this, &TFDiesel::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFDiesel::Button2Click);
    connect(ButtonVoltar, &QPushButton::clicked, this, &TFDiesel::ButtonVoltarClick);
}

TFDiesel::~TFDiesel() {
    // Cleared only when it still points here, so destroying one window cannot wipe the pointer to
    // another.
    if (FDiesel == this)
        FDiesel = nullptr;
}

void TFDiesel::DBEdit1Exit() {
    commitMainRecord(project_, this);
}

void TFDiesel::Button1Click() {
    // The function reads project_ by reference, so the container must outlive this window.
    runSweepAndHandOver(this, [this](FactorKind k, int n) { return DieselSweep(project_, k, n); });
}

void TFDiesel::Button2Click() {
    showHelpContents(this);
}

// Leaves without closing, so that the results of a failed sweep are not shown.
void TFDiesel::ButtonVoltarClick() {
    // A value just typed is kept, as leaving its box would.
    if (auto* box = qobject_cast<DBEdit*>(focusWidget()); box && box->isTextModified()) {
        // Text that cannot be committed keeps the window open with the box still in focus, so the
        // user can correct it.
        if (!box->commit())
            return;
        DBEdit1Exit();
    }
    // hide() sends no close event, so FormClose does not run here.
    hide();
    showMainWindow();
}

void TFDiesel::FormClose() {
    if (FResultados) {
        FResultados->show();
        FResultados->raise();
        FResultados->activateWindow();
    }
}

void TFDiesel::closeEvent(QCloseEvent* event) {
    // Each accepted close passes through FormClose, which does nothing until a results window
    // exists.
    FormClose();
    event->accept();
}

void TFDiesel::keyPressEvent(QKeyEvent* event) {
    // Only a plain Esc counts; Shift+Esc, for example, goes on to the base class.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        ButtonVoltarClick();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace jaravel
