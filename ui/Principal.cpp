/*
 * Lets the user choose one variable factor with its number of levels, type the base inputs, and go
 * on to the electric or diesel motor window. A cover panel steers the order of work: it hides the
 * whole form on activation, frees the factor list once a project is created or opened, and frees
 * the inputs when "Variáveis" is pressed. File commands go to a ProjectFiles object, which exists
 * only after attachProject, and the edit boxes write to the same project's main table. The motor
 * windows open only when the required inputs are non-zero, and this window hides while they are in
 * use.
 */
#include "Principal.h"

#include "Diesel.h"
#include "Formulas.h"
#include "Sobre.h"
#include "Variaveis.h"
#include "eletrico.h"
#include "help.h"
#include "messages.h"
#include "pictures.h"
#include "qtprojectui.h"
#include "uistyle.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace jaravel {

TFPrincipal* FPrincipal = nullptr;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

const char* const msgSemValor = "Existe pelo menos uma variável sem valor";
const char* const msgEscolhaFator = "Escolha um Fator Variável";
const char* const msgSemProjeto = "Nenhum arquivo aberto: crie um arquivo (Novo) ou abra um (Abrir).";

// The eleven base inputs that must be given before a motor window opens, in the order they are checked.
// LUC is not among them.
const std::array<const char*, 11> baseInputs = {"INSS", "FERIAS",  "SAL13",   "INSS13", "PRODMI", "PRODMA",
                                                "PPAL", "DIASMES", "SALARIO", "NFUN",   "MANUT"};

// The font is set before adjustSize, since the size follows from it. Callers rely on the resulting
// width to place the next control right after the label.
QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y, const QFont& font = sansFont()) {
    auto* label = new QLabel(text, parent);
    label->setFont(font);
    label->adjustSize();
    label->move(x, y);
    return label;
}

QFrame* makeBevel(QWidget* parent, int x, int y, int w, int h, QFrame::Shadow shadow = QFrame::Sunken) {
    auto* frame = new QFrame(parent);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(shadow);
    frame->setGeometry(x, y, w, h);
    return frame;
}

QPushButton* makeButton(QWidget* parent, const QString& text, int x, int y, int w, int h) {
    auto* button = new QPushButton(text, parent);
    button->setGeometry(x, y, w, h);
    button->setAutoDefault(false);
    return button;
}

// A raised "o" after `before`, for the ordinal captions of the labour panel.
QLabel* raisedO(QWidget* parent, const QLabel* before, int advance) {
    // `advance` counts from the left edge of `before`, so passing that label's full width puts the
    // "o" directly after it. A label at y 202 gets its "o" at y 199.
    QFont small = sansFont(6);
    auto* o = new QLabel(QStringLiteral("o"), parent);
    o->setFont(small);
    o->adjustSize();
    o->move(before->x() + advance, before->y() - 3);
    return o;
}

// Windows of the program whose leaving makes the main window's next activation count.
bool isOwnWindow(const QWidget* w) {
    // The match is by class name with its namespace, so renaming or moving one of these classes
    // means changing its string here too; the compiler will not notice. The variable entry window
    // is not in the list, so coming back from it leaves the cover where it was.
    static const char* const classes[] = {"jaravel::TFSobre",  "jaravel::TFFormulas",   "jaravel::TFEletrico",
                                          "jaravel::TFDiesel", "jaravel::TFResultados", "jaravel::TFGrafico"};
    for (const char* name : classes)
        if (w->inherits(name))
            return true;
    return false;
}

