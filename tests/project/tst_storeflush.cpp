// The flushes that make a store durable, watched and made to fail through the store's flush calls: every
// store writes the new data out before the rename and flushes the folder after it, and an I/O error from
// either flush fails the store with a Portuguese message.
#include "project/filestore.h"
#include "project/outputdestination.h"
#include "project/paradox.h"
#include "project/projecttables.h"
#include "project/table.h"
#include "tests/project/leveltable.h"
#include "tests/project/paradoxfixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

using namespace jaravel;
using jaravel::paradox::testing::fixtureTable;
using jaravel::paradox::testing::mainTableFields;
using jaravel::testing::levelColumns;
using jaravel::testing::LevelTableTest;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// The whole content behind a descriptor, read without moving its offset.
QByteArray descriptorBytes(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    QByteArray bytes(static_cast<qsizetype>(st.st_size), '\0');
    if (::pread(fd, bytes.data(), static_cast<std::size_t>(bytes.size()), 0) != bytes.size())
        return {};
    return bytes;
}

// The flush calls given to the stores under test: the real ones, watched once `watch` is called (noting
// what the target file held at each) and made to fail with a chosen errno.
class FlushSpy final : public StoreSync {
public:
    enum class Kind { WriteOutData, SyncData, SyncDirectory };
    struct Event {
        Kind kind;
        QByteArray flushed;     // WriteOutData/SyncData: what the flushed file holds
        bool ofTargetDirectory; // SyncDirectory: the descriptor is the target's directory
        QByteArray target;      // what the target path held at that moment
    };

    // Starts noting the flushes, against the file `target`.
    void watch(QString target) {
        target_ = std::move(target);
        watching_ = true;
        events.clear();
    }
    // The real calls again, unwatched and failing nowhere.
    void stop() {
        watching_ = false;
        failWriteOutData = failSyncData = failSyncDirectory = 0;
    }

    int failWriteOutData = 0; // an errno to fail with, 0 to run the real call
    int failSyncData = 0;
    int failSyncDirectory = 0;
    std::vector<Event> events;

    int writeOutData(int fd) override {
        if (watching_)
            events.push_back({Kind::WriteOutData, descriptorBytes(fd), false, fileBytes(target_)});
        return failWriteOutData ? fail(failWriteOutData) : systemStoreSync().writeOutData(fd);
    }
    int syncData(int fd) override {
        if (watching_)
            events.push_back({Kind::SyncData, descriptorBytes(fd), false, fileBytes(target_)});
        return failSyncData ? fail(failSyncData) : systemStoreSync().syncData(fd);
    }
    int syncDirectory(int fd) override {
        if (watching_) {
            struct stat flushed {};
            struct stat directory {};
            const bool same =
                ::fstat(fd, &flushed) == 0 && S_ISDIR(flushed.st_mode) &&
                ::stat(QFile::encodeName(QFileInfo(target_).absolutePath()).constData(), &directory) == 0 &&
                flushed.st_dev == directory.st_dev && flushed.st_ino == directory.st_ino;
            events.push_back({Kind::SyncDirectory, {}, same, fileBytes(target_)});
        }
        return failSyncDirectory ? fail(failSyncDirectory) : systemStoreSync().syncDirectory(fd);
    }

private:
    static int fail(int error) {
        errno = error;
        return -1;
    }

    QString target_;
    bool watching_ = false;
};

// What a store leaves: the data written out while the old file (or none) is still in place, then, once the
// new file is renamed into place, the folder flushed; nothing else.
void expectDurableReplace(const std::vector<FlushSpy::Event>& events, const QByteArray& before,
                          const QByteArray& after) {
    ASSERT_EQ(events.size(), 2u) << "one data write-out and one folder flush";
    EXPECT_EQ(events[0].kind, FlushSpy::Kind::WriteOutData);
    EXPECT_EQ(events[0].flushed, after) << "the data written out is not the new file";
    EXPECT_EQ(events[0].target, before) << "the target changed before its data was written out";
    EXPECT_EQ(events[1].kind, FlushSpy::Kind::SyncDirectory);
    EXPECT_TRUE(events[1].ofTargetDirectory) << "another folder was flushed";
    EXPECT_EQ(events[1].target, after) << "the folder was flushed before the rename";
}

