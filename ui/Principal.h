// The main window: the project file commands, the choice of the variable factor and of its number of
// levels, the base inputs of the main table, the labour-cost panel, and the way into every other window.
#pragma once

#include "appstate.h"
#include "container.h"
#include "dbcontrols.h"
#include "projectfiles.h"

#include <QMainWindow>
#include <QPointer>
#include <QSpinBox>

#include <array>
#include <functional>
#include <memory>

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
    void fixup(QString& input) const override;
    void focusOutEvent(QFocusEvent* event) override;
};

class TFPrincipal : public QMainWindow, public FactorChoiceSource {
    Q_OBJECT
public:
    // Builds the window; the edit boxes are bound once the data module exists (attachProject).
    explicit TFPrincipal(QWidget* parent = nullptr);
    TFPrincipal(TFContainer& project, QWidget* parent = nullptr);
    ~TFPrincipal() override;

    // Binds the twelve edit boxes to the main table and sets up the file commands over `project`.
    void attachProject(TFContainer& project);
    ProjectFiles& projectFiles() { return *files_; }

    // FactorChoiceSource
    FactorKind chosenFactor() const override;
    int levelCount() const override;

    // Cover panel positions.
    enum class CoverPosition { Full, RightHalf, LeftHalf };
    CoverPosition coverPosition() const { return cover_; }

    static constexpr int ClientWidth = 632;
    static constexpr int ClientHeight = 434;
    static constexpr int HelpContext = 1;

    // Controls, named as the program's maintainers know them. Positions are client-area pixels.
    QWidget* Client; // the client area below the menu bar
    QFrame* Bevel1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton6, *SpeedButton3;
    QLabel* Label1;
    QGroupBox* RadioGroup1;
    QButtonGroup* RadioGroup1Items;
    std::array<QRadioButton*, FactorCount> RadioItems{};
    LevelSpinBox* SpinEdit1;
    QPushButton* Button3; // "Ajuda"
    QPushButton* Button8; // "Variáveis"
    QFrame *Bevel3, *Bevel4, *Bevel5, *Bevel6, *Bevel7, *Bevel8, *Bevel9;
    DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit11, *DBEdit12;
    QPushButton* Button1; // "Custo da Mão de Obra"
    QPushButton* Button4; // "Motor elétrico"
    QPushButton* Button5; // "Motor Diesel"
    // Labour panel.
    QFrame* Panel7;
    DBEdit *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9, *DBEdit10;
    QPushButton* Button2; // "Fechar"
    // Cover panel.
    QFrame* Panel6;
    QLabel *Image1, *Image2, *Image3;
    // Menu.
    QMenu *Arquivo1, *Ajuda1;
    QAction *Novo1, *Abrir1, *Apagar1, *Sair1, *Help1, *Frmulas1, *Sobre2;

    // The twelve boxes bound to the main table, with their columns.
    std::vector<DBEdit*> dbEdits() const;

    // Handlers.
    void FormActivate();
    void Novo1Click();
    void Abrir1Click();
    void Apagar1Click();
    void Sair1Click();
    void RadioGroup1Click();
    void Button8Click();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void Button5Click();
    void DBEdit1Exit();
    void Button3Click();
    void Help1Click();
    void Frmulas1Click();
    void Sobre2Click();
    // True when one of the eleven base inputs checked before a motor window is 0 or empty.
    bool VariavelSemValor() const;

    // The About window is ending the program: closing the window no longer runs the exit command.
    void programEnding() { ending_ = true; }

    // What New and Open report back.
    void projectCreated();
    void projectOpened();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildToolbar();
    void buildFactorChoice();
    void buildInputs();
    void buildLabourPanel();
    void buildCover();
    void buildMenu();
    void setTabOrders();
    void setCover(CoverPosition position);
    void layoutCoverPictures();
    void motorButton(QWidget* motorWindow);
    void focusWindowChanged(QWindow* window);

    TFContainer* project_ = nullptr;
    std::unique_ptr<ProjectUi> ui_;
    std::unique_ptr<ProjectFiles> files_;
    CoverPosition cover_ = CoverPosition::Full;
    // Whether the window that was active before this one is another of the program's own non-modal windows
    // (or none yet, at start): only then does becoming active count as an activation.
    bool comingFromOwnWindow_ = true;
    bool centred_ = false;
    bool ending_ = false;
};

extern TFPrincipal* FPrincipal;

} // namespace jaravel
