/*
 * Lets the user try other input values, motor or tariff against an evaluation already made, and
 * compares named sets of such changes. simulate() must come first: it takes the stored record,
 * reads the project's values into the boxes and sets up the evaluator. An edit is then sorted into
 * typed_ or refused_, changes() turns the accepted ones into a scenario, and recompute() evaluates
 * it and refreshes the result tables. The scenarios page works apart from the boxes:
 * readScenarios() loads the file and compare() evaluates the ticked names. Typed values go into
 * the project's tables through storeIntoProject(), after a confirmation.
 */
#include "ui/simulationwindow.h"

#include "costmodel/inputs.h"
#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"
#include "project/outputdestination.h"
#include "project/projecttables.h"
#include "results/analysis.h"
#include "results/evaluationheading.h"
#include "results/investment.h"
#include "results/scenariofile.h"
#include "ui/comparisonchart.h"
#include "ui/look/savednotice.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/windowdialogs.h"

#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace jaravel {

namespace {

// The heading the windows list an input under.
QString inputHeading(const EvaluationInput& input) {
    // For a base input the heading is found by searching the captions of four groups for its
    // column; a column in none of them gets an empty heading. The other scopes map straight to one
    // heading. buildInputs() groups by this text, so two inputs with equal headings land in the
    // same group.
    switch (input.scope()) {
    case RuleScope::Base:
        for (InputGroup g :
             {InputGroup::Production, InputGroup::Profitability, InputGroup::Labour, InputGroup::Maintenance})
            for (const Caption& c : groupCaptions(g))
                if (c.column == input.column())
                    return groupHeading(g);
        return QString();
    case RuleScope::ElectricMotor:
        return groupHeading(InputGroup::ElectricMotor);
    case RuleScope::GreenTariff:
        return groupHeading(InputGroup::GreenTariff);
    case RuleScope::ConventionalTariff:
        return groupHeading(InputGroup::ConventionalTariff);
    case RuleScope::DieselMotor:
        return groupHeading(InputGroup::DieselMotor);
    case RuleScope::Factor:
        return uiText(singleValuesHeading);
    }
    return QString();
}

// A difference as it is read beside a number: its sign always written ("+1,50", "-0,25").
QString signedText(double difference, const QString& text) {
    // A negative number already carries its minus in the formatted text, so just the plus is added
    // here; zero stays without a sign.
    return difference > 0 ? QLatin1Char('+') + text : text;
}

// Cells stay selectable but lack the editable flag. The caller hands the new item to a table's
// setItem(), which takes ownership and deletes the item it replaces, so tables can be refilled
// without clearing them first.
QTableWidgetItem* readOnlyItem(const QString& text,
                               Qt::Alignment alignment = Qt::AlignRight | Qt::AlignVCenter) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setTextAlignment(alignment);
    return item;
}

// A table as tall as its rows: every row is seen without scrolling.
void fitHeight(QTableWidget* table) {
    int height = 2 * table->frameWidth();
    // isHidden() is true only after an explicit hide, so the header is counted even while the
    // window itself is not yet on screen; isVisible() would leave it out then.
    if (!table->horizontalHeader()->isHidden())
        height += table->horizontalHeader()->sizeHint().height();
    for (int r = 0; r < table->rowCount(); ++r)
        height += table->rowHeight(r);
    // Columns wider than the viewport will need a horizontal scroll bar even if it has not
    // appeared yet. Without room for it, the bar would cover part of the last row.
    if (table->horizontalScrollBar()->isVisible() ||
        table->horizontalHeader()->length() > table->viewport()->width())
        height += table->horizontalScrollBar()->sizeHint().height();
    // The height is fixed, not just suggested, so this must be called again whenever rows, headers
    // or column widths change.
    table->setFixedHeight(height);
}

// Said both for a refused input box and for a refused expected increase.
const QString notANumber = QStringLiteral("Valor inválido: digite um número.");

} // namespace

