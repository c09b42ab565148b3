// Where a report, an export, a picture or a printed page may be written: never over a file of the open
// project (however it is named), of another project, a Paradox table, a link or anything but a regular file.
#include "project/filestore.h"
#include "project/outputdestination.h"
#include "project/paradox.h"
#include "project/projectfiles.h"
#include "project/projectlock.h"
#include "project/projecttables.h"
#include "tests/project/leveltable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

using namespace jaravel;
using jaravel::testing::bytesOf;
using jaravel::testing::native;
using jaravel::testing::writeBytes;

namespace {

QString sampleDir() {
    const QByteArray env = qgetenv("JARAVEL_TEST_DATA");
    return (env.isEmpty() ? QStringLiteral(JARAVEL_TEST_DATA_DEFAULT) : QString::fromLocal8Bit(env)) +
           QStringLiteral("/paradox-samples/");
}

// Writes the ten empty tables of the project of `mainFile`, as New does.
void createProjectFiles(const QString& mainFile) {
    ProjectTables tables;
    const auto names = ProjectFiles::projectFileNames(mainFile);
    for (int t = 1; t <= 10; ++t) {
        tables.table(t).setFileName(names[static_cast<std::size_t>(t - 1)]);
        tables.table(t).create();
    }
}

// What stands at a path: its type, and its bytes or the text of the link.
struct Standing {
    bool exists = false;
    mode_t type = 0;
    QByteArray content;
    friend bool operator==(const Standing&, const Standing&) = default;
};

Standing standingAt(const QString& path) {
    Standing s;
    struct stat st {};
    if (::lstat(native(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.type = st.st_mode & S_IFMT;
    if (S_ISREG(st.st_mode))
        s.content = bytesOf(path);
    else if (S_ISLNK(st.st_mode))
        s.content = QFile::encodeName(QFile::symLinkTarget(path));
    return s;
}

void PrintTo(const Standing& s, std::ostream* os) {
    *os << (s.exists ? "type " + std::to_string(s.type) + ", " + std::to_string(s.content.size()) + " bytes"
                     : std::string("nothing"));
}

struct DestinationCase {
    const char* name;
    const char* mainFile;    // the open project's main file in the folder; empty: no project open
    const char* destination; // relative to the folder
    // What stands in the folder before the project is made; false when the system does not allow it here.
    std::function<bool(const QDir&)> prepare;
    const char* reason; // a fragment of the refusal; nullptr: the destination is accepted
};

void PrintTo(const DestinationCase& c, std::ostream* os) {
    *os << c.name;
}

bool link(const QDir& dir, const char* target, const char* name) {
    return ::symlink(target, native(dir.filePath(QString::fromUtf8(name))).constData()) == 0;
}

bool hardLink(const QDir& dir, const char* existing, const char* name) {
    return ::link(native(dir.filePath(QString::fromUtf8(existing))).constData(),
                  native(dir.filePath(QString::fromUtf8(name))).constData()) == 0;
}

bool file(const QDir& dir, const char* name, const QByteArray& bytes) {
    return writeBytes(dir.filePath(QString::fromUtf8(name)), bytes);
}

// A Unix socket bound at `path`; the file stays once the socket is closed.
bool makeSocket(const QString& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = native(path);
    if (name.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return false;
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return bound;
}

class OutputDestinationRule : public ::testing::TestWithParam<DestinationCase> {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Makes the project of `mainFile` (when its main file is not there yet), names the tables after it and
    // takes its lock, as Open leaves them.
    void openProject(const QString& mainFile) {
        if (!QFileInfo::exists(mainFile) || !QFileInfo::exists(ProjectFiles::siblingFileName(mainFile, 2)))
            createProjectFiles(mainFile);
        const auto names = ProjectFiles::projectFileNames(mainFile);
        for (int t = 1; t <= 10; ++t)
            tables.table(t).setFileName(names[static_cast<std::size_t>(t - 1)]);
        lock = ProjectLock::tryAcquire(mainFile);
        ASSERT_TRUE(lock);
    }

    QTemporaryDir dir;
    ProjectTables tables;
    std::unique_ptr<ProjectLock> lock;
};

// The refusal names the file and says why; the store refuses with the same message and changes nothing,
// neither at the destination nor in the project. An accepted destination takes the new bytes.
TEST_P(OutputDestinationRule, RefusesOrStores) {
    const DestinationCase& c = GetParam();
    const QDir folder(dir.path());
    if (c.prepare && !c.prepare(folder))
        GTEST_SKIP() << "the system does not allow what this case needs here: " << std::strerror(errno);
    const QString mainFile = *c.mainFile ? folder.filePath(QString::fromUtf8(c.mainFile)) : QString();
    if (!mainFile.isEmpty())
        openProject(mainFile);
    const QString destination = folder.filePath(QString::fromUtf8(c.destination));
    const Standing before = standingAt(destination);
    std::array<QByteArray, 10> project;
    for (int t = 1; t <= 10; ++t)
        project[static_cast<std::size_t>(t - 1)] = bytesOf(tables.table(t).fileName());

    const std::optional<QString> refused = outputDestinationRefusal(destination, tables);
    // The main file alone says the same as the named tables.
    EXPECT_EQ(outputDestinationRefusal(destination, mainFile), refused);
    const QByteArray bytes("%PDF-1.4 novo");
    if (!c.reason) {
        EXPECT_FALSE(refused) << refused->toStdString();
        storeOutputFile(destination, bytes, tables);
        EXPECT_EQ(bytesOf(destination), bytes);
    } else {
        ASSERT_TRUE(refused);
        EXPECT_TRUE(
            refused->startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(destination)))
            << refused->toStdString();
        EXPECT_TRUE(refused->contains(QString::fromUtf8(c.reason))) << refused->toStdString();
        try {
            storeOutputFile(destination, bytes, tables);
            ADD_FAILURE() << "stored over a refused destination";
        } catch (const StorageError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), *refused);
        }
        EXPECT_EQ(standingAt(destination), before);
    }
    for (int t = 1; t <= 10; ++t)
        EXPECT_EQ(bytesOf(tables.table(t).fileName()), project[static_cast<std::size_t>(t - 1)]) << t;
}

const char* const openProjectFile = "é um arquivo do projeto aberto";
const char* const marked = "tem a forma do nome dos arquivos temporários do programa "
                           "(.NOME.jaravel-tmp-XXXXXX), que ele apaga como restos de uma gravação "
                           "interrompida; escolha outro nome";

INSTANTIATE_TEST_SUITE_P(
    OutputDestination, OutputDestinationRule,
    ::testing::Values(
        DestinationCase{"NewFile", "fazenda.jrv", "relatorio.pdf", nullptr, nullptr},
        DestinationCase{"ExistingFileIsReplaced", "fazenda.jrv", "relatorio.pdf",
                        [](const QDir& d) { return file(d, "relatorio.pdf", "%PDF-1.4 velho"); }, nullptr},
        // A printed page gets ".pdf" after whatever name was typed.
        DestinationCase{"ProjectNameWithASuffixAdded", "fazenda.jrv", "fazenda.jrv.pdf", nullptr, nullptr},
        DestinationCase{"NoProjectFileEnding", "fazenda.jrv", "notas.jv1", nullptr, nullptr},
        DestinationCase{"NoProjectOpen", "", "texto.txt",
                        [](const QDir& d) { return file(d, "texto.txt", "uma nota"); }, nullptr},
        DestinationCase{"OpenMainFile", "fazenda.jrv", "fazenda.jrv", nullptr, openProjectFile},
        DestinationCase{"OpenFactorTable", "fazenda.jrv", "fazenda.jv5", nullptr, openProjectFile},
        DestinationCase{"OpenLastFactorTable", "fazenda.jrv", "fazenda.jv0", nullptr, openProjectFile},
        DestinationCase{"OpenLockFile", "fazenda.jrv", "fazenda.jv.lck", nullptr,
                        "é o arquivo de trava do projeto aberto"},
        DestinationCase{"OpenMainFileNamedBak", "fazenda.bak", "fazenda.bak", nullptr, openProjectFile},
        DestinationCase{"HardLinkToAnOpenTable", "fazenda.jrv", "copia.pdf",
                        [](const QDir& d) {
                            createProjectFiles(d.filePath(QStringLiteral("fazenda.jrv")));
                            return hardLink(d, "fazenda.jv3", "copia.pdf");
                        },
                        openProjectFile},
        DestinationCase{"OtherSpellingOfTheMainFile", "fazenda.bak", "sub/../fazenda.bak",
                        [](const QDir& d) { return d.mkdir(QStringLiteral("sub")); }, openProjectFile},
        DestinationCase{"FolderReachedThroughALink", "fazenda.bak", "atalho/fazenda.bak",
                        [](const QDir& d) { return link(d, ".", "atalho"); }, openProjectFile},
        // A main file that links to a project elsewhere shares that project's tables.
        DestinationCase{"TableOfTheProjectTheMainFileLinksTo", "atalho.jrv", "x.pdf",
                        [](const QDir& d) {
                            if (!d.mkdir(QStringLiteral("outra")))
                                return false;
                            createProjectFiles(d.filePath(QStringLiteral("outra/fazenda.jrv")));
                            return link(d, "outra/fazenda.jrv", "atalho.jrv") &&
                                   hardLink(d, "outra/fazenda.jv4", "x.pdf");
                        },
                        openProjectFile},
        DestinationCase{"AnotherProjectsMainFile", "fazenda.jrv", "outra.jrv",
                        [](const QDir& d) {
                            createProjectFiles(d.filePath(QStringLiteral("outra.jrv")));
                            return true;
                        },
                        "é o nome de uma tabela de projeto"},
        DestinationCase{"ProjectTableNameInCapitals", "fazenda.jrv", "OUTRA.JV9", nullptr,
                        "é o nome de uma tabela de projeto"},
        DestinationCase{"AnotherProjectsLockFile", "fazenda.jrv", "outra.jv.lck", nullptr,
                        "é o nome do arquivo de trava de um projeto"},
        DestinationCase{"CopyOfATableUnderAnotherName", "fazenda.jrv", "tabela.pdf",
                        [](const QDir& d) {
                            createProjectFiles(d.filePath(QStringLiteral("fazenda.jrv")));
                            return file(d, "tabela.pdf", bytesOf(d.filePath(QStringLiteral("fazenda.jv3"))));
                        },
                        "é uma tabela do Paradox"},
        DestinationCase{"PasswordProtectedParadoxTable", "fazenda.jrv", "protegida.dat",
                        [](const QDir& d) {
                            return file(d, "protegida.dat",
                                        bytesOf(sampleDir() + QStringLiteral("encrypt_encrypted35.db")));
                        },
                        "é uma tabela do Paradox"},
        // The clean-up of a project's folder (Open, New, jaravel-avaliar) and of an output's removes files of
        // a store's temporary form as leftovers: a file written under such a name would be deleted later.
        DestinationCase{"MarkedTemporaryOfAProjectTable", "fazenda.jrv", ".fazenda.jv5.jaravel-tmp-Ab12Cd",
                        nullptr, marked},
        DestinationCase{"MarkedTemporaryOfTheMainFile", "", ".fazenda.jrv.jaravel-tmp-000000", nullptr,
                        marked},
        DestinationCase{"MarkedTemporaryOfAnOutput", "fazenda.jrv", ".relatorio.pdf.jaravel-tmp-zZ9aB0",
                        nullptr, marked},
        DestinationCase{"MarkedTemporaryInAnotherFolder", "fazenda.jrv", "sub/.x.jaravel-tmp-AbCdEf",
                        [](const QDir& d) { return d.mkdir(QStringLiteral("sub")); }, marked},
        DestinationCase{"ExistingFileUnderAMarkedTemporaryName", "", ".notas.txt.jaravel-tmp-AbCdEf",
                        [](const QDir& d) { return file(d, ".notas.txt.jaravel-tmp-AbCdEf", "do usuário"); },
                        marked},
        // Near misses the clean-up never removes.
        DestinationCase{"MarkedTemporaryCutShort", "fazenda.jrv", ".relatorio.pdf.jaravel-tmp-Ab12C", nullptr,
                        nullptr},
        DestinationCase{"MarkedTemporaryNotHidden", "fazenda.jrv", "relatorio.pdf.jaravel-tmp-Ab12Cd", nullptr,
                        nullptr},
        DestinationCase{"MarkedTemporaryWithAnotherSuffix", "fazenda.jrv", ".relatorio.pdf.jaravel-tmp-Ab-2Cd",
                        nullptr, nullptr},
        DestinationCase{"LinkToAFile", "fazenda.jrv", "link.pdf",
                        [](const QDir& d) {
                            return file(d, "alvo.txt", "do usuário") && link(d, "alvo.txt", "link.pdf");
                        },
                        "é um link simbólico, e o arquivo que ele indica não é substituído"},
        DestinationCase{"LinkToTheOpenMainFile", "fazenda.jrv", "link.pdf",
                        [](const QDir& d) { return link(d, "fazenda.jrv", "link.pdf"); },
                        "é um link simbólico,"},
        DestinationCase{"DanglingLink", "fazenda.jrv", "link.pdf",
                        [](const QDir& d) { return link(d, "nada.pdf", "link.pdf"); },
                        "é um link simbólico para um arquivo que não existe"},
        DestinationCase{"Folder", "fazenda.jrv", "pasta.pdf",
                        [](const QDir& d) { return d.mkdir(QStringLiteral("pasta.pdf")); },
                        "há uma pasta com esse nome"},
        DestinationCase{"Fifo", "fazenda.jrv", "fila.pdf",
                        [](const QDir& d) {
                            return ::mkfifo(native(d.filePath(QStringLiteral("fila.pdf"))).constData(),
                                            0600) == 0;
                        },
                        "é um pipe nomeado (FIFO)"},
        DestinationCase{"CharacterDevice", "fazenda.jrv", "nulo.pdf",
                        [](const QDir& d) {
                            // The numbers of /dev/null.
                            return ::mknod(native(d.filePath(QStringLiteral("nulo.pdf"))).constData(),
                                           S_IFCHR | 0600, makedev(1, 3)) == 0;
                        },
                        "é um dispositivo"},
        DestinationCase{"Socket", "fazenda.jrv", "s.pdf",
                        [](const QDir& d) { return makeSocket(d.filePath(QStringLiteral("s.pdf"))); },
                        "é um socket"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

QStringList entriesOf(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// What a killed store of the same file left is removed by the next store there; a user's copies and what
// a killed store of another file left stay.
TEST(OutputDestination, StoreRemovesOnlyTheMarkedLeftoversOfThatFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    for (const char* name :
         {".r.pdf.jaravel-tmp-AbCdEf", "r.pdf.backup", "r.pdf.AbCdEf", ".outro.pdf.jaravel-tmp-AbCdEf"})
        ASSERT_TRUE(file(folder, name, QByteArray("guardado: ") + name));
    storeOutputFile(folder.filePath(QStringLiteral("r.pdf")), "%PDF-1.4 novo", QString(), systemStoreSync());
    EXPECT_EQ(entriesOf(dir.path()),
              QStringList({".outro.pdf.jaravel-tmp-AbCdEf", "r.pdf", "r.pdf.AbCdEf", "r.pdf.backup"}));
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("r.pdf.backup"))), "guardado: r.pdf.backup");
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("r.pdf.AbCdEf"))), "guardado: r.pdf.AbCdEf");
}

