#include "ui/variableswindow.h"

#include "costmodel/evaluation.h"
#include "costmodel/valuerules.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/projecttables.h"
#include "ui/boundcontrols.h"
#include "ui/look/pictures.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/windowdialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyledItemDelegate>

#include <functional>

namespace jaravel {

namespace {

const char* const msgCamposVazios = "Todos os campos devem estar preenchidos";
// Leaving the window with a text that is not a number where a value is typed: %1 the text, %2 where.
const char* const msgTextoDescartado =
    "\"%1\" não é um número e não pode ser guardado em %2.\nSair e descartar este texto?";

bool isEnter(const QKeyEvent* key) {
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
           (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

// Top of the single-value box of factor k; the arrow over the chosen factor's box stands at the matching
// top.
constexpr std::array<int, factorCount> boxTops = {60, 93, 126, 158, 191, 224, 257, 290, 322};
constexpr std::array<int, factorCount> arrowTops = {53, 86, 119, 151, 184, 217, 250, 283, 315};

} // namespace

// The editor of a level's cell: Enter writes the text and goes to the next level, Esc leaves the window
// (keeping the text) instead of dropping what was typed in the cell.
class LevelEditorDelegate : public QStyledItemDelegate {
public:
    LevelEditorDelegate(QObject* parent, std::function<void()> enter, std::function<void()> escape)
        : QStyledItemDelegate(parent), enter_(std::move(enter)), escape_(std::move(escape)) {}

    // Writes the editor's text into the level and closes the editor (a text the grid refuses keeps it open).
    void submit(QWidget* editor) {
        emit commitData(editor);
        emit closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    }
    // Closes the editor dropping its text.
    void drop(QWidget* editor) { emit closeEditor(editor, QAbstractItemDelegate::RevertModelCache); }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        auto* editor = qobject_cast<QWidget*>(object);
        if (editor && event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (isEnter(key)) {
                submit(editor);
                enter_();
                return true;
            }
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                escape_();
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    std::function<void()> enter_;
    std::function<void()> escape_;
};

VariablesWindow::VariablesWindow(ProjectTables& project, WindowDialogs& dialogs, QWidget* parent)
    : QDialog(parent), project_(project), dialogs_(dialogs) {
    setUpFixedWindow(this, QStringLiteral("variablesWindow"), QStringLiteral("Entrada de Variávies"),
                     (closableWindow & ~Qt::Window) | Qt::Dialog, 632, 453);
    setModal(true);

    singleValuesFrame_ = makeBevel(this, QStringLiteral("singleValuesFrame"));
    singleValuesLabel_ =
        makeLabel(this, QStringLiteral("singleValuesLabel"), uiText(singleValuesHeading), sansFont(10, true));
    singleValuesFrame_->setGeometry(8, 8, 313, 385);
    singleValuesLabel_->setGeometry(96, 24, 150, 16);

    for (Factor k : allFactors) {
        const FactorInfo& info = factorInfo(k);
        const auto i = static_cast<std::size_t>(factorIndex(k));
        const QString name =
            QString::fromLatin1(info.valueColumn.data(), static_cast<qsizetype>(info.valueColumn.size()))
                .toLower();
        auto* label = new QLabel(uiText(info.entryLabel), this);
        label->setObjectName(name + QStringLiteral("Label"));
        label->setGeometry(24, boxTops[i] + 4, 204, 14);
        auto* box = new BoundEdit(dialogs_, this);
        box->setObjectName(name + QStringLiteral("Edit"));
        box->setGeometry(232, boxTops[i], 57, 21);
        box->setDataSource(&project_.factorSource(k));
        box->setDataField(std::string(info.valueColumn));
        connect(box, &BoundEdit::left, this, [this, k] { storeFactorRecord(k); });
        // Esc leaves the window keeping what the box holds (a box would otherwise drop its text).
        box->installEventFilter(this);
        label->setBuddy(box);
        box->setAccessibleName(label->text());
        factorLabels_[i] = label;
        factorEdits_[i] = box;
    }

    // The arrow lies over the chosen factor's box and points to the levels grid.
    arrowPanel_ = new QFrame(this);
    arrowPanel_->setObjectName(QStringLiteral("arrowPanel"));
    arrowPanel_->setFrameShape(QFrame::NoFrame);
    arrowPanel_->setGeometry(230, boxTops[0] - 7, 73, 33);
    arrowPicture_ = new QLabel(arrowPanel_);
    arrowPicture_->setObjectName(QStringLiteral("arrowPicture"));
    arrowPicture_->setGeometry(0, 0, 73, 33);
    arrowPicture_->setScaledContents(true);
    arrowPicture_->setPixmap(arrowPicture());
    arrowPanel_->raise();

    levelsFrame_ = makeBevel(this, QStringLiteral("levelsFrame"));
    showLevelsButton_ =
        makeButton(this, QStringLiteral("showLevelsButton"), QStringLiteral("Variável com mais de um nível"));
    levelsGrid_ = new BoundGrid(dialogs_, this);
    levelsGrid_->setObjectName(QStringLiteral("levelsGrid"));
    levelsGrid_->setIndicator(false);
    levelsGrid_->horizontalHeader()->setDefaultSectionSize(64);
    levelsGrid_->horizontalHeader()->setStretchLastSection(true);
    levelsGrid_->setVisible(false);
    levelsGrid_->setAccessibleName(QStringLiteral("Níveis do fator variável"));
    levelDelegate_ = new LevelEditorDelegate(
        levelsGrid_,
        [this] {
            // A refused text keeps its editor open: the level stays current for the user to fix it.
            if (!levelEditor())
                nextLevel();
        },
        [this] { leave(); });
    levelsGrid_->setItemDelegate(levelDelegate_);
    // A click on the level already current does not open its editor after a pause: the keys typed at once
    // would be lost in the meantime. Typing, F2 or a double click opens it.
    levelsGrid_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::AnyKeyPressed);
    levelsGrid_->installEventFilter(this);
    continueButton_ = makeButton(this, QStringLiteral("continueButton"), QStringLiteral("Continuar"));
    helpButton_ = makeButton(this, QStringLiteral("helpButton"), QStringLiteral("Ajuda"));

    place({
        {levelsFrame_, {336, 8, 289, 385}},
        {showLevelsButton_, {400, 56, 209, 25}},
        {levelsGrid_, {384, 128, 225, 161}},
        {continueButton_, {208, 408, 75, 25}},
        {helpButton_, {320, 408, 75, 25}},
    });

    // The nine boxes, the button and the grid beside them, then the two buttons under them. Tab leaves the
    // grid at once (the arrows and Enter go from level to level).
    levelsGrid_->setTabKeyNavigation(false);
    chainTabOrder({factorEdits_[0], factorEdits_[1], factorEdits_[2], factorEdits_[3], factorEdits_[4],
                   factorEdits_[5], factorEdits_[6], factorEdits_[7], factorEdits_[8], showLevelsButton_,
                   levelsGrid_, continueButton_, helpButton_});

    connect(continueButton_, &QPushButton::clicked, this, &VariablesWindow::continueClicked);
    connect(showLevelsButton_, &QPushButton::clicked, this, &VariablesWindow::showLevels);
    connect(helpButton_, &QPushButton::clicked, this, [this] { emit helpRequested(HelpContext); });
}

int VariablesWindow::run(const FactorChoice& choice) {
    choice_ = choice;
    return exec();
}

void VariablesWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!event->spontaneous())
        prepare();
}

// Every opening starts afresh: the boxes enabled but the chosen factor's, the grid hidden, and the chosen
// factor's rows fitted to the level count.
void VariablesWindow::prepare() {
    for (BoundEdit* box : factorEdits_)
        box->setEnabled(true);
    try {
        Table& first = project_.factorTable(Factor::Evapotranspiration);
        if (first.isOpen() && !first.isEditing())
            first.edit();
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromStdString(e.what()));
    }
    showLevelsButton_->setEnabled(true);
    levelsGrid_->setColumns(
        {BoundGridColumn{std::string(column::FATOR), QStringLiteral("Fator"), Qt::AlignLeft, QString()}});

