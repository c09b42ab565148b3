// One project, one writer: the lock is keyed on the files it protects (the real folder and the stem of the
// ten file names), never on the name typed, and a lock file that cannot serve is a refusal with a reason,
// never a reason to go on without a lock. A second running copy of the program is a forked child process.
#include "project/projectfiles.h"
#include "tests/fixtures/withoutpermissionoverride.h"
#include "tests/project/scriptedui.h"
#include "tests/project/stoppedcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <map>
#include <new>
#include <optional>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace jaravel;
using jaravel::testing::runStoppedAt;
using jaravel::testing::WithoutPermissionOverride;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every entry below `dir` (recursively, links not followed) with its bytes; lock files are left out (they
// come and go with the locks).
std::map<QString, QByteArray> snapshot(const QString& dir) {
    std::map<QString, QByteArray> files;
    const QFileInfoList entries = QDir(dir).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& e : entries) {
        if (e.fileName().endsWith(".lck"))
            continue;
        if (e.isSymLink())
            files[e.filePath()] = "-> " + QFile::encodeName(e.symLinkTarget());
        else if (e.isDir())
            for (auto& [name, bytes] : snapshot(e.filePath()))
                files[name] = bytes;
        else
            files[e.filePath()] = fileBytes(e.filePath());
    }
    return files;
}

// A second running copy of the program: a child process that runs `take` (opening a project with a data
// module of its own, say) and keeps whatever it took until it is killed.
class OtherCopy {
public:
    explicit OtherCopy(const std::function<bool()>& take) {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            const char ok = take() ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        ::close(ready[1]);
        char ok = 0;
        ready_ = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
    }
    ~OtherCopy() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
    }
    OtherCopy(const OtherCopy&) = delete;
    OtherCopy& operator=(const OtherCopy&) = delete;

    bool ready() const { return ready_; }
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    bool ready_ = false;
};

// In the child: opens `mainFile` as the program does and keeps it (the objects live until the child is
// killed). True once the project is held.
bool openAndKeep(const QString& mainFile) {
    auto* c = new ProjectTables;
    auto* ui = new ScriptedUi;
    auto* files = new ProjectFiles(*c, *ui);
    try {
        files->openProjectFile(mainFile);
    } catch (const std::exception&) {
    }
    return !files->heldProject().isEmpty();
}

enum class Command { Open, New, Delete };

const char* commandName(Command c) {
    switch (c) {
    case Command::Open:
        return "Open";
    case Command::New:
        return "New";
    case Command::Delete:
        return "Delete";
    }
    return "?";
}

// A project "faz" in the folder "p" of a scratch folder, made and closed.
class LockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("p"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("fora"));
        ui.files.push_back(inside("faz.jrv"));
        runNew(files, ui);
        ASSERT_EQ(ui.created, 1) << ui.errors.join("; ").toStdString();
        c.mainTable().setFloat("PRODMI", 1000);
        c.mainTable().post();
        files.closeProject();
        ui.forget();
    }
    QString inside(const QString& name) const { return dir.filePath("p/" + name); }
    QString scratch(const QString& name) const { return dir.filePath(name); }

    void run(Command command, const QString& file) {
        ui.files.push_back(file);
        switch (command) {
        case Command::Open:
            runOpen(files, ui);
            break;
        case Command::New:
            runNew(files, ui);
            break;
        case Command::Delete:
            files.deleteProject();
            break;
        }
    }

    // The command was refused with `message` and changed nothing on disk.
    void expectRefused(const QString& message, const std::map<QString, QByteArray>& before) {
        EXPECT_EQ(ui.messages, QStringList{message});
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
        EXPECT_EQ(ui.created + ui.opened, 0);
        EXPECT_FALSE(c.mainTable().isOpen());
        EXPECT_EQ(snapshot(dir.path()), before);
    }

    QTemporaryDir dir;
    ProjectTables c;
    ScriptedUi ui;
    // What the commands' read-only check answers: the file system's own answer unless a test sets one;
    // each question is counted.
    std::optional<bool> mediaReadOnly;
    int readOnlyAsked = 0;
    ProjectFiles files{c, ui, [this](const QByteArray& folder) {
                           ++readOnlyAsked;
                           return mediaReadOnly ? *mediaReadOnly
                                                : ProjectLock::isOnReadOnlyFileSystem(folder);
                       }};
};

const QString emUso = QString::fromUtf8("Este Arquivo está em uso");

// ---- Other names of the same ten files ----

struct NameCase {
    const char* name;
    const char* held;  // held by the other copy, relative to the scratch folder
    const char* other; // used here
};