// Builds the widgets and their connections but computes nothing: the tables stay empty until
// simulate() brings a record. `remember` may be empty; when set, it is told the expected increase
// as the user edits it.
SimulationWindow::SimulationWindow(ProjectTables& project, WindowDialogs& dialogs, NumberStyle numbers,
                                   std::optional<double> expectedIncrease,
                                   std::function<void(std::optional<double>)> remember, QWidget* parent)
    : QWidget(parent, Qt::Window), project_(project), dialogs_(dialogs), numbers_(numbers),
      remember_(std::move(remember)) {
    setObjectName(QStringLiteral("simulationWindow"));
    setWindowTitle(QStringLiteral("Simular"));
    setFont(sansFont(8));

    // The inputs, on the left.
    auto* choices = new QFormLayout();
    motorChoice_ = new QComboBox(this);
    motorChoice_->setObjectName(QStringLiteral("motorChoice"));
    // The order of the entries matters: index 0 is electric and index 1 is diesel wherever
    // motorChoice_ is read or set, as in option(), simulate() and openScenario().
    motorChoice_->addItem(groupHeading(InputGroup::ElectricMotor));
    motorChoice_->addItem(groupHeading(InputGroup::DieselMotor));
    tariffChoice_ = new QComboBox(this);
    tariffChoice_->setObjectName(QStringLiteral("tariffChoice"));
    // Index 0 is the green tariff and index 1 the conventional one; option(), simulate() and
    // openScenario() count on this order.
    tariffChoice_->addItem(tariffHeading(Tariff::Green));
    tariffChoice_->addItem(tariffHeading(Tariff::ConventionalA));
    choices->addRow(QStringLiteral("&Motor:"), motorChoice_);
    choices->addRow(QStringLiteral("&Tarifa:"), tariffChoice_);

    auto* list = new QWidget();
    list->setObjectName(QStringLiteral("inputList"));
    // The list is filled before it goes into the scroll area: the area needs the layout in place
    // when it takes the widget, and the minimum width below is taken from the size hint of the
    // finished rows.
    buildInputs(list);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("inputScroll"));
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    scroll->setMinimumWidth(list->sizeHint().width() + 24);
    // The boxes inside take the focus, not the area around them: Tab into the list scrolls to the box.
    scroll->setFocusPolicy(Qt::NoFocus);

    auto* left = new QVBoxLayout();
    left->addLayout(choices);
    left->addWidget(scroll, 1);

    // The results, on the right, in tabs. The tab widget, which hands its focus to its bar, is made before
    // what its pages hold: Tab reaches it just before the bar, not again after "Fechar".
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(QStringLiteral("simulationTabs"));
    headingLabel_ = new QLabel(this);
    headingLabel_->setObjectName(QStringLiteral("headingLabel"));
    headingLabel_->setFont(sansFont(8, true));
    messageLabel_ = new QLabel(this);
    messageLabel_->setObjectName(QStringLiteral("messageLabel"));
    messageLabel_->setWordWrap(true);
    messageLabel_->setStyleSheet(QStringLiteral("color: #a00000;"));

    auto* levelsTitle =
        new QLabel(QStringLiteral("Custo total anual de cada nível: gravado e simulado"), this);
    levelsTitle->setFont(sansFont(8, true));
    // The six columns are the level's number, the factor's value, the stored total, the simulated
    // total, their difference and the VPL. showLevels() writes the headings, because they depend
    // on the record's factor and unit.
    levelTable_ = new QTableWidget(0, 6, this);
    levelTable_->setObjectName(QStringLiteral("levelTable"));
    levelTable_->verticalHeader()->hide();
    levelTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With cell navigation on, Tab would walk through the cells and the tab order set up below
    // would get stuck in the table.
    levelTable_->setTabKeyNavigation(false);
    levelTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    levelTable_->horizontalHeader()->setStretchLastSection(true);
    levelTable_->setAccessibleName(levelsTitle->text());

    auto* increaseTitle = new QLabel(
        QStringLiteral("Acréscimo de produção necessário (%), simulado (diferença ao gravado)"), this);
    increaseTitle->setFont(sansFont(8, true));
    increaseGrid_ = new QTableWidget(0, 0, this);
    increaseGrid_->setObjectName(QStringLiteral("increaseGrid"));
    // The headings of this grid are ordinary cells in row 0 and column 0, filled by
    // showIncrease(), so both header views are hidden.
    increaseGrid_->horizontalHeader()->hide();
    increaseGrid_->verticalHeader()->hide();
    increaseGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    increaseGrid_->setTabKeyNavigation(false);
    increaseGrid_->setAccessibleName(increaseTitle->text());

    auto* expectedRow = new QHBoxLayout();
    auto* expectedLabel = new QLabel(QStringLiteral("Aumento de produção &esperado (%):"), this);
    expectedEdit_ = new QLineEdit(this);
    expectedEdit_->setObjectName(QStringLiteral("expectedIncreaseEdit"));
    expectedEdit_->setMaximumWidth(90);
    expectedLabel->setBuddy(expectedEdit_);
    // setText() does not emit textEdited, so putting the starting value here neither recomputes
    // anything nor calls remember_.
    if (expectedIncrease)
        expectedEdit_->setText(formatGeneral(*expectedIncrease, numbers_.mark));
    expectedRow->addWidget(expectedLabel);
    expectedRow->addWidget(expectedEdit_);
    expectedRow->addStretch(1);
    auto* paysOffHeading = new QLabel(uiText(paysOffTitle), this);
    paysOffHeading->setFont(sansFont(8, true));
    paysOffLabel_ = new QLabel(this);
    paysOffLabel_->setObjectName(QStringLiteral("paysOffLabel"));
    paysOffLabel_->setWordWrap(true);
    paysOffLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    storeButton_ = new QPushButton(QStringLiteral("&Gravar no projeto"), this);
    storeButton_->setObjectName(QStringLiteral("storeButton"));
    storeButton_->setToolTip(QStringLiteral("Grava os valores da simulação nas tabelas do projeto"));
    closeButton_ = new QPushButton(QStringLiteral("Fechar"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    auto* nameLabel = new QLabel(QStringLiteral("&Nome do cenário:"), this);
    scenarioNameEdit_ = new QLineEdit(this);
    scenarioNameEdit_->setObjectName(QStringLiteral("scenarioNameEdit"));
    scenarioNameEdit_->setPlaceholderText(QStringLiteral("Preço 10, Diesel, …"));
    nameLabel->setBuddy(scenarioNameEdit_);
    keepButton_ = new QPushButton(QStringLiteral("G&uardar cenário"), this);
    keepButton_->setObjectName(QStringLiteral("keepScenarioButton"));
    keepButton_->setToolTip(
        QStringLiteral("Guarda os valores mudados com este nome, no arquivo de cenários do projeto"));
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(nameLabel);
    buttons->addWidget(scenarioNameEdit_, 1);
    buttons->addWidget(keepButton_);
    buttons->addSpacing(16);
    buttons->addWidget(storeButton_);

    // The named scenarios and their comparison.
    auto* scenariosPage = new QWidget();
    scenariosPage->setObjectName(QStringLiteral("scenariosPage"));
    scenarioFileLabel_ = new QLabel(scenariosPage);
    scenarioFileLabel_->setObjectName(QStringLiteral("scenarioFileLabel"));
    scenarioFileLabel_->setWordWrap(true);
    scenarioFileLabel_->setStyleSheet(QStringLiteral("color: #a00000;"));
    // Hidden until readScenarios() fails to read the file. Its text is then also what
    // keepScenario() gives as the reason for refusing to store.
    scenarioFileLabel_->hide();
    auto* listTitle =
        new QLabel(QStringLiteral("Cenários guardados (marque os que entram na comparação):"), scenariosPage);
    scenarioList_ = new QListWidget(scenariosPage);
    scenarioList_->setObjectName(QStringLiteral("scenarioList"));
    scenarioList_->setAccessibleName(listTitle->text());
    scenarioList_->setMaximumHeight(72);
    auto* openButton = new QPushButton(QStringLiteral("A&brir"), scenariosPage);
    openButton->setObjectName(QStringLiteral("openScenarioButton"));
    openButton->setToolTip(QStringLiteral("Põe os valores do cenário na simulação"));
    auto* renameButton = new QPushButton(QStringLiteral("&Renomear"), scenariosPage);
    renameButton->setObjectName(QStringLiteral("renameScenarioButton"));
    renameButton->setToolTip(QStringLiteral("Dá ao cenário escolhido o nome escrito em \"Nome do cenário\""));
    auto* deleteButton = new QPushButton(QStringLiteral("A&pagar"), scenariosPage);
    deleteButton->setObjectName(QStringLiteral("deleteScenarioButton"));
    auto* exportButton = new QPushButton(QStringLiteral("E&xportar comparação…"), scenariosPage);
    exportButton->setObjectName(QStringLiteral("exportComparisonButton"));
    auto* listButtons = new QVBoxLayout();
    listButtons->addWidget(openButton);
    listButtons->addWidget(renameButton);
    listButtons->addWidget(deleteButton);
    listButtons->addStretch(1);
    auto* listRow = new QHBoxLayout();
    listRow->addWidget(scenarioList_, 1);
    listRow->addLayout(listButtons);
    auto* productivityLabel = new QLabel(QStringLiteral("Acréscimo de produção a:"), scenariosPage);
    productivityChoice_ = new QComboBox(scenariosPage);
    productivityChoice_->setObjectName(QStringLiteral("productivityChoice"));
    productivityLabel->setBuddy(productivityChoice_);
    auto* productivityRow = new QHBoxLayout();
    productivityRow->addWidget(productivityLabel);
    productivityRow->addWidget(productivityChoice_);
    productivityRow->addStretch(1);
    productivityRow->addWidget(exportButton);
    comparisonSubtitle_ = new QLabel(scenariosPage);
    comparisonSubtitle_->setObjectName(QStringLiteral("comparisonSubtitle"));
    comparisonSubtitle_->setWordWrap(true);
    comparisonTable_ = new QTableWidget(0, 0, scenariosPage);
    comparisonTable_->setObjectName(QStringLiteral("comparisonTable"));
    comparisonTable_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    comparisonTable_->setTabKeyNavigation(false);
    comparisonTable_->setWordWrap(true);
    comparisonTable_->setTextElideMode(Qt::ElideNone);
    comparisonTable_->setAccessibleName(QStringLiteral("Comparação de cenários"));
    // The columns share the table's width, each at least wide enough for a total, so that the project and a
    // few scenarios are read without scrolling sideways; the rows grow to their wrapped texts.
    comparisonTable_->horizontalHeader()->setMinimumSectionSize(90);
    comparisonTable_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    comparisonTable_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    comparisonChart_ = new ComparisonChart(numbers_.mark, scenariosPage);
    auto* scenariosLayout = new QVBoxLayout(scenariosPage);
    scenariosLayout->addWidget(scenarioFileLabel_);
    scenariosLayout->addWidget(listTitle);
    scenariosLayout->addLayout(listRow);
    scenariosLayout->addLayout(productivityRow);
    scenariosLayout->addWidget(comparisonSubtitle_);
    scenariosLayout->addWidget(comparisonTable_, 3);
    scenariosLayout->addWidget(comparisonChart_, 2);

    auto* right = new QVBoxLayout();
    right->addWidget(headingLabel_);
    right->addWidget(messageLabel_);
    right->addWidget(levelsTitle);
    right->addWidget(levelTable_);
    right->addWidget(increaseTitle);
    right->addWidget(increaseGrid_);
    right->addStretch(1);
    right->addLayout(expectedRow);
    right->addWidget(paysOffHeading);
    right->addWidget(paysOffLabel_);
    right->addLayout(buttons);
    // The widgets above were created as children of the window; installing the layout on this page
    // makes them children of the page, so they show and hide with its tab.
    auto* simulationPage = new QWidget();
    simulationPage->setObjectName(QStringLiteral("simulationPage"));
    simulationPage->setLayout(right);

    tabs_->addTab(simulationPage, QStringLiteral("&Simulação"));
    tabs_->addTab(scenariosPage, QStringLiteral("&Cenários e comparação"));
    auto* closeRow = new QHBoxLayout();
    closeRow->addStretch(1);
    closeRow->addWidget(closeButton_);
    auto* rightSide = new QVBoxLayout();
    rightSide->addWidget(tabs_, 1);
    rightSide->addLayout(closeRow);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(rightSide, 1);
    // As large as it is useful, within the screen.
    QSize size(1180, 720);
    // Each dimension is limited by itself: with 1366 by 728 available the limit is 1342 by 680, so
    // the window opens at 1180 by 680. Without a screen the full size is kept.
    if (const QScreen* s = screen())
        size = size.boundedTo(s->availableGeometry().size() - QSize(24, 48));
    resize(size);

    connect(keepButton_, &QPushButton::clicked, this, &SimulationWindow::keepScenario);
    connect(scenarioNameEdit_, &QLineEdit::returnPressed, this, &SimulationWindow::keepScenario);
    // The simulation tab comes to the front only when the scenario was really opened; with no row
    // chosen the user stays on the list. Activating a row below does the same.
    connect(openButton, &QPushButton::clicked, this, [this] {
        if (openScenario(chosenScenarioName()))
            tabs_->setCurrentIndex(0);
    });
    connect(scenarioList_, &QListWidget::itemActivated, this, [this] {
        if (openScenario(chosenScenarioName()))
            tabs_->setCurrentIndex(0);
    });
    connect(renameButton, &QPushButton::clicked, this, &SimulationWindow::renameScenario);
    connect(deleteButton, &QPushButton::clicked, this, &SimulationWindow::deleteScenario);
    connect(exportButton, &QPushButton::clicked, this, &SimulationWindow::exportComparison);
    // Ticking or unticking a scenario arrives as itemChanged. Filling the list would emit it too,
    // which is why readScenarios() blocks the list's signals.
    connect(scenarioList_, &QListWidget::itemChanged, this, &SimulationWindow::compare);
    connect(productivityChoice_, &QComboBox::activated, this, &SimulationWindow::compare);

    // activated is emitted for the user's choice and not for setCurrentIndex(), so code that sets
    // the boxes itself has to call recompute() afterwards.
    connect(motorChoice_, &QComboBox::activated, this, &SimulationWindow::optionChosen);
    connect(tariffChoice_, &QComboBox::activated, this, &SimulationWindow::optionChosen);
    // The expected increase does not enter the cost evaluation, so the last simulated result is
    // reused and just the VPL column, the payback text and the comparison are worked out again.
    connect(expectedEdit_, &QLineEdit::textEdited, this, [this] {
        showLevels();
        showPaysOff();
        compare();
        // An emptied box is not refused: remember_ then receives nullopt and the earlier value is
        // forgotten. Text that is not a number leaves the remembered value as it was.
        const TypedNumber typed = readTypedNumber(expectedEdit_->text());
        if (remember_ && !typed.isRefused())
            remember_(typed.stored());
    });
    connect(storeButton_, &QPushButton::clicked, this, &SimulationWindow::storeIntoProject);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::close);
    // Tab as the window is read: the choices and the boxes on the left (as they are made), then the tab bar
    // and the page shown, each row left to right, "Fechar" last.
    chainTabOrder({tabs_->tabBar(), levelTable_, increaseGrid_, expectedEdit_, scenarioNameEdit_, keepButton_,
                   storeButton_, scenarioList_, openButton, renameButton, deleteButton, productivityChoice_,
                   exportButton, comparisonTable_, closeButton_});

    // Esc closes the window, as its button does.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    escape->setContext(Qt::WindowShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
}