    if (!choice_.factor)
        return;
    const Factor k = *choice_.factor;
    const FactorInfo& info = factorInfo(k);
    arrowPanel_->move(arrowPanel_->x(), arrowTops[static_cast<std::size_t>(factorIndex(k))]);
    factorEdit(k)->setEnabled(false);
    try {
        fitLevelRows(project_, k, std::clamp(choice_.levels, 1, maxLevels));
        levelsGrid_->setDataSource(&project_.factorSource(k));
        levelsGrid_->setColumn(1, BoundGridColumn{std::string(info.valueColumn), uiText(info.levelCaption),
                                                  Qt::AlignLeft, QString()});
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromStdString(e.what()));
    }
}

// The grid comes up with the focus in the first level's value, ready for typing.
void VariablesWindow::showLevels() {
    levelsGrid_->setVisible(true);
    showLevelsButton_->setEnabled(false);
    if (levelsGrid_->model()->rowCount() > 0)
        levelsGrid_->setCurrentIndex(levelsGrid_->model()->index(0, 1));
    levelsGrid_->setFocus(Qt::OtherFocusReason);
}

QWidget* VariablesWindow::levelEditor() const {
    return levelsGrid_->indexWidget(levelsGrid_->currentIndex());
}

void VariablesWindow::nextLevel() {
    const int row = levelsGrid_->currentIndex().row();
    if (row + 1 < levelsGrid_->model()->rowCount())
        levelsGrid_->setCurrentIndex(levelsGrid_->model()->index(row + 1, 1));
}

