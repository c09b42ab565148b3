// The variable entry window: one value for each factor that is not varied and one value per level for the
// chosen factor, whose table is fitted to N level rows at every opening (the levels it holds stay).
//
// The levels grid holds exactly N rows: the focus starts in the first level's value, Enter and Down go to
// the next level and stop at the last, and no row can be added or deleted. Esc or the close box leaves the
// window keeping what was typed; only a text that is not a number, which cannot be kept, is asked about.
#pragma once

#include "project/factors.h"

#include <QDialog>

#include <array>

class QEvent;
class QFrame;
class QLabel;
class QPushButton;

namespace jaravel {

class BoundEdit;
class BoundGrid;
class LevelEditorDelegate;
class ProjectTables;
class WindowDialogs;

class VariablesWindow : public QDialog {
    Q_OBJECT
public:
    VariablesWindow(ProjectTables& project, WindowDialogs& dialogs, QWidget* parent = nullptr);

    // Shows the window modally for `choice`, fitting the chosen factor's level rows to its level count;
    // returns when it closes: QDialog::Accepted through "Continuar", QDialog::Rejected through Esc or the
    // close box.
    int run(const FactorChoice& choice);
    // The factor and level count the window was opened for.
    const FactorChoice& choice() const { return choice_; }

    // Writes into the factors' records the numbers typed into the single-value boxes and not yet written, a
    // box the user never left as well; a text that is no number is left out.
    void commitTypedValues();

    // The single-value box of factor k.
    BoundEdit* factorEdit(Factor k) const {
        return factorEdits_.at(static_cast<std::size_t>(factorIndex(k)));
    }

    static constexpr int HelpContext = 16;

signals:
    void helpRequested(int context);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prepare();
    void showLevels();
    void continueClicked();
    void hideLevels();
    void storeFactorRecord(Factor k);
    // The grid's current cell moves to the value of the level below; on the last level it stays.
    void nextLevel();
    // The editor open on a level's cell, or nullptr.
    QWidget* levelEditor() const;
    // Esc, the close box: keeps what was typed (the box or cell being edited included) and leaves.
    void leave();
    // Writes the text of the box or cell being edited and stores every record typed into. False, with the
    // window to stay open, when the user keeps a text that is not a number to fix it, or a store failed.
    bool keepTyped();
    // Stores every factor record typed into; false (after the error box) when a store fails.
    bool storeTypedRecords();
    // The first single value or level used that is blank or breaks its rule, told with the focus in its box
    // or its level's cell; false when there is one.
    bool checkValues();
    bool keyInLevelsGrid(QKeyEvent* key);

    ProjectTables& project_;
    WindowDialogs& dialogs_;
    FactorChoice choice_;
    QFrame* singleValuesFrame_;
    QLabel* singleValuesLabel_;
    std::array<QLabel*, factorCount> factorLabels_{};
    std::array<BoundEdit*, factorCount> factorEdits_{};
    QFrame* arrowPanel_;
    QLabel* arrowPicture_;
    QFrame* levelsFrame_;
    QPushButton* showLevelsButton_;
    BoundGrid* levelsGrid_;
    LevelEditorDelegate* levelDelegate_;
    QPushButton* continueButton_;
    QPushButton* helpButton_;
};

} // namespace jaravel
