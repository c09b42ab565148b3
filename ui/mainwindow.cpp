#include "ui/mainwindow.h"

#include "costmodel/evaluation.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "results/lastevaluation.h"
#include "ui/boundcontrols.h"
#include "ui/coverpictures.h"
#include "ui/helpviewer.h"
#include "ui/look/pictures.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/valuecheck.h"
#include "ui/windowdialogs.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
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
#include <QScreen>
#include <QShowEvent>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace jaravel {

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

const char* const msgSemValor = "Existe pelo menos uma variável sem valor";
const char* const msgEscolhaFator = "Escolha um Fator Variável";
const char* const msgSemProjeto = "Nenhum arquivo aberto: crie um arquivo (Novo) ou abra um (Abrir).";
const char* const msgNiveisApagados = "Os níveis digitados para este fator serão apagados. Continuar?";
const char* const baseTitle = "Avaliação Econômica da Irrigação na Jaravel";
const char* const startHint = "Para começar: Arquivo › Novo ou Abrir (os dois primeiros botões ao lado)";

// The level-count box stands level with its factor in the list: its top relative to the list's top.
constexpr std::array<int, factorCount> levelBoxOffsets = {16, 47, 79, 111, 143, 175, 202, 233, 266};

// A raised "o", for the ordinal captions of the labour panel: made here, placed by raisedOAt.
QLabel* raisedO(QWidget* parent, const QString& objectName) {
    return makeLabel(parent, objectName, QStringLiteral("o"), sansFont(6));
}

// Where a raised "o" stands: `advance` pixels after the left of a caption at `caption`, a little above it.
QRect raisedOAt(QPoint caption, int advance) {
    return {caption.x() + advance, caption.y() - 3, 0, 0};
}

// An item of the factor list: a click anywhere on its row chooses it, not only on its circle and text.
class FactorItem : public QRadioButton {
public:
    FactorItem(const QString& text, QWidget* parent) : QRadioButton(text, parent) {}

protected:
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
};

} // namespace

// ---- LevelSpinBox ----

LevelSpinBox::LevelSpinBox(QWidget* parent) : QSpinBox(parent) {
    setRange(1, maxLevels);
    setValue(1);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

namespace {

// A level count as typed: blanks around, an optional sign, digits (none while the user is still typing).
// Read by hand rather than with a regular expression: the expression engine alone would cost the start-up
// half a megabyte.
struct TypedCount {
    bool wellFormed = false;
    bool negative = false;
    QString digits;
};

TypedCount readTypedCount(const QString& text) {
    TypedCount count;
    const QString trimmed = text.trimmed();
    qsizetype at = 0;
    if (at < trimmed.size() && (trimmed[at] == QLatin1Char('+') || trimmed[at] == QLatin1Char('-'))) {
        count.negative = trimmed[at] == QLatin1Char('-');
        ++at;
    }
    count.digits = trimmed.mid(at);
    count.wellFormed =
        std::all_of(count.digits.cbegin(), count.digits.cend(), [](QChar c) { return c.isDigit(); });
    return count;
}

} // namespace

int LevelSpinBox::levelFromText(const QString& text) {
    const TypedCount count = readTypedCount(text);
    if (!count.wellFormed || count.digits.isEmpty())
        return 1;
    bool ok = false;
    const qlonglong n = count.digits.toLongLong(&ok);
    // Too many digits for a number still lies beyond the upper (or, negative, the lower) bound.
    if (!ok)
        return count.negative ? 1 : maxLevels;
    const qlonglong v = count.negative ? -n : n;
    return static_cast<int>(std::clamp<qlonglong>(v, 1, maxLevels));
}

// A plain QSpinBox refuses each keystroke that leaves 1..8, so typing "12" leaves 1 and "-3" leaves 3; this
// box takes any whole number and reads it as the nearer level count, 8 and 1 (valueFromText).
QValidator::State LevelSpinBox::validate(QString& input, int&) const {
    return readTypedCount(input).wellFormed ? QValidator::Acceptable : QValidator::Invalid;
}

int LevelSpinBox::valueFromText(const QString& text) const {
    return levelFromText(text);
}

// ---- MainWindow ----

MainWindow::MainWindow(ProjectTables& project, ProjectFiles& files, WindowDialogs& dialogs, QWidget* parent,
                       const BuildProbe& buildProbe)
    : QMainWindow(parent), project_(project), files_(files), dialogs_(dialogs) {
    const auto built = [&buildProbe](const char* part) {
        if (buildProbe)
            buildProbe(part);
    };
    setObjectName(QStringLiteral("mainWindow"));
    setWindowTitle(u8(baseTitle));
    setWindowIcon(windowIcon());
    setFont(sansFont());
    // Fixed single border with the system menu and the minimise box; the close box runs the exit command.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);

    client_ = new QWidget(this);
    client_->setObjectName(QStringLiteral("client"));
    client_->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client_);
    built("frame");

    buildMenu();
    built("menu");
    buildToolbar();
    built("toolbar");
    buildFactorChoice();
    built("factorChoice");
    buildInputs();
    built("inputs");
    buildCover();
    built("cover");
    setTabOrders();
    nameForAssistiveTechnology();
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    for (QWidget* control : client_->findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus)
            keyboardControls_.push_back(control);

    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::focusWindowChanged);
    variablesButton_->setFocus();
    updateReachableControls();
    built("keyboard");
}

