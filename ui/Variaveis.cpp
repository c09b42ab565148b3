/*
 * Lets the user enter the values of an irrigation project in a modal dialog: nine bound boxes
 * write straight into the factor tables, and a grid takes the levels of the factor chosen in the
 * main window. Each program-driven show runs FormActivate, which rebuilds that factor's table.
 * Both the continue button and the window's close request go through Button1Click and its
 * completeness check; closing_ tells it which route is running, and closeRequested_ carries the
 * verdict back.
 */
#include "Variaveis.h"

#include "appstate.h"
#include "help.h"
#include "messages.h"
#include "pictures.h"
#include "uistyle.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace jaravel {

TFVariaveis* FVariaveis = nullptr;

namespace {

const char* const msgCamposVazios = "Todos os campos devem estar preenchidos";

// Top of the single-level box of factor k.
constexpr std::array<int, 9> boxTops = {60, 93, 126, 158, 191, 224, 257, 290, 322};

QFrame* bevel(QWidget* parent, int x, int y, int w, int h) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(x, y, w, h);
    return frame;
}

QPushButton* button(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(x, y, w, h);
    // Push buttons in a QDialog are auto-default, so Enter in a box would press one of them;
    // switching this off leaves Enter to the box.
    b->setAutoDefault(false);
    return b;
}

} // namespace

TFVariaveis::TFVariaveis(TFContainer& project, QWidget* parent) : QDialog(parent), c_(project) {
    setObjectName(QStringLiteral("FVariaveis"));
    setWindowTitle(QStringLiteral("Entrada de Variávies"));
    // CustomizeWindowHint drops the default decorations, so the title, system menu and close
    // button must be asked for one by one.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFont(sansFont());
    fixClientSize(this, 632, 453);
    setModal(true);

    Bevel1 = bevel(this, 8, 8, 313, 385);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Label1 = new QLabel(QStringLiteral("Variáveis de 1 nível"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(sansFont(10, true));
    Label1->setGeometry(96, 24, 150, 16);

    // Pointers to the named members let one loop fill both the DBEdit1 to DBEdit9 members and
    // boxes_, which is indexed by factor: factor 0 ends up in DBEdit1 and boxes_[0].
    DBEdit** named[9] = {&DBEdit1, &DBEdit2, &DBEdit3, &DBEdit4, &DBEdit5,
                         &DBEdit6, &DBEdit7, &DBEdit8, &DBEdit9};
    for (FactorKind k = 0; k < FactorCount; ++k) {
        const FactorInfo& info = factorInfo(k);
        const auto i = static_cast<std::size_t>(k);
        auto* label = new QLabel(
            QString::fromUtf8(info.entryLabel.data(), static_cast<int>(info.entryLabel.size())), this);
        // The caption sits four pixels below the top of its box to line up with the text: for
        // factor 3 the box is at 158 and the caption at 162.
        label->setGeometry(24, boxTops[i] + 4, 204, 14);
        Labels[i] = label;
        auto* box = new DBEdit(this);
        box->setObjectName(QStringLiteral("DBEdit%1").arg(k + 1));
        box->setGeometry(232, boxTops[i], 57, 21);
        box->setDataSource(&c_.factorDataSource(k));
        box->setDataField(std::string(info.valueColumn));
        // k is captured by value because the handler runs long after the loop variable is gone.
        box->onExit = [this, k] { DBEditExit(k); };
        label->setBuddy(box);
        boxes_[i] = box;
        *named[i] = box;
    }

    // The arrow lies over the chosen factor's box and points to the levels grid.
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::NoFrame);
    Panel1->setGeometry(230, boxTops[0] - 7, 73, 33);
    Image1 = new QLabel(Panel1);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, 73, 33);
    Image1->setScaledContents(true);
    Image1->setPixmap(arrowPicture());
    Panel1->raise();

    Bevel2 = bevel(this, 336, 8, 289, 385);
    Bevel2->setObjectName(QStringLiteral("Bevel2"));
    Button2 = button(this, QStringLiteral("Variável com mais de um nível"), 400, 56, 209, 25);
    Button2->setObjectName(QStringLiteral("Button2"));

    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(384, 128, 225, 161);
    DBGrid1->setIndicator(false);
    DBGrid1->horizontalHeader()->setDefaultSectionSize(64);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    // The grid stays hidden until Button2Click shows it or a failed check points the user to it.
    DBGrid1->setVisible(false);

    Button1 = button(this, QStringLiteral("Continuar"), 208, 408, 75, 25);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button3 = button(this, QStringLiteral("Ajuda"), 320, 408, 75, 25);
    Button3->setObjectName(QStringLiteral("Button3"));

    QWidget* order[] = {DBEdit1, DBEdit2, DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7,
                        DBEdit8, DBEdit9, Button2, DBGrid1, Button1, Button3};
    // Links each control to the next one; stopping one short of the end keeps order[i + 1] inside
    // the array, so 13 controls give 12 links.
    for (std::size_t i = 0; i + 1 < std::size(order); ++i)
        setTabOrder(order[i], order[i + 1]);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

int TFVariaveis::ShowModal() {
    return exec();
}

void TFVariaveis::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for example on restoring a minimised window.
    // Running FormActivate then would wipe the level values already typed.
    if (!event->spontaneous())
        FormActivate();
}

