// Naming a project's ten files, and the New, Open and Delete commands of the main window.
//
// The commands talk to the user only through UserDialogs, which the window program fills with the real file
// dialogs and message boxes and tests fill with scripted answers.
#pragma once

#include "project/openfailure.h"
#include "project/projectlock.h"
#include "project/projecttables.h"
#include "project/userdialogs.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace jaravel {

// Messages of the file commands.
// ("Tabela inapropriada!" and "Este Arquivo está em uso": openfailure.h.)
inline const char* const msgDesejaApagar = "Deseja apagar o arquivo?";
// Asked, below the reason, when the values typed into the project being left cannot be stored.
inline const char* const msgDescartarAlteracoes = "Descartar as alterações e continuar?";
inline const char* const msgNomeIrrepresentavel =
    "O nome do arquivo contém caracteres que o sistema não consegue representar; renomeie o arquivo.";

class ProjectFiles {
public:
    // `readOnly` tells a folder on read-only media, where a project opens without its lock
    // (ProjectLock::acquire).
    ProjectFiles(ProjectTables& tables, UserDialogs& ui,
                 ProjectLock::ReadOnlyCheck readOnly = ProjectLock::isOnReadOnlyFileSystem);
    ~ProjectFiles();

    // The naming rule: the factor table of `digit` (2..9, 0) of the main file `mainFile`: the directory, the
    // file-name part less its last three characters, "jv" and the digit.
    static QString siblingFileName(const QString& mainFile, int digit);
    // All ten file names of a project, Table1 first.
    static std::array<QString, 10> projectFileNames(const QString& mainFile);
    // The part of the file names the ten files share (projectFileStem, filestem.h).
    static QString fileStem(const QString& mainFile);
    // Throws ProjectNameError when the system cannot take `mainFile` as a project name: a name too long
    // for the temporary files of the stores, or one that the file-name encoding cannot represent.
    static void checkProjectName(const QString& mainFile);

    // The other main files that lead to the factor tables of `mainFile` ("fazenda.bak" beside
    // "fazenda.jrv", "safra.2024" beside "safra.2023"): files in its folder, not one of its nine factor
    // tables nor the main file under another name, that read as a project's main table. Full paths,
    // sorted.
    static QStringList sharingMainFiles(const QString& mainFile);

    // The three commands. Each starts with its dialog and ends silently when it is cancelled; a refusal or
    // failure is told to the user. New and Open return true when a project was created or opened.
    //
    // Factor tables shared with another project (sharingMainFiles) are never emptied or deleted: New
    // refuses the name, naming the other project; Delete asks listing every file it will delete, and keeps
    // the factor tables, saying why; Open opens and says that the tables are shared, once per run for the
    // project and the projects it shares them with.
    bool newProject();
    bool openProject();
    void deleteProject();
    // Open without its dialog, for a project named elsewhere (the command line, the recent projects): the
    // same refusals told the same way. True when the project was opened.
    bool openProject(const QString& mainFile);

    // Opens the project of `mainFile` without dialogs (what Open does after its dialog), holding it against
    // other copies of the program. Throws ProjectNameError, ProjectInUseError, ProjectLockError,
    // StorageError (the values typed into the project being left cannot be stored; it stays open as it
    // was) or another DatabaseError (TableOpenError for an unusable table file). A refusal before the
    // project being left is closed (in use, a bad name, a lock that cannot be taken) keeps it open; a table
    // that fails to open leaves no project open and nothing held.
    void openProjectFile(const QString& mainFile);
    // Stores any record still being edited or inserted, closes the ten tables and releases the project.
    // Throws StorageError when a pending record cannot be stored (the tables then stay open, as they were).
    void closeProject();
    // closeProject for the end of the program. When a pending record cannot be stored, asks whether to drop
    // what was typed: Yes drops it, closes and releases the project and returns true; No returns false with
    // everything as it was (the program keeps running).
    bool closeProjectForExit();
    // Stores the record being edited or inserted of every open table where a value was set (they stay in
    // edit afterwards).
    void storePendingRecords();

    const QString& projectDirectory() const { return directory_; }
    // The main file of the project created or opened last.
    const QString& mainFile() const { return mainFile_; }
    const QString& nameStem() const { return stem_; }
    bool openedFlag() const { return opened_; }
    // Main file of the project held, empty when none.
    QString heldProject() const;

private:
    void setNames(const QString& mainFile);
    // Stores what was typed into the tables being left and closes them, then names the ten tables after
    // the new main file.
    void nameTables();
    // Writes ten new empty table files and opens them.
    void createTables();
    // Removes the scenarios file of the project being made (New), when one is there.
    void removeScenarioFile();
    // Every current record goes into editing, as the windows expect.
    void editTables();
    // After a New or Open that failed once the project left was closed: closes the ten tables and lets go
    // of the lock, so that no half-made project stays open or held.
    void abandonProject();
    // Takes the lock of `mainFile`, sharing what lock_ holds of the same files, and removes what killed
    // stores left of its files. Null where no lock is needed (read-only media). Throws ProjectInUseError or
    // ProjectLockError.
    std::unique_ptr<ProjectLock> lockProject(const QString& mainFile, bool shareHeld);
    // Stores the pending records of the project being left. When that fails and `ask`, asks whether to
    // drop them: returns false for No (nothing changed). Without `ask` the StorageError goes to the caller.
    bool settlePendingRecords(bool ask);
    // Drops every pending edit and insert.
    void discardPendingRecords();
    bool confirmDiscard(const StorageError& e);
    void warnOfSharedTables(const QString& mainFile);
    bool open(const QString& mainFile, bool ask);

    ProjectTables& c_;
    UserDialogs& ui_;
    ProjectLock::ReadOnlyCheck readOnly_;
    QString directory_;
    QString stem_;
    bool opened_ = false;
    QString mainFile_;
    std::unique_ptr<ProjectLock> lock_;
    // The projects whose shared factor tables Open has already spoken of (real main file and the others).
    QSet<QString> warnedShared_;
};

} // namespace jaravel
