// The window program's command line: which project it opens and what it says about arguments it does not
// use, first as the function main() calls, then on the program itself (started on the offscreen platform,
// watched until it holds the project it was to open, then killed).
#include "project/projectfiles.h"
#include "project/projectlock.h"
#include "tests/fixtures/projectfixture.h"
#include "ui/commandline.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <sys/stat.h>

using namespace jaravel;

// The program under test, when the build made it.
#ifndef JARAVEL_PROGRAM
#define JARAVEL_PROGRAM ""
#endif
#ifndef JARAVEL_VERSION
#define JARAVEL_VERSION ""
#endif

Q_DECLARE_METATYPE(jaravel::InfoRequest)

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The longest the program may take to reach what a test waits for before it counts as hung; a safety net,
// not a measure of speed.
constexpr int hangMs = 60000;

const char* const unknownDashName =
    "Opção desconhecida: -x.jrv\n"
    "Para abrir um projeto cujo nome começa com um traço, escreva -- antes do "
    "nome: jaravel -- -x.jrv";

// The program, started in `folder` with `arguments`, its settings under `configHome`; killed when the test
// is done with it.
class RunningProgram {
public:
    RunningProgram(const QStringList& arguments, const QString& folder, const QString& configHome) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(folder);
        process.start(QStringLiteral(JARAVEL_PROGRAM), arguments);
    }
    ~RunningProgram() {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(hangMs);
        }
    }
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    // What the program wrote to standard error so far.
    QString errorOutput() {
        error += process.readAllStandardError();
        return QString::fromLocal8Bit(error);
    }

    QProcess process;

private:
    QByteArray error;
};

// Waits until `reached` holds or the program has ended; false when it never did within the safety net.
template <typename Condition> bool waitUntil(RunningProgram& program, Condition reached) {
    QDeadlineTimer deadline(hangMs);
    while (!reached()) {
        if (program.process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestCommandLine : public QObject {
    Q_OBJECT

private slots:
    void startArguments_data();
    void startArguments();
    void informationBeforeTheStart_data();
    void informationBeforeTheStart();

    void programAnswersHelpAndVersion_data();
    void programAnswersHelpAndVersion();
    void programOpensTheProjectNamed_data();
    void programOpensTheProjectNamed();
};

void TestCommandLine::startArguments_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("project");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << QStringList() << QString() << QString();
    QTest::newRow("a name") << QStringList{"fazenda.jrv"} << "fazenda.jrv" << QString();
    QTest::newRow("a full path, as a file manager gives it")
        << QStringList{"/home/ana/Projetos/-x.jrv"} << "/home/ana/Projetos/-x.jrv" << QString();
    QTest::newRow("a dash name after --") << QStringList{"--", "-x.jrv"} << "-x.jrv" << QString();
    QTest::newRow("-- as a name after --") << QStringList{"--", "--"} << "--" << QString();
    QTest::newRow("a lone dash is a name") << QStringList{"-"} << "-" << QString();
    QTest::newRow("a dash name without --") << QStringList{"-x.jrv"} << QString() << u8(unknownDashName);
    QTest::newRow("an unknown option before a name")
        << QStringList{"-x.jrv", "fazenda.jrv"} << "fazenda.jrv" << u8(unknownDashName);
    QTest::newRow("two unknown options") << QStringList{"--fator", "-y"} << QString()
                                         << u8("Opções desconhecidas: --fator, -y\n"
                                               "Para abrir um projeto cujo nome começa com um traço, escreva "
                                               "-- antes do nome: jaravel -- --fator");
    QTest::newRow("a second name") << QStringList{"a.jrv", "b.jrv"} << "a.jrv"
                                   << u8("Só um projeto é aberto por vez; não foi aberto: b.jrv");
    QTest::newRow("more names, one after --")
        << QStringList{"a.jrv", "--", "-b.jrv", "c.jrv"} << "a.jrv"
        << u8("Só um projeto é aberto por vez; não foram abertos: -b.jrv, c.jrv");
    // Options are told as they were written: one dash or two, a value after "=".
    QTest::newRow("a word after one dash is one option")
        << QStringList{"-help"} << QString()
        << u8("Opção desconhecida: -help\n"
              "Para abrir um projeto cujo nome começa com um traço, escreva -- antes do nome: jaravel -- "
              "-help");
    QTest::newRow("an option with a value")
        << QStringList{"--fator=3", "a.jrv"} << "a.jrv"
        << u8("Opção desconhecida: --fator=3\n"
              "Para abrir um projeto cujo nome começa com um traço, escreva -- antes do nome: jaravel -- "
              "--fator=3");
    QTest::newRow("an option without a name beside a lone dash")
        << QStringList{"-v", "-", "-="} << "-"
        << u8("Opções desconhecidas: -v, -=\n"
              "Para abrir um projeto cujo nome começa com um traço, escreva -- antes do nome: jaravel -- -v");
    QTest::newRow("an empty argument names nothing") << QStringList{"", "a.jrv"} << "a.jrv" << QString();
}

// The first name opens; an option the program does not know is told, with the way to name a project whose
// name begins with a dash; the program starts either way.
void TestCommandLine::startArguments() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, project);
    QFETCH(QString, message);
    const StartArguments start = readStartArguments(arguments);
    QCOMPARE(start.project, project);
    QCOMPARE(start.message, message);
}

