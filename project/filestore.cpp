#include "project/filestore.h"

#include "project/systemerror.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jaravel {

namespace {

class SystemStoreSync final : public StoreSync {
public:
    int writeOutData(int fd) override {
        constexpr unsigned all =
            SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER;
        return ::sync_file_range(fd, 0, 0, all);
    }
    int syncData(int fd) override { return ::fdatasync(fd); }
    int syncDirectory(int fd) override { return ::fsync(fd); }
};

// Owns a file descriptor (-1 for none).
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    int get() const { return fd_; }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

[[noreturn]] void storeFailed(const QString& path, const QString& reason) {
    throw StorageError(storeFailureMessage(path, reason).toStdString());
}

bool isSuffixCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

QByteArray temporaryNameOf(const QByteArray& name) {
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray out = '.' + name + storeTemporaryMarker;
    for (int i = 0; i < 6; ++i)
        out += letters[QRandomGenerator::system()->bounded(static_cast<int>(sizeof letters) - 1)];
    return out;
}

// The folder part and the name part of a native path; the folder is "." for a bare name.
std::pair<QByteArray, QByteArray> split(const QByteArray& path) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return {QByteArray("."), path};
    return {slash == 0 ? QByteArray("/") : path.left(slash), path.mid(slash + 1)};
}

// Follows a chain of symbolic links from `path` to the name at its end, which need not exist. Empty when
// the chain is too long or a link cannot be read.
QByteArray followLinks(QByteArray path) {
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::array<char, PATH_MAX> buffer{};
        const ssize_t n = ::readlink(path.constData(), buffer.data(), buffer.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= buffer.size())
            return {};
        const QByteArray target(buffer.data(), n);
        path = target.startsWith('/') ? target : split(path).first + '/' + target;
    }
    return {};
}

// Writes the file's cached data to the disk and waits for it, reporting any write error on this
// descriptor, without the device flush that fdatasync adds. The result must be checked here: once
// sync_file_range has collected a write-back error, nothing reports it again, and a later fdatasync
// returns 0.
void writeOutData(const QString& path, int fd, StoreSync& sync) {
    if (sync.writeOutData(fd) == 0)
        return;
    if (errno != ENOSYS && errno != EINVAL && errno != ESPIPE)
        storeFailed(path, systemErrorText(errno));
    // Not offered here: a full flush does the same, at the cost of one more device flush.
    if (sync.syncData(fd) != 0)
        storeFailed(path, systemErrorText(errno));
}