// What a screen reader says for each control: the text of its label, with the unit.
void MainWindow::nameForAssistiveTechnology() {
    const std::vector<std::pair<QWidget*, const char*>> names = {
        {minProductivityEdit_, "Produtividade mínima (kg/ha)"},
        {maxProductivityEdit_, "Produtividade máxima (kg/ha)"},
        {profitabilityEdit_, "Lucratividade (1 a 100%)"},
        {priceEdit_, "Preço do palmito de primeira (R$/kg)"},
        {maintenanceEdit_, "Custo de Manutenção (% do Custo de Energia)"},
        {operatingDaysEdit_, "dias de operação/mês"},
        {levelCountBox_, "Número de variáveis"},
        {factorGroup_, "Escolha o fator Variável"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(u8(name));
    for (QToolButton* tool :
         {newToolButton_, openToolButton_, reopenToolButton_, deleteToolButton_, exitToolButton_})
        tool->setAccessibleName(tool->toolTip());
}

bool MainWindow::isCovered(const QWidget* control) const {
    const QRect rect(control->mapTo(client_, QPoint(0, 0)), control->size());
    if (!coverPanel_->isHidden() && coverPanel_->geometry().intersects(rect))
        return true;
    return labourPanel_ && !labourPanel_->isHidden() && !labourPanel_->isAncestorOf(control) &&
           labourPanel_->geometry().intersects(rect);
}

void MainWindow::updateReachableControls() {
    QWidget* first = nullptr;
    for (QWidget* control : keyboardControls_) {
        const bool reachable = !control->isHidden() && !isCovered(control);
        const auto kept = unreachablePolicies_.find(control);
        if (reachable && kept != unreachablePolicies_.end()) {
            control->setFocusPolicy(kept->second);
            unreachablePolicies_.erase(kept);
        } else if (!reachable && kept == unreachablePolicies_.end()) {
            unreachablePolicies_.emplace(control, control->focusPolicy());
            control->setFocusPolicy(Qt::NoFocus);
        }
        if (reachable && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus) && !first)
            first = control;
    }
    // The focus never stays on what the user cannot see: it goes to the first control of the tab order the
    // user can reach, or nowhere when everything is covered.
    QWidget* focused = focusWidget();
    if (!focused || focused->focusPolicy() != Qt::NoFocus || !client_->isAncestorOf(focused))
        return;
    QWidget* next = nullptr;
    for (QWidget* w = focused->nextInFocusChain(); w && w != focused; w = w->nextInFocusChain()) {
        if (client_->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() &&
            !w->isHidden()) {
            next = w;
            break;
        }
    }
    if (!next)
        next = first;
    if (next)
        next->setFocus(Qt::OtherFocusReason);
    else
        focused->clearFocus();
}

MainWindow::~MainWindow() = default;

BoundEdit* MainWindow::mainRecordBox(QWidget* parent, const char* objectName, std::string_view column) {
    auto* box = new BoundEdit(dialogs_, parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setDataSource(&project_.mainSource());
    box->setDataField(std::string(column));
    connect(box, &BoundEdit::left, this, &MainWindow::storeMainRecord);
    checkValueOnLeaving(dialogs_, box, RuleScope::Base);
    // Either bound of the productivity range, left with a value typed that passes its own rule, is checked
    // against the other: the range is named in the box left.
    if (column == column::PRODMI || column == column::PRODMA)
        connect(box, &BoundEdit::left, this, [this, box] {
            const Table& main = project_.mainTable();
            if (!box->leftWithTypedText() || !main.isOpen() ||
                checkTypedValue(RuleScope::Base, box->dataField(), main.value(box->dataField())))
                return;
            if (const std::optional<ValueFault> fault = productivityRangeFault(main)) {
                box->refuseValue();
                showValueFault(dialogs_, box, fault->message);
            }
        });
    return box;
}

std::vector<BoundEdit*> MainWindow::boundEdits() {
    ensureLabourPanel();
    return {minProductivityEdit_, maxProductivityEdit_,          priceEdit_,         maintenanceEdit_,
            salaryEdit_,          socialSecurityEdit_,           employeesEdit_,     holidayEdit_,
            thirteenthEdit_,      thirteenthSocialSecurityEdit_, operatingDaysEdit_, profitabilityEdit_};
}

void MainWindow::commitTypedValues() {
    // Nothing can have been typed into a labour panel never made: it is not made here.
    std::vector<BoundEdit*> boxes = {minProductivityEdit_, maxProductivityEdit_, priceEdit_,
                                     maintenanceEdit_,     operatingDaysEdit_,   profitabilityEdit_};
    if (labourPanel_)
        boxes.insert(boxes.end(), {salaryEdit_, socialSecurityEdit_, employeesEdit_, holidayEdit_,
                                   thirteenthEdit_, thirteenthSocialSecurityEdit_});
    for (BoundEdit* box : boxes)
        box->commitTypedNumber();
}

void MainWindow::buildMenu() {
    fileMenu_ = menuBar()->addMenu(u8("&Arquivo"));
    fileMenu_->setObjectName(QStringLiteral("fileMenu"));
    // The desktop's keys first (the menu shows them), then the program's older ones: Ctrl+B opens, Ctrl+X
    // ends the program. A text box with the focus keeps its editing keys (Ctrl+X cuts there), since a box
    // claims them before any shortcut of the window. Apagar has no key: deleting a project is never one key
    // away.
    newAction_ = fileMenu_->addAction(u8("&Novo"));
    newAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    openAction_ = fileMenu_->addAction(u8("A&brir"));
    openAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::Key_B)});
    reopenAction_ = fileMenu_->addAction(u8("&Reabrir"));
    reopenAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    deleteAction_ = fileMenu_->addAction(u8("A&pagar"));
    recentSeparator_ = fileMenu_->addSeparator();
    exitAction_ = fileMenu_->addAction(u8("&Sair"));
    exitAction_->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_X)});
    helpMenu_ = menuBar()->addMenu(u8("Ajuda"));
    helpMenu_->setObjectName(QStringLiteral("helpMenu"));
    helpAction_ = helpMenu_->addAction(u8("Help"));
    formulasAction_ = helpMenu_->addAction(u8("Fórmulas"));
    aboutAction_ = helpMenu_->addAction(u8("Sobre"));
    newAction_->setObjectName(QStringLiteral("newAction"));
    openAction_->setObjectName(QStringLiteral("openAction"));
    reopenAction_->setObjectName(QStringLiteral("reopenAction"));
    deleteAction_->setObjectName(QStringLiteral("deleteAction"));
    exitAction_->setObjectName(QStringLiteral("exitAction"));
    helpAction_->setObjectName(QStringLiteral("helpAction"));
    formulasAction_->setObjectName(QStringLiteral("formulasAction"));
    aboutAction_->setObjectName(QStringLiteral("aboutAction"));
    for (QAction* a : {newAction_, openAction_, reopenAction_, deleteAction_, exitAction_})
        a->setShortcutContext(Qt::WindowShortcut);

    connect(newAction_, &QAction::triggered, this, &MainWindow::newProject);
    connect(openAction_, &QAction::triggered, this, &MainWindow::openProject);
    connect(reopenAction_, &QAction::triggered, this, &MainWindow::reopenProject);
    connect(deleteAction_, &QAction::triggered, this, &MainWindow::deleteProject);
    connect(exitAction_, &QAction::triggered, this, [this] {
        if (commitFocusedEntry(this))
            emit exitRequested();
    });
    // The menu's "Help" opens the guide at its contents; the window's "Ajuda" and F1 at the window's section.
    connect(helpAction_, &QAction::triggered, this,
            [this] { emit helpRequested(QStringLiteral("Help.hlp"), helpcontext::contents); });
    connect(formulasAction_, &QAction::triggered, this, &MainWindow::formulasRequested);
    connect(aboutAction_, &QAction::triggered, this, &MainWindow::aboutRequested);
    updateRecentProjects();
    updateProjectCommands();
}

