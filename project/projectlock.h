// Holds a project against other copies of the program (and against Delete in this one): an exclusive OS
// lock on a small lock file beside the main file. The lock belongs to the open file, so it dies with the
// process and a crash leaves no stale lock.
#pragma once

#include <QString>

#include <memory>

namespace jaravel {

class ProjectLock {
public:
    // The lock file of a main file: its full name plus ".lck".
    static QString lockFileName(const QString& mainFile);
    // Takes the lock, or returns null when another holder (another process, or another ProjectLock in this
    // process) has it, or the lock file cannot be created.
    static std::unique_ptr<ProjectLock> tryAcquire(const QString& mainFile);
    // True when someone holds the lock of `mainFile` right now.
    static bool isHeld(const QString& mainFile);

    ~ProjectLock(); // releases the lock and removes the lock file
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    const QString& mainFile() const { return mainFile_; }

private:
    ProjectLock(QString mainFile, int fd);
    QString mainFile_;
    int fd_;
};

} // namespace jaravel
