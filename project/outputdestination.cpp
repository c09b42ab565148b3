/*
 * Decides whether an output file may go to a given path, and stores it only when it may. Both
 * public overloads of the check end in refusal, which looks in turn at the kind of entry at the
 * path, its identity against the files of the open project, its name, and its first bytes. The
 * storing functions run that check first and hand the result to store, which throws on a refusal
 * and otherwise passes the bytes to storeFileAtomically. No state is kept between calls.
 */
#include "project/outputdestination.h"

#include "project/filestore.h"
#include "project/paradox.h"
#include "project/projectfiles.h"
#include "project/projectlock.h"
#include "project/projecttables.h"
#include "project/scenario.h"
#include "project/systemerror.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jaravel {

namespace {

// A file of the open project, by identity.
struct ProjectFile {
    // Device and inode together identify a file whatever path or hard link leads to it, so a
    // destination spelled differently still matches. The lock flag only selects the wording of the
    // refusal.
    dev_t device;
    ino_t inode;
    bool lock;
};

// A path that is empty or cannot be examined adds nothing: with no identity there is nothing to
// compare the destination with.
void addFile(std::vector<ProjectFile>& files, const QString& path, bool lock) {
    struct stat st {};
    // Followed: a main file that is a link stores into the file it names.
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &st) == 0)
        files.push_back({st.st_dev, st.st_ino, lock});
}

// The ten tables named, and every file of the projects whose lock the open project takes: their lock files
// and their nine factor tables ("<folder>/<stem>.lck" beside "<folder>/<stem>2" … "<stem>0").
std::vector<ProjectFile> projectFiles(const QString& mainFile, const std::vector<QString>& tables) {
    std::vector<ProjectFile> files;
    // With no project open the list is empty, and the destination is judged by its kind, its name
    // and its header alone.
    if (mainFile.isEmpty())
        return files;
    for (const QString& table : tables)
        addFile(files, table, false);
    for (const QString& table : ProjectFiles::projectFileNames(mainFile))
        addFile(files, table, false);
    addFile(files, scenarioFileName(mainFile), false);
    for (const QString& lockFile : ProjectLock::lockFileNames(mainFile)) {
        addFile(files, lockFile, true);
        // For "fazenda.jv.lck" the stem is "fazenda.jv"; t runs from 2 to 10 and t % 10 gives
        // "fazenda.jv2" to "fazenda.jv9", then "fazenda.jv0". Dropping the last two characters and
        // adding "jrv" gives "fazenda.jrv", from which the scenarios file's name is derived.
        const QString stem = lockFile.chopped(4); // less ".lck"
        for (int t = 2; t <= 10; ++t)
            addFile(files, stem + QString::number(t % 10), false);
        addFile(files, scenarioFileName(stem.chopped(2) + QStringLiteral("jrv")), false);
    }
    return files;
}

