// The project tables under file-system faults: a full disk, a read-only directory, a file held by the
// system, table files deleted or replaced behind the program's back, and values no table column can hold.
// Whatever happens, nothing the user typed is lost, the files on disk stay whole and no NaN or infinity
// reaches a file.
#include "project/filestore.h"
#include "project/projectfiles.h"
#include "tests/fixtures/withoutpermissionoverride.h"
#include "tests/project/paradoxfixtures.h"
#include "tests/project/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <limits>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace jaravel;
using jaravel::testing::WithoutPermissionOverride;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// Every file of a directory with its bytes; lock files are left out (they come and go with the locks).
std::map<QString, QByteArray> snapshot(const QString& dir) {
    std::map<QString, QByteArray> files;
    for (const QString& name :
         QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name))
        if (!name.endsWith(".lck"))
            files[name] = fileBytes(dir + "/" + name);
    return files;
}

QStringList names(const std::map<QString, QByteArray>& files) {
    QStringList l;
    for (const auto& [name, bytes] : files)
        l << name;
    return l;
}

std::string native(const QString& path) {
    return QDir::toNativeSeparators(path).toStdString();
}

// A column of the first row of a table file, read straight from disk.
std::optional<double> storedValue(const QString& file, const std::string& column) {
    const paradox::Table t = paradox::readTableFile(file);
    for (std::size_t i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name == column && !t.records.empty())
            return paradox::readNumber(t.fields, t.records.front(), static_cast<int>(i));
    return std::nullopt;
}

// Fails for any NaN or infinity in any numeric field of any row of a table file.
void expectOnlyFiniteNumbers(const QString& file) {
    const paradox::Table t = paradox::readTableFile(file);
    for (std::size_t r = 0; r < t.records.size(); ++r)
        for (std::size_t i = 0; i < t.fields.size(); ++i) {
            if (!paradox::isNumeric(t.fields[i].type))
                continue;
            const std::optional<double> v = paradox::readNumber(t.fields, t.records[r], static_cast<int>(i));
            EXPECT_TRUE(!v || std::isfinite(*v)) << native(file) << " row " << r << " " << t.fields[i].name;
        }
}

// ---- Faults, each undone when its guard goes ----

class FaultGuard {
public:
    virtual ~FaultGuard() = default;
};

// A file-size limit (ulimit -f): writes past `bytes` into any file fail with EFBIG. The signal that would
// kill the process is ignored, so the writer sees the error. Only the soft limit is lowered, so it can
// always be raised back.
class FileSizeLimit : public FaultGuard {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit lowered = old_;
        lowered.rlim_cur = bytes;
        active_ = ::setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~FileSizeLimit() override {
        if (active_)
            ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    bool active() const { return active_; }

private:
    rlimit old_{};
    void (*oldHandler_)(int) = SIG_DFL;
    bool active_ = false;
};

// The flush calls of the project under test: the system's, or, while the disk is full, a data write-out
// that fails with ENOSPC, as a file system that allocates blocks only on write-out reports it.
class TestDisk final : public StoreSync {
public:
    bool full = false;
    int writeOutData(int fd) override {
        if (full) {
            errno = ENOSPC;
            return -1;
        }
        return systemStoreSync().writeOutData(fd);
    }
    int syncData(int fd) override { return systemStoreSync().syncData(fd); }
    int syncDirectory(int fd) override { return systemStoreSync().syncDirectory(fd); }
};

// A full disk under every store of the project.
class FullDisk : public FaultGuard {
public:
    explicit FullDisk(TestDisk& disk) : disk_(disk) { disk_.full = true; }
    ~FullDisk() override { disk_.full = false; }

private:
    TestDisk& disk_;
};

// A directory nobody may write into (read-only media, a share mounted read-only).
class ReadOnlyDirectory : public FaultGuard {
public:
    explicit ReadOnlyDirectory(QString dir) : dir_(std::move(dir)) {
        const QByteArray d = QFile::encodeName(dir_);
        ::chmod(d.constData(), 0555);
        override_ = std::make_unique<WithoutPermissionOverride>();
        const QByteArray probe = QFile::encodeName(dir_ + "/.sonda");
        const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            ::close(fd);
            ::unlink(probe.constData());
            return;
        }
        active_ = true;
    }
    ~ReadOnlyDirectory() override {
        override_.reset();
        ::chmod(QFile::encodeName(dir_).constData(), 0755);
    }
    bool active() const { return active_; }

private:
    QString dir_;
    std::unique_ptr<WithoutPermissionOverride> override_;
    bool active_ = false;
};

