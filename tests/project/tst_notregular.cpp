// A FIFO, a folder or a device standing where a table file should be: every read of a table refuses it
// with a message, and nothing blocks. Each case runs in a child process that an alarm ends, so that a read
// that blocks fails the test instead of hanging the suite.
#include "project/paradox.h"
#include "project/projectfiles.h"
#include "project/table.h"
#include "tests/project/scriptedui.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jaravel;

namespace {

// Generous: a refusal takes no time at all; this only turns a hang into a failure.
constexpr unsigned hangSeconds = 20;

// Runs `body` in a child process and returns what it returned, or nullopt when the child did not finish
// (the alarm ended it while it was blocked) or died otherwise.
std::optional<std::string> inChild(const std::function<std::string()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return std::string("pipe failed");
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::string("fork failed");
    if (pid == 0) {
        ::close(pipeFds[0]);
        ::signal(SIGALRM, SIG_DFL);
        ::alarm(hangSeconds);
        std::string out;
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("unexpected exception: ") + e.what();
        }
        for (std::size_t done = 0; done < out.size();) {
            const ssize_t n = ::write(pipeFds[1], out.data() + done, out.size() - done);
            if (n <= 0)
                ::_exit(3);
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return out;
}

bool isFifo(const QString& path) {
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

// Puts a FIFO where `path` is (removing the file there).
bool fifoInPlaceOf(const QString& path) {
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0644) == 0;
}

std::vector<ColumnDef> levelColumns() {
    return {ColumnDef{"FATOR", FieldClass::Float, paradox::Number, true},
            ColumnDef{"VALOR", FieldClass::Float, paradox::Number, false},
            ColumnDef{"MOTOR", FieldClass::Integer, paradox::LongInt, false}};
}

// What an action threw, as "Type: message"; "no error" when it threw nothing.
std::string outcome(const std::function<void()>& action) {
    try {
        action();
    } catch (const TableOpenError& e) {
        return std::string("TableOpenError: ") + e.causeLine();
    } catch (const StorageError& e) {
        return std::string("StorageError: ") + e.what();
    } catch (const paradox::FormatError& e) {
        return std::string("FormatError: ") + e.what();
    } catch (const DatabaseError& e) {
        return std::string("DatabaseError: ") + e.what();
    }
    return "no error";
}

// ---- One table ----

struct FifoCase {
    const char* name;
    // Runs in the child: makes "t.db" in `dir` a FIFO at some point, acts, and returns the outcome.
    std::function<std::string(const QString& dir)> act;
    std::vector<std::string> expected; // parts of the outcome
};

void PrintTo(const FifoCase& c, std::ostream* os) {
    *os << c.name;
}

class FifoForATable : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoForATable, IsRefusedWithoutBlocking) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::optional<std::string> result = inChild([&] { return GetParam().act(dir.path()); });
    ASSERT_TRUE(result.has_value()) << "blocked on the FIFO (or died)";
    for (const std::string& part : GetParam().expected)
        EXPECT_NE(result->find(part), std::string::npos) << "\"" << part << "\" not in: " << *result;
    EXPECT_TRUE(isFifo(dir.filePath("t.db"))) << "the FIFO was replaced";
}

