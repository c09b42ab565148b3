// Storing a table file: all or nothing, also when the writer dies mid-store; and what a killed store
// leaves behind is gone once the project is taken again.
#include "project/filestore.h"
#include "project/paradox.h"
#include "project/projectfiles.h"
#include "tests/fixtures/plantedfiles.h"
#include "tests/fixtures/withoutpermissionoverride.h"
#include "tests/project/paradoxfixtures.h"
#include "tests/project/scriptedui.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <random>

#include <sys/stat.h>
#include <unistd.h>

using namespace jaravel;
using namespace jaravel::paradox;
using namespace jaravel::paradox::testing;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

QStringList entries(const QString& dir) {
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                               QDir::Name);
}

// Two different valid images of the main table: one row, and thirty rows over four blocks.
QByteArray imageA() {
    return encode(fixtureTable(mainTableFields(), 1));
}
QByteArray imageB() {
    return encode(fixtureTable(mainTableFields(), 30));
}

TEST(StoreFile, CreatesAndReplacesAFileLeavingNothingElse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("campo.jv2");
    const QByteArray a = imageA();
    const QByteArray b = imageB();
    storeFileAtomically(path, a, systemStoreSync());
    EXPECT_EQ(fileBytes(path), a);
    storeFileAtomically(path, b, systemStoreSync());
    EXPECT_EQ(fileBytes(path), b);
    storeFileAtomically(path, a, systemStoreSync()); // shrinking leaves no tail of the longer file
    EXPECT_EQ(fileBytes(path), a);
    EXPECT_EQ(entries(dir.path()), QStringList{"campo.jv2"});
}

int openDescriptors() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd"))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

// Every store closes all it opened, or a long session runs out of descriptors.
TEST(StoreFile, ClosesEveryDescriptorItOpens) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("campo.jv3");
    const QByteArray a = imageA();
    const QByteArray b = imageB();
    storeFileAtomically(path, a, systemStoreSync());
    const int before = openDescriptors();
    for (int i = 0; i < 40; ++i)
        storeFileAtomically(path, i % 2 ? a : b, systemStoreSync());
    EXPECT_EQ(openDescriptors(), before);
    EXPECT_EQ(fileBytes(path), a);
    EXPECT_EQ(entries(dir.path()), QStringList{"campo.jv3"});
}

struct StoreFailure {
    const char* name;
    // Prepares the situation inside `dir`; returns the path to store to.
    std::function<QString(const QString& dir)> prepare;
};

void PrintTo(const StoreFailure& c, std::ostream* os) {
    *os << c.name;
}

class StoreFileFailure : public ::testing::TestWithParam<StoreFailure> {};

TEST_P(StoreFileFailure, ThrowsStorageErrorAndChangesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().prepare(dir.path());
    const QStringList before = entries(dir.path());
    const QString folder = QFileInfo(path).absolutePath();
    const QStringList beforeInFolder = entries(folder);
    const QByteArray old = fileBytes(path);
    try {
        // Root writes past permissions; without that power it meets them as any user does.
        const jaravel::testing::WithoutPermissionOverride asOrdinaryUser;
        storeFileAtomically(path, imageB(), systemStoreSync());
        FAIL() << "stored to " << path.toStdString();
    } catch (const StorageError& e) {
        const std::string message = e.what();
        EXPECT_EQ(message.rfind("Não foi possível gravar o arquivo " +
                                    QDir::toNativeSeparators(path).toStdString() + ": ",
                                0),
                  0u)
            << message;
    }
    EXPECT_EQ(fileBytes(path), old) << "the old file changed";
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(entries(dir.path()), before) << "a file was left behind";
    EXPECT_EQ(entries(folder), beforeInFolder) << "a file was left behind";
}

INSTANTIATE_TEST_SUITE_P(
    Paradox, StoreFileFailure,
    ::testing::Values(StoreFailure{"DirectoryMissing",
                                   [](const QString& dir) { return dir + "/falta/campo.jrv"; }},
                      StoreFailure{"TargetIsADirectory",
                                   [](const QString& dir) {
                                       QDir(dir).mkdir("campo.jrv");
                                       return dir + "/campo.jrv";
                                   }},
                      StoreFailure{"ReadOnlyDirectory",
                                   [](const QString& dir) {
                                       QDir(dir).mkdir("protegido");
                                       const QString path = dir + "/protegido/campo.jrv";
                                       QFile f(path);
                                       if (f.open(QIODevice::WriteOnly))
                                           f.write(imageA());
                                       f.close();
                                       QFile::setPermissions(dir + "/protegido",
                                                             QFile::ReadOwner | QFile::ExeOwner);
                                       return path;
                                   }}),
    [](const ::testing::TestParamInfo<StoreFailure>& info) { return std::string(info.param.name); });