// The keys of the levels grid, also those an open cell editor passes on: false lets the grid have them.
bool VariablesWindow::keyInLevelsGrid(QKeyEvent* key) {
    const int lastRow = levelsGrid_->model()->rowCount() - 1;
    if (isEnter(key)) {
        nextLevel();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Down:
        // On the last level Down stays (the grid would add a row), writing what the cell's editor holds.
        if (key->modifiers() != Qt::NoModifier || levelsGrid_->currentIndex().row() < lastRow)
            return false;
        if (QWidget* editor = levelEditor())
            levelDelegate_->submit(editor);
        return true;
    case Qt::Key_Insert:
        return true; // the level count is chosen in the main window: no row is added here
    case Qt::Key_Delete:
        return (key->modifiers() & Qt::ControlModifier) != 0; // nor deleted
    default:
        return false;
    }
}

bool VariablesWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == levelsGrid_) {
        if (event->type() == QEvent::KeyPress)
            return keyInLevelsGrid(static_cast<QKeyEvent*>(event));
        // Coming into the grid, the focus lands in a level's value, not in its number.
        if (event->type() == QEvent::FocusIn && levelsGrid_->model()->rowCount() > 0 &&
            levelsGrid_->currentIndex().column() != 1)
            levelsGrid_->setCurrentIndex(
                levelsGrid_->model()->index(std::max(levelsGrid_->currentIndex().row(), 0), 1));
        return false;
    }
    if (event->type() == QEvent::KeyPress && qobject_cast<BoundEdit*>(watched)) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            leave();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void VariablesWindow::continueClicked() {
    if (!commitFocusedEntry(this) || !storeTypedRecords() || !checkValues())
        return;
    hideLevels();
    QDialog::done(QDialog::Accepted);
}

