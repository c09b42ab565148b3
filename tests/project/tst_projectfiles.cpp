// Naming a project's files and the New, Open and Delete commands, driven through a scripted user.
#include "projectfiles.h"
#include "scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <deque>
#include <sys/wait.h>
#include <unistd.h>

using namespace jaravel;

namespace {

class ProjectFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList filesOnDisk() const {
        QStringList l = QDir(dir.path()).entryList(QDir::Files, QDir::Name);
        l.removeIf([](const QString& f) { return f.endsWith(".lck"); });
        return l;
    }
    void newProject(const QString& name) {
        ui.files.push_back(path(name));
        files.Novo1Click();
    }
    void openProject(const QString& name) {
        ui.files.push_back(path(name));
        files.Abrir1Click();
    }

    QTemporaryDir dir;
    TFContainer c;
    ScriptedUi ui;
    ProjectFiles files{c, ui};
};

} // namespace

struct NamingCase {
    const char* main;
    const char* table2;
    const char* table10;
};

class Naming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(Naming, SiblingsDropThreeCharactersAndAddJv) {
    const auto names = ProjectFiles::projectFileNames(QString::fromUtf8(GetParam().main));
    EXPECT_EQ(names[0], QString::fromUtf8(GetParam().main));
    EXPECT_EQ(names[1], QString::fromUtf8(GetParam().table2));
    EXPECT_EQ(names[9], QString::fromUtf8(GetParam().table10));
}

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
    EXPECT_EQ(filesOnDisk(), (QStringList{"campo.jrv", "campo.jv0", "campo.jv2", "campo.jv3", "campo.jv4",
                                          "campo.jv5", "campo.jv6", "campo.jv7", "campo.jv8", "campo.jv9"}));
    for (int t = 1; t <= 10; ++t) {
        EXPECT_TRUE(c.table(t).isOpen());
        EXPECT_EQ(c.table(t).mode(), Table::Mode::Insert);
        EXPECT_EQ(c.table(t).recordCount(), 0);
    }
    EXPECT_EQ(c.Table1.asInteger("MOTOR"), 100);
    EXPECT_EQ(c.Table1.asFloat("PRODMI"), 0.0);
    EXPECT_TRUE(c.Table1.isBlank("TPUMIDO"));
    EXPECT_EQ(files.nameStem(), "campo.jv");
    EXPECT_EQ(files.projectDirectory(), dir.path() + "/");
    EXPECT_FALSE(files.openedFlag());
}

TEST_F(ProjectFilesTest, CancelledDialogsChangeNothing) {
    ui.files.push_back(std::nullopt);
    files.Novo1Click();
    ui.files.push_back(std::nullopt);
    files.Abrir1Click();
    ui.files.push_back(std::nullopt);
    files.Apagar1Click();
    EXPECT_TRUE(filesOnDisk().isEmpty());
    EXPECT_EQ(ui.created + ui.opened, 0);
    EXPECT_TRUE(ui.messages.isEmpty() && ui.questions.isEmpty());
    EXPECT_FALSE(c.Table1.isOpen());
}

TEST_F(ProjectFilesTest, OpenReadsBackWhatWasStoredAndEditsTheFirstRow) {
    newProject("fazenda.jrv");
    c.Table1.setFloat("PRODMI", 1000);
    c.Table1.post();
    c.Table1.edit();
    openProject("fazenda.jrv");
    EXPECT_EQ(ui.opened, 1);
    EXPECT_TRUE(files.openedFlag());
    EXPECT_EQ(c.Table1.mode(), Table::Mode::Edit);
    EXPECT_EQ(c.Table1.asFloat("PRODMI"), 1000.0);
    EXPECT_EQ(c.Table1.asInteger("MOTOR"), 100);
    EXPECT_EQ(c.Table2.mode(), Table::Mode::Insert); // empty factor table
}

TEST_F(ProjectFilesTest, ValuesStillBeingEditedAreStoredWhenAnotherProjectIsOpened) {
    newProject("a.jrv");
    c.Table1.setFloat("PPAL", 2.5); // typed, never stored by leaving a box
    c.Table3.setFloat("MESESOP", 6);
    newProject("b.jrv");
    openProject("a.jrv");
    EXPECT_EQ(c.Table1.asFloat("PPAL"), 2.5);
    EXPECT_EQ(c.Table3.asFloat("MESESOP"), 6.0);
}