SimulationWindow::~SimulationWindow() = default;

// One row a value: its name with the unit as its box is labelled, the project's value, the box; a heading
// over each group. A factor that takes levels is not listed: its levels are the rows of its table.
void SimulationWindow::buildInputs(QWidget* list) {
    auto* grid = new QGridLayout(list);
    grid->setColumnStretch(0, 1);
    auto* projectTitle = new QLabel(QStringLiteral("No projeto"), list);
    auto* simulatedTitle = new QLabel(QStringLiteral("Simulado"), list);
    projectTitle->setFont(sansFont(8, true));
    simulatedTitle->setFont(sansFont(8, true));
    grid->addWidget(projectTitle, 0, 1);
    grid->addWidget(simulatedTitle, 0, 2);
    // The inputs under their headings, each heading once, in the order the windows show them.
    std::vector<std::pair<QString, std::vector<const EvaluationInput*>>> groups;
    // boxes_ keeps pointers to the entries of this table, so the table must stay in place,
    // unmoved, for as long as the window lives.
    const InputTable& inputs = evaluationInputs();
    for (const EvaluationInput& input : inputs) {
        // Groups are searched by heading text and new ones are appended, so headings keep the
        // order of their first appearance even when the inputs of one group are not next to each
        // other in the table.
        const QString h = inputHeading(input);
        auto g =
            std::find_if(groups.begin(), groups.end(), [&](const auto& group) { return group.first == h; });
        if (g == groups.end())
            g = groups.insert(groups.end(), {h, {}});
        g->second.push_back(&input);
    }
    // Row 0 holds the two column titles.
    int row = 1;
    boxes_.reserve(inputs.size());
    for (const auto& [heading, members] : groups) {
        auto* title = new QLabel(heading, list);
        title->setFont(sansFont(8, true));
        grid->addWidget(title, row++, 0, 1, 3);
        for (const EvaluationInput* in : members) {
            const EvaluationInput& input = *in;
            auto* label = new QLabel(input.name(), list);
            auto* projectLabel = new QLabel(list);
            projectLabel->setObjectName(QStringLiteral("project_%1").arg(uiText(input.column())));
            projectLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            auto* edit = new QLineEdit(list);
            // A value listed under two tariffs has two boxes; the first is named by the column alone.
            const bool again = std::any_of(boxes_.begin(), boxes_.end(),
                                           [&](const Box& b) { return b.input->column() == input.column(); });
            // The column's name goes in for %1. For a second box of the same column %2 becomes an
            // underscore and the group's heading, so that object names stay distinct; for the
            // first it is empty.
            edit->setObjectName(
                QStringLiteral("value_%1%2")
                    .arg(uiText(input.column()), again ? QStringLiteral("_") + heading : QString()));
            edit->setAccessibleName(input.name());
            edit->setMaximumWidth(110);
            label->setBuddy(edit);
            grid->addWidget(label, row, 0);
            grid->addWidget(projectLabel, row, 1);
            grid->addWidget(edit, row, 2);
            ++row;
            // The edit handler captures the position in boxes_, not the address of the entry, so
            // it stays right if the vector moves its storage. Boxes must therefore not be
            // reordered or removed later.
            const std::size_t index = boxes_.size();
            // The last member, the project's value, stays empty until simulate() reads it.
            boxes_.push_back({&input, edit, label, projectLabel, std::nullopt});
            connect(edit, &QLineEdit::textEdited, this, [this, index] { boxEdited(index); });
        }
    }
    // The empty row after the last box takes the spare height, which keeps the rows together at
    // the top.
    grid->setRowStretch(row, 1);
}