void MainWindow::updateRecentProjects() {
    for (QAction* action : recentActions_) {
        fileMenu_->removeAction(action);
        // The action may be the one being triggered: it goes once its signal is done, nameless until then.
        action->setObjectName(QString());
        action->deleteLater();
    }
    recentActions_.clear();
    const QStringList projects = recent_.list();
    for (int i = 0; i < projects.size(); ++i) {
        const QString& mainFile = projects[i];
        auto* action =
            new QAction(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(mainFile).fileName()), this);
        action->setObjectName(QStringLiteral("recentProjectAction%1").arg(i + 1));
        action->setToolTip(QDir::toNativeSeparators(mainFile));
        action->setStatusTip(QDir::toNativeSeparators(mainFile));
        action->setData(mainFile);
        connect(action, &QAction::triggered, this, [this, mainFile] { openRecentProject(mainFile); });
        fileMenu_->insertAction(exitAction_, action);
        recentActions_.push_back(action);
    }
    // The separator stands between "Apagar" and the list, and the list ends with another before "Sair".
    recentSeparator_->setVisible(!recentActions_.empty());
    if (!recentActions_.empty())
        recentActions_.push_back(fileMenu_->insertSeparator(exitAction_));
}

void MainWindow::openRecentProject(const QString& mainFile) {
    if (!commitFocusedEntry(this))
        return;
    if (openProjectNamed(mainFile))
        return;
    // A project whose file is gone leaves the list; Open has said why.
    if (!QFileInfo::exists(mainFile)) {
        recent_.remove(mainFile);
        updateRecentProjects();
    }
}

void MainWindow::buildToolbar() {
    toolbarFrame_ = makePanel(client_, QStringLiteral("toolbarFrame"), QFrame::Raised);

    auto tool = [this](const char* name, ToolIcon icon, const char* hint, QAction* command) {
        auto* b = new QToolButton(client_);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoRaise(true);
        b->setIcon(toolIcon(icon));
        b->setIconSize(QSize(18, 18));
        b->setToolTip(u8(hint));
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QToolButton::clicked, command, &QAction::trigger);
        return b;
    };
    newToolButton_ = tool("newToolButton", ToolIcon::New, "Criar novo Arquivo", newAction_);
    openToolButton_ = tool("openToolButton", ToolIcon::Open, "Abrir Arquivo", openAction_);
    reopenToolButton_ = tool("reopenToolButton", ToolIcon::Reopen, "Reabrir o arquivo atual", reopenAction_);
    deleteToolButton_ = tool("deleteToolButton", ToolIcon::Delete, "Apagar o arquivo", deleteAction_);
    exitToolButton_ = tool("exitToolButton", ToolIcon::Exit, "Sair do Aplicativo", exitAction_);
    // How to begin, beside the toolbar, while no project is open.
    startHintLabel_ = makeLabel(client_, QStringLiteral("startHintLabel"), u8(startHint));
    place({{toolbarFrame_, {0, 0, 681, 41}},
           {startHintLabel_, {188, 14, 0, 0}},
           {newToolButton_, {8, 8, 25, 25}},
           {openToolButton_, {43, 8, 25, 25}},
           {reopenToolButton_, {77, 8, 25, 25}},
           {deleteToolButton_, {112, 8, 25, 25}},
           {exitToolButton_, {147, 8, 25, 25}}});
    // The button is enabled with its command.
    connect(reopenAction_, &QAction::enabledChanged, reopenToolButton_, &QToolButton::setEnabled);
    reopenToolButton_->setEnabled(reopenAction_->isEnabled());
}

