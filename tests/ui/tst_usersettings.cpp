// The user's settings file (recent projects, last folder): read and written when it is a regular file or not
// there yet; anything else at its name (a FIFO, a link to one, a folder, a socket) is neither read, so that
// the defaults serve at once, nor written over. A FIFO blocks a reading open() for good, so each run of the
// settings code happens in a child process that the test kills when it never answers.
#include "ui/recentprojects.h"
#include "ui/usersettings.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jaravel;

namespace {

// What the settings code saw in the child: the recent list and last folder before and after a store.
struct Seen {
    QStringList recentBefore, recentAfter;
    QString folderBefore, folderAfter;
};

// A child that runs the settings code and hands back what it saw. A child that never answers is blocked
// (in open() on a FIFO, say): it is killed and nullopt returned. The wait is a safety net against a hang,
// not a measure of speed.
std::optional<Seen> runInChild(const QString& newProject, const QString& newFolder) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0)
        return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        ::close(pipeEnds[0]);
        Seen seen;
        RecentProjects recent;
        seen.recentBefore = recent.list();
        seen.folderBefore = lastProjectFolder();
        recent.add(newProject);
        setLastProjectFolder(newFolder);
        seen.recentAfter = recent.list();
        seen.folderAfter = lastProjectFolder();
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << seen.recentBefore << seen.recentAfter << seen.folderBefore << seen.folderAfter;
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t n = ::write(pipeEnds[1], bytes.constData() + written, bytes.size() - written);
            if (n <= 0)
                ::_exit(1);
            written += n;
        }
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    QByteArray bytes;
    bool answered = false;
    constexpr int hangMs = 60000;
    for (;;) {
        pollfd p{pipeEnds[0], POLLIN, 0};
        const int ready = ::poll(&p, 1, hangMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // never answered: blocked
        char buffer[4096];
        const ssize_t n = ::read(pipeEnds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            answered = true;
            break;
        }
        bytes.append(buffer, n);
    }
    ::close(pipeEnds[0]);
    int status = 0;
    if (!answered)
        ::kill(child, SIGKILL);
    ::waitpid(child, &status, 0);
    if (!answered || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    Seen seen;
    QDataStream in(bytes);
    in >> seen.recentBefore >> seen.recentAfter >> seen.folderBefore >> seen.folderAfter;
    return seen;
}

// The kind of file at `path`, links not followed: S_IFREG, S_IFIFO, S_IFLNK..., 0 for nothing.
mode_t kindAt(const QString& path) {
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & S_IFMT;
}

bool makeFifo(const QString& path) {
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A listening Unix socket bound at `path`; the descriptor is closed by the caller.
int makeSocket(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (native.size() >= static_cast<qsizetype>(sizeof address.sun_path))
        return -1;
    std::memcpy(address.sun_path, native.constData(), native.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// What a regular file holds; nothing for anything else (opening a FIFO would block the test itself).
QByteArray contents(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return {};
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TestUserSettings : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void settingsFileName();
    void whatStandsAtTheSettingsName_data();
    void whatStandsAtTheSettingsName();
    void reportAuthorIsRemembered_data();
    void reportAuthorIsRemembered();
    void investmentInputsEditedByHand_data();
    void investmentInputsEditedByHand();

private:
    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<QTemporaryDir> dir; // the projects' folder, and what a link at the settings name names
    QString settingsFile;
};

void TestUserSettings::initTestCase() {
    // As the program names itself at start.
    QCoreApplication::setOrganizationName(QStringLiteral("Jaravel"));
    QCoreApplication::setApplicationName(QStringLiteral("Jaravel"));
    // One configuration folder for the whole run: QSettings learns it once per process.
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
    settingsFile = configHome->filePath(QStringLiteral("Jaravel/Jaravel.conf"));
}

void TestUserSettings::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    QDir settingsFolder(configHome->filePath(QStringLiteral("Jaravel")));
    QVERIFY(settingsFolder.removeRecursively());
    QVERIFY(settingsFolder.mkpath(QStringLiteral(".")));
}

void TestUserSettings::cleanup() {
    dir.reset();
}

// The file QSettings itself would use for the user's settings of the program.
void TestUserSettings::settingsFileName() {
    QCOMPARE(UserSettings::fileName(), settingsFile);
    QCOMPARE(UserSettings::fileName(), QSettings(QSettings::NativeFormat, QSettings::UserScope,
                                                 QStringLiteral("Jaravel"), QStringLiteral("Jaravel"))
                                           .fileName());
}

void TestUserSettings::whatStandsAtTheSettingsName_data() {
    QTest::addColumn<QString>("standing"); // what is at the settings name (and at its lock file)
    QTest::addColumn<bool>("read");        // the stored list is read
    QTest::addColumn<bool>("written");     // a store reaches the file
    QTest::newRow("nothing yet") << "none" << true << true;
    QTest::newRow("a regular file") << "regular" << true << true;
    QTest::newRow("a link to a regular file") << "link to regular" << true << true;
    QTest::newRow("a FIFO") << "fifo" << false << false;
    QTest::newRow("a link to a FIFO") << "link to fifo" << false << false;
    QTest::newRow("a folder") << "folder" << false << false;
    QTest::newRow("a socket") << "socket" << false << false;
    // Reading needs no lock; a store takes QSettings' lock file, reading it when it is there.
    QTest::newRow("a regular file, its lock file a FIFO") << "fifo lock" << true << false;
}

// Listing the recent projects answers (with the defaults when the file is not read), and what stands at the
// name is still there, untouched, after a store.
void TestUserSettings::whatStandsAtTheSettingsName() {
    QFETCH(QString, standing);
    QFETCH(bool, read);
    QFETCH(bool, written);

    const QString stored = dir->filePath(QStringLiteral("velho.jrv"));
    const QString storedFolder = dir->filePath(QStringLiteral("velha"));
    const auto writeStored = [&](const QString& file) {
        QSettings s(file, QSettings::IniFormat);
        s.setValue(QStringLiteral("projetos/recentes"), QStringList{stored});
        s.setValue(QStringLiteral("projetos/pasta"), storedFolder);
    };
    const QString other = dir->filePath(QStringLiteral("outro"));
    int socket = -1;
    if (standing == "regular" || standing == "fifo lock") {
        writeStored(settingsFile);
    } else if (standing == "link to regular") {
        writeStored(other);
        QVERIFY(QFile::link(other, settingsFile));
    } else if (standing == "fifo") {
        QVERIFY(makeFifo(settingsFile));
    } else if (standing == "link to fifo") {
        QVERIFY(makeFifo(other));
        QVERIFY(QFile::link(other, settingsFile));
    } else if (standing == "folder") {
        QVERIFY(QDir().mkdir(settingsFile));
    } else if (standing == "socket") {
        socket = makeSocket(settingsFile);
        QVERIFY(socket >= 0);
    }
    if (standing == "fifo lock")
        QVERIFY(makeFifo(settingsFile + QStringLiteral(".lock")));
    const bool storedBefore =
        standing == "regular" || standing == "fifo lock" || standing == "link to regular";
    const mode_t kindBefore = kindAt(settingsFile);
    const mode_t otherKindBefore = kindAt(other);
    const QByteArray before = contents(settingsFile);
    const QStringList filesBefore = QDir(configHome->filePath(QStringLiteral("Jaravel")))
                                        .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);

    const QString added = dir->filePath(QStringLiteral("novo.jrv"));
    const QString addedFolder = dir->filePath(QStringLiteral("nova"));
    const std::optional<Seen> seen = runInChild(added, addedFolder);
    if (socket >= 0)
        ::close(socket);
    QVERIFY2(seen.has_value(), "the settings code blocked (or died) on what stands at the settings name");

    const QStringList storedList = read && storedBefore ? QStringList{stored} : QStringList();
    QCOMPARE(seen->recentBefore, storedList);
    QCOMPARE(seen->folderBefore, read && storedBefore ? storedFolder : QString());
    if (written) {
        QCOMPARE(seen->recentAfter, QStringList{added} + storedList);
        QCOMPARE(seen->folderAfter, addedFolder);
        // A link stays a link: the store reaches the file it names.
        QCOMPARE(kindAt(settingsFile), standing == "none" ? S_IFREG : kindBefore);
    } else {
        QCOMPARE(seen->recentAfter, storedList);
        QCOMPARE(seen->folderAfter, read && storedBefore ? storedFolder : QString());
        // Nothing written over it, and nothing new beside it.
        QCOMPARE(kindAt(settingsFile), kindBefore);
        QCOMPARE(kindAt(other), otherKindBefore);
        QCOMPARE(contents(settingsFile), before);
        QCOMPARE(QDir(configHome->filePath(QStringLiteral("Jaravel")))
                     .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot),
                 filesBefore);
        if (standing == "fifo lock")
            QCOMPARE(kindAt(settingsFile + QStringLiteral(".lock")), mode_t(S_IFIFO));
    }
}

// The consultant and registration of the report's heading are stored in the settings file and read back
// by the next run: the last ones given replace the earlier ones, blanks included.
void TestUserSettings::reportAuthorIsRemembered_data() {
    QTest::addColumn<QString>("consultant");
    QTest::addColumn<QString>("registration");
    QTest::addColumn<QString>("nextConsultant"); // stored after the first pair
    QTest::addColumn<QString>("nextRegistration");
    QTest::newRow("both, then others") << "Maria da Conceição"
                                       << "CREA-SP 5061234567"
                                       << "João Araújo"
                                       << "CREA-PR 12.345/D";
    QTest::newRow("a name, then blanks") << "Ana Lúcia"
                                         << ""
                                         << ""
                                         << "";
    QTest::newRow("blanks, then a registration") << ""
                                                 << ""
                                                 << ""
                                                 << "CRBio 98765/04-D";
    QTest::newRow("separators of the file in the name") << "Silva; Souza = Cia, [Consultoria]"
                                                        << "nº 1/2"
                                                        << "\\servidor\\nome"
                                                        << "#1";
}

void TestUserSettings::reportAuthorIsRemembered() {
    QFETCH(QString, consultant);
    QFETCH(QString, registration);
    QFETCH(QString, nextConsultant);
    QFETCH(QString, nextRegistration);
    QCOMPARE(storedReportAuthor().consultant, QString());
    QCOMPARE(storedReportAuthor().registration, QString());
    for (const auto& [name, number] :
         {std::pair{consultant, registration}, std::pair{nextConsultant, nextRegistration}}) {
        storeReportAuthor({name, number});
        const ReportAuthor read = storedReportAuthor();
        QCOMPARE(read.consultant, name);
        QCOMPARE(read.registration, number);
        // In the file, where the next run reads it.
        const QSettings file(settingsFile, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("relatorio/consultor")).toString(), name);
        QCOMPARE(file.value(QStringLiteral("relatorio/registro")).toString(), number);
    }
}