std::optional<double> SimulationWindow::projectValue(const EvaluationInput& input) const {
    // An input that belongs to a factor has its value in that factor's own table; the others are
    // read from the main table. nullopt means the project holds no value.
    if (input.factor)
        return project_.factorTable(*input.factor).value(input.column());
    return project_.mainTable().value(input.column());
}

// The hours per day the discounted hours may not pass: the one typed, or the project's.
std::optional<double> SimulationWindow::hoursPerDay() const {
    // Looking in typed_ first means the limit follows a simulated day length at once, before
    // anything is stored. A refused entry is not in typed_, so the project's value applies then.
    const auto typed = typed_.find(std::string(column::HDIA));
    if (typed != typed_.end())
        return typed->second;
    return project_.factorTable(Factor::HoursPerDay).value(column::HDIA);
}

// Starts the simulation over from this record and the project's present values, dropping whatever
// was typed. The boxes and both choices are set before recompute() reads them, and the
// productivities are listed before readScenarios(), whose compare() reads the chosen one.
void SimulationWindow::simulate(const EvaluationRecord& stored) {
    stored_ = stored;
    evaluator_ = std::make_unique<ScenarioEvaluator>(project_);
    typed_.clear();
    refused_.clear();
    for (Box& box : boxes_) {
        // Kept with the box because boxEdited() and openScenario() measure a change against it;
        // after the project's tables change, simulate() has to run again to refresh it.
        box.projectValue = projectValue(*box.input);
        const QString text = box.projectValue ? formatGeneral(*box.projectValue, numbers_.mark) : QString();
        box.label->setText(text);
        box.edit->setText(text);
        box.edit->setStyleSheet(QString());
        // The factor varied has its levels, not one value.
        const bool varied = box.input->factor && box.input->factor == stored.factor;
        // Visibility is set both ways so that a box hidden for an earlier record comes back when
        // another factor is varied. The test above first asks whether the input has a factor: with
        // no factor varied, two empty optionals would compare equal and the factorless inputs
        // would vanish.
        box.edit->setVisible(!varied);
        box.label->setVisible(!varied);
        box.name->setVisible(!varied);
    }
    motorChoice_->setCurrentIndex(stored.motor == Motor::Diesel ? 1 : 0);
    // The main table's column MOTOR holds the tariff's stored code, not the kind of motor. A
    // missing code selects the green tariff.
    const std::optional<double> tariff = project_.mainTable().value(column::MOTOR);
    tariffChoice_->setCurrentIndex(tariff && *tariff == storedValue(Tariff::ConventionalA) ? 1 : 0);
    recompute();
    // The chosen productivity is kept by position while the list is refilled; before the first
    // filling the index is -1, which becomes 0.
    const int row = std::max(0, productivityChoice_->currentIndex());
    productivityChoice_->clear();
    for (double p : stored.increase.productivities)
        productivityChoice_->addItem(formatProductivityGrouped(p, numbers_.mark));
    productivityChoice_->setCurrentIndex(row);
    readScenarios();
    if (QLineEdit* price = valueBox(column::PPAL)) {
        price->setFocus(Qt::OtherFocusReason);
        price->selectAll();
    }
}

// For a column with two boxes this gives the first one made; both show the same text. Null when
// the column is not among the inputs.
QLineEdit* SimulationWindow::valueBox(std::string_view column) const {
    for (const Box& box : boxes_)
        if (box.input->column() == column)
            return box.edit;
    return nullptr;
}

QString SimulationWindow::refusal() const {
    // Goes through the boxes instead of the map so that the message given is that of the first
    // refused box in window order. An empty result means nothing is refused, which both storing
    // and keeping a scenario require.
    for (const Box& box : boxes_) {
        const auto r = refused_.find(std::string(box.input->column()));
        if (r != refused_.end())
            return r->second;
    }
    return QString();
}

MotorOption SimulationWindow::option() const {
    // The tariff box keeps its selection while diesel is chosen, but it is not read: a diesel
    // option carries no tariff.
    if (motorChoice_->currentIndex() == 1)
        return {Motor::Diesel, Tariff::NotChosen};
    return {Motor::Electric, tariffChoice_->currentIndex() == 1 ? Tariff::ConventionalA : Tariff::Green};
}

EvaluationRequest SimulationWindow::request() const {
    // The request repeats the stored evaluation's motor, factor and number of levels, so the
    // simulated levels can be set beside the stored ones. recompute() swaps in the chosen motor
    // when it differs; compare() uses it as it stands.
    return {stored_ ? stored_->motor : Motor::Electric,
            FactorChoice{stored_ ? stored_->factor : std::nullopt, stored_ ? stored_->levelCount : 0}, true};
}