void MainWindow::buildFactorChoice() {
    factorHeadingLabel_ =
        makeLabel(client_, QStringLiteral("factorHeadingLabel"),
                  u8("Escolha o fator Variável") + QString(28, QLatin1Char(' ')) + u8("Número de variáveis"));

    factorGroup_ = new QGroupBox(client_);
    factorGroup_->setObjectName(QStringLiteral("factorGroup"));
    factorGroup_->setAutoFillBackground(true);
    QPalette menuColoured = factorGroup_->palette();
    menuColoured.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    factorGroup_->setPalette(menuColoured);
    factorButtons_ = new QButtonGroup(this);
    factorButtons_->setExclusive(true);
    for (Factor k : allFactors) {
        const int i = factorIndex(k);
        auto* item = new FactorItem(uiText(factorInfo(k).choiceText), factorGroup_);
        item->setObjectName(QStringLiteral("factorItem%1").arg(i));
        factorButtons_->addButton(item, i);
        factorItems_[static_cast<std::size_t>(i)] = item;
    }
    connect(factorButtons_, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            factorChosen();
    });

    levelCountBox_ = new LevelSpinBox(client_);
    levelCountBox_->setObjectName(QStringLiteral("levelCountBox"));
    levelCountBox_->hide();

    helpButton_ = makeButton(client_, QStringLiteral("helpButton"), u8("Ajuda"));
    variablesButton_ = makeButton(client_, QStringLiteral("variablesButton"), u8("Variáveis"));
    // Each factor item stands level with the place the level count takes beside it; one row per factor.
    static_assert(factorCount == 9);
    const auto item = [this](std::size_t i) -> Placement {
        return {factorItems_[i], {8, levelBoxOffsets[i] + 2, 236, 18}};
    };
    place({{factorHeadingLabel_, {6, 56, 0, 0}},
           {factorGroup_, {0, 72, 305, 305}},
           item(0),
           item(1),
           item(2),
           item(3),
           item(4),
           item(5),
           item(6),
           item(7),
           item(8),
           {levelCountBox_, {248, 90, 49, 22}},
           {helpButton_, {56, 384, 75, 25}},
           {variablesButton_, {184, 384, 75, 25}}});
    connect(helpButton_, &QPushButton::clicked, this,
            [this] { emit helpRequested(QStringLiteral("Help.hlp"), HelpContext); });
    connect(variablesButton_, &QPushButton::clicked, this, &MainWindow::openVariables);
}