// Puts a link at the destination while the store writes its data out, once.
class PlantsALinkWhileStoring final : public StoreSync {
public:
    PlantsALinkWhileStoring(QByteArray link, QByteArray target)
        : link_(std::move(link)), target_(std::move(target)) {}
    int writeOutData(int fd) override {
        if (!planted && ::symlink(target_.constData(), link_.constData()) != 0)
            ADD_FAILURE() << "the link could not be planted";
        planted = true;
        return systemStoreSync().writeOutData(fd);
    }
    int syncData(int fd) override { return systemStoreSync().syncData(fd); }
    int syncDirectory(int fd) override { return systemStoreSync().syncDirectory(fd); }

    bool planted = false;

private:
    QByteArray link_;
    QByteArray target_;
};

// A link put at the destination after it was checked is replaced by the new file; the file it names is not
// touched.
TEST(OutputDestination, LinkPlantedWhileStoringIsReplacedNotItsTarget) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir folder(dir.path());
    ASSERT_TRUE(file(folder, "alvo.txt", "do usuário"));
    const QString destination = folder.filePath(QStringLiteral("r.pdf"));
    PlantsALinkWhileStoring sync(native(destination), native(folder.filePath(QStringLiteral("alvo.txt"))));
    try {
        storeOutputFile(destination, "%PDF-1.4 novo", QString(), sync);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what();
    }
    EXPECT_TRUE(sync.planted) << "the store never flushed";
    EXPECT_EQ(standingAt(destination), (Standing{true, S_IFREG, "%PDF-1.4 novo"}));
    EXPECT_EQ(bytesOf(folder.filePath(QStringLiteral("alvo.txt"))), QByteArray("do usuário"));
}