Scenario SimulationWindow::changes() const {
    Scenario s;
    for (const Box& box : boxes_) {
        const std::string column(box.input->column());
        const auto t = typed_.find(column);
        // Two boxes of one column share a single entry in typed_; the search keeps that change
        // from being listed twice.
        if (t != typed_.end() && !findChange(s, column))
            s.changes.push_back({column, t->second});
    }
    const MotorOption chosen = option();
    // The tariff counts as a change only with an electric motor, and when it differs from the
    // project's or the project has none. Under diesel the project's tariff is left alone.
    if (chosen.motor == Motor::Electric) {
        const std::optional<double> tariff = project_.mainTable().value(column::MOTOR);
        if (!tariff || *tariff != storedValue(chosen.tariff))
            s.changes.push_back(
                {std::string(column::MOTOR), static_cast<double>(storedValue(chosen.tariff))});
    }
    // The motor is compared with the stored evaluation's, not with a table value, and is kept
    // apart from the value changes. Switching an electric record to diesel with nothing typed
    // gives an empty change list and a motor set.
    if (stored_ && chosen.motor != stored_->motor)
        s.motor = chosen.motor;
    return s;
}

// The text of a box checked as it is typed, as the box of its window checks it when it is left: a value
// accepted joins the changes (or leaves them, back at the project's value); a refused one is kept in its
// box with its message, and the simulation goes on with the project's value.
void SimulationWindow::boxEdited(std::size_t index) {
    const Box& box = boxes_[index];
    const std::string column(box.input->column());
    const QString text = box.edit->text();
    // The other box of a value listed twice shows the same text.
    for (const Box& other : boxes_)
        if (other.edit != box.edit && other.input->column() == box.input->column())
            other.edit->setText(text);
    // The earlier verdict is dropped before the new text is judged, so after each keystroke the
    // column is in typed_, in refused_ or in neither.
    typed_.erase(column);
    refused_.erase(column);
    const TypedNumber typed = readTypedNumber(text);
    if (typed.isRefused()) {
        refused_[column] = notANumber;
    } else if (!typed.stored()) {
        // An empty box is refused only where the project has a value. Where it has none, empty is
        // simply the project's state and not a change.
        if (box.projectValue)
            refused_[column] = missingValueMessage(box.input->name());
    } else if (const std::optional<ValueFault> fault =
                   checkTypedValue(box.input->scope(), box.input->column(), typed.stored(),
                                   column == column::HDESC ? hoursPerDay() : std::nullopt)) {
        // The hours per day are passed along for column HDESC alone, since its limit depends on
        // them.
        refused_[column] = fault->message;
    } else if (!box.projectValue || *box.projectValue != typed.value) {
        // With 10 in the project, typing 12 records a change to 12; typing 10 again reaches no
        // branch, and because the old entry was erased above, the change is gone.
        typed_[column] = typed.value;
    }
    // The refusal belongs to the column, so both boxes of a value listed twice turn red or plain
    // together.
    for (const Box& b : boxes_)
        if (b.input->column() == box.input->column())
            b.edit->setStyleSheet(refused_.count(column) ? QStringLiteral("background: #ffd8d8;")
                                                         : QString());
    recompute();
}

void SimulationWindow::optionChosen() {
    // recompute() sets this as well, but it returns early while no record is held; here the tariff
    // box follows the motor even then.
    tariffChoice_->setEnabled(option().motor == Motor::Electric);
    recompute();
}

void SimulationWindow::recompute() {
    // Without a record there is nothing to compare with, and without the evaluator nothing to
    // compute.
    if (!stored_ || !evaluator_)
        return;
    const MotorOption chosen = option();
    tariffChoice_->setEnabled(chosen.motor == Motor::Electric);
    // Inputs the chosen motor and tariff do not use are greyed out. Their text and any entry in
    // typed_ stay, so going back to the earlier option finds them as they were left.
    for (const Box& box : boxes_)
        box.edit->setEnabled(box.input->neededBy(chosen.motor, chosen.tariff));
    // The factor and number of levels remain those of the stored evaluation even when the motor
    // changes, so the rows still stand for the same levels.
    simulated_ = evaluator_->evaluate(
        changes(), request().motor == chosen.motor ? request()
                                                   : EvaluationRequest{chosen.motor, request().choice, true});
    // A refused box does not stop the evaluation, so both messages may be due: the refusal comes
    // first and the evaluation's own fault on the next line.
    QString message = refusal();
    if (!simulated_->completed()) {
        const QString fault = simulated_->evaluation.sweep.message;
        message = message.isEmpty() ? fault : message + QLatin1Char('\n') + fault;
        headingLabel_->setText(QString());
    } else {
        headingLabel_->setText(evaluationHeading(*simulated_->evaluation.record, numbers_.mark));
    }
    messageLabel_->setText(message);
    messageLabel_->setVisible(!message.isEmpty());
    // These read simulated_, so they come after the evaluation. compare() is not called: it
    // depends on the project, the ticked scenarios, the productivity and the expected increase,
    // not on the boxes.
    showLevels();
    showIncrease();
    showPaysOff();
}