void MainWindow::buildInputs() {
    const auto label = [this](const char* name, const QString& text) {
        return makeLabel(client_, QString::fromLatin1(name), text);
    };
    const auto box = [this](const char* name, std::string_view column) {
        return mainRecordBox(client_, name, column);
    };
    // The boxes are one line high; a caption stands 4 pixels lower than its box.
    constexpr int boxHeight = 21;

    // Productivity range: the heading in two parts, then the two boxes side by side.
    productivityFrame_ = makeBevel(client_, QStringLiteral("productivityFrame"));
    QLabel* heading = label("productivityHeadingLabel", u8("Intervalo de produtividade de palmito de "));
    QLabel* heading2 = label("productivityHeadingLabel2", u8("primeira de sequeiro"));
    // The second part follows the first on its line, or goes to the next line when it would not fit.
    const QPoint heading2At = 320 + heading->width() + heading2->width() > 620
                                  ? QPoint(320, 70)
                                  : QPoint(320 + heading->width(), 56);
    // The captions and units of the boxes are those the record of an evaluation gives them (captions.h).
    const auto boxLabel = [](InputGroup group, std::string_view column) {
        return uiText(inputCaption(group, column).label);
    };
    const auto unitLabel = [](InputGroup group, std::string_view column) {
        return uiText(inputCaption(group, column).unit);
    };
    using G = InputGroup;
    QLabel* minLabel = label("minProductivityLabel", boxLabel(G::Production, column::PRODMI));
    minProductivityEdit_ = box("minProductivityEdit", column::PRODMI);
    QLabel* minUnit = label("minProductivityUnitLabel", unitLabel(G::Production, column::PRODMI));
    QLabel* maxLabel = label("maxProductivityLabel", boxLabel(G::Production, column::PRODMA));
    maxProductivityEdit_ = box("maxProductivityEdit", column::PRODMA);
    QLabel* maxUnit = label("maxProductivityUnitLabel", unitLabel(G::Production, column::PRODMA));
    place({{productivityFrame_, {312, 48, 313, 81}},
           {heading, {320, 56, 0, 0}},
           {heading2, {heading2At, QSize(0, 0)}},
           {minLabel, {320, 94, 0, 0}},
           {minProductivityEdit_, {362, 90, 57, boxHeight}},
           {minUnit, {423, 94, 0, 0}},
           {maxLabel, {470, 94, 0, 0}},
           {maxProductivityEdit_, {514, 90, 57, boxHeight}},
           {maxUnit, {575, 94, 0, 0}}});

    // Rows in a frame of their own: the caption, then the box at 480.
    profitabilityFrame_ = makeBevel(client_, QStringLiteral("profitabilityFrame"));
    QLabel* profitability = label("profitabilityLabel", boxLabel(G::Profitability, column::LUC));
    profitabilityEdit_ = box("profitabilityEdit", column::LUC);
    priceFrame_ = makeBevel(client_, QStringLiteral("priceFrame"));
    QLabel* price = label("priceLabel", boxLabel(G::Production, column::PPAL));
    priceEdit_ = box("priceEdit", column::PPAL);
    QLabel* priceUnit = label("priceUnitLabel", unitLabel(G::Production, column::PPAL));

    labourButtonFrame_ = makeBevel(client_, QStringLiteral("labourButtonFrame"));
    labourButton_ = makeButton(client_, QStringLiteral("labourButton"), groupHeading(G::Labour));

    // The maintenance box follows its caption, and its unit the box.
    maintenanceFrame_ = makeBevel(client_, QStringLiteral("maintenanceFrame"));
    QLabel* maintenance = label("maintenanceLabel", boxLabel(G::Maintenance, column::MANUT));
    maintenanceEdit_ = box("maintenanceEdit", column::MANUT);
    QLabel* maintenanceUnit = label("maintenanceUnitLabel", unitLabel(G::Maintenance, column::MANUT));
    constexpr int maintenanceBoxWidth = 49;
    const int maintenanceBoxX = 320 + maintenance->width() + 4;

    operatingDaysFrame_ = makeBevel(client_, QStringLiteral("operatingDaysFrame"));
    QLabel* operatingDays = label("operatingDaysLabel", boxLabel(G::Maintenance, column::DIASMES));
    operatingDaysEdit_ = box("operatingDaysEdit", column::DIASMES);

    motorButtonsFrame_ = makeBevel(client_, QStringLiteral("motorButtonsFrame"));
    dieselButton_ = makeButton(client_, QStringLiteral("dieselButton"), groupHeading(G::DieselMotor));
    electricButton_ = makeButton(client_, QStringLiteral("electricButton"), groupHeading(G::ElectricMotor));
    place({{profitabilityFrame_, {311, 136, 313, 33}},
           {profitability, {320, 146, 0, 0}},
           {profitabilityEdit_, {480, 142, 65, boxHeight}},
           {priceFrame_, {312, 176, 313, 33}},
           {price, {320, 186, 0, 0}},
           {priceEdit_, {480, 182, 65, boxHeight}},
           {priceUnit, {552, 186, 0, 0}},
           {labourButtonFrame_, {312, 216, 313, 41}},
           {labourButton_, {328, 224, 289, 25}},
           {maintenanceFrame_, {312, 272, 313, 33}},
           {maintenance, {320, 282, 0, 0}},
           {maintenanceEdit_, {maintenanceBoxX, 278, maintenanceBoxWidth, boxHeight}},
           {maintenanceUnit, {maintenanceBoxX + maintenanceBoxWidth + 4, 282, 0, 0}},
           {operatingDaysFrame_, {312, 312, 313, 33}},
           {operatingDays, {320, 322, 0, 0}},
           {operatingDaysEdit_, {480, 318, 65, boxHeight}},
           {motorButtonsFrame_, {311, 352, 313, 41}},
           {dieselButton_, {344, 360, 81, 25}},
           {electricButton_, {496, 360, 81, 25}}});

    connect(labourButton_, &QPushButton::clicked, this, &MainWindow::openLabourPanel);
    connect(electricButton_, &QPushButton::clicked, this, [this] { openMotorWindow(Motor::Electric); });
    connect(dieselButton_, &QPushButton::clicked, this, [this] { openMotorWindow(Motor::Diesel); });
}

