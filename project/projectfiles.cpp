#include "project/projectfiles.h"

#include "project/columns.h"
#include "project/filestem.h"
#include "project/filestore.h"
#include "project/openfailure.h"
#include "project/projecttables.h"
#include "project/scenario.h"
#include "project/systemerror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jaravel {

namespace {

QString directoryPart(const QString& mainFile) {
    const int slash = static_cast<int>(mainFile.lastIndexOf(QLatin1Char('/')));
    return slash < 0 ? QString() : mainFile.left(slash + 1);
}

QString namePart(const QString& mainFile) {
    const int slash = static_cast<int>(mainFile.lastIndexOf(QLatin1Char('/')));
    return mainFile.mid(slash + 1);
}

// The folder to ask the system about: "." for a bare name.
QByteArray nativeFolder(const QString& mainFile) {
    const QString dir = directoryPart(mainFile);
    return QFile::encodeName(dir.isEmpty() ? QStringLiteral(".") : dir);
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

bool lexists(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

// A regular file under this very name, not a link to one: only such a file can be a table this program
// made.
bool isRegularFile(const QByteArray& path) {
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Qt decodes a file name that is not valid in the file-name encoding lossily (each bad byte becomes
// U+FFFD), and the name it gives back no longer names the file. Such a name is recognised by a replacement
// character that does not stand for itself: the name as encoded does not exist, while the folder holds an
// entry (or the folder itself is one) that decodes to it.
bool unrepresentable(const QString& path) {
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    if (lexists(QFile::encodeName(path)))
        return false; // a name that holds U+FFFD itself
    const QString dir = directoryPart(path);
    const QByteArray folder = nativeFolder(path);
    if (!lexists(folder))
        return dir.contains(QChar::ReplacementCharacter);
    const QString name = namePart(path);
    const QByteArray encoded = QFile::encodeName(name);
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(d)) {
        const QByteArray raw(entry->d_name);
        if (raw != encoded && QFile::decodeName(raw) == name) {
            found = true;
            break;
        }
    }
    ::closedir(d);
    return found;
}

// True when the file at `path` reads as the main table of a project of this program, read as any file
// from elsewhere is: a copy of a project's main file is one, a text or picture under a similar name is not.
bool isMainTable(const QString& path) {
    Table probe("Table1", mainTableColumns());
    probe.setFileName(path);
    try {
        probe.open();
    } catch (const TableOpenError& e) {
        // A main table holding a NaN or an infinity is still a project's main table.
        return e.cause() == TableOpenError::Cause::NonFiniteValue;
    } catch (const DatabaseError&) {
        return false;
    }
    probe.close();
    return true;
}

// "a", "a e b", "a, b e c".
QString listed(const QStringList& names) {
    if (names.size() <= 1)
        return names.value(0);
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" e ") + names.back();
}

QStringList fileNamesOf(const QStringList& paths) {
    QStringList names;
    for (const QString& path : paths)
        names << namePart(path);
    return names;
}

// "fazenda.jv2 a fazenda.jv0": the nine factor tables of `mainFile`.
QString factorTablesText(const QString& mainFile) {
    const QString stem = ProjectFiles::fileStem(mainFile);
    return stem + QLatin1Char('2') + QStringLiteral(" a ") + stem + QLatin1Char('0');
}

// "ao projeto a" or "aos projetos a e b".
QString toProjects(const QStringList& others) {
    return (others.size() == 1 ? QStringLiteral("ao projeto ") : QStringLiteral("aos projetos ")) +
           listed(fileNamesOf(others));
}

} // namespace

ProjectFiles::ProjectFiles(ProjectTables& tables, UserDialogs& ui, ProjectLock::ReadOnlyCheck readOnly)
    : c_(tables), ui_(ui), readOnly_(std::move(readOnly)) {}

ProjectFiles::~ProjectFiles() = default;

QString ProjectFiles::fileStem(const QString& mainFile) {
    return projectFileStem(mainFile);
}

QString ProjectFiles::siblingFileName(const QString& mainFile, int digit) {
    return directoryPart(mainFile) + fileStem(mainFile) + QString::number(digit);
}

std::array<QString, 10> ProjectFiles::projectFileNames(const QString& mainFile) {
    std::array<QString, 10> names;
    names[0] = mainFile;
    for (int t = 2; t <= 10; ++t)
        names[static_cast<std::size_t>(t - 1)] = siblingFileName(mainFile, t % 10);
    return names;
}

void ProjectFiles::checkProjectName(const QString& mainFile) {
    if (unrepresentable(mainFile))
        throw ProjectNameError(msgNomeIrrepresentavel);
    long nameMax = ::pathconf(nativeFolder(mainFile).constData(), _PC_NAME_MAX);
    if (nameMax <= 0)
        nameMax = NAME_MAX;
    // Each of the ten names needs room for the store's temporary suffix; the lock file ("<stem>.lck") is
    // shorter than a factor table's temporary file. A main file that links elsewhere is stored under the
    // name it points to.
    const QString name = namePart(mainFile);
    const QByteArray encoded = QFile::encodeName(name);
    qsizetype longest = std::max(encoded.size(), QFile::encodeName(fileStem(mainFile)).size() + 1);
    const QByteArray target = realPath(QFile::encodeName(mainFile));
    if (!target.isEmpty())
        longest = std::max(longest, target.size() - target.lastIndexOf('/') - 1);
    if (longest + storeTemporaryExtraLength <= nameMax)
        return;
    QString message = QStringLiteral("O nome do arquivo é longo demais: use no máximo %1 caracteres")
                          .arg(nameMax - storeTemporaryExtraLength);
    if (encoded.size() != name.size())
        message += QStringLiteral(" (cada letra acentuada conta como duas)");
    throw ProjectNameError((message + QLatin1Char('.')).toStdString());
}

QStringList ProjectFiles::sharingMainFiles(const QString& mainFile) {
    const QByteArray folder = nativeFolder(mainFile);
    const QString name = namePart(mainFile);
    const QString stem = fileStem(mainFile);
    // The main file itself under another name (a link or a hard link beside it) is no other project.
    struct stat own {};
    const bool ownExists = ::stat(QFile::encodeName(mainFile).constData(), &own) == 0;
    QStringList others;
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return others;
    while (const dirent* entry = ::readdir(d)) {
        const QString candidate = QFile::decodeName(QByteArray(entry->d_name));
        if (candidate == name || candidate.size() < 3 || fileStem(candidate) != stem)
            continue;
        // The nine factor tables themselves.
        const QChar last = candidate.back();
        if (candidate.size() == stem.size() + 1 && candidate.startsWith(stem) && last >= QLatin1Char('0') &&
            last <= QLatin1Char('9') && last != QLatin1Char('1'))
            continue;
        const QString path = directoryPart(mainFile) + candidate;
        struct stat st {};
        if (::stat((folder + '/' + entry->d_name).constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        if (ownExists && st.st_dev == own.st_dev && st.st_ino == own.st_ino)
            continue;
        if (isMainTable(path))
            others << path;
    }
    ::closedir(d);
    others.sort();
    return others;
}

QString ProjectFiles::heldProject() const {
    return lock_ ? lock_->mainFile() : QString();
}

void ProjectFiles::setNames(const QString& mainFile) {
    directory_ = directoryPart(mainFile);
    stem_ = fileStem(mainFile);
    mainFile_ = mainFile;
}

std::unique_ptr<ProjectLock> ProjectFiles::lockProject(const QString& mainFile, bool shareHeld) {
    ProjectLock::Attempt attempt =
        ProjectLock::acquire(mainFile, shareHeld ? lock_.get() : nullptr, readOnly_);
    switch (attempt.outcome) {
    case ProjectLock::Outcome::Held:
        throw ProjectInUseError();
    case ProjectLock::Outcome::Refused:
        throw ProjectLockError(attempt.message.toStdString());
    case ProjectLock::Outcome::Unneeded:
        return nullptr;
    case ProjectLock::Outcome::Locked:
        break;
    }
    // Nobody else stores these files while the lock is held: whatever temporary file of theirs is there
    // was left by a store that was killed. Only the project's own ten files are meant: its nine factor
    // tables and its main file (through a link, the file it names, which is stored under that name); the
    // factor tables of the project a linked main file belongs to are that project's to clean.
    const QByteArray mainFolder = realPath(nativeFolder(mainFile));
    const QByteArray target = realPath(QFile::encodeName(mainFile));
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray targetFolder = slash < 0 ? QByteArray() : target.left(std::max<qsizetype>(slash, 1));
    for (const ProjectLock::Key& key : attempt.lock->keys()) {
        std::vector<QByteArray> names;
        if (key.folder == mainFolder) {
            for (int digit = 0; digit <= 9; ++digit)
                if (digit != 1)
                    names.push_back(QFile::encodeName(siblingFileName(namePart(mainFile), digit)));
            names.push_back(QFile::encodeName(namePart(mainFile)));
        }
        if (key.folder == mainFolder)
            names.push_back(QFile::encodeName(namePart(scenarioFileName(mainFile))));
        if (slash >= 0 && key.folder == targetFolder)
            names.push_back(target.mid(slash + 1));
        removeStoreLeftovers(key.folder, names);
    }
    return std::move(attempt.lock);
}

void ProjectFiles::storePendingRecords() {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c_.table(t);
        if (table.isOpen() && table.isEditing() && table.isModified()) {
            table.post();
            table.edit();
        }
    }
}

void ProjectFiles::discardPendingRecords() {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c_.table(t);
        if (table.isOpen() && table.isEditing())
            table.cancel();
    }
}

bool ProjectFiles::confirmDiscard(const StorageError& e) {
    return ui_.confirm(QString::fromUtf8(e.what()) + QStringLiteral("\n\n") + u8(msgDescartarAlteracoes));
}

bool ProjectFiles::settlePendingRecords(bool ask) {
    try {
        storePendingRecords();
        return true;
    } catch (const StorageError& e) {
        // A folder gone, a full disk or a table changed by another program would otherwise keep every later
        // New and Open failing for as long as the program runs.
        if (!ask)
            throw;
        if (!confirmDiscard(e))
            return false;
    }
    discardPendingRecords();
    return true;
}

void ProjectFiles::nameTables() {
    // Values typed and not yet stored belong to the project being closed: store them all before closing
    // any table, so that a store that fails leaves every table open as it was. A record left untouched
    // holds nothing typed and is dropped.
    storePendingRecords();
    for (int t = 1; t <= 10; ++t)
        c_.table(t).close();
    for (int t = 10; t >= 2; --t)
        c_.table(t).setFileName(directoryPart(mainFile_) + stem_ + QString::number(t % 10));
    c_.mainTable().setFileName(mainFile_);
}

void ProjectFiles::removeScenarioFile() {
    // A new project starts without scenarios, as its tables start empty: those of a project that had the
    // name before would speak of values it no longer holds. Anything but a scenarios file this program
    // wrote is not the program's and stays (reading it is refused later, and said).
    const QString scenarios = scenarioFileName(mainFile_);
    const QByteArray native = QFile::encodeName(scenarios);
    if (!isRegularFile(native) || !isScenarioFile(scenarios))
        return;
    if (::unlink(native.constData()) != 0 && errno != ENOENT)
        throw StorageError(storeFailureMessage(scenarios, systemErrorText(errno)).toStdString());
}

void ProjectFiles::createTables() {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c_.table(t);
        table.create();
        table.open();
    }
}

void ProjectFiles::abandonProject() {
    // A project that is not shown is not held either, or another copy of the program (or jaravel-avaliar)
    // would be told it is in use; letting go of the lock removes its lock file.
    for (int t = 1; t <= 10; ++t)
        c_.table(t).close();
    lock_.reset();
    opened_ = false;
}

void ProjectFiles::editTables() {
    for (int t = 1; t <= 10; ++t)
        c_.table(t).edit();
}

bool ProjectFiles::newProject() {
    const std::optional<QString> name = ui_.askNewFileName();
    if (!name || name->isEmpty())
        return false;
    // Creating the files of a project that another copy of the program has open would corrupt it.
    std::unique_ptr<ProjectLock> fresh;
    try {
        checkProjectName(*name);
        fresh = lockProject(*name, true);
    } catch (const ProjectInUseError&) {
        ui_.showMessage(u8(msgArquivoEmUso));
        return false;
    } catch (const DatabaseError& e) {
        ui_.showMessage(QString::fromUtf8(e.what()));
        return false;
    }
    // New empties the nine factor tables; another project whose main file leads to them would lose its
    // levels. Such a project is refused rather than asked about: nothing of it can be undone afterwards.
    if (const QStringList others = sharingMainFiles(*name); !others.isEmpty()) {
        ui_.showMessage(
            QStringLiteral(
                "Não é possível criar o projeto %1: as tabelas %2 pertencem também %3, %4 os valores "
                "delas. Escolha outro nome.")
                .arg(namePart(*name), factorTablesText(*name), toProjects(others),
                     others.size() == 1 ? QStringLiteral("que perderia") : QStringLiteral("que perderiam")));
        return false;
    }
    try {
        if (!settlePendingRecords(true))
            return false;
        opened_ = false;
        setNames(*name);
        nameTables();
    } catch (const std::exception& e) {
        ui_.showError(QString::fromUtf8(e.what()));
        return false;
    }
    lock_ = std::move(fresh);
    try {
        removeScenarioFile();
        createTables();
        editTables();
        c_.mainTable().setInteger(column::MOTOR, storedValue(Tariff::NotChosen));
    } catch (const std::exception& e) {
        abandonProject();
        ui_.showError(QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

bool ProjectFiles::open(const QString& mainFile, bool ask) {
    checkProjectName(mainFile);
    std::unique_ptr<ProjectLock> fresh = lockProject(mainFile, true);
    if (!settlePendingRecords(ask))
        return false;
    opened_ = true;
    setNames(mainFile);
    nameTables();
    lock_ = std::move(fresh);
    try {
        for (int t = 1; t <= 10; ++t)
            c_.table(t).open();
        editTables();
    } catch (...) {
        abandonProject();
        throw;
    }
    return true;
}

void ProjectFiles::openProjectFile(const QString& mainFile) {
    open(mainFile, false);
}

bool ProjectFiles::openProject() {
    const std::optional<QString> name = ui_.askOpenFileName();
    if (!name || name->isEmpty())
        return false;
    return openProject(*name);
}

bool ProjectFiles::openProject(const QString& mainFile) {
    try {
        if (!open(mainFile, true))
            return false;
    } catch (const StorageError& e) {
        ui_.showError(QString::fromUtf8(e.what()));
        return false;
    } catch (const DatabaseError& e) {
        // Which file and why, so that a missing file can be told from a damaged one; the same words as
        // jaravel-avaliar.
        ui_.showMessage(openFailureText(e));
        return false;
    }
    warnOfSharedTables(mainFile);
    return true;
}

void ProjectFiles::warnOfSharedTables(const QString& mainFile) {
    const QStringList others = sharingMainFiles(mainFile);
    if (others.isEmpty())
        return;
    // Said once per run for a project and the projects it shares with; reopening it says nothing new.
    QByteArray real = realPath(QFile::encodeName(mainFile));
    if (real.isEmpty())
        real = QFile::encodeName(mainFile);
    const QString key = QFile::decodeName(real) + QLatin1Char('\n') + others.join(QLatin1Char('\n'));
    if (warnedShared_.contains(key))
        return;
    warnedShared_.insert(key);
    ui_.showMessage(QStringLiteral("As tabelas %1 deste projeto pertencem também %2: o que for gravado nelas "
                                   "muda também %3.")
                        .arg(factorTablesText(mainFile), toProjects(others),
                             others.size() == 1 ? QStringLiteral("esse outro projeto")
                                                : QStringLiteral("esses outros projetos")));
}

void ProjectFiles::deleteProject() {
    const std::optional<QString> name = ui_.askDeleteFileName();
    if (!name || name->isEmpty())
        return;
    try {
        checkProjectName(*name);
    } catch (const ProjectNameError& e) {
        ui_.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    if (!QFileInfo::exists(*name))
        return;
    // A project held open, here or by another copy of the program, is not deleted: its lock is taken
    // afresh, never shared with the project open here. Holding it while asking keeps what the question
    // lists true until the answer.
    std::unique_ptr<ProjectLock> lock;
    try {
        lock = lockProject(*name, false);
    } catch (const ProjectInUseError&) {
        ui_.showMessage(u8(msgArquivoEmUso));
        return;
    } catch (const ProjectLockError& e) {
        ui_.showMessage(QString::fromUtf8(e.what()));
        return;
    }
    // The siblings are named by the same rule as New and Open, so exactly this project's files go; the
    // factor tables stay when another project's main file leads to them too.
    const QStringList others = sharingMainFiles(*name);
    const auto names = projectFileNames(*name);
    // A link, folder, FIFO or device where a factor table belongs was not made by this program: it stays.
    QStringList doomed{*name};
    QStringList kept;
    // The scenarios file belongs to the factor tables' stem: it goes and stays with them.
    const QString scenarios = scenarioFileName(*name);
    if (others.isEmpty()) {
        for (std::size_t i = 1; i < names.size(); ++i) {
            const QByteArray native = QFile::encodeName(names[i]);
            if (isRegularFile(native))
                doomed << names[i];
            else if (lexists(native))
                kept << QDir::toNativeSeparators(names[i]);
        }
        const QByteArray native = QFile::encodeName(scenarios);
        if (isRegularFile(native))
            doomed << scenarios;
        else if (lexists(native))
            kept << QDir::toNativeSeparators(scenarios);
    }
    QString question = u8(msgDesejaApagar);
    for (const QString& file : doomed)
        question += QLatin1Char('\n') + QDir::toNativeSeparators(file);
    if (!kept.isEmpty())
        question += QString::fromUtf8("\n\nFicam, por não serem tabelas do projeto:\n") +
                    kept.join(QLatin1Char('\n'));
    if (!others.isEmpty()) {
        question += QStringLiteral("\n\nAs tabelas %1 ficam: pertencem também %2.")
                        .arg(factorTablesText(*name), toProjects(others));
        if (lexists(QFile::encodeName(scenarios)))
            question += QStringLiteral(" Fica também o arquivo de cenários %1.")
                            .arg(QDir::toNativeSeparators(scenarios));
    }
    if (!ui_.confirm(question))
        return;
    if (!QFile::remove(*name)) {
        ui_.showMessage(u8(msgArquivoEmUso));
        return;
    }
    for (qsizetype i = 1; i < doomed.size(); ++i)
        QFile::remove(doomed[i]);
}

void ProjectFiles::closeProject() {
    nameTables();
    lock_.reset();
}

bool ProjectFiles::closeProjectForExit() {
    try {
        closeProject();
        return true;
    } catch (const StorageError& e) {
        if (!confirmDiscard(e))
            return false;
    }
    discardPendingRecords();
    closeProject();
    return true;
}

} // namespace jaravel