TEST_F(ProjectFilesTest, NewOverAnExistingProjectReplacesItsTables) {
    newProject("campo.jrv");
    c.Table1.setFloat("PPAL", 3);
    c.Table1.post();
    files.closeProject();
    newProject("campo.jrv");
    EXPECT_TRUE(ui.errors.isEmpty());
    EXPECT_EQ(c.Table1.recordCount(), 0);
    EXPECT_EQ(c.Table1.asInteger("MOTOR"), 100);
}

TEST_F(ProjectFilesTest, OpenWithAMissingSiblingLeavesTheFirstTablesOpen) {
    newProject("fazenda.jrv");
    files.closeProject();
    ASSERT_TRUE(QFile::remove(path("fazenda.jv5")));
    openProject("fazenda.jrv");
    EXPECT_EQ(ui.messages, QStringList{"Tabela inapropriada!"});
    EXPECT_EQ(ui.opened, 0);
    for (int t = 1; t <= 4; ++t)
        EXPECT_TRUE(c.table(t).isOpen()) << t;
    for (int t = 5; t <= 10; ++t)
        EXPECT_FALSE(c.table(t).isOpen()) << t;
    EXPECT_EQ(c.Table5.fileName(), path("fazenda.jv5"));
    EXPECT_TRUE(files.openedFlag());
}

TEST_F(ProjectFilesTest, OpenOfAForeignFileIsRefused) {
    QFile junk(path("texto.jrv"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();
    openProject("texto.jrv");
    EXPECT_EQ(ui.messages, QStringList{"Tabela inapropriada!"});
    EXPECT_FALSE(c.Table1.isOpen());
}

TEST_F(ProjectFilesTest, DeleteRemovesExactlyTheTenFilesOfTheProject) {
    newProject("campo.jrv");
    newProject("outro.jrv"); // campo is no longer held
    ui.files.push_back(path("campo.jrv"));
    files.Apagar1Click();
    EXPECT_EQ(ui.questions, QStringList{"Deseja apagar o arquivo?\n" + path("campo.jrv")});
    EXPECT_TRUE(ui.messages.isEmpty());
    for (const QString& f : filesOnDisk())
        EXPECT_TRUE(f.startsWith("outro.")) << f.toStdString();
    EXPECT_EQ(filesOnDisk().size(), 10);
}

TEST_F(ProjectFilesTest, DeleteOfAnOddExtensionLeavesOtherProjectsAlone) {
    // "ab.cd" names its siblings "abjv2".."abjv0"; the files of "a.jrv" ("a.jv2".."a.jv0") must survive.
    newProject("a.jrv");
    newProject("ab.cd");
    newProject("z.jrv");
    ui.files.push_back(path("ab.cd"));
    files.Apagar1Click();
    const QStringList left = filesOnDisk();
    EXPECT_EQ(left.filter(QRegularExpression("^a\\.jv\\d$")).size(), 9);
    EXPECT_TRUE(left.contains("a.jrv"));
    EXPECT_FALSE(left.contains("ab.cd"));
    EXPECT_TRUE(left.filter(QRegularExpression("^abjv\\d$")).isEmpty());
}

TEST_F(ProjectFilesTest, DeleteOfTheOpenProjectIsRefused) {
    newProject("campo.jrv");
    ui.files.push_back(path("campo.jrv"));
    files.Apagar1Click();
    EXPECT_EQ(ui.messages, QStringList{"Este Arquivo está em uso"});
    EXPECT_EQ(filesOnDisk().size(), 10);
}

TEST_F(ProjectFilesTest, DeleteAnsweredNoOrOfAMissingNameDoesNothing) {
    newProject("campo.jrv");
    files.closeProject();
    ui.answer = false;
    ui.files.push_back(path("campo.jrv"));
    files.Apagar1Click();
    ui.files.push_back(path("nada.jrv"));
    files.Apagar1Click();
    EXPECT_EQ(ui.questions.size(), 1); // the missing name asks nothing
    EXPECT_TRUE(ui.messages.isEmpty());
    EXPECT_EQ(filesOnDisk().size(), 10);
}

// A second running copy of the program holds the project: Open, New and Delete refuse it; once that copy
// dies, its lock is gone with it.
TEST_F(ProjectFilesTest, AProjectHeldByAnotherProcessIsRefusedUntilItDies) {
    newProject("campo.jrv");
    files.closeProject();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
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
    files.Apagar1Click();
    EXPECT_EQ(ui.messages, QStringList(3, "Este Arquivo está em uso"));
    EXPECT_FALSE(c.Table1.isOpen());
    EXPECT_EQ(filesOnDisk().size(), 10);

    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_FALSE(ProjectLock::isHeld(path("campo.jrv")));
    openProject("campo.jrv");
    EXPECT_EQ(ui.opened, 1);
}
