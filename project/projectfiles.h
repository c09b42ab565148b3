// Naming a project's ten files, and the New, Open and Delete commands of the main window.
//
// The commands talk to the user only through ProjectUi, which the main window fills with the real file
// dialogs and message boxes and tests fill with scripted answers.
#pragma once

#include "container.h"
#include "projectlock.h"

#include <QString>

#include <memory>
#include <optional>

namespace jaravel {

class ProjectUi {
public:
    virtual ~ProjectUi() = default;
    // SaveDialog1 (New): asks itself before overwriting an existing file. nullopt when cancelled.
    virtual std::optional<QString> askNewFileName() = 0;
    // OpenDialog1 (Open).
    virtual std::optional<QString> askOpenFileName() = 0;
    // OpenDialog2 (Delete), titled "Apagar Arquivos".
    virtual std::optional<QString> askDeleteFileName() = 0;
    // Plain message box: the text, one OK button, caption "Jaravel".
    virtual void showMessage(const QString& text) = 0;
    // Yes/No confirmation; true for Yes.
    virtual bool confirm(const QString& text) = 0;
    // The default error box, for errors without a message of their own.
    virtual void showError(const QString& text) = 0;
    // A new project was created (the main window moves its cover and releases the tariff buttons).
    virtual void projectCreated() = 0;
    // A project was opened (the main window moves its cover).
    virtual void projectOpened() = 0;
};

// Messages of the file commands.
inline const char* const msgTabelaInapropriada = "Tabela inapropriada!";
inline const char* const msgArquivoEmUso = "Este Arquivo está em uso";
inline const char* const msgDesejaApagar = "Deseja apagar o arquivo?";

// Another copy of the program (or this one) holds the project.
class ProjectInUseError : public DatabaseError {
public:
    ProjectInUseError() : DatabaseError(msgArquivoEmUso) {}
};

// A project name the system cannot take as it is (too long for the store's temporary files, or not
// representable in the system's file-name encoding); what() is the Portuguese message.
class ProjectNameError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

class ProjectFiles {
public:
    ProjectFiles(TFContainer& container, ProjectUi& ui);
    ~ProjectFiles();

    // The naming rule: the factor table of `digit` (2..9, 0) of the main file `mainFile`: the directory, the
    // file-name part less its last three characters, "jv" and the digit.
    static QString siblingFileName(const QString& mainFile, int digit);
    // All ten file names of a project, Table1 first.
    static std::array<QString, 10> projectFileNames(const QString& mainFile);

    // The three commands. Each starts with its dialog and ends silently when it is cancelled.
    void Novo1Click();
    void Abrir1Click();
    void Apagar1Click();

    // Opens the project of `mainFile` without dialogs (what Open does after its dialog), holding it against
    // other copies of the program. Throws DatabaseError; on failure the tables opened so far stay open.
    void openProject(const QString& mainFile);
    // Stores any record still being edited or inserted, closes the ten tables and releases the project.
    // Throws StorageError when a pending record cannot be stored (the tables then stay open).
    void closeProject();
    // Stores the record being edited or inserted of every open table where a value was set (they stay in
    // edit afterwards).
    void storePendingRecords();

    void NomearTabelas();
    void CriarTabelas();
    void EditarTabelas();

    const QString& projectDirectory() const { return directory_; }
    const QString& nameStem() const { return stem_; }
    bool openedFlag() const { return opened_; }
    // Main file of the project held, empty when none.
    QString heldProject() const;

private:
    void setNames(const QString& mainFile);
    bool holds(const QString& mainFile) const;

    TFContainer& c_;
    ProjectUi& ui_;
    QString directory_;
    QString stem_;
    bool opened_ = false;
    QString mainFile_;
    std::unique_ptr<ProjectLock> lock_;
};

} // namespace jaravel