// Every Paradox table of the samples, a password-protected one among them, is known by its
// header; the files the program writes for the user and a header cut short are not.
TEST(OutputDestination, ParadoxTablesAreKnownByTheirHeader) {
    const QStringList samples =
        QDir(sampleDir()).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files);
    ASSERT_FALSE(samples.isEmpty());
    for (const QString& sample : samples)
        EXPECT_TRUE(paradox::looksLikeTable(bytesOf(sampleDir() + sample))) << sample.toStdString();

    paradox::Table table;
    table.fields = {{"FATOR", paradox::Number, 8}};
    const QByteArray encoded = paradox::encode(table);
    EXPECT_TRUE(paradox::looksLikeTable(encoded));
    EXPECT_TRUE(paradox::looksLikeTable(encoded.left(paradox::tableHeaderProbeSize)));
    EXPECT_FALSE(paradox::looksLikeTable(encoded.left(paradox::tableHeaderProbeSize - 1)));
    const QByteArray padding(0x800, '\0');
    for (const QByteArray& other : {QByteArray(), QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n") + padding,
                                    QByteArray("\x89PNG\r\n\x1a\n", 8) + padding,
                                    QByteArray("\xEF\xBB\xBFProdu\xc3\xa7\xc3\xa3o;1;2\n") + padding,
                                    QByteArray("<?xml version=\"1.0\"?><svg/>") + padding, padding})
        EXPECT_FALSE(paradox::looksLikeTable(other)) << other.left(16).toStdString();
}

} // namespace
