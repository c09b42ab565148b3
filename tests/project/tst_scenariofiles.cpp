// The scenarios file as part of its project: Delete removes it with the tables (and keeps it with tables
// another project shares), New over a project's name starts without it, and no report or export is written
// over it.
#include "project/outputdestination.h"
#include "project/projectfiles.h"
#include "project/scenario.h"
#include "project/userdialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

#include <utility>

using namespace jaravel;

namespace {

// Answers every file dialog with the one name it was given and every question with yes.
struct NamedFileUi : UserDialogs {
    QString name;
    QStringList messages, errors, questions;

    std::optional<QString> take() {
        if (name.isEmpty())
            return std::nullopt;
        return std::exchange(name, QString());
    }
    std::optional<QString> askNewFileName() override { return take(); }
    std::optional<QString> askOpenFileName() override { return take(); }
    std::optional<QString> askDeleteFileName() override { return take(); }
    void showMessage(const QString& text) override { messages << text; }
    bool confirm(const QString& text) override {
        questions << text;
        return true;
    }
    void showError(const QString& text) override { errors << text; }
};

class ScenarioFilesTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }
    void newProject(const QString& name) {
        ui.name = path(name);
        ASSERT_TRUE(files.newProject());
        ASSERT_TRUE(ui.errors.isEmpty()) << ui.errors.join("; ").toStdString();
    }
    void write(const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray read(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
    }

    QTemporaryDir dir;
    ProjectTables c;
    NamedFileUi ui;
    ProjectFiles files{c, ui};
};

TEST(ScenarioFileName, IsTheTablesStemLessJvBesideTheMainFile) {
    EXPECT_EQ(scenarioFileName("/x/fazenda.jrv"), "/x/fazenda.cenarios.json");
    EXPECT_EQ(scenarioFileName("/x/fazenda.bak"), "/x/fazenda.cenarios.json");
    EXPECT_EQ(scenarioFileName("safra.2023"), "safra.2.cenarios.json");
    EXPECT_EQ(scenarioFileName("/x/ab.cd"), "/x/ab.cenarios.json");
}

TEST_F(ScenarioFilesTest, DeleteRemovesItWithTheTablesAndListsIt) {
    newProject("campo.jrv");
    write("campo.cenarios.json", "{}");
    newProject("outro.jrv"); // campo is no longer held
    write("outro.cenarios.json", "{}");
    ui.name = path("campo.jrv");
    files.deleteProject();
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(ui.questions.front().endsWith("\n" + QDir::toNativeSeparators(path("campo.cenarios.json"))))
        << ui.questions.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("campo.cenarios.json")));
    EXPECT_FALSE(QFileInfo::exists(path("campo.jv2")));
    EXPECT_EQ(read("outro.cenarios.json"), "{}");
}

TEST_F(ScenarioFilesTest, DeleteKeepsALinkAtItsName) {
    newProject("campo.jrv");
    write("alvo.json", "{}");
    ASSERT_EQ(::symlink("alvo.json", QFile::encodeName(path("campo.cenarios.json")).constData()), 0);
    newProject("outro.jrv");
    ui.name = path("campo.jrv");
    files.deleteProject();
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(
        ui.questions.front().contains(QString::fromUtf8("Ficam, por não serem tabelas do projeto:\n") +
                                      QDir::toNativeSeparators(path("campo.cenarios.json"))))
        << ui.questions.front().toStdString();
    EXPECT_TRUE(QFileInfo(path("campo.cenarios.json")).isSymLink());
    EXPECT_EQ(read("alvo.json"), "{}");
}