void PrintTo(const NameCase& n, std::ostream* os) {
    *os << n.name;
}

// Other names of faz.jrv: a link beside it, copies of the main table beside it (the nine factor tables are
// the same files), the folder through a link, and a link from another folder (a project of its own there,
// whose main table is faz.jrv).
class LockAliases : public LockTest {
protected:
    void SetUp() override {
        LockTest::SetUp();
        ASSERT_TRUE(QFile::link("faz.jrv", inside("faz.xyz")));
        ASSERT_TRUE(QFile::copy(inside("faz.jrv"), inside("faz.jrw")));
        ASSERT_TRUE(QFile::copy(inside("faz.jrv"), inside("faz.bak")));
        ASSERT_TRUE(QFile::link("p", scratch("ligada")));
        ASSERT_TRUE(QFile::link("../p/faz.jrv", scratch("fora/x.jrv")));
        for (int digit : {2, 3, 4, 5, 6, 7, 8, 9, 0})
            ASSERT_TRUE(QFile::copy(inside("faz.jv%1").arg(digit), scratch("fora/x.jv%1").arg(digit)));
    }
};

class LockNames : public LockAliases, public ::testing::WithParamInterface<std::tuple<NameCase, Command>> {};

TEST_P(LockNames, AnotherNameOfAProjectHeldElsewhereIsRefused) {
    const auto& [names, command] = GetParam();
    const auto before = snapshot(dir.path());
    OtherCopy other([&] { return openAndKeep(scratch(names.held)); });
    ASSERT_TRUE(other.ready());
    run(command, scratch(names.other));
    expectRefused(emUso, before);
}

INSTANTIATE_TEST_SUITE_P(
    Lock, LockNames,
    ::testing::Combine(::testing::Values(NameCase{"LinkBeside", "p/faz.jrv", "p/faz.xyz"},
                                         NameCase{"HeldThroughTheLink", "p/faz.xyz", "p/faz.jrv"},
                                         NameCase{"CopyJrw", "p/faz.jrv", "p/faz.jrw"},
                                         NameCase{"CopyBak", "p/faz.jrv", "p/faz.bak"},
                                         NameCase{"HeldThroughACopy", "p/faz.bak", "p/faz.jrv"},
                                         NameCase{"FolderThroughALink", "p/faz.jrv", "ligada/faz.jrv"},
                                         NameCase{"LinkFromAnotherFolder", "p/faz.jrv", "fora/x.jrv"},
                                         NameCase{"HeldFromAnotherFolder", "fora/x.jrv", "p/faz.jrv"}),
                       ::testing::Values(Command::Open, Command::New, Command::Delete)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + commandName(std::get<1>(info.param));
    });

// Open here: deleting another name of the same files is refused as well, and leaves all ten files.
class LockDeleteHere : public LockAliases, public ::testing::WithParamInterface<NameCase> {};

TEST_P(LockDeleteHere, OfAnotherNameOfTheOpenProjectIsRefused) {
    const NameCase& names = GetParam();
    ui.files.push_back(scratch(names.held));
    runOpen(files, ui);
    ASSERT_EQ(ui.opened, 1) << ui.messages.join("; ").toStdString();
    ui.forget();
    const auto before = snapshot(dir.path());
    run(Command::Delete, scratch(names.other));
    EXPECT_EQ(ui.messages, QStringList{emUso});
    EXPECT_EQ(snapshot(dir.path()), before);
    EXPECT_TRUE(c.mainTable().isOpen());
}

