// The batch command run as a separate process on projects written to disk.
#include "projectfixture.h"
#include "projectlock.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

CommandRun avaliar(const QStringList& args, const QString& locale = {}) {
    QProcess process;
    if (!locale.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("LC_ALL"), locale);
        env.insert(QStringLiteral("LANG"), locale);
        process.setProcessEnvironment(env);
    }
    process.start(QStringLiteral(JARAVEL_AVALIAR), args);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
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

TEST_F(Avaliar, ElectricWorkedExamplePrintsTheGridAndStoresTheResults) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(0, {4, 5, 6});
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
    const auto rows = readFactorTable(main, 0);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_NEAR(*rows[2].at("CTOTAL"), 1359.0310, 5e-5);
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

TEST_F(Avaliar, DieselPrintsEveryRecordOfTheFactorTable) {
    ProjectLayout layout;
    layout.rows[1] = levelRows(1, {4, 6, 8, 10});
    const QString main = write(layout);
    const CommandRun r =
        avaliar({main, "--fator", "1", "--niveis", "3", "--motor", "diesel", "--separador", "."});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList parts = r.out.split(QStringLiteral("\n\n"));
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].split(QLatin1Char('\n')).size(), 7);
    EXPECT_TRUE(parts[0].startsWith(QStringLiteral("Prod./Custo\t946.85\t1134.85\t1322.85\n")));
    EXPECT_EQ(parts[1], QStringLiteral("4\t946.85\n6\t1134.85\n8\t1322.85\n10\t.00\n"));
}

// Without --separador the numbers take the decimal separator of the locale.
class AvaliarLocale : public Avaliar,
                      public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(AvaliarLocale, ChoosesTheSeparator) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(0, {4.5});
    const QString main = write(layout);
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "eletrico"},
                                 QString::fromLatin1(GetParam().first));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QString::fromUtf8(GetParam().second))) << r.out.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Avaliar, AvaliarLocale,
                         ::testing::Values(std::pair{"pt_BR.UTF-8", "Prod./Custo\t1269,03\n1000,0\t"},
                                           std::pair{"C", "Prod./Custo\t1269.03\n1000.0\t"}));

// Refusals and errors: the Portuguese message on stderr, exit code 1, nothing on stdout.
struct Refusal {
    const char* name;
    std::function<void(ProjectLayout&)> change;
    const char* motor;
    const char* message;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.name;
}

class AvaliarRefusals : public Avaliar, public ::testing::WithParamInterface<Refusal> {};

TEST_P(AvaliarRefusals, ExitWithOne) {
    ProjectLayout layout;
    layout.rows[7] = levelRows(7, {5, 10});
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
                      Refusal{"IncompleteElectricData", [](ProjectLayout& s) { s.main["ICMS"] = 0; },
                              "eletrico", "Valores Incompletos"},
                      Refusal{"ZeroArea",
                              [](ProjectLayout& s) {
                                  s.rows[7] = levelRows(7, {5, 0});
                              },
                              "eletrico", "área igual a 0"},
                      Refusal{"DieselZeroLife", [](ProjectLayout& s) { s.rows[2] = levelRows(2, {0}); },
                              "diesel", "Erro aritmético"},
                      Refusal{"ZeroProfitability", [](ProjectLayout& s) { s.main["LUC"] = 0; }, "diesel",
                              "divisão por zero"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Avaliar, MissingSiblingIsAnInappropriateTable) {
    const QString main = write(ProjectLayout{});
    ASSERT_TRUE(QFile::remove(ProjectFiles::siblingFileName(main, 5)));
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "diesel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QStringLiteral("Tabela inapropriada!"));
    EXPECT_FALSE(ProjectLock::isHeld(main));
}

TEST_F(Avaliar, ProjectHeldByAnotherCopyIsRefusedAndLeftAsItWas) {
    const QString main = write(ProjectLayout{});
    const auto before = readFactorTable(main, 0);
    const auto held = ProjectLock::tryAcquire(main);
    ASSERT_TRUE(held);
    const CommandRun r = avaliar({main, "--fator", "0", "--niveis", "1", "--motor", "diesel"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.trimmed(), QString::fromUtf8("Este Arquivo está em uso"));
    EXPECT_EQ(readFactorTable(main, 0), before);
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
        std::vector<const char*>{"P", "--fator", "0", "--niveis", "1", "--motor"}));

} // namespace