// Each value is checked with the rule of its factor: a blank is missing, a value out of range (a zero where
// zero is not allowed) is named with what is wrong.
bool VariablesWindow::checkValues() {
    const auto missing = [this](const QString& field) {
        dialogs_.showMessage(QString::fromUtf8(msgCamposVazios) + QLatin1Char('\n') + field);
    };
    for (Factor k : allFactors) {
        const Table& table = project_.factorTable(k);
        const std::string_view column = factorInfo(k).valueColumn;
        const ValueRule* rule = findRule(RuleScope::Factor, column);
        if (k != choice_.factor) {
            BoundEdit* box = factorEdit(k);
            const std::optional<double> value = table.isOpen() ? table.value(column) : std::nullopt;
            if (!value) {
                missing(box->accessibleName());
            } else if (const std::optional<ValueFault> fault =
                           checkTypedValue(RuleScope::Factor, column, value)) {
                dialogs_.showMessage(fault->message);
            } else {
                continue;
            }
            box->setFocus(Qt::OtherFocusReason);
            box->selectAll();
            return false;
        }
        const int rows = table.isOpen() ? std::min(choice_.levels, table.shownRowCount()) : 0;
        for (int row = 0; row < std::max(rows, 1); ++row) {
            const std::optional<double> value = row < rows ? table.shownRowValue(row, column) : std::nullopt;
            if (!value) {
                missing(QStringLiteral("Nível %1 de %2").arg(row + 1).arg(uiText(factorInfo(k).choiceText)));
            } else if (const std::optional<ValueFault> fault =
                           rule ? checkLevelValue(*rule, row + 1, *value) : std::nullopt) {
                dialogs_.showMessage(fault->message);
            } else {
                continue;
            }
            levelsGrid_->setVisible(true);
            showLevelsButton_->setEnabled(false);
            if (row < levelsGrid_->model()->rowCount())
                levelsGrid_->setCurrentIndex(levelsGrid_->model()->index(row, 1));
            levelsGrid_->setFocus(Qt::OtherFocusReason);
            return false;
        }
    }
    return true;
}

void VariablesWindow::hideLevels() {
    levelsGrid_->setVisible(false);
}

// The close box leaves as Esc does. A window not shown (the program ending) just closes.
void VariablesWindow::closeEvent(QCloseEvent* event) {
    if (!isVisible()) {
        event->accept();
        return;
    }
    if (!keepTyped()) {
        event->ignore();
        return;
    }
    hideLevels();
    event->accept();
    QDialog::done(QDialog::Rejected);
}

void VariablesWindow::reject() {
    leave();
}

void VariablesWindow::leave() {
    if (!keepTyped())
        return;
    hideLevels();
    QDialog::done(QDialog::Rejected);
}

bool VariablesWindow::keepTyped() {
    const auto discard = [this](const QString& text, const QString& where) {
        return dialogs_.confirm(QString::fromUtf8(msgTextoDescartado).arg(text, where));
    };
    bool ok = false;
    // A text that is no number is dropped only when the user says so; the rest is what leaving the box or
    // the cell writes.
    if (auto* box = qobject_cast<BoundEdit*>(focusWidget()); box && box->isTextModified()) {
        parseTypedNumber(box->text(), &ok);
        if (!ok) {
            if (!discard(box->text(), box->accessibleName())) {
                box->setFocus(Qt::OtherFocusReason);
                box->selectAll();
                return false;
            }
            box->reset();
        }
    }
    if (auto* editor = qobject_cast<QLineEdit*>(levelEditor())) {
        parseTypedNumber(editor->text(), &ok);
        const QString where =
            QStringLiteral("Nível %1 de %2")
                .arg(levelsGrid_->currentIndex().row() + 1)
                .arg(choice_.factor ? uiText(factorInfo(*choice_.factor).choiceText) : QString());
        if (!ok) {
            if (!discard(editor->text(), where)) {
                editor->setFocus(Qt::OtherFocusReason);
                editor->selectAll();
                return false;
            }
            levelDelegate_->drop(editor);
        }
    }
    if (!commitFocusedEntry(this))
        return false; // refused with its message: the box or the cell keeps the text for the user to fix
    return storeTypedRecords();
}

// Every record typed into is stored; a failure is told and the window stays, with the values typed.
bool VariablesWindow::storeTypedRecords() {
    for (Factor k : allFactors) {
        Table& table = project_.factorTable(k);
        if (!table.isOpen() || !table.isModified())
            continue;
        try {
            table.storeAndEdit();
        } catch (const std::exception& e) {
            dialogs_.showError(QString::fromUtf8(e.what()));
            return false;
        }
    }
    return true;
}

void VariablesWindow::commitTypedValues() {
    for (BoundEdit* box : factorEdits_)
        box->commitTypedNumber();
}

void VariablesWindow::storeFactorRecord(Factor k) {
    project_.factorTable(k).storeAndEdit();
}

} // namespace jaravel