void MainWindow::buildLabourPanel() {
    labourPanel_ = makePanel(client_, QStringLiteral("labourPanel"), QFrame::Raised, true);

    const auto label = [this](const char* name, const QString& text, const QFont& font = sansFont()) {
        return makeLabel(labourPanel_, QString::fromLatin1(name), text, font);
    };
    const auto box = [this](const char* name, std::string_view column) {
        return mainRecordBox(labourPanel_, name, column);
    };
    // The boxes stand in one column; a caption stands 4 pixels lower than its box.
    const auto boxAt = [](int y) { return QRect(184, y, 65, 21); };
    const QFont bold = sansFont(8, true);
    // The captions and units of the boxes are those the record of an evaluation gives them (captions.h);
    // the two about the thirteenth salary are drawn in pieces, with a raised "o".
    const auto boxLabel = [](std::string_view column) {
        return uiText(inputCaption(InputGroup::Labour, column).label);
    };

    // The salary is a year's pay: the line under its box says how to get it from a monthly wage. The
    // charges sit lower to make room for it.
    QFrame* costFrame = makeBevel(labourPanel_, QStringLiteral("labourCostFrame"));
    QLabel* costHeading = label("labourCostLabel", groupHeading(InputGroup::Labour), bold);
    QLabel* salary = label("salaryLabel", boxLabel(column::SALARIO));
    salaryEdit_ = box("salaryEdit", column::SALARIO);
    QLabel* salaryUnit =
        label("salaryUnitLabel", uiText(inputCaption(InputGroup::Labour, column::SALARIO).unit));
    QLabel* employees = label("employeesLabel", boxLabel(column::NFUN));
    employeesEdit_ = box("employeesEdit", column::NFUN);
    QLabel* hint = label("salaryHintLabel", uiText(annualSalaryHint), sansFont(7));
    hint->setToolTip(u8("O custo da mão de obra é somado uma vez por ano: digite o salário de um ano."));
    salaryEdit_->setToolTip(hint->toolTip());
    salaryEdit_->setAccessibleDescription(uiText(annualSalaryHint));

    const int dy = 18;
    QFrame* chargesFrame = makeBevel(labourPanel_, QStringLiteral("chargesFrame"));
    QLabel* charges = label("chargesLabel", u8("Encargos (em porcentagem do salário):"), bold);
    QLabel* socialSecurity = label("socialSecurityLabel", boxLabel(column::INSS));
    socialSecurityEdit_ = box("socialSecurityEdit", column::INSS);
    QLabel* holiday = label("holidayLabel", boxLabel(column::FERIAS));
    holidayEdit_ = box("holidayEdit", column::FERIAS);
    const QPoint thirteenAt(24, 202 + dy);
    QLabel* thirteen = label("thirteenthLabel", u8("13"));
    QLabel* o = raisedO(labourPanel_, QStringLiteral("thirteenthOrdinalLabel"));
    const QRect oAt = raisedOAt(thirteenAt, thirteen->width());
    QLabel* thirteenthSalary = label("thirteenthSalaryLabel", u8("salário"));
    thirteenthEdit_ = box("thirteenthEdit", column::SAL13);
    // The "o" stands in the gap after "13".
    const QPoint onThirteenthAt(24, 234 + dy);
    QLabel* onThirteenth = label("thirteenthSocialSecurityLabel", u8("INSS/FGTS sobre 13   e férias"));
    QLabel* onThirteenthO = raisedO(labourPanel_, QStringLiteral("thirteenthSocialSecurityOrdinalLabel"));
    thirteenthSocialSecurityEdit_ = box("thirteenthSocialSecurityEdit", column::INSS13);

    labourCloseButton_ = makeButton(labourPanel_, QStringLiteral("labourCloseButton"), u8("Fechar"));
    place({{labourPanel_, {311, 40, 321, 353}},
           {costFrame, {8, 8, 305, 107}},
           {costHeading, {16, 14, 0, 0}},
           {salary, {24, 40, 0, 0}},
           {salaryEdit_, boxAt(36)},
           {salaryUnit, {256, 40, 0, 0}},
           {employees, {24, 68, 0, 0}},
           {employeesEdit_, boxAt(64)},
           {hint, {24, 92, 0, 0}},
           {chargesFrame, {8, 104 + dy, 305, 169}},
           {charges, {16, 110 + dy, 0, 0}},
           {socialSecurity, {24, 138 + dy, 0, 0}},
           {socialSecurityEdit_, boxAt(134 + dy)},
           {holiday, {24, 170 + dy, 0, 0}},
           {holidayEdit_, boxAt(166 + dy)},
           {thirteen, {thirteenAt, QSize(0, 0)}},
           {o, oAt},
           {thirteenthSalary, {oAt.x() + o->width() + 2, 202 + dy, 0, 0}},
           {thirteenthEdit_, boxAt(198 + dy)},
           {onThirteenth, {onThirteenthAt, QSize(0, 0)}},
           {onThirteenthO,
            raisedOAt(onThirteenthAt,
                      onThirteenth->fontMetrics().horizontalAdvance(u8("INSS/FGTS sobre 13")) + 1)},
           {thirteenthSocialSecurityEdit_, boxAt(230 + dy)},
           {labourCloseButton_, {123, 300 + dy, 75, 25}}});
    connect(labourCloseButton_, &QPushButton::clicked, this, &MainWindow::closeLabourPanel);
    labourPanel_->hide();
}

void MainWindow::ensureLabourPanel() {
    if (labourPanel_)
        return;
    buildLabourPanel();
    // Under the cover, as every control of the window.
    labourPanel_->stackUnder(coverPanel_);
    // The panel's stops follow its button in the tab order.
    chainTabOrder({labourButton_, salaryEdit_, employeesEdit_, socialSecurityEdit_, holidayEdit_,
                   thirteenthEdit_, thirteenthSocialSecurityEdit_, labourCloseButton_, maintenanceEdit_});
    const std::vector<std::pair<QWidget*, const char*>> names = {
        {salaryEdit_, "salário anual/funcionário (R$/ano)"},
        {employeesEdit_, "número de funcionários/ha"},
        {socialSecurityEdit_, "INSS / FGTS (%)"},
        {holidayEdit_, "1/3 férias (%)"},
        {thirteenthEdit_, "13º salário (%)"},
        {thirteenthSocialSecurityEdit_, "INSS/FGTS sobre 13º e férias (%)"},
    };
    for (const auto& [control, name] : names)
        control->setAccessibleName(u8(name));
    for (QWidget* control : labourPanel_->findChildren<QWidget*>())
        if (control->focusPolicy() & Qt::TabFocus)
            keyboardControls_.push_back(control);
    updateReachableControls();
}

