#include "ui/motorwindow.h"

#include "project/projecttables.h"
#include "ui/boundcontrols.h"
#include "ui/valuecheck.h"
#include "ui/windowdialogs.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace jaravel {

MotorWindow::MotorWindow(ProjectTables& project, WindowDialogs& dialogs)
    : project_(project), dialogs_(dialogs) {}

BoundEdit* MotorWindow::labelledBox(QWidget* parent, std::string_view column, const QString& name,
                                    const QString& caption, const QRect& labelRect, const QRect& boxRect) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(name + QStringLiteral("Label"));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setGeometry(labelRect);
    BoundEdit* box = mainRecordBox(parent, column, name + QStringLiteral("Edit"));
    box->setGeometry(boxRect);
    label->setBuddy(box);
    box->setAccessibleName(caption);
    return box;
}

BoundEdit* MotorWindow::mainRecordBox(QWidget* parent, std::string_view column, const QString& objectName) {
    auto* box = new BoundEdit(dialogs_, parent);
    box->setObjectName(objectName);
    box->setDataSource(&project_.mainSource());
    box->setDataField(std::string(column));
    // Every box stores the record as it is left, so that no value typed waits in a pending edit that a
    // later close of the tables would drop.
    connect(box, &BoundEdit::left, this, &MotorWindow::storeMainRecord);
    // Remembered so that commitTypedValues also reaches a box that still has the focus and has not
    // sent its left signal.
    boxes_.push_back(box);
    return box;
}

void MotorWindow::commitTypedValues() {
    for (BoundEdit* box : boxes_)
        box->commitTypedNumber();
}

// Runs as a slot of the boxes' left signal, so a failed store is shown here: an exception must not
// travel back through Qt's signal delivery.
void MotorWindow::storeMainRecord() {
    Table& main = project_.mainTable();
    if (!main.isOpen())
        return;
    try {
        main.storeAndEdit();
    } catch (const std::exception& e) {
        dialogs_.showError(QString::fromUtf8(e.what()));
    }
}

// The button keeps its look: a push button drawn as the default would look focused all the time.
void MotorWindow::setDefaultButton(QPushButton* button) {
    defaultButton_ = button;
}

void MotorWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (!enter || !defaultButton_) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // The window's push buttons do not press themselves on Enter (they are never the default of a dialog):
    // the one with the focus is pressed here.
    auto* focused = qobject_cast<QPushButton*>(focusWidget());
    QPushButton* button = focused && focused != defaultButton_ ? focused : defaultButton_;
    if (button->isVisible() && button->isEnabled())
        button->click();
}

// By default no box is known here and the fault is reported without one; a window that holds such
// boxes overrides this.
BoundEdit* MotorWindow::revealBox(RuleScope, std::string_view) {
    return nullptr;
}

void MotorWindow::calculate(Motor motor, bool tariffChosen) {
    // What is typed in the box the user is in counts, also when the click did not take the focus from it.
    if (!commitFocusedEntry(this))
        return;
    Evaluation evaluation{SweepResult{SweepStatus::Failed, QString()}, std::nullopt};
    try {
        evaluation = runRecordedEvaluation(project_, EvaluationRequest{motor, choice_, tariffChosen});
    } catch (const std::exception& e) {
        evaluation = Evaluation{SweepResult{SweepStatus::Failed, QString::fromUtf8(e.what())}, std::nullopt};
    }
    const SweepResult& result = evaluation.sweep;
    switch (result.status) {
    case SweepStatus::Refused:
        // A value at fault is named with its box focused; the evaluation refused it before it computed
        // or wrote anything.
        if (result.fault)
            showValueFault(dialogs_, revealBox(result.fault->scope, result.fault->column), result.message);
        else
            dialogs_.showMessage(result.message);
        return;
    case SweepStatus::Failed:
        dialogs_.showError(result.message);
        return;
    case SweepStatus::Completed:
    case SweepStatus::NoFactor:
        if (evaluation.record)
            emit evaluated(*evaluation.record);
        return;
    }
}

} // namespace jaravel