// A file the system refuses to remove or replace (the immutable attribute), as a file held by the system
// would be.
class ImmutableFile : public FaultGuard {
public:
    explicit ImmutableFile(const QString& file) {
        fd_ = ::open(QFile::encodeName(file).constData(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0)
            return;
        int flags = 0;
        if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0)
            return;
        flags |= FS_IMMUTABLE_FL;
        active_ = ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ~ImmutableFile() override {
        if (active_) {
            int flags = 0;
            if (::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
                flags &= ~FS_IMMUTABLE_FL;
                ::ioctl(fd_, FS_IOC_SETFLAGS, &flags);
            }
        }
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool active() const { return active_; }

private:
    int fd_ = -1;
    bool active_ = false;
};

enum class Fault { DiskFull, FileSizeLimit, ReadOnlyDirectory, ImmutableMainFile };

const char* faultName(Fault f) {
    switch (f) {
    case Fault::DiskFull:
        return "DiskFull";
    case Fault::FileSizeLimit:
        return "FileSizeLimit";
    case Fault::ReadOnlyDirectory:
        return "ReadOnlyDirectory";
    case Fault::ImmutableMainFile:
        return "ImmutableMainFile";
    }
    return "?";
}

// Applies `fault` to the project directory `dir` (main file `mainFile`) whose stores go to `disk`; null
// when this machine cannot produce it.
std::unique_ptr<FaultGuard> applyFault(Fault fault, TestDisk& disk, const QString& dir,
                                       const QString& mainFile) {
    switch (fault) {
    case Fault::DiskFull:
        return std::make_unique<FullDisk>(disk);
    case Fault::FileSizeLimit: {
        // Smaller than any table file (a header alone takes 2 KiB).
        auto g = std::make_unique<FileSizeLimit>(1024);
        return g->active() ? std::move(g) : nullptr;
    }
    case Fault::ReadOnlyDirectory: {
        auto g = std::make_unique<ReadOnlyDirectory>(dir);
        return g->active() ? std::move(g) : nullptr;
    }
    case Fault::ImmutableMainFile: {
        auto g = std::make_unique<ImmutableFile>(mainFile);
        return g->active() ? std::move(g) : nullptr;
    }
    }
    return nullptr;
}

// Values already stored in the main record, and the values typed over them but not yet stored.
constexpr double storedProdmi = 1000, storedPpal = 2;
constexpr double typedProdmi = 2000, typedPpal = 3.5, typedMesesop = 6;

// A project directory "p" (where the faults strike) inside a scratch directory that stays writable.
class FaultTest : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir("p"));
    }
    QString outside(const QString& name) const { return dir.filePath(name); }
    QString projectDir() const { return dir.filePath("p"); }
    QString inside(const QString& name) const { return projectDir() + "/" + name; }

    void newProject(const QString& file) {
        ui.files.push_back(file);
        runNew(files, ui);
    }
    void openProject(const QString& file) {
        ui.files.push_back(file);
        runOpen(files, ui);
    }

    // The project `file`, open: its main record holds the stored values on disk and has the typed values
    // over them; its MESESOP table inserts its first record with a value typed. Nothing typed is stored.
    void openWithTypedValues(const QString& file) {
        newProject(file);
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
        c.mainTable().setFloat("PRODMI", storedProdmi);
        c.mainTable().setFloat("PPAL", storedPpal);
        c.mainTable().post();
        c.mainTable().edit();
        c.mainTable().setFloat("PRODMI", typedProdmi);
        c.mainTable().setFloat("PPAL", typedPpal);
        c.table(3).setFloat("MESESOP", typedMesesop);
        ui.forget();
    }

    // The typed values are still there, in records still being edited or inserted.
    void expectTypedValuesKept() {
        ASSERT_TRUE(c.mainTable().isOpen());
        EXPECT_EQ(c.mainTable().mode(), Table::Mode::Edit);
        EXPECT_TRUE(c.mainTable().isModified());
        EXPECT_EQ(c.mainTable().asFloat("PRODMI"), typedProdmi);
        EXPECT_EQ(c.mainTable().asFloat("PPAL"), typedPpal);
        EXPECT_EQ(c.mainTable().asInteger("MOTOR"), 100);
        EXPECT_EQ(c.mainTable().recordCount(), 1);
        EXPECT_EQ(c.mainTable().rowValue(0, "PRODMI"),
                  storedProdmi); // the stored row is still what the file holds
        ASSERT_TRUE(c.table(3).isOpen());
        EXPECT_EQ(c.table(3).mode(), Table::Mode::Insert);
        EXPECT_EQ(c.table(3).asFloat("MESESOP"), typedMesesop);
        EXPECT_EQ(c.table(3).recordCount(), 0);
    }

    QTemporaryDir dir;
    TestDisk disk;
    ProjectTables c{disk};
    ScriptedUi ui;
    ProjectFiles files{c, ui};
};

