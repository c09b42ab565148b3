// The batch command run as a separate process on projects written to disk.
#include "costmodel/evaluation.h"
#include "costmodel/sweeps.h"
#include "project/openfailure.h"
#include "project/projectlock.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"
#include "tests/fixtures/plantedfiles.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/fixtures/rawnumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
    QByteArray outBytes; // standard output as written (`out` has lost a byte-order mark in decoding)
};

// How the command is started besides its arguments.
struct Launch {
    QString locale;
    QString standardOutputFile;        // instead of a pipe
    bool appendStandardOutput = false; // to what standardOutputFile holds, rather than replacing it
    std::function<void()> inChild;     // run in the child before the command starts (no allocation there)
    QString program = QStringLiteral(JARAVEL_AVALIAR);
    QString workingDirectory;                           // the test's own when empty
    QStringList unsetVariables;                         // removed from the environment the command inherits
    std::vector<std::pair<QString, QString>> variables; // set in the environment the command inherits
};

// exitCode is -1 when the command was ended by a signal.
CommandRun run(const QStringList& args, const Launch& how) {
    QProcess process;
    if (!how.locale.isEmpty() || !how.unsetVariables.isEmpty() || !how.variables.empty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!how.locale.isEmpty()) {
            env.insert(QStringLiteral("LC_ALL"), how.locale);
            env.insert(QStringLiteral("LANG"), how.locale);
        }
        for (const QString& name : how.unsetVariables)
            env.remove(name);
        for (const auto& [name, value] : how.variables)
            env.insert(name, value);
        process.setProcessEnvironment(env);
    }
    if (!how.workingDirectory.isEmpty())
        process.setWorkingDirectory(how.workingDirectory);
    if (!how.standardOutputFile.isEmpty())
        process.setStandardOutputFile(how.standardOutputFile,
                                      how.appendStandardOutput ? QIODevice::Append : QIODevice::Truncate);
    if (how.inChild)
        process.setChildProcessModifier(how.inChild);
    process.start(how.program, args);
    EXPECT_TRUE(process.waitForFinished(60000));
    const QByteArray out = process.readAllStandardOutput();
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1, QString::fromUtf8(out),
            QString::fromUtf8(process.readAllStandardError()), out};
}

CommandRun avaliar(const QStringList& args, const QString& locale = {}) {
    Launch how;
    how.locale = locale;
    return run(args, how);
}

// The bytes of every file of a project (a file that is missing reads as empty).
std::array<QByteArray, 10> projectBytes(const QString& mainFile) {
    std::array<QByteArray, 10> out;
    const auto names = ProjectFiles::projectFileNames(mainFile);
    for (std::size_t i = 0; i < names.size(); ++i) {
        QFile f(names[i]);
        if (f.open(QIODevice::ReadOnly))
            out[i] = f.readAll();
    }
    return out;
}

// The names in a folder, so that a leftover temporary or lock file shows.
QStringList folderEntries(const QString& path) {
    return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                QDir::Name);
}

// The level lines at the end of the output: level and total cost.
QStringList levelLines(const QString& out) {
    const QStringList parts = out.split(QStringLiteral("\n\n"));
    if (parts.size() != 2)
        return {};
    QStringList lines = parts[1].split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

class Avaliar : public ::testing::Test {
protected:
    QString write(const ProjectLayout& layout) {
        const QString main = dir.filePath(QStringLiteral("fazenda.jrv"));
        writeProject(main, layout);
        return main;
    }
    QTemporaryDir dir;
};

const char* const workedExampleOutput = "Prod./Custo\t1239,03\t1299,03\t1359,03\n"
                                        "1000,0\t123,90\t129,90\t135,90\n"
                                        "1200,0\t103,25\t108,25\t113,25\n"
                                        "1400,0\t88,50\t92,79\t97,07\n"
                                        "1600,0\t77,44\t81,19\t84,94\n"
                                        "1800,0\t68,84\t72,17\t75,50\n"
                                        "2000,0\t61,95\t64,95\t67,95\n"
                                        "\n"
                                        "4\t1239,03\n"
                                        "5\t1299,03\n"
                                        "6\t1359,03\n";

TEST_F(Avaliar, ElectricWorkedExamplePrintsTheGridAndStoresTheResults) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const CommandRun r =
        avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "eletrico", "--separador", ","});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out.toStdString(), "Prod./Custo\t1239,03\t1299,03\t1359,03\n"
                                   "1000,0\t123,90\t129,90\t135,90\n"
                                   "1200,0\t103,25\t108,25\t113,25\n"
                                   "1400,0\t88,50\t92,79\t97,07\n"
                                   "1600,0\t77,44\t81,19\t84,94\n"
                                   "1800,0\t68,84\t72,17\t75,50\n"
                                   "2000,0\t61,95\t64,95\t67,95\n"
                                   "\n"
                                   "4\t1239,03\n"
                                   "5\t1299,03\n"
                                   "6\t1359,03\n");
    const auto rows = readFactorTable(main, Factor::Evapotranspiration);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(*rows[2].at("CTOTAL"), 1359.0310, 5e-5);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

// A fourth row beyond the three levels is not a level of this run: it gets no line.
TEST_F(Avaliar, DieselPrintsTheLevelsComputed) {
    ProjectLayout layout;
    layout.rows[1] = levelRows(Factor::OperatingMonths, {4, 6, 8, 10});
    const QString main = write(layout);
    const CommandRun r =
        avaliar({main, "--fator", "1", "--niveis", "3", "--motor", "diesel", "--separador", "."});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList parts = r.out.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].split(QLatin1Char('\n')).size(), 7);
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("Prod./Custo\t946.85\t1134.85\t1322.85\n")));
    EXPECT_EQ(parts[1], QStringLiteral("4\t946.85\n6\t1134.85\n8\t1322.85\n"));
}

// The options in every form the parser takes give the output of the worked example byte for byte.
class AvaliarArgumentForms : public Avaliar,
                             public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(AvaliarArgumentForms, GiveTheSameOutput) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    QStringList args;
    for (const char* a : GetParam())
        args << (QString::fromUtf8(a) == QLatin1String("P") ? main : QString::fromUtf8(a));
    const CommandRun r = avaliar(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(r.out.toStdString(), workedExampleOutput);
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarArgumentForms,
                         ::testing::Values(std::vector<const char*>{"P", "--fator=0", "--niveis=3",
                                                                    "--motor=eletrico", "--separador=,"},
                                           std::vector<const char*>{"P", "--fator=0", "--niveis", "3",
                                                                    "--motor", "eletrico", "--separador=,"},
                                           std::vector<const char*>{"--separador", ",", "--motor=eletrico",
                                                                    "--niveis", "3", "--fator", "0", "P"},
                                           std::vector<const char*>{"--fator", "0", "--niveis", "3",
                                                                    "--motor", "eletrico", "--separador", ",",
                                                                    "--", "P"}));

// Evaluations checked against the cost model: every level line and every stored total is the model's
// total of that level, for each motor and tariff.
struct Evaluation {
    const char* name;
    int tariff; // MOTOR of the main record
    const char* motor;
    Factor k;
    std::vector<double> levels;
    const char* knownLine; // one line worked out by hand
};

void PrintTo(const Evaluation& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarEvaluations : public Avaliar, public ::testing::WithParamInterface<Evaluation> {};

TEST_P(AvaliarEvaluations, PrintAndStoreTheModelsTotals) {
    const Evaluation& c = GetParam();
    ProjectLayout layout;
    layout.main["MOTOR"] = c.tariff;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, c.levels);
    const QString main = write(layout);
    const int n = static_cast<int>(c.levels.size());
    const CommandRun r = avaliar({main, "--fator", QString::number(factorIndex(c.k)), "--niveis",
                                  QString::number(n), "--motor", c.motor, "--separador", "."});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());

    CostInputs in = workedInputs();
    in.MOTOR = c.tariff;
    const Motor motor = std::string(c.motor) == "diesel" ? Motor::Diesel : Motor::Electric;
    const std::vector<CostTerms> model = evaluateLevels(motor, c.k, in, c.levels);
    const QStringList lines = levelLines(r.out);
    ASSERT_EQ(lines.size(), n) << r.out.toStdString();
    EXPECT_TRUE(lines.contains(QString::fromUtf8(c.knownLine))) << r.out.toStdString();
    const auto stored = readFactorTable(main, c.k);
    ASSERT_EQ(stored.size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        const QStringList fields = lines[static_cast<qsizetype>(i)].split(QLatin1Char('\t'));
        ASSERT_EQ(fields.size(), 2);
        EXPECT_DOUBLE_EQ(fields[0].toDouble(), c.levels[i]);
        EXPECT_NEAR(fields[1].toDouble(), model[i].CTOTAL, 0.005) << "level " << i + 1;
        EXPECT_NEAR(stored[i].at("CTOTAL").value_or(-1), model[i].CTOTAL, 1e-9) << "level " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarEvaluations,
    ::testing::Values(
        Evaluation{"ElectricGreenTariff", 0, "eletrico", Factor::Evapotranspiration, {4, 5, 6}, "5\t1299.03"},
        Evaluation{"ElectricConventionalTariffA",
                   1,
                   "eletrico",
                   Factor::Evapotranspiration,
                   {4, 5, 6},
                   "5\t1317.64"},
        Evaluation{
            "ElectricConventionalTariffAArea", 1, "eletrico", Factor::Area, {5, 10, 20}, "10\t1317.64"},
        Evaluation{"Diesel", 0, "diesel", Factor::OperatingMonths, {4, 6, 8}, "6\t1134.85"}),
    [](const auto& info) { return std::string(info.param.name); });

// One level line per level row the sweep computed, rows 1..min(N, rows), even when other rows hold the costs
// of an earlier run.
struct LevelLines {
    const char* name;
    int rows;
    int n;
    int lines;
};

void PrintTo(const LevelLines& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarLevelLines : public Avaliar, public ::testing::WithParamInterface<LevelLines> {};

TEST_P(AvaliarLevelLines, OnePerLevelComputed) {
    const LevelLines& c = GetParam();
    std::vector<Row> rows;
    for (int i = 0; i < c.rows; ++i)
        rows.push_back({{"FATOR", i + 1}, {"ETC", 4 + i}, {"CTOTAL", 777}}); // 777: left by an earlier run
    ProjectLayout layout;
    layout.rows[0] = rows;
    const QString main = write(layout);
    const CommandRun r = avaliar(
        {main, "--fator", "0", "--niveis", QString::number(c.n), "--motor", "eletrico", "--separador", "."});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList lines = levelLines(r.out);
    ASSERT_EQ(lines.size(), c.lines) << r.out.toStdString();
    const auto stored = readFactorTable(main, Factor::Evapotranspiration);
    for (int i = 0; i < c.lines; ++i) {
        EXPECT_FALSE(lines[i].endsWith(QStringLiteral("777.00"))) << lines[i].toStdString();
        EXPECT_EQ(lines[i], QStringLiteral("%1\t%2").arg(4 + i).arg(
                                *stored[static_cast<std::size_t>(i)].at("CTOTAL"), 0, 'f', 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarLevelLines,
                         ::testing::Values(LevelLines{"OneLevelOverThreeRows", 3, 1, 1},
                                           LevelLines{"TwoLevelsOverFourRows", 4, 2, 2},
                                           LevelLines{"AsManyRowsAsLevels", 3, 3, 3},
                                           LevelLines{"FewerRowsThanLevels", 2, 5, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without --separador the numbers take the decimal separator of the locale.
class AvaliarLocale : public Avaliar,
                      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(AvaliarLocale, ChoosesTheSeparator) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4.5});
    const QString main = write(layout);
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "eletrico"},
                                 QString::fromLatin1(GetParam().first));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QString::fromUtf8(GetParam().second))) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarLocale,
                         ::testing::Values(std::pair{"pt_BR.UTF-8", "Prod./Custo\t1269,03\n1000,0\t"},
                                           std::pair{"C", "Prod./Custo\t1269.03\n1000.0\t"}));

// --formato: texto is the output above, csv the record for spreadsheets with the decimal separator of
// --separador (or of the locale), json the record with numbers as JSON numbers whatever the separator.
struct FormatCase {
    const char* name;
    std::vector<const char*> args; // after the project and the evaluation's options
    const char* locale;
    std::function<void(const QByteArray& out)> check;
};

void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarFormats : public Avaliar, public ::testing::WithParamInterface<FormatCase> {};

TEST_P(AvaliarFormats, PrintTheEvaluation) {
    const FormatCase& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    QStringList args = {main, "--fator", "0", "--niveis", "3", "--motor", "eletrico"};
    for (const char* a : c.args)
        args << QString::fromUtf8(a);
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(c.locale));
    env.insert(QStringLiteral("LANG"), QString::fromLatin1(c.locale));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(JARAVEL_AVALIAR), args);
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_EQ(process.readAllStandardError(), QByteArray());
    c.check(process.readAllStandardOutput());
    // Whatever the format, the results are stored.
    EXPECT_NEAR(*readFactorTable(main, Factor::Evapotranspiration).at(1).at("CTOTAL"), 1299.0310, 5e-5);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

// The CSV of the worked example with the decimal separator `mark`, as the command prints it.
std::string workedExampleCsv(char mark) {
    return "\xEF\xBB\xBF" + workedElectricCsv(mark);
}

void expectText(const QByteArray& out) {
    EXPECT_EQ(out.toStdString(), workedExampleOutput);
}

void expectCommaCsv(const QByteArray& out) {
    EXPECT_EQ(out.toStdString(), workedExampleCsv(','));
}

void expectPointCsv(const QByteArray& out) {
    EXPECT_EQ(out.toStdString(), workedExampleCsv('.'));
}