// A writer process stores image A and image B over one file, alternately, as fast as it can; it is killed
// at random moments. After every kill the file must hold one of the two images, whole, and the next store
// must work.
TEST(StoreFile, SurvivesTheWriterBeingKilledMidStore) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString images = work.filePath("images");
    const QString store = work.filePath("store");
    ASSERT_TRUE(QDir().mkpath(images));
    ASSERT_TRUE(QDir().mkpath(store));
    const QByteArray a = imageA();
    const QByteArray b = imageB();
    writeBytes(images + "/a.db", a);
    writeBytes(images + "/b.db", b);
    const QString target = store + "/campo.jrv";
    storeFileAtomically(target, a, systemStoreSync());

    std::mt19937 random(4242);
    std::uniform_int_distribution<int> delayMicroseconds(0, 4000);
    int sawA = 0;
    int sawB = 0;
    int leftovers = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess writer;
        writer.start(QStringLiteral(JARAVEL_STORE_WRITER), {target, images + "/a.db", images + "/b.db"});
        ASSERT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
        ASSERT_TRUE(writer.waitForReadyRead(10000))
            << "the writer never stored: " << writer.readAllStandardError().toStdString();
        QThread::usleep(static_cast<unsigned long>(delayMicroseconds(random)));
        writer.kill(); // SIGKILL
        ASSERT_TRUE(writer.waitForFinished(10000));
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "the writer stopped by itself: " << writer.readAllStandardError().toStdString();

        const QByteArray now = fileBytes(target);
        ASSERT_TRUE(now == a || now == b)
            << "round " << round << ": the file holds neither image (" << now.size() << " bytes)";
        (now == a ? sawA : sawB)++;
        ASSERT_NO_THROW(decode(now));

        // A kill between the temporary file getting its name and the rename can strand that name; it
        // must not stop the next store, and nothing but the table and such strays may appear.
        for (const QString& name : entries(store)) {
            if (name == "campo.jrv")
                continue;
            ASSERT_TRUE(isStoreTemporaryOf(QFile::encodeName(name), "campo.jrv"))
                << "unexpected file " << name.toStdString();
            ++leftovers;
            QFile::remove(store + "/" + name);
        }
    }
    // The kills landed mid-loop, so both images were seen in place.
    EXPECT_GT(sawA, 0);
    EXPECT_GT(sawB, 0);
    storeFileAtomically(target, b, systemStoreSync());
    EXPECT_EQ(fileBytes(target), b);
    RecordProperty("stranded_temporary_files", leftovers);
}

// ---- Temporary files stranded by killed stores ----

// The temporary files of stores of `tables` in `dir`.
QStringList temporaryFilesIn(const QString& dir, const QStringList& tables) {
    QStringList found;
    for (const QString& name : entries(dir))
        if (std::any_of(tables.begin(), tables.end(), [&](const QString& table) {
                return isStoreTemporaryOf(QFile::encodeName(name), QFile::encodeName(table));
            }))
            found << name;
    return found;
}

QStringList tableNames(const QString& mainFile) {
    QStringList names;
    for (const QString& f : ProjectFiles::projectFileNames(mainFile))
        names << QFileInfo(f).fileName();
    return names;
}

// A writer stores a small and a large image of the main table over a project's main file (the large one
// slows each store down) and is killed at random moments; every third writer dies right before renaming its
// temporary file. A store's temporary file has no name until then, so a kill strands one only there, and
// each of those ten writers leaves one. Open then takes the project's lock and no temporary file of its
// tables is left.
TEST(StoreLeftovers, KilledStoresLeaveNoTemporaryFileAfterTheNextOpen) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString images = work.filePath("images");
    const QString store = work.filePath("store");
    ASSERT_TRUE(QDir().mkpath(images));
    ASSERT_TRUE(QDir().mkpath(store));
    const QByteArray a = imageA();
    const QByteArray big = encode(fixtureTable(mainTableFields(), 3000));
    writeBytes(images + "/a.db", a);
    writeBytes(images + "/big.db", big);
    const QString target = store + "/faz.jrv";
    {
        ProjectTables c;
        ScriptedUi ui;
        ProjectFiles files(c, ui);
        ui.files.push_back(target);
        runNew(files, ui);
        ASSERT_EQ(ui.created, 1) << ui.errors.join("; ").toStdString();
        files.closeProject();
    }
    const QByteArray fresh = fileBytes(target);

    std::mt19937 random(777);
    std::uniform_int_distribution<int> delayMicroseconds(0, 20000);
    std::uniform_int_distribution<int> storesBeforeDying(0, 3);
    for (int round = 0; round < 30; ++round) {
        QProcess writer;
        const bool dies = round % 3 == 0;
        QStringList args{target, images + "/a.db", images + "/big.db"};
        if (dies)
            args = QStringList{"--die-before-rename", QString::number(storesBeforeDying(random))} + args;
        writer.start(QStringLiteral(JARAVEL_STORE_WRITER), args);
        ASSERT_TRUE(writer.waitForStarted()) << writer.errorString().toStdString();
        if (dies) {
            ASSERT_TRUE(writer.waitForFinished(30000));
        } else {
            ASSERT_TRUE(writer.waitForReadyRead(30000))
                << "the writer never stored: " << writer.readAllStandardError().toStdString();
            QThread::usleep(static_cast<unsigned long>(delayMicroseconds(random)));
            writer.kill(); // SIGKILL
            ASSERT_TRUE(writer.waitForFinished(30000));
        }
        ASSERT_EQ(writer.exitStatus(), QProcess::CrashExit)
            << "the writer stopped by itself: " << writer.readAllStandardError().toStdString();
        const QByteArray now = fileBytes(target);
        ASSERT_TRUE(now == fresh || now == a || now == big)
            << "round " << round << ": the main file holds none of the images stored";
    }
    const QStringList stranded = temporaryFilesIn(store, tableNames(target));
    ASSERT_GE(stranded.size(), 10) << "the writers that died before renaming left nothing";
    EXPECT_EQ(entries(store).size(), stranded.size() + 10) << entries(store).join(' ').toStdString();
    RecordProperty("stranded_temporary_files", static_cast<int>(stranded.size()));

    ProjectTables c;
    ScriptedUi ui;
    ProjectFiles files(c, ui);
    ui.files.push_back(target);
    runOpen(files, ui);
    EXPECT_EQ(ui.opened, 1) << ui.messages.join("; ").toStdString();
    EXPECT_EQ(temporaryFilesIn(store, tableNames(target)), QStringList());
    files.closeProject();
    QStringList expected = tableNames(target);
    expected.sort();
    EXPECT_EQ(entries(store), expected);
}