void TFVariaveis::FormActivate() {
    // An earlier opening may have disabled the box of a factor that is no longer the chosen one.
    for (DBEdit* box : boxes_)
        box->setEnabled(true);
    try {
        if (c_.Table2.isOpen() && !c_.Table2.isEditing())
            c_.Table2.edit();
    } catch (const std::exception& e) {
        errorBox(this, QString::fromStdString(e.what()));
    }
    Button2->setEnabled(true);
    DBGrid1->setColumns({DBGridColumn{"FATOR", QStringLiteral("Fator"), Qt::AlignLeft, QString()}});

    const FactorKind k = factorChoice ? factorChoice->chosenFactor() : NoFactor;
    // With no factor chosen all nine boxes stay enabled and no table is rebuilt.
    if (!isFactor(k))
        return;
    const FactorInfo& info = factorInfo(k);
    Panel1->move(Panel1->x(), info.arrowTop);
    // The chosen factor gets its values in the grid, so its single-value box is locked.
    factorBox(k)->setEnabled(false);

    Table& t = c_.factorTable(k);
    // Keeps the row count within 1 to MaxLevels whatever the source returns; a count of 0 still
    // gives one row.
    const int levels = std::clamp(factorChoice->levelCount(), 1, MaxLevels);
    try {
        // The chosen factor's rows are rebuilt: exactly one blank row per level, numbered 1 to N.
        t.close();
        t.emptyTable();
        t.open();
        for (int n = 1; n <= levels; ++n) {
            t.append();
            t.edit();
            t.setFloat("FATOR", n);
        }
        DBGrid1->setDataSource(&c_.factorDataSource(k));
        DBGrid1->setColumn(1, DBGridColumn{std::string(info.valueColumn),
                                           QString::fromUtf8(info.levelCaption.data(),
                                                             static_cast<int>(info.levelCaption.size())),
                                           Qt::AlignLeft, QString()});
        // Makes level 1 the current record, which is also the record valuesComplete reads until
        // the user moves.
        t.first();
    } catch (const std::exception& e) {
        errorBox(this, QString::fromStdString(e.what()));
    }
}

void TFVariaveis::Button2Click() {
    DBGrid1->setVisible(true);
    Button2->setEnabled(false);
}

bool TFVariaveis::valuesComplete() const {
    // The water price may be zero; every other factor needs a value on its table's current record.
    static const std::array<FactorKind, 8> tested = {0, 1, 2, 3, 4, 5, 7, 8};
    for (FactorKind k : tested) {
        const Table& t = c_.factorTable(k);
        // A closed table counts as a missing value, and so does a stored 0.
        if (!t.isOpen() || t.asFloat(std::string(factorInfo(k).valueColumn)) == 0)
            return false;
    }
    return true;
}

void TFVariaveis::Button1Click() {
    closeRequested_ = false;
    if (valuesComplete()) {
        closeRequested_ = true;
        // During a close request closeEvent finishes the dialog itself, so only a direct click on
        // the button ends it here.
        if (!closing_) {
            FormClose();
            QDialog::done(QDialog::Accepted);
        }
        return;
    }
    plainMessage(this, QString::fromUtf8(msgCamposVazios));
    DBGrid1->setVisible(true);
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

bool TFVariaveis::FormCloseQuery() {
    // Set only around the call, so that a later click on the button closes the dialog again.
    closing_ = true;
    Button1Click();
    closing_ = false;
    return closeRequested_;
}

void TFVariaveis::FormClose() {
    DBGrid1->setVisible(false);
}

void TFVariaveis::closeEvent(QCloseEvent* event) {
    // A value typed into the box that has the focus counts: it is written before the check.
    if (auto* box = qobject_cast<DBEdit*>(focusWidget()); box && box->isTextModified() && !box->commit()) {
        // The text was refused: the window stays open with the text still in its box, and the
        // completeness check is not run.
        event->ignore();
        return;
    }
    const bool canClose = FormCloseQuery();
    // The close handler runs even when the check keeps the window open: the grid the check showed is
    // hidden again.
    FormClose();
    if (canClose) {
        event->accept();
        // The base closeEvent is not called because it relies on reject(), which does nothing
        // here; the result is therefore set directly, and closing by the title bar also returns
        // Accepted.
        QDialog::done(QDialog::Accepted);
    } else {
        event->ignore();
    }
}

// Escape does not leave the window: only a passing check closes it.
void TFVariaveis::reject() {}

void TFVariaveis::Button3Click() {
    showHelpContents(this, QString(), HelpContext);
}

void TFVariaveis::DBEditExit(FactorKind k) {
    Table& t = c_.factorTable(k);
    // Posting stores the value just left; edit() then puts the record straight back into edit mode
    // for the next entry.
    t.post();
    t.edit();
}

} // namespace jaravel
