#include "projectlock.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jaravel {

namespace {

// Opens (creating if needed) the lock file and takes an exclusive lock on it without waiting. Retries when
// the file was replaced between open and lock (a holder removing it as it let go), so that two holders
// never lock two different files of the same name.
int lockFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    for (int attempt = 0; attempt < 5; ++attempt) {
        const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0)
            return -1;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            ::close(fd);
            return -1;
        }
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::stat(native.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return fd;
        ::close(fd);
    }
    return -1;
}

} // namespace

QString ProjectLock::lockFileName(const QString& mainFile) {
    return mainFile + QStringLiteral(".lck");
}

ProjectLock::ProjectLock(QString mainFile, int fd) : mainFile_(std::move(mainFile)), fd_(fd) {}

std::unique_ptr<ProjectLock> ProjectLock::tryAcquire(const QString& mainFile) {
    const int fd = lockFile(lockFileName(mainFile));
    if (fd < 0)
        return nullptr;
    return std::unique_ptr<ProjectLock>(new ProjectLock(mainFile, fd));
}

bool ProjectLock::isHeld(const QString& mainFile) {
    const QByteArray native = QFile::encodeName(lockFileName(mainFile));
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false; // no lock file: nobody holds it
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

ProjectLock::~ProjectLock() {
    // Remove the name while still holding the lock; a copy that opened the old file sees it replaced and
    // tries again.
    ::unlink(QFile::encodeName(lockFileName(mainFile_)).constData());
    ::close(fd_);
}

} // namespace jaravel