// ---- Storing while the disk is full or the directory read-only ----

struct StoreCase {
    const char* name;
    int table; // the table whose file the failing store names
    // Does the storing thing; returns the error thrown or shown, empty when there was none.
    std::function<QString(FaultTest&)> act;
};

QString thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const StorageError& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

const StoreCase storeCases[] = {
    {"Post", 1, [](FaultTest& t) { return thrown([&] { t.c.mainTable().post(); }); }},
    {"Next", 1, [](FaultTest& t) { return thrown([&] { t.c.mainTable().next(); }); }},
    {"First", 1, [](FaultTest& t) { return thrown([&] { t.c.mainTable().first(); }); }},
    {"Append", 1, [](FaultTest& t) { return thrown([&] { t.c.mainTable().append(); }); }},
    {"PostOfANewRecord", 3, [](FaultTest& t) { return thrown([&] { t.c.table(3).post(); }); }},
    {"NextOfANewRecord", 3, [](FaultTest& t) { return thrown([&] { t.c.table(3).next(); }); }},
    {"CloseProject", 1, [](FaultTest& t) { return thrown([&] { t.files.closeProject(); }); }},
    // Leaving the project stores what was typed first; when that fails, the user is told why and asked
    // whether to drop it: answered No, the project stays as it was.
    {"OpenAnotherProject", 1,
     [](FaultTest& t) {
         t.ui.answer = false;
         t.openProject(t.outside("outro.jrv"));
         return t.ui.questions.value(0).section("\n\n", 0, 0);
     }},
    {"NewProjectElsewhere", 1,
     [](FaultTest& t) {
         t.ui.answer = false;
         t.newProject(t.outside("novo.jrv"));
         return t.ui.questions.value(0).section("\n\n", 0, 0);
     }},
};

void PrintTo(const StoreCase& s, std::ostream* os) {
    *os << s.name;
}

class FaultStore : public FaultTest, public ::testing::WithParamInterface<std::tuple<Fault, StoreCase>> {};