// A table, open, with a value typed over its stored row; the file then becomes a FIFO. `store` stores
// the typed value; the outcome tells whether the typed value is still there afterwards.
std::string storeOverAFifo(const QString& dir, const std::function<void(Table&)>& store, bool batch) {
    Table table("T", levelColumns());
    table.setFileName(dir + "/t.db");
    table.create();
    table.open();
    table.edit();
    table.setFloat("VALOR", 1);
    table.post();
    if (batch)
        table.beginBatch();
    table.edit();
    table.setFloat("VALOR", 3);
    if (!fifoInPlaceOf(table.fileName()))
        return "mkfifo failed";
    std::string out = outcome([&] { store(table); });
    out += table.isOpen() && table.asFloat("VALOR") == 3.0 ? " [typed value kept]" : " [typed value lost]";
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Tables, FifoForATable,
    ::testing::Values(
        FifoCase{"ReadTableFile",
                 [](const QString& dir) {
                     if (!fifoInPlaceOf(dir + "/t.db"))
                         return std::string("mkfifo failed");
                     return outcome([&] { paradox::readTableFile(dir + "/t.db"); });
                 },
                 {"FormatError: Não foi possível ler o arquivo ", "t.db: não é um arquivo comum."}},
        FifoCase{"Open",
                 [](const QString& dir) {
                     if (!fifoInPlaceOf(dir + "/t.db"))
                         return std::string("mkfifo failed");
                     Table table("T", levelColumns());
                     table.setFileName(dir + "/t.db");
                     return outcome([&] { table.open(); });
                 },
                 {"TableOpenError: t.db: não é um arquivo comum"}},
        FifoCase{"EmptyTable",
                 [](const QString& dir) {
                     if (!fifoInPlaceOf(dir + "/t.db"))
                         return std::string("mkfifo failed");
                     Table table("T", levelColumns());
                     table.setFileName(dir + "/t.db");
                     return outcome([&] { table.emptyTable(); });
                 },
                 {"FormatError: ", "não é um arquivo comum"}},
        // The store checks the file on disk before replacing it: a FIFO swapped in under the open table.
        FifoCase{"PostOverAFifoSwappedIn",
                 [](const QString& dir) {
                     return storeOverAFifo(
                         dir, [](Table& t) { t.post(); }, false);
                 },
                 {"StorageError: ", "alterado por outro programa", "[typed value kept]"}},
        FifoCase{"NextOverAFifoSwappedIn",
                 [](const QString& dir) {
                     return storeOverAFifo(
                         dir, [](Table& t) { t.next(); }, false);
                 },
                 {"StorageError: ", "alterado por outro programa", "[typed value kept]"}},
        FifoCase{"BatchEndOverAFifoSwappedIn",
                 [](const QString& dir) {
                     return storeOverAFifo(
                         dir,
                         [](Table& t) {
                             t.post();
                             t.endBatch();
                         },
                         true);
                 },
                 {"StorageError: ", "alterado por outro programa", "[typed value kept]"}}),
    [](const ::testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

// Other things that are no regular file are refused by the reader before it opens them.
struct NotRegularCase {
    const char* name;
    std::function<QString(const QString& dir)> make;
};

void PrintTo(const NotRegularCase& c, std::ostream* os) {
    *os << c.name;
}

class NotARegularFile : public ::testing::TestWithParam<NotRegularCase> {};

TEST_P(NotARegularFile, IsRefusedByTheReader) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().make(dir.path());
    const std::optional<std::string> result =
        inChild([&] { return outcome([&] { paradox::readFileImage(path); }); });
    ASSERT_TRUE(result.has_value()) << "blocked (or died)";
    EXPECT_EQ(*result, "FormatError: Não foi possível ler o arquivo " +
                           QDir::toNativeSeparators(path).toStdString() + ": não é um arquivo comum.");
}

INSTANTIATE_TEST_SUITE_P(
    Tables, NotARegularFile,
    ::testing::Values(NotRegularCase{"Fifo",
                                     [](const QString& dir) {
                                         fifoInPlaceOf(dir + "/t.db");
                                         return dir + "/t.db";
                                     }},
                      NotRegularCase{"Folder",
                                     [](const QString& dir) {
                                         QDir(dir).mkdir("t.db");
                                         return dir + "/t.db";
                                     }},
                      // Reads as an empty file if it is opened at all.
                      NotRegularCase{"CharacterDevice",
                                     [](const QString&) { return QStringLiteral("/dev/null"); }},
                      // A symbolic link is followed: what counts is what it leads to.
                      NotRegularCase{"LinkToAFifo",
                                     [](const QString& dir) {
                                         fifoInPlaceOf(dir + "/fila");
                                         QFile::link(dir + "/fila", dir + "/t.db");
                                         return dir + "/t.db";
                                     }}),
    [](const ::testing::TestParamInfo<NotRegularCase>& info) { return std::string(info.param.name); });

// A regular file reached through a symbolic link is read as usual.
TEST(NotARegularFile, ALinkToARegularTableIsRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Table table("T", levelColumns());
    table.setFileName(dir.filePath("real.db"));
    table.create();
    ASSERT_TRUE(QFile::link(dir.filePath("real.db"), dir.filePath("t.db")));
    EXPECT_EQ(paradox::readFileImage(dir.filePath("t.db")), paradox::readFileImage(dir.filePath("real.db")));
}

// ---- A project: a FIFO standing for any of its ten tables ----

class FifoInAProject : public ::testing::TestWithParam<int> {};

// Opening the project refuses it as an unfit table, and the program is still free to open another.
TEST_P(FifoInAProject, OpenShowsTheTableUnfit) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int t = GetParam();
    const std::optional<std::string> result = inChild([&] {
        ProjectTables c;
        ScriptedUi ui;
        ProjectFiles files(c, ui);
        const QString main = dir.filePath("a.jrv");
        ui.files.push_back(main);
        runNew(files, ui);
        ui.files.push_back(dir.filePath("b.jrv"));
        runNew(files, ui);
        if (!fifoInPlaceOf(ProjectFiles::projectFileNames(main)[static_cast<std::size_t>(t - 1)]))
            return std::string("mkfifo failed");
        ui.forget();
        ui.files.push_back(main);
        runOpen(files, ui);
        std::string out = "opened " + std::to_string(ui.opened) +
                          "; messages: " + ui.messages.join('|').toStdString() +
                          "; errors: " + ui.errors.join('|').toStdString();
        ui.forget();
        ui.files.push_back(dir.filePath("b.jrv"));
        runOpen(files, ui);
        out += "; then opened " + std::to_string(ui.opened);
        return out;
    });
    ASSERT_TRUE(result.has_value()) << "blocked on the FIFO (or died)";
    const QString name =
        QFileInfo(ProjectFiles::projectFileNames(dir.filePath("a.jrv"))[static_cast<std::size_t>(t - 1)])
            .fileName();
    EXPECT_EQ(*result, "opened 0; messages: Tabela inapropriada!\n" + name.toStdString() +
                           ": não é um arquivo comum; errors: ; then opened 1");
}

