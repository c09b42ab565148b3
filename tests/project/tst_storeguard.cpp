// What a store may replace: a table only as it was read, never what another program wrote or put at its
// name while the store ran; never a FIFO or a folder put there; a write-protected table not at all. The file
// keeps its permissions, and no marked temporary file stays behind.
//
// "Another program" acts at two moments of a store: as it writes its data out (through the store's flush
// calls), and at the system call that puts its file at the name (the store runs on a thread whose rename
// calls stop until the test has acted: the last moment before the file goes in).
#include "project/filestore.h"
#include "project/outputdestination.h"
#include "project/paradox.h"
#include "project/table.h"
#include "tests/fixtures/withoutpermissionoverride.h"
#include "tests/project/leveltable.h"
#include "tests/project/paradoxfixtures.h"
#include "tests/project/stoppedcalls.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace jaravel;
using jaravel::paradox::testing::fixtureTable;
using jaravel::paradox::testing::mainTableFields;
using jaravel::testing::bytesOf;
using jaravel::testing::filterCalls;
using jaravel::testing::levelColumns;
using jaravel::testing::LevelTableTest;
using jaravel::testing::native;
using jaravel::testing::renameCalls;
using jaravel::testing::runStoppedAt;
using jaravel::testing::WithoutPermissionOverride;
using jaravel::testing::writeBytes;