INSTANTIATE_TEST_SUITE_P(Lock, LockDeleteHere,
                         ::testing::Values(NameCase{"Bak", "p/faz.jrv", "p/faz.bak"},
                                           NameCase{"Link", "p/faz.jrv", "p/faz.xyz"},
                                           NameCase{"Jrv", "p/faz.bak", "p/faz.jrv"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reopening the open project under another of its names keeps it held throughout; leaving it lets it go.
TEST_F(LockTest, ReopeningUnderAnotherNameKeepsTheLock) {
    ASSERT_TRUE(QFile::copy(inside("faz.jrv"), inside("faz.bak")));
    ui.files.push_back(inside("faz.jrv"));
    runOpen(files, ui);
    ui.files.push_back(inside("faz.bak"));
    runOpen(files, ui);
    EXPECT_EQ(ui.opened, 2) << ui.messages.join("; ").toStdString();
    EXPECT_EQ(files.heldProject(), inside("faz.bak"));
    EXPECT_TRUE(ProjectLock::isHeld(inside("faz.jrv")));
    {
        OtherCopy other([&] { return !ProjectLock::tryAcquire(inside("faz.jrv")); });
        EXPECT_TRUE(other.ready()) << "another copy took the lock of the open project";
    }
    ui.files.push_back(scratch("outro.jrv"));
    runNew(files, ui);
    EXPECT_FALSE(ProjectLock::isHeld(inside("faz.jrv")));
}

// Copies that take the lock and let go of it, over and over. A holder removes the lock file as it lets go;
// a copy that opened the file just before must not count the removed file as the lock while another copy
// locks the new one, or two copies would write one project. Each copy marks itself inside while it holds
// the lock and counts the times it found another copy inside.
TEST_F(LockTest, CopiesTakingAndLettingGoNeverHoldItAtOnce) {
    struct Shared {
        std::atomic<int> inside;
        std::atomic<int> overlaps;
        std::atomic<int> taken;
    };
    void* memory = ::mmap(nullptr, sizeof(Shared), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto* shared = new (memory) Shared{};
    const QString main = inside("faz.jrv");
    constexpr int copies = 3;
    constexpr int timesEach = 500;
    constexpr int attemptsEach = 500000; // a bound, so that a lock never let go cannot hang the test
    std::vector<pid_t> children;
    for (int i = 0; i < copies; ++i) {
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            int mine = 0;
            for (int attempts = 0; mine < timesEach && attempts < attemptsEach; ++attempts) {
                ProjectLock::Attempt attempt = ProjectLock::acquire(main);
                if (attempt.outcome != ProjectLock::Outcome::Locked)
                    continue;
                ++mine;
                if (shared->inside.fetch_add(1) != 0)
                    shared->overlaps.fetch_add(1);
                shared->taken.fetch_add(1);
                ::sched_yield();
                shared->inside.fetch_sub(1);
            }
            ::_exit(0);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(shared->overlaps.load(), 0) << "of " << shared->taken.load() << " times the lock was taken";
    EXPECT_EQ(shared->taken.load(), copies * timesEach) << "a copy could not take the lock";
    EXPECT_FALSE(QFileInfo::exists(ProjectLock::lockFileName(main)));
    shared->~Shared();
    ::munmap(memory, sizeof(Shared));
}

// A lock file removed while the project is held, and made and locked again by another copy, is that copy's
// lock: letting go here leaves it, still locked, or a third copy would take the project beside it.
TEST_F(LockTest, LettingGoLeavesTheLockFileAnotherCopyMadeAgain) {
    const QString main = inside("faz.jrv");
    const QByteArray lockFile = QFile::encodeName(ProjectLock::lockFileName(main));
    auto held = ProjectLock::tryAcquire(main);
    ASSERT_TRUE(held);
    ASSERT_EQ(::unlink(lockFile.constData()), 0);
    OtherCopy other([&] { return ProjectLock::tryAcquire(main).release() != nullptr; });
    ASSERT_TRUE(other.ready()) << "the other copy could not take the lock again";
    struct stat theirs {};
    ASSERT_EQ(::lstat(lockFile.constData(), &theirs), 0);

    held.reset();
    struct stat after {};
    ASSERT_EQ(::lstat(lockFile.constData(), &after), 0) << "letting go removed the other copy's lock file";
    EXPECT_EQ(after.st_ino, theirs.st_ino);
    EXPECT_TRUE(ProjectLock::isHeld(main));
    EXPECT_FALSE(ProjectLock::tryAcquire(main)) << "a third copy took the project the other copy holds";
}

// A copy that opened the lock file just before its holder let go (removing it) and another copy made and
// locked a new one must not count the removed file as the lock: caught at its lock call, the copy finds the
// name naming another file, looks again, and finds the project held.
TEST_F(LockTest, TakingALockFileReplacedAtTheLockCallLooksAgain) {
    const QString main = inside("faz.jrv");
    const QByteArray lockFile = QFile::encodeName(ProjectLock::lockFileName(main));
    int theirs = -1;
    std::optional<ProjectLock::Outcome> outcome;
    bool interfered = false;
    const auto run = runStoppedAt(
        {__NR_flock}, [&] { outcome = ProjectLock::acquire(main).outcome; },
        [&] {
            EXPECT_EQ(::unlink(lockFile.constData()), 0);
            theirs = ::open(lockFile.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            EXPECT_EQ(::flock(theirs, LOCK_EX | LOCK_NB), 0);
        },
        interfered);
    ASSERT_TRUE(run) << "the system offers no watch of the lock calls";
    EXPECT_TRUE(interfered) << "the copy never came to its lock call";
    EXPECT_EQ(outcome, ProjectLock::Outcome::Held);
    if (theirs >= 0)
        ::close(theirs);
}

TEST(LockFileName, IsKeyedOnTheRealFolderAndTheStem) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath("p"));
    ASSERT_TRUE(QFile::link(dir.filePath("p"), dir.filePath("ligada")));
    const QString real = QFileInfo(dir.filePath("p")).canonicalFilePath();
    EXPECT_EQ(ProjectLock::lockFileName(dir.filePath("p/fazenda.jrv")), real + "/fazenda.jv.lck");
    EXPECT_EQ(ProjectLock::lockFileName(dir.filePath("ligada/fazenda.bak")), real + "/fazenda.jv.lck");
    EXPECT_EQ(ProjectLock::lockFileName(dir.filePath("p/../p/ab.cd")), real + "/abjv.lck");
}

// ---- A lock file that cannot serve ----

struct OddLockFile {
    const char* name;
    const char* reason; // what the message says after the lock file's name
    std::function<bool(const QString& lock, const QString& outside)> make;
};

void PrintTo(const OddLockFile& o, std::ostream* os) {
    *os << o.name;
}

class LockFileOdd : public LockTest,
                    public ::testing::WithParamInterface<std::tuple<OddLockFile, Command>> {};

TEST_P(LockFileOdd, IsARefusalThatSaysWhy) {
    const auto& [odd, command] = GetParam();
    const QString lock = ProjectLock::lockFileName(inside("faz.jrv"));
    ASSERT_TRUE(odd.make(lock, scratch("fora")));
    const auto before = snapshot(dir.path());
    run(command, inside("faz.jrv"));
    expectRefused(QString::fromUtf8("Não foi possível bloquear o projeto: ") + lock +
                      QString::fromUtf8(odd.reason),
                  before);
    EXPECT_TRUE(files.heldProject().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Lock, LockFileOdd,
    ::testing::Combine(
        ::testing::Values(OddLockFile{"Folder", " não é um arquivo comum.",
                                      [](const QString& lock, const QString&) { return QDir().mkdir(lock); }},
                          // Following it would create a file outside the project's folder.
                          OddLockFile{"LinkToNowhere", " é um link simbólico.",
                                      [](const QString& lock, const QString& outside) {
                                          return QFile::link(outside + "/criado.txt", lock);
                                      }},
                          OddLockFile{"LinkToAFile", " é um link simbólico.",
                                      [](const QString& lock, const QString& outside) {
                                          QFile target(outside + "/alvo.txt");
                                          return target.open(QIODevice::WriteOnly) &&
                                                 target.write("conteúdo") > 0 &&
                                                 QFile::link(outside + "/alvo.txt", lock);
                                      }},
                          OddLockFile{"Fifo", " não é um arquivo comum.",
                                      [](const QString& lock, const QString&) {
                                          return ::mkfifo(QFile::encodeName(lock).constData(), 0644) == 0;
                                      }}),
        ::testing::Values(Command::Open, Command::New, Command::Delete)),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + "_" + commandName(std::get<1>(info.param));
    });

// A lock file left by a run as another user, which this process may not write, is locked through a
// read-only descriptor: it still keeps a second copy out, both ways. A lock file without write permission
// stands for it: no ordinary user may write it, and root may not once it lets go of its power to write past
// permissions, so the tests run for any user.
class LockFileOfAnotherUser : public LockTest {
protected:
    void SetUp() override {
        LockTest::SetUp();
        lock = ProjectLock::lockFileName(inside("faz.jrv"));
        const QByteArray native = QFile::encodeName(lock);
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL, 0444);
        ASSERT_GE(fd, 0);
        ::close(fd);
        ASSERT_EQ(::chmod(native.constData(), 0444), 0);
        const WithoutPermissionOverride asAnotherUser;
        const int writable = ::open(native.constData(), O_WRONLY);
        if (writable >= 0)
            ::close(writable);
        ASSERT_LT(writable, 0) << "the lock file can still be written";
    }

    // The access mode of the child's descriptor of the lock file (O_RDONLY, O_RDWR), -1 when it has none.
    int accessModeOfLockIn(pid_t pid) const {
        const QString fds = QStringLiteral("/proc/%1/fd").arg(pid);
        const QString real = QFileInfo(lock).canonicalFilePath();
        for (const QString& fd :
             QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
            if (QFileInfo(fds + "/" + fd).symLinkTarget() != real)
                continue;
            QFile info(QStringLiteral("/proc/%1/fdinfo/%2").arg(pid).arg(fd));
            if (!info.open(QIODevice::ReadOnly))
                return -1;
            for (const QByteArray& line : info.readAll().split('\n'))
                if (line.startsWith("flags:"))
                    return static_cast<int>(line.mid(6).trimmed().toInt(nullptr, 8) & O_ACCMODE);
        }
        return -1;
    }

    QString lock;
};

TEST_F(LockFileOfAnotherUser, HeldReadOnlyElsewhereKeepsThisCopyOut) {
    OtherCopy other([&] {
        const WithoutPermissionOverride asAnotherUser;
        return openAndKeep(inside("faz.jrv"));
    });
    ASSERT_TRUE(other.ready());
    ASSERT_EQ(accessModeOfLockIn(other.pid()), O_RDONLY)
        << "the other copy should lock a read-only descriptor";
    const auto before = snapshot(dir.path());
    for (Command command : {Command::Open, Command::New, Command::Delete}) {
        ui.forget();
        run(command, inside("faz.jrv"));
        expectRefused(emUso, before);
    }
}

TEST_F(LockFileOfAnotherUser, HeldHereKeepsACopyThatCannotWriteItOut) {
    ui.files.push_back(inside("faz.jrv"));
    runOpen(files, ui);
    ASSERT_EQ(ui.opened, 1) << ui.messages.join("; ").toStdString();
    OtherCopy other([&] {
        const WithoutPermissionOverride asAnotherUser;
        return ProjectLock::acquire(inside("faz.jrv")).outcome == ProjectLock::Outcome::Held;
    });
    EXPECT_TRUE(other.ready()) << "a copy that may not write the lock file went on without it";
}

// ---- Read-only media ----

// Only a read-only file system lets a project open without its lock. The file system is asked only when
// the lock cannot be taken. A folder sits where the lock file goes, so the lock cannot be taken.
class LockReadOnlyMedia : public LockTest, public ::testing::WithParamInterface<std::tuple<bool, Command>> {};

TEST_P(LockReadOnlyMedia, AloneDecidesToGoOnWithoutTheLock) {
    const auto& [readOnly, command] = GetParam();
    const QString lock = ProjectLock::lockFileName(inside("faz.jrv"));
    ASSERT_TRUE(QDir().mkdir(lock));
    const auto before = snapshot(dir.path());
    mediaReadOnly = readOnly;
    readOnlyAsked = 0;
    run(command, inside("faz.jrv"));
    EXPECT_GT(readOnlyAsked, 0);
    if (readOnly) {
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
        EXPECT_EQ(ui.created + ui.opened, 1);
        EXPECT_TRUE(files.heldProject().isEmpty());
    } else {
        expectRefused(QString::fromUtf8("Não foi possível bloquear o projeto: ") + lock +
                          QString::fromUtf8(" não é um arquivo comum."),
                      before);
    }
}

INSTANTIATE_TEST_SUITE_P(Lock, LockReadOnlyMedia,
                         ::testing::Combine(::testing::Bool(),
                                            ::testing::Values(Command::Open, Command::New)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) ? "ReadOnly" : "Writable") + "_" +
                                    commandName(std::get<1>(info.param));
                         });

// The real file system is asked too: a writable one with a folder in the lock file's place refuses.
TEST_F(LockTest, AFolderInTheLockFilesPlaceOnAWritableDiskIsRefused) {
    const QString lock = ProjectLock::lockFileName(inside("faz.jrv"));
    ASSERT_TRUE(QDir().mkdir(lock));
    ASSERT_FALSE(ProjectLock::isOnReadOnlyFileSystem(QFile::encodeName(dir.path())));
    const auto before = snapshot(dir.path());
    run(Command::Open, inside("faz.jrv"));
    expectRefused(QString::fromUtf8("Não foi possível bloquear o projeto: ") + lock +
                      QString::fromUtf8(" não é um arquivo comum."),
                  before);
}

TEST_F(LockTest, ALockThatWorksNeverAsksTheFileSystem) {
    mediaReadOnly = true;
    readOnlyAsked = 0;
    run(Command::Open, inside("faz.jrv"));
    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(readOnlyAsked, 0);
    EXPECT_EQ(files.heldProject(), inside("faz.jrv"));
}

// A folder this process cannot write into is read-only media for it; a lock file another copy holds there
// still keeps it out.
TEST_F(LockTest, AFolderThisProcessCannotWriteStillHonoursAHeldLock) {
    OtherCopy other([&] { return openAndKeep(inside("faz.jrv")); });
    ASSERT_TRUE(other.ready());
    const QByteArray folder = QFile::encodeName(dir.filePath("p"));
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    {
        const WithoutPermissionOverride asAnotherUser;
        run(Command::Open, inside("faz.jrv"));
    }
    ::chmod(folder.constData(), 0755);
    EXPECT_EQ(ui.messages, QStringList{emUso});
    EXPECT_EQ(ui.opened, 0);
}

} // namespace