// An item of the factor list: a click anywhere on its row chooses it, not only on its circle and text.
class FactorItem : public QRadioButton {
public:
    FactorItem(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

// Showing alone would leave an already open window behind the others, hence the raise and
// activate. A null pointer is ignored, so callers may pass a window that has not been created.
void bringUp(QWidget* window) {
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

// Menu shortcuts come before the edit boxes' own keys (Ctrl+X leaves the program even from a box).
class MenuKeysFirst : public QObject {
public:
    MenuKeysFirst(QObject* parent, std::vector<QAction*> actions)
        : QObject(parent), actions_(std::move(actions)) {}

protected:
    // Qt offers a key to the focused box as a ShortcutOverride before it looks for shortcuts, and
    // a box that accepts it keeps the key: Ctrl+X would cut text. Ignoring the event and returning
    // true hides it from the box, so the menu action fires. Keys that match no listed action, such
    // as Ctrl+C, reach the box as usual.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QKeySequence pressed(key->keyCombination());
            for (QAction* action : actions_) {
                if (action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::vector<QAction*> actions_;
};

} // namespace

// ---- LevelSpinBox ----

LevelSpinBox::LevelSpinBox(QWidget* parent) : QSpinBox(parent) {
    setRange(1, MaxLevels);
    setValue(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

// Turns whatever stands in the box into a valid level, so callers need no check of their own.
// Empty text, a lone sign, "0" and "-5" give 1, " 1 " gives 1 as well, and a number above
// MaxLevels gives MaxLevels.
int LevelSpinBox::levelFromText(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^\\s*([+-]?)(\\d+)\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return 1;
    const bool negative = m.captured(1) == QStringLiteral("-");
    bool ok = false;
    // The sign is captured apart from the digits, so n is never negative and negating it below
    // cannot overflow.
    const qlonglong n = m.captured(2).toLongLong(&ok);
    // Too many digits for a number still lies beyond the upper (or, negative, the lower) bound.
    if (!ok)
        return negative ? 1 : MaxLevels;
    const qlonglong v = negative ? -n : n;
    return static_cast<int>(std::clamp<qlonglong>(v, 1, MaxLevels));
}

// Judges only the form of the text, not its range: blanks, a sign and digits may be typed, letters
// may not. Empty text or "0" passes as an intermediate step and is brought into range by
// levelFromText when the value is read.
QValidator::State LevelSpinBox::validate(QString& input, int&) const {
    static const QRegularExpression typed(QStringLiteral("^\\s*[+-]?\\d*\\s*$"));
    return typed.match(input).hasMatch() ? QValidator::Acceptable : QValidator::Invalid;
}

int LevelSpinBox::valueFromText(const QString& text) const {
    return levelFromText(text);
}

// Uses the same rule as valueFromText, so the corrected text and the value always agree.
void LevelSpinBox::fixup(QString& input) const {
    input = QString::number(levelFromText(input));
}

void LevelSpinBox::focusOutEvent(QFocusEvent* event) {
    // The text is read before the base class handles the loss of focus, because that handling may
    // rewrite it. Afterwards both the value and the text are set from this reading, so a box left
    // with "0" shows 1 even if the value was already 1.
    const int level = levelFromText(lineEdit()->text());
    QSpinBox::focusOutEvent(event);
    setValue(level);
    lineEdit()->setText(textFromValue(level));
}

// ---- TFPrincipal ----

TFPrincipal::TFPrincipal(QWidget* parent) : QMainWindow(parent) {
    setWindowTitle(u8("Avaliação Econômica da Irrigação na Jaravel"));
    setWindowIcon(windowIcon());
    setFont(sansFont());
    // Fixed single border with the system menu and the minimise box; the close box runs the exit command.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    Client = new QWidget(this);
    Client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(Client);

    // The order matters. The toolbar connects to the menu's actions, the labour panel must be
    // stacked over the inputs it hides, the cover comes after the controls it lies on, and the tab
    // order needs every control to exist.
    buildMenu();
    buildToolbar();
    buildFactorChoice();
    buildInputs();
    buildLabourPanel();
    buildCover();
    setTabOrders();
    // The window takes its size from the fixed client area plus the menu bar, and the user cannot
    // resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    // The filter copies these action pointers, so it can be made only after buildMenu. It is a
    // child of the window and is deleted with it.
    std::vector<QAction*> menuKeys{Novo1, Abrir1, Apagar1, Sair1};
    auto* filter = new MenuKeysFirst(this, menuKeys);
    for (DBEdit* box : dbEdits())
        box->installEventFilter(filter);
    SpinEdit1->installEventFilter(filter);

    // The signal comes from the application, not from this window, because the cover logic must
    // also know which other window had the focus before this one.
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TFPrincipal::focusWindowChanged);
    Button8->setFocus();
}

// The delegated constructor finishes first, so the boxes exist by the time attachProject binds
// them.
TFPrincipal::TFPrincipal(TFContainer& project, QWidget* parent) : TFPrincipal(parent) {
    attachProject(project);
}

// Each shared pointer is reset only if it refers to this window, so one set to another object
// since then stays valid.
TFPrincipal::~TFPrincipal() {
    if (factorChoice == this)
        factorChoice = nullptr;
    if (mainWindow == this)
        mainWindow = nullptr;
    if (FPrincipal == this)
        FPrincipal = nullptr;
}

// Binds the twelve boxes to their fields and creates the file commands. Until it has run, New,
// Open and Delete do nothing and the inputs count as missing. Only the address of the project is
// kept, so the project must outlive its use here.
void TFPrincipal::attachProject(TFContainer& project) {
    project_ = &project;
    const std::vector<std::pair<DBEdit*, const char*>> fields = {
        {DBEdit1, "PRODMI"},  {DBEdit2, "PRODMA"},  {DBEdit3, "PPAL"},     {DBEdit4, "MANUT"},
        {DBEdit5, "SALARIO"}, {DBEdit6, "INSS"},    {DBEdit7, "NFUN"},     {DBEdit8, "FERIAS"},
        {DBEdit9, "SAL13"},   {DBEdit10, "INSS13"}, {DBEdit11, "DIASMES"}, {DBEdit12, "LUC"},
    };
    for (const auto& [box, field] : fields) {
        box->setDataSource(&project.DataSource1);
        box->setDataField(field);
        box->onExit = [this] { DBEdit1Exit(); };
    }
    // ProjectFiles is built on *ui_, so the old one is destroyed before ui_ is replaced. In the
    // other order, a second call would leave it for a moment with a destroyed ui.
    files_.reset();
    ui_ = std::make_unique<QtProjectUi>(
        this, [this] { projectCreated(); }, [this] { projectOpened(); });
    files_ = std::make_unique<ProjectFiles>(project, *ui_);
}

std::vector<DBEdit*> TFPrincipal::dbEdits() const {
    return {DBEdit1, DBEdit2, DBEdit3, DBEdit4,  DBEdit5,  DBEdit6,
            DBEdit7, DBEdit8, DBEdit9, DBEdit10, DBEdit11, DBEdit12};
}

void TFPrincipal::buildMenu() {
    Arquivo1 = menuBar()->addMenu(u8("&Arquivo"));
    Novo1 = Arquivo1->addAction(u8("&Novo"));
    Novo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    Abrir1 = Arquivo1->addAction(u8("A&brir"));
    Abrir1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_B));
    Apagar1 = Arquivo1->addAction(u8("A&pagar"));
    Apagar1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    Sair1 = Arquivo1->addAction(u8("&Sair"));
    // Ctrl+X is also the usual key for Cut; inside the edit boxes it works as exit only because of
    // the MenuKeysFirst filter.
    Sair1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    Ajuda1 = menuBar()->addMenu(u8("Ajuda"));
    Help1 = Ajuda1->addAction(u8("Help"));
    Frmulas1 = Ajuda1->addAction(u8("Fórmulas"));
    Sobre2 = Ajuda1->addAction(u8("Sobre"));
    for (QAction* a : {Novo1, Abrir1, Apagar1, Sair1})
        a->setShortcutContext(Qt::WindowShortcut);

    connect(Novo1, &QAction::triggered, this, &TFPrincipal::Novo1Click);
    connect(Abrir1, &QAction::triggered, this, &TFPrincipal::Abrir1Click);
    connect(Apagar1, &QAction::triggered, this, &TFPrincipal::Apagar1Click);
    connect(Sair1, &QAction::triggered, this, &TFPrincipal::Sair1Click);
    connect(Help1, &QAction::triggered, this, &TFPrincipal::Help1Click);
    connect(Frmulas1, &QAction::triggered, this, &TFPrincipal::Frmulas1Click);
    connect(Sobre2, &QAction::triggered, this, &TFPrincipal::Sobre2Click);
}

void TFPrincipal::buildToolbar() {
    Bevel1 = new QFrame(Client);
    Bevel1->setFrameShape(QFrame::Panel);
    Bevel1->setFrameShadow(QFrame::Raised);
    Bevel1->setGeometry(0, 0, 681, 41);

    // Each button triggers its menu action instead of calling the handler, so menu, shortcut and
    // button share one path. Without a focus policy, a click leaves the focus in the box being
    // edited.
    auto tool = [this](ToolIcon icon, int x, const char* hint, QAction* command) {
        auto* b = new QToolButton(Client);
        b->setAutoRaise(true);
        b->setIcon(toolIcon(icon));
        b->setIconSize(QSize(18, 18));
        b->setGeometry(x, 8, 25, 25);
        b->setToolTip(u8(hint));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, command, &QAction::trigger);
        return b;
    };
    SpeedButton1 = tool(ToolIcon::New, 8, "Criar novo Arquivo", Novo1);
    SpeedButton2 = tool(ToolIcon::Open, 43, "Abrir Arquivo", Abrir1);
    SpeedButton6 = tool(ToolIcon::Delete, 77, "Apagar o arquivo", Apagar1);
    SpeedButton3 = tool(ToolIcon::Exit, 112, "Sair do Aplicativo", Sair1);
}

void TFPrincipal::buildFactorChoice() {
    Label1 = makeLabel(
        Client, u8("Escolha o fator Variável") + QString(28, QLatin1Char(' ')) + u8("Número de variáveis"), 6,
        56);

    RadioGroup1 = new QGroupBox(Client);
    RadioGroup1->setGeometry(0, 72, 305, 305);
    // Without the background fill, the palette colour set below would not be painted.
    RadioGroup1->setAutoFillBackground(true);
    QPalette menuColoured = RadioGroup1->palette();
    menuColoured.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    RadioGroup1->setPalette(menuColoured);
    RadioGroup1Items = new QButtonGroup(this);
    RadioGroup1Items->setExclusive(true);
    // The button id is the factor number itself, so chosenFactor can use checkedId without a
    // lookup table.
    for (int k = 0; k < FactorCount; ++k) {
        auto* item =
            new FactorItem(QString::fromUtf8(factorInfo(k).choiceText.data(),
                                             static_cast<qsizetype>(factorInfo(k).choiceText.size())),
                           RadioGroup1);
        // Each item stands level with the place the level count takes beside it.
        item->setGeometry(8, factorInfo(k).spinOffset + 2, 236, 18);
        RadioGroup1Items->addButton(item, k);
        RadioItems[static_cast<std::size_t>(k)] = item;
    }
    // A change of choice toggles two items, the old one off and the new one on; only the second
    // counts. Clicking the item already chosen toggles nothing, so its level count is kept.
    connect(RadioGroup1Items, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            RadioGroup1Click();
    });

    // A child of Client and not of the group box, so RadioGroup1Click must add the group's
    // position when it moves this box. It stays hidden until a factor is chosen.
    SpinEdit1 = new LevelSpinBox(Client);
    SpinEdit1->setGeometry(248, 90, 49, 22);
    SpinEdit1->hide();

    Button3 = makeButton(Client, u8("Ajuda"), 56, 384, 75, 25);
    Button8 = makeButton(Client, u8("Variáveis"), 184, 384, 75, 25);
    connect(Button3, &QPushButton::clicked, this, &TFPrincipal::Button3Click);
    connect(Button8, &QPushButton::clicked, this, &TFPrincipal::Button8Click);
}

void TFPrincipal::buildInputs() {
    auto box = [this](int x, int y, int w) {
        auto* e = new DBEdit(Client);
        e->setGeometry(x, y, w, 21);
        return e;
    };

    // Productivity range: the heading in two parts, then the two boxes side by side.
    Bevel4 = makeBevel(Client, 312, 48, 313, 81);
    QLabel* heading = makeLabel(Client, u8("Intervalo de produtividade de palmito de "), 320, 56);
    QLabel* heading2 = makeLabel(Client, u8("primeira de sequeiro"), heading->x() + heading->width(), 56);
    // The second part follows the first on the same line if it ends by x 620, just inside the
    // frame's right edge at 625. With a wider font it moves to a line of its own at y 70.
    if (heading2->x() + heading2->width() > 620)
        heading2->move(320, 70);
    makeLabel(Client, u8("Mínimo"), 320, 94);
    DBEdit1 = box(362, 90, 57);
    makeLabel(Client, u8("kg/ha"), 423, 94);
    makeLabel(Client, u8("Máximo"), 470, 94);
    DBEdit2 = box(514, 90, 57);
    makeLabel(Client, u8("kg/ha"), 575, 94);

    Bevel8 = makeBevel(Client, 311, 136, 313, 33);
    makeLabel(Client, u8("Lucratividade (1 a 100%)"), 320, 146);
    DBEdit12 = box(480, 142, 65);

    Bevel5 = makeBevel(Client, 312, 176, 313, 33);
    makeLabel(Client, u8("Preço do palmito de primeira"), 320, 186);
    DBEdit3 = box(480, 182, 65);
    makeLabel(Client, u8("R$/kg"), 552, 186);

    Bevel3 = makeBevel(Client, 312, 216, 313, 41);
    Button1 = makeButton(Client, u8("Custo da Mão de Obra"), 328, 224, 289, 25);

    Bevel6 = makeBevel(Client, 312, 272, 313, 33);
    QLabel* manut = makeLabel(Client, u8("Custo de Manutenção ="), 320, 282);
    // Placed from the label's measured width, so the box and the text after it shift along with
    // the font.
    DBEdit4 = box(manut->x() + manut->width() + 4, 278, 49);
    makeLabel(Client, u8("% do Custo de Energia"), DBEdit4->x() + DBEdit4->width() + 4, 282);

    Bevel7 = makeBevel(Client, 312, 312, 313, 33);
    makeLabel(Client, u8("dias de operação/mês"), 320, 322);
    DBEdit11 = box(480, 318, 65);

    Bevel9 = makeBevel(Client, 311, 352, 313, 41);
    Button5 = makeButton(Client, u8("Motor Diesel"), 344, 360, 81, 25);
    Button4 = makeButton(Client, u8("Motor elétrico"), 496, 360, 81, 25);

    connect(Button1, &QPushButton::clicked, this, &TFPrincipal::Button1Click);
    connect(Button4, &QPushButton::clicked, this, &TFPrincipal::Button4Click);
    connect(Button5, &QPushButton::clicked, this, &TFPrincipal::Button5Click);
}

// Builds the labour cost form as a panel lying over the inputs, motor buttons included. It starts
// hidden; Button1Click shows it and Button2Click hides it again.
void TFPrincipal::buildLabourPanel() {
    Panel7 = new QFrame(Client);
    Panel7->setFrameShape(QFrame::Panel);
    Panel7->setFrameShadow(QFrame::Raised);
    Panel7->setGeometry(311, 40, 321, 353);
    Panel7->setAutoFillBackground(true);
    QPalette grey = Panel7->palette();
    grey.setColor(QPalette::Window, QColor(206, 206, 206));
    Panel7->setPalette(grey);

    auto box = [this](int y) {
        auto* e = new DBEdit(Panel7);
        e->setGeometry(184, y, 65, 21);
        return e;
    };
    const QFont bold = sansFont(8, true);

    makeBevel(Panel7, 8, 8, 305, 89);
    makeLabel(Panel7, u8("Custo da Mão de Obra"), 16, 14, bold);
    makeLabel(Panel7, u8("salário/funcionário"), 24, 40);
    DBEdit5 = box(36);
    makeLabel(Panel7, u8("R$/mês"), 256, 40);
    makeLabel(Panel7, u8("número de funcionários/ha"), 24, 68);
    DBEdit7 = box(64);

    makeBevel(Panel7, 8, 104, 305, 169);
    makeLabel(Panel7, u8("Encargos (em porcentagem do salário):"), 16, 110, bold);
    makeLabel(Panel7, u8("INSS / FGTS"), 24, 138);
    DBEdit6 = box(134);
    makeLabel(Panel7, u8("1/3 férias"), 24, 170);
    DBEdit8 = box(166);
    QLabel* thirteen = makeLabel(Panel7, u8("13"), 24, 202);
    QLabel* o = raisedO(Panel7, thirteen, thirteen->width());
    makeLabel(Panel7, u8("salário"), o->x() + o->width() + 2, 202);
    DBEdit9 = box(198);
    // The "o" stands in the gap after "13".
    QLabel* onThirteenth = makeLabel(Panel7, u8("INSS/FGTS sobre 13   e férias"), 24, 234);
    // The offset is the width of the text up to and including "13" plus one pixel, measured in the
    // label's own font. Changing the caption means changing the measured text with it.
    raisedO(Panel7, onThirteenth,
            onThirteenth->fontMetrics().horizontalAdvance(u8("INSS/FGTS sobre 13")) + 1);
    DBEdit10 = box(230);

    Button2 = makeButton(Panel7, u8("Fechar"), 123, 300, 75, 25);
    connect(Button2, &QPushButton::clicked, this, &TFPrincipal::Button2Click);
    Panel7->hide();
}

void TFPrincipal::buildCover() {
    Panel6 = new QFrame(Client);
    Panel6->setFrameShape(QFrame::Panel);
    Panel6->setFrameShadow(QFrame::Sunken);
    Panel6->setLineWidth(1);
    // The width of 0 means that nothing is covered until setCover gives the panel its real size.
    Panel6->setGeometry(0, 39, 0, 378);

    // The two half-cover pictures are drawn the first time they are shown (setCover), not at start.
    Image2 = new QLabel(Panel6);
    Image2->setScaledContents(true);
    Image3 = new QLabel(Panel6);
    Image3->setScaledContents(true);
    // The title picture is drawn above the other two.
    Image1 = new QLabel(Panel6);
    Image1->setPixmap(coverTitlePicture());
    Image1->setGeometry(0, 0, 640, 373);
    Image1->hide();
    Image2->hide();
    Image3->hide();
    Image1->raise();
    // Above every other control of the window.
    Panel6->raise();
}

// Links the controls pair by pair, each call continuing from the last widget of the one before.
// The labour boxes come at the end, and Tab passes over them while their panel is hidden.
void TFPrincipal::setTabOrders() {
    std::vector<QWidget*> chain = {Button8, Button3, DBEdit1,  DBEdit2, DBEdit12, DBEdit3,
                                   Button1, DBEdit4, DBEdit11, Button5, Button4,  SpinEdit1};
    for (QRadioButton* item : RadioItems)
        chain.push_back(item);
    for (QWidget* w :
         {static_cast<QWidget*>(DBEdit5), static_cast<QWidget*>(DBEdit7), static_cast<QWidget*>(DBEdit6),
          static_cast<QWidget*>(DBEdit8), static_cast<QWidget*>(DBEdit9), static_cast<QWidget*>(DBEdit10),
          static_cast<QWidget*>(Button2)})
        chain.push_back(w);
    for (std::size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void TFPrincipal::layoutCoverPictures() {
    // The area inside the frame line depends on the panel's current size, so this must run after
    // the panel is resized. The half pictures are stretched to fill it, while the title picture
    // keeps its size and only moves.
    const QRect inside = Panel6->contentsRect();
    Image2->setGeometry(inside);
    Image3->setGeometry(inside);
    Image1->move(inside.topLeft());
}

// Full covers the form below the toolbar, RightHalf starts at x 312 and leaves the factor list
// free, and LeftHalf ends at x 310 and leaves the inputs free. The toolbar stays in reach in each
// position.
void TFPrincipal::setCover(CoverPosition position) {
    cover_ = position;
    switch (position) {
    case CoverPosition::Full:
        Panel6->setGeometry(0, 39, 640, 373);
        Image1->show();
        break;
    case CoverPosition::RightHalf:
        // A null pixmap means that the picture has not been drawn yet; later calls reuse it.
        if (Image3->pixmap().isNull())
            Image3->setPixmap(coverPlantsPicture());
        Panel6->setGeometry(312, 39, 321, 373);
        Image1->hide();
        Image2->hide();
        Image3->show();
        break;
    case CoverPosition::LeftHalf:
        if (Image2->pixmap().isNull())
            Image2->setPixmap(coverFruitPicture());
        Panel6->setGeometry(0, 39, 310, 373);
        Image1->hide();
        Image2->show();
        Image3->hide();
        break;
    }
    layoutCoverPictures();
    Panel6->show();
}

// ---- State read by the other windows ----

FactorKind TFPrincipal::chosenFactor() const {
    // With nothing checked the id is -1, which is no factor, so callers get NoFactor.
    const int id = RadioGroup1Items->checkedId();
    return isFactor(id) ? id : NoFactor;
}

int TFPrincipal::levelCount() const {
    // Read from the text and not from value(), so a number still being typed already counts, under
    // the same limits.
    return LevelSpinBox::levelFromText(SpinEdit1->text());
}

// ---- Handlers ----

void TFPrincipal::FormActivate() {
    // Image2 and Image3 keep their visibility; the title picture covers them.
    setCover(CoverPosition::Full);
}

// Remembers in comingFromOwnWindow_ whether the last other window to take the focus was one of
// those in isOwnWindow. Going to the formulas window and back restores the full cover; a message
// box sets the flag to false, so closing it leaves the cover as it is.
void TFPrincipal::focusWindowChanged(QWindow* window) {
    if (!window)
        return; // another program became active: that does not count
    if (window == windowHandle()) {
        if (comingFromOwnWindow_)
            FormActivate();
        // Cleared after use, so one visit to another window counts for one activation only.
        comingFromOwnWindow_ = false;
        return;
    }
    // Menus and tooltips leave the flag untouched, since they appear without the user leaving this
    // window.
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return;
    QWidget* widget = nullptr;
    // The signal gives a QWindow, but the class test needs the widget, so the top-level widget
    // owning that window is looked up. If there is none, the flag becomes false.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            widget = w;
    // Modal dialogs and message boxes opened from here, and the help window, do not count.
    comingFromOwnWindow_ = widget && window->modality() == Qt::NonModal && isOwnWindow(widget);
}

void TFPrincipal::Novo1Click() {
    // files_ is null until attachProject has run; the three file commands then do nothing.
    if (files_)
        files_->Novo1Click();
}

void TFPrincipal::Abrir1Click() {
    if (files_)
        files_->Abrir1Click();
}

void TFPrincipal::Apagar1Click() {
    if (files_)
        files_->Apagar1Click();
}

void TFPrincipal::projectCreated() {
    // Frees the factor list, which is the next step once a project exists.
    setCover(CoverPosition::RightHalf);
    if (FEletrico)
        FEletrico->releaseTariffButtons();
}

void TFPrincipal::projectOpened() {
    setCover(CoverPosition::RightHalf);
}

// Does not end the program itself: it brings up FSobre, hides this window and records the request
// in ExitRequested.
void TFPrincipal::Sair1Click() {
    bringUp(FSobre);
    hide();
    ExitRequested = true;
}

void TFPrincipal::closeEvent(QCloseEvent* event) {
    // The close box never closes the main window: it runs the exit command. Only as the program ends (the
    // toolkit closes every window then) does the window close.
    if (ending_) {
        event->accept();
        return;
    }
    event->ignore();
    Sair1Click();
}

void TFPrincipal::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window is shown at start and, after being hidden, only by another of the program's windows: both
    // count as activations, even where the window system does not make the window active.
    if (!event->spontaneous())
        FormActivate();
    // Centred on the first show only, so a window the user has moved stays put when it returns
    // from hiding. The frame includes the title bar: one of 640 by 480 in an available area of
    // 1920 by 1040 lands at about (640, 280).
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void TFPrincipal::RadioGroup1Click() {
    const FactorKind k = chosenFactor();
    if (!isFactor(k))
        return;
    // Each change of factor starts again from one level, so a count typed for the previous factor
    // is not carried over.
    SpinEdit1->setValue(1);
    // The group stands at (0, 72), so a factor with spinOffset 18 puts the box at (248, 90), just
    // right of its item, which ends at x 244.
    SpinEdit1->move(RadioGroup1->x() + 248, RadioGroup1->y() + factorInfo(k).spinOffset);
    // Above the factor list, under the cover panel.
    SpinEdit1->stackUnder(Panel6);
    SpinEdit1->show();
}

void TFPrincipal::Button8Click() {
    if (!isFactor(chosenFactor())) {
        plainMessage(this, u8(msgEscolhaFator));
        return;
    }
    // The variable entry window rebuilds the factor's table: there must be a project to hold it.
    if (!project_ || !project_->Table1.isOpen()) {
        plainMessage(this, u8(msgSemProjeto));
        return;
    }
    // Frees the inputs before the entry window opens, so they are ready when the user comes back.
    setCover(CoverPosition::LeftHalf);
    if (FVariaveis)
        FVariaveis->ShowModal();
}

// Opens the labour panel and disables the three buttons beneath it, which Tab could otherwise
// still reach. The panel is shown before the focus is set, as a hidden box cannot take it, and the
// focus leaves Button1 before that button is disabled, or Qt would pass it to the next control.
void TFPrincipal::Button1Click() {
    Button5->setEnabled(false);
    Panel7->show();
    DBEdit6->setFocus(Qt::OtherFocusReason);
    Button1->setEnabled(false);
    Button4->setEnabled(false);
}

void TFPrincipal::Button2Click() {
    Panel7->hide();
    Button1->setEnabled(true);
    Button4->setEnabled(true);
    Button5->setEnabled(true);
}

bool TFPrincipal::VariavelSemValor() const {
    // Before New or Open there is no record at all: every value is missing.
    if (!project_ || !project_->Table1.isOpen())
        return true;
    const Table& t = project_->Table1;
    // Zero counts as missing, so a MANUT of 0 blocks the motor windows just as a blank would. The
    // search stops at the first such field.
    for (const char* column : baseInputs)
        if (t.asFloat(column) == 0.0)
            return true;
    return false;
}

// The check comes before hiding, so the message appears over a visible window and the user stays
// at the inputs.
void TFPrincipal::motorButton(QWidget* motorWindow) {
    if (VariavelSemValor()) {
        plainMessage(this, u8(msgSemValor));
        return;
    }
    hide();
    bringUp(motorWindow);
}

void TFPrincipal::Button4Click() {
    motorButton(FEletrico);
}

void TFPrincipal::Button5Click() {
    motorButton(FDiesel);
}

void TFPrincipal::DBEdit1Exit() {
    if (!project_ || !project_->Table1.isOpen())
        return; // no project yet: nothing to store
    Table& t = project_->Table1;
    try {
        // Posting stores the edit, and edit() then reopens the record so that the next box can
        // write at once. If the post throws, edit() is skipped and the error text is shown.
        if (t.isEditing())
            t.post();
        t.edit();
    } catch (const std::exception& e) {
        errorBox(this, QString::fromUtf8(e.what()));
    }
}

void TFPrincipal::Button3Click() {
    showHelpContents(this, QStringLiteral("Help.hlp"), HelpContext);
}

void TFPrincipal::Help1Click() {
    showHelpContents(this, QStringLiteral("Help.hlp"), HelpContext);
}

void TFPrincipal::Frmulas1Click() {
    // The formulas window is one of those in isOwnWindow, so coming back from it restores the full
    // cover. The same holds for the window opened by Sobre2Click.
    bringUp(FFormulas);
}

void TFPrincipal::Sobre2Click() {
    bringUp(FSobre);
}

} // namespace jaravel
