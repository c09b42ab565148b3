// The main window: the project file commands, the choice of the variable factor and of its number of
// levels, the base inputs of the main table, the labour-cost panel, and the way into every other window.
#pragma once

#include "project/columns.h"
#include "project/factors.h"
#include "ui/recentprojects.h"

#include <QMainWindow>
#include <QSpinBox>

#include <array>
#include <functional>
#include <map>
#include <vector>

class QAction;
class QButtonGroup;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class QWindow;

namespace jaravel {

struct ValueFault;

class BoundEdit;
class ProjectFiles;
class ProjectTables;
class WindowDialogs;

// The level-count box. Any whole number may be typed; leaving the box brings it into 1..8, and text that is
// not a number counts as 1.
class LevelSpinBox : public QSpinBox {
    Q_OBJECT
public:
    explicit LevelSpinBox(QWidget* parent = nullptr);

    // The level count the typed text stands for, 1..8.
    static int levelFromText(const QString& text);

protected:
    QValidator::State validate(QString& input, int& pos) const override;
    int valueFromText(const QString& text) const override;
};

class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    // Called after each part of the window is built, with the part's name ("menu", "inputs", ...), for a
    // measure of the build (bench/startup/startup_parts); the program passes none.
    using BuildProbe = std::function<void(const char* part)>;

    MainWindow(ProjectTables& project, ProjectFiles& files, WindowDialogs& dialogs, QWidget* parent = nullptr,
               const BuildProbe& buildProbe = {});
    ~MainWindow() override;

    // The factor chosen in the list and the level count (1..8).
    FactorChoice choice() const;

    // Cover panel positions.
    enum class CoverPosition { Full, RightHalf, LeftHalf };
    CoverPosition coverPosition() const { return cover_; }

    // Opens the project of `mainFile` as "Abrir" does after its dialog (the command line names one).
    bool openProjectNamed(const QString& mainFile);
    // "Reabrir": opens the current project again as "Abrir" does, without its dialog. False (nothing done)
    // when no project is open.
    bool reopenProject();

    // The twelve boxes bound to the main table (the labour panel's six are made here if it was never
    // opened).
    std::vector<BoundEdit*> boundEdits();
    // Writes into the main record the numbers typed into its boxes and not yet written, a box the user never
    // left as well; a text that is no number is left out. The record is stored when the project closes.
    void commitTypedValues();

    // Which of the program's windows count as its own: coming back from one of them is an activation that
    // shows the cover again (modal boxes, the help window and other programs do not count).
    void setOwnWindowTest(std::function<bool(const QWidget*)> isOwnWindow) {
        isOwnWindow_ = std::move(isOwnWindow);
    }
    // The program is ending: closing the window no longer runs the exit command.
    void setEnding() { ending_ = true; }

    static constexpr int ClientWidth = 632;
    static constexpr int ClientHeight = 434;
    static constexpr int HelpContext = 1;

signals:
    void projectCreated();
    void projectOpened();
    // "Variáveis" with a factor chosen and a project open: the entry window opens (modal).
    void variablesRequested(const FactorChoice& choice);
    void electricMotorRequested(const FactorChoice& choice);
    void dieselMotorRequested(const FactorChoice& choice);
    void formulasRequested();
    void aboutRequested();
    // "Sair", its key, its toolbar button or the close box.
    void exitRequested();
    void helpRequested(const QString& helpFile, int context);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildMenu();
    void buildToolbar();
    void buildFactorChoice();
    void buildInputs();
    void buildLabourPanel();
    // The labour panel is hidden at start: it is built the first time it is needed, and its controls then
    // join the tab order, the names for assistive technology and the keyboard's reach as if built at start.
    void ensureLabourPanel();
    void buildCover();
    void setTabOrders();
    void setCover(CoverPosition position);
    void layoutCoverPictures();
    void focusWindowChanged(QWindow* window);
    BoundEdit* mainRecordBox(QWidget* parent, const char* objectName, std::string_view column);