void TestCommandLine::informationBeforeTheStart_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<InfoRequest>("request");
    QTest::newRow("--help") << QStringList{"--help"} << InfoRequest::Help;
    QTest::newRow("-h") << QStringList{"-h"} << InfoRequest::Help;
    QTest::newRow("--ajuda") << QStringList{"--ajuda"} << InfoRequest::Help;
    QTest::newRow("--version") << QStringList{"--version"} << InfoRequest::Version;
    QTest::newRow("after a name") << QStringList{"fazenda.jrv", "--help"} << InfoRequest::Help;
    QTest::newRow("the first one counts") << QStringList{"--version", "--help"} << InfoRequest::Version;
    QTest::newRow("a name") << QStringList{"fazenda.jrv"} << InfoRequest::None;
    QTest::newRow("a project named --help, after --") << QStringList{"--", "--help"} << InfoRequest::None;
    QTest::newRow("nothing") << QStringList() << InfoRequest::None;
    QTest::newRow("after an unknown option") << QStringList{"-x", "--version"} << InfoRequest::Version;
    QTest::newRow("one dash before a long name") << QStringList{"-help"} << InfoRequest::None;
    QTest::newRow("a value after the name") << QStringList{"--version=2"} << InfoRequest::None;
}

void TestCommandLine::informationBeforeTheStart() {
    QFETCH(QStringList, arguments);
    QFETCH(InfoRequest, request);
    QCOMPARE(infoRequest(arguments), request);
}

void TestCommandLine::programAnswersHelpAndVersion_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("output");
    QTest::newRow("--help") << "--help" << usageText();
    QTest::newRow("--ajuda") << "--ajuda" << usageText();
    QTest::newRow("--version") << "--version" << QStringLiteral("jaravel " JARAVEL_VERSION "\n");
}

// Answered on standard output without a display; the usage tells how to name a project beginning with a dash.
void TestCommandLine::programAnswersHelpAndVersion() {
    QFETCH(QString, argument);
    QFETCH(QString, output);
    if (QStringLiteral(JARAVEL_PROGRAM).isEmpty())
        QSKIP("the window program is not built");
    QVERIFY(usageText().startsWith(QStringLiteral("Uso: jaravel [--] [PROJETO.jrv]\n")));
    QVERIFY(usageText().contains(QStringLiteral("jaravel -- -x.jrv")));
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(JARAVEL_PROGRAM), {argument});
    QVERIFY(process.waitForFinished(hangMs));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QCOMPARE(QString::fromLocal8Bit(process.readAllStandardOutput()), output);
}