void expectJson(const QByteArray& out) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError)
        << error.errorString().toStdString() << out.toStdString();
    const QJsonObject o = doc.object();
    EXPECT_EQ(o.value(QStringLiteral("arquivo")).toString(), QStringLiteral("fazenda.jrv"));
    EXPECT_EQ(o.value(QStringLiteral("motor")).toString(), QStringLiteral("eletrico"));
    EXPECT_EQ(o.value(QStringLiteral("fator")).toObject().value(QStringLiteral("coluna")).toString(),
              QStringLiteral("ETC"));
    const QJsonArray levels = o.value(QStringLiteral("niveis")).toArray();
    ASSERT_EQ(levels.size(), 3);
    const QJsonValue total = levels[1].toObject().value(QStringLiteral("CTOTAL"));
    EXPECT_TRUE(total.isDouble());
    EXPECT_NEAR(total.toDouble(), 1299.031, 5e-4);
    const QJsonArray columns =
        o.value(QStringLiteral("acrescimoProducao")).toObject().value(QStringLiteral("niveis")).toArray();
    ASSERT_EQ(columns.size(), 3);
    const QJsonValue percentage = columns[1].toObject().value(QStringLiteral("percentuais")).toArray().at(2);
    EXPECT_TRUE(percentage.isDouble());
    EXPECT_EQ(percentage.toDouble(), 92.79);
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarFormats,
    ::testing::Values(
        FormatCase{"TextGiven", {"--formato", "texto", "--separador", ","}, "C", expectText},
        FormatCase{"TextByDefault", {"--separador=,"}, "C", expectText},
        FormatCase{"CsvComma", {"--formato", "csv", "--separador", ","}, "C", expectCommaCsv},
        FormatCase{"CsvPoint", {"--formato=csv", "--separador=."}, "pt_BR.UTF-8", expectPointCsv},
        FormatCase{"CsvBrazilianLocale", {"--formato", "csv"}, "pt_BR.UTF-8", expectCommaCsv},
        FormatCase{"CsvCLocale", {"--formato", "csv"}, "C", expectPointCsv},
        FormatCase{"Json", {"--formato", "json"}, "pt_BR.UTF-8", expectJson},
        FormatCase{"JsonWithCommaSeparator", {"--formato=json", "--separador", ","}, "C", expectJson}),
    [](const auto& info) { return std::string(info.param.name); });

// A refused evaluation prints nothing in any format: the message on standard error and nothing on standard
// output. (A profitability of 0, which would leave the production-increase table without a divisor, is
// named before anything is computed.)
class AvaliarFormatRefusals : public Avaliar, public ::testing::WithParamInterface<const char*> {};

TEST_P(AvaliarFormatRefusals, PrintNothing) {
    ProjectLayout layout;
    layout.main["LUC"] = 0;
    const QString main = write(layout);
    const CommandRun r =
        avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "diesel", "--formato", GetParam()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("Lucratividade (%) deve estar entre 1 e 100.")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarFormatRefusals, ::testing::Values("texto", "csv", "json"));

// Refusals and errors: the Portuguese message on stderr, exit code 1, nothing on stdout.
struct Refusal {
    const char* name;
    std::function<void(ProjectLayout&)> change;
    const char* motor;
    const char* message;
    const char* factor = "7"; // --fator: the area unless said
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarRefusals : public Avaliar, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AvaliarRefusals, ExitWithOne) {
    ProjectLayout layout;
    layout.rows[7] = levelRows(Factor::Area, {5, 10});
    GetParam().change(layout);
    const QString main = write(layout);
    const CommandRun r = avaliar({main, "--fator", "7", "--niveis", "2", "--motor", GetParam().motor});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().message))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarRefusals,
    ::testing::Values(Refusal{"TariffNeverChosen", [](ProjectLayout& s) { s.main["MOTOR"] = 100; },
                              "eletrico", "Escolha um tipo de Tarifa"},
                      // The batch command names the value at fault as the windows do.
                      Refusal{"IncompleteElectricData", [](ProjectLayout& s) { s.main.erase("ICMS"); },
                              "eletrico", "Valores Incompletos: falta ICMS (%)."},
                      Refusal{"ZeroArea",
                              [](ProjectLayout& s) {
                                  s.rows[7] = levelRows(Factor::Area, {5, 0});
                              },
                              "eletrico", "O nível 2 de Tamanho da área (ha) deve ser maior que 0."},
                      Refusal{"DieselZeroLife",
                              [](ProjectLayout& s) { s.rows[2] = levelRows(Factor::SystemLife, {0}); },
                              "diesel", "Vida Útil do sistema (anos) deve ser maior que 0."},
                      Refusal{"ZeroProfitability", [](ProjectLayout& s) { s.main["LUC"] = 0; }, "diesel",
                              "Lucratividade (%) deve estar entre 1 e 100."},
                      Refusal{"ImpossibleMonths",
                              [](ProjectLayout& s) { s.rows[1] = levelRows(Factor::OperatingMonths, {-5}); },
                              "diesel", "Meses de operação por ano deve estar entre 1 e 12."},
                      // A rate past its plausible edge is refused before anything is computed: the diesel
                      // model cannot overflow on plausible values.
                      Refusal{"DieselInterestBeyondItsRange",
                              [](ProjectLayout& s) { s.rows[5] = levelRows(Factor::InterestRate, {1e300}); },
                              "diesel", "taxa de juros (% a.a.) deve estar entre 0,01 e 100."},
                      Refusal{"TinyArea",
                              [](ProjectLayout& s) {
                                  s.rows[7] = levelRows(Factor::Area, {5, 1e-310});
                              },
                              "eletrico",
                              "O nível 2 de Tamanho da área (ha) deve estar entre 0,01 e 1.000.000."}),
    [](const auto& info) { return std::string(info.param.name); });

// Blank levels are refused before anything is stored: every file of the project stays as it was.
struct BlankLevel {
    const char* name;
    const char* motor;
    std::vector<Row> rows; // of the area table
    const char* message;
};

void PrintTo(const BlankLevel& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarBlankLevels : public Avaliar, public ::testing::WithParamInterface<BlankLevel> {};

TEST_P(AvaliarBlankLevels, AreRefusedAndNothingIsStored) {
    ProjectLayout layout;
    layout.rows[7] = GetParam().rows;
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const CommandRun r = avaliar({main, "--fator", "7", "--niveis", "3", "--motor", GetParam().motor});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QString::fromUtf8(GetParam().message) + QLatin1Char('\n'));
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarBlankLevels,
    ::testing::Values(
        BlankLevel{"ElectricSecondOfThree",
                   "eletrico",
                   {{{"FATOR", 1}, {"AREA", 5}}, {{"FATOR", 2}}, {{"FATOR", 3}, {"AREA", 20}}},
                   "O nível 2 de Tamanho da área (ha) está vazio."},
        BlankLevel{"DieselFirst",
                   "diesel",
                   {{{"FATOR", 1}}, {{"FATOR", 2}, {"AREA", 10}}},
                   "O nível 1 de Tamanho da área (ha) está vazio."},
        BlankLevel{"ElectricEmptyTable", "eletrico", {}, "O nível 1 de Tamanho da área (ha) está vazio."},
        BlankLevel{"DieselEmptyTable", "diesel", {}, "O nível 1 de Tamanho da área (ha) está vazio."}),
    [](const auto& info) { return std::string(info.param.name); });

// A level the arithmetic cannot take is met while the evaluation is worked out in memory, before the sweep
// runs: no level is stored, whichever level fails, every file of the project stays as it was, and the
// message says so.
struct LevelFailure {
    const char* name;
    const char* motor;
    Factor k;
    std::vector<double> levels;
    const char* messagePart;
    double powerFactor = 0.85; // FPOTENCIA of the main record
};

void PrintTo(const LevelFailure& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarLevelFailures : public Avaliar, public ::testing::WithParamInterface<LevelFailure> {};

TEST_P(AvaliarLevelFailures, StoreNoLevel) {
    const LevelFailure& c = GetParam();
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, c.levels);
    layout.main["FPOTENCIA"] = c.powerFactor;
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const QStringList entries = folderEntries(dir.path());
    const CommandRun r = avaliar({main, "--fator", QString::number(factorIndex(c.k)), "--niveis",
                                  QString::number(c.levels.size()), "--motor", c.motor});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty());
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.err.toStdString();
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8(c.messagePart))) << r.err.toStdString();
    EXPECT_EQ(lines[1], QString::fromUtf8("Nenhum nível gravado."));
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_EQ(folderEntries(dir.path()), entries);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarLevelFailures,
    ::testing::Values(
        // Levels every plausibility rule lets through, which the arithmetic cannot take: with a power factor
        // just above 0 (the rule asks only for more than 0) the energy of a larger motor overflows.
        LevelFailure{"ThirdLevel",
                     "eletrico",
                     Factor::MotorPower,
                     {2, 3, 1000},
                     "estouro no cálculo de CENERGIA",
                     1e-305},
        LevelFailure{"SecondLevel",
                     "eletrico",
                     Factor::MotorPower,
                     {2, 1000, 3},
                     "estouro no cálculo de CENERGIA",
                     1e-305},
        LevelFailure{"FirstLevel",
                     "eletrico",
                     Factor::MotorPower,
                     {1000, 2},
                     "estouro no cálculo de CENERGIA",
                     1e-305}),
    [](const auto& info) { return std::string(info.param.name); });

// A production-increase table that cannot be worked out from values every rule lets through (a power factor
// just above 0, the cheapest palm heart and the smallest productivity and profitability: the percentages
// overflow) is met before anything is stored, in every format, with
// the analyses or the report asked for: exit 1, its message alone on standard error, nothing on standard
// output, no report, and every file of the project byte for byte as it was.
void overflowTheIncreaseTable(ProjectLayout& layout) {
    layout.main["FPOTENCIA"] = 1e-303;
    layout.main["PPAL"] = 0.01;
    layout.main["LUC"] = 1;
    layout.main["PRODMI"] = 1;
    layout.main["PRODMA"] = 2;
}

struct TableFailure {
    const char* name;
    const char* motor;
    std::vector<const char*> options; // R: the report's file
};