// The inputs of "Vale o investimento?" as a settings file edited by hand may hold them: a value that is no
// number, not whole where years are, or out of its range is left to its default; the others are read.
void TestUserSettings::investmentInputsEditedByHand_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<bool>("read"); // the value is taken
    QTest::newRow("years to the full increase") << "investimento/anosAtePleno" << QVariant(4) << true;
    QTest::newRow("years to the full increase, 11") << "investimento/anosAtePleno" << QVariant(11) << false;
    QTest::newRow("horizon, 2,5 years") << "investimento/horizonte" << QVariant(2.5) << false;
    QTest::newRow("horizon, letters") << "investimento/horizonte" << QVariant(QStringLiteral("dez")) << false;
    QTest::newRow("horizon, 50") << "investimento/horizonte" << QVariant(50) << true;
    QTest::newRow("TMA, -100") << "investimento/tma" << QVariant(-100.0) << false;
    QTest::newRow("TMA, 7,5") << "investimento/tma" << QVariant(7.5) << true;
    QTest::newRow("share, 0") << "investimento/parcelaFinanciada" << QVariant(0.0) << true;
    QTest::newRow("share, 101") << "investimento/parcelaFinanciada" << QVariant(101.0) << false;
    QTest::newRow("term, 0") << "investimento/prazo" << QVariant(0) << false;
    QTest::newRow("amortisation, Price")
        << "investimento/amortizacao" << QVariant(QStringLiteral("price")) << true;
    QTest::newRow("amortisation, unknown")
        << "investimento/amortizacao" << QVariant(QStringLiteral("x")) << false;
}