// Each level: its value, the total the stored evaluation shows, the simulated one and the difference.
void SimulationWindow::showLevels() {
    // Both stored_ and simulated_ are read without a test, so simulate() must have run before this
    // is called.
    const EvaluationRecord& base = *stored_;
    // Null when the evaluation did not complete; the stored figures are still shown and the
    // simulated columns are left blank.
    const EvaluationRecord* sim = simulated_->completed() ? &*simulated_->evaluation.record : nullptr;
    const QString money = QStringLiteral("\n(%1)").arg(uiText(termCaption(column::CTOTAL).unit));
    levelTable_->setHorizontalHeaderLabels(
        {QStringLiteral("Nível"), base.factorCaption() + QStringLiteral("\n(%1)").arg(base.factorUnit()),
         QStringLiteral("Gravado") + money, QStringLiteral("Simulado") + money,
         QStringLiteral("Diferença") + money,
         QStringLiteral("VPL simulado (R$/ha)\na %1")
             .arg(formatProductivityGrouped(base.increase.productivities[0], numbers_.mark) +
                  QStringLiteral(" kg/ha"))});
    // The VPL of each level at the table's first productivity, with the expected increase typed.
    std::vector<double> npv;
    const TypedNumber expected = readTypedNumber(expectedEdit_->text());
    // Without an analysis or a positive expected increase the list stays empty, which blanks the
    // whole VPL column below.
    if (sim && simulated_->analysis && expected.stored() && *expected.stored() > 0) {
        InvestmentSettings settings;
        settings.expectedIncrease = expected.stored();
        const Investment inv = investment(*simulated_->analysis, simulated_->option, settings);
        // Index 0 is the table's first productivity, the one named in the column's heading.
        for (const auto& level : inv.npvByLevel)
            npv.push_back(level[0]);
    }
    levelTable_->setRowCount(static_cast<int>(base.levels.size()));
    for (std::size_t i = 0; i < base.levels.size(); ++i) {
        const RecordLevel& level = base.levels[i];
        const int row = static_cast<int>(i);
        // Totals are rounded before they are subtracted so that the difference agrees with the two
        // numbers shown. Rounded to cents, 100.004 and 101.506 read 100.00 and 101.51 and differ
        // by 1.51, whereas the raw difference of 1.502 would read 1.50.
        const double stored = roundedMoney(level.terms.CTOTAL);
        levelTable_->setItem(row, 0, readOnlyItem(QString::number(level.number), Qt::AlignCenter));
        levelTable_->setItem(row, 1, readOnlyItem(formatGeneral(level.value, numbers_.mark)));
        levelTable_->setItem(row, 2, readOnlyItem(formatMoney(stored, numbers_.mark)));
        if (sim && i < sim->levels.size()) {
            const double simulated = roundedMoney(sim->levels[i].terms.CTOTAL);
            // The second rounding clears the binary remainder that subtracting two decimal amounts
            // can leave.
            const double difference = roundedMoney(simulated - stored);
            levelTable_->setItem(row, 3, readOnlyItem(formatMoney(simulated, numbers_.mark)));
            levelTable_->setItem(
                row, 4, readOnlyItem(signedText(difference, formatMoney(difference, numbers_.mark))));
        } else {
            // Blank items replace the figures of the previous simulation, which would otherwise
            // stay in the row, because setting the same row count keeps existing items.
            levelTable_->setItem(row, 3, readOnlyItem(QString()));
            levelTable_->setItem(row, 4, readOnlyItem(QString()));
        }
        levelTable_->setItem(row, 5,
                             readOnlyItem(i < npv.size() ? formatMoney(npv[i], numbers_.mark) : QString()));
    }
    // Has to follow the headings and the rows, whose heights it adds up; the headings take two or
    // three lines.
    fitHeight(levelTable_);
}

// The simulated production-increase table as the results window shows it, each cost and percentage with its
// difference to the stored table's.
void SimulationWindow::showIncrease() {
    // An evaluation that did not complete empties the grid, so no figures of an earlier simulation
    // stay beside the error message.
    if (!simulated_->completed()) {
        increaseGrid_->setRowCount(0);
        increaseGrid_->setColumnCount(0);
        return;
    }
    const EvaluationRecord& sim = *simulated_->evaluation.record;
    // The texts are indexed by column first and then row, the reverse of the order setItem()
    // takes.
    const std::vector<std::vector<QString>> cells = increaseGridTexts(sim, numbers_.mark);
    const ProductionIncrease& before = stored_->increase;
    const ProductionIncrease& after = sim.increase;
    increaseGrid_->setColumnCount(static_cast<int>(cells.size()));
    increaseGrid_->setRowCount(productivityRows + 1);
    for (std::size_t c = 0; c < cells.size(); ++c)
        for (std::size_t r = 0; r < cells[c].size(); ++r) {
            QString text = cells[c][r];
            // Column 0 holds row headings, so grid column c belongs to columns[c - 1], and below
            // the cost row, grid row r belongs to percentages[r - 1]. The cell at column 2, row 3
            // compares columns[1].percentages[2] of both tables. Cells without a partner in both
            // tables keep their plain text.
            if (c > 0 && c - 1 < before.columns.size() && c - 1 < after.columns.size()) {
                const IncreaseColumn& b = before.columns[c - 1];
                const IncreaseColumn& a = after.columns[c - 1];
                std::optional<double> difference;
                if (r == 0)
                    difference = roundedMoney(a.cost - b.cost);
                else if (r - 1 < a.percentages.size() && r - 1 < b.percentages.size())
                    difference = roundedPercentage(a.percentages[r - 1] - b.percentages[r - 1]);
                // A difference that rounds to zero is left out, so unchanged cells look just as
                // they do in the results window.
                if (difference && *difference != 0)
                    text += QStringLiteral(" (%1)").arg(
                        signedText(*difference, r == 0 ? formatMoney(*difference, numbers_.mark)
                                                       : formatPercentage(*difference, numbers_.mark)));
            }
            QTableWidgetItem* item = readOnlyItem(text);
            if (r == 0 || c == 0)
                item->setBackground(palette().button());
            increaseGrid_->setItem(static_cast<int>(r), static_cast<int>(c), item);
        }
    // The widths are settled first because fitHeight() uses them to decide whether a scroll bar
    // needs room.
    increaseGrid_->resizeColumnsToContents();
    fitHeight(increaseGrid_);
}

// "Vale a pena?" of the simulated values at the expected increase typed.
void SimulationWindow::showPaysOff() {
    // With no completed evaluation or no analysis the text is cleared, so an answer for earlier
    // values does not linger.
    if (!simulated_ || !simulated_->completed() || !simulated_->analysis) {
        paysOffLabel_->setText(QString());
        return;
    }
    const TypedNumber typed = readTypedNumber(expectedEdit_->text());
    if (typed.isRefused()) {
        paysOffLabel_->setText(notANumber);
        return;
    }
    // An empty box is passed on as nullopt rather than stopped here; paysOff() decides what is
    // said without an expected increase.
    const PaysOff p = paysOff(*simulated_->analysis, simulated_->option, typed.stored());
    const AnalysisTable table = paysOffTable(p, numbers_.mark);
    // Just the notes of the table are shown, one to a line; its rows are not used in this window.
    paysOffLabel_->setText(table.notes.join(QLatin1Char('\n')));
}

// "Gravar no projeto": the changes into the project's tables, once confirmed, in one store of each table
// changed; the simulation then starts over from the values stored.
void SimulationWindow::storeIntoProject() {
    if (!stored_)
        return;
    // A refused value is absent from changes(), so going on would store the other values and
    // silently leave that one out.
    if (const QString why = refusal(); !why.isEmpty()) {
        dialogs_.showMessage(why);
        return;
    }
    const Scenario s = changes();
    // A change of motor alone ends here, since the motor is not among the values written to the
    // tables.
    if (s.changes.empty()) {
        dialogs_.showMessage(QStringLiteral("Nenhum valor do projeto foi mudado na simulação."));
        return;
    }
    // The guard is optional and answers with a reason, or an empty text to let the store go on. It
    // is asked before the confirmation, so the user does not agree to something that is then
    // refused.
    if (storeGuard_)
        if (const QString why = storeGuard_(); !why.isEmpty()) {
            dialogs_.showMessage(why);
            return;
        }
    if (!dialogs_.confirm(
            QStringLiteral("Gravar no projeto os valores da simulação? Os valores que o projeto "
                           "tem hoje serão substituídos.")))
        return;
    // A value turned down comes back as a fault, while other failures arrive as exceptions. Either
    // way the function leaves before simulate(), so what was typed stays in the boxes for another
    // try.
    try {
        if (const std::optional<ValueFault> fault =
                storeScenarioValues(project_, s.changes, option().motor)) {
            dialogs_.showMessage(fault->message);
            return;
        }
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromUtf8(e.what()));
        return;
    }
    // simulate() puts the motor box back to the stored record's motor, so the choice is saved
    // first and restored after. The tariff needs no such care: an electric choice has just been
    // stored and is read back from the project.
    const MotorOption chosen = option();
    // The project's values are read again, but the record compared against is still the one
    // evaluated before the store.
    simulate(*stored_);
    motorChoice_->setCurrentIndex(chosen.motor == Motor::Diesel ? 1 : 0);
    // Setting the index emits no activated signal, so the result for the restored motor has to be
    // asked for.
    recompute();
    // Sent last, when the window already agrees with the tables, so a receiver may call back into
    // it.
    emit valuesStored();
}

