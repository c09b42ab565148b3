#include "project/projectlock.h"

#include "project/filestem.h"
#include "project/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace jaravel {

// One lock file held; shared by consecutive ProjectLocks of the same files, released with the last.
struct ProjectLock::Held {
    Key key;
    QByteArray path;
    int fd = -1;

    Held(Key k, QByteArray p, int f) : key(std::move(k)), path(std::move(p)), fd(f) {}
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;
    ~Held() {
        // Remove the name while still holding the lock, and only while it is still this file; a copy that
        // opened the old file sees it replaced and tries again. Where the folder cannot be written the file
        // simply stays.
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && ::lstat(path.constData(), &named) == 0 &&
            held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            ::unlink(path.constData());
        ::close(fd);
    }
};

namespace {

using Key = ProjectLock::Key;
using Outcome = ProjectLock::Outcome;

QByteArray lockPath(const Key& key) {
    QByteArray path = key.folder;
    if (!path.endsWith('/'))
        path += '/';
    return path + key.stem + ".lck";
}

// The folder part of a path as typed: "." for a bare name, "/" for a file at the root.
QString folderOf(const QString& file) {
    const qsizetype slash = file.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : file.left(slash);
}

Key keyIn(const QByteArray& realFolder, const QString& name) {
    return Key{realFolder, QFile::encodeName(projectFileStem(name))};
}

std::vector<Key> keysOf(const QString& mainFile) {
    const QString folder = folderOf(mainFile);
    QByteArray real = realPath(QFile::encodeName(folder));
    if (real.isEmpty()) // a folder that does not exist: named as typed, made absolute
        real = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    std::vector<Key> keys{keyIn(real, mainFile)};

    // A main file that links to a table elsewhere shares that table with the project there.
    const QByteArray native = QFile::encodeName(mainFile);
    struct stat st {};
    if (::lstat(native.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
        const QByteArray target = realPath(native);
        const qsizetype slash = target.lastIndexOf('/');
        if (slash >= 0) {
            const Key other = keyIn(slash == 0 ? QByteArray("/") : target.left(slash),
                                    QFile::decodeName(target.mid(slash + 1)));
            if (!(other == keys.front()))
                keys.push_back(other);
        }
    }
    return keys;
}

QString refusal(const QByteArray& path, const QString& what) {
    return QStringLiteral("Não foi possível bloquear o projeto: %1%2.")
        .arg(QDir::toNativeSeparators(QFile::decodeName(path)), what);
}

struct OneLock {
    Outcome outcome;
    int fd = -1;
    QString message;
};

OneLock refused(const QByteArray& path, const QString& what) {
    return OneLock{Outcome::Refused, -1, refusal(path, what)};
}

OneLock notRegular(const QByteArray& path, mode_t mode) {
    return refused(path, S_ISLNK(mode) ? QStringLiteral(" é um link simbólico")
                                       : QStringLiteral(" não é um arquivo comum"));
}

bool folderWritable(const QByteArray& folder) {
    // The effective identity and capabilities decide, as they do for the stores.
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

// Opens (creating if needed) the lock file of `key` without following a symbolic link and takes an
// exclusive lock on it without waiting. Retries when the file was replaced between open and lock (a holder
// removing it as it let go), so that two holders never lock two different files of the same name.
OneLock lockOne(const Key& key, const ProjectLock::ReadOnlyCheck& readOnly) {
    const QByteArray path = lockPath(key);
    const char* p = path.constData();
    for (int attempt = 0; attempt < 5; ++attempt) {
        struct stat st {};
        const bool exists = ::lstat(p, &st) == 0;
        if (exists && !S_ISREG(st.st_mode)) {
            // On a read-only file system nobody can change the tables, so nothing needs the lock.
            if (readOnly(key.folder))
                return OneLock{Outcome::Unneeded, -1, {}};
            return notRegular(path, st.st_mode);
        }
        int fd = ::open(p, O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
        if (fd < 0 && exists && (errno == EACCES || errno == EPERM))
            // A lock file this process may not write (left by a run as another user) is locked all the
            // same: a read-only descriptor takes the lock too.
            fd = ::open(p, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) {
            const int error = errno;
            if (exists && (error == ENOENT || error == ELOOP || error == EISDIR))
                continue; // replaced since it was looked at: look again
            if (readOnly(key.folder))
                return OneLock{Outcome::Unneeded, -1, {}};
            // No folder: no table there to protect; the command reports the missing file itself.
            if (!exists && error == ENOENT)
                return OneLock{Outcome::Unneeded, -1, {}};
            // A folder this process cannot create a file in is read-only for it: none of its stores can
            // change a table there (each store creates a file in the folder), and with no lock file nobody
            // holds the project.
            if (!exists && (error == EACCES || error == EPERM || error == EROFS) &&
                !folderWritable(key.folder))
                return OneLock{Outcome::Unneeded, -1, {}};
            if (error == ELOOP)
                return notRegular(path, S_IFLNK);
            if (error == EISDIR)
                return notRegular(path, S_IFDIR);
            return refused(path, QStringLiteral(": ") + systemErrorText(error, FileAccess::Lock));
        }
        struct stat held {};
        if (::fstat(fd, &held) != 0 || !S_ISREG(held.st_mode)) {
            ::close(fd);
            return notRegular(path, held.st_mode);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK)
                return OneLock{Outcome::Held, -1, {}};
            return refused(path, QStringLiteral(": ") + systemErrorText(error, FileAccess::Lock));
        }
        struct stat named {};
        if (::lstat(p, &named) == 0 && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
            return OneLock{Outcome::Locked, fd, {}};
        ::close(fd);
    }
    // Replaced again and again: someone is busy with it.
    return OneLock{Outcome::Held, -1, {}};
}

} // namespace

bool ProjectLock::isOnReadOnlyFileSystem(const QByteArray& nativeFolder) {
    struct statvfs fs {};
    return ::statvfs(nativeFolder.constData(), &fs) == 0 && (fs.f_flag & ST_RDONLY) != 0;
}

QString ProjectLock::lockFileName(const QString& mainFile) {
    return QFile::decodeName(lockPath(keysOf(mainFile).front()));
}

QStringList ProjectLock::lockFileNames(const QString& mainFile) {
    QStringList names;
    for (const Key& key : keysOf(mainFile))
        names << QFile::decodeName(lockPath(key));
    return names;
}

ProjectLock::ProjectLock(QString mainFile, std::vector<std::shared_ptr<Held>> held)
    : mainFile_(std::move(mainFile)), held_(std::move(held)) {}

ProjectLock::~ProjectLock() = default;

std::vector<ProjectLock::Key> ProjectLock::keys() const {
    std::vector<Key> keys;
    for (const auto& h : held_)
        keys.push_back(h->key);
    return keys;
}

ProjectLock::Attempt ProjectLock::acquire(const QString& mainFile, const ProjectLock* current,
                                          const ReadOnlyCheck& readOnly) {
    std::vector<std::shared_ptr<Held>> held;
    for (const Key& key : keysOf(mainFile)) {
        std::shared_ptr<Held> shared;
        if (current)
            for (const auto& h : current->held_)
                if (h->key == key)
                    shared = h;
        if (shared) {
            held.push_back(std::move(shared));
            continue;
        }
        OneLock one = lockOne(key, readOnly);
        switch (one.outcome) {
        case Outcome::Locked:
            held.push_back(std::make_shared<Held>(key, lockPath(key), one.fd));
            break;
        case Outcome::Unneeded:
            break;
        case Outcome::Held:
            return Attempt{Outcome::Held, nullptr, {}};
        case Outcome::Refused:
            return Attempt{Outcome::Refused, nullptr, one.message};
        }
    }
    if (held.empty())
        return Attempt{Outcome::Unneeded, nullptr, {}};
    return Attempt{
        Outcome::Locked, std::unique_ptr<ProjectLock>(new ProjectLock(mainFile, std::move(held))), {}};
}

QByteArray realPath(const QByteArray& path) {
    char* resolved = ::realpath(path.constData(), nullptr);
    if (!resolved)
        return {};
    QByteArray out(resolved);
    std::free(resolved);
    return out;
}

std::unique_ptr<ProjectLock> ProjectLock::tryAcquire(const QString& mainFile) {
    return acquire(mainFile).lock;
}

bool ProjectLock::isHeld(const QString& mainFile) {
    for (const Key& key : keysOf(mainFile)) {
        const QByteArray path = lockPath(key);
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue; // no lock file: nobody holds this one
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0)
            continue;
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        ::close(fd);
        if (held)
            return true;
    }
    return false;
}

} // namespace jaravel