// The level table "t.db"; its stores, and those of the tests, go through `spy`.
class StoreFlushTest : public LevelTableTest<FlushSpy> {
public:
    FlushSpy& spy = sync;
};

// ---- Every store flushes the data, renames, then flushes the folder ----

struct StoreCase {
    const char* name;
    std::function<void(StoreFlushTest&)> act;          // one store of `path`
    std::function<void(StoreFlushTest&)> prepare = {}; // before the watch begins
};

void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFlushOrder : public StoreFlushTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(StoreFlushOrder, DataOutRenameThenFolderFlush) {
    if (GetParam().prepare)
        GetParam().prepare(*this);
    const QByteArray before = fileBytes(path);
    spy.watch(path);
    GetParam().act(*this);
    const QByteArray after = fileBytes(path);
    ASSERT_NE(after, before) << "nothing was stored";
    expectDurableReplace(spy.events, before, after);
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StoreFlushOrder,
    ::testing::Values(
        StoreCase{"StoreFile",
                  [](StoreFlushTest& t) {
                      storeFileAtomically(t.path, paradox::encode(fixtureTable(mainTableFields(), 4)), t.spy);
                  }},
        StoreCase{"StoreFileWhereThereWasNone",
                  [](StoreFlushTest& t) {
                      storeFileAtomically(t.path, paradox::encode(fixtureTable(mainTableFields(), 1)), t.spy);
                  },
                  [](StoreFlushTest& t) {
                      t.table.close();
                      ASSERT_TRUE(QFile::remove(t.path));
                  }},
        StoreCase{"Create",
                  [](StoreFlushTest& t) {
                      t.table.close();
                      t.table.create();
                  }},
        StoreCase{"Post",
                  [](StoreFlushTest& t) {
                      t.table.edit();
                      t.table.setFloat("VALOR", 99);
                      t.table.post();
                  }},
        StoreCase{"NextStoresTheEdit",
                  [](StoreFlushTest& t) {
                      t.table.edit();
                      t.table.setFloat("VALOR", 99);
                      t.table.next();
                  }},
        StoreCase{"DeleteRecord", [](StoreFlushTest& t) { t.table.deleteRecord(); }},
        StoreCase{"BatchEnd",
                  [](StoreFlushTest& t) {
                      t.table.beginBatch();
                      for (int i = 0; i < 3; ++i) {
                          t.table.edit();
                          t.table.setFloat("VALOR", 100.0 + i);
                          t.table.next();
                      }
                      EXPECT_TRUE(t.spy.events.empty()) << "a store inside the batch reached the disk";
                      t.table.endBatch();
                  }},
        StoreCase{"EmptyTable",
                  [](StoreFlushTest& t) {
                      t.table.close();
                      t.table.emptyTable();
                  }}),
    [](const ::testing::TestParamInfo<StoreCase>& info) { return std::string(info.param.name); });

// The owners hand their flush calls on: every table of a ProjectTables, and every file written for the user
// beside that project, is flushed through the calls the project was given.
struct OwnerCase {
    const char* name;
    const char* file;                                             // stored by `act`, in the folder
    std::function<void(ProjectTables&, const QString& file)> act; // one store of `file`
};

