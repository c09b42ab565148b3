// Holds a project against other copies of the program (and against Delete in this one): an exclusive OS
// lock on a small lock file in the project's folder. The lock belongs to the open file, so it dies with the
// process and a crash leaves no stale lock.
//
// The lock protects the ten files, so it is keyed on what names them, never on the text the user typed: the
// real (symbolic-link-free) folder and the stem the nine factor tables share ("fazenda.jv" for fazenda.jrv,
// fazenda.bak, or a link faz.xyz -> fazenda.jrv in the same folder). A main file that is a symbolic link to
// a file elsewhere also takes the lock of the file it points to, whose project shares that main table.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace jaravel {

// The real path of a native path (no symbolic link, no "." or ".."); empty when it cannot be resolved.
QByteArray realPath(const QByteArray& path);

class ProjectLock {
public:
    enum class Outcome {
        Locked,   // the lock is held
        Unneeded, // nobody can change the files there (a read-only file system, or a folder this process
                  // cannot write into and that has no lock file): opened without a lock
        Held,     // another holder (another process, or another ProjectLock in this process) has it
        Refused,  // the lock file cannot be used; `message` says why, in Portuguese
    };
    struct Attempt {
        Outcome outcome = Outcome::Refused;
        std::unique_ptr<ProjectLock> lock; // set for Locked
        QString message;                   // set for Refused
    };

    // The lock file of a main file: "<real folder>/<stem>.lck", e.g. "/dados/fazenda.jv.lck".
    static QString lockFileName(const QString& mainFile);
    // Every lock file the project of `mainFile` takes (two when the main file links to another project).
    static QStringList lockFileNames(const QString& mainFile);

    // Whether a folder lies on a read-only file system, where nobody can change the tables and so nothing
    // needs the lock. Asked only when a lock cannot be taken.
    using ReadOnlyCheck = std::function<bool(const QByteArray& nativeFolder)>;
    // The file system's own answer (statvfs).
    static bool isOnReadOnlyFileSystem(const QByteArray& nativeFolder);

    // Takes every lock of `mainFile`. The locks `current` already holds for the same files are shared with
    // it rather than taken again (a project reopened under another of its names). `readOnly` tells a folder
    // on read-only media.
    static Attempt acquire(const QString& mainFile, const ProjectLock* current = nullptr,
                           const ReadOnlyCheck& readOnly = isOnReadOnlyFileSystem);
    // Takes the lock, or returns null when it is not Locked.
    static std::unique_ptr<ProjectLock> tryAcquire(const QString& mainFile);
    // True when someone holds a lock of `mainFile` right now.
    static bool isHeld(const QString& mainFile);

    ~ProjectLock(); // releases the locks no other ProjectLock shares, and removes their lock files
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    const QString& mainFile() const { return mainFile_; }
    // The folders (native, real) whose lock this holds, each with the stem of its project's files.
    struct Key {
        QByteArray folder;
        QByteArray stem;
        friend bool operator==(const Key&, const Key&) = default;
    };
    std::vector<Key> keys() const;

private:
    struct Held;
    ProjectLock(QString mainFile, std::vector<std::shared_ptr<Held>> held);
    QString mainFile_;
    std::vector<std::shared_ptr<Held>> held_;
};

} // namespace jaravel