void TestUserSettings::investmentInputsEditedByHand() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    QFETCH(bool, read);
    QCOMPARE(rememberedInvestmentInputs(), InvestmentInputs{});
    {
        QSettings file(settingsFile, QSettings::IniFormat);
        file.setValue(key, stored);
    }
    const InvestmentInputs in = rememberedInvestmentInputs();
    const InvestmentInputs defaults;
    if (key.endsWith(u"anosAtePleno"))
        QCOMPARE(in.yearsToFull, read ? stored.toInt() : defaults.yearsToFull);
    else if (key.endsWith(u"horizonte"))
        QCOMPARE(in.horizon, read ? std::optional<int>(stored.toInt()) : std::nullopt);
    else if (key.endsWith(u"tma"))
        QCOMPARE(in.discountRate, read ? std::optional<double>(stored.toDouble()) : std::nullopt);
    else if (key.endsWith(u"parcelaFinanciada"))
        QCOMPARE(in.loan.sharePercent, read ? stored.toDouble() : defaults.loan.sharePercent);
    else if (key.endsWith(u"prazo"))
        QCOMPARE(in.loan.termYears, read ? stored.toInt() : defaults.loan.termYears);
    else
        QCOMPARE(in.loan.system, read ? Amortization::Price : defaults.loan.system);
    // Stored back as read, and read again the same.
    rememberInvestmentInputs(in);
    QCOMPARE(rememberedInvestmentInputs(), in);
}

QTEST_GUILESS_MAIN(TestUserSettings)
#include "tst_usersettings.moc"