void PrintTo(const OwnerCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreFlushOwner : public StoreFlushTest, public ::testing::WithParamInterface<OwnerCase> {};

TEST_P(StoreFlushOwner, FlushesThroughTheProjectsCalls) {
    ProjectTables project(spy);
    const QString file = dir.filePath(QString::fromUtf8(GetParam().file));
    spy.watch(file);
    GetParam().act(project, file);
    expectDurableReplace(spy.events, QByteArray(), fileBytes(file));
}

INSTANTIATE_TEST_SUITE_P(Owners, StoreFlushOwner,
                         ::testing::Values(OwnerCase{"MainTable", "p.jrv",
                                                     [](ProjectTables& p, const QString& file) {
                                                         p.mainTable().setFileName(file);
                                                         p.mainTable().create();
                                                     }},
                                           OwnerCase{"LastFactorTable", "p.jv0",
                                                     [](ProjectTables& p, const QString& file) {
                                                         p.table(10).setFileName(file);
                                                         p.table(10).create();
                                                     }},
                                           OwnerCase{"ReportBesideTheProject", "relatorio.pdf",
                                                     [](ProjectTables& p, const QString& file) {
                                                         storeOutputFile(file, "%PDF-1.4 relatório", p);
                                                     }}),
                         [](const ::testing::TestParamInfo<OwnerCase>& info) {
                             return std::string(info.param.name);
                         });

// Where the system has no sync_file_range for the file, the data goes out by fdatasync instead, still
// before the rename.
TEST_F(StoreFlushTest, WithoutSyncFileRangeTheDataGoesOutByFdatasync) {
    const QByteArray before = fileBytes(path);
    spy.watch(path);
    spy.failWriteOutData = ENOSYS;
    const QByteArray image = paradox::encode(fixtureTable(mainTableFields(), 2));
    storeFileAtomically(path, image, spy);
    ASSERT_EQ(spy.events.size(), 3u);
    EXPECT_EQ(spy.events[1].kind, FlushSpy::Kind::SyncData);
    EXPECT_EQ(spy.events[1].flushed, image);
    EXPECT_EQ(spy.events[1].target, before);
    EXPECT_EQ(spy.events[2].kind, FlushSpy::Kind::SyncDirectory);
    EXPECT_EQ(spy.events[2].target, image);
    EXPECT_EQ(fileBytes(path), image);
}

// ---- A flush that fails ----

struct FlushFailure {
    const char* name;
    int writeOutData, syncData, syncDirectory; // errno injected into each call, 0 for none
    bool renamed; // the failure comes after the new file took the old one's place
};

void PrintTo(const FlushFailure& c, std::ostream* os) {
    *os << c.name;
}

const FlushFailure flushFailures[] = {
    {"DataWriteOut", EIO, 0, 0, false},
    {"FdatasyncWhereNoSyncFileRange", ENOSYS, EIO, 0, false},
    {"FolderFlush", 0, 0, EIO, true},
};

std::string storeMessage(const QString& path, const char* reason) {
    return "Não foi possível gravar o arquivo " + QDir::toNativeSeparators(path).toStdString() + ": " +
           reason;
}

class StoreFlushFailure : public StoreFlushTest, public ::testing::WithParamInterface<FlushFailure> {};

TEST_P(StoreFlushFailure, FailsTheStoreInPortuguese) {
    const FlushFailure& f = GetParam();
    const QByteArray before = fileBytes(path);
    const QByteArray image = paradox::encode(fixtureTable(mainTableFields(), 5));
    spy.failWriteOutData = f.writeOutData;
    spy.failSyncData = f.syncData;
    spy.failSyncDirectory = f.syncDirectory;
    try {
        storeFileAtomically(path, image, spy);
        FAIL() << "the store reported success";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), storeMessage(path, "erro de leitura ou gravação no disco"));
    }
    // Before the rename the old file stays as it was; after it, the new file is whole in place (only not
    // known to be on the disk). No temporary file is left either way.
    EXPECT_EQ(fileBytes(path), f.renamed ? image : before);
    EXPECT_EQ(entries(dir.path()), QStringList{"t.db"});
}