TEST_F(ScenarioFilesTest, DeleteOfACopySharingTheTablesKeepsIt) {
    newProject("fazenda.jrv");
    files.closeProject();
    ASSERT_TRUE(QFile::copy(path("fazenda.jrv"), path("fazenda.bak")));
    write("fazenda.cenarios.json", "{}");
    ui.name = path("fazenda.bak");
    files.deleteProject();
    ASSERT_EQ(ui.questions.size(), 1);
    EXPECT_TRUE(
        ui.questions.front().endsWith(QString::fromUtf8(" Fica também o arquivo de cenários %1.")
                                          .arg(QDir::toNativeSeparators(path("fazenda.cenarios.json")))))
        << ui.questions.front().toStdString();
    EXPECT_FALSE(QFileInfo::exists(path("fazenda.bak")));
    EXPECT_EQ(read("fazenda.cenarios.json"), "{}");
}

TEST_F(ScenarioFilesTest, NewOverAProjectsNameStartsWithoutItsScenarios) {
    const char* scenarios = R"({"formato": "jaravel-cenarios", "versao": 1, "cenarios": []})";
    newProject("campo.jrv");
    write("campo.cenarios.json", scenarios);
    write("outro.cenarios.json", scenarios);
    files.closeProject();
    newProject("campo.jrv");
    EXPECT_EQ(read("campo.cenarios.json"), "missing");
    EXPECT_EQ(read("outro.cenarios.json"), scenarios);
}

// A file at the name that the program did not write — a user's JSON, a damaged one, anything else — is
// never removed by New: it stays as it was (reading it is refused later, and said).
TEST_F(ScenarioFilesTest, NewLeavesAFileThatIsNoScenariosFile) {
    for (const char* content : {"{}", "[1, 2]", "não é JSON", R"({"formato": "outro"})", ""}) {
        newProject("campo.jrv");
        write("campo.cenarios.json", content);
        files.closeProject();
        newProject("campo.jrv");
        EXPECT_EQ(read("campo.cenarios.json"), content) << content;
        files.closeProject();
    }
    // A link at the name, even to a scenarios file, is not the program's: the link and the file it names
    // stay.
    const char* scenarios = R"({"formato": "jaravel-cenarios", "versao": 1, "cenarios": []})";
    QFile::remove(path("campo.cenarios.json"));
    write("meus.json", scenarios);
    ASSERT_TRUE(QFile::link(path("meus.json"), path("campo.cenarios.json")));
    newProject("campo.jrv");
    EXPECT_TRUE(QFileInfo(path("campo.cenarios.json")).isSymLink());
    EXPECT_EQ(read("meus.json"), scenarios);
}

TEST_F(ScenarioFilesTest, NewLeavesAFolderAtItsName) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("campo.cenarios.json"));
    newProject("campo.jrv");
    EXPECT_TRUE(QFileInfo(path("campo.cenarios.json")).isDir());
}

TEST_F(ScenarioFilesTest, NoOutputIsWrittenOverIt) {
    newProject("campo.jrv");
    write("campo.cenarios.json", "{}");
    const QString scenarios = path("campo.cenarios.json");
    // By identity: a hard link to it under another name.
    ASSERT_EQ(::link(QFile::encodeName(scenarios).constData(), QFile::encodeName(path("c.csv")).constData()),
              0);
    const std::optional<QString> byIdentity = outputDestinationRefusal(path("c.csv"), c);
    ASSERT_TRUE(byIdentity);
    EXPECT_TRUE(byIdentity->contains(QString::fromUtf8("é um arquivo do projeto aberto")))
        << byIdentity->toStdString();
    // By its name's form, of any project, in any case.
    for (const char* name : {"campo.cenarios.json", "outro.CENARIOS.JSON", "x.cenarios.json"}) {
        const std::optional<QString> refused = outputDestinationRefusal(path(name), c);
        ASSERT_TRUE(refused) << name;
        EXPECT_TRUE(refused->contains(QString::fromUtf8("arquivo de cenários")) ||
                    refused->contains(QString::fromUtf8("é um arquivo do projeto aberto")))
            << refused->toStdString();
    }
    EXPECT_FALSE(outputDestinationRefusal(path("cenarios.json.csv"), c));
    EXPECT_THROW(storeOutputFile(scenarios, "x", c), StorageError);
    EXPECT_EQ(read("campo.cenarios.json"), "{}");
}

} // namespace
