// The batch command's evaluations of changed values: --definir, --cenarios and --cenario against the same
// values stored and calculated the usual way, the refusals, and the project's bytes left as they were.
#include "costmodel/numberformat.h"
#include "results/csv.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"
#include "results/scenariofile.h"
#include "tests/fixtures/projectfixture.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

struct CommandRun {
    int exitCode;
    QString out;
    QString err;
};

CommandRun avaliar(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(JARAVEL_AVALIAR), args);
    EXPECT_TRUE(process.waitForFinished(120000));
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

// Every file of the project and its scenarios file, as bytes ("missing" for a file that is not there).
std::vector<QByteArray> projectBytes(const QString& mainFile) {
    std::vector<QByteArray> out;
    QStringList names;
    for (const QString& name : ProjectFiles::projectFileNames(mainFile))
        names << name;
    names << scenarioFileName(mainFile);
    for (const QString& name : names) {
        QFile f(name);
        out.push_back(f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing"));
    }
    return out;
}

ProjectLayout evapotranspirationLevels() {
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::Evapotranspiration)] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    return layout;
}

// The layout with the values stored: the main record's, or a factor's single value.
ProjectLayout storedWith(ProjectLayout layout, const std::vector<ValueChange>& changes) {
    for (const ValueChange& c : changes) {
        bool factor = false;
        for (Factor k : allFactors)
            if (factorInfo(k).valueColumn == c.column) {
                layout.rows[factorIndex(k)] = levelRows(k, {c.value});
                factor = true;
            }
        if (!factor)
            layout.main[c.column] = c.value;
    }
    return layout;
}

// The JSON document without the moment of the evaluation.
// Every "data" (when the evaluation ran) taken out, at any depth: "ambos" holds one record an option, each
// with its own time, and two runs a second apart must still compare equal.
QJsonValue withoutDates(const QJsonValue& value) {
    if (value.isObject()) {
        QJsonObject o = value.toObject();
        o.remove(QStringLiteral("data"));
        for (auto it = o.begin(); it != o.end(); ++it)
            *it = withoutDates(*it);
        return o;
    }
    if (value.isArray()) {
        QJsonArray a = value.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            a[i] = withoutDates(a[i]);
        return a;
    }
    return value;
}

QJsonObject comparable(const QString& json) {
    return withoutDates(QJsonDocument::fromJson(json.toUtf8()).object()).toObject();
}