TEST_P(FaultStore, FailsWithAClearMessageKeepingTheFileAndWhatWasTyped) {
    const auto& [fault, action] = GetParam();
    // The other projects live outside the faulty directory.
    newProject(outside("outro.jrv"));
    ASSERT_TRUE(ui.errors.isEmpty());
    openWithTypedValues(inside("a.jrv"));
    const QString failing = c.table(action.table).fileName();
    const auto before = snapshot(projectDir());
    ASSERT_EQ(before.size(), 10u);

    QString error;
    {
        const auto guard = applyFault(fault, disk, projectDir(), inside("a.jrv"));
        if (!guard) {
            // A read-only directory is made for any user, root included (WithoutPermissionOverride).
            ASSERT_TRUE(fault != Fault::ReadOnlyDirectory)
                << "the directory stayed writable for this process";
            GTEST_SKIP() << faultName(fault) << " cannot be produced on this machine";
        }
        error = action.act(*this);
    }

    EXPECT_TRUE(error.startsWith(
        QString::fromStdString("Não foi possível gravar o arquivo " + native(failing) + ": ")))
        << "error: " << error.toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
    EXPECT_EQ(ui.created + ui.opened, 0);
    EXPECT_EQ(snapshot(projectDir()), before)
        << "files now: " << names(snapshot(projectDir())).join(' ').toStdString();
    EXPECT_EQ(storedValue(inside("a.jrv"), "PRODMI"), storedProdmi);
    EXPECT_EQ(storedValue(inside("a.jrv"), "PPAL"), storedPpal);
    EXPECT_FALSE(QFileInfo::exists(outside("novo.jrv")));
    expectTypedValuesKept();

    // Once there is room again, the same records store normally.
    c.mainTable().post();
    c.table(3).post();
    EXPECT_EQ(storedValue(inside("a.jrv"), "PRODMI"), typedProdmi);
    EXPECT_EQ(storedValue(inside("a.jv3"), "MESESOP"), typedMesesop);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultStore,
                         ::testing::Combine(::testing::Values(Fault::DiskFull, Fault::FileSizeLimit,
                                                              Fault::ReadOnlyDirectory),
                                            ::testing::ValuesIn(storeCases)),
                         [](const auto& info) {
                             return std::string(faultName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

// The message names the cause in Portuguese, so the user knows what to do about it.
struct CauseCase {
    Fault fault;
    const char* word;
    const char* wrongWord; // the message of a cause this one is mistaken for
};

void PrintTo(const CauseCase& c, std::ostream* os) {
    *os << faultName(c.fault);
}

class FaultCause : public FaultTest, public ::testing::WithParamInterface<CauseCase> {};

TEST_P(FaultCause, IsNamedInPortuguese) {
    openWithTypedValues(inside("a.jrv"));
    QString error;
    {
        const auto guard = applyFault(GetParam().fault, disk, projectDir(), inside("a.jrv"));
        if (!guard) {
            // A read-only directory is made for any user, root included (WithoutPermissionOverride).
            ASSERT_TRUE(GetParam().fault != Fault::ReadOnlyDirectory)
                << "the directory stayed writable for this process";
            GTEST_SKIP() << faultName(GetParam().fault) << " cannot be produced on this machine";
        }
        error = thrown([&] { c.mainTable().post(); });
    }
    EXPECT_TRUE(error.contains(QString::fromUtf8(GetParam().word), Qt::CaseInsensitive))
        << error.toStdString();
    EXPECT_FALSE(error.contains(QString::fromUtf8(GetParam().wrongWord), Qt::CaseInsensitive))
        << error.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultCause,
    ::testing::Values(CauseCase{Fault::DiskFull, "não há espaço livre no disco", "tamanho"},
                      // The disk may have room: the limit is said, not a full disk.
                      CauseCase{Fault::FileSizeLimit, "o arquivo passaria do tamanho máximo permitido",
                                "espaço livre"},
                      CauseCase{Fault::ReadOnlyDirectory, "permissão", "espaço livre"}),
    [](const auto& info) { return std::string(faultName(info.param.fault)); });

// ---- New and Delete in a read-only directory, Delete of a file the system holds ----

class FaultNew : public FaultTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FaultNew, IntoAReadOnlyDirectoryShowsTheErrorAndLosesNothing) {
    const bool overExisting = GetParam();
    if (overExisting) {
        newProject(inside("n.jrv"));
        c.mainTable().setFloat("PRODMI", 5);
        c.mainTable().post();
        files.closeProject();
    }
    openWithTypedValues(outside("a.jrv"));
    const auto before = snapshot(projectDir());
    {
        const auto guard = applyFault(Fault::ReadOnlyDirectory, disk, projectDir(), {});
        ASSERT_TRUE(guard) << "the directory stayed writable for this process";
        newProject(inside("n.jrv"));
    }
    ASSERT_EQ(ui.errors.size(), 1) << "plain messages: " << ui.messages.join("; ").toStdString();
    EXPECT_TRUE(ui.errors[0].startsWith(QString::fromUtf8("Não foi possível")) &&
                ui.errors[0].contains("n.jrv"))
        << ui.errors[0].toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
    EXPECT_EQ(ui.created, 0);
    EXPECT_EQ(snapshot(projectDir()), before);
    if (overExisting) {
        EXPECT_EQ(storedValue(inside("n.jrv"), "PRODMI"), 5.0);
    }

    // The project being left keeps everything typed into it.
    ui.forget();
    openProject(outside("a.jrv"));
    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(c.mainTable().asFloat("PRODMI"), typedProdmi);
    EXPECT_EQ(c.mainTable().asFloat("PPAL"), typedPpal);
    EXPECT_EQ(c.table(3).asFloat("MESESOP"), typedMesesop);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultNew, ::testing::Bool(), [](const auto& info) {
    return info.param ? "OverAnExistingProject" : "UnderAFreshName";
});

class FaultDelete : public FaultTest, public ::testing::WithParamInterface<Fault> {};

TEST_P(FaultDelete, OfAProjectThatCannotBeRemovedIsReportedAsInUse) {
    newProject(inside("a.jrv"));
    c.mainTable().setFloat("PRODMI", storedProdmi);
    c.mainTable().post();
    newProject(outside("outro.jrv")); // the project is no longer held
    ui.forget();
    const auto before = snapshot(projectDir());
    ASSERT_EQ(before.size(), 10u);
    {
        const auto guard = applyFault(GetParam(), disk, projectDir(), inside("a.jrv"));
        if (!guard) {
            // A read-only directory is made for any user, root included (WithoutPermissionOverride).
            ASSERT_TRUE(GetParam() != Fault::ReadOnlyDirectory)
                << "the directory stayed writable for this process";
            GTEST_SKIP() << faultName(GetParam()) << " cannot be produced on this machine";
        }
        ui.files.push_back(inside("a.jrv"));
        files.deleteProject();
    }
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Este Arquivo está em uso")});
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_EQ(snapshot(projectDir()), before);
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultDelete,
                         ::testing::Values(Fault::ReadOnlyDirectory, Fault::ImmutableMainFile),
                         [](const auto& info) { return std::string(faultName(info.param)); });

// A project on read-only media can be opened and read; only storing fails, and says so.
TEST_F(FaultTest, OpenOfAProjectInAReadOnlyDirectoryReadsIt) {
    openWithTypedValues(inside("a.jrv"));
    newProject(outside("outro.jrv"));
    ui.forget();
    const auto guard = applyFault(Fault::ReadOnlyDirectory, disk, projectDir(), {});
    ASSERT_TRUE(guard) << "the directory stayed writable for this process";
    openProject(inside("a.jrv"));
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
    ASSERT_EQ(ui.opened, 1);
    EXPECT_EQ(c.mainTable().asFloat("PRODMI"), typedProdmi);
    c.mainTable().setFloat("PPAL", 9);
    EXPECT_THROW(c.mainTable().post(), StorageError);
    EXPECT_EQ(c.mainTable().asFloat("PPAL"), 9.0);
}

// ---- Table files deleted or replaced by another program while the project is open ----

// A deleted table file is written again from the rows the program holds.
TEST_F(FaultTest, ADeletedTableFileIsWrittenAgainFromMemory) {
    openWithTypedValues(inside("a.jrv"));
    ASSERT_TRUE(QFile::remove(inside("a.jrv")));
    ASSERT_TRUE(QFile::remove(inside("a.jv3")));
    EXPECT_NO_THROW(c.mainTable().post());
    EXPECT_NO_THROW(c.table(3).next());
    EXPECT_EQ(storedValue(inside("a.jrv"), "PRODMI"), typedProdmi);
    EXPECT_EQ(storedValue(inside("a.jrv"), "MOTOR"), 100.0);
    EXPECT_EQ(storedValue(inside("a.jv3"), "MESESOP"), typedMesesop);

    c.mainTable().edit();
    c.mainTable().setFloat("PPAL", 4);
    openProject(inside("a.jrv"));
    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(c.mainTable().asFloat("PPAL"), 4.0);
    EXPECT_EQ(c.table(3).asFloat("MESESOP"), typedMesesop);
}

// A table file that another program put in place of the open one (a copy of another project, a file that
// is no table at all) is not written over: storing it fails with a message, and the record keeps what was
// typed.
struct Replacement {
    const char* name;
    std::function<bool(const QString& target, const QString& otherProject)> replace;
};

void PrintTo(const Replacement& r, std::ostream* os) {
    *os << r.name;
}

class FaultReplaced : public FaultTest, public ::testing::WithParamInterface<Replacement> {};

TEST_P(FaultReplaced, TableFileIsNotWrittenOverSilently) {
    newProject(outside("b.jrv"));
    c.mainTable().setFloat("PRODMI", 7);
    c.mainTable().post();
    openWithTypedValues(inside("a.jrv"));
    ASSERT_TRUE(GetParam().replace(inside("a.jrv"), outside("b.jrv")));
    const QByteArray theirs = fileBytes(inside("a.jrv"));

    EXPECT_THROW(c.mainTable().post(), StorageError);
    EXPECT_THROW(c.mainTable().next(), StorageError);
    EXPECT_EQ(fileBytes(inside("a.jrv")), theirs);
    expectTypedValuesKept();

    ui.answer = false;             // keep what was typed
    openProject(outside("b.jrv")); // leaving stores what was typed: refused the same way
    EXPECT_EQ(ui.questions.size(), 1);
    EXPECT_EQ(ui.opened, 0);
    EXPECT_EQ(fileBytes(inside("a.jrv")), theirs);
    expectTypedValuesKept();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultReplaced,
    ::testing::Values(Replacement{"OverwrittenInPlaceByAnotherProjectsTable",
                                  [](const QString& target, const QString& other) {
                                      return writeBytes(target, fileBytes(other));
                                  }},
                      Replacement{"RenamedOverByAFileThatIsNoTable",
                                  [](const QString& target, const QString&) {
                                      return writeBytes(target + ".novo", QByteArray(4096, 'x')) &&
                                             ::rename(QFile::encodeName(target + ".novo").constData(),
                                                      QFile::encodeName(target).constData()) == 0;
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Tables that another program set to a collation this program has no name for ----

struct CollationCase {
    const char* name;
    const char* sortOrder;
    std::uint8_t sortOrderId;
    std::uint16_t codePage;
};

void PrintTo(const CollationCase& c, std::ostream* os) {
    *os << c.name;
}

class FaultCollation : public FaultTest, public ::testing::WithParamInterface<CollationCase> {};

// The numbers stored do not depend on the collation: such a table stores like any other, keeps its
// collation, and leaving its project for another one is not refused.
TEST_P(FaultCollation, TablesStoreAndKeepIt) {
    const CollationCase& k = GetParam();
    newProject(outside("b.jrv"));
    newProject(inside("a.jrv"));
    c.mainTable().setFloat("PRODMI", storedProdmi);
    c.mainTable().post();
    newProject(outside("b.jrv"));
    for (const char* name : {"a.jrv", "a.jv3"})
        ASSERT_TRUE(
            writeBytes(inside(name), paradox::testing::withCollation(fileBytes(inside(name)), k.sortOrder,
                                                                     k.sortOrderId, k.codePage)));
    ui.forget();
    openProject(inside("a.jrv"));
    ASSERT_EQ(ui.opened, 1) << ui.messages.join("; ").toStdString() << ui.errors.join("; ").toStdString();
    c.mainTable().setFloat("PRODMI", typedProdmi);
    c.table(3).setFloat("MESESOP", typedMesesop);
    EXPECT_NO_THROW(c.mainTable().post());
    EXPECT_NO_THROW(c.table(3).post());
    c.mainTable().edit();
    c.mainTable().setFloat("PPAL", typedPpal);

    ui.forget();
    openProject(outside("b.jrv")); // stores PPAL on the way out
    EXPECT_EQ(ui.opened, 1);
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
    EXPECT_EQ(storedValue(inside("a.jrv"), "PRODMI"), typedProdmi);
    EXPECT_EQ(storedValue(inside("a.jrv"), "PPAL"), typedPpal);
    EXPECT_EQ(storedValue(inside("a.jv3"), "MESESOP"), typedMesesop);
    for (const char* name : {"a.jrv", "a.jv3"}) {
        const QByteArray stored = fileBytes(inside(name));
        EXPECT_EQ(paradox::testing::collationName(stored), k.sortOrder) << name;
        EXPECT_EQ(static_cast<unsigned char>(stored[0x29]), k.sortOrderId) << name;
        EXPECT_EQ(paradox::testing::le16(stored, 0x6A), k.codePage) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, FaultCollation,
                         ::testing::Values(CollationCase{"Intl850", "intl850", 0x54, 850},
                                           CollationCase{"China", "china", 0x03, 936},
                                           CollationCase{"Nordan40", "nordan40", 0xE6, 865}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Values no column can hold ----

struct ValueCase {
    const char* name;
    int table;
    const char* column;
    double value;
    std::optional<double> stored; // what the file holds afterwards; nullopt: refused, the old value stays
};

void PrintTo(const ValueCase& v, std::ostream* os) {
    *os << v.name;
}

class FaultValues : public FaultTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(FaultValues, NeverPutNaNOrInfinityIntoAFile) {
    const ValueCase& v = GetParam();
    newProject(inside("a.jrv"));
    Table& table = c.table(v.table);
    table.setValue(v.column, 42);
    if (v.stored) {
        EXPECT_NO_THROW(table.setValue(v.column, v.value));
    } else {
        EXPECT_THROW(table.setValue(v.column, v.value), DatabaseError);
        EXPECT_EQ(table.asFloat(v.column), 42.0);
    }
    table.post();
    const std::optional<double> onDisk = storedValue(table.fileName(), v.column);
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_EQ(*onDisk, v.stored.value_or(42.0));
    expectOnlyFiniteNumbers(table.fileName());
}

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultValues,
    ::testing::Values(ValueCase{"Huge", 1, "PRODMI", 1e308, 1e308},
                      ValueCase{"HugeNegative", 1, "PRODMI", -1e308, -1e308},
                      ValueCase{"Largest", 1, "PRODMI", std::numeric_limits<double>::max(),
                                std::numeric_limits<double>::max()},
                      ValueCase{"Tiniest", 1, "PRODMI", std::numeric_limits<double>::denorm_min(),
                                std::numeric_limits<double>::denorm_min()},
                      ValueCase{"NegativeZero", 1, "PRODMI", -0.0, 0.0},
                      ValueCase{"NaN", 1, "PRODMI", nan, std::nullopt},
                      ValueCase{"NegativeNaN", 1, "PPAL", -nan, std::nullopt},
                      ValueCase{"Infinity", 1, "PRODMI", inf, std::nullopt},
                      ValueCase{"NegativeInfinity", 4, "VUTIL", -inf, std::nullopt},
                      // A number typed with hundreds of digits overflows to infinity when read.
                      ValueCase{"OverlongNumberText", 2, "ETC",
                                std::strtod(std::string(400, '9').c_str(), nullptr), std::nullopt},
                      ValueCase{"OverlongLevelNumber", 2, "FATOR",
                                std::strtod(("1" + std::string(400, '0')).c_str(), nullptr), std::nullopt},
                      ValueCase{"LevelNumberBeyondAWord", 2, "FATOR", 70000, 70000},
                      ValueCase{"HugeLevelNumber", 2, "FATOR", 1e300, 1e300},
                      ValueCase{"CostOfInfinity", 10, "CTOTAL", inf, std::nullopt},
                      ValueCase{"MotorBeyondItsRange", 1, "MOTOR", 3e9, std::nullopt},
                      ValueCase{"MotorFraction", 1, "MOTOR", 0.5, std::nullopt},
                      ValueCase{"MotorBlankMarker", 1, "MOTOR", -2147483648.0, std::nullopt},
                      ValueCase{"MotorLargest", 1, "MOTOR", 2147483647.0, 2147483647.0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
