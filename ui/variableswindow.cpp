#include "ui/variableswindow.h"

#include "costmodel/evaluation.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/projecttables.h"
#include "ui/boundcontrols.h"
#include "ui/look/pictures.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/windowdialogs.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

namespace jaravel {

namespace {

const char* const msgCamposVazios = "Todos os campos devem estar preenchidos";

// Top of the single-value box of factor k; the arrow over the chosen factor's box stands at the matching
// top.
constexpr std::array<int, factorCount> boxTops = {60, 93, 126, 158, 191, 224, 257, 290, 322};
constexpr std::array<int, factorCount> arrowTops = {53, 86, 119, 151, 184, 217, 250, 283, 315};

} // namespace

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
    continueButton_ = makeButton(this, QStringLiteral("continueButton"), QStringLiteral("Continuar"));
    helpButton_ = makeButton(this, QStringLiteral("helpButton"), QStringLiteral("Ajuda"));

    place({
        {levelsFrame_, {336, 8, 289, 385}},
        {showLevelsButton_, {400, 56, 209, 25}},
        {levelsGrid_, {384, 128, 225, 161}},
        {continueButton_, {208, 408, 75, 25}},
        {helpButton_, {320, 408, 75, 25}},
    });

    QWidget* previous = factorEdits_.front();
    for (QWidget* next : {static_cast<QWidget*>(factorEdits_[1]), static_cast<QWidget*>(factorEdits_[2]),
                          static_cast<QWidget*>(factorEdits_[3]), static_cast<QWidget*>(factorEdits_[4]),
                          static_cast<QWidget*>(factorEdits_[5]), static_cast<QWidget*>(factorEdits_[6]),
                          static_cast<QWidget*>(factorEdits_[7]), static_cast<QWidget*>(factorEdits_[8]),
                          static_cast<QWidget*>(showLevelsButton_), static_cast<QWidget*>(levelsGrid_),
                          static_cast<QWidget*>(continueButton_), static_cast<QWidget*>(helpButton_)}) {
        setTabOrder(previous, next);
        previous = next;
    }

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
// factor's rows rebuilt.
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
        prepareLevelRows(project_, k, std::clamp(choice_.levels, 1, maxLevels));
        levelsGrid_->setDataSource(&project_.factorSource(k));
        levelsGrid_->setColumn(1, BoundGridColumn{std::string(info.valueColumn), uiText(info.levelCaption),
                                                  Qt::AlignLeft, QString()});
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromStdString(e.what()));
    }
}

void VariablesWindow::showLevels() {
    levelsGrid_->setVisible(true);
    showLevelsButton_->setEnabled(false);
}

void VariablesWindow::continueClicked() {
    closeRequested_ = false;
    const std::optional<Factor> missing = firstFactorWithoutValue(project_);
    if (!missing) {
        closeRequested_ = true;
        if (!closing_) {
            hideLevels();
            QDialog::done(QDialog::Accepted);
        }
        return;
    }
    // Which value is missing, and the focus in it: the chosen factor's level in the grid, another factor's
    // box.
    const bool level = missing == choice_.factor;
    const Table& table = project_.factorTable(*missing);
    const QString field = level ? QStringLiteral("Nível %1 de %2")
                                      .arg(std::max(table.currentIndex(), 0) + 1)
                                      .arg(uiText(factorInfo(*missing).choiceText))
                                : factorEdit(*missing)->accessibleName();
    dialogs_.showMessage(QString::fromUtf8(msgCamposVazios) + QLatin1Char('\n') + field);
    levelsGrid_->setVisible(true);
    if (level) {
        levelsGrid_->setFocus(Qt::OtherFocusReason);
    } else {
        factorEdit(*missing)->setFocus(Qt::OtherFocusReason);
        factorEdit(*missing)->selectAll();
    }
}

bool VariablesWindow::closeQuery() {
    closing_ = true;
    continueClicked();
    closing_ = false;
    return closeRequested_;
}

void VariablesWindow::hideLevels() {
    levelsGrid_->setVisible(false);
}

void VariablesWindow::closeEvent(QCloseEvent* event) {
    // A value typed into the box that has the focus counts: it is written before the check.
    if (auto* box = qobject_cast<BoundEdit*>(focusWidget()); box && box->isTextModified() && !box->commit()) {
        event->ignore();
        return;
    }
    const bool canClose = closeQuery();
    // The grid the check showed is hidden again even when the check keeps the window open.
    hideLevels();
    if (canClose) {
        event->accept();
        QDialog::done(QDialog::Accepted);
    } else {
        event->ignore();
    }
}

// Escape does not leave the window: only a passing check closes it.
void VariablesWindow::reject() {}

void VariablesWindow::commitTypedValues() {
    for (BoundEdit* box : factorEdits_)
        box->commitTypedNumber();
}

void VariablesWindow::storeFactorRecord(Factor k) {
    project_.factorTable(k).storeAndEdit();
}

} // namespace jaravel