// With the project open and a value typed into the table, its file becomes a FIFO: leaving the project
// stores what was typed, which fails with a message instead of blocking; asked whether to drop it, the
// user says No and the project stays as it was.
TEST_P(FifoInAProject, LeavingStoresAndIsRefused) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int t = GetParam();
    const QString table =
        ProjectFiles::projectFileNames(dir.filePath("a.jrv"))[static_cast<std::size_t>(t - 1)];
    const std::optional<std::string> result = inChild([&] {
        ProjectTables c;
        ScriptedUi ui;
        ProjectFiles files(c, ui);
        ui.files.push_back(dir.filePath("b.jrv"));
        runNew(files, ui);
        ui.files.push_back(dir.filePath("a.jrv"));
        runNew(files, ui);
        Table& typed = c.table(t);
        const std::string column = typed.columns().front().name;
        typed.setFloat(column, 7);
        if (!fifoInPlaceOf(table))
            return std::string("mkfifo failed");
        ui.forget();
        ui.answer = false;
        ui.files.push_back(dir.filePath("b.jrv"));
        runOpen(files, ui);
        return "opened " + std::to_string(ui.opened) + "; asked: " + ui.questions.join('|').toStdString() +
               (typed.isEditing() && typed.asFloat(column) == 7.0 ? " [typed value kept]"
                                                                  : " [typed value lost]");
    });
    ASSERT_TRUE(result.has_value()) << "blocked on the FIFO (or died)";
    EXPECT_EQ(result->rfind("opened 0; asked: O arquivo " + QDir::toNativeSeparators(table).toStdString() +
                                " foi alterado por outro programa",
                            0),
              0u)
        << *result;
    EXPECT_NE(result->find("[typed value kept]"), std::string::npos) << *result;
    EXPECT_TRUE(isFifo(table));
}

INSTANTIATE_TEST_SUITE_P(Tables, FifoInAProject, ::testing::Range(1, 11),
                         [](const auto& info) { return "Table" + std::to_string(info.param); });

} // namespace