void MainWindow::buildCover() {
    coverPanel_ = makePanel(client_, QStringLiteral("coverPanel"), QFrame::Sunken);
    coverPanel_->setLineWidth(1);

    // The two half-cover pictures are drawn the first time they are shown (setCover), not at start.
    fruitPicture_ = new QLabel(coverPanel_);
    fruitPicture_->setObjectName(QStringLiteral("fruitPicture"));
    fruitPicture_->setScaledContents(true);
    plantsPicture_ = new QLabel(coverPanel_);
    plantsPicture_->setObjectName(QStringLiteral("plantsPicture"));
    plantsPicture_->setScaledContents(true);
    // The title picture is drawn above the other two.
    titlePicture_ = new StoredImageLabel(coverTitleImage(), coverPanel_);
    titlePicture_->setObjectName(QStringLiteral("titlePicture"));
    place({{coverPanel_, {0, 39, 0, 378}}, {titlePicture_, {0, 0, 640, 373}}});
    titlePicture_->hide();
    fruitPicture_->hide();
    plantsPicture_->hide();
    titlePicture_->raise();
    // Above every other control of the window.
    coverPanel_->raise();
}

// The left half from the top (the level count right after the factor list, its two buttons under it),
// then the right half from the top. The labour panel's stops come after its button when the panel is built.
void MainWindow::setTabOrders() {
    for (std::size_t i = 1; i < factorItems_.size(); ++i)
        QWidget::setTabOrder(factorItems_[i - 1], factorItems_[i]);
    chainTabOrder({factorItems_.back(), levelCountBox_, helpButton_, variablesButton_, minProductivityEdit_,
                   maxProductivityEdit_, profitabilityEdit_, priceEdit_, labourButton_, maintenanceEdit_,
                   operatingDaysEdit_, dieselButton_, electricButton_});
}

void MainWindow::layoutCoverPictures() {
    const QRect inside = coverPanel_->contentsRect();
    fruitPicture_->setGeometry(inside);
    plantsPicture_->setGeometry(inside);
    titlePicture_->move(inside.topLeft());
}

void MainWindow::setCover(CoverPosition position) {
    cover_ = position;
    // Where the cover stands and which picture it shows; the half pictures are drawn when first shown.
    // Covering the whole window, the title picture is shown above the half pictures, which keep their
    // visibility under it.
    struct Cover {
        QRect rect;
        QLabel* picture;
        QPixmap (*draw)();
    };
    const Cover cover = position == CoverPosition::Full ? Cover{{0, 39, 640, 373}, titlePicture_, nullptr}
                        : position == CoverPosition::RightHalf
                            ? Cover{{312, 39, 321, 373}, plantsPicture_, &coverPlantsPicture}
                            : Cover{{0, 39, 310, 373}, fruitPicture_, &coverFruitPicture};
    if (cover.draw && cover.picture->pixmap().isNull())
        cover.picture->setPixmap(cover.draw());
    coverPanel_->setGeometry(cover.rect);
    if (position != CoverPosition::Full) {
        for (QLabel* picture : {titlePicture_, fruitPicture_, plantsPicture_})
            picture->setVisible(picture == cover.picture);
    } else {
        titlePicture_->show();
    }
    layoutCoverPictures();
    coverPanel_->show();
    updateReachableControls();
}

// ---- State read by the other windows ----

FactorChoice MainWindow::choice() const {
    return FactorChoice{factorAt(factorButtons_->checkedId()),
                        LevelSpinBox::levelFromText(levelCountBox_->text())};
}

// ---- What the user does ----

void MainWindow::focusWindowChanged(QWindow* window) {
    if (!window)
        return; // another program became active: that does not count
    if (window == windowHandle()) {
        // Becoming active after another of the program's windows shows the title picture again (the two
        // half pictures keep their visibility under it).
        if (comingFromOwnWindow_)
            setCover(CoverPosition::Full);
        comingFromOwnWindow_ = false;
        return;
    }
    if (window->type() == Qt::Popup || window->type() == Qt::ToolTip)
        return;
    QWidget* widget = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle() == window)
            widget = w;
    // Modal dialogs and message boxes opened from here, and the help window, do not count.
    comingFromOwnWindow_ =
        widget && window->modality() == Qt::NonModal && isOwnWindow_ && isOwnWindow_(widget);
}

void MainWindow::newProject() {
    if (!commitFocusedEntry(this))
        return;
    const bool created = files_.newProject();
    updateProjectCommands();
    if (!created)
        return;
    projectReady();
    emit projectCreated();
}

void MainWindow::updateProjectCommands() {
    reopenAction_->setEnabled(project_.mainTable().isOpen());
    if (startHintLabel_)
        startHintLabel_->setVisible(!project_.mainTable().isOpen());
}

// A project is open: the title bar names it, it heads the recent projects, the cover moves to the right. A
// project opened before the window was first activated (named on the command line) keeps the cover there.
void MainWindow::projectReady() {
    comingFromOwnWindow_ = false;
    setWindowTitle(u8(baseTitle) + QStringLiteral(" — ") + QFileInfo(files_.mainFile()).fileName());
    recent_.add(files_.mainFile());
    updateRecentProjects();
    updateProjectCommands();
    setCover(CoverPosition::RightHalf);
}

// Every command of the window that reads, stores or leaves a record first leaves the box the user is in, as
// Tab would (commitFocusedEntry): a menu command, a tool button or a click that takes no focus keeps what is
// typed there, and a text refused stops the command with its message.
void MainWindow::openProject() {
    if (!commitFocusedEntry(this))
        return;
    if (files_.openProject())
        projectWasOpened();
    else
        titleWithoutProject();
}

