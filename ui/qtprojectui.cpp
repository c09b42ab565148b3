/*
 * Answers the questions of the project commands with real dialogs, or from a scripted list while
 * one is set. The three file questions meet in ask(), which chooses between the two, while
 * messages and confirmations go to the shared box functions whether or not a script is set. The
 * outcome of a command comes back through two callbacks.
 */
#include "qtprojectui.h"

#include "messages.h"

#include <QFileDialog>

namespace jaravel {

namespace {
// Shared by all objects of the class and not owned: the list must outlive its use, until
// setScriptedFileNames is given another list or null.
QStringList* scripted = nullptr;
}

QStringList QtProjectUi::scriptedDialogTitles;

QtProjectUi::QtProjectUi(QWidget* parent, std::function<void()> created, std::function<void()> opened)
    : parent_(parent), created_(std::move(created)), opened_(std::move(opened)) {}

QString QtProjectUi::fileFilter() {
    return QStringLiteral("Arquivos Jaravel (*.jrv)");
}
QString QtProjectUi::defaultSuffix() {
    return QStringLiteral("jrv");
}
QString QtProjectUi::deleteDialogTitle() {
    return QStringLiteral("Apagar Arquivos");
}

void QtProjectUi::setScriptedFileNames(QStringList* names) {
    scripted = names;
    // Every call starts a fresh record of titles, including the call with null that brings the
    // real dialogs back.
    scriptedDialogTitles.clear();
}

std::optional<QString> QtProjectUi::ask(bool save, const QString& title) {
    if (scripted) {
        scriptedDialogTitles << title;
        if (scripted->isEmpty())
            return std::nullopt;
        // Takes the answer out of the caller's own list. With "a.jrv" and an empty string in it,
        // the first question gets a.jrv, the second is cancelled, and a third finds the list empty
        // and is cancelled too.
        const QString name = scripted->takeFirst();
        if (name.isEmpty())
            return std::nullopt;
        return name;
    }
    QFileDialog dialog(parent_, title, QString(), fileFilter());
    dialog.setDefaultSuffix(defaultSuffix());
    if (save) {
        // The dialog asks before overwriting an existing file (its default).
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        // Like the old dialogs, a name that does not exist may be typed; the commands deal with it.
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty() || files.first().isEmpty())
        return std::nullopt;
    return files.first();
}

std::optional<QString> QtProjectUi::askNewFileName() {
    return ask(true, QStringLiteral("Salvar como"));
}
std::optional<QString> QtProjectUi::askOpenFileName() {
    return ask(false, QStringLiteral("Abrir"));
}
std::optional<QString> QtProjectUi::askDeleteFileName() {
    return ask(false, deleteDialogTitle());
}

void QtProjectUi::showMessage(const QString& text) {
    plainMessage(parent_, text);
}
bool QtProjectUi::confirm(const QString& text) {
    return confirmYesNo(parent_, text);
}
void QtProjectUi::showError(const QString& text) {
    errorBox(parent_, text);
}

void QtProjectUi::projectCreated() {
    // An empty std::function throws when called, so either callback may be left out.
    if (created_)
        created_();
}

void QtProjectUi::projectOpened() {
    if (opened_)
        opened_();
}

} // namespace jaravel