// ---- The named scenarios

void SimulationWindow::readScenarios() {
    // Cleared before reading, so a file that cannot be read leaves an empty list rather than
    // scenarios of an earlier reading.
    scenarios_.clear();
    scenarioFileRefused_ = false;
    scenarioFileLabel_->hide();
    try {
        scenarios_ = readProjectScenarios(project_);
    } catch (const std::exception& e) {
        // A damaged file is said and left as it is: nothing is kept until it is mended or moved away.
        scenarioFileRefused_ = true;
        scenarioFileLabel_->setText(QString::fromUtf8(e.what()));
        scenarioFileLabel_->show();
    }
    // Each new item and tick would otherwise emit itemChanged and run compare() on a half-filled
    // list; the one call at the end replaces them.
    const QSignalBlocker quiet(scenarioList_);
    // A scenario stays ticked or not as it was; one new to the list comes ticked.
    QStringList ticked, listed;
    // The ticks live only in the list's items, so they are noted by name before the list is
    // cleared.
    for (int i = 0; i < scenarioList_->count(); ++i) {
        listed << scenarioList_->item(i)->text();
        if (scenarioList_->item(i)->checkState() == Qt::Checked)
            ticked << scenarioList_->item(i)->text();
    }
    scenarioList_->clear();
    for (const Scenario& sc : scenarios_) {
        auto* item = new QListWidgetItem(sc.name, scenarioList_);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        // With A ticked and B unticked on the list and A, B and C in the file, A stays ticked, B
        // stays unticked and C comes ticked. At the first reading nothing is listed, so the
        // scenarios all start ticked; a renamed one counts as new.
        item->setCheckState(ticked.contains(sc.name) || !listed.contains(sc.name) ? Qt::Checked
                                                                                  : Qt::Unchecked);
        item->setToolTip(changeTexts(sc, numbers_.mark).join(QLatin1Char('\n')));
    }
    // An empty list has no row to show the focus on: Tab passes it by until a scenario is kept.
    scenarioList_->setFocusPolicy(scenarios_.empty() ? Qt::NoFocus : Qt::StrongFocus);
    compare();
}

