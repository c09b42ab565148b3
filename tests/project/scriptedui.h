// A user for the file commands: answers the dialogs from a script and records everything shown.
#pragma once

#include "project/projectfiles.h"
#include "project/userdialogs.h"

#include <QStringList>

#include <deque>
#include <optional>

namespace jaravel {

struct ScriptedUi : UserDialogs {
    std::deque<std::optional<QString>> files; // answers of the file dialogs; nullopt cancels
    bool answer = true;                       // answer of the confirmation
    QStringList messages, errors, questions;
    int created = 0, opened = 0; // projects New and Open reported, counted by runNew and runOpen

    std::optional<QString> next() {
        if (files.empty())
            return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
    std::optional<QString> askNewFileName() override { return next(); }
    std::optional<QString> askOpenFileName() override { return next(); }
    std::optional<QString> askDeleteFileName() override { return next(); }
    void showMessage(const QString& text) override { messages << text; }
    bool confirm(const QString& text) override {
        questions << text;
        return answer;
    }
    void showError(const QString& text) override { errors << text; }
    void forget() {
        messages.clear();
        errors.clear();
        questions.clear();
        created = opened = 0;
    }
};

// New and Open as the main window runs them, counting the projects they report created or opened.
inline void runNew(ProjectFiles& files, ScriptedUi& ui) {
    if (files.newProject())
        ++ui.created;
}
inline void runOpen(ProjectFiles& files, ScriptedUi& ui) {
    if (files.openProject())
        ++ui.opened;
}

} // namespace jaravel