// Without a slash lastIndexOf gives -1, so mid(0) returns the whole path.
QString namePart(const QString& path) {
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// The names a project's files carry: the tables' extensions and the lock file's ending.
bool isProjectTableName(const QString& name) {
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return false;
    const QString suffix = name.mid(dot + 1).toLower();
    if (suffix == QLatin1String("jrv"))
        return true;
    // The digit 1 is excluded because the main table carries .jrv, not .jv1.
    return suffix.size() == 3 && suffix.startsWith(QLatin1String("jv")) && suffix[2].isDigit() &&
           suffix[2] != QLatin1Char('1');
}

bool isLockFileName(const QString& name) {
    return name.toLower().endsWith(QLatin1String("jv.lck"));
}

// "fazenda.cenarios.json": the name of a project's scenarios file (any case).
bool isScenarioFileName(const QString& name) {
    return name.toLower().endsWith(QLatin1Char('.') + QLatin1String(scenarioFileSuffix));
}

QString kindOf(mode_t mode) {
    if (S_ISDIR(mode))
        return systemErrorText(EISDIR);
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return QStringLiteral("é um dispositivo, não um arquivo comum");
    if (S_ISFIFO(mode))
        return QStringLiteral("é um pipe nomeado (FIFO), não um arquivo comum");
    if (S_ISSOCK(mode))
        return QStringLiteral("é um socket, não um arquivo comum");
    return QStringLiteral("não é um arquivo comum");
}

// Returns the first reason found, or nullopt when none applies. Links are ruled out before the
// file is opened, and the name rules also run when nothing exists at the path yet, since creating
// such a file would be enough to have it taken for part of a project.
std::optional<QString> refusal(const QString& destination, const QString& mainFile,
                               const std::vector<QString>& tables) {
    const QByteArray native = QFile::encodeName(destination);
    const auto refuse = [&](const QString& reason) {
        return std::optional<QString>(
            storeFailureMessage(destination, reason + QStringLiteral("; escolha outro nome")));
    };

    struct stat named {};
    // lstat describes the link itself; stat would describe its target and hide that the
    // destination is a link.
    const bool exists = !native.isEmpty() && ::lstat(native.constData(), &named) == 0;
    if (exists && S_ISLNK(named.st_mode)) {
        struct stat target {};
        if (::stat(native.constData(), &target) != 0)
            return refuse(QStringLiteral("é um link simbólico para um arquivo que não existe"));
        return refuse(QStringLiteral("é um link simbólico, e o arquivo que ele indica não é substituído"));
    }
    if (exists && !S_ISREG(named.st_mode))
        return refuse(kindOf(named.st_mode));

    // What is there now, opened without blocking or following a link put there since, so that its header
    // can be read.
    QByteArray leading;
    // Starts as the lstat result so that the identity check below still works when the file cannot
    // be opened, for example for lack of read permission.
    struct stat opened = named;
    if (exists) {
        const int fd = ::open(native.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd >= 0) {
            if (::fstat(fd, &opened) != 0)
                opened = named;
            if (S_ISREG(opened.st_mode)) {
                leading.resize(paradox::tableHeaderProbeSize);
                qsizetype got = 0;
                // A read may return fewer bytes than asked for, so it is repeated until the probe
                // is full, the file ends or an error occurs; the array is then cut to what really
                // arrived.
                while (got < leading.size()) {
                    const ssize_t n =
                        ::read(fd, leading.data() + got, static_cast<std::size_t>(leading.size() - got));
                    if (n < 0 && errno == EINTR)
                        continue;
                    if (n <= 0)
                        break;
                    got += n;
                }
                leading.truncate(got);
            }
            ::close(fd);
        }
        // The entry may have been replaced between lstat and open, so the kind is tested again on
        // what was opened.
        if (!S_ISREG(opened.st_mode))
            return refuse(kindOf(opened.st_mode));
        for (const ProjectFile& file : projectFiles(mainFile, tables)) {
            // Both numbers must match, as an inode number is unique only within its device.
            if (file.device != opened.st_dev || file.inode != opened.st_ino)
                continue;
            const QString project = QDir::toNativeSeparators(mainFile);
            return refuse(file.lock ? QStringLiteral("é o arquivo de trava do projeto aberto %1").arg(project)
                                    : QStringLiteral("é um arquivo do projeto aberto %1").arg(project));
        }
    }

    const QString name = namePart(destination);
    if (isProjectTableName(name))
        return refuse(QStringLiteral("é o nome de uma tabela de projeto (.jrv, .jv2 a .jv9, .jv0)"));
    if (isLockFileName(name))
        return refuse(QStringLiteral("é o nome do arquivo de trava de um projeto"));
    if (isScenarioFileName(name))
        return refuse(QStringLiteral("é o nome do arquivo de cenários de um projeto (NOME.cenarios.json)"));
    // The clean-up of a project's folder, and of an output's, removes a file of this form as a killed
    // store's leftover.
    if (isStoreTemporaryName(QFile::encodeName(name)))
        return refuse(QStringLiteral("tem a forma do nome dos arquivos temporários do programa "
                                     "(.NOME.jaravel-tmp-XXXXXX), que ele apaga como restos de uma "
                                     "gravação interrompida"));
    if (paradox::looksLikeTable(leading))
        return refuse(QStringLiteral("o arquivo é uma tabela do Paradox, talvez de um projeto"));
    return std::nullopt;
}

std::vector<QString> tableNames(const ProjectTables& project) {
    std::vector<QString> names;
    for (int t = 1; t <= 10; ++t)
        names.push_back(project.table(t).fileName());
    return names;
}

// A refusal is thrown before anything is written or any leftover removed.
void store(const QString& destination, const QByteArray& bytes, const std::optional<QString>& refused,
           StoreSync& sync) {
    if (refused)
        throw StorageError(refused->toStdString());
    storeFileAtomically(destination, bytes, sync,
                        StoreOptions{.followLinks = false, .removeLeftovers = true});
}

} // namespace

// No table names are known here, so the project's files are found only through the names derived
// from its main file.
std::optional<QString> outputDestinationRefusal(const QString& destination, const QString& openMainFile) {
    return refusal(destination, openMainFile, {});
}

// Passes the names of the tables actually open as well, beside those derived from the main file.
std::optional<QString> outputDestinationRefusal(const QString& destination, const ProjectTables& project) {
    return refusal(destination, project.mainTable().fileName(), tableNames(project));
}

void storeOutputFile(const QString& destination, const QByteArray& bytes, const QString& openMainFile,
                     StoreSync& sync) {
    store(destination, bytes, outputDestinationRefusal(destination, openMainFile), sync);
}

void storeOutputFile(const QString& destination, const QByteArray& bytes, const ProjectTables& project) {
    store(destination, bytes, outputDestinationRefusal(destination, project), project.storeSync());
}

} // namespace jaravel
