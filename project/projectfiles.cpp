#include "projectfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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

// The file-name part less its last three characters, followed by "jv": the dot stays in the stem only when
// the extension has exactly three characters.
QString stemOf(const QString& mainFile) {
    const QString name = namePart(mainFile);
    return name.left(std::max<qsizetype>(0, name.size() - 3)) + QStringLiteral("jv");
}

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

bool samePath(const QString& a, const QString& b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

ProjectFiles::ProjectFiles(TFContainer& container, ProjectUi& ui) : c_(container), ui_(ui) {}

ProjectFiles::~ProjectFiles() = default;

QString ProjectFiles::siblingFileName(const QString& mainFile, int digit) {
    return directoryPart(mainFile) + stemOf(mainFile) + QString::number(digit);
}

std::array<QString, 10> ProjectFiles::projectFileNames(const QString& mainFile) {
    std::array<QString, 10> names;
    names[0] = mainFile;
    for (int t = 2; t <= 10; ++t)
        names[static_cast<std::size_t>(t - 1)] = siblingFileName(mainFile, t % 10);
    return names;
}

QString ProjectFiles::heldProject() const {
    return lock_ ? lock_->mainFile() : QString();
}

bool ProjectFiles::holds(const QString& mainFile) const {
    return lock_ && samePath(lock_->mainFile(), mainFile);
}

void ProjectFiles::setNames(const QString& mainFile) {
    directory_ = directoryPart(mainFile);
    stem_ = stemOf(mainFile);
    mainFile_ = mainFile;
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

void ProjectFiles::NomearTabelas() {
    // Values typed and not yet stored belong to the project being closed: store them before closing. A
    // record left untouched holds nothing typed and is dropped.
    for (int t = 1; t <= 10; ++t) {
        Table& table = c_.table(t);
        if (table.isOpen() && table.isEditing() && table.isModified())
            table.post();
        table.close();
    }
    for (int t = 10; t >= 2; --t)
        c_.table(t).setFileName(directoryPart(mainFile_) + stem_ + QString::number(t % 10));
    c_.Table1.setFileName(mainFile_);
}

void ProjectFiles::CriarTabelas() {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c_.table(t);
        table.create();
        table.open();
    }
}

void ProjectFiles::EditarTabelas() {
    for (int t = 1; t <= 10; ++t)
        c_.table(t).edit();
}

void ProjectFiles::Novo1Click() {
    const std::optional<QString> name = ui_.askNewFileName();
    if (!name || name->isEmpty())
        return;
    // Creating the files of a project that another copy of the program has open would corrupt it.
    const bool same = holds(*name);
    std::unique_ptr<ProjectLock> fresh;
    if (!same) {
        // Where no lock file can be made (read-only media) nobody else can hold the project either: go on
        // without a lock and let the stores report what fails.
        fresh = ProjectLock::tryAcquire(*name);
        if (!fresh && ProjectLock::isHeld(*name)) {
            ui_.showMessage(u8(msgArquivoEmUso));
            return;
        }
    }
    try {
        storePendingRecords();
        opened_ = false;
        setNames(*name);
        NomearTabelas();
        if (!same)
            lock_ = std::move(fresh);
        CriarTabelas();
        EditarTabelas();
        c_.Table1.setInteger("MOTOR", 100);
    } catch (const std::exception& e) {
        ui_.showError(QString::fromUtf8(e.what()));
        return;
    }
    ui_.projectCreated();
}

void ProjectFiles::openProject(const QString& mainFile) {
    const bool same = holds(mainFile);
    std::unique_ptr<ProjectLock> fresh;
    if (!same) {
        // A project on read-only media opens without a lock (see Novo1Click).
        fresh = ProjectLock::tryAcquire(mainFile);
        if (!fresh && ProjectLock::isHeld(mainFile))
            throw ProjectInUseError();
    }
    storePendingRecords();
    opened_ = true;
    setNames(mainFile);
    NomearTabelas();
    if (!same)
        lock_ = std::move(fresh);
    for (int t = 1; t <= 10; ++t)
        c_.table(t).open();
    EditarTabelas();
}

void ProjectFiles::Abrir1Click() {
    const std::optional<QString> name = ui_.askOpenFileName();
    if (!name || name->isEmpty())
        return;
    try {
        openProject(*name);
    } catch (const ProjectInUseError&) {
        ui_.showMessage(u8(msgArquivoEmUso));
        return;
    } catch (const StorageError& e) {
        // Storing the values of the project being left failed: it stays open as it was.
        ui_.showError(QString::fromUtf8(e.what()));
        return;
    } catch (const DatabaseError&) {
        ui_.showMessage(u8(msgTabelaInapropriada));
        return;
    }
    ui_.projectOpened();
}

void ProjectFiles::Apagar1Click() {
    const std::optional<QString> name = ui_.askDeleteFileName();
    if (!name || name->isEmpty())
        return;
    if (!QFileInfo::exists(*name))
        return;
    if (!ui_.confirm(u8(msgDesejaApagar) + QLatin1Char('\n') + *name))
        return;
    // A project held open, here or by another copy of the program, is not deleted.
    std::unique_ptr<ProjectLock> lock = ProjectLock::tryAcquire(*name);
    if (!lock || !QFile::remove(*name)) {
        ui_.showMessage(u8(msgArquivoEmUso));
        return;
    }
    // The siblings are named by the same rule as New and Open, so exactly this project's files go.
    const auto names = projectFileNames(*name);
    for (std::size_t i = 1; i < names.size(); ++i)
        QFile::remove(names[i]);
}

void ProjectFiles::closeProject() {
    NomearTabelas();
    lock_.reset();
}

} // namespace jaravel