    void newProject();
    void openProject();
    void projectWasOpened();
    // The factor and level count of the last evaluation, where the tables tell them, are chosen again.
    void restoreLastChoice();
    // "Reabrir" needs a project open; the line on how to begin shows while none is.
    void updateProjectCommands();
    void deleteProject();
    void factorChosen();
    void openVariables();
    void openLabourPanel();
    void closeLabourPanel();
    void openMotorWindow(Motor motor);
    void storeMainRecord();
    void projectReady();
    void titleWithoutProject();
    void updateRecentProjects();
    void openRecentProject(const QString& mainFile);
    // Keeps the keyboard off what the user cannot see: controls under the cover or under the open labour
    // panel take no focus, and the focus leaves them for the first control the user can reach.
    void updateReachableControls();
    void nameForAssistiveTechnology();
    bool isCovered(const QWidget* control) const;
    // Tells which base input is missing and puts the focus in its box.
    void showBaseInputFault(const ValueFault& fault);

    ProjectTables& project_;
    ProjectFiles& files_;
    WindowDialogs& dialogs_;

    QWidget* client_; // the client area below the menu bar
    QMenu* fileMenu_;
    QMenu* helpMenu_;
    QAction* newAction_;
    QAction* openAction_;
    QAction* reopenAction_;
    QAction* deleteAction_;
    QAction* exitAction_;
    QAction* helpAction_;
    QAction* formulasAction_;
    QAction* aboutAction_;
    // The recent projects in the "Arquivo" menu, between "Apagar" and "Sair".
    QAction* recentSeparator_;
    std::vector<QAction*> recentActions_;
    RecentProjects recent_;
    QFrame* toolbarFrame_;
    QToolButton* newToolButton_;
    QToolButton* openToolButton_;
    QToolButton* reopenToolButton_;
    QToolButton* deleteToolButton_;
    QToolButton* exitToolButton_;
    QLabel* startHintLabel_ = nullptr;
    QLabel* factorHeadingLabel_;
    QGroupBox* factorGroup_;
    QButtonGroup* factorButtons_;
    std::array<QRadioButton*, factorCount> factorItems_{};
    LevelSpinBox* levelCountBox_;
    QPushButton* helpButton_;
    QPushButton* variablesButton_;
    QFrame* productivityFrame_;
    BoundEdit* minProductivityEdit_;
    BoundEdit* maxProductivityEdit_;
    QFrame* profitabilityFrame_;
    BoundEdit* profitabilityEdit_;
    QFrame* priceFrame_;
    BoundEdit* priceEdit_;
    QFrame* labourButtonFrame_;
    QPushButton* labourButton_;
    QFrame* maintenanceFrame_;
    BoundEdit* maintenanceEdit_;
    QFrame* operatingDaysFrame_;
    BoundEdit* operatingDaysEdit_;
    QFrame* motorButtonsFrame_;
    QPushButton* dieselButton_;
    QPushButton* electricButton_;
    // The labour panel, over the right half while open; none until first needed.
    QFrame* labourPanel_ = nullptr;
    BoundEdit* salaryEdit_ = nullptr;
    BoundEdit* employeesEdit_ = nullptr;
    BoundEdit* socialSecurityEdit_ = nullptr;
    BoundEdit* holidayEdit_ = nullptr;
    BoundEdit* thirteenthEdit_ = nullptr;
    BoundEdit* thirteenthSocialSecurityEdit_ = nullptr;
    QPushButton* labourCloseButton_ = nullptr;
    // The cover panel and its three pictures.
    QFrame* coverPanel_;
    QLabel* titlePicture_;
    QLabel* fruitPicture_;
    QLabel* plantsPicture_;

    CoverPosition cover_ = CoverPosition::Full;
    // The controls the keyboard may reach, and the focus policy of those now out of its reach (under the
    // cover or the labour panel), to give back when they come out. Qt itself moves the Tab stop among the
    // factor items, so a policy is kept only while the control is out of reach.
    std::vector<QWidget*> keyboardControls_;
    std::map<QWidget*, Qt::FocusPolicy> unreachablePolicies_;
    std::function<bool(const QWidget*)> isOwnWindow_;
    // Whether the window that was active before this one is another of the program's own non-modal windows
    // (or none yet, at start): only then does becoming active count as an activation.
    bool comingFromOwnWindow_ = true;
    bool centred_ = false;
    bool ending_ = false;
};

} // namespace jaravel