// The user's copies and every look-alike stay; only what killed stores of the ten files left goes.
class StoreLeftoversAt : public ::testing::TestWithParam<bool> {};

TEST_P(StoreLeftoversAt, TakingTheProjectRemovesThemAndNothingElse) {
    const bool viaNew = GetParam();
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString folder = work.filePath("p");
    const QString outside = work.filePath("fora");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(outside));
    ProjectTables c;
    ScriptedUi ui;
    ProjectFiles files(c, ui);
    ui.files.push_back(folder + "/faz.jrv");
    runNew(files, ui);
    ASSERT_EQ(ui.created, 1);
    files.closeProject();
    ui.forget();

    const jaravel::testing::PlantedFiles planted(folder + "/faz.jrv", outside);
    ui.files.push_back(folder + "/faz.jrv");
    if (viaNew)
        runNew(files, ui);
    else
        runOpen(files, ui);
    EXPECT_EQ(ui.created + ui.opened, 1) << ui.messages.join("; ").toStdString();
    planted.expectOnlyLeftoversRemoved();
}

INSTANTIATE_TEST_SUITE_P(Store, StoreLeftoversAt, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "New" : "Open"; });

// A main file that links to a table in another folder is stored there, under the name it points to; the
// project holds that folder's lock as well, so what killed stores of that file left beside it goes too.
// The factor tables there belong to the other project, and the user's copy stays.
TEST(StoreLeftoversBesideALinkedMainFile, GoWhenTheProjectIsOpened) {
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const QString folder = work.filePath("p");
    const QString elsewhere = work.filePath("fora");
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ProjectTables c;
    ScriptedUi ui;
    ProjectFiles files(c, ui);
    ui.files.push_back(elsewhere + "/real.jrv");
    runNew(files, ui);
    ui.files.push_back(folder + "/faz.jrv");
    runNew(files, ui);
    ASSERT_EQ(ui.created, 2) << ui.errors.join("; ").toStdString();
    files.closeProject();
    ASSERT_TRUE(QFile::remove(folder + "/faz.jrv"));
    ASSERT_TRUE(QFile::link(elsewhere + "/real.jrv", folder + "/faz.jrv"));
    ui.forget();

    // A store through the link, killed before its rename, leaves its temporary file beside the target.
    const QStringList stranded{".real.jrv.jaravel-tmp-Ab12Cd", ".real.jv5.jaravel-tmp-QxTrzA",
                               ".faz.jv3.jaravel-tmp-000000"};
    for (const QString& name : stranded) {
        const QString dir = name.startsWith(".real") ? elsewhere : folder;
        writeBytes(dir + "/" + name, imageA());
    }
    ASSERT_TRUE(QFile::copy(elsewhere + "/real.jrv", elsewhere + "/real.jrv.backup"));

    ui.files.push_back(folder + "/faz.jrv");
    runOpen(files, ui);
    EXPECT_EQ(ui.opened, 1) << ui.messages.join("; ").toStdString();
    EXPECT_EQ(entries(elsewhere).filter("jaravel-tmp"), QStringList{".real.jv5.jaravel-tmp-QxTrzA"});
    EXPECT_EQ(entries(folder).filter("jaravel-tmp"), QStringList());
    EXPECT_TRUE(QFileInfo::exists(elsewhere + "/real.jrv.backup"));
}

} // namespace