bool SimulationWindow::storeScenarios(const std::vector<Scenario>& scenarios) {
    try {
        // Takes the complete list, not one scenario. Callers change a copy and reload through
        // readScenarios() after success, so a failed write leaves scenarios_ and the list on
        // screen as they were.
        storeProjectScenarios(project_, scenarios);
    } catch (const std::exception& e) {
        dialogs_.showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

QString SimulationWindow::chosenScenarioName() const {
    const QListWidgetItem* item = scenarioList_->currentItem();
    // Empty when no row is current; keepScenario() and renameScenario() refuse empty names, so
    // callers can take an empty text to mean that nothing is chosen.
    return item ? item->text() : QString();
}

// "Guardar cenário": the changes typed, under the name typed, into the project's scenarios file; a scenario
// of the same name is replaced once the user agrees.
void SimulationWindow::keepScenario() {
    if (!stored_)
        return;
    // Blanks around the name are dropped, so names that differ only there count as the same
    // scenario.
    const QString name = scenarioNameEdit_->text().trimmed();
    if (name.isEmpty()) {
        dialogs_.showMessage(QStringLiteral("Escreva um nome para o cenário."));
        scenarioNameEdit_->setFocus();
        return;
    }
    if (const QString why = refusal(); !why.isEmpty()) {
        dialogs_.showMessage(why);
        return;
    }
    Scenario scenario = changes();
    scenario.name = name;
    // Unlike storing into the project, a change of motor alone is enough for a scenario.
    if (scenario.changes.empty() && !scenario.motor) {
        dialogs_.showMessage(QStringLiteral("Nenhum valor foi mudado: não há cenário a guardar."));
        return;
    }
    // After a failed reading scenarios_ is empty, so storing now would replace the unreadable file
    // with this one scenario.
    if (scenarioFileRefused_) {
        dialogs_.showMessage(scenarioFileLabel_->text());
        return;
    }
    std::vector<Scenario> kept = scenarios_;
    const auto same =
        std::find_if(kept.begin(), kept.end(), [&](const Scenario& s) { return s.name == name; });
    if (same != kept.end()) {
        // The replacement is written over the old entry, which keeps the scenario's place in the
        // list; a new name goes to the end.
        if (!dialogs_.confirm(QString::fromUtf8("Já há um cenário chamado “%1”. Substituí-lo?").arg(name)))
            return;
        *same = scenario;
    } else {
        kept.push_back(scenario);
    }
    if (storeScenarios(kept))
        readScenarios();
}

void SimulationWindow::renameScenario() {
    const QString from = chosenScenarioName();
    const QString to = scenarioNameEdit_->text().trimmed();
    // Also the way out after a scenarios file could not be read: the list is empty then, so there
    // is no current row. deleteScenario() stops in the same way.
    if (from.isEmpty())
        return;
    if (to.isEmpty() || to == from) {
        dialogs_.showMessage(
            QStringLiteral("Escreva o novo nome em \"Nome do cenário\" e clique em Renomear."));
        scenarioNameEdit_->setFocus();
        return;
    }
    std::vector<Scenario> kept = scenarios_;
    // A name already in use is refused outright, where keepScenario() would offer to replace: two
    // scenarios with one name could not be told apart, since they are found by name.
    if (std::any_of(kept.begin(), kept.end(), [&](const Scenario& s) { return s.name == to; })) {
        dialogs_.showMessage(QString::fromUtf8("Já há um cenário chamado “%1”.").arg(to));
        return;
    }
    for (Scenario& s : kept)
        if (s.name == from)
            s.name = to;
    if (storeScenarios(kept))
        readScenarios();
}

void SimulationWindow::deleteScenario() {
    const QString name = chosenScenarioName();
    if (name.isEmpty())
        return;
    if (!dialogs_.confirm(QString::fromUtf8("Apagar o cenário “%1”?").arg(name)))
        return;
    std::vector<Scenario> kept = scenarios_;
    // remove_if moves the scenarios to keep to the front and erase drops the rest.
    kept.erase(std::remove_if(kept.begin(), kept.end(), [&](const Scenario& s) { return s.name == name; }),
               kept.end());
    if (storeScenarios(kept))
        readScenarios();
}

bool SimulationWindow::openScenario(const QString& name) {
    if (!stored_)
        return false;
    const auto found =
        std::find_if(scenarios_.begin(), scenarios_.end(), [&](const Scenario& s) { return s.name == name; });
    if (found == scenarios_.end())
        return false;
    const Scenario scenario = *found;
    // Opening does not add to what is typed: the earlier edits and refusals go, and the scenario
    // is laid over the project's values.
    typed_.clear();
    refused_.clear();
    for (Box& box : boxes_) {
        const ValueChange* change = findChange(scenario, box.input->column());
        // An input the scenario does not mention shows the project's present value, so an old
        // scenario follows later changes of the project in everything it did not set.
        const std::optional<double> value = change ? std::optional<double>(change->value) : box.projectValue;
        box.edit->setText(value ? formatGeneral(*value, numbers_.mark) : QString());
        box.edit->setStyleSheet(QString());
        // A scenario's value that the project has since taken over is no longer a change. A
        // scenario setting 12 opens with an entry in typed_ while the project has 10, and without
        // one once the project has 12.
        if (change && (!box.projectValue || *box.projectValue != change->value))
            typed_[std::string(box.input->column())] = change->value;
    }
    // A scenario without a motor of its own takes that of the stored evaluation, the same base
    // changes() measures against.
    const Motor motor = scenario.motor.value_or(stored_->motor);
    motorChoice_->setCurrentIndex(motor == Motor::Diesel ? 1 : 0);
    const ValueChange* tariff = findChange(scenario, column::MOTOR);
    const std::optional<double> projectTariff = project_.mainTable().value(column::MOTOR);
    // The tariff comes from the scenario, else from the project, else it is the green one.
    const double t = tariff ? tariff->value : projectTariff.value_or(storedValue(Tariff::Green));
    tariffChoice_->setCurrentIndex(t == storedValue(Tariff::ConventionalA) ? 1 : 0);
    // With the name filled in, "Guardar cenário" offers to replace this same scenario after
    // further edits.
    scenarioNameEdit_->setText(scenario.name);
    recompute();
    // True means the scenario was found and laid out, even if its evaluation did not complete; the
    // message then stands on the simulation tab.
    return true;
}

// The base and the ticked scenarios side by side, at the productivity chosen, with the VPL when an expected
// increase is typed.
void SimulationWindow::compare() {
    if (!stored_)
        return;
    // The list's items hold just the names, so the scenarios are looked up by name; they enter the
    // comparison in list order.
    std::vector<Scenario> chosen;
    for (int i = 0; i < scenarioList_->count(); ++i)
        if (scenarioList_->item(i)->checkState() == Qt::Checked)
            for (const Scenario& s : scenarios_)
                if (s.name == scenarioList_->item(i)->text())
                    chosen.push_back(s);
    const TypedNumber expected = readTypedNumber(expectedEdit_->text());
    std::optional<double> increase;
    // An expected increase that is absent, refused, not positive or found at fault is left out,
    // and the comparison is made without the VPL.
    if (expected.stored() && *expected.stored() > 0 && !expectedIncreaseProblem(*expected.stored()))
        increase = expected.stored();
    // The productivity is passed counting from one: the first entry of the box, index 0, goes as
    // 1. The result is kept because exportComparison() writes it and the chart draws it.
    comparison_ = compareScenarios(project_, request(), chosen, productivityChoice_->currentIndex() + 1,
                                   numbers_.mark, increase);
    const AnalysisTable t = scenarioComparisonTable(comparison_, numbers_.mark);
    comparisonSubtitle_->setText(t.subtitle);
    comparisonTable_->clear();
    // The first column of the result holds the row titles, which go into the vertical header; the
    // widget therefore has one column fewer and its headings start from the second.
    comparisonTable_->setColumnCount(static_cast<int>(t.headings.size()) - 1);
    // The notes follow the rows, one table row for each.
    comparisonTable_->setRowCount(static_cast<int>(t.rows.size() + t.notes.size()));
    comparisonTable_->setHorizontalHeaderLabels(t.headings.mid(1));
    QStringList rowTitles;
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
        rowTitles << t.rows[r].value(0);
        for (qsizetype c = 1; c < t.rows[r].size(); ++c) {
            QTableWidgetItem* item = readOnlyItem(t.rows[r][c], r == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                                                       : Qt::AlignRight | Qt::AlignVCenter);
            // The cheapest option is recognised by the ending of its text, so this wording must
            // stay the same as the one scenarioComparisonTable() writes, or the bold is lost.
            if (t.rows[r][c].endsWith(QStringLiteral("(mais barato)"))) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            comparisonTable_->setItem(static_cast<int>(r), static_cast<int>(c - 1), item);
        }
    }
    for (qsizetype n = 0; n < t.notes.size(); ++n) {
        const int row = static_cast<int>(t.rows.size() + static_cast<std::size_t>(n));
        // An empty title keeps the list of titles in step with the rows; without labels of their
        // own, the note rows would show their row numbers.
        rowTitles << QString();
        // A note stretches over the full width. The span may not be less than one, even when the
        // table has no columns.
        comparisonTable_->setSpan(row, 0, 1, std::max(1, comparisonTable_->columnCount()));
        comparisonTable_->setItem(row, 0, readOnlyItem(t.notes[n], Qt::AlignLeft | Qt::AlignVCenter));
    }
    comparisonTable_->setVerticalHeaderLabels(rowTitles);

    // The member is held under a more general type; the object behind it is the ComparisonChart
    // made in the constructor.
    static_cast<ComparisonChart*>(comparisonChart_)->showComparison(comparison_);
}

// The comparison as a CSV file for spreadsheets, stored as every file for the user is.
void SimulationWindow::exportComparison() {
    if (!stored_)
        return;
    // completeBaseName() drops just the last ending: a project file "sitio.2.db" proposes
    // "sitio.2-comparacao.csv". Without a file name the proposal is "comparacao.csv".
    const QString proposed = QFileInfo(project_.mainTable().fileName()).completeBaseName();
    const std::optional<QString> file = dialogs_.askSaveFileName(
        {QStringLiteral("Exportar a comparação"),
         {QStringLiteral("Planilhas CSV (*.csv)")},
         (proposed.isEmpty() ? QStringLiteral("comparacao") : proposed + QStringLiteral("-comparacao")) +
             QStringLiteral(".csv")});
    if (!file)
        return;
    try {
        // Writes the comparison of the last compare(), the one on screen, without evaluating
        // again.
        storeOutputFile(*file, scenarioComparisonCsv(comparison_, numbers_.mark), project_);
    } catch (const std::exception& e) {
        dialogs_.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    // Reached only when the file was stored; a failure has already been reported and returned
    // above.
    showSaved(this, *file, dialogs_);
}

} // namespace jaravel
