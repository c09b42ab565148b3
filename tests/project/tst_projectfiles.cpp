// Naming a project's files and the New, Open and Delete commands, driven through a scripted user.
#include "project/filestore.h"
#include "project/paradox.h"
#include "project/projectfiles.h"
#include "tests/fixtures/rawnumber.h"
#include "tests/project/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Drives the New, Open and Delete commands against real files in a scratch folder. A test queues
// the file paths its scripted user will choose in ui.files, runs a command, then checks what ui
// recorded (messages, questions, errors, counts of created and opened projects), the ten tables in
// c and the files on disk. A std::nullopt in the queue stands for a cancelled dialog. Data typed
// into c reaches the disk through post or when the project is closed, so tests reopen a project to
// see what was really stored.
class ProjectFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    // Lock files are left out, so the counts and lists in the tests speak of project tables only
    // and stay the same whether or not a project is held. The list is sorted by name, which lets a
    // test compare it whole.
    QStringList filesOnDisk() const {
        QStringList l = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        l.removeIf([](const QString& f) { return f.endsWith(".lck"); });
        return l;
    }
    // The path is queued before the command runs because the command asks for it while running.
    // The project open before is closed by the command itself, so calling this twice is how a test
    // makes the first project no longer held.
    void newProject(const QString& name) {
        ui.files.push_back(path(name));
        runNew(files, ui);
    }
    void openProject(const QString& name) {
        ui.files.push_back(path(name));
        runOpen(files, ui);
    }

    // Members are destroyed in reverse order: files goes first, while the tables and the ui it was
    // built on still exist, and the scratch folder goes last, after whatever was open inside it.
    // Keep this order when adding members.
    QTemporaryDir dir;
    ProjectTables c;
    ScriptedUi ui;
    ProjectFiles files{c, ui};
};

} // namespace

// One main file name and two of the names derived from it. table2 is compared with element 1 of
// the result and table10 with element 9, because element 0 is the main file itself.
struct NamingCase {
    const char* main;
    const char* table2;
    const char* table10;
};

class Naming : public ::testing::TestWithParam<NamingCase> {};

// The derived name is the main name without its last three characters, plus "jv" and one digit.
// "/dados/campo.jrv" is cut to "/dados/campo." and gives "/dados/campo.jv2"; table 10 takes the
// digit 0, as one digit is all the pattern has room for.
TEST_P(Naming, SiblingsDropThreeCharactersAndAddJv) {
    const auto names = ProjectFiles::projectFileNames(QString::fromUtf8(GetParam().main));
    EXPECT_EQ(names[0], QString::fromUtf8(GetParam().main));
    EXPECT_EQ(names[1], QString::fromUtf8(GetParam().table2));
    EXPECT_EQ(names[9], QString::fromUtf8(GetParam().table10));
}

// The cut counts characters and does not look for a dot: "campo.db" loses ".db" whole and gives
// "campojv2". It stays inside the file name, so "/d/ab", which has only two characters to lose,
// gives "/d/jv2" and keeps its folder. A dot in the folder, as in "/d.x", plays no part.
INSTANTIATE_TEST_SUITE_P(
    Names, Naming,
    ::testing::Values(NamingCase{"/dados/campo.jrv", "/dados/campo.jv2", "/dados/campo.jv0"},
                      NamingCase{"/dados/fazenda.jrv", "/dados/fazenda.jv2", "/dados/fazenda.jv0"},
                      NamingCase{"/d/campo.db", "/d/campojv2", "/d/campojv0"},
                      NamingCase{"/d.x/ab.cd", "/d.x/abjv2", "/d.x/abjv0"},
                      NamingCase{"relativo.jrv", "relativo.jv2", "relativo.jv0"},
                      NamingCase{"/d/ab", "/d/jv2", "/d/jv0"},
                      NamingCase{"/d/ação.jrv", "/d/ação.jv2", "/d/ação.jv0"}));

TEST_F(ProjectFilesTest, NewCreatesTenEmptyTablesInsertingWithNoTariff) {
    newProject("campo.jrv");
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_EQ(ui.created, 1);
    // There is no campo.jv1, since the main file is itself table 1. The name sort puts campo.jv0,
    // the tenth table, ahead of campo.jv2.
    EXPECT_EQ(filesOnDisk(), (QStringList{"campo.jrv", "campo.jv0", "campo.jv2", "campo.jv3", "campo.jv4",
                                          "campo.jv5", "campo.jv6", "campo.jv7", "campo.jv8", "campo.jv9"}));
    for (int t = 1; t <= 10; ++t) {
        EXPECT_TRUE(c.table(t).isOpen());
        // A new table stands in Insert mode with a row being filled that is not stored yet, which
        // is why the record count is 0 while the values read below already exist.
        EXPECT_EQ(c.table(t).mode(), Table::Mode::Insert);
        EXPECT_EQ(c.table(t).recordCount(), 0);
    }
    // The values of the unstored row: MOTOR starts at 100, PRODMI at zero and TPUMIDO has no value
    // at all, which is not the same as zero.
    EXPECT_EQ(c.mainTable().asInteger("MOTOR"), 100);
    EXPECT_EQ(c.mainTable().asFloat("PRODMI"), 0.0);
    EXPECT_TRUE(c.mainTable().isBlank("TPUMIDO"));
    EXPECT_EQ(files.nameStem(), "campo.jv");
    EXPECT_EQ(files.projectDirectory(), dir.path() + "/");
    // The flag tells an opened project from one just created: it is false after New and true after
    // a successful Open.
    EXPECT_FALSE(files.openedFlag());
}

// The three commands are cancelled in turn with no project open. Nothing may be created, opened,
// asked or said, and the main table must still be closed afterwards.
TEST_F(ProjectFilesTest, CancelledDialogsChangeNothing) {
    ui.files.push_back(std::nullopt);
    runNew(files, ui);
    ui.files.push_back(std::nullopt);
    runOpen(files, ui);
    ui.files.push_back(std::nullopt);
    files.deleteProject();
    EXPECT_TRUE(filesOnDisk().isEmpty());
    EXPECT_EQ(ui.created + ui.opened, 0);
    EXPECT_TRUE(ui.messages.isEmpty() && ui.questions.isEmpty());
    EXPECT_FALSE(c.mainTable().isOpen());
}

TEST_F(ProjectFilesTest, OpenReadsBackWhatWasStoredAndEditsTheFirstRow) {
    newProject("fazenda.jrv");
    c.mainTable().setFloat("PRODMI", 1000);
    c.mainTable().post();
    // Going back to Edit after the post leaves the record in the state of a user still working on
    // it, with nothing typed that is not yet stored.
    c.mainTable().edit();
    // The project being opened is the one already open here. The command has to close it and
    // release its own hold first, or it would find the project in use.
    openProject("fazenda.jrv");
    EXPECT_EQ(ui.opened, 1);
    EXPECT_TRUE(files.openedFlag());
    EXPECT_EQ(c.mainTable().mode(), Table::Mode::Edit);
    EXPECT_EQ(c.mainTable().asFloat("PRODMI"), 1000.0);
    EXPECT_EQ(c.mainTable().asInteger("MOTOR"), 100);
    // Open puts a table on its first row for editing when it has one; without rows there is
    // nothing to edit, so it goes to Insert.
    EXPECT_EQ(c.table(2).mode(), Table::Mode::Insert); // empty factor table
}

TEST_F(ProjectFilesTest, ValuesStillBeingEditedAreStoredWhenAnotherProjectIsOpened) {
    newProject("a.jrv");
    c.mainTable().setFloat("PPAL", 2.5); // typed, never stored by leaving a box
    c.table(3).setFloat("MESESOP", 6);
    // Creating b closes a, and that is the moment when both pending records, the one in the main
    // table and the one in table 3, must be stored. Opening a again then reads them from disk.
    newProject("b.jrv");
    openProject("a.jrv");
    EXPECT_EQ(c.mainTable().asFloat("PPAL"), 2.5);
    EXPECT_EQ(c.table(3).asFloat("MESESOP"), 6.0);
}