void TestCommandLine::programOpensTheProjectNamed_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("opened");    // the project the program holds; "" for none
    QTest::addColumn<QString>("message");   // on standard error after "jaravel: "; "" for none
    QTest::addColumn<bool>("settingsFifo"); // the settings file is a FIFO
    QTest::newRow("a name from its folder")
        << QStringList{"fazenda.jrv"} << "fazenda.jrv" << QString() << false;
    QTest::newRow("a dash name after --") << QStringList{"--", "-x.jrv"} << "-x.jrv" << QString() << false;
    QTest::newRow("a dash name without --")
        << QStringList{"-x.jrv"} << QString() << u8(unknownDashName) << false;
    QTest::newRow("a dash name without --, then a name")
        << QStringList{"-x.jrv", "fazenda.jrv"} << "fazenda.jrv" << u8(unknownDashName) << false;
    QTest::newRow("the settings file a FIFO")
        << QStringList{"fazenda.jrv"} << "fazenda.jrv" << QString() << true;
}

// The program holds the project it was to open (so it has shown its window and opened it: it did not hang
// on the settings file), lists it under its absolute name among the recent projects, opens no other, and
// tells on standard error about an argument it did not use. A FIFO in place of the settings file is still a
// FIFO.
void TestCommandLine::programOpensTheProjectNamed() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, opened);
    QFETCH(QString, message);
    QFETCH(bool, settingsFifo);
    if (QStringLiteral(JARAVEL_PROGRAM).isEmpty())
        QSKIP("the window program is not built");

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList projects = {QStringLiteral("fazenda.jrv"), QStringLiteral("-x.jrv")};
    for (const QString& name : projects)
        testing::writeProject(dir.filePath(name), {});
    const QString configHome = dir.filePath(QStringLiteral("config"));
    QVERIFY(QDir(configHome).mkpath(QStringLiteral("Jaravel")));
    const QString settingsFile = configHome + QStringLiteral("/Jaravel/Jaravel.conf");
    if (settingsFifo)
        QVERIFY(::mkfifo(QFile::encodeName(settingsFile).constData(), 0600) == 0);

    RunningProgram program(arguments, dir.path(), configHome);
    QVERIFY2(program.process.waitForStarted(hangMs), qPrintable(program.process.errorString()));
    const QString expectedError = message.isEmpty() ? QString() : QStringLiteral("jaravel: ") + message;
    const auto reached = [&] {
        return (opened.isEmpty() || ProjectLock::isHeld(dir.filePath(opened))) &&
               (expectedError.isEmpty() || program.errorOutput().contains(expectedError));
    };
    QVERIFY2(waitUntil(program, reached),
             qPrintable(QStringLiteral("the program never got there; it wrote: ") + program.errorOutput()));
    QCOMPARE(program.process.state(), QProcess::Running);
    for (const QString& name : projects)
        if (name != opened)
            QVERIFY2(!ProjectLock::isHeld(dir.filePath(name)), qPrintable(name));
    if (message.isEmpty())
        QVERIFY2(!program.errorOutput().contains(QStringLiteral("jaravel: ")),
                 qPrintable(program.errorOutput()));

    if (settingsFifo) {
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(settingsFile).constData(), &st), 0);
        QVERIFY(S_ISFIFO(st.st_mode));
    } else if (!opened.isEmpty()) {
        // Stored as the project is opened: the name typed in the project's folder, made absolute.
        const QString absolute = QDir(dir.path()).absoluteFilePath(opened);
        const auto listed = [&] {
            const QSettings stored(settingsFile, QSettings::IniFormat);
            return stored.value(QStringLiteral("projetos/recentes")).toStringList() == QStringList{absolute};
        };
        QVERIFY(waitUntil(program, listed));
    }
}

QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
