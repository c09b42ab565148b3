// The real file dialogs and message boxes behind the New, Open and Delete commands.
#pragma once

#include "projectfiles.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

namespace jaravel {

class QtProjectUi : public ProjectUi {
public:
    // `created` and `opened` are run when a project was created or opened.
    QtProjectUi(QWidget* parent, std::function<void()> created, std::function<void()> opened);

    std::optional<QString> askNewFileName() override;    // save dialog; asks before overwriting
    std::optional<QString> askOpenFileName() override;   // open dialog
    std::optional<QString> askDeleteFileName() override; // open dialog titled "Apagar Arquivos"
    void showMessage(const QString& text) override;
    bool confirm(const QString& text) override;
    void showError(const QString& text) override;
    void projectCreated() override;
    void projectOpened() override;

    // The dialogs' settings, shared with tests.
    static QString fileFilter();        // "Arquivos Jaravel (*.jrv)"
    static QString defaultSuffix();     // "jrv"
    static QString deleteDialogTitle(); // "Apagar Arquivos"

    // Test hook: while set (non-null), the three dialogs show nothing and take their answers from the
    // front of this list, an empty string standing for Cancel. The titles of the dialogs asked are
    // recorded in scriptedDialogTitles.
    static void setScriptedFileNames(QStringList* names);
    static QStringList scriptedDialogTitles;

private:
    std::optional<QString> ask(bool save, const QString& title);

    QPointer<QWidget> parent_;
    std::function<void()> created_;
    std::function<void()> opened_;
};

} // namespace jaravel