bool MainWindow::openProjectNamed(const QString& mainFile) {
    if (!files_.openProject(mainFile)) {
        titleWithoutProject();
        return false;
    }
    projectWasOpened();
    return true;
}

bool MainWindow::reopenProject() {
    if (!project_.mainTable().isOpen() || !commitFocusedEntry(this))
        return false;
    // The name is copied: opening names the tables afresh.
    const QString mainFile = files_.mainFile();
    return openProjectNamed(mainFile);
}

// An Open that failed may have closed the project left: the title names a project only while one is open.
void MainWindow::titleWithoutProject() {
    if (!project_.mainTable().isOpen())
        setWindowTitle(u8(baseTitle));
    updateProjectCommands();
}

void MainWindow::projectWasOpened() {
    restoreLastChoice();
    projectReady();
    emit projectOpened();
}

void MainWindow::restoreLastChoice() {
    const std::optional<FactorChoice> last = lastEvaluatedChoice(project_);
    if (!last || !last->factor)
        return;
    // Choosing the factor puts its level-count box beside it (at 1); the count follows.
    factorItems_[static_cast<std::size_t>(factorIndex(*last->factor))]->setChecked(true);
    levelCountBox_->setValue(last->levels);
}

void MainWindow::deleteProject() {
    if (!commitFocusedEntry(this))
        return;
    files_.deleteProject();
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // The close box never closes the main window: it runs the exit command. Only as the program ends (the
    // toolkit closes every window then) does the window close.
    if (ending_) {
        event->accept();
        return;
    }
    event->ignore();
    if (commitFocusedEntry(this))
        emit exitRequested();
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // The window is shown at start and, after being hidden, only by another of the program's windows: both
    // count as activations, even where the window system does not make the window active.
    if (!event->spontaneous())
        setCover(CoverPosition::Full);
    if (!centred_) {
        centred_ = true;
        if (QScreen* s = screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(s->availableGeometry().center());
            move(frame.topLeft());
        }
    }
}

void MainWindow::factorChosen() {
    const std::optional<Factor> k = factorAt(factorButtons_->checkedId());
    if (!k)
        return;
    levelCountBox_->setValue(1);
    levelCountBox_->move(factorGroup_->x() + 248,
                         factorGroup_->y() + levelBoxOffsets[static_cast<std::size_t>(factorIndex(*k))]);
    // Above the factor list, under the cover panel.
    levelCountBox_->stackUnder(coverPanel_);
    levelCountBox_->show();
    updateReachableControls();
}

void MainWindow::openVariables() {
    if (!commitFocusedEntry(this))
        return;
    const FactorChoice chosen = choice();
    if (!chosen.factor) {
        dialogs_.showMessage(u8(msgEscolhaFator));
        return;
    }
    // The variable entry window rebuilds the factor's table: there must be a project to hold it.
    if (!project_.mainTable().isOpen()) {
        dialogs_.showMessage(u8(msgSemProjeto));
        return;
    }
    // The entry window fits the factor's rows to the level count: only levels typed past it are lost, and
    // only then is the user asked. Não leaves everything as it was.
    if (levelsDroppedBy(project_, *chosen.factor, chosen.levels) && !dialogs_.confirm(u8(msgNiveisApagados)))
        return;
    setCover(CoverPosition::LeftHalf);
    emit variablesRequested(chosen);
}

void MainWindow::openLabourPanel() {
    if (!commitFocusedEntry(this))
        return;
    ensureLabourPanel();
    dieselButton_->setEnabled(false);
    labourPanel_->show();
    socialSecurityEdit_->setFocus(Qt::OtherFocusReason);
    labourButton_->setEnabled(false);
    electricButton_->setEnabled(false);
    updateReachableControls();
}

void MainWindow::closeLabourPanel() {
    if (!commitFocusedEntry(this))
        return;
    labourPanel_->hide();
    labourButton_->setEnabled(true);
    electricButton_->setEnabled(true);
    dieselButton_->setEnabled(true);
    updateReachableControls();
    // Back to the button that opened the panel.
    labourButton_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::openMotorWindow(Motor motor) {
    if (!commitFocusedEntry(this))
        return;
    if (const std::optional<ValueFault> fault = firstImplausibleBaseInput(project_.mainTable())) {
        showBaseInputFault(*fault);
        return;
    }
    hide();
    switch (motor) {
    case Motor::Electric:
        emit electricMotorRequested(choice());
        break;
    case Motor::Diesel:
        emit dieselMotorRequested(choice());
        break;
    }
}

void MainWindow::showBaseInputFault(const ValueFault& fault) {
    // With no project open every input is missing, and there is no box to go to.
    BoundEdit* box = nullptr;
    for (BoundEdit* b : boundEdits())
        if (b->dataField() == fault.column)
            box = b;
    if (!project_.mainTable().isOpen() || !box) {
        dialogs_.showMessage(u8(msgSemValor));
        return;
    }
    if (labourPanel_->isAncestorOf(box) && labourPanel_->isHidden())
        openLabourPanel();
    showValueFault(dialogs_, box, fault.message);
}

void MainWindow::storeMainRecord() {
    Table& main = project_.mainTable();
    if (!main.isOpen())
        return; // no project yet: nothing to store
    try {
        main.storeAndEdit();
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromUtf8(e.what()));
    }
}

} // namespace jaravel