// Through the record model: the typed value stays in the edit, and once the disk works again the same
// record stores. After a failed folder flush the file on disk is the one this table wrote, so storing
// again is not mistaken for writing over another program's change.
TEST_P(StoreFlushFailure, PostKeepsTheEditAndStoresLater) {
    const FlushFailure& f = GetParam();
    const QByteArray before = fileBytes(path);
    table.edit();
    table.setFloat("VALOR", 77);
    spy.failWriteOutData = f.writeOutData;
    spy.failSyncData = f.syncData;
    spy.failSyncDirectory = f.syncDirectory;
    try {
        table.post();
        FAIL() << "the store reported success";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), storeMessage(path, "erro de leitura ou gravação no disco"));
    }
    spy.stop(); // the disk works again
    EXPECT_EQ(table.mode(), Table::Mode::Edit);
    EXPECT_EQ(table.asFloat("VALOR"), 77.0);
    EXPECT_EQ(table.rowValue(0, "VALOR"), 10.0) << "the stored row changed in memory";
    if (f.renamed) {
        const paradox::Table onDisk = paradox::readTableFile(path);
        ASSERT_EQ(onDisk.records.size(), 3u);
        EXPECT_EQ(paradox::readNumber(onDisk.fields, onDisk.records[0], 1), 77.0);
    } else {
        EXPECT_EQ(fileBytes(path), before);
    }

    ASSERT_NO_THROW(table.post());
    EXPECT_EQ(table.mode(), Table::Mode::Browse);
    Table other("Other", levelColumns());
    other.setFileName(path);
    other.open();
    EXPECT_EQ(other.rowValue(0, "VALOR"), 77.0);
    EXPECT_EQ(other.recordCount(), 3);
}

INSTANTIATE_TEST_SUITE_P(Flushes, StoreFlushFailure, ::testing::ValuesIn(flushFailures),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The causes a user reads ----

struct CauseCase {
    const char* name;
    int error;
    const char* text;
};

void PrintTo(const CauseCase& c, std::ostream* os) {
    *os << c.name;
}

class StoreCause : public StoreFlushTest, public ::testing::WithParamInterface<CauseCase> {};

// The system's English text never reaches the user for the common causes.
TEST_P(StoreCause, IsNamedInPortuguese) {
    const CauseCase& c = GetParam();
    spy.failWriteOutData = c.error;
    try {
        storeFileAtomically(path, paradox::encode(fixtureTable(mainTableFields(), 1)), spy);
        FAIL() << "the store reported success";
    } catch (const StorageError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message, storeMessage(path, c.text));
        EXPECT_EQ(message.find(std::strerror(c.error)), std::string::npos) << message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Causes, StoreCause,
    ::testing::Values(CauseCase{"EIO", EIO, "erro de leitura ou gravação no disco"},
                      CauseCase{"ENOSPC", ENOSPC, "não há espaço livre no disco"},
                      CauseCase{"EDQUOT", EDQUOT, "não há espaço livre no disco"},
                      CauseCase{"EROFS", EROFS, "o disco é somente leitura"},
                      CauseCase{"ENAMETOOLONG", ENAMETOOLONG, "o nome do arquivo é longo demais"},
                      CauseCase{"EBUSY", EBUSY, "o arquivo está em uso por outro programa"},
                      CauseCase{"EMFILE", EMFILE, "há arquivos abertos demais"},
                      CauseCase{"ENOMEM", ENOMEM, "memória insuficiente"},
                      CauseCase{"ESTALE", ESTALE, "a pasta de rede não está mais acessível"}),
    [](const auto& info) { return std::string(info.param.name); });

// Causes that come from the store's own steps rather than from a flush.
TEST(StoreCause, AFileNameTooLongForTheTemporaryFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Longer than the 255 bytes a file name may have here.
    const QString path = dir.filePath(QString(300, QLatin1Char('a')) + ".jrv");
    try {
        storeFileAtomically(path, paradox::encode(fixtureTable(mainTableFields(), 1)), systemStoreSync());
        FAIL() << "stored";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), storeMessage(path, "o nome do arquivo é longo demais"));
    }
    EXPECT_TRUE(entries(dir.path()).isEmpty());
}

TEST(StoreCause, AFolderInPlaceOfTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkdir("t.db"));
    try {
        storeFileAtomically(dir.filePath("t.db"), paradox::encode(fixtureTable(mainTableFields(), 1)),
                            systemStoreSync());
        FAIL() << "stored";
    } catch (const StorageError& e) {
        EXPECT_EQ(std::string(e.what()), storeMessage(dir.filePath("t.db"), "há uma pasta com esse nome"));
    }
}

} // namespace