class AvaliarCenarios : public ::testing::Test {
protected:
    QString write(const QString& name, const ProjectLayout& layout) {
        const QString main = dir.filePath(name);
        writeProject(main, layout);
        return main;
    }
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

struct DefinirCase {
    const char* name;
    QStringList definitions; // COLUNA=VALOR as typed
    std::vector<ValueChange> stored;
    QStringList options; // --motor and the rest
};

class AvaliarDefinir : public AvaliarCenarios, public ::testing::WithParamInterface<DefinirCase> {};

TEST_P(AvaliarDefinir, EqualsTheValuesStoredThenCalculatedAndStoresNothing) {
    const DefinirCase& c = GetParam();
    QDir().mkdir(dir.filePath("stored"));
    const QString scratch = write("stored/fazenda.jrv", storedWith(evapotranspirationLevels(), c.stored));
    const QStringList common = QStringList{"--fator", "0", "--niveis", "3", "--formato", "json"} + c.options;
    const CommandRun expected = avaliar(QStringList{scratch} + common);
    ASSERT_EQ(expected.exitCode, 0) << expected.err.toStdString();

    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    const std::vector<QByteArray> before = projectBytes(project);
    QStringList args{project};
    for (const QString& d : c.definitions)
        args << "--definir" << d;
    const CommandRun got = avaliar(args + common);
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    EXPECT_EQ(got.err.toStdString(),
              "Valores de --definir usados só nesta avaliação: nada foi gravado no projeto.\n");
    EXPECT_EQ(QJsonDocument(comparable(got.out)).toJson().toStdString(),
              QJsonDocument(comparable(expected.out)).toJson().toStdString());
    EXPECT_EQ(projectBytes(project), before);
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarDefinir,
    ::testing::Values(
        DefinirCase{"PriceWithTheDecimalComma", {"PPAL=2,5"}, {{"PPAL", 2.5}}, {"--motor", "eletrico"}},
        DefinirCase{"SeveralAndTheLastOfAColumn",
                    {"ppal=7", "SALARIO=450", "PPAL=10.5"},
                    {{"PPAL", 10.5}, {"SALARIO", 450}},
                    {"--motor", "eletrico", "--analise"}},
        DefinirCase{"TheConventionalTariff", {"MOTOR=1"}, {{"MOTOR", 1}}, {"--motor", "eletrico"}},
        DefinirCase{"AFactorsSingleValue", {"AREA=25"}, {{"AREA", 25}}, {"--motor", "eletrico"}},
        DefinirCase{"Diesel", {"POLEO=0,6"}, {{"POLEO", 0.6}}, {"--motor", "diesel"}},
        DefinirCase{"EveryMotor", {"TCONSUMOA=0,2"}, {{"TCONSUMOA", 0.2}}, {"--motor", "ambos"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct UsageCase {
    const char* name;
    QStringList args;
    const char* lastLine; // of standard error
};

class AvaliarScenarioUsage : public AvaliarCenarios, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(AvaliarScenarioUsage, IsRefusedByNameWithExit2AndTheProjectUnchanged) {
    const UsageCase& c = GetParam();
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    writeFile("c.csv", "PPAL\n3\n");
    const std::vector<QByteArray> before = projectBytes(project);
    QStringList args{project, "--fator", "0", "--niveis", "3"};
    for (const QString& a : c.args)
        args << (a == "c.csv" ? dir.filePath(a) : a);
    const CommandRun got = avaliar(args);
    EXPECT_EQ(got.exitCode, 2);
    EXPECT_TRUE(got.out.isEmpty());
    EXPECT_TRUE(got.err.startsWith("Uso: jaravel-avaliar")) << got.err.toStdString();
    EXPECT_TRUE(got.err.endsWith(QString::fromUtf8(c.lastLine) + "\n")) << got.err.toStdString();
    EXPECT_EQ(projectBytes(project), before);
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarScenarioUsage,
    ::testing::Values(
        UsageCase{"OutOfRange",
                  {"--motor", "eletrico", "--definir", "PPAL=0"},
                  "--definir PPAL=0: Preço do palmito de primeira (R$/kg) deve ser maior que 0."},
        UsageCase{"OutOfRangeAfterOthers",
                  {"--motor", "eletrico", "--definir", "PPAL=3", "--definir", "ICMS=150"},
                  "--definir ICMS=150: ICMS (%) deve estar entre 0 e 100."},
        UsageCase{
            "NoSuchTariff",
            {"--motor", "eletrico", "--definir", "MOTOR=3"},
            "--definir MOTOR=3: MOTOR (a tarifa do motor elétrico) deve ser 0 (Tarifa Verde) ou 1 (Tarifa "
            "Convencional A)."},
        UsageCase{"TheFactorVaried",
                  {"--motor", "eletrico", "--definir", "ETC=3"},
                  "--definir ETC=3: Evapotranspiração (mm/dia) é o fator variável desta avaliação: seus "
                  "valores são "
                  "os dos níveis."},
        UsageCase{
            "UnknownColumn",
            {"--motor", "eletrico", "--definir", "PPALL=3"},
            "--definir PPALL=3: PPALL não é uma coluna de valores do projeto (use os nomes das colunas, "
            "como PPAL ou SALARIO)."},
        UsageCase{"NotANumber",
                  {"--motor", "eletrico", "--definir", "PPAL=dez"},
                  "--definir PPAL=dez: o valor deve ser um número, com vírgula ou ponto decimal."},
        UsageCase{"NoEquals",
                  {"--motor", "eletrico", "--definir", "PPAL"},
                  "--definir PPAL: escreva COLUNA=VALOR, por exemplo PPAL=2,5."},
        UsageCase{"ProcessesWithoutAPortfolio",
                  {"--motor", "eletrico", "--processos", "2"},
                  "--processos: só vale com --cenarios."},
        UsageCase{"ProcessesZero",
                  {"--motor", "eletrico", "--cenarios", "c.csv", "--processos", "0"},
                  "--processos: o número de processos deve ser um número inteiro de 1 a 256."},
        UsageCase{"PortfolioWithAReport",
                  {"--motor", "eletrico", "--cenarios", "c.csv", "--relatorio", "r.pdf"},
                  "--cenarios: a saída é um CSV de resultados; não se combina com --relatorio, --memoria, "
                  "--analise, --nivel, --sensibilidade, --viabilidade nem --formato texto ou json."},
        UsageCase{"PortfolioWithAMemo",
                  {"--motor", "eletrico", "--cenarios", "c.csv", "--memoria", "m.odt"},
                  "--cenarios: a saída é um CSV de resultados; não se combina com --relatorio, --memoria, "
                  "--analise, --nivel, --sensibilidade, --viabilidade nem --formato texto ou json."},
        UsageCase{
            "PortfolioWithDefinitions",
            {"--motor", "eletrico", "--cenarios", "c.csv", "--definir", "PPAL=3"},
            "--cenarios: não se combina com --definir nem com --cenario; ponha os valores nas colunas do "
            "arquivo."}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- --cenarios

// The result lines of one scenario as the command writes them, from the record of the same values stored
// and calculated by "Calcular" in a scratch project.
QString expectedLines(const QString& folder, const QString& name, const std::vector<ValueChange>& changes,
                      Motor motor, std::optional<double> expectedIncrease = std::nullopt) {
    QTemporaryDir scratchDir(folder + "/scratch-XXXXXX");
    const QString main = scratchDir.filePath("fazenda.jrv");
    writeProject(main, storedWith(evapotranspirationLevels(), changes));
    ProjectTables tables;
    SilentUi ui;
    ProjectFiles files(tables, ui);
    files.openProjectFile(main);
    const Evaluation e = runRecordedEvaluation(
        tables, EvaluationRequest{motor, FactorChoice{Factor::Evapotranspiration, 3}, true});
    EXPECT_TRUE(e.record) << e.sweep.message.toStdString();
    QString out;
    const QChar mark(',');
    const QString motorText = motor == Motor::Diesel ? QStringLiteral("Motor Diesel")
                              : e.record->tariff == Tariff::Green
                                  ? QString::fromUtf8("Motor elétrico (Tarifa Verde)")
                                  : QString::fromUtf8("Motor elétrico (Tarifa Convencional A)");
    for (std::size_t i = 0; i < e.record->levels.size(); ++i) {
        QStringList fields{name, motorText, QString::number(i + 1),
                           formatGeneral(e.record->levels[i].value, mark),
                           formatMoney(e.record->levels[i].terms.CTOTAL, mark)};
        for (double p : e.record->increase.columns[i].percentages)
            fields << formatPercentage(p, mark);
        if (expectedIncrease) {
            // "Vale o investimento?" of that level, at the table's first productivity.
            InvestmentSettings settings;
            settings.level = static_cast<int>(i + 1);
            settings.expectedIncrease = expectedIncrease;
            const Investment inv = investment(tables, FactorChoice{Factor::Evapotranspiration, 3},
                                              optionOf(*e.record), settings);
            EXPECT_TRUE(inv.ok()) << inv.error.toStdString();
            EXPECT_EQ(inv.productivity, e.record->increase.productivities[0]);
            fields << formatMoney(inv.npv, mark);
        }
        fields << QString();
        out += csvLine(fields);
    }
    files.closeProject();
    return out;
}

const char* const portfolioHeading =
    "cenario;motor;nivel;Evapotranspiração (mm/dia);Custo Total Anual (R$/ha/ano);Acréscimo na produtividade "
    "1 "
    "(%);Acréscimo na produtividade 2 (%);Acréscimo na produtividade 3 (%);Acréscimo na produtividade 4 "
    "(%);Acréscimo na produtividade 5 (%);Acréscimo na produtividade 6 (%);erro\n";

TEST_F(AvaliarCenarios, PortfolioEqualsEachRowStoredThenCalculatedWithABadRowInTheMiddle) {
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    const QString csv = writeFile("carteira.csv", "\xEF\xBB\xBF"
                                                  "cenario;PPAL;motor;area\r\n"
                                                  "Preço 10;10;;\r\n"
                                                  "\"Convencional; A\";;1;\r\n"
                                                  "ruim;dez;;\r\n"
                                                  "\r\n"
                                                  ";2,5;;25\r\n"
                                                  "curta;1\r\n"
                                                  "fora;0;;\r\n");
    const std::vector<QByteArray> before = projectBytes(project);
    const CommandRun got = avaliar({project, "--fator", "0", "--niveis", "3", "--motor", "eletrico",
                                    "--separador", ",", "--cenarios", csv});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    EXPECT_TRUE(got.err.isEmpty()) << got.err.toStdString();
    const QString folder = dir.path();
    const QString expected =
        QString::fromUtf8("\xEF\xBB\xBF") + QString::fromUtf8(portfolioHeading) +
        expectedLines(folder, QString::fromUtf8("Preço 10"), {{"PPAL", 10}}, Motor::Electric) +
        expectedLines(folder, "Convencional; A", {{"MOTOR", 1}}, Motor::Electric) +
        QString::fromUtf8("ruim;;;;;;;;;;;\"linha 4, coluna PPAL: \"\"dez\"\" não é um número\"\n") +
        expectedLines(folder, "linha 6", {{"PPAL", 2.5}, {"AREA", 25}}, Motor::Electric) +
        QString::fromUtf8("linha 7;;;;;;;;;;;linha 7: 2 campos, o cabeçalho tem 4\n") +
        QString::fromUtf8(
            "fora;Motor elétrico;;;;;;;;;;Preço do palmito de primeira (R$/kg) deve ser maior que "
            "0.\n");
    EXPECT_EQ(got.out.toStdString(), expected.toStdString());
    EXPECT_EQ(projectBytes(project), before);
}

TEST_F(AvaliarCenarios, PortfolioVplIsTheInvestmentOfEachLevel) {
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    const QString csv = writeFile("carteira.csv", "cenario;PPAL;VUTIL\nA;10;\nB;8;15\n");
    const CommandRun got = avaliar({project, "--fator", "0", "--niveis", "3", "--motor", "diesel",
                                    "--separador", ",", "--aumento-esperado", "30", "--cenarios", csv});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    QString heading = QString::fromUtf8(portfolioHeading);
    heading.replace("erro\n", "VPL na produtividade 1 (R$/ha);erro\n");
    const QString expected = QString::fromUtf8("\xEF\xBB\xBF") + heading +
                             expectedLines(dir.path(), "A", {{"PPAL", 10}}, Motor::Diesel, 30) +
                             expectedLines(dir.path(), "B", {{"PPAL", 8}, {"VUTIL", 15}}, Motor::Diesel, 30);
    EXPECT_EQ(got.out.toStdString(), expected.toStdString());
}

TEST_F(AvaliarCenarios, PortfolioOrderIsTheFilesWhateverTheThreads) {
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    // Some rows with a tariff that is none: with "ambos" the electric options take their own tariff, and
    // the diesel motor's line says what is wrong.
    QByteArray csv = "cenario;PPAL;SALARIO;MOTOR\n";
    int lineCount = 1;
    for (int i = 0; i < 1500; ++i) {
        const char* tariff = i % 3 == 0 ? "1" : i % 7 == 0 ? "9" : "";
        csv += QByteArray::number(i) + ";" + QByteArray::number(1 + i % 37) + "," +
               QByteArray::number(i % 10) + ";" + QByteArray::number(200 + i % 91) + ";" + tariff + "\n";
        lineCount += std::string_view(tariff) == "9" ? 3 + 3 + 1 : 9;
    }
    const QString file = writeFile("carteira.csv", csv);
    const QStringList args{project, "--fator", "0", "--niveis", "3", "--motor", "ambos", "--cenarios", file};
    const CommandRun one = avaliar(args + QStringList{"--processos", "1"});
    const CommandRun three = avaliar(args + QStringList{"--processos", "3"});
    const CommandRun every = avaliar(args);
    ASSERT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(one.out.count(QLatin1Char(0x0a)), lineCount);
    EXPECT_EQ(three.out, one.out);
    EXPECT_EQ(every.out, one.out);
    // The rows in the file's order: scenario 0 first, 1499 last.
    const QStringList lines = one.out.split('\n', Qt::SkipEmptyParts);
    EXPECT_TRUE(lines[1].startsWith("0;Motor elétrico (Tarifa Verde);1;")) << lines[1].toStdString();
    EXPECT_TRUE(lines.back().startsWith("1499;Motor Diesel;3;")) << lines.back().toStdString();
}

struct BadPortfolio {
    const char* name;
    QByteArray bytes;
    const char* why;
};

class AvaliarBadPortfolio : public AvaliarCenarios, public ::testing::WithParamInterface<BadPortfolio> {};

TEST_P(AvaliarBadPortfolio, IsRefusedWithExit1AndNothingOnStandardOutput) {
    const BadPortfolio& c = GetParam();
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    const QString file = writeFile("carteira.csv", c.bytes);
    const std::vector<QByteArray> before = projectBytes(project);
    const CommandRun got =
        avaliar({project, "--fator", "0", "--niveis", "3", "--motor", "eletrico", "--cenarios", file});
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_TRUE(got.out.isEmpty()) << got.out.toStdString();
    EXPECT_EQ(got.err.toStdString(), QString::fromUtf8("O arquivo de cenários %1 não pode ser usado: %2.\n")
                                         .arg(file, c.why)
                                         .toStdString());
    EXPECT_EQ(projectBytes(project), before);
}

INSTANTIATE_TEST_SUITE_P(
    Avaliar, AvaliarBadPortfolio,
    ::testing::Values(
        BadPortfolio{"Empty", "", "a primeira linha, o cabeçalho com os nomes das colunas, está vazia"},
        BadPortfolio{
            "UnknownColumn", "PPAL;XYZ\n1;2\n",
            "no cabeçalho, XYZ não é uma coluna de valores do projeto (use os nomes das colunas, como "
            "PPAL, ou cenario)"},
        BadPortfolio{"ANumberForAHeader", "2,5;3\n",
                     "no cabeçalho, 2,5 não é uma coluna de valores do projeto (use "
                     "os nomes das colunas, como PPAL, ou cenario)"},
        BadPortfolio{"TwiceAColumn", "PPAL;ppal\n1;2\n", "a coluna ppal aparece duas vezes no cabeçalho"},
        BadPortfolio{"ABlankHeading", "PPAL;;AREA\n", "o campo 2 do cabeçalho não tem nome"},
        BadPortfolio{"NotUtf8", "PPAL\n\xff\xfe\n", "não está em UTF-8"},
        BadPortfolio{"AnOpenQuote", "\"PPAL\n1\n", "o cabeçalho tem aspas sem fechamento"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AvaliarCenarios, APortfolioThatCannotBeReadIsNamed) {
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    {
        QFile huge(dir.filePath("grande.csv"));
        ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
        ASSERT_TRUE(huge.resize(65 * 1024 * 1024));
    }
    const struct {
        QString file;
        const char* why;
    } cases[] = {{dir.filePath("nada.csv"), "não existe"},
                 {dir.path(), "não é um arquivo comum"},
                 {dir.filePath("grande.csv"), "tem mais de 64 MiB"}};
    for (const auto& c : cases) {
        const CommandRun got =
            avaliar({project, "--fator", "0", "--niveis", "3", "--motor", "eletrico", "--cenarios", c.file});
        EXPECT_EQ(got.exitCode, 1);
        EXPECT_TRUE(got.out.isEmpty());
        EXPECT_EQ(got.err.toStdString(),
                  QString::fromUtf8("O arquivo de cenários %1 não pode ser lido: %2.\n")
                      .arg(c.file, c.why)
                      .toStdString());
    }
}

// ---- --cenario

TEST_F(AvaliarCenarios, ANamedScenarioIsEvaluatedWithItsMotorAndStoresNothing) {
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    writeFile("fazenda.cenarios.json",
              scenariosJson({Scenario{"Diesel caro", {{"POLEO", 0.9}}, Motor::Diesel},
                             Scenario{QString::fromUtf8("Preço 10"), {{"PPAL", 10}}, {}}}));
    QDir().mkdir(dir.filePath("stored"));
    const QString scratch =
        write("stored/fazenda.jrv", storedWith(evapotranspirationLevels(), {{"POLEO", 0.9}}));
    const QStringList common{"--fator", "0", "--niveis", "3", "--formato", "json"};
    const CommandRun expected = avaliar(QStringList{scratch} + common + QStringList{"--motor", "diesel"});
    ASSERT_EQ(expected.exitCode, 0);
    const std::vector<QByteArray> before = projectBytes(project);
    const CommandRun got = avaliar(QStringList{project} + common +
                                   QStringList{"--motor", "eletrico", "--cenario", "Diesel caro"});
    ASSERT_EQ(got.exitCode, 0) << got.err.toStdString();
    EXPECT_EQ(got.err.toStdString(),
              "Cenário \"Diesel caro\" avaliado só em memória: nada foi gravado no projeto.\n");
    EXPECT_EQ(QJsonDocument(comparable(got.out)).toJson().toStdString(),
              QJsonDocument(comparable(expected.out)).toJson().toStdString());
    EXPECT_EQ(projectBytes(project), before);

    const CommandRun missing =
        avaliar(QStringList{project} + common + QStringList{"--motor", "eletrico", "--cenario", "Outro"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err.toStdString(),
              "O projeto não tem o cenário \"Outro\"; os seus cenários: \"Diesel caro\", \"Preço 10\".\n");
    EXPECT_EQ(projectBytes(project), before);
}

TEST_F(AvaliarCenarios, ADamagedScenariosFileIsRefusedAndTheTablesUntouched) {
    const QString project = write("fazenda.jrv", evapotranspirationLevels());
    const QString file = writeFile("fazenda.cenarios.json", "{\"formato\": \"outro\"}");
    const std::vector<QByteArray> before = projectBytes(project);
    const CommandRun got = avaliar({project, "--fator", "0", "--niveis", "3", "--motor", "eletrico",
                                    "--cenario", QString::fromUtf8("Preço 10")});
    EXPECT_EQ(got.exitCode, 1);
    EXPECT_TRUE(got.out.isEmpty());
    EXPECT_EQ(got.err.toStdString(),
              QString::fromUtf8("O arquivo de cenários %1 está danificado ou não é um arquivo de "
                                "cenários: falta \"formato\": \"jaravel-cenarios\".\n")
                  .arg(file)
                  .toStdString());
    EXPECT_EQ(projectBytes(project), before);
}

} // namespace
