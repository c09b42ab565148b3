// What the two motor windows share: their boxes of the main record, which store it as they are left, and
// "Calcular", which runs the sweep of the window's motor and hands over to the results when it completes.
#pragma once

#include "costmodel/evaluation.h"
#include "costmodel/valuerules.h"
#include "project/factors.h"
#include "results/evaluationrecord.h"

#include <QRect>
#include <QWidget>

#include <string_view>
#include <vector>

class QPushButton;

namespace jaravel {

class BoundEdit;
class ProjectTables;
class WindowDialogs;

class MotorWindow : public QWidget {
    Q_OBJECT
public:
    // The factor and level count to evaluate (the main window's choice).
    void setChoice(const FactorChoice& choice) { choice_ = choice; }
    const FactorChoice& choice() const { return choice_; }
    // Writes into the main record the numbers typed into this window's boxes and not yet written, a box the
    // user never left as well; a text that is no number is left out.
    void commitTypedValues();

signals:
    // The sweep completed (or no factor was chosen): the results take over, with the evaluation's record.
    void evaluated(const jaravel::EvaluationRecord& record);
    // "Ajuda".
    void helpRequested();

protected:
    MotorWindow(ProjectTables& project, WindowDialogs& dialogs);

    // A box bound to a column of the main record; leaving it stores the record.
    BoundEdit* mainRecordBox(QWidget* parent, std::string_view column, const QString& objectName);
    // The same with its caption right-aligned before it; the caption is also the box's accessible name.
    BoundEdit* labelledBox(QWidget* parent, std::string_view column, const QString& name,
                           const QString& caption, const QRect& labelRect, const QRect& boxRect);
    // Runs the sweep and makes the evaluation's record; a refusal goes to a plain message, an error to the
    // error box (the window stays open).
    void calculate(Motor motor, bool tariffChosen);
    // "Calcular" is the window's default button: Enter runs it wherever the focus is, but on another push
    // button, which Enter presses instead. The value typed in the box the user is in is committed first
    // (calculate does so): a value refused runs nothing and keeps the focus in its box.
    void setDefaultButton(QPushButton* button);
    void keyPressEvent(QKeyEvent* event) override;
    // Commit on leaving: the main record is stored and edited again.
    void storeMainRecord();
    // The box of this window that holds `column` of `scope`, made visible, or nullptr when the value is
    // typed elsewhere: a value at fault is named there and the box gets the focus.
    virtual BoundEdit* revealBox(RuleScope scope, std::string_view column);

    ProjectTables& project_;
    WindowDialogs& dialogs_;

private:
    FactorChoice choice_;
    QPushButton* defaultButton_ = nullptr;
    // Every box of the window, made by mainRecordBox.
    std::vector<BoundEdit*> boxes_;
};

} // namespace jaravel