TEST_F(ProjectFilesTest, NewOverAnExistingProjectReplacesItsTables) {
    newProject("campo.jrv");
    c.mainTable().setFloat("PPAL", 3);
    c.mainTable().post();
    // The project is closed first, so the second New meets files that exist on disk but belong to
    // no open project.
    files.closeProject();
    newProject("campo.jrv");
    EXPECT_TRUE(ui.errors.isEmpty());
    // The posted row with PPAL 3 is gone, and MOTOR reads 100 again from the fresh row being
    // inserted.
    EXPECT_EQ(c.mainTable().recordCount(), 0);
    EXPECT_EQ(c.mainTable().asInteger("MOTOR"), 100);
}

// A failed Open leaves no half-opened project: not the tables opened before the failing one, nor the lock,
// which would keep every other copy of the program out of a project nobody shows. The project left before
// is closed (its values stored) and let go as well.
TEST_F(ProjectFilesTest, OpenWithAMissingSiblingLeavesNoProjectOpenNorHeld) {
    newProject("fazenda.jrv");
    files.closeProject();
    // The file of table 5 is removed, so the main table and tables 2 to 4 are sound. An Open that
    // works through them in order has tables to close again when it reaches the gap.
    ASSERT_TRUE(QFile::remove(path("fazenda.jv5")));
    newProject("antes.jrv");
    // Typed and not posted. It can only reach the disk if the failing Open below stores the
    // project it leaves, which the end of the test checks by reading 4 back.
    c.mainTable().setFloat("PPAL", 4);
    openProject("fazenda.jrv");
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Tabela inapropriada!\nfazenda.jv5: não existe")});
    EXPECT_EQ(ui.opened, 0);
    for (int t = 1; t <= 10; ++t)
        EXPECT_FALSE(c.table(t).isOpen()) << t;
    EXPECT_FALSE(files.openedFlag());
    EXPECT_TRUE(files.heldProject().isEmpty());
    // Both projects are checked, the one that failed to open and the one left for it. The hold and
    // the lock file are separate checks, since a file could stay behind after the hold is
    // released.
    for (const char* project : {"fazenda.jrv", "antes.jrv"}) {
        EXPECT_FALSE(ProjectLock::isHeld(path(project))) << project;
        EXPECT_FALSE(QFileInfo::exists(ProjectLock::lockFileName(path(project)))) << project;
    }
    // Clears what the script has recorded, so the count of 1 below belongs to the second Open
    // alone.
    ui.forget();
    openProject("antes.jrv");
    EXPECT_EQ(ui.opened, 1);
    EXPECT_EQ(c.mainTable().asFloat("PPAL"), 4.0);
}