namespace {

// What stands at a path: "missing", "fifo", "folder", "link to <target>" or "file <bytes>".
QByteArray standing(const QString& path) {
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return "missing";
    if (S_ISLNK(st.st_mode))
        return "link to " + native(QFileInfo(path).symLinkTarget());
    if (S_ISDIR(st.st_mode))
        return "folder";
    if (S_ISFIFO(st.st_mode))
        return "fifo";
    return "file " + bytesOf(path);
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

mode_t permissionsOf(const QString& path) {
    struct stat st {};
    return ::lstat(native(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return {};
}

// The system's flush calls; when `interfere` is set, it runs once as the store writes its data out.
class InterferingSync final : public StoreSync {
public:
    std::function<void()> interfere;
    bool interfered = false;

    int writeOutData(int fd) override {
        if (interfere && !interfered) {
            interfered = true;
            interfere();
        }
        return systemStoreSync().writeOutData(fd);
    }
    int syncData(int fd) override { return systemStoreSync().syncData(fd); }
    int syncDirectory(int fd) override { return systemStoreSync().syncDirectory(fd); }
};

enum class Moment { DataWriteOut, Rename };

const char* momentName(Moment m) {
    return m == Moment::DataWriteOut ? "AsTheDataIsWrittenOut" : "AtTheRename";
}

// The level table "t.db", its stores through an InterferingSync.
class StoreGuardTest : public LevelTableTest<InterferingSync> {
public:
    // Runs `store` with `interfere` run by "another program" at `moment`: the store's error, empty when it
    // succeeded.
    std::string storeWith(Moment moment, const std::function<void()>& store,
                          const std::function<void()>& interfere) {
        bool interfered = false;
        std::string error;
        if (moment == Moment::DataWriteOut) {
            sync.interfere = interfere;
            sync.interfered = false;
            error = thrown(store);
            interfered = sync.interfered;
            sync.interfere = nullptr;
        } else {
            const auto outcome = runStoppedAt(renameCalls, store, interfere, interfered);
            if (!outcome)
                ADD_FAILURE() << "the system offers no watch of the rename calls: " << std::strerror(errno);
            error = outcome.value_or(std::string());
        }
        EXPECT_TRUE(interfered) << "the store never came to the moment";
        return error;
    }

    // The typed value is still in the edit and the stored row unchanged in memory.
    void expectTheEditKept() {
        EXPECT_EQ(table.mode(), Table::Mode::Edit);
        EXPECT_EQ(table.asFloat("VALOR"), 77.0);
        EXPECT_EQ(table.rowValue(0, "VALOR"), 10.0);
    }
};

// ---- Another program acts while a table is stored ----

const QByteArray theirBytes = "gravado por outro programa";

struct Interference {
    const char* name;
    std::function<bool(const QString& path)> act; // false: it could not be done
    bool regular; // it leaves a regular file: refused as a change; otherwise as not a regular file
};

void PrintTo(const Interference& i, std::ostream* os) {
    *os << i.name;
}

bool renameOver(const QString& from, const QString& to) {
    return ::rename(native(from).constData(), native(to).constData()) == 0;
}

const Interference interferences[] = {
    {"WritesTheFileInPlace", [](const QString& p) { return writeBytes(p, theirBytes); }, true},
    {"RenamesItsFileOverIt",
     [](const QString& p) { return writeBytes(p + ".novo", theirBytes) && renameOver(p + ".novo", p); },
     true},
    {"DeletesItAndWritesItsOwn",
     [](const QString& p) { return QFile::remove(p) && writeBytes(p, theirBytes); }, true},
    {"PutsAFifoThere",
     [](const QString& p) {
         return ::mkfifo(native(p + ".fifo").constData(), 0644) == 0 && renameOver(p + ".fifo", p);
     },
     false},
    {"PutsAFolderThere", [](const QString& p) { return QFile::remove(p) && QDir().mkdir(p); }, false},
};

class TableStoreInterfered : public StoreGuardTest,
                             public ::testing::WithParamInterface<std::tuple<Moment, Interference>> {};

// The store fails with the message of its cause, the name holds what the other program left, no marked
// temporary file stays, and the typed value waits in the edit.
TEST_P(TableStoreInterfered, LeavesWhatTheOtherProgramPutThere) {
    const auto& [moment, interference] = GetParam();
    table.edit();
    table.setFloat("VALOR", 77);
    QByteArray theirs;
    const std::string error = storeWith(
        moment, [&] { table.post(); },
        [&] {
            EXPECT_TRUE(interference.act(path)) << "could not act: " << std::strerror(errno);
            theirs = standing(path);
        });
    EXPECT_EQ(standing(path), theirs);
    EXPECT_EQ(error, interference.regular
                         ? changedByAnotherProgramMessage(path).toStdString()
                         : storeFailureMessage(path, QStringLiteral("não é um arquivo comum")).toStdString());
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
    expectTheEditKept();
}

INSTANTIATE_TEST_SUITE_P(Stores, TableStoreInterfered,
                         ::testing::Combine(::testing::Values(Moment::DataWriteOut, Moment::Rename),
                                            ::testing::ValuesIn(interferences)),
                         [](const auto& info) {
                             return std::string(momentName(std::get<0>(info.param))) + "_" +
                                    std::get<1>(info.param).name;
                         });

class StoreAtTheRename : public StoreGuardTest, public ::testing::WithParamInterface<Moment> {};

// A table deleted by another program is written again; one that it then created meanwhile is its.
TEST_P(StoreAtTheRename, ADeletedTableIsWrittenAgainUnlessAnotherProgramMadeItMeanwhile) {
    table.edit();
    table.setFloat("VALOR", 77);
    ASSERT_TRUE(QFile::remove(path));
    const std::string error = storeWith(
        GetParam(), [&] { table.post(); }, [&] { EXPECT_TRUE(writeBytes(path, theirBytes)); });
    EXPECT_EQ(error, changedByAnotherProgramMessage(path).toStdString());
    EXPECT_EQ(bytesOf(path), theirBytes);
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
    expectTheEditKept();

    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(storeWith(
                  GetParam(), [&] { table.post(); }, [] {}),
              "");
    Table other("Other", levelColumns());
    other.setFileName(path);
    other.open();
    EXPECT_EQ(other.rowValue(0, "VALOR"), 77.0);
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
}

// Emptying a closed table replaces only the file it read.
TEST_P(StoreAtTheRename, EmptyingATableKeepsWhatAnotherProgramWroteMeanwhile) {
    table.close();
    const std::string error = storeWith(
        GetParam(), [&] { table.emptyTable(); }, [&] { EXPECT_TRUE(writeBytes(path, theirBytes)); });
    EXPECT_EQ(error, changedByAnotherProgramMessage(path).toStdString());
    EXPECT_EQ(bytesOf(path), theirBytes);
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
}

// A file written for the user replaces any regular file, and a link put at its name (never the file the
// link names), but never a FIFO or a folder put there.
TEST_P(StoreAtTheRename, AnOutputFileNeverReplacesAFifoOrAFolder) {
    const QString output = dir.filePath("r.pdf");
    const QString theirFile = dir.filePath("alvo.txt");
    ASSERT_TRUE(writeBytes(output, "%PDF-1.4 velho"));
    ASSERT_TRUE(writeBytes(theirFile, theirBytes));
    const auto storeOutput = [&] { storeOutputFile(output, "%PDF-1.4 novo", QString(), sync); };
    const QString notRegular = storeFailureMessage(output, QStringLiteral("não é um arquivo comum"));

    EXPECT_EQ(storeWith(GetParam(), storeOutput,
                        [&] {
                            EXPECT_TRUE(QFile::remove(output));
                            EXPECT_EQ(::mkfifo(native(output).constData(), 0644), 0);
                        }),
              notRegular.toStdString());
    EXPECT_EQ(standing(output), "fifo");
    ASSERT_TRUE(QFile::remove(output));

    ASSERT_TRUE(writeBytes(output, "%PDF-1.4 velho"));
    EXPECT_EQ(storeWith(GetParam(), storeOutput,
                        [&] { EXPECT_TRUE(QFile::remove(output) && QDir().mkdir(output)); }),
              notRegular.toStdString());
    EXPECT_EQ(standing(output), "folder");
    ASSERT_TRUE(QDir().rmdir(output));

    ASSERT_TRUE(writeBytes(output, "%PDF-1.4 velho"));
    EXPECT_EQ(storeWith(GetParam(), storeOutput,
                        [&] { EXPECT_TRUE(QFile::remove(output) && QFile::link(theirFile, output)); }),
              "");
    EXPECT_EQ(standing(output), "file %PDF-1.4 novo");
    EXPECT_EQ(bytesOf(theirFile), theirBytes);
    EXPECT_EQ(entries(dir.path()), QStringList({"alvo.txt", "r.pdf", "t.db"}));
}

INSTANTIATE_TEST_SUITE_P(Moments, StoreAtTheRename, ::testing::Values(Moment::DataWriteOut, Moment::Rename),
                         [](const auto& info) { return std::string(momentName(info.param)); });

// ---- A file system that cannot swap two files in one step ----

struct NoSwapCase {
    const char* name;
    int error; // what renameat2 answers
    bool exists;
};

void PrintTo(const NoSwapCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreWithoutSwap : public StoreGuardTest, public ::testing::WithParamInterface<NoSwapCase> {
public:
    // Runs `store` on a thread of its own on which renameat2 answers the case's error (a plain rename
    // works): the store's error, empty when it succeeded.
    std::string storeWithoutSwap(const std::function<void()>& store) {
        std::string error;
        std::thread storing([&] {
            // Seen by this thread alone; for each other call the system answers.
            if (filterCalls({__NR_renameat2},
                            SECCOMP_RET_ERRNO | static_cast<std::uint32_t>(GetParam().error), 0) != 0) {
                error = "no filter";
                return;
            }
            error = thrown(store);
        });
        storing.join();
        return error;
    }
};

// A table is refused rather than replaced without looking: nothing is written, the old file stays.
TEST_P(StoreWithoutSwap, ATableIsRefusedInPortuguese) {
    const NoSwapCase& c = GetParam();
    if (!c.exists) {
        ASSERT_TRUE(QFile::remove(path));
    }
    const QByteArray before = standing(path);
    table.edit();
    table.setFloat("VALOR", 99);
    EXPECT_EQ(storeWithoutSwap([&] { table.post(); }),
              storeFailureMessage(path, QStringLiteral("o sistema de arquivos desta pasta não permite trocar "
                                                       "um arquivo por outro de uma só vez, e sem isso o que "
                                                       "outro programa acabasse de gravar nele poderia ser "
                                                       "perdido; grave-o numa pasta de outro disco"))
                  .toStdString());
    EXPECT_EQ(standing(path), before);
    EXPECT_EQ(entries(dir.path()), c.exists ? QStringList{"t.db"} : QStringList{});
}

// A file written for the user (a report on a memory stick) is stored with a plain rename after a look
// at what stands at its name.
TEST_P(StoreWithoutSwap, AFileForTheUserIsRenamedInPlace) {
    const NoSwapCase& c = GetParam();
    const QString target = dir.filePath("r.pdf");
    if (c.exists) {
        ASSERT_TRUE(writeBytes(target, "%PDF-1.4 velho"));
    }
    EXPECT_EQ(storeWithoutSwap([&] { storeFileAtomically(target, "%PDF-1.4 novo", systemStoreSync()); }), "");
    EXPECT_EQ(standing(target), "file %PDF-1.4 novo");
    EXPECT_EQ(entries(dir.path()), QStringList({"r.pdf", "t.db"}));
}

// Without the swap, what stands at the name and is no regular file — a FIFO, a folder — is not replaced:
// the store is refused, the entry left as it was and no temporary file left behind.
TEST_P(StoreWithoutSwap, AnythingButAFileAtItsNameIsLeftAsItWas) {
    if (!GetParam().exists)
        GTEST_SKIP() << "only with something at the name";
    const QString target = dir.filePath("r.pdf");
    for (const bool fifo : {true, false}) {
        if (fifo) {
            ASSERT_EQ(::mkfifo(native(target).constData(), 0600), 0);
        } else {
            ASSERT_TRUE(QDir(dir.path()).mkdir("r.pdf"));
        }
        const QByteArray before = standing(target);
        EXPECT_NE(storeWithoutSwap([&] { storeFileAtomically(target, "%PDF-1.4 novo", systemStoreSync()); }),
                  "");
        EXPECT_EQ(standing(target), before);
        EXPECT_EQ(entries(dir.path()), QStringList({"r.pdf", "t.db"}));
        if (fifo) {
            ASSERT_TRUE(QFile::remove(target));
        } else {
            ASSERT_TRUE(QDir(dir.path()).rmdir("r.pdf"));
        }
    }
}

// The same when another program puts the FIFO or the folder there while the store writes: the look at the
// name just before the plain rename refuses it, and the entry stays as the other program left it.
TEST_P(StoreWithoutSwap, AnythingButAFilePutThereMeanwhileIsLeftAsItWas) {
    const QString target = dir.filePath("r.pdf");
    for (const bool fifo : {true, false}) {
        if (GetParam().exists) {
            ASSERT_TRUE(writeBytes(target, "%PDF-1.4 velho"));
        }
        sync.interfered = false;
        sync.interfere = [&] {
            QFile::remove(target);
            if (fifo) {
                EXPECT_EQ(::mkfifo(native(target).constData(), 0600), 0);
            } else {
                EXPECT_TRUE(QDir(dir.path()).mkdir("r.pdf"));
            }
        };
        EXPECT_EQ(storeWithoutSwap([&] { storeFileAtomically(target, "%PDF-1.4 novo", sync); }),
                  storeFailureMessage(target, QStringLiteral("não é um arquivo comum")).toStdString());
        sync.interfere = nullptr;
        EXPECT_TRUE(sync.interfered);
        EXPECT_EQ(standing(target), fifo ? QByteArray("fifo") : QByteArray("folder"));
        EXPECT_EQ(entries(dir.path()), QStringList({"r.pdf", "t.db"}));
        if (fifo) {
            ASSERT_TRUE(QFile::remove(target));
        } else {
            ASSERT_TRUE(QDir(dir.path()).rmdir("r.pdf"));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Errors, StoreWithoutSwap,
                         ::testing::Values(NoSwapCase{"ReplacingEINVAL", EINVAL, true},
                                           NoSwapCase{"ReplacingENOSYS", ENOSYS, true},
                                           NoSwapCase{"ReplacingEOPNOTSUPP", EOPNOTSUPP, true},
                                           NoSwapCase{"NewFileEINVAL", EINVAL, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Permissions ----

class StoreKeepsPermissions : public StoreGuardTest, public ::testing::WithParamInterface<mode_t> {};

TEST_P(StoreKeepsPermissions, OfATableOnEveryStore) {
    ASSERT_EQ(::chmod(native(path).constData(), GetParam()), 0);
    for (int i = 0; i < 3; ++i) {
        table.edit();
        table.setFloat("VALOR", 100.0 + i);
        table.post();
        EXPECT_EQ(permissionsOf(path), GetParam()) << "after store " << i;
    }
    table.close();
    table.emptyTable();
    EXPECT_EQ(permissionsOf(path), GetParam()) << "after emptying";
}

TEST_P(StoreKeepsPermissions, OfAnOutputFileReplaced) {
    const QString output = dir.filePath("r.csv");
    ASSERT_TRUE(writeBytes(output, "velho"));
    ASSERT_EQ(::chmod(native(output).constData(), GetParam()), 0);
    for (const QByteArray bytes : {"novo", "mais novo"}) {
        storeOutputFile(output, bytes, QString(), sync);
        EXPECT_EQ(bytesOf(output), bytes);
        EXPECT_EQ(permissionsOf(output), GetParam());
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, StoreKeepsPermissions, ::testing::Values(0600, 0640, 0660),
                         [](const auto& info) {
                             return "0" + std::to_string(info.param / 64) +
                                    std::to_string(info.param / 8 % 8) + std::to_string(info.param % 8);
                         });

// ---- A write-protected table ----

// In a folder the user may write into, a table without write permission is refused, its bytes unchanged.
TEST_F(StoreGuardTest, AWriteProtectedTableIsRefusedWithItsBytes) {
    ASSERT_EQ(::chmod(native(path).constData(), 0444), 0);
    const QByteArray before = bytesOf(path);
    table.edit();
    table.setFloat("VALOR", 77);
    std::string error;
    {
        const WithoutPermissionOverride asAnOrdinaryUser;
        const int fd = ::open(native(path).constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
        ASSERT_LT(fd, 0) << "the table stayed writable for this process";
        error = thrown([&] { table.post(); });
    }
    EXPECT_EQ(
        error,
        storeFailureMessage(path, QStringLiteral("o arquivo está protegido contra gravação")).toStdString());
    EXPECT_EQ(bytesOf(path), before);
    EXPECT_EQ(permissionsOf(path), 0444u);
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
    expectTheEditKept();
}

} // namespace
