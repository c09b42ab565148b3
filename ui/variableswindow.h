// The variable entry window: one value for each factor that is not varied and one value per level for the
// chosen factor, whose table is rebuilt with N blank level rows at every opening.
#pragma once

#include "project/factors.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace jaravel {

class BoundEdit;
class BoundGrid;
class ProjectTables;
class WindowDialogs;

class VariablesWindow : public QDialog {
    Q_OBJECT
public:
    VariablesWindow(ProjectTables& project, WindowDialogs& dialogs, QWidget* parent = nullptr);

    // Shows the window modally for `choice`, rebuilding the chosen factor's level rows; returns when it
    // closes.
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

private:
    void prepare();
    void showLevels();
    void continueClicked();
    bool closeQuery();
    void hideLevels();
    void storeFactorRecord(Factor k);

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
    QPushButton* continueButton_;
    QPushButton* helpButton_;
    bool closeRequested_ = false;
    bool closing_ = false;
};

} // namespace jaravel
