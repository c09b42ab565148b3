// What the program asks and tells the user outside its windows' own controls. The file commands, the bound
// controls and the windows talk to the user only through this; the window program fills it with real
// dialogs and message boxes, the batch command with its standard error, tests with scripted answers.
#pragma once

#include <QString>

#include <optional>

namespace jaravel {

class UserDialogs {
public:
    virtual ~UserDialogs() = default;
    // The save dialog of New: asks itself before overwriting an existing file. nullopt when cancelled.
    virtual std::optional<QString> askNewFileName() = 0;
    // The open dialog of Open.
    virtual std::optional<QString> askOpenFileName() = 0;
    // The open dialog of Delete, titled "Apagar Arquivos".
    virtual std::optional<QString> askDeleteFileName() = 0;
    // Plain message box: the text, one OK button, caption "Jaravel".
    virtual void showMessage(const QString& text) = 0;
    // Yes/No confirmation; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // The default error box, for errors without a message of their own.
    virtual void showError(const QString& text) = 0;
};

} // namespace jaravel