void writeAll(const QString& path, int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    for (qsizetype left = bytes.size(); left > 0;) {
        const ssize_t written = ::write(fd, data, static_cast<std::size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            storeFailed(path, systemErrorText(written < 0 ? errno : ENOSPC));
        data += written;
        left -= written;
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the regular file `named`, open as `fd`, holds exactly `expected`.
bool holdsExactly(int fd, const struct stat& named, const QByteArray& expected) {
    struct stat opened {};
    if (named.st_size != expected.size() || ::fstat(fd, &opened) != 0 || !sameFile(opened, named))
        return false;
    QByteArray bytes(expected.size() + 1, '\0'); // one more: a file grown since is told apart
    qsizetype got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, static_cast<std::size_t>(bytes.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    bytes.truncate(got);
    return bytes == expected;
}

// renameat2 refuses a flag the file system does not offer with one of these.
bool cannotSwap(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}

// A temporary file of a store: created in the folder, locked for as long as the store runs (so that a
// clean-up in another process leaves it alone), and removed again unless it took the file's place.
class Temporary {
public:
    Temporary(const QString& path, int folder, const QByteArray& name)
        : path_(path), folder_(folder), name_(name) {
        // Unnamed while it is written: a store killed before the rename leaves nothing.
        fd_.reset(::openat(folder_, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666));
        if (fd_.get() < 0) {
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT)
                storeFailed(path_, systemErrorText(errno));
            createNamed();
        }
        // A new inode: nobody else can hold it yet.
        ::flock(fd_.get(), LOCK_EX | LOCK_NB);
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() {
        // Only while the name is still this file: after a swap back it is, but should the swap back have
        // failed, what stands there is the entry the store took out, which stays.
        struct stat mine {};
        struct stat named {};
        if (!tempName_.isEmpty() && !inPlace_ && ::fstat(fd_.get(), &mine) == 0 &&
            ::fstatat(folder_, tempName_.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(mine, named))
            ::unlinkat(folder_, tempName_.constData(), 0);
    }

    int fd() const { return fd_.get(); }

    // Gives the written file its marked name, ready for the swap.
    void name() {
        if (!tempName_.isEmpty())
            return;
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = temporaryNameOf(name_);
            if (::linkat(AT_FDCWD, self.constData(), folder_, candidate.constData(), AT_SYMLINK_FOLLOW) ==
                    0 ||
                ::linkat(fd_.get(), "", folder_, candidate.constData(), AT_EMPTY_PATH) == 0) {
                tempName_ = candidate;
                return;
            }
            if (errno != EEXIST)
                storeFailed(path_, systemErrorText(errno));
        }
        storeFailed(path_, QStringLiteral("não foi possível criar o arquivo temporário na pasta"));
    }

    // Puts the file in place of whatever the name holds now (`present`: there was a file at the start), or
    // takes the name where it holds nothing, and removes what it replaced. Refused, with the name holding
    // again what it held: anything but a regular file (with `followLinks` false a symbolic link is
    // replaced, never the file it names), and a file that does not hold `unchangedFrom`.
    void putInPlace(bool present, const StoreOptions& options) {
        const char* temp = tempName_.constData();
        for (int attempt = 0; attempt < 10; ++attempt) {
            if (!present) {
                if (::renameat2(folder_, temp, folder_, name_.constData(), RENAME_NOREPLACE) == 0) {
                    inPlace_ = true;
                    return;
                }
                if (cannotSwap(errno) && !options.unchangedFrom)
                    return renameOverLooked(options);
                if (errno != EEXIST)
                    failRename(errno);
                present = true; // made since: looked at as any file there
                continue;
            }
            if (::renameat2(folder_, temp, folder_, name_.constData(), RENAME_EXCHANGE) != 0) {
                if (cannotSwap(errno) && !options.unchangedFrom)
                    return renameOverLooked(options);
                if (errno != ENOENT)
                    failRename(errno);
                present = false; // removed since: the name is free
                continue;
            }
            inPlace_ = true;
            // The name holds the new file; the marked name holds what it replaced.
            struct stat out {};
            if (::fstatat(folder_, temp, &out, AT_SYMLINK_NOFOLLOW) != 0)
                return; // removed by now: nothing of it to keep
            QString refusal;
            Descriptor replaced;
            if (S_ISLNK(out.st_mode) && !options.followLinks) {
                // Put there while this store ran: the link is replaced, the file it names is not touched.
            } else if (!S_ISREG(out.st_mode)) {
                refusal = storeFailureMessage(path_, QStringLiteral("não é um arquivo comum"));
            } else if (options.unchangedFrom) {
                // Locked until it is back at its name, so that a clean-up of leftovers in another process
                // leaves it alone while it stands at a marked name.
                replaced.reset(
                    ::openat(folder_, temp, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
                if (replaced.get() >= 0)
                    ::flock(replaced.get(), LOCK_EX | LOCK_NB);
                if (replaced.get() < 0 || !holdsExactly(replaced.get(), out, *options.unchangedFrom))
                    refusal = changedByAnotherProgramMessage(path_);
            }
            if (refusal.isEmpty()) {
                ::unlinkat(folder_, temp, 0);
                return;
            }
            if (::renameat2(folder_, temp, folder_, name_.constData(), RENAME_EXCHANGE) == 0)
                inPlace_ = false;
            throw StorageError(refusal.toStdString());
        }
        // Made and removed again and again: someone is busy with it.
        storeFailed(path_, systemErrorText(EBUSY));
    }

private:
    // A file written for the user (a report, an export) on a file system that cannot swap (an exFAT
    // memory stick, a network share): nobody else writes it, so it replaces what stands at the name after
    // a look that it is a regular file (or, without `followLinks`, a link), as a plain rename can. A
    // table is never stored this way: what another program wrote into it could not be told apart.
    void renameOverLooked(const StoreOptions& options) {
        struct stat now {};
        if (::fstatat(folder_, name_.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            !(S_ISLNK(now.st_mode) && !options.followLinks) && !S_ISREG(now.st_mode))
            storeFailed(path_, QStringLiteral("não é um arquivo comum"));
        if (::renameat(folder_, tempName_.constData(), folder_, name_.constData()) != 0)
            storeFailed(path_, systemErrorText(errno));
        inPlace_ = true;
    }

    [[noreturn]] void failRename(int error) {
        if (cannotSwap(error))
            storeFailed(path_, QStringLiteral("o sistema de arquivos desta pasta não permite trocar um "
                                              "arquivo por outro de uma só vez, e sem isso o que outro "
                                              "programa acabasse de gravar nele poderia ser perdido; "
                                              "grave-o numa pasta de outro disco"));
        storeFailed(path_, systemErrorText(error));
    }

    void createNamed() {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray candidate = temporaryNameOf(name_);
            fd_.reset(::openat(folder_, candidate.constData(),
                               O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (fd_.get() >= 0) {
                tempName_ = candidate;
                return;
            }
            if (errno != EEXIST)
                storeFailed(path_, systemErrorText(errno));
        }
        storeFailed(path_, QStringLiteral("não foi possível criar o arquivo temporário na pasta"));
    }

    const QString& path_;
    int folder_;
    QByteArray name_;
    Descriptor fd_;
    QByteArray tempName_;
    bool inPlace_ = false;
};

} // namespace

StoreSync& systemStoreSync() {
    static SystemStoreSync sync;
    return sync;
}

QString storeFailureMessage(const QString& path, const QString& reason) {
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2")
        .arg(QDir::toNativeSeparators(path), reason);
}

QString changedByAnotherProgramMessage(const QString& path) {
    return QStringLiteral("O arquivo %1 foi alterado por outro programa depois de aberto; para não destruir "
                          "essa alteração, nada foi gravado nele.")
        .arg(QDir::toNativeSeparators(path));
}

bool isStoreTemporaryOf(QByteArrayView entry, QByteArrayView name) {
    const QByteArrayView marker(storeTemporaryMarker);
    if (name.isEmpty() || entry.size() != name.size() + storeTemporaryExtraLength || entry.front() != '.')
        return false;
    if (entry.sliced(1, name.size()) != name || entry.sliced(1 + name.size(), marker.size()) != marker)
        return false;
    const QByteArrayView suffix = entry.sliced(1 + name.size() + marker.size());
    return std::all_of(suffix.begin(), suffix.end(), isSuffixCharacter);
}

bool isStoreTemporaryName(QByteArrayView entry) {
    const qsizetype nameSize = entry.size() - storeTemporaryExtraLength;
    return nameSize > 0 && isStoreTemporaryOf(entry, entry.sliced(1, nameSize));
}

void removeStoreLeftovers(const QByteArray& folder, const std::vector<QByteArray>& names) {
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return;
    const int dfd = ::dirfd(d);
    while (const dirent* entry = ::readdir(d)) {
        const QByteArrayView name(entry->d_name);
        if (std::none_of(names.begin(), names.end(),
                         [&](const QByteArray& file) { return isStoreTemporaryOf(name, file); }))
            continue;
        const Descriptor fd(
            ::openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd.get() < 0)
            continue;
        struct stat opened {};
        struct stat named {};
        // A store that runs now holds its temporary locked; a killed one held it no longer.
        if (::fstat(fd.get(), &opened) == 0 && S_ISREG(opened.st_mode) &&
            ::flock(fd.get(), LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dfd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
            ::unlinkat(dfd, entry->d_name, 0);
    }
    ::closedir(d);
}

void storeFileAtomically(const QString& path, const QByteArray& bytes, StoreSync& sync,
                         const StoreOptions& options) {
    QByteArray target = QFile::encodeName(path);
    struct stat st {};
    bool exists = ::lstat(target.constData(), &st) == 0;
    if (exists && S_ISLNK(st.st_mode)) {
        if (!options.followLinks)
            storeFailed(path, QStringLiteral("é um link simbólico"));
        target = followLinks(target);
        if (target.isEmpty())
            storeFailed(path, systemErrorText(ELOOP));
        exists = ::lstat(target.constData(), &st) == 0;
        if (!exists)
            storeFailed(path, QStringLiteral("é um link simbólico para um arquivo que não existe"));
    }
    if (exists && S_ISDIR(st.st_mode))
        storeFailed(path, systemErrorText(EISDIR));
    if (exists && !S_ISREG(st.st_mode))
        storeFailed(path, QStringLiteral("não é um arquivo comum"));
    // The effective identity and capabilities decide, as they do for the rename.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0 && errno != EROFS)
        storeFailed(path, QStringLiteral("o arquivo está protegido contra gravação"));

    const auto [folderPath, name] = split(target);
    if (name.isEmpty() || name == "." || name == "..")
        storeFailed(path, systemErrorText(EISDIR));
    const Descriptor folder(::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() < 0)
        storeFailed(path, systemErrorText(errno));
    if (options.removeLeftovers)
        removeStoreLeftovers(folderPath, {name});

    Temporary temporary(path, folder.get(), name);
    // The new file keeps the permissions of the file it replaces.
    if (exists && ::fchmod(temporary.fd(), st.st_mode & 07777) != 0)
        storeFailed(path, systemErrorText(errno));
    writeAll(path, temporary.fd(), bytes);
    writeOutData(path, temporary.fd(), sync);
    temporary.name();
    temporary.putInPlace(exists, options);

    // The rename is durable only once the folder entry is on disk. From here on the new file is in place; a
    // failure still fails the store, since the caller cannot count on what it stored. Some file systems
    // cannot sync a folder (EINVAL); the data itself is then as safe as they allow.
    if (sync.syncDirectory(folder.get()) != 0 && errno != EINVAL)
        storeFailed(path, systemErrorText(errno));
}

} // namespace jaravel