TEST_F(ProjectFilesTest, OpenOfAForeignFileIsRefused) {
    // A regular file of 4096 equal bytes that is no table. None of its siblings exists either, yet
    // the message names the main file, so that one is judged before a missing sibling is reported.
    QFile junk(path("texto.jrv"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    openProject("texto.jrv");
    EXPECT_EQ(ui.messages,
              QStringList{QString::fromUtf8("Tabela inapropriada!\ntexto.jrv: está danificado")});
    EXPECT_FALSE(c.mainTable().isOpen());
}

TEST_F(ProjectFilesTest, DeleteRemovesExactlyTheTenFilesOfTheProject) {
    newProject("campo.jrv");
    newProject("outro.jrv"); // campo is no longer held
    ui.files.push_back(path("campo.jrv"));
    files.deleteProject();
    // The expected question is built from the derived names in their own order, one per line with
    // native separators, so the test also fixes that the user is shown the ten files that will go.
    QString listed = "Deseja apagar o arquivo?";
    for (const QString& file : ProjectFiles::projectFileNames(path("campo.jrv")))
        listed += "\n" + QDir::toNativeSeparators(file);
    EXPECT_EQ(ui.questions, QStringList{listed});
    EXPECT_TRUE(ui.messages.isEmpty());
    // Ten files are left and each belongs to outro: nothing of campo survives and nothing of its
    // neighbour is lost.
    for (const QString& f : filesOnDisk())
        EXPECT_TRUE(f.startsWith("outro.")) << f.toStdString();
    EXPECT_EQ(filesOnDisk().size(), 10);
}

TEST_F(ProjectFilesTest, DeleteOfAnOddExtensionLeavesOtherProjectsAlone) {
    // "ab.cd" names its siblings "abjv2".."abjv0"; the files of "a.jrv" ("a.jv2".."a.jv0") must survive.
    newProject("a.jrv");
    newProject("ab.cd");
    // Opening a third project releases ab.cd, which Delete would otherwise refuse as being in use.
    newProject("z.jrv");
    ui.files.push_back(path("ab.cd"));
    files.deleteProject();
    const QStringList left = filesOnDisk();
    // Dropping three of the five characters of "ab.cd" leaves "ab", while "a.jrv" is cut to "a.",
    // so the two sets of names start alike but do not meet. The nine files counted here are tables
    // 2 to 10 of a.jrv.
    EXPECT_EQ(left.filter(QRegularExpression("^a\\.jv\\d$")).size(), 9);
    EXPECT_TRUE(left.contains("a.jrv"));
    EXPECT_FALSE(left.contains("ab.cd"));
    EXPECT_TRUE(left.filter(QRegularExpression("^abjv\\d$")).isEmpty());
}

// The project is still held by this very program, and that is enough to refuse: the user gets the
// same message as for a project held by another process, and the ten files stay.
TEST_F(ProjectFilesTest, DeleteOfTheOpenProjectIsRefused) {
    newProject("campo.jrv");
    ui.files.push_back(path("campo.jrv"));
    files.deleteProject();
    EXPECT_EQ(ui.messages, QStringList{"Este Arquivo está em uso"});
    EXPECT_EQ(filesOnDisk().size(), 10);
}

TEST_F(ProjectFilesTest, DeleteAnsweredNoOrOfAMissingNameDoesNothing) {
    newProject("campo.jrv");
    // Closed first, so what stops the deletion is the answer and not the project being in use.
    files.closeProject();
    // The answer given to the question of the first Delete. The second Delete names a file that
    // does not exist and must end before it asks, hence one question in total.
    ui.answer = false;
    ui.files.push_back(path("campo.jrv"));
    files.deleteProject();
    ui.files.push_back(path("nada.jrv"));
    files.deleteProject();
    EXPECT_EQ(ui.questions.size(), 1); // the missing name asks nothing
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(filesOnDisk().size(), 10);
}

// Where a factor table belongs there may be something this program never made: a link (to a table of
// another project), a FIFO, a folder. Delete names them as staying and leaves them, and the link's target.
TEST_F(ProjectFilesTest, DeleteLeavesWhatIsNotARegularTableFile) {
    newProject("campo.jrv");
    newProject("outro.jrv"); // campo is no longer held
    const auto names = ProjectFiles::projectFileNames(path("campo.jrv"));
    // Elements 1 to 3 are campo.jv2, campo.jv3 and campo.jv4. Each is removed first because a
    // link, a FIFO or a folder cannot be made under a name that is taken.
    ASSERT_TRUE(QFile::remove(names[1]) && QFile::link(path("outro.jv2"), names[1]));
    ASSERT_TRUE(QFile::remove(names[2]) && ::mkfifo(QFile::encodeName(names[2]).constData(), 0644) == 0);
    ASSERT_TRUE(QFile::remove(names[3]) && QDir().mkdir(names[3]));
    // The bytes behind the link are kept to prove later that Delete did not write to or empty the
    // target. An unreadable file gives an empty array, which the next assertion rejects, so two
    // failed reads can't pass as equal.
    const QByteArray target = [&] {
        QFile f(path("outro.jv2"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(target.isEmpty());
    ui.files.push_back(path("campo.jrv"));
    files.deleteProject();
    ASSERT_EQ(ui.questions.size(), 1);
    // The files that stay come last in the question, in a paragraph of their own and in the order
    // of their table numbers.
    EXPECT_TRUE(ui.questions[0].endsWith(
        "Ficam, por não serem tabelas do projeto:\n" + QDir::toNativeSeparators(names[1]) + "\n" +
        QDir::toNativeSeparators(names[2]) + "\n" + QDir::toNativeSeparators(names[3])))
        << ui.questions[0].toStdString();
    // The text before the word "Ficam" is the list of files to be deleted. None of the three may
    // appear there, or the question would announce a deletion that does not happen.
    for (std::size_t i = 1; i <= 3; ++i)
        EXPECT_FALSE(ui.questions[0].section("Ficam", 0, 0).contains(QDir::toNativeSeparators(names[i])));
    EXPECT_TRUE(QFileInfo(names[1]).isSymLink());
    EXPECT_TRUE(QFileInfo(names[3]).isDir());
    struct stat st {};
    // lstat looks at the entry itself without opening it. Opening a FIFO for reading with no
    // writer would block the test.
    EXPECT_TRUE(::lstat(QFile::encodeName(names[2]).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    QFile f(path("outro.jv2"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), target);
    // The regular tables of the project are gone.
    EXPECT_FALSE(QFileInfo::exists(path("campo.jrv")));
    // Starts at element 4, campo.jv5, the first sibling that is still an ordinary table.
    for (std::size_t i = 4; i < names.size(); ++i)
        EXPECT_FALSE(QFileInfo::exists(names[i])) << names[i].toStdString();
}

// A second running copy of the program holds the project: Open, New and Delete refuse it; once that copy
// dies, its lock is gone with it.
TEST_F(ProjectFilesTest, AProjectHeldByAnotherProcessIsRefusedUntilItDies) {
    newProject("campo.jrv");
    files.closeProject();
    // The pipe orders the two processes: the parent blocks in read until the child reports that it
    // has tried to take the lock, so no check runs too early and no sleep is needed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // The child leaves through _exit or a signal and must not return from this block. Otherwise it
    // would carry on with the parent's test and remove the shared scratch folder when the fixture
    // is destroyed.
    if (child == 0) {
        // The lock object has to live as long as the child waits, since the hold is tied to it. A
        // failed attempt is reported as '0' and stops the parent at its assertion.
        auto lock = ProjectLock::tryAcquire(path("campo.jrv"));
        const char ok = lock ? '1' : '0';
        (void)!write(ready[1], &ok, 1);
        pause();
        _exit(0);
    }
    char ok = 0;
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');

    EXPECT_TRUE(ProjectLock::isHeld(path("campo.jrv")));
    openProject("campo.jrv");
    newProject("campo.jrv");
    ui.files.push_back(path("campo.jrv"));
    files.deleteProject();
    // One refusal for each of Open, New and Delete, in the same words.
    EXPECT_EQ(ui.messages, QStringList(3, "Este Arquivo está em uso"));
    EXPECT_FALSE(c.mainTable().isOpen());
    EXPECT_EQ(filesOnDisk().size(), 10);

    // SIGKILL can't be caught, so no destructor or exit handler runs in the child. What frees the
    // project is the end of the process, not tidy code in it.
    kill(child, SIGKILL);
    // Waiting makes sure that the child has really ended before the hold is tested again; kill
    // only sends the signal.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_FALSE(ProjectLock::isHeld(path("campo.jrv")));
    openProject("campo.jrv");
    EXPECT_EQ(ui.opened, 1);
}

namespace {

// ---- Open says which file is unusable and why ----

// The main table written with the declared columns, changed by `change`.
QByteArray mainTableImage(const std::function<void(std::vector<paradox::Field>&)>& change) {
    paradox::Table t;
    // The image has columns and no rows. LongInt columns take 4 bytes and the others 8, so with an
    // unchanged field list it matches the declared main table, and whatever `change` does is the
    // only difference.
    for (const ColumnDef& col : mainTableColumns())
        t.fields.push_back(paradox::Field{
            col.name, col.createType, static_cast<std::uint8_t>(col.createType == paradox::LongInt ? 4 : 8)});
    change(t.fields);
    return paradox::encode(t);
}

// Truncating matters when the new content is shorter than the old, or the tail of the old table
// would remain. The result is false if the file can't be opened or not all bytes are accepted, so
// callers can assert that the setup worked.
bool replaceFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// `spoil` returns whether it managed to do the damage; the test asserts this, so a failed setup is
// not mistaken for a wrong message.
struct OpenMessageCase {
    const char* name;
    std::function<bool(const QString& dir)> spoil; // spoils the project "fazenda" in `dir`
    const char* causeLine;
};

// googletest finds this by argument lookup and prints the case's name in place of a dump of its
// bytes. It must stay in the namespace of the type.
void PrintTo(const OpenMessageCase& c, std::ostream* os) {
    *os << c.name;
}

// ProjectFilesTest already derives from testing::Test, so the parameter comes through
// WithParamInterface. TestWithParam would bring in a second Test base.
class OpenMessage : public ProjectFilesTest, public ::testing::WithParamInterface<OpenMessageCase> {};

// The cause is said, and nothing of the project stays open or held: no table, no lock, no lock file.
TEST_P(OpenMessage, IsShownBelowTabelaInapropriada) {
    newProject("fazenda.jrv");
    // The damage is done to a closed project, so Open meets it on reading and no open table can
    // write over it.
    files.closeProject();
    ASSERT_TRUE(GetParam().spoil(dir.path()));
    openProject("fazenda.jrv");
    // The whole list is compared: one message, with the general line first and then the file and
    // the cause. The errors are recorded apart and must stay empty.
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8("Tabela inapropriada!\n") +
                                       QString::fromUtf8(GetParam().causeLine)});
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_EQ(ui.opened, 0);
    for (int t = 1; t <= 10; ++t)
        EXPECT_FALSE(c.table(t).isOpen()) << t;
    EXPECT_TRUE(files.heldProject().isEmpty());
    EXPECT_FALSE(ProjectLock::isHeld(path("fazenda.jrv")));
    EXPECT_FALSE(QFileInfo::exists(ProjectLock::lockFileName(path("fazenda.jrv"))));
}

INSTANTIATE_TEST_SUITE_P(
    Causes, OpenMessage,
    ::testing::Values(
        OpenMessageCase{"MissingMain", [](const QString& d) { return QFile::remove(d + "/fazenda.jrv"); },
                        "fazenda.jrv: não existe"},
        OpenMessageCase{"MissingSibling", [](const QString& d) { return QFile::remove(d + "/fazenda.jv0"); },
                        "fazenda.jv0: não existe"},
        OpenMessageCase{"FolderInPlace",
                        [](const QString& d) {
                            return QFile::remove(d + "/fazenda.jv7") && QDir(d).mkdir("fazenda.jv7");
                        },
                        "fazenda.jv7: não é um arquivo comum"},
        OpenMessageCase{"FifoInPlace",
                        [](const QString& d) {
                            // Opening a FIFO for reading waits for a writer. The case therefore
                            // ends only if the kind of the file is checked before anything tries
                            // to read it.
                            return QFile::remove(d + "/fazenda.jv3") &&
                                   ::mkfifo(QFile::encodeName(d + "/fazenda.jv3").constData(), 0644) == 0;
                        },
                        "fazenda.jv3: não é um arquivo comum"},
        OpenMessageCase{
            "Damaged",
            [](const QString& d) { return replaceFile(d + "/fazenda.jv2", QByteArray(3000, '\x7f')); },
            "fazenda.jv2: está danificado"},
        OpenMessageCase{"Truncated",
                        [](const QString& d) {
                            // The first 100 bytes of an otherwise valid image: a table that starts
                            // correctly and stops short is reported as damaged, like one that
                            // makes no sense from the start.
                            return replaceFile(d + "/fazenda.jrv", mainTableImage([](auto&) {}).left(100));
                        },
                        "fazenda.jrv: está danificado"},
        OpenMessageCase{"ColumnMissing",
                        [](const QString& d) {
                            return replaceFile(d + "/fazenda.jrv", mainTableImage([](auto& fields) {
                                                   // Removes the third declared column. The file still
                                                   // decodes as a table, so the complaint is about the
                                                   // column and not about damage.
                                                   fields.erase(fields.begin() + 2); // PPAL
                                               }));
                        },
                        "fazenda.jrv: coluna PPAL ausente"},
        OpenMessageCase{"ColumnOfAnotherType",
                        [](const QString& d) {
                            return replaceFile(d + "/fazenda.jrv", mainTableImage([](auto& fields) {
                                                   // The column keeps its name and place and only its
                                                   // type changes, to an 8-byte Number. Finding a
                                                   // column by name is thus not enough for Open to
                                                   // accept it.
                                                   for (auto& f : fields)
                                                       if (f.name == "MOTOR")
                                                           f = paradox::Field{"MOTOR", paradox::Number, 8};
                                               }));
                        },
                        "fazenda.jrv: coluna MOTOR com tipo incompatível"},
        // A value that is no number is named by its column, before any window reads it.
        OpenMessageCase{
            "NotANumberInTheMainTable",
            [](const QString& d) { return storeRawNumber(d + "/fazenda.jrv", "TDEMANDAA", storedNaN()); },
            "fazenda.jrv: coluna TDEMANDAA com valor que não é um número finito"},
        OpenMessageCase{
            "InfinityInALevelRow",
            [](const QString& d) { return storeRawNumber(d + "/fazenda.jv6", "CTOTAL", storedInfinity()); },
            "fazenda.jv6: coluna CTOTAL com valor que não é um número finito"},
        OpenMessageCase{"MinusInfinity",
                        [](const QString& d) {
                            return storeRawNumber(d + "/fazenda.jrv", "PPAL", storedMinusInfinity());
                        },
                        "fazenda.jrv: coluna PPAL com valor que não é um número finito"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Factor tables that two main files lead to ----

// What a folder beside the project "fazenda.jrv" (a level stored in its first factor table) may hold.
enum class Beside {
    MainCopy,       // a copy of fazenda.jrv: a project of its own, on the same factor tables
    Text,           // a text file: no project
    FactorCopy,     // a copy of fazenda.jv2: a factor table, no main table
    LinkToMain,     // a symbolic link to fazenda.jrv: the same project under another name
    HardLinkToMain, // the same file under another name
    LinkOutside,    // a symbolic link to a project's main table in another folder
    Folder,
    Fifo,
};

// A file to be planted next to fazenda.jrv: its name within the folder and what it is to be.
struct BesideFile {
    const char* name;
    Beside kind;
};

// Makes one entry of the given kind in `dir`, which must already hold the project. The assertions
// end only this function when they fail; the caller goes on, with the failure recorded.
void plantBeside(const QString& dir, const BesideFile& f) {
    const QString at = dir + "/" + f.name;
    const QByteArray native = QFile::encodeName(at);
    switch (f.kind) {
    case Beside::MainCopy:
        ASSERT_TRUE(QFile::copy(dir + "/fazenda.jrv", at));
        break;
    case Beside::Text: {
        QFile t(at);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("anotações da fazenda\n");
        break;
    }
    case Beside::FactorCopy:
        ASSERT_TRUE(QFile::copy(dir + "/fazenda.jv2", at));
        break;
    case Beside::LinkToMain:
        // The target is a relative name, which the system resolves from the folder of the link, so
        // it leads to the main file beside it.
        ASSERT_TRUE(QFile::link("fazenda.jrv", at));
        break;
    case Beside::HardLinkToMain:
        // QFile::link makes symbolic links, so the second name for the same file is made with the
        // POSIX call. Such a name is no link to look at; only the identity of the file shows that
        // both are one.
        ASSERT_EQ(::link(QFile::encodeName(dir + "/fazenda.jrv").constData(), native.constData()), 0);
        break;
    case Beside::LinkOutside:
        // The folder "fora" lies next to `dir`, not inside it, so the copy there is not itself a
        // neighbour of the project. What counts is the link: its own name, in this folder, leads
        // to fazenda.jv2 and its siblings.
        ASSERT_TRUE(QDir(dir).mkpath("../fora"));
        ASSERT_TRUE(QFile::copy(dir + "/fazenda.jrv", dir + "/../fora/outra.jrv"));
        ASSERT_TRUE(QFile::link(dir + "/../fora/outra.jrv", at));
        break;
    case Beside::Folder:
        ASSERT_TRUE(QDir(dir).mkdir(f.name));
        break;
    case Beside::Fifo:
        ASSERT_EQ(::mkfifo(native.constData(), 0644), 0);
        break;
    }
}

// `sharing` holds bare names in the order the program must return them. That order is by name, as
// the case with two copies shows.
struct SharingCase {
    const char* name;
    std::vector<BesideFile> beside;
    QStringList sharing; // the main files sharing fazenda.jrv's factor tables
};

void PrintTo(const SharingCase& c, std::ostream* os) {
    *os << c.name;
}

// Puts a project into its own subfolder "p" with a chosen set of neighbours, so that a test can
// look at the neighbours' effect on the factor tables. Derived suites call makeProject first and
// then run a command.
class SharedTablesTest : public ProjectFilesTest {
protected:
    // The project fazenda.jrv in the folder "p", closed, a level stored in fazenda.jv2, and `beside`.
    void makeProject(const std::vector<BesideFile>& beside) {
        ASSERT_TRUE(QDir(dir.path()).mkdir("p"));
        newProject("p/fazenda.jrv");
        // One posted row makes fazenda.jv2 differ from an empty table, so emptying it would change
        // its bytes and show up in the comparison.
        c.table(2).setFloat("FATOR", 1);
        c.table(2).setFloat("ETC", 4);
        c.table(2).post();
        // Closing comes before planting, so that the copies are taken from finished files and no
        // hold stands in the way of the command under test.
        files.closeProject();
        for (const BesideFile& f : beside)
            plantBeside(path("p"), f);
        // Drops the record of the setup's own New, so the tests count from zero.
        ui.forget();
    }
    // Bytes of the nine factor tables by path, without the main file at element 0. A table that
    // can't be read is entered as "missing", so comparing two snapshots reveals a changed table as
    // well as a deleted one.
    std::map<QString, QByteArray> factorTables() const {
        std::map<QString, QByteArray> bytes;
        const auto names = ProjectFiles::projectFileNames(path("p/fazenda.jrv"));
        for (std::size_t i = 1; i < names.size(); ++i) {
            QFile f(names[i]);
            bytes[names[i]] = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
        }
        return bytes;
    }
    // Turns bare names into the full paths that sharingMainFiles returns, keeping their order.
    QStringList inP(const QStringList& names) const {
        QStringList paths;
        for (const QString& n : names)
            paths << path("p/" + n);
        return paths;
    }
};

class SharedTables : public SharedTablesTest, public ::testing::WithParamInterface<SharingCase> {};

// Only another file that reads as a project's main table counts; the main file under another name does
// not, nor a factor table, a text, a folder or a FIFO (which is never read).
TEST_P(SharedTables, AreThoseOfTheOtherMainFilesBeside) {
    makeProject(GetParam().beside);
    // The function is asked with no project open: it works from the path and the folder alone. The
    // file asked about is not in its own result.
    EXPECT_EQ(ProjectFiles::sharingMainFiles(path("p/fazenda.jrv")), inP(GetParam().sharing));
}

// A name shares the tables when its cut form is the same: "fazenda.bak" without three characters
// is "fazenda.", just like "fazenda.jrv". The name only makes it a candidate; the text and the
// copied factor table have matching names too and are not counted. In "TwoCopies" the files are
// planted in the opposite order to the one expected back.
INSTANTIATE_TEST_SUITE_P(
    Shared, SharedTables,
    ::testing::Values(
        SharingCase{"Nothing", {}, {}},
        SharingCase{"CopyOfTheMainFile", {{"fazenda.bak", Beside::MainCopy}}, {"fazenda.bak"}},
        SharingCase{"TwoCopies",
                    {{"fazenda.old", Beside::MainCopy}, {"fazenda.bak", Beside::MainCopy}},
                    {"fazenda.bak", "fazenda.old"}},
        SharingCase{"TextUnderASharingName", {{"fazenda.bak", Beside::Text}}, {}},
        SharingCase{"CopyOfAFactorTable", {{"fazenda.old", Beside::FactorCopy}}, {}},
        SharingCase{"LinkToTheMainFile", {{"fazenda.xyz", Beside::LinkToMain}}, {}},
        SharingCase{"HardLinkToTheMainFile", {{"fazenda.xyz", Beside::HardLinkToMain}}, {}},
        SharingCase{"LinkToAMainTableElsewhere", {{"fazenda.lnk", Beside::LinkOutside}}, {"fazenda.lnk"}},
        SharingCase{"Folder", {{"fazenda.dir", Beside::Folder}}, {}},
        SharingCase{"Fifo", {{"fazenda.fif", Beside::Fifo}}, {}},
        // A copy whose name leads elsewhere ("fazenda.jrv.bak" to "fazenda.jrv.jv2").
        SharingCase{"CopyUnderALongerName", {{"fazenda.jrv.bak", Beside::MainCopy}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The expected message is compared in full, so wording for one project and for several is fixed by
// the cases. A null message means that New must go through.
struct SharedNewCase {
    const char* name;
    const char* newName; // in "p"
    std::vector<BesideFile> beside;
    const char* message; // nullptr: created
};

void PrintTo(const SharedNewCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedTablesNew : public SharedTablesTest, public ::testing::WithParamInterface<SharedNewCase> {};

// New empties the nine factor tables: it refuses a name whose factor tables another project's main file
// leads to, and changes nothing.
TEST_P(SharedTablesNew, RefusesToEmptyAnotherProjectsTables) {
    // Runs New in a folder where the factor tables already hold a value. A refusal must come
    // before anything is emptied, closed tables must stay closed and no hold may be left behind.
    const SharedNewCase& k = GetParam();
    makeProject(k.beside);
    const auto before = factorTables();
    newProject(QString("p/") + k.newName);
    // When New is allowed, emptying the tables is its purpose, so the snapshot is not compared and
    // the test ends here.
    if (!k.message) {
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
        EXPECT_EQ(ui.created, 1);
        return;
    }
    EXPECT_EQ(ui.messages, QStringList{QString::fromUtf8(k.message)});
    EXPECT_EQ(ui.created, 0);
    EXPECT_FALSE(c.mainTable().isOpen());
    EXPECT_EQ(factorTables(), before);
    EXPECT_FALSE(ProjectLock::isHeld(path("p/fazenda.jrv")));
}

// With "fazenda.new" the refusal lists both fazenda.bak and fazenda.jrv, as neither is the file
// being created. Over fazenda.jrv itself only the copy counts: the project being replaced is no
// obstacle to itself, nor is a symbolic link to it.
INSTANTIATE_TEST_SUITE_P(
    Shared, SharedTablesNew,
    ::testing::Values(
        SharedNewCase{
            "OverTheProjectWithACopyBeside",
            "fazenda.jrv",
            {{"fazenda.bak", Beside::MainCopy}},
            "Não é possível criar o projeto fazenda.jrv: as tabelas fazenda.jv2 a fazenda.jv0 pertencem "
            "também ao projeto fazenda.bak, que perderia os valores delas. Escolha outro nome."},
        SharedNewCase{
            "AnotherNameOfTheSameTables",
            "fazenda.new",
            {{"fazenda.bak", Beside::MainCopy}},
            "Não é possível criar o projeto fazenda.new: as tabelas fazenda.jv2 a fazenda.jv0 pertencem "
            "também aos projetos fazenda.bak e fazenda.jrv, que perderiam os valores delas. Escolha "
            "outro nome."},
        SharedNewCase{"OverTheProjectItself", "fazenda.jrv", {{"fazenda.xyz", Beside::LinkToMain}}, nullptr},
        SharedNewCase{"BesideAText", "fazenda.jrv", {{"fazenda.txt", Beside::Text}}, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// "safra.2023" and "safra.2024" both name their factor tables "safra.2jv2" .. "safra.2jv0".
TEST_F(ProjectFilesTest, NewOfASecondYearBesideTheFirstIsRefused) {
    // "safra.2023" without its last three characters is "safra.2", and so is "safra.2024". The
    // names differ only in the part that is cut away, so two years side by side would use one set
    // of factor tables.
    newProject("safra.2023");
    c.mainTable().setFloat("PRODMI", 1000);
    files.closeProject();
    ui.forget();
    newProject("safra.2024");
    EXPECT_EQ(ui.messages,
              QStringList{QString::fromUtf8(
                  "Não é possível criar o projeto safra.2024: as tabelas safra.2jv2 a safra.2jv0 pertencem "
                  "também ao projeto safra.2023, que perderia os valores delas. Escolha outro nome.")});
    // The refusal comes before the new main file is made. The first year then opens with its 1000
    // intact.
    EXPECT_FALSE(QFileInfo::exists(path("safra.2024")));
    openProject("safra.2023");
    EXPECT_EQ(c.mainTable().asFloat("PRODMI"), 1000.0);
}

// `tablesKept` selects which form of the question and which state of the disk the test expects;
// keptLine is read only when it is true.
struct SharedDeleteCase {
    const char* name;
    const char* deleted; // in "p"
    std::vector<BesideFile> beside;
    bool tablesKept;
    const char* keptLine; // the question's last paragraph when the tables stay
};

void PrintTo(const SharedDeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class SharedTablesDelete : public SharedTablesTest, public ::testing::WithParamInterface<SharedDeleteCase> {};

// Delete asks listing every file it will delete, and deletes the factor tables only when no other project
// uses them, saying which stay and why.
TEST_P(SharedTablesDelete, ListsWhatGoesAndKeepsWhatAnotherProjectUses) {
    const SharedDeleteCase& k = GetParam();
    // The snapshot is taken after the neighbours are planted and before Delete, so any difference
    // comes from the command.
    makeProject(k.beside);
    const auto before = factorTables();
    const QString deleted = path(QString("p/") + k.deleted);
    ui.files.push_back(deleted);
    files.deleteProject();

    // Two forms of the question. If the tables stay, only the main file is listed, followed by an
    // empty line and the reason. If they go, the nine factor tables follow on lines of their own.
    QString question = QString::fromUtf8("Deseja apagar o arquivo?\n") + QDir::toNativeSeparators(deleted);
    if (k.tablesKept) {
        question += "\n\n" + QString::fromUtf8(k.keptLine);
    } else {
        const auto names = ProjectFiles::projectFileNames(deleted);
        for (std::size_t i = 1; i < names.size(); ++i)
            question += "\n" + QDir::toNativeSeparators(names[i]);
    }
    EXPECT_EQ(ui.questions, QStringList{question});
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
    EXPECT_FALSE(QFileInfo::exists(deleted));
    if (k.tablesKept) {
        EXPECT_EQ(factorTables(), before);
    } else {
        // Each table must be unreadable now, shown by the marker that factorTables enters for it.
        for (const auto& [file, bytes] : factorTables())
            EXPECT_EQ(bytes, "missing") << file.toStdString();
    }
    for (const BesideFile& f : k.beside) {
        // The deleted file may itself be one of the planted ones, as in "TheCopy", and is then not
        // expected to remain.
        if (QString(f.name) != k.deleted) {
            // A symbolic link to the deleted main file is left dangling, and exists() follows the
            // link and says false for it. isSymLink looks at the link itself, which must still be
            // there.
            EXPECT_TRUE(QFileInfo::exists(path(QString("p/") + f.name)) ||
                        QFileInfo(path(QString("p/") + f.name)).isSymLink())
                << f.name;
        }
    }
}

// Deleting the copy keeps the tables for fazenda.jrv, and deleting fazenda.jrv keeps them for the
// copies: it makes no difference which was there first. A text or a link to the main file is not a
// project of its own and does not hold the tables back.
INSTANTIATE_TEST_SUITE_P(
    Shared, SharedTablesDelete,
    ::testing::Values(
        SharedDeleteCase{
            "TheCopy",
            "fazenda.bak",
            {{"fazenda.bak", Beside::MainCopy}},
            true,
            "As tabelas fazenda.jv2 a fazenda.jv0 ficam: pertencem também ao projeto fazenda.jrv."},
        SharedDeleteCase{"TheProjectWithTwoCopiesBeside",
                         "fazenda.jrv",
                         {{"fazenda.bak", Beside::MainCopy}, {"fazenda.old", Beside::MainCopy}},
                         true,
                         "As tabelas fazenda.jv2 a fazenda.jv0 ficam: pertencem também aos projetos "
                         "fazenda.bak e fazenda.old."},
        SharedDeleteCase{"TheProjectBesideAText", "fazenda.jrv", {{"fazenda.bak", Beside::Text}}, false, ""},
        SharedDeleteCase{
            "TheProjectBesideALinkToIt", "fazenda.jrv", {{"fazenda.xyz", Beside::LinkToMain}}, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Open says that the factor tables are shared, once per run for a project and the projects it shares them
// with: again when another appears, never for a project that shares nothing.
TEST_F(SharedTablesTest, OpenSaysOnceThatTheTablesAreShared) {
    makeProject({{"fazenda.bak", Beside::MainCopy}});
    const QString sharedWithBak =
        QString::fromUtf8("As tabelas fazenda.jv2 a fazenda.jv0 deste projeto pertencem também ao projeto "
                          "fazenda.bak: o que for gravado nelas muda também esse outro projeto.");
    openProject("p/fazenda.jrv");
    EXPECT_EQ(ui.messages, QStringList{sharedWithBak});
    EXPECT_EQ(ui.opened, 1);
    // The project is opened a second time and the count goes up to 2, but the list of messages is
    // unchanged.
    openProject("p/fazenda.jrv");
    EXPECT_EQ(ui.messages, QStringList{sharedWithBak}) << "said twice";
    EXPECT_EQ(ui.opened, 2);

    ui.forget();
    // Seen from the copy, the sharing project is fazenda.jrv. That is a different pairing from the
    // one already told, so the user hears of it, even though the tables are the same.
    openProject("p/fazenda.bak");
    EXPECT_EQ(ui.messages,
              QStringList{QString::fromUtf8(
                  "As tabelas fazenda.jv2 a fazenda.jv0 deste projeto pertencem também ao "
                  "projeto fazenda.jrv: o que for gravado nelas muda também esse outro projeto.")});

    ui.forget();
    // A third main file changes the set of projects that fazenda.jrv shares with. The earlier
    // notice named only fazenda.bak, so it is given again with both names.
    plantBeside(path("p"), {"fazenda.old", Beside::MainCopy});
    openProject("p/fazenda.jrv");
    EXPECT_EQ(ui.messages,
              QStringList{QString::fromUtf8(
                  "As tabelas fazenda.jv2 a fazenda.jv0 deste projeto pertencem também aos "
                  "projetos fazenda.bak e fazenda.old: o que for gravado nelas muda também esses "
                  "outros projetos.")});

    ui.forget();
    // This project lies in the scratch folder itself, where no other main file leads to its
    // tables, so opening it says nothing.
    newProject("outra.jrv");
    openProject("outra.jrv");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
}

// ---- Names the system cannot take ----

long nameMax(const QString& folder) {
    // The limit is in bytes and belongs to the file system of the folder. pathconf gives -1 when
    // there is no fixed limit or on failure, so callers must check for a positive value.
    return ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
}

struct LengthCase {
    const char* name;
    // The name of the main file, given the longest file name the folder takes.
    std::function<QString(long max)> mainName;
    // Whether a name of this length leaves room for the temporary file, and so whether the command
    // must succeed or refuse.
    bool fits;
};

void PrintTo(const LengthCase& c, std::ostream* os) {
    *os << c.name;
}

enum class Command { Open, New, Delete };

// Gives the part of a test name that tells the command. Test names may hold only letters, digits
// and underscores.
std::string commandName(Command c) {
    return c == Command::Open ? "Open" : c == Command::New ? "New" : "Delete";
}

class NameLength : public ProjectFilesTest,
                   public ::testing::WithParamInterface<std::tuple<LengthCase, Command>> {};

// Each store names its temporary file ".<file>.jaravel-tmp-XXXXXX" beside the file, so a name fits when it
// leaves room for those extra characters; a longer one is refused up front with a message that says so.
TEST_P(NameLength, IsRefusedUpFrontWhenTheStoresCouldNotWriteIt) {
    const auto& [length, command] = GetParam();
    // Lengths are worked out from the limit found at run time, since it depends on where the
    // scratch folder lies. Without a usable limit the case is skipped rather than failed.
    const long max = nameMax(dir.path());
    if (max <= 0 || max > 1024)
        GTEST_SKIP() << "no usable limit on file-name length here";
    const QString name = length.mainName(max);
    const QString main = path(name);
    // New needs no files beforehand. Open and Delete do, and the program can't make them under a
    // name it refuses, so a model project is copied name by name to the long one.
    if (command != Command::New) {
        // The project made by another program (or under a roomier limit): the main file and its siblings.
        newProject("modelo.jrv");
        files.closeProject();
        const auto from = ProjectFiles::projectFileNames(path("modelo.jrv"));
        const auto to = ProjectFiles::projectFileNames(main);
        for (std::size_t i = 0; i < to.size(); ++i) {
            // The size is taken in encoded bytes, the unit of the limit. Counting characters would
            // let through an accented name that the system rejects.
            if (QFile::encodeName(QFileInfo(to[i]).fileName()).size() <= max) {
                ASSERT_TRUE(QFile::copy(from[i], to[i])) << to[i].toStdString();
            }
        }
        ui.forget();
    }
    // The folder's content just before the command. After a refusal it must be the same, with no
    // file begun, emptied or removed.
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    ui.files.push_back(main);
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
    if (length.fits) {
        EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
        EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
        if (command == Command::Delete) {
            EXPECT_FALSE(QFileInfo::exists(main));
        } else {
            // Open and New each raise one of the two counters, so the sum serves both. The setup's
            // own New was wiped by ui.forget().
            EXPECT_EQ(ui.created + ui.opened, 1);
            EXPECT_TRUE(c.mainTable().isOpen());
        }
        return;
    }
    // The number told to the user is the limit less the room for the temporary name, so it matches
    // what the program will accept. For example, 20 extra bytes in a folder that takes 255 would
    // give 235.
    QString expected = QString::fromUtf8("O nome do arquivo é longo demais: use no máximo %1 caracteres")
                           .arg(max - storeTemporaryExtraLength);
    // The encoded size differs from the number of characters only when a letter takes more than
    // one byte. The remark is then needed, because the user would otherwise count fewer characters
    // than the stated maximum and not see why the name is refused.
    if (QFile::encodeName(name).size() != name.size())
        expected += QString::fromUtf8(" (cada letra acentuada conta como duas)");
    EXPECT_EQ(ui.messages, QStringList{expected + "."});
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
    EXPECT_EQ(ui.created + ui.opened, 0);
    EXPECT_FALSE(c.mainTable().isOpen());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameLength,
    ::testing::Combine(
        ::testing::Values(
            LengthCase{"Longest",
                       [](long max) {
                           // The letters and the 4 characters of ".jrv" add up to exactly the
                           // allowed length. The next case has one letter more, so the two pin the
                           // boundary from both sides.
                           return QString(static_cast<int>(max - storeTemporaryExtraLength - 4), 'a') +
                                  ".jrv";
                       },
                       true},
            LengthCase{"OneTooMany",
                       [](long max) {
                           return QString(static_cast<int>(max - storeTemporaryExtraLength - 3), 'a') +
                                  ".jrv";
                       },
                       false},
            LengthCase{"AsLongAsTheSystemAllows",
                       [](long max) { return QString(static_cast<int>(max - 4), 'a') + ".jrv"; }, false},
            LengthCase{"NoExtension", [](long max) { return QString(static_cast<int>(max - 6), 'b'); },
                       false},
            // Accented letters take two bytes each: half as many fit.
            LengthCase{
                "Accented",
                [](long max) { return QString(static_cast<int>((max - 8) / 2), QChar(0xE7)) + ".jrv"; },
                false},
            LengthCase{"AccentedFits",
                       [](long max) {
                           // The same sum halved, because each letter takes two bytes. The
                           // division rounds down, so the name may end one byte under the limit
                           // but not over it.
                           return QString(static_cast<int>((max - storeTemporaryExtraLength - 4) / 2),
                                          QChar(0xE7)) +
                                  ".jrv";
                       },
                       true}),
        ::testing::Values(Command::Open, Command::New, Command::Delete)),
    [](const auto& info) {
        return std::get<0>(info.param).name + ("_" + commandName(std::get<1>(info.param)));
    });

// A file name that is not valid UTF-8 reaches the program changed (each bad byte becomes U+FFFD) and that
// changed name names no file: the commands say so instead of calling the table inappropriate.
struct UndecodableCase {
    const char* name;
    const char* folder; // raw bytes, relative to the scratch folder ("" for the scratch folder itself)
    const char* file;   // raw bytes
};

void PrintTo(const UndecodableCase& c, std::ostream* os) {
    *os << c.name;
}

class UndecodableName : public ProjectFilesTest,
                        public ::testing::WithParamInterface<std::tuple<UndecodableCase, Command>> {};

TEST_P(UndecodableName, IsRefusedWithAMessageThatSaysSo) {
    const auto& [names, command] = GetParam();
    // A valid main table from a real project supplies the content, so the only thing wrong with
    // the file made below is its name.
    newProject("modelo.jrv");
    files.closeProject();
    ui.forget();
    // Paths are put together as raw bytes from here on. Passing them through QString would replace
    // the very bytes the test needs.
    const QByteArray base = QFile::encodeName(dir.path()) + "/";
    QByteArray rawFolder = base;
    if (*names.folder) {
        rawFolder += QByteArray(names.folder) + "/";
        ASSERT_EQ(::mkdir(rawFolder.constData(), 0755), 0);
    }
    const QByteArray rawMain = rawFolder + names.file;
    QFile model(path("modelo.jrv"));
    ASSERT_TRUE(model.open(QIODevice::ReadOnly));
    const QByteArray table = model.readAll();
    {
        // Created with the POSIX call, which takes the bytes as they are. O_EXCL makes the step
        // fail if the name is already there, so the file is sure to be the test's own.
        const int fd = ::open(rawMain.constData(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, table.constData(), static_cast<std::size_t>(table.size())), table.size());
        ::close(fd);
    }
    // The name as the program would receive it. The assertion makes sure that decoding really lost
    // a byte, since without that the test would be about an ordinary name.
    const QString main = QFile::decodeName(rawMain);
    ASSERT_TRUE(main.contains(QChar::ReplacementCharacter));
    const QStringList before =
        QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);

    ui.files.push_back(main);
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
    // The same message for the three commands, and for a bad byte in the folder as well as in the
    // file name. No question may come first, as Delete would ask about a file it can't reach.
    EXPECT_EQ(ui.messages,
              QStringList{QString::fromUtf8("O nome do arquivo contém caracteres que o sistema não "
                                            "consegue representar; renomeie o arquivo.")});
    EXPECT_EQ(ui.created + ui.opened, 0);
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_FALSE(c.mainTable().isOpen());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), before);
    // The file is looked up by its raw bytes, because the decoded name does not lead to it.
    struct stat st {};
    EXPECT_EQ(::stat(rawMain.constData(), &st), 0) << "the file itself is gone";
}

// The first name is split into two literals because a hex escape takes as many hex digits as
// follow: in "\xe7a" the letter a would become part of the number. The second case has a sound
// file name in a folder with the bad byte.
INSTANTIATE_TEST_SUITE_P(
    Names, UndecodableName,
    ::testing::Combine(::testing::Values(UndecodableCase{"Latin1File", "",
                                                         "faz\xe7"
                                                         "a.jrv"},
                                         UndecodableCase{"Latin1Folder", "pasta\xff", "faz.jrv"}),
                       ::testing::Values(Command::Open, Command::New, Command::Delete)),
    [](const auto& info) {
        return std::get<0>(info.param).name + ("_" + commandName(std::get<1>(info.param)));
    });

// A replacement character typed as such is an ordinary letter of a name.
TEST_F(ProjectFilesTest, AReplacementCharacterTypedIntoANameIsAnOrdinaryLetter) {
    // The three bytes are the valid UTF-8 form of U+FFFD, so the name encodes back to itself and
    // names a real file. Finding that character in a name is therefore not enough to refuse it.
    const QString name = QString::fromUtf8("faz\xef\xbf\xbd.jrv");
    newProject(name);
    EXPECT_EQ(ui.created, 1) << ui.messages.join("; ").toStdString();
    EXPECT_TRUE(QFileInfo::exists(path(name)));
    files.closeProject();
    openProject(name);
    EXPECT_EQ(ui.opened, 1) << ui.messages.join("; ").toStdString();
}

// ---- Values typed into a project whose records can no longer be stored ----

constexpr double storedProdmi = 1000, typedProdmi = 2000, typedMesesop = 6;
const QString discardQuestion = QString::fromUtf8("Descartar as alterações e continuar?");

// Two ways to make storing fail: there is no folder left to write to, or the file is no longer the
// one this program last stored.
enum class Obstacle { FolderRemoved, ChangedByAnotherProgram };
enum class Leaving { New, Open, Exit };

// Builds names such as "FolderRemoved_Exit_Nao". The last part is the user's answer to the
// question whether to discard.
std::string caseName(Obstacle o, Leaving l, bool discard) {
    return std::string(o == Obstacle::FolderRemoved ? "FolderRemoved" : "ChangedByAnotherProgram") +
           (l == Leaving::New    ? "_New"
            : l == Leaving::Open ? "_Open"
                                 : "_Exit") +
           (discard ? "_Sim" : "_Nao");
}

class PendingRecords : public ProjectFilesTest,
                       public ::testing::WithParamInterface<std::tuple<Obstacle, Leaving, bool>> {
protected:
    QString inside(const QString& name) const { return path("p/" + name); }

    // Project p/a.jrv open with a value stored and values typed over it (main record) and into a new level
    // (table 3); another project b.jrv beside the folder.
    void SetUp() override {
        ASSERT_TRUE(QDir(dir.path()).mkdir("p"));
        newProject("b.jrv");
        // A value of its own in b.jrv shows later that Open really brought up that project.
        c.mainTable().setFloat("PPAL", 7);
        c.mainTable().post();
        ui.files.push_back(inside("a.jrv"));
        runNew(files, ui);
        c.mainTable().setFloat("PRODMI", storedProdmi);
        c.mainTable().post();
        // The record now differs from its stored row: 2000 is typed and 1000 is on disk. Having
        // both values lets the tests tell a kept edit from a stored or a lost one.
        c.mainTable().edit();
        c.mainTable().setFloat("PRODMI", typedProdmi);
        c.table(3).setFloat("MESESOP", typedMesesop);
        // Both New commands of the setup must have succeeded, or the cases would test something
        // else. The counters are then cleared.
        ASSERT_EQ(ui.created, 2);
        ui.forget();
    }

    void expectAsItWas() {
        // What the answer No must leave: the same project open and held, both records still being
        // edited with their typed values, and no new project begun. asFloat reads the typed 2000,
        // while rowValue reads the stored 1000 beneath it.
        ASSERT_TRUE(c.mainTable().isOpen());
        EXPECT_EQ(c.mainTable().fileName(), inside("a.jrv"));
        EXPECT_EQ(c.mainTable().mode(), Table::Mode::Edit);
        EXPECT_TRUE(c.mainTable().isModified());
        EXPECT_EQ(c.mainTable().asFloat("PRODMI"), typedProdmi);
        EXPECT_EQ(c.mainTable().rowValue(0, "PRODMI"), storedProdmi);
        ASSERT_TRUE(c.table(3).isOpen());
        EXPECT_EQ(c.table(3).mode(), Table::Mode::Insert);
        EXPECT_EQ(c.table(3).asFloat("MESESOP"), typedMesesop);
        for (int t = 1; t <= 10; ++t)
            EXPECT_TRUE(c.table(t).isOpen()) << t;
        EXPECT_EQ(files.heldProject(), inside("a.jrv"));
        EXPECT_EQ(ui.created + ui.opened, 0);
        EXPECT_FALSE(QFileInfo::exists(path("novo.jrv")));
    }
};

TEST_P(PendingRecords, ThatCannotBeStoredAreDroppedOnlyWhenTheUserSaysSo) {
    const auto& [obstacle, leaving, discard] = GetParam();
    QByteArray theirs;
    if (obstacle == Obstacle::FolderRemoved) {
        ASSERT_TRUE(QDir(path("p")).removeRecursively());
    } else {
        // The other program is played by writing b's main table over a.jrv. It is a valid table,
        // so it is not refused as damaged but because it is not what this program had there.
        QFile other(path("b.jrv"));
        ASSERT_TRUE(other.open(QIODevice::ReadOnly));
        theirs = other.readAll();
        ASSERT_TRUE(replaceFile(inside("a.jrv"), theirs));
    }
    ui.answer = discard;
    // Only Exit returns a result. For New and Open it stays false, and the outcome shows in the
    // counters and the tables.
    bool closed = false;
    switch (leaving) {
    case Leaving::New:
        newProject("novo.jrv");
        break;
    case Leaving::Open:
        openProject("b.jrv");
        break;
    case Leaving::Exit:
        closed = files.closeProjectForExit();
        break;
    }

    // One question: why the values cannot be stored, an empty line, and whether to drop them.
    ASSERT_EQ(ui.questions.size(), 1) << ui.messages.join("; ").toStdString();
    // The empty line splits the question in two: the cause, which must name the file, and the
    // fixed request to discard. More or fewer parts would mean another layout.
    const QStringList parts = ui.questions[0].split("\n\n");
    ASSERT_EQ(parts.size(), 2) << ui.questions[0].toStdString();
    EXPECT_EQ(parts[1], discardQuestion);
    EXPECT_TRUE(parts[0].contains(QDir::toNativeSeparators(inside("a.jrv")))) << parts[0].toStdString();
    EXPECT_TRUE(parts[0].contains(obstacle == Obstacle::FolderRemoved
                                      ? QString::fromUtf8("Não foi possível gravar")
                                      : QString::fromUtf8("outro programa")))
        << parts[0].toStdString();
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join("; ").toStdString();
    EXPECT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
    // Checked for both answers: agreeing to discard means dropping the typed values, not forcing
    // them over the other program's table.
    if (obstacle == Obstacle::ChangedByAnotherProgram) {
        QFile mine(inside("a.jrv"));
        ASSERT_TRUE(mine.open(QIODevice::ReadOnly));
        EXPECT_EQ(mine.readAll(), theirs) << "the other program's table was written over";
    }

    // With No, leaving is called off altogether: Exit reports false, and the state from the setup
    // must be found untouched.
    if (!discard) {
        EXPECT_FALSE(closed);
        expectAsItWas();
        return;
    }
    switch (leaving) {
    case Leaving::New:
        // With Yes the command that was asked for is carried through. Each branch checks that the
        // hold has moved along with the project, or for Exit that nothing is open or held.
        EXPECT_EQ(ui.created, 1);
        EXPECT_EQ(c.mainTable().fileName(), path("novo.jrv"));
        EXPECT_EQ(c.mainTable().asInteger("MOTOR"), 100);
        EXPECT_EQ(files.heldProject(), path("novo.jrv"));
        break;
    case Leaving::Open:
        EXPECT_EQ(ui.opened, 1);
        EXPECT_EQ(c.mainTable().fileName(), path("b.jrv"));
        EXPECT_EQ(c.mainTable().asFloat("PPAL"), 7.0);
        EXPECT_EQ(files.heldProject(), path("b.jrv"));
        break;
    case Leaving::Exit:
        EXPECT_TRUE(closed);
        for (int t = 1; t <= 10; ++t)
            EXPECT_FALSE(c.table(t).isOpen()) << t;
        EXPECT_TRUE(files.heldProject().isEmpty());
        break;
    }
    // The abandoned project must be free for other processes, even where its folder no longer
    // exists.
    EXPECT_FALSE(ProjectLock::isHeld(inside("a.jrv")));
}

INSTANTIATE_TEST_SUITE_P(
    Pending, PendingRecords,
    ::testing::Combine(::testing::Values(Obstacle::FolderRemoved, Obstacle::ChangedByAnotherProgram),
                       ::testing::Values(Leaving::New, Leaving::Open, Leaving::Exit), ::testing::Bool()),
    [](const auto& info) {
        return caseName(std::get<0>(info.param), std::get<1>(info.param), std::get<2>(info.param));
    });

// At the end of the program, values that can be stored are stored and nothing is asked.
TEST_F(ProjectFilesTest, ClosingForExitStoresWhatWasTyped) {
    newProject("a.jrv");
    // Typed and left unposted, so closing is the only thing that can store it. Opening the project
    // again reads the 1234 from disk.
    c.mainTable().setFloat("PRODMI", 1234);
    EXPECT_TRUE(files.closeProjectForExit());
    EXPECT_TRUE(ui.questions.isEmpty());
    EXPECT_FALSE(c.mainTable().isOpen());
    EXPECT_FALSE(ProjectLock::isHeld(path("a.jrv")));
    openProject("a.jrv");
    EXPECT_EQ(c.mainTable().asFloat("PRODMI"), 1234.0);
}

} // namespace
