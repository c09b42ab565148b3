// The variable entry window: one value for each factor that is not varied and one value per level for the
// chosen factor, whose table is rebuilt with N blank level rows at every opening.
#pragma once

#include "container.h"
#include "dbcontrols.h"

#include <QDialog>

#include <array>

class QFrame;
class QLabel;
class QPushButton;

namespace jaravel {

class TFVariaveis : public QDialog {
    Q_OBJECT
public:
    explicit TFVariaveis(TFContainer& project, QWidget* parent = nullptr);

    // Shows the window modally (FormActivate runs as it comes up); returns when it closes.
    int ShowModal();

    // Controls.
    QFrame* Bevel1;
    QLabel* Label1;                // "Variáveis de 1 nível"
    std::array<QLabel*, 9> Labels; // captions of DBEdit1..DBEdit9
    DBEdit *DBEdit1, *DBEdit2, *DBEdit3, *DBEdit4, *DBEdit5, *DBEdit6, *DBEdit7, *DBEdit8, *DBEdit9;
    QFrame* Panel1;
    QLabel* Image1;
    QFrame* Bevel2;
    QPushButton* Button2; // "Variável com mais de um nível"
    DBGrid* DBGrid1;
    QPushButton* Button1; // "Continuar"
    QPushButton* Button3; // "Ajuda"

    // Box k+1 of factor k.
    DBEdit* factorBox(FactorKind k) const { return boxes_.at(static_cast<std::size_t>(k)); }

    // Handlers.
    void FormActivate();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    // The close request: runs "Continuar"; true when the window may close.
    bool FormCloseQuery();
    void FormClose();
    void DBEditExit(FactorKind k); // DBEdit1Exit .. DBEdit9Exit

    static constexpr int HelpContext = 16;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    bool valuesComplete() const;

    TFContainer& c_;
    std::array<DBEdit*, 9> boxes_{};
    bool closeRequested_ = false;
    bool closing_ = false;
};

extern TFVariaveis* FVariaveis;

} // namespace jaravel