void PrintTo(const TableFailure& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarTableFailures : public Avaliar, public ::testing::WithParamInterface<TableFailure> {};

TEST_P(AvaliarTableFailures, StoreNothing) {
    const TableFailure& c = GetParam();
    ProjectLayout layout;
    overflowTheIncreaseTable(layout);
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const QStringList entries = folderEntries(dir.path());
    QStringList args{main, "--fator", "0", "--niveis", "3", "--motor", c.motor};
    for (const char* o : c.options)
        args << (QString::fromUtf8(o) == QLatin1String("R") ? dir.filePath(QStringLiteral("r.pdf"))
                                                            : QString::fromUtf8(o));
    const CommandRun r = avaliar(args);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QString::fromUtf8("Erro de ponto flutuante: estouro no aumento de produção.\n"));
    EXPECT_TRUE(r.outBytes.isEmpty()) << r.out.toStdString();
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_EQ(folderEntries(dir.path()), entries);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarTableFailures,
    ::testing::Values(TableFailure{"Text", "eletrico", {}},
                      TableFailure{"Csv", "eletrico", {"--formato", "csv"}},
                      TableFailure{"JsonWithTheAnalyses", "eletrico", {"--formato", "json", "--analise"}},
                      TableFailure{"WithTheReport", "eletrico", {"--relatorio", "R"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What the command works out in memory before it stores anything is what the sweep then stores and says:
// the same refusal or failure with the same message (the checks in the sweep's order, where two faults meet
// in one project), or the same record, and nothing is written while it is worked out.
struct InMemoryCase {
    const char* name;
    std::function<void(ProjectLayout&)> change;
    Motor motor;
    Factor k;
    int levels;
    SweepStatus status;
};

void PrintTo(const InMemoryCase& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarInMemory : public ::testing::TestWithParam<InMemoryCase> {};

TEST_P(AvaliarInMemory, AgreesWithTheSweepAndWritesNothing) {
    const InMemoryCase& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    c.change(layout);
    OpenProject p(layout);
    const EvaluationRequest request{c.motor, FactorChoice{c.k, c.levels},
                                    tariffFromStored(p.container.mainTable().asInteger(column::MOTOR)) !=
                                        Tariff::NotChosen};
    const auto before = projectBytes(p.mainFile);
    const jaravel::Evaluation inMemory = evaluateInMemory(p.container, request);
    EXPECT_EQ(projectBytes(p.mainFile), before);
    EXPECT_EQ(inMemory.sweep.levelsDone, 0);
    const jaravel::Evaluation swept = runRecordedEvaluation(p.container, request);
    EXPECT_EQ(inMemory.sweep.status, c.status) << inMemory.sweep.message.toStdString();
    EXPECT_EQ(swept.sweep.status, c.status) << swept.sweep.message.toStdString();
    EXPECT_EQ(inMemory.sweep.message.toStdString(), swept.sweep.message.toStdString());
    ASSERT_EQ(inMemory.record.has_value(), swept.record.has_value());
    if (!inMemory.record)
        return;
    const EvaluationRecord& a = *inMemory.record;
    const EvaluationRecord& b = *swept.record;
    EXPECT_EQ(a.tariff, b.tariff);
    EXPECT_EQ(a.lastRow, b.lastRow);
    ASSERT_EQ(a.levels.size(), b.levels.size());
    for (std::size_t i = 0; i < a.levels.size(); ++i) {
        EXPECT_EQ(a.levels[i].value, b.levels[i].value) << "level " << i + 1;
        for (const ShownTerm& t : shownTerms(c.motor))
            EXPECT_EQ(shownValue(a.levels[i].terms, t), shownValue(b.levels[i].terms, t))
                << t.name << " of level " << i + 1;
    }
    ASSERT_EQ(a.increase.columns.size(), b.increase.columns.size());
    for (std::size_t j = 0; j < a.increase.columns.size(); ++j) {
        EXPECT_EQ(a.increase.columns[j].cost, b.increase.columns[j].cost);
        EXPECT_EQ(a.increase.columns[j].percentages, b.increase.columns[j].percentages);
    }
    EXPECT_EQ(a.increase.error, b.increase.error);
    ASSERT_EQ(a.inputGroups.size(), b.inputGroups.size());
    for (std::size_t g = 0; g < a.inputGroups.size(); ++g) {
        ASSERT_EQ(a.inputGroups[g].inputs.size(), b.inputGroups[g].inputs.size());
        for (std::size_t i = 0; i < a.inputGroups[g].inputs.size(); ++i)
            EXPECT_EQ(a.inputGroups[g].inputs[i].value, b.inputGroups[g].inputs[i].value)
                << a.inputGroups[g].inputs[i].caption.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarInMemory,
    ::testing::Values(
        InMemoryCase{"ElectricWorkedExample", [](ProjectLayout&) {}, Motor::Electric,
                     Factor::Evapotranspiration, 3, SweepStatus::Completed},
        InMemoryCase{"ConventionalTariff", [](ProjectLayout& s) { s.main["MOTOR"] = 1; }, Motor::Electric,
                     Factor::Evapotranspiration, 3, SweepStatus::Completed},
        InMemoryCase{"DieselFewerRowsThanLevels",
                     [](ProjectLayout& s) {
                         s.rows[7] = levelRows(Factor::Area, {5, 10});
                     },
                     Motor::Diesel, Factor::Area, 4, SweepStatus::Completed},
        InMemoryCase{"TableThatOverflows", overflowTheIncreaseTable, Motor::Electric,
                     Factor::Evapotranspiration, 3, SweepStatus::Completed},
        InMemoryCase{"TariffNeverChosen", [](ProjectLayout& s) { s.main["MOTOR"] = 100; }, Motor::Electric,
                     Factor::Evapotranspiration, 3, SweepStatus::Refused},
        InMemoryCase{"IncompleteElectricData", [](ProjectLayout& s) { s.main.erase("ICMS"); },
                     Motor::Electric, Factor::Evapotranspiration, 3, SweepStatus::Refused},
        InMemoryCase{"BlankLevel",
                     [](ProjectLayout& s) {
                         s.rows[0] = {{{"FATOR", 1}, {"ETC", 4}}, {{"FATOR", 2}}};
                     },
                     Motor::Diesel, Factor::Evapotranspiration, 2, SweepStatus::Refused},
        // The sweep names a blank level before it works out the terms that do not depend on the level.
        InMemoryCase{"BlankLevelBeforeALevelIndependentOverflow",
                     [](ProjectLayout& s) {
                         s.main["FPOTENCIA"] = 1e-305;
                         s.rows[3] = {{{"FATOR", 1}, {"POTENCIA", 1000}}};
                         s.rows[0] = {{{"FATOR", 1}, {"ETC", 4}}, {{"FATOR", 2}}};
                     },
                     Motor::Electric, Factor::Evapotranspiration, 2, SweepStatus::Refused},
        InMemoryCase{"ThirdLevelOverflows",
                     [](ProjectLayout& s) {
                         s.main["FPOTENCIA"] = 1e-305;
                         s.rows[3] = levelRows(Factor::MotorPower, {2, 3, 1000});
                     },
                     Motor::Electric, Factor::MotorPower, 3, SweepStatus::Failed},
        InMemoryCase{"LevelIndependentTermFails",
                     [](ProjectLayout& s) {
                         s.main["FPOTENCIA"] = 1e-305;
                         s.rows[3] = {{{"FATOR", 1}, {"POTENCIA", 1000}}};
                     },
                     Motor::Electric, Factor::Evapotranspiration, 3, SweepStatus::Failed}),
    [](const auto& info) { return std::string(info.param.name); });

// A project that cannot be opened: "Tabela inapropriada!" and on the next line which file and why.
struct OpenFailure {
    const char* name;
    std::function<void(const QString& main)> spoil;
    const char* err;
};

void PrintTo(const OpenFailure& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarOpenFailures : public Avaliar, public ::testing::WithParamInterface<OpenFailure> {};

TEST_P(AvaliarOpenFailures, NameTheFileAndTheCause) {
    const QString main = write(ProjectLayout{});
    GetParam().spoil(main);
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "diesel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, QString::fromUtf8(GetParam().err));
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_FALSE(ProjectLock::isHeld(main));
    EXPECT_FALSE(QFileInfo::exists(ProjectLock::lockFileName(main)));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarOpenFailures,
    ::testing::Values(
        OpenFailure{
            "MissingSibling",
            [](const QString& main) { ASSERT_TRUE(QFile::remove(ProjectFiles::siblingFileName(main, 5))); },
            "Tabela inapropriada!\nfazenda.jv5: não existe\n"},
        OpenFailure{"DamagedSibling",
                    [](const QString& main) {
                        QFile f(ProjectFiles::siblingFileName(main, 7));
                        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                        f.write(QByteArray(3000, 'x'));
                    },
                    "Tabela inapropriada!\nfazenda.jv7: está danificado\n"},
        OpenFailure{"FifoSibling",
                    [](const QString& main) {
                        const QString sibling = ProjectFiles::siblingFileName(main, 5);
                        ASSERT_TRUE(QFile::remove(sibling));
                        ASSERT_EQ(::mkfifo(QFile::encodeName(sibling).constData(), 0644), 0);
                    },
                    "Tabela inapropriada!\nfazenda.jv5: não é um arquivo comum\n"},
        // Named as the window program's Open names it.
        OpenFailure{"NotANumber",
                    [](const QString& main) { ASSERT_TRUE(storeRawNumber(main, "TDEMANDAA", storedNaN())); },
                    "Tabela inapropriada!\nfazenda.jrv: coluna TDEMANDAA com valor que não é um "
                    "número finito\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message for each kind of opening failure, including a name the system cannot take.
TEST(AvaliarOpenFailureText, NamesTheCause) {
    EXPECT_EQ(
        openFailureText(TableOpenError(TableOpenError::Cause::MissingColumn, "campo.jv3", "CTOTAL", "x")),
        QString::fromUtf8("Tabela inapropriada!\ncampo.jv3: coluna CTOTAL ausente"));
    EXPECT_EQ(openFailureText(ProjectNameError("O nome do projeto é longo demais.")),
              QString::fromUtf8("O nome do projeto é longo demais."));
    EXPECT_EQ(openFailureText(ProjectInUseError()), QString::fromUtf8("Este Arquivo está em uso"));
    EXPECT_EQ(openFailureText(DatabaseError("cabeçalho inválido")), QStringLiteral("Tabela inapropriada!"));
}

TEST_F(Avaliar, ProjectHeldByAnotherCopyIsRefusedAndLeftAsItWas) {
    const QString main = write(ProjectLayout{});
    const auto before = readFactorTable(main, Factor::Evapotranspiration);
    const auto held = ProjectLock::tryAcquire(main);
    ASSERT_TRUE(held);
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "diesel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QString::fromUtf8("Este Arquivo está em uso"));
    EXPECT_EQ(readFactorTable(main, Factor::Evapotranspiration), before);
}

// Bad arguments: a usage text and exit code 2.
class AvaliarUsage : public Avaliar, public ::testing::WithParamInterface<std::vector<const char*>> {};

// The arguments are checked before anything is opened, so the project named need not exist.
TEST_P(AvaliarUsage, ExitWithTwo) {
    const QString main = dir.filePath(QStringLiteral("nenhum.jrv"));
    QStringList args;
    for (const char* a : GetParam())
        args << (QString::fromUtf8(a) == QLatin1String("P") ? main : QString::fromUtf8(a));
    const CommandRun r = avaliar(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Uso: jaravel-avaliar"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarUsage,
    ::testing::Values(
        std::vector<const char*>{},
        std::vector<const char*>{"--fator", "0", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "9", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "-1", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "0", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "9", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "x", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "gasolina"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--separador",
                                 ";"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--cor", "azul"},
        std::vector<const char*>{"P", "P", "--fator", "0", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--fator", "1", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor"},
        std::vector<const char*>{"P", "--fator=", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator=9", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator=0", "--fator", "0", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis=1", "--motor=gasolina"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--separador=.",
                                 "--separador=,"},
        std::vector<const char*>{"P", "-x", "--fator", "0", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "-fator", "0", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--versao"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--formato",
                                 "xml"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--formato=CSV"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--formato="},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--formato"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--formato=csv",
                                 "--formato=json"},
        std::vector<const char*>{"", "--fator", "0", "--niveis", "1", "--motor", "diesel"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--relatorio="},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--relatorio",
                                 ""},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--relatorio"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel",
                                 "--relatorio=a.pdf", "--relatorio=b.pdf"},
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor", "diesel", "--relatorio",
                                 "a.pdf", "--relatorio", "a.pdf"}));

// Help and version: on standard output, exit 0, whatever else the line holds.
class AvaliarHelp : public Avaliar, public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(AvaliarHelp, PrintsTheUsageAndExitsWithZero) {
    QStringList args;
    for (const char* a : GetParam())
        args << QString::fromUtf8(a);
    const CommandRun r = avaliar(args);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("Uso: jaravel-avaliar PROJETO.jrv --fator K")))
        << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("--version"))) << r.out.toStdString();
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarHelp,
                         ::testing::Values(std::vector<const char*>{"--help"},
                                           std::vector<const char*>{"--ajuda"},
                                           std::vector<const char*>{"-h"},
                                           std::vector<const char*>{"nenhum.jrv", "--fator", "0", "--help"},
                                           std::vector<const char*>{"--cor", "azul", "--ajuda"}));

TEST_F(Avaliar, VersionIsTheProjectsVersion) {
    const CommandRun r = avaliar({"--version"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, QStringLiteral("jaravel-avaliar " JARAVEL_VERSION "\n"));
    EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
}

// Output that cannot be written: exit 1 and a message on standard error. A closed output is known before
// anything is opened, and the project is left as it was; a full one only when the results are stored.
enum class Output { Full, Closed };

struct OutputFailure {
    const char* name;
    Output output;
    std::vector<const char*> args; // P: the project
    const char* reason;
    bool stored;
};

void PrintTo(const OutputFailure& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarOutputFailures : public Avaliar, public ::testing::WithParamInterface<OutputFailure> {};

TEST_P(AvaliarOutputFailures, ExitWithOneAndSaySo) {
    const OutputFailure& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    const auto before = projectBytes(main);
    QStringList args;
    for (const char* a : c.args)
        args << (QString::fromUtf8(a) == QLatin1String("P") ? main : QString::fromUtf8(a));
    Launch how;
    if (c.output == Output::Full)
        how.standardOutputFile = QStringLiteral("/dev/full");
    else
        how.inChild = [] { ::close(STDOUT_FILENO); };
    const CommandRun r = run(args, how);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("Não foi possível escrever na saída padrão: ") +
                                 QString::fromUtf8(c.reason)))
        << r.err.toStdString();
    EXPECT_EQ(r.err.contains(QString::fromUtf8("Os resultados foram gravados no projeto.")), c.stored);
    if (c.stored)
        EXPECT_NEAR(readFactorTable(main, Factor::Evapotranspiration).at(1).at("CTOTAL").value_or(-1),
                    1299.0310, 5e-5);
    else
        EXPECT_EQ(projectBytes(main), before);
    EXPECT_EQ(folderEntries(dir.path()),
              QStringList({"fazenda.jrv", "fazenda.jv0", "fazenda.jv2", "fazenda.jv3", "fazenda.jv4",
                           "fazenda.jv5", "fazenda.jv6", "fazenda.jv7", "fazenda.jv8", "fazenda.jv9"}));
}

const std::vector<const char*> evaluation = {"P", "--fator", "0", "--niveis", "2", "--motor", "eletrico"};
const std::vector<const char*> csvEvaluation = {"P",       "--fator",  "0",         "--niveis", "2",
                                                "--motor", "eletrico", "--formato", "csv"};
const std::vector<const char*> jsonEvaluation = {"P",       "--fator",  "0",         "--niveis", "2",
                                                 "--motor", "eletrico", "--formato", "json"};

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarOutputFailures,
    ::testing::Values(
        OutputFailure{"FullDisk", Output::Full, evaluation, "não há espaço livre no disco", true},
        OutputFailure{"Closed", Output::Closed, evaluation, "a saída padrão está fechada", false},
        OutputFailure{"CsvToFullDisk", Output::Full, csvEvaluation, "não há espaço livre no disco", true},
        OutputFailure{"JsonToFullDisk", Output::Full, jsonEvaluation, "não há espaço livre no disco", true},
        OutputFailure{"JsonToClosed", Output::Closed, jsonEvaluation, "a saída padrão está fechada", false},
        OutputFailure{"HelpToFullDisk", Output::Full, {"--help"}, "não há espaço livre no disco", false},
        OutputFailure{
            "VersionToClosed", Output::Closed, {"--version"}, "a saída padrão está fechada", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Project names as raw bytes. A name that is not valid in the system's encoding would be decoded with
// replacement characters and name another file: it is refused before anything is opened. Valid names,
// including one that really holds the replacement character, are evaluated.
struct RawName {
    const char* name;
    std::string bytes; // the main file's name; the extension is ".jrv"
    bool accepted;
};

void PrintTo(const RawName& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarRawNames : public Avaliar, public ::testing::WithParamInterface<RawName> {};

// Octal escapes that the shell's printf turns back into the bytes.
QString printfEscaped(const QByteArray& bytes) {
    QString out;
    for (const char ch : bytes)
        out += QStringLiteral("\\%1").arg(static_cast<unsigned char>(ch), 3, 8, QLatin1Char('0'));
    return out;
}

// The names in a folder as bytes (QDir leaves out names it cannot decode).
std::vector<std::string> rawEntries(const QByteArray& folder) {
    std::vector<std::string> out;
    if (DIR* d = ::opendir(folder.constData())) {
        while (const dirent* e = ::readdir(d)) {
            const std::string name = e->d_name;
            if (name != "." && name != "..")
                out.push_back(name);
        }
        ::closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

QByteArray rawFileBytes(const QByteArray& path) {
    QByteArray out;
    std::FILE* f = std::fopen(path.constData(), "rb");
    EXPECT_NE(f, nullptr) << path.toStdString();
    if (!f)
        return out;
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        out.append(buffer, static_cast<qsizetype>(got));
    std::fclose(f);
    return out;
}

TEST_P(AvaliarRawNames, AreRefusedWhenTheyCannotBeDecoded) {
    const RawName& c = GetParam();
    // Written under a plain name, then given the raw names by the naming rule of the project's files.
    const QString plain = write(ProjectLayout{});
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const QByteArray mainName = QByteArray::fromStdString(c.bytes);
    const QByteArray stem = mainName.left(mainName.size() - 3) + "jv";
    const auto plainNames = ProjectFiles::projectFileNames(plain);
    std::array<QByteArray, 10> rawNames;
    for (int t = 1; t <= 10; ++t) {
        const auto i = static_cast<std::size_t>(t - 1);
        rawNames[i] = folder + (t == 1 ? mainName : stem + QByteArray::number(t % 10));
    }
    // QTemporaryDir cannot remove names it cannot decode: everything in the folder goes here.
    struct Cleanup {
        QByteArray folder;
        ~Cleanup() {
            for (const std::string& name : rawEntries(folder))
                ::unlink((folder + QByteArray::fromStdString(name)).constData());
        }
    } cleanup{folder};
    for (std::size_t i = 0; i < rawNames.size(); ++i)
        ASSERT_EQ(::rename(QFile::encodeName(plainNames[i]).constData(), rawNames[i].constData()), 0);
    auto bytesOf = [&] {
        std::array<QByteArray, 10> out;
        for (std::size_t i = 0; i < rawNames.size(); ++i)
            out[i] = rawFileBytes(rawNames[i]);
        return out;
    };
    const auto before = bytesOf();
    const std::vector<std::string> entries = rawEntries(folder);
    ASSERT_EQ(entries.size(), 10u);

    Launch how;
    how.program = QStringLiteral("/bin/sh");
    const CommandRun r = run({"-c", "exec \"$0\" \"$(printf \"$1\")\" --fator 0 --niveis 1 --motor diesel",
                              QStringLiteral(JARAVEL_AVALIAR), printfEscaped(folder + mainName)},
                             how);
    EXPECT_EQ(rawEntries(folder), entries); // no lock or temporary file left behind
    if (c.accepted) {
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_NE(bytesOf()[1], before[1]); // the results were stored in the file named
        return;
    }
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("tem caracteres que o programa não consegue representar")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Tabela inapropriada"))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(bytesOf(), before);
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarRawNames,
                         ::testing::Values(RawName{"Latin1Byte", "fazend\xe1.jrv", false},
                                           RawName{"CutUtf8Sequence", "fazenda\xc3.jrv", false},
                                           RawName{"Utf8Accents", "fazenda-ção.jrv", true},
                                           RawName{"Utf8ReplacementCharacter", "fazenda-\xef\xbf\xbd.jrv",
                                                   true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The command takes the project as Open does: what killed stores of its ten files left goes, the user's
// copies and everything else beside it stay.
TEST_F(Avaliar, RemovesOnlyWhatKilledStoresLeft) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = dir.filePath(QStringLiteral("faz.jrv"));
    writeProject(main, layout);
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("fora")));
    const PlantedFiles planted(main, dir.filePath(QStringLiteral("fora")));
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "2", "--motor", "eletrico"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    planted.expectOnlyLeftoversRemoved();
}

// Under a file-size limit smaller than a table the store fails with a message that names the limit (the
// disk may have room) instead of the system ending the command, and every file of the project stays as it
// was.
TEST_F(Avaliar, FileSizeLimitIsSaidAsSuch) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const QStringList entries = folderEntries(dir.path());
    ASSERT_GT(before[1].size(), 1024);
    Launch how;
    how.inChild = [] {
        // The signal's default action, whatever the test inherited.
        ::signal(SIGXFSZ, SIG_DFL);
        const struct rlimit limit { 1024, 1024 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    const CommandRun r = run({main, "--fator", "0", "--niveis", "2", "--motor", "eletrico"}, how);
    EXPECT_EQ(r.exitCode, 1) << "ended by a signal when -1";
    EXPECT_TRUE(
        r.err.contains(QString::fromUtf8("o arquivo passaria do tamanho máximo permitido para um arquivo")))
        << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QString::fromUtf8("não há espaço livre no disco"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("Nenhum nível gravado."))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_EQ(folderEntries(dir.path()), entries);
}

// --relatorio: the evaluation report as a PDF file beside the printed output.

// The lines of a PDF file as pdftotext lays them out, each simplified (a row of a table is one line); fails
// the test when the tool is missing or cannot read it.
QStringList pdfLines(const QString& file) {
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    if (tool.isEmpty()) {
        ADD_FAILURE() << "pdftotext (poppler-utils) is needed to read the report back";
        return {};
    }
    QProcess process;
    process.start(tool, {QStringLiteral("-layout"), file, QStringLiteral("-")});
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << "pdftotext failed on " << file.toStdString() << ": "
                      << process.readAllStandardError().toStdString();
        return {};
    }
    QStringList lines;
    for (const QString& line : QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n')))
        lines << line.simplified();
    return lines;
}

// The first of `lines` that starts with `heading`, or an empty text.
QString lineStartingWith(const QStringList& lines, const QString& heading) {
    for (const QString& line : lines)
        if (line.startsWith(heading + QLatin1Char(' ')))
            return line;
    return {};
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The JSON output without its date, which differs between two runs.
QByteArray withoutDate(const QString& out) {
    QJsonObject o = QJsonDocument::fromJson(out.toUtf8()).object();
    EXPECT_TRUE(o.contains(QStringLiteral("data")));
    o.remove(QStringLiteral("data"));
    return QJsonDocument(o).toJson();
}

struct ReportRun {
    const char* name;
    std::vector<const char*> options; // besides the worked example's, in both runs
    std::vector<const char*> report;  // added for the run with the report; R: the report file
    bool json;
};

void PrintTo(const ReportRun& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarReport : public Avaliar, public ::testing::WithParamInterface<ReportRun> {};

// The report is written with the comma whatever --separador says, and the printed output is the one the
// same run gives without it, with nothing on standard error. The command runs with no display, no platform
// chosen and no runtime folder, as from cron, in the project's folder so that the report's name is relative
// to it; a file already there is replaced.
TEST_P(AvaliarReport, IsWrittenAndTheOutputStaysTheSame) {
    const ReportRun& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const QString reportName = QStringLiteral("relatorio.pdf");
    const QString report = dir.filePath(reportName);
    {
        QFile old(report);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    QStringList plain{main, "--fator", "0", "--niveis", "3", "--motor", "eletrico"};
    for (const char* o : c.options)
        plain << QString::fromUtf8(o);
    // Right after the project, so that the report's option stands among the others.
    QStringList withReport = plain;
    qsizetype at = 1;
    for (const char* o : c.report)
        withReport.insert(at++, QString::fromUtf8(o).replace(QLatin1Char('R'), reportName));
    Launch how;
    how.workingDirectory = dir.path();
    how.unsetVariables = {QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("DISPLAY"),
                          QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("XDG_RUNTIME_DIR")};
    const CommandRun without = run(plain, how);
    ASSERT_EQ(without.exitCode, 0) << without.err.toStdString();
    const CommandRun with = run(withReport, how);
    ASSERT_EQ(with.exitCode, 0) << with.err.toStdString();
    EXPECT_EQ(with.err, QString());
    if (c.json)
        EXPECT_EQ(withoutDate(with.out).toStdString(), withoutDate(without.out).toStdString());
    else
        EXPECT_EQ(with.out.toStdString(), without.out.toStdString());

    EXPECT_TRUE(fileBytes(report).startsWith("%PDF-"));
    const QStringList lines = pdfLines(report);
    const QString text = lines.join(QLatin1Char(' '));
    EXPECT_TRUE(text.contains(QStringLiteral("fazenda.jrv"))) << text.toStdString();
    // The level costs in their row, in the levels' order, with the comma.
    const QString totals = lineStartingWith(lines, QStringLiteral("Custo total anual (R$/ha/ano)"));
    EXPECT_TRUE(totals.endsWith(QStringLiteral(" 1239,03 1299,03 1359,03"))) << totals.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("1299.03"))) << text.toStdString();
    // Stored in place: no temporary file is left.
    EXPECT_EQ(
        folderEntries(dir.path()),
        QStringList({"fazenda.jrv", "fazenda.jv0", "fazenda.jv2", "fazenda.jv3", "fazenda.jv4", "fazenda.jv5",
                     "fazenda.jv6", "fazenda.jv7", "fazenda.jv8", "fazenda.jv9", "relatorio.pdf"}));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarReport,
    ::testing::Values(ReportRun{"TextComma", {"--separador", ","}, {"--relatorio", "R"}, false},
                      ReportRun{"TextPoint", {"--separador=."}, {"--relatorio=R"}, false},
                      ReportRun{
                          "CsvPoint", {"--formato", "csv", "--separador", "."}, {"--relatorio", "R"}, false},
                      ReportRun{"Json", {"--formato=json"}, {"--relatorio=R"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A report asked of an installation that lost its outputs plugin: exit 1, the reason naming the files looked
// for, nothing on standard output, the project untouched and no report written. A run without the report
// needs no plugin.
TEST_F(Avaliar, ReportWithoutTheOutputsPluginIsRefusedAndChangesNothing) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    // The command alone in a bin folder: no plugin beside it, no library folder beside that.
    QTemporaryDir installation;
    ASSERT_TRUE(installation.isValid() && QDir(installation.path()).mkdir(QStringLiteral("bin")));
    const QString binFolder = installation.filePath(QStringLiteral("bin"));
    Launch how;
    how.program = binFolder + QStringLiteral("/jaravel-avaliar");
    ASSERT_TRUE(QFile::copy(QStringLiteral(JARAVEL_AVALIAR), how.program));
    const auto before = projectBytes(main);
    const QStringList entries = folderEntries(dir.path());
    const QStringList plain{main, "--fator", "0", "--niveis", "3", "--motor", "eletrico"};

    const CommandRun refused = run(plain + QStringList{"--relatorio", dir.filePath("relatorio.pdf")}, how);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.out, QString());
    EXPECT_TRUE(refused.err.startsWith(
        QStringLiteral("Não foi possível carregar o módulo de gráficos e impressão do programa")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.contains(binFolder + QStringLiteral("/libjaravel_outputs.so não existe")))
        << refused.err.toStdString();
    EXPECT_TRUE(refused.err.endsWith(QStringLiteral("\nO projeto não foi alterado.\n")))
        << refused.err.toStdString();
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_EQ(folderEntries(dir.path()), entries);

    const CommandRun evaluated = run(plain, how);
    EXPECT_EQ(evaluated.exitCode, 0) << evaluated.err.toStdString();
    EXPECT_EQ(evaluated.err, QString());
}

// A report that cannot be stored: exit 1, the message with the file's name, nothing on standard output, no
// file left where the report was to go. The results are in the project all the same, and the message says so.
struct ReportDestination {
    const char* name;
    const char* file; // relative to the project's folder
    std::function<void(const QString& folder)> prepare;
    const char* reason;
};

void PrintTo(const ReportDestination& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarReportDestinations : public Avaliar, public ::testing::WithParamInterface<ReportDestination> {};

TEST_P(AvaliarReportDestinations, ThatCannotBeWrittenExitWithOne) {
    const ReportDestination& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    if (c.prepare)
        c.prepare(dir.path());
    const QStringList entries = folderEntries(dir.path());
    const QString report = dir.filePath(QString::fromUtf8(c.file));
    const CommandRun r =
        avaliar({main, "--fator", "0", "--niveis", "2", "--motor", "eletrico", "--relatorio", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(report)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("Os resultados foram gravados no projeto.")))
        << r.err.toStdString();
    EXPECT_FALSE(QFileInfo(report).isFile());
    EXPECT_EQ(folderEntries(dir.path()), entries);
    EXPECT_NEAR(readFactorTable(main, Factor::Evapotranspiration).at(1).at("CTOTAL").value_or(-1), 1299.0310,
                5e-5);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

// A folder at the report's name is refused before the sweep (AvaliarRefusedReportDestinations).
INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarReportDestinations,
                         ::testing::Values(ReportDestination{"MissingFolder", "nenhuma/relatorio.pdf",
                                                             nullptr, "a pasta não existe"}),
                         [](const auto& info) { return std::string(info.param.name); });

// An evaluation that is refused or fails, or whose production-increase table cannot be built, writes no
// report: a file already at that name is left as it was.
class AvaliarReportRefusals : public Avaliar, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AvaliarReportRefusals, WriteNoReport) {
    ProjectLayout layout;
    layout.rows[7] = levelRows(Factor::Area, {5, 10});
    GetParam().change(layout);
    const QString main = write(layout);
    const QString report = dir.filePath(QStringLiteral("relatorio.pdf"));
    {
        QFile old(report);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("an older file");
    }
    const QStringList entries = folderEntries(dir.path());
    const CommandRun r = avaliar({main, "--fator", GetParam().factor, "--niveis", "2", "--motor",
                                  GetParam().motor, "--relatorio", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(GetParam().message))) << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(fileBytes(report), QByteArray("an older file"));
    EXPECT_EQ(folderEntries(dir.path()), entries);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarReportRefusals,
    ::testing::Values(Refusal{"TariffNeverChosen", [](ProjectLayout& s) { s.main["MOTOR"] = 100; },
                              "eletrico", "Escolha um tipo de Tarifa"},
                      Refusal{"BlankLevel",
                              [](ProjectLayout& s) {
                                  s.rows[7] = {{{"FATOR", 1}, {"AREA", 5}}, {{"FATOR", 2}}};
                              },
                              "eletrico", "está vazio"},
                      Refusal{"SweepFailsAtTheSecondLevel",
                              [](ProjectLayout& s) {
                                  // A power factor just above 0 that overflows the energy of the larger
                                  // motor.
                                  s.main["FPOTENCIA"] = 1e-305;
                                  s.rows[3] = levelRows(Factor::MotorPower, {2, 1000});
                              },
                              "eletrico", "Nenhum nível gravado.", "3"},
                      Refusal{"TableWithZeroProfitability", [](ProjectLayout& s) { s.main["LUC"] = 0; },
                              "diesel", "Lucratividade (%) deve estar entre 1 e 100."}),
    [](const auto& info) { return std::string(info.param.name); });

// A report name that is not valid in the system's encoding would be decoded into another name: it is refused
// before the project is opened, and nothing is written.
TEST_F(Avaliar, ReportNameThatCannotBeDecodedIsRefused) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    const std::vector<std::string> entries = rawEntries(folder);
    Launch how;
    how.program = QStringLiteral("/bin/sh");
    const CommandRun r =
        run({"-c",
             "exec \"$0\" \"$1\" --fator 0 --niveis 2 --motor eletrico --relatorio "
             "\"$(printf \"$2\")\"",
             QStringLiteral(JARAVEL_AVALIAR), main, printfEscaped(folder + "relat\xf3rio.pdf")},
            how);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("tem caracteres que o programa não consegue representar")))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(rawEntries(folder), entries);
    EXPECT_EQ(projectBytes(main), before);
}

// Standard output that cannot take the results: the report is stored before the output is written, so a
// full output finds it written and the message says where; a closed one is known before anything is done.
struct ReportAndOutput {
    const char* name;
    Output output;
    bool reportWritten;
};

void PrintTo(const ReportAndOutput& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarReportOutputFailures : public Avaliar, public ::testing::WithParamInterface<ReportAndOutput> {};

TEST_P(AvaliarReportOutputFailures, SayWhetherTheReportWasWritten) {
    const ReportAndOutput& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    const QString report = dir.filePath(QStringLiteral("relatorio.pdf"));
    Launch how;
    if (c.output == Output::Full)
        how.standardOutputFile = QStringLiteral("/dev/full");
    else
        how.inChild = [] { ::close(STDOUT_FILENO); };
    const CommandRun r =
        run({main, "--fator", "0", "--niveis", "2", "--motor", "eletrico", "--relatorio", report}, how);
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.startsWith(QString::fromUtf8("Não foi possível escrever na saída padrão: ")))
        << r.err.toStdString();
    EXPECT_EQ(r.err.contains(QString::fromUtf8("O relatório foi gravado em %1.").arg(report)),
              c.reportWritten)
        << r.err.toStdString();
    EXPECT_EQ(fileBytes(report).startsWith("%PDF-"), c.reportWritten);
    EXPECT_EQ(QFileInfo::exists(report), c.reportWritten);
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarReportOutputFailures,
                         ::testing::Values(ReportAndOutput{"FullDisk", Output::Full, true},
                                           ReportAndOutput{"Closed", Output::Closed, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// What stands at a path: its type, and its bytes or the target of the link.
struct Standing {
    bool exists = false;
    mode_t type = 0;
    QByteArray content;
    friend bool operator==(const Standing&, const Standing&) = default;
};

void PrintTo(const Standing& s, std::ostream* os) {
    *os << (s.exists ? "type " + std::to_string(s.type) + ", " + std::to_string(s.content.size()) + " bytes"
                     : std::string("nothing"));
}

Standing standingAt(const QString& path) {
    Standing s;
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return s;
    s.exists = true;
    s.type = st.st_mode & S_IFMT;
    if (S_ISREG(st.st_mode))
        s.content = fileBytes(path);
    else if (S_ISLNK(st.st_mode))
        s.content = QFile::encodeName(QFile::symLinkTarget(path));
    return s;
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A report that may not go where it was asked (a file of the project evaluated or of another project, a
// Paradox table, a link, anything but a regular file) is refused before the sweep: exit 1, the reason on
// standard error, nothing on standard output, and nothing changed, neither at the report's name nor in the
// project nor in the folder.
struct RefusedDestination {
    const char* name;
    const char* mainFile;    // the project evaluated, in the test's folder
    const char* destination; // relative to the folder
    // Made once the project is written; false when the system does not allow it here.
    std::function<bool(const QDir&)> prepare;
    const char* reason;
};

void PrintTo(const RefusedDestination& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarRefusedReportDestinations : public Avaliar,
                                         public ::testing::WithParamInterface<RefusedDestination> {};

TEST_P(AvaliarRefusedReportDestinations, ChangeNothing) {
    const RefusedDestination& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = dir.filePath(QString::fromUtf8(c.mainFile));
    writeProject(main, layout);
    const QDir folder(dir.path());
    if (c.prepare && !c.prepare(folder))
        GTEST_SKIP() << "the system does not allow what this case needs here: " << std::strerror(errno);
    const QString report = folder.filePath(QString::fromUtf8(c.destination));
    const Standing before = standingAt(report);
    const auto project = projectBytes(main);
    const QStringList entries = folderEntries(dir.path());

    const CommandRun r =
        avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "eletrico", "--relatorio", report});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: ").arg(report)))
        << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.reason))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("O projeto não foi alterado."))) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains(QString::fromUtf8("Os resultados foram gravados"))) << r.err.toStdString();
    EXPECT_EQ(standingAt(report), before);
    EXPECT_EQ(projectBytes(main), project);
    EXPECT_EQ(folderEntries(dir.path()), entries);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

bool symlinkIn(const QDir& d, const char* target, const char* name) {
    return ::symlink(target, QFile::encodeName(d.filePath(QString::fromUtf8(name))).constData()) == 0;
}

bool hardLinkIn(const QDir& d, const char* existing, const char* name) {
    return ::link(QFile::encodeName(d.filePath(QString::fromUtf8(existing))).constData(),
                  QFile::encodeName(d.filePath(QString::fromUtf8(name))).constData()) == 0;
}

const char* const ofTheOpenProject = "é um arquivo do projeto aberto";

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarRefusedReportDestinations,
    ::testing::Values(
        RefusedDestination{"TheProjectsMainFile", "fazenda.jrv", "fazenda.jrv", nullptr, ofTheOpenProject},
        RefusedDestination{"ItsFactorTable", "fazenda.jrv", "fazenda.jv5", nullptr, ofTheOpenProject},
        RefusedDestination{"AnotherProjectInTheFolder", "fazenda.jrv", "outra.jrv",
                           [](const QDir& d) {
                               writeProject(d.filePath(QStringLiteral("outra.jrv")), ProjectLayout{});
                               return true;
                           },
                           "é o nome de uma tabela de projeto"},
        RefusedDestination{"TheLockFile", "fazenda.jrv", "fazenda.jv.lck", nullptr,
                           "é o nome do arquivo de trava de um projeto"},
        RefusedDestination{"MainFileNamedBak", "fazenda.bak", "fazenda.bak", nullptr, ofTheOpenProject},
        RefusedDestination{"HardLinkToTheMainFile", "fazenda.jrv", "copia.pdf",
                           [](const QDir& d) { return hardLinkIn(d, "fazenda.jrv", "copia.pdf"); },
                           ofTheOpenProject},
        RefusedDestination{
            "CharacterDevice", "fazenda.jrv", "nulo.pdf",
            [](const QDir& d) {
                // The numbers of /dev/null, in the test's folder.
                return ::mknod(QFile::encodeName(d.filePath(QStringLiteral("nulo.pdf"))).constData(),
                               S_IFCHR | 0600, makedev(1, 3)) == 0;
            },
            "é um dispositivo"},
        RefusedDestination{
            "Fifo", "fazenda.jrv", "fila.pdf",
            [](const QDir& d) {
                return ::mkfifo(QFile::encodeName(d.filePath(QStringLiteral("fila.pdf"))).constData(),
                                0600) == 0;
            },
            "é um pipe nomeado (FIFO)"},
        RefusedDestination{"Folder", "fazenda.jrv", "relatorio.pdf",
                           [](const QDir& d) { return d.mkdir(QStringLiteral("relatorio.pdf")); },
                           "há uma pasta com esse nome"},
        RefusedDestination{"LinkToAFile", "fazenda.jrv", "link.pdf",
                           [](const QDir& d) {
                               return writeFile(d.filePath(QStringLiteral("alvo.txt")), "do usuário") &&
                                      symlinkIn(d, "alvo.txt", "link.pdf");
                           },
                           "é um link simbólico, e o arquivo que ele indica não é substituído"},
        RefusedDestination{"DanglingLink", "fazenda.jrv", "link.pdf",
                           [](const QDir& d) { return symlinkIn(d, "nada.pdf", "link.pdf"); },
                           "é um link simbólico para um arquivo que não existe"},
        RefusedDestination{"ParadoxTableUnderAnotherName", "fazenda.jrv", "dados.db",
                           [](const QDir& d) {
                               return writeFile(d.filePath(QStringLiteral("dados.db")),
                                                fileBytes(d.filePath(QStringLiteral("fazenda.jv3"))));
                           },
                           "é uma tabela do Paradox"}),
    [](const auto& info) { return std::string(info.param.name); });

// A report needs no display: it is drawn off screen whatever platform the environment or the line names.
// A platform that needs a display the command has not would otherwise end it with Qt's message.
struct PlatformCase {
    const char* name;
    const char* platform; // QT_QPA_PLATFORM; nullptr: unset
    std::vector<const char*> extra;
    int exitCode;
};

void PrintTo(const PlatformCase& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarReportPlatform : public Avaliar, public ::testing::WithParamInterface<PlatformCase> {};

TEST_P(AvaliarReportPlatform, IsAlwaysOffscreen) {
    const PlatformCase& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const QString report = dir.filePath(QStringLiteral("r.pdf"));
    QStringList args{main, "--fator", "0", "--niveis", "3", "--motor", "eletrico", "--relatorio", report};
    for (const char* e : c.extra)
        args << QString::fromUtf8(e);
    Launch how;
    how.unsetVariables = {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"),
                          QStringLiteral("QT_QPA_PLATFORM")};
    if (c.platform)
        how.variables = {{QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(c.platform)}};
    const CommandRun r = run(args, how);
    EXPECT_EQ(r.exitCode, c.exitCode) << r.err.toStdString();
    if (c.exitCode == 0) {
        EXPECT_EQ(r.err, QString());
        EXPECT_TRUE(fileBytes(report).startsWith("%PDF-"));
        EXPECT_EQ(levelLines(r.out), QStringList({"4\t1239,03", "5\t1299,03", "6\t1359,03"}));
    } else {
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("Uso: jaravel-avaliar"))) << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(report));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarReportPlatform,
    ::testing::Values(PlatformCase{"XcbWithoutDisplay", "xcb", {"--separador", ","}, 0},
                      PlatformCase{"WaylandWithoutDisplay", "wayland", {"--separador", ","}, 0},
                      // Qt's own option is not taken out of the line: the command does not know it.
                      PlatformCase{"PlatformOption", nullptr, {"-platform", "xcb"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// What a killed store of the report left is removed by the next report to the same name; a user's copies
// beside it stay.
TEST_F(Avaliar, ReportRemovesOnlyTheMarkedLeftoversOfItsFile) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    for (const char* name : {".r.pdf.jaravel-tmp-AbCdEf", "r.pdf.backup", "r.pdf.AbCdEf"})
        ASSERT_TRUE(writeFile(dir.filePath(QString::fromUtf8(name)), QByteArray("guardado: ") + name));
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "2", "--motor", "eletrico", "--relatorio",
                                  dir.filePath(QStringLiteral("r.pdf"))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(fileBytes(dir.filePath(QStringLiteral("r.pdf"))).startsWith("%PDF-"));
    EXPECT_EQ(folderEntries(dir.path()),
              QStringList({"fazenda.jrv", "fazenda.jv0", "fazenda.jv2", "fazenda.jv3", "fazenda.jv4",
                           "fazenda.jv5", "fazenda.jv6", "fazenda.jv7", "fazenda.jv8", "fazenda.jv9", "r.pdf",
                           "r.pdf.AbCdEf", "r.pdf.backup"}));
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("r.pdf.backup"))), "guardado: r.pdf.backup");
    EXPECT_EQ(fileBytes(dir.filePath(QStringLiteral("r.pdf.AbCdEf"))), "guardado: r.pdf.AbCdEf");
}

// Past a file-size limit (ulimit -f) the report or the output says so, not that the disk is full, whether
// the limit's signal is ignored or left to its default; the results are in the project and the message
// says so.
struct SizeLimitCase {
    const char* name;
    bool report; // the report passes the limit; otherwise the CSV on standard output, appended to a file
    bool ignoreSignal;
};

void PrintTo(const SizeLimitCase& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarFileSizeLimit : public Avaliar, public ::testing::WithParamInterface<SizeLimitCase> {};

// Above every table of the project, below the report and below what the output file already holds.
constexpr rlim_t outputSizeLimit = 16 * 1024;

TEST_P(AvaliarFileSizeLimit, IsNamedAsTheCause) {
    const SizeLimitCase& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    const QString main = write(layout);
    for (const QByteArray& table : projectBytes(main))
        ASSERT_LT(static_cast<rlim_t>(table.size()), outputSizeLimit);
    const QString report = dir.filePath(QStringLiteral("r.pdf"));
    // The output goes after what the file holds, past the limit.
    const QString output = dir.filePath(QStringLiteral("saida.csv"));
    const QByteArray held(static_cast<qsizetype>(outputSizeLimit) + 100, 'x');
    if (!c.report) {
        ASSERT_TRUE(writeFile(output, held));
    }
    const QStringList entries = folderEntries(dir.path());

    Launch how;
    how.standardOutputFile = c.report ? QStringLiteral("/dev/null") : output;
    how.appendStandardOutput = true;
    how.inChild = [ignore = c.ignoreSignal] {
        ::signal(SIGXFSZ, ignore ? SIG_IGN : SIG_DFL);
        const struct rlimit limit { outputSizeLimit, outputSizeLimit };
        ::setrlimit(RLIMIT_FSIZE, &limit);
    };
    QStringList args{main, "--fator", "0", "--niveis", "2", "--motor", "eletrico", "--formato", "csv"};
    if (c.report)
        args << "--relatorio" << report;
    const CommandRun r = run(args, how);
    EXPECT_EQ(r.exitCode, 1) << "ended by a signal when -1";
    const QString cause = QString::fromUtf8("o arquivo passaria do tamanho máximo permitido para um arquivo");
    if (c.report) {
        EXPECT_TRUE(
            r.err.startsWith(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(report, cause)))
            << r.err.toStdString();
        EXPECT_FALSE(QFileInfo::exists(report));
    } else {
        EXPECT_TRUE(
            r.err.startsWith(QString::fromUtf8("Não foi possível escrever na saída padrão: ") + cause))
            << r.err.toStdString();
        EXPECT_EQ(fileBytes(output), held);
    }
    EXPECT_FALSE(r.err.contains(QString::fromUtf8("não há espaço livre no disco"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QString::fromUtf8("Os resultados foram gravados no projeto.")))
        << r.err.toStdString();
    EXPECT_EQ(folderEntries(dir.path()), entries);
    EXPECT_NEAR(readFactorTable(main, Factor::Evapotranspiration).at(1).at("CTOTAL").value_or(-1), 1299.0310,
                5e-5);
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarFileSizeLimit,
                         ::testing::Values(SizeLimitCase{"ReportSignalIgnored", true, true},
                                           SizeLimitCase{"ReportSignalDefault", true, false},
                                           SizeLimitCase{"CsvOutputSignalIgnored", false, true},
                                           SizeLimitCase{"CsvOutputSignalDefault", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The analyses: --motor ambos, --analise, --nivel, --sensibilidade, --aumento-esperado

// The worked example's inputs over the levels `levels` of factor k, as the analyses read them from the
// project the tests write (workedMainRecord and the single values of the other factors).
AnalysisInputs workedAnalysisInputs(Factor k, const std::vector<double>& levels) {
    AnalysisInputs in;
    in.model = workedInputs();
    in.increase = IncreaseInputs{1000, 2000, 2, 50};
    in.factor = k;
    in.levels = levels;
    return in;
}

QStringList outputLines(const QString& out) {
    QStringList lines = out.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.pop_back();
    return lines;
}

// --motor ambos evaluates every option whose inputs are complete, lists the others with the first missing
// input, prints the comparison, and stores nothing. The totals are the worked example's, worked out by hand
// (the diesel motor spends the water of the electric one but no energy, demand or network: 1074,85 at 4
// mm/dia); the missing inputs' captions and the crossings are the analysis functions'.
struct EveryMotorCase {
    const char* name;
    Factor k;
    std::vector<double> levels;
    std::function<void(ProjectLayout&)> change;
    std::function<void(AnalysisInputs&)> changeInputs; // the same change as the analyses read it
    std::vector<const char*> expected;                 // lines the text output holds, in this order
    std::vector<MotorOption> incomplete;
    std::string_view missing; // the input the incomplete options lack
};

void PrintTo(const EveryMotorCase& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarEveryMotor : public Avaliar, public ::testing::WithParamInterface<EveryMotorCase> {};

TEST_P(AvaliarEveryMotor, PrintsEachOptionAndTheComparisonAndStoresNothing) {
    const EveryMotorCase& c = GetParam();
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, c.levels);
    if (c.change)
        c.change(layout);
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const CommandRun r = avaliar({main, "--fator", QString::number(factorIndex(c.k)), "--niveis",
                                  QString::number(c.levels.size()), "--motor", "ambos", "--separador", ","});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_FALSE(ProjectLock::isHeld(main));

    const QStringList lines = outputLines(r.out);
    qsizetype at = 0;
    for (const char* line : c.expected) {
        const qsizetype found = lines.indexOf(QString::fromUtf8(line), at);
        ASSERT_GE(found, 0) << "missing, or out of order: " << line << "\n" << r.out.toStdString();
        at = found + 1;
    }
    for (MotorOption option : c.incomplete) {
        const QString heading = optionHeading(option);
        const qsizetype found = lines.indexOf(heading);
        ASSERT_GE(found, 0) << r.out.toStdString();
        ASSERT_LT(found + 1, lines.size());
        EXPECT_EQ(
            lines[found + 1],
            QString::fromUtf8("Valores incompletos: falta %1.").arg(missingInputCaption(c.missing, option)));
    }

    // The comparison: each crossing's sentence and the note of each incomplete option.
    AnalysisInputs in = workedAnalysisInputs(c.k, c.levels);
    if (c.changeInputs)
        c.changeInputs(in);
    const MotorComparison comparison = compareMotors(in);
    for (const Meeting& m : comparison.meetings)
        EXPECT_TRUE(lines.contains(m.sentence)) << m.sentence.toStdString() << "\n" << r.out.toStdString();
    for (const OptionCosts& o : comparison.options) {
        if (!o.complete()) {
            EXPECT_TRUE(lines.contains(optionHeading(o.option) + QStringLiteral(": ") + o.note()))
                << r.out.toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarEveryMotor,
    ::testing::Values(
        EveryMotorCase{"WorkedExample",
                       Factor::Evapotranspiration,
                       {4, 5, 6},
                       nullptr,
                       nullptr,
                       {"Motor elétrico (Tarifa Verde)",
                        "Prod./Custo\t1239,03\t1299,03\t1359,03",
                        "4\t1239,03",
                        "5\t1299,03",
                        "6\t1359,03",
                        "Motor elétrico (Tarifa Convencional A)",
                        "Prod./Custo\t1257,64\t1317,64\t1377,64",
                        "4\t1257,64",
                        "5\t1317,64",
                        "6\t1377,64",
                        "Motor Diesel",
                        "Prod./Custo\t1074,85\t1134,85\t1194,85",
                        "1000,0\t107,49\t113,49\t119,49",
                        "4\t1074,85",
                        "5\t1134,85",
                        "6\t1194,85",
                        "Qual motor compensa",
                        "1\t4\t1239,03\t1257,64\t1074,85\tMotor Diesel\t164,18\t182,79\t0,00",
                        "3\t6\t1359,03\t1377,64\t1194,85\tMotor Diesel\t164,18\t182,79\t0,00",
                        "Os custos totais não se cruzam entre os níveis calculados.",
                        "Composição do custo",
                        "O que mais pesa",
                        "Vale a pena?"},
                       {},
                       {}},
        // The network's cost per hectare falls as the area grows (267,76 R$/ha/ano at 10 ha, a quarter of
        // it at 40 ha), and the electric motor becomes the cheaper one; the diesel motor does not read the
        // area. Between 20 ha (1165,15) and 40 ha (1098,21) the green tariff's line falls 3,347 per ha and
        // meets the diesel motor's 1134,85 at 20 + 30,30 / 3,347 = 29,05 ha; the conventional tariff A's
        // (1183,77 to 1116,83) at 20 + 48,92 / 3,347 = 34,62 ha.
        EveryMotorCase{
            "AreaCrossing",
            Factor::Area,
            {10, 20, 40},
            nullptr,
            nullptr,
            {"Motor elétrico (Tarifa Verde)", "Motor Diesel", "Qual motor compensa",
             "1\t10\t1299,03\t1317,64\t1134,85\tMotor Diesel\t164,18\t182,79\t0,00",
             "3\t40\t1098,21\t1116,83\t1134,85\tMotor elétrico (Tarifa Verde)\t0,00\t18,62\t36,64",
             "O motor Diesel é mais barato que o motor elétrico (Tarifa Verde) até 29,05 ha.",
             "O motor Diesel é mais barato que o motor elétrico (Tarifa Convencional A) até 34,62 ha."},
            {},
            {}},
        EveryMotorCase{"DieselWithoutOilPrice",
                       Factor::Evapotranspiration,
                       {4, 5, 6},
                       [](ProjectLayout& l) { l.main.erase("POLEO"); },
                       [](AnalysisInputs& in) { in.model.POLEO = 0; },
                       {"Motor elétrico (Tarifa Verde)", "4\t1239,03",
                        "Motor elétrico (Tarifa Convencional A)", "4\t1257,64", "Motor Diesel",
                        "Qual motor compensa"},
                       {{Motor::Diesel, Tariff::NotChosen}},
                       column::POLEO},
        EveryMotorCase{"ConventionalTariffWithoutConsumptionTariff",
                       Factor::Evapotranspiration,
                       {4, 5, 6},
                       [](ProjectLayout& l) { l.main.erase("TCONSUMOA"); },
                       [](AnalysisInputs& in) { in.model.TCONSUMOA = 0; },
                       {"Motor elétrico (Tarifa Verde)", "4\t1239,03", "Motor Diesel", "4\t1074,85",
                        "Qual motor compensa", "1\t4\t1239,03\t1074,85\tMotor Diesel\t164,18\t0,00"},
                       {{Motor::Electric, Tariff::ConventionalA}},
                       column::TCONSUMOA}),
    [](const auto& info) { return std::string(info.param.name); });

// The crossing case above must cross, or it tests nothing: the worked example's lines over those areas.
TEST(AvaliarEveryMotorFixture, AreaLevelsCross) {
    const MotorComparison c = compareMotors(workedAnalysisInputs(Factor::Area, {10, 20, 40}));
    EXPECT_FALSE(c.meetings.empty());
}

// With no option complete the whole run is refused, each option named with what it lacks; a fault in the
// values every option shares refuses it as the run of one motor does. Nothing is printed or stored.
struct EveryMotorRefusal {
    const char* name;
    std::function<void(ProjectLayout&)> change;
    std::vector<const char*> messages;
};

void PrintTo(const EveryMotorRefusal& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarEveryMotorRefusals : public Avaliar, public ::testing::WithParamInterface<EveryMotorRefusal> {};

TEST_P(AvaliarEveryMotorRefusals, PrintNothingAndStoreNothing) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    GetParam().change(layout);
    const QString main = write(layout);
    const auto before = projectBytes(main);
    for (const char* format : {"texto", "csv", "json"}) {
        const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "ambos", "--formato",
                                      QString::fromUtf8(format)});
        EXPECT_EQ(r.exitCode, 1) << format;
        for (const char* message : GetParam().messages)
            EXPECT_TRUE(r.err.contains(QString::fromUtf8(message))) << message << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty()) << r.out.toStdString();
    }
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarEveryMotorRefusals,
    ::testing::Values(
        EveryMotorRefusal{"NoOptionComplete",
                          [](ProjectLayout& l) {
                              l.main.erase("POLEO");
                              l.main.erase("TCONSUMOV");
                              l.main.erase("TCONSUMOA");
                          },
                          {"Nenhuma opção de motor tem os valores completos para a avaliação.",
                           "Motor elétrico (Tarifa Verde): Valores incompletos: falta ",
                           "Motor elétrico (Tarifa Convencional A): Valores incompletos: falta ",
                           "Motor Diesel: Valores incompletos: falta "}},
        EveryMotorRefusal{"ZeroProfitability",
                          [](ProjectLayout& l) { l.main["LUC"] = 0; },
                          {"Lucratividade (%) deve estar entre 1 e 100."}},
        EveryMotorRefusal{"BlankLevel",
                          [](ProjectLayout& l) {
                              l.rows[0] = std::vector<Row>{{{"FATOR", 1}, {"ETC", 4}}, {{"FATOR", 2}}};
                          },
                          {"O nível 2 de "}}),
    [](const auto& info) { return std::string(info.param.name); });

// The other formats of --motor ambos: the JSON parses and holds every option and the analyses; the CSV has
// one byte-order mark, at the start, and a section per option and per analysis.
// A value written with an exponent by a plain JSON writer (a water price of 0,00001 R$/m3) is written out in
// full in the documents that hold the analyses too, as in the evaluation's own.
TEST_F(Avaliar, JsonWithTheAnalysesWritesNumbersInFull) {
    ProjectLayout layout;
    layout.rows[6] = levelRows(Factor::WaterPrice, {0.00001, 0.05});
    const QString main = write(layout);
    for (const char* motor : {"eletrico", "ambos"}) {
        const CommandRun r = avaliar(
            {main, "--fator", "6", "--niveis", "2", "--motor", motor, "--formato", "json", "--analise"});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_TRUE(r.out.contains(QStringLiteral("0.00001"))) << motor;
        EXPECT_FALSE(r.out.contains(QRegularExpression(QStringLiteral("[0-9][eE][-+]?[0-9]"))))
            << motor << "\n"
            << r.out.toStdString();
        QJsonParseError error;
        QJsonDocument::fromJson(r.out.toUtf8(), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << motor;
    }
}

TEST_F(Avaliar, EveryMotorJsonHoldsEachOptionAndTheAnalyses) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    layout.main.erase("POLEO");
    const QString main = write(layout);
    const CommandRun r =
        avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "ambos", "--formato", "json"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_EQ(o.value(QStringLiteral("motor")).toString(), QStringLiteral("ambos"));
    EXPECT_EQ(o.value(QStringLiteral("arquivo")).toString(), QStringLiteral("fazenda.jrv"));
    const QJsonArray evaluations = o.value(QStringLiteral("avaliacoes")).toArray();
    ASSERT_EQ(evaluations.size(), 3);
    const std::array<double, 2> greenAndConventional = {1299.031, 1317.64};
    for (qsizetype i = 0; i < 2; ++i) {
        const QJsonObject e = evaluations[i].toObject();
        EXPECT_TRUE(e.value(QStringLiteral("avaliado")).toBool());
        EXPECT_EQ(e.value(QStringLiteral("motor")).toString(), QStringLiteral("eletrico"));
        EXPECT_EQ(e.value(QStringLiteral("tarifa")).toObject().value(QStringLiteral("codigo")).toInt(), i);
        const QJsonArray levels = e.value(QStringLiteral("niveis")).toArray();
        ASSERT_EQ(levels.size(), 3);
        EXPECT_NEAR(levels[1].toObject().value(QStringLiteral("CTOTAL")).toDouble(),
                    greenAndConventional[static_cast<std::size_t>(i)], 5e-3);
    }
    const QJsonObject diesel = evaluations[2].toObject();
    EXPECT_FALSE(diesel.value(QStringLiteral("avaliado")).toBool());
    EXPECT_EQ(diesel.value(QStringLiteral("opcao")).toString(), QStringLiteral("Motor Diesel"));
    EXPECT_EQ(diesel.value(QStringLiteral("falta")).toObject().value(QStringLiteral("coluna")).toString(),
              QStringLiteral("POLEO"));
    EXPECT_FALSE(diesel.contains(QStringLiteral("niveis")));

    const QJsonObject analysis = o.value(QStringLiteral("analise")).toObject();
    for (const char* key : {"qualMotor", "composicao", "oQueMaisPesa", "valeAPena"})
        EXPECT_TRUE(analysis.value(QString::fromUtf8(key)).isObject()) << key;
    const QJsonArray options =
        analysis.value(QStringLiteral("qualMotor")).toObject().value(QStringLiteral("opcoes")).toArray();
    ASSERT_EQ(options.size(), 3);
    const QJsonArray green = options[0].toObject().value(QStringLiteral("custosTotais")).toArray();
    ASSERT_EQ(green.size(), 3);
    EXPECT_EQ(green[0].toDouble(), 1239.03);
    EXPECT_EQ(green[2].toDouble(), 1359.03);
    EXPECT_FALSE(options[2].toObject().value(QStringLiteral("completo")).toBool());
    // The views of one option are the cheapest one's at level 1: the green tariff, once diesel is out.
    EXPECT_EQ(analysis.value(QStringLiteral("composicao"))
                  .toObject()
                  .value(QStringLiteral("opcao"))
                  .toObject()
                  .value(QStringLiteral("nome"))
                  .toString(),
              QStringLiteral("Motor elétrico (Tarifa Verde)"));
}

TEST_F(Avaliar, EveryMotorCsvHasASectionForEachOptionAndAnalysis) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const CommandRun r = avaliar(
        {main, "--fator", "0", "--niveis", "3", "--motor", "ambos", "--formato", "csv", "--separador", ","});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QByteArray mark = QByteArrayLiteral("\xEF\xBB\xBF");
    EXPECT_TRUE(r.outBytes.startsWith(mark));
    EXPECT_EQ(r.outBytes.count(mark), 1);
    const QStringList lines = outputLines(QString::fromUtf8(r.outBytes.mid(mark.size())));
    qsizetype at = 0;
    for (const char* line :
         {"Motor elétrico (Tarifa Verde)", "Produção (kg/ha);4 mm/dia;5 mm/dia;6 mm/dia",
          "3;6;39,90;56,57;78,17;145,84;14,58;360,00;560,32;0,17698;0,13388;267,76;798,71;1359,03",
          "Motor elétrico (Tarifa Convencional A)", "Motor Diesel", "1000,0;107,49;113,49;119,49",
          "Qual motor compensa", "1;4;1239,03;1257,64;1074,85;Motor Diesel;164,18;182,79;0,00",
          "Composição do custo", "O que mais pesa", "Vale a pena?"}) {
        const qsizetype found = lines.indexOf(QString::fromUtf8(line), at);
        ASSERT_GE(found, 0) << "missing, or out of order: " << line << "\n" << r.out.toStdString();
        at = found + 1;
    }
}

// The analyses after the evaluation of one motor: the output before them is what it always was, the results
// are stored as always, and the views follow.
struct AnalysisRun {
    const char* name;
    std::vector<const char*> args;     // after the worked example's evaluation options
    std::vector<const char*> expected; // lines after the unchanged output, in this order
};

void PrintTo(const AnalysisRun& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarAnalyses : public Avaliar, public ::testing::WithParamInterface<AnalysisRun> {};

TEST_P(AvaliarAnalyses, FollowTheUnchangedOutput) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    QStringList args = {main, "--fator", "0", "--niveis", "3", "--motor", "eletrico", "--separador", ","};
    for (const char* a : GetParam().args)
        args << QString::fromUtf8(a);
    const CommandRun r = avaliar(args);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString());
    const QString before = QString::fromUtf8(workedExampleOutput) + QLatin1Char('\n');
    ASSERT_TRUE(r.out.startsWith(before)) << r.out.toStdString();
    const QStringList lines = outputLines(r.out.mid(before.size()));
    qsizetype at = 0;
    for (const char* line : GetParam().expected) {
        const qsizetype found = lines.indexOf(QString::fromUtf8(line), at);
        ASSERT_GE(found, 0) << "missing, or out of order: " << line << "\n" << r.out.toStdString();
        at = found + 1;
    }
    EXPECT_NEAR(*readFactorTable(main, Factor::Evapotranspiration).at(1).at("CTOTAL"), 1299.0310, 5e-5);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

// The water costs 300,00 R$/ha/ano at 5 mm/dia (5 mm/dia × 6 months of 30 days × 10 m³/ha per mm × 0,05
// R$/m³... as the model has it: 300,00 in the worked example's CSV); a 20 % move of its price moves the
// total by 60,00 either way, 12,5 % by 37,50. At 4 mm/dia the water costs 240,00: 20 % is 48,00.
// "Vale a pena?" at 100 %: 1000 kg/ha need 123,90 % at 4 mm/dia and do not pay (net 1000 − 1239,03), 1400
// kg/ha need 88,50 % and pay (net 160,97); irrigation pays from 1239,03 × 100 / (50 × 2 × 1) = 1239,0 kg/ha.
INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarAnalyses,
    ::testing::Values(
        AnalysisRun{
            "Asked",
            {"--analise"},
            {"Qual motor compensa", "1\t4\t1239,03\t1257,64\t1074,85\tMotor Diesel\t164,18\t182,79\t0,00",
             "Composição do custo", "O que mais pesa", "Vale a pena?",
             "Informe o aumento de produção esperado com a irrigação (maior que 0 %) para marcar onde "
             "ela paga."}},
        AnalysisRun{"SensitivityAtTheSecondLevel",
                    {"--sensibilidade", "20", "--nivel", "2"},
                    {"O que mais pesa", "Preço da água (R$/m3)\t0,05\t0,04\t0,06\t-60,00\t+60,00"}},
        AnalysisRun{"SensitivityWithTheDecimalComma",
                    {"--sensibilidade=12,5", "--nivel=2"},
                    {"O que mais pesa", "Preço da água (R$/m3)\t0,05\t0,04375\t0,05625\t-37,50\t+37,50"}},
        AnalysisRun{"SensitivityWithTheDecimalPoint",
                    {"--sensibilidade", "12.5", "--nivel", "2"},
                    {"O que mais pesa", "Preço da água (R$/m3)\t0,05\t0,04375\t0,05625\t-37,50\t+37,50"}},
        AnalysisRun{"SensitivityAtTheFirstLevelByDefault",
                    {"--sensibilidade", "20"},
                    {"O que mais pesa", "Preço da água (R$/m3)\t0,05\t0,04\t0,06\t-48,00\t+48,00"}},
        AnalysisRun{
            "ExpectedIncreaseMarks",
            {"--aumento-esperado", "100"},
            {"Vale a pena?", "1000,0\t123,90\tnão\t-239,03\t129,90\tnão\t-299,03\t135,90\tnão\t-359,03",
             "1400,0\t88,50\tsim\t160,97\t92,79\tsim\t100,97\t97,07\tsim\t40,97",
             "Com 4 mm/dia, a irrigação se paga a partir de 1239,0 kg/ha de produtividade de sequeiro."}}),
    [](const auto& info) { return std::string(info.param.name); });

// The water price's line of "O que mais pesa" above is the sensitivity analysis's own: its caption and
// changes at 5 mm/dia.
TEST(AvaliarAnalysesFixture, WaterPriceMovesTheTotalBySixtyAtTwentyPercent) {
    const Sensitivity s = sensitivity(workedAnalysisInputs(Factor::Evapotranspiration, {4, 5, 6}),
                                      MotorOption{Motor::Electric, Tariff::Green}, 2, 20);
    const auto water = std::find_if(s.effects.begin(), s.effects.end(),
                                    [](const InputEffect& e) { return e.column == column::PAGUA; });
    ASSERT_NE(water, s.effects.end());
    EXPECT_EQ(water->caption + QStringLiteral(" (") + water->unit + QLatin1Char(')'),
              QString::fromUtf8("Preço da água (R$/m3)"));
    EXPECT_EQ(water->loweredChange, -60.0);
    EXPECT_EQ(water->raisedChange, 60.0);
}

// The CSV and the JSON carry the analyses after what they always carried.
TEST_F(Avaliar, AnalysesFollowTheCsvAndJoinTheJson) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const QStringList evaluation = {main, "--fator", "0", "--niveis", "3", "--motor", "eletrico"};

    const CommandRun csv = avaliar(evaluation + QStringList{"--formato", "csv", "--separador", ",",
                                                            "--aumento-esperado", "15", "--nivel", "3"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    const QByteArray& csvBytes = csv.outBytes;
    const QByteArray start = QByteArray::fromStdString(workedExampleCsv(',')) + '\n';
    ASSERT_TRUE(csvBytes.startsWith(start)) << csv.out.toStdString();
    EXPECT_EQ(csvBytes.count(QByteArrayLiteral("\xEF\xBB\xBF")), 1);
    const QStringList after = outputLines(QString::fromUtf8(csvBytes.mid(start.size())));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.front(), QStringLiteral("Qual motor compensa"));
    EXPECT_TRUE(
        after.contains(QString::fromUtf8("Motor elétrico (Tarifa Verde): aumento de produção esperado "
                                         "com a irrigação de 15 %")))
        << csv.out.toStdString();

    const CommandRun plain = avaliar(evaluation + QStringList{"--formato", "json"});
    const CommandRun json = avaliar(
        evaluation + QStringList{"--formato", "json", "--sensibilidade", "30", "--aumento-esperado", "15,5"});
    ASSERT_EQ(plain.exitCode, 0) << plain.err.toStdString();
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    QJsonParseError error;
    QJsonObject withAnalyses = QJsonDocument::fromJson(json.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    QJsonObject without = QJsonDocument::fromJson(plain.out.toUtf8()).object();
    const QJsonObject analysis = withAnalyses.take(QStringLiteral("analise")).toObject();
    withAnalyses.remove(QStringLiteral("data"));
    without.remove(QStringLiteral("data"));
    EXPECT_EQ(withAnalyses, without);
    const QJsonObject weighs = analysis.value(QStringLiteral("oQueMaisPesa")).toObject();
    EXPECT_EQ(weighs.value(QStringLiteral("variacaoPercentual")).toDouble(), 30);
    EXPECT_EQ(weighs.value(QStringLiteral("nivel")).toInt(), 1);
    EXPECT_EQ(weighs.value(QStringLiteral("custoTotal")).toDouble(), 1239.03);
    const QJsonObject pays = analysis.value(QStringLiteral("valeAPena")).toObject();
    EXPECT_EQ(pays.value(QStringLiteral("aumentoEsperado")).toDouble(), 15.5);
    EXPECT_TRUE(analysis.value(QStringLiteral("qualMotor")).isObject());
    EXPECT_TRUE(analysis.value(QStringLiteral("composicao")).isObject());
}

// The analyses' settings out of their range: a message naming the option after the usage text, exit 2,
// and the project not even looked for.
struct AnalysisUsage {
    const char* name;
    std::vector<const char*> args;
    const char* option; // named in the message; empty: the usage text alone
};

void PrintTo(const AnalysisUsage& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarAnalysisUsage : public Avaliar, public ::testing::WithParamInterface<AnalysisUsage> {};

TEST_P(AvaliarAnalysisUsage, ExitWithTwoAndNameTheOption) {
    const QString main = dir.filePath(QStringLiteral("nenhum.jrv"));
    QStringList args = {main, "--fator", "0", "--niveis", "3", "--motor", "eletrico"};
    for (const char* a : GetParam().args)
        args << QString::fromUtf8(a);
    const CommandRun r = avaliar(args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(r.err.startsWith(QStringLiteral("Uso: jaravel-avaliar"))) << r.err.toStdString();
    const QStringList lines = outputLines(r.err);
    ASSERT_FALSE(lines.isEmpty());
    if (std::string_view(GetParam().option).empty())
        EXPECT_FALSE(lines.back().contains(QLatin1Char(':'))) << r.err.toStdString();
    else
        EXPECT_TRUE(lines.back().startsWith(QString::fromUtf8(GetParam().option) + QLatin1Char(':')))
            << r.err.toStdString();
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_TRUE(folderEntries(dir.path()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarAnalysisUsage,
    ::testing::Values(
        AnalysisUsage{"MoveZero", {"--sensibilidade", "0"}, "--sensibilidade"},
        AnalysisUsage{"MoveBelowOne", {"--sensibilidade", "0,99"}, "--sensibilidade"},
        AnalysisUsage{"MoveAboveNinety", {"--sensibilidade=90,01"}, "--sensibilidade"},
        AnalysisUsage{"MoveNegative", {"--sensibilidade", "-20"}, "--sensibilidade"},
        AnalysisUsage{"MoveNotANumber", {"--sensibilidade", "vinte"}, "--sensibilidade"},
        AnalysisUsage{"MoveBlank", {"--sensibilidade="}, "--sensibilidade"},
        AnalysisUsage{"MoveTwice", {"--sensibilidade", "20", "--sensibilidade", "30"}, ""},
        AnalysisUsage{"ExpectedZero", {"--aumento-esperado", "0"}, "--aumento-esperado"},
        AnalysisUsage{"ExpectedNegative", {"--aumento-esperado=-5"}, "--aumento-esperado"},
        AnalysisUsage{"ExpectedNotANumber", {"--aumento-esperado", "muito"}, "--aumento-esperado"},
        AnalysisUsage{"ExpectedHuge", {"--aumento-esperado", "1e308"}, "--aumento-esperado"},
        AnalysisUsage{"ExpectedAboveItsMaximum", {"--aumento-esperado", "1000,5"}, "--aumento-esperado"},
        AnalysisUsage{"LevelZero", {"--nivel", "0"}, "--nivel"},
        AnalysisUsage{"LevelPastTheLevelCount", {"--nivel", "4"}, "--nivel"},
        AnalysisUsage{"LevelNotWhole", {"--nivel", "1,5"}, "--nivel"},
        AnalysisUsage{"BothMotorsMisspelt", {"--motor", "os-dois"}, ""},
        // "Vale o investimento?": it needs the expected increase, and every setting is held to its range.
        AnalysisUsage{"ViabilityWithoutTheExpectedIncrease", {"--viabilidade"}, "--viabilidade"},
        AnalysisUsage{"ViabilitySettingWithoutTheExpectedIncrease", {"--tma", "10"}, "--viabilidade"},
        AnalysisUsage{"TmaOfMinusOneHundred", {"--aumento-esperado", "10", "--tma", "-100"}, "--tma"},
        AnalysisUsage{"TmaNotANumber", {"--aumento-esperado", "10", "--tma", "doze"}, "--tma"},
        AnalysisUsage{"TmaTwice", {"--aumento-esperado", "10", "--tma", "10", "--tma", "12"}, ""},
        AnalysisUsage{"HorizonZero", {"--aumento-esperado", "10", "--horizonte", "0"}, "--horizonte"},
        AnalysisUsage{"HorizonNotWhole", {"--aumento-esperado", "10", "--horizonte", "2,5"}, "--horizonte"},
        AnalysisUsage{"HorizonPastFifty", {"--aumento-esperado", "10", "--horizonte", "51"}, "--horizonte"},
        AnalysisUsage{
            "YearsToFullPastTen", {"--aumento-esperado", "10", "--anos-ate-pleno", "11"}, "--anos-ate-pleno"},
        AnalysisUsage{
            "ProductivityZero", {"--aumento-esperado", "10", "--produtividade", "0"}, "--produtividade"},
        AnalysisUsage{
            "LoanWithoutItsRateAndTerm", {"--aumento-esperado", "10", "--financiado", "50"}, "--financiado"},
        AnalysisUsage{"LoanTermWithoutAShare", {"--aumento-esperado", "10", "--prazo", "5"}, "--prazo"},
        AnalysisUsage{"ShareAboveAHundred",
                      {"--aumento-esperado", "10", "--financiado", "100,5", "--juros-financiamento", "8",
                       "--prazo", "5"},
                      "--financiado"},
        AnalysisUsage{
            "ShareNegative",
            {"--aumento-esperado", "10", "--financiado=-1", "--juros-financiamento", "8", "--prazo", "5"},
            "--financiado"},
        AnalysisUsage{
            "LoanRateOfMinusOneHundred",
            {"--aumento-esperado", "10", "--financiado", "50", "--juros-financiamento=-100", "--prazo", "5"},
            "--juros-financiamento"},
        AnalysisUsage{"TermNotAboveTheGrace",
                      {"--aumento-esperado", "10", "--financiado", "50", "--juros-financiamento", "8",
                       "--prazo", "3", "--carencia", "3"},
                      "--prazo"},
        AnalysisUsage{"TermPastTheHorizonSet",
                      {"--aumento-esperado", "10", "--horizonte", "4", "--financiado", "50",
                       "--juros-financiamento", "8", "--prazo", "5"},
                      "--prazo"},
        AnalysisUsage{"GraceNegative",
                      {"--aumento-esperado", "10", "--financiado", "50", "--juros-financiamento", "8",
                       "--prazo", "3", "--carencia=-1"},
                      "--carencia"},
        AnalysisUsage{"AmortizationMisspelt",
                      {"--aumento-esperado", "10", "--financiado", "50", "--juros-financiamento", "8",
                       "--prazo", "3", "--amortizacao", "alema"},
                      "--amortizacao"}),
    [](const auto& info) { return std::string(info.param.name); });

// The ends of the range are taken, in either decimal notation.
class AvaliarAnalysisLimits : public Avaliar,
                              public ::testing::WithParamInterface<std::vector<const char*>> {};

TEST_P(AvaliarAnalysisLimits, AreTaken) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    QStringList args = {main, "--fator", "0", "--niveis", "3", "--motor", "diesel"};
    for (const char* a : GetParam())
        args << QString::fromUtf8(a);
    const CommandRun r = avaliar(args);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.contains(QStringLiteral("O que mais pesa"))) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarAnalysisLimits,
                         ::testing::Values(std::vector<const char*>{"--sensibilidade", "1"},
                                           std::vector<const char*>{"--sensibilidade", "90"},
                                           std::vector<const char*>{"--sensibilidade", "90,0"},
                                           std::vector<const char*>{"--sensibilidade", "1.0"},
                                           std::vector<const char*>{"--aumento-esperado", "0,01"},
                                           std::vector<const char*>{"--aumento-esperado", "1000"},
                                           std::vector<const char*>{"--nivel", "3"}));

// At a tie at the level of --nivel, the earlier option in the list is the one --motor ambos recommends, and
// its analyses are those printed: at 6 hours a day, all discounted by 100 %, the conventional tariff A
// (0,08 R$/kWh) costs what the green tariff costs; at 8 hours it is the cheaper.
TEST_F(Avaliar, EveryMotorAtATieTakesTheEarlierOption) {
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(Factor::HoursPerDay)] = levelRows(Factor::HoursPerDay, {6, 8, 10});
    layout.main["DESC"] = 100;
    layout.main["HDESC"] = 6;
    layout.main["TCONSUMOA"] = 0.08;
    layout.main["POLEO"] = 2;
    const QString main = write(layout);
    const QString caption = uiText(factorInfo(Factor::HoursPerDay).caption);
    auto compositionOf = [&](MotorOption option) {
        return optionHeading(option) + QString::fromUtf8(": custo anual por hectare em cada nível de ") +
               caption;
    };
    const MotorOption green{Motor::Electric, Tariff::Green};
    const MotorOption conventional{Motor::Electric, Tariff::ConventionalA};
    for (const auto& [level, chosen, other] :
         {std::tuple{"1", green, conventional}, std::tuple{"2", conventional, green}}) {
        const CommandRun r = avaliar({main, "--fator", "8", "--niveis", "3", "--motor", "ambos", "--nivel",
                                      level, "--separador", ","});
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList lines = outputLines(r.out);
        EXPECT_TRUE(lines.contains(compositionOf(chosen))) << level << "\n" << r.out.toStdString();
        EXPECT_FALSE(lines.contains(compositionOf(other))) << level;
        // The comparison's first row: the green tariff is the cheapest at the tie.
        const auto row = std::find_if(lines.begin(), lines.end(), [](const QString& l) {
            return l.startsWith(QStringLiteral("1\t6\t"));
        });
        ASSERT_NE(row, lines.end()) << r.out.toStdString();
        EXPECT_TRUE(row->contains(QStringLiteral("\tMotor elétrico (Tarifa Verde)\t0,00\t0,00\t")))
            << row->toStdString();
    }
}

// A power factor out of its range is named in --motor ambos with the words of the run of one motor, not as
// missing: the electric options are listed with it, the diesel motor is evaluated.
TEST_F(Avaliar, EveryMotorNamesAValueOutOfItsRangeAsTheSingleRunDoes) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    layout.main["FPOTENCIA"] = 5;
    const QString main = write(layout);
    const QString words =
        QString::fromUtf8("Fator de potência medido (mínimo 0,92) deve ser maior que 0 e no máximo 1.");
    const CommandRun single = avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "eletrico"});
    EXPECT_EQ(single.exitCode, 1);
    EXPECT_TRUE(single.err.contains(words)) << single.err.toStdString();
    const CommandRun every =
        avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "ambos", "--separador", ","});
    ASSERT_EQ(every.exitCode, 0) << every.err.toStdString();
    EXPECT_FALSE(every.out.contains(QStringLiteral("falta Fator"))) << every.out.toStdString();
    const QStringList lines = outputLines(every.out);
    for (const MotorOption option :
         {MotorOption{Motor::Electric, Tariff::Green}, MotorOption{Motor::Electric, Tariff::ConventionalA}})
        EXPECT_TRUE(lines.contains(optionHeading(option) + QStringLiteral(": ") + words))
            << every.out.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("4\t1074,85"))) << every.out.toStdString();
}

// ---- "Vale o investimento?": --viabilidade and its settings

// The worked example over evapotranspiration 4, 5 and 6 mm/dia with the settings the lines below ask for:
// level 2, 1200 kg/ha, 80 % reached in 2 years, 12 years at 10 %, half of year 0 financed at 8 % over 6
// years with 1 of grace, Price.
InvestmentSettings askedSettings() {
    InvestmentSettings s;
    s.level = 2;
    s.expectedIncrease = 80;
    s.productivity = 1200;
    s.yearsToFull = 2;
    s.horizon = 12;
    s.discountRate = 10;
    s.financing = Financing{50, 8, 6, 1, Amortization::Price};
    return s;
}

const QStringList askedArguments = {"--viabilidade",
                                    "--aumento-esperado",
                                    "80",
                                    "--nivel",
                                    "2",
                                    "--produtividade",
                                    "1200",
                                    "--anos-ate-pleno",
                                    "2",
                                    "--horizonte",
                                    "12",
                                    "--tma",
                                    "10",
                                    "--financiado",
                                    "50",
                                    "--juros-financiamento",
                                    "8",
                                    "--prazo",
                                    "6",
                                    "--carencia",
                                    "1",
                                    "--amortizacao",
                                    "price"};

// Text, CSV and JSON carry the investment after the analyses, as the investment's own writers make it
// with the settings asked for.
TEST_F(Avaliar, ViabilityFollowsTheAnalysesInEveryFormat) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const QStringList evaluation = {main,      "--fator",  "0",           "--niveis", "3",
                                    "--motor", "eletrico", "--separador", ","};
    const Investment expected = investment(workedAnalysisInputs(Factor::Evapotranspiration, {4, 5, 6}),
                                           MotorOption{Motor::Electric, Tariff::Green}, askedSettings());
    ASSERT_TRUE(expected.ok()) << expected.error.toStdString();
    ASSERT_TRUE(expected.loan);

    const CommandRun text = avaliar(evaluation + askedArguments);
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    const QString tail = investmentText(expected, QLatin1Char(','));
    EXPECT_TRUE(text.out.endsWith(QStringLiteral("\n\n") + tail)) << text.out.toStdString();
    const qsizetype pays = text.out.indexOf(QStringLiteral("\nVale a pena?\n"));
    ASSERT_GE(pays, 0);
    EXPECT_GT(text.out.indexOf(QStringLiteral("\nVale o investimento?\n")), pays);
    EXPECT_TRUE(tail.contains(QStringLiteral("\nFinanciamento\n")));

    const CommandRun csv = avaliar(evaluation + askedArguments + QStringList{"--formato", "csv"});
    ASSERT_EQ(csv.exitCode, 0) << csv.err.toStdString();
    EXPECT_EQ(csv.outBytes.count(QByteArrayLiteral("\xEF\xBB\xBF")), 1);
    EXPECT_TRUE(csv.outBytes.endsWith("\n\n" + investmentCsv(expected, QLatin1Char(',')).mid(3)));

    const CommandRun json = avaliar(evaluation + askedArguments + QStringList{"--formato", "json"});
    ASSERT_EQ(json.exitCode, 0) << json.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(json.outBytes).object();
    EXPECT_TRUE(root.value(QStringLiteral("analise")).isObject());
    EXPECT_EQ(root.value(QStringLiteral("viabilidade")).toObject(),
              QJsonDocument::fromJson(investmentJson(expected)).object());
}

// With --motor ambos the investment is the option's the analyses are worked out for: the diesel motor,
// the cheapest in the worked example.
TEST_F(Avaliar, EveryMotorViabilityIsTheChosenOptions) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "ambos", "--formato",
                                  "json", "--viabilidade", "--aumento-esperado", "200"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    InvestmentSettings s;
    s.expectedIncrease = 200;
    const Investment expected = investment(workedAnalysisInputs(Factor::Evapotranspiration, {4, 5, 6}),
                                           MotorOption{Motor::Diesel, Tariff::NotChosen}, s);
    ASSERT_TRUE(expected.ok()) << expected.error.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(r.outBytes).object().value(QStringLiteral("viabilidade")).toObject(),
              QJsonDocument::fromJson(investmentJson(expected)).object());
}

// A loan longer than the horizon the level's system life makes (10 years) is known only once the project
// is read: refused by name all the same, exit 2, and the project is left as it was.
TEST_F(Avaliar, LoanPastTheLevelsLifeIsRefusedAndNothingIsStored) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    const QString main = write(layout);
    const auto before = projectBytes(main);
    const QStringList entries = folderEntries(dir.path());
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "3", "--motor", "eletrico",
                                  "--viabilidade", "--aumento-esperado", "80", "--financiado", "50",
                                  "--juros-financiamento", "8", "--prazo", "11"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.toStdString(),
              "--prazo: O prazo do financiamento (11 anos) deve ser no máximo o horizonte (10 anos).\n");
    EXPECT_TRUE(r.out.isEmpty());
    EXPECT_EQ(projectBytes(main), before);
    EXPECT_EQ(folderEntries(dir.path()), entries);
}

TEST_F(Avaliar, HelpNamesTheViabilityOptions) {
    const CommandRun r = avaliar({"--help"});
    ASSERT_EQ(r.exitCode, 0);
    for (const char* option : {"--viabilidade", "--produtividade P", "--anos-ate-pleno K", "--tma T",
                               "--horizonte H", "--financiado PCT", "--juros-financiamento R", "--prazo N",
                               "--carencia C", "--amortizacao sac|price"})
        EXPECT_TRUE(r.out.contains(QString::fromUtf8(option))) << option;
}

} // namespace
