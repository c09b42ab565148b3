// jaravel-avaliar: evaluates a stored project without windows. Opens the project as Open does, runs the
// sweep of the chosen motor, stores the results in the project, and prints the production-increase table
// and the level/total-cost list, or the record of the evaluation as CSV or JSON; on request it also writes
// the evaluation report as a PDF file and prints the analyses of the results. With "--motor ambos" it
// evaluates every motor option in memory, stores nothing, and prints each option and their comparison.
#include "app/avaliar/batchoutput.h"
#include "app/avaliar/scenariobatch.h"
#include "app/avaliar/viabilityoptions.h"
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/openfailure.h"
#include "project/outputdestination.h"
#include "project/projectfiles.h"
#include "project/systemerror.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"
#include "results/memo.h"
#include "results/reportdetails.h"
#include "ui/resultoutputs.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

using namespace jaravel;

namespace {

constexpr int exitOk = 0;
constexpr int exitRefused = 1;
constexpr int exitUsage = 2;

const char* const usageText =
    "Uso: jaravel-avaliar PROJETO.jrv --fator K --niveis N --motor eletrico|diesel|ambos [--separador ,|.]\n"
    "                     [--formato texto|csv|json] [--relatorio ARQUIVO.pdf] [--analise] [--nivel L]\n"
    "                     [--sensibilidade P] [--aumento-esperado X] [--viabilidade]\n"
    "                     [--produtividade P] [--anos-ate-pleno K] [--tma T] [--horizonte H]\n"
    "                     [--financiado PCT --juros-financiamento R --prazo N [--carencia C]\n"
    "                      [--amortizacao sac|price]] [--memoria ARQUIVO.odt|.pdf]\n"
    "                     [--definir COLUNA=VALOR]... [--cenario NOME]\n"
    "     jaravel-avaliar PROJETO.jrv --fator K --niveis N --motor eletrico|diesel|ambos\n"
    "                     --cenarios ARQUIVO.csv [--processos N] [--separador ,|.] [--aumento-esperado X]\n"
    "     jaravel-avaliar --help | --version\n"
    "  --fator K       fator variável, de 0 a 8 (0 ETC, 1 MESESOP, 2 VUTIL, 3 POTENCIA, 4 PSISTEMA,\n"
    "                  5 JUROS, 6 PAGUA, 7 AREA, 8 HDIA)\n"
    "  --niveis N      número de níveis, de 1 a 8\n"
    "  --motor M       eletrico ou diesel: avalia esse motor e grava os resultados no projeto;\n"
    "                  ambos: avalia cada opção com os valores completos (motor elétrico com a Tarifa\n"
    "                  Verde, com a Tarifa Convencional A, motor Diesel) e as compara, sem gravar nada no\n"
    "                  projeto; uma opção incompleta é listada com o primeiro valor que falta\n"
    "  --separador S   separador decimal da saída, \",\" ou \".\" (sem ele, o do idioma do sistema);\n"
    "                  vale para texto e csv\n"
    "  --formato F     texto (padrão): a tabela do acréscimo de produção e uma linha por nível, separadas\n"
    "                  por tabulação; csv: a tabela e os custos de cada nível para planilhas (UTF-8, \";\"\n"
    "                  entre os campos); json: os dados, os custos de cada nível e a tabela\n"
    "  --relatorio A   grava também o relatório da avaliação em PDF no arquivo A (números com vírgula,\n"
    "                  qualquer que seja o --separador); a saída padrão não muda; com ambos, o relatório\n"
    "                  é o da opção das análises\n"
    "  --memoria A     grava também a memória de cálculo no arquivo A: cada custo com sua fórmula e os\n"
    "                  números da avaliação, como texto OpenDocument (A terminado em .odt) ou PDF (.pdf);\n"
    "                  com --nivel, só desse nível; com ambos, a da opção das análises; com\n"
    "                  --viabilidade, também o investimento, com as fórmulas dos indicadores\n"
    "  --analise       acrescenta à saída, depois da avaliação, as análises: Qual motor compensa,\n"
    "                  Composição do custo, O que mais pesa e Vale a pena? (ambos, --nivel,\n"
    "                  --sensibilidade e --aumento-esperado também as acrescentam); as três últimas são\n"
    "                  do motor avaliado (com ambos, da opção mais barata no nível de --nivel)\n"
    "  --nivel L       o nível de O que mais pesa e de Vale o investimento?, de 1 a N (sem ele,\n"
    "                  o nível 1)\n"
    "  --sensibilidade P  quanto cada valor é movido para mais e para menos em O que mais pesa,\n"
    "                  de 1 a 90 % (sem ela, 20)\n"
    "  --aumento-esperado X  o aumento de produção esperado com a irrigação, em % (maior que 0 e no\n"
    "                  máximo 1000): Vale a pena? marca onde a irrigação se paga\n"
    "  --viabilidade   acrescenta à saída, depois das análises, Vale o investimento?: o fluxo de caixa\n"
    "                  ao longo da vida do sistema, VPL, VPL anualizado, TIR, payback simples e\n"
    "                  descontado, benefício/custo e o VPL de cada nível com as seis produtividades, do\n"
    "                  motor das análises no nível de --nivel; precisa de --aumento-esperado (as opções\n"
    "                  abaixo também o acrescentam)\n"
    "  --produtividade P  a produtividade de sequeiro, em kg/ha (sem ela, a primeira da tabela)\n"
    "  --anos-ate-pleno K  os anos até o aumento de produção pleno, de 1 a 10 (sem ela, 1)\n"
    "  --tma T         a taxa mínima de atratividade, em % a.a., maior que -100 (sem ela, os juros do\n"
    "                  nível)\n"
    "  --horizonte H   os anos do fluxo de caixa, de 1 a 50 (sem ela, a vida útil do sistema do nível,\n"
    "                  arredondada para cima)\n"
    "  --financiado PCT  financia PCT % (de 0 a 100) do investimento do ano 0, com\n"
    "                  --juros-financiamento R (% a.a., maior que -100), --prazo N (anos, maior que a\n"
    "                  carência e no máximo o horizonte), --carencia C (anos de só juros; sem ela, 0) e\n"
    "                  --amortizacao sac ou price (sem ela, sac)\n"
    "  --definir C=V   avalia com o valor V na coluna C (PPAL=2,5, MOTOR=1 para a Tarifa Convencional A,\n"
    "                  ETC=6 para o valor único de um fator), só em memória: nada é gravado no projeto;\n"
    "                  pode ser repetida\n"
    "  --cenario NOME  avalia o cenário NOME do projeto (guardado em PROJETO.cenarios.json), só em\n"
    "                  memória; com o motor do cenário quando ele tem um (menos com ambos)\n"
    "  --cenarios A    avalia cada linha do CSV A (UTF-8, \";\" entre os campos, um cabeçalho com os nomes\n"
    "                  das colunas e, se quiser, a coluna cenario com o nome; campo vazio: o valor do\n"
    "                  projeto) e escreve um CSV com uma linha por cenário e nível: cenario, motor, nível,\n"
    "                  valor do fator, custo total, os seis acréscimos de produção e o erro da linha que\n"
    "                  não pôde ser avaliada; nada é gravado no projeto\n"
    "  --processos N   quantos cenários de --cenarios são avaliados ao mesmo tempo (sem ela, um por\n"
    "                  núcleo do processador)\n"
    "  --help, --ajuda mostra este texto\n"
    "  --version       mostra a versão do programa\n"
    "Cada opção também se escreve --opção=valor (por exemplo --fator=0). Os números que não são de anos\n"
    "aceitam vírgula ou ponto decimal (12,5 ou 12.5), também os de --definir e de --cenarios.\n"
    "Termina com 0 quando avalia, 1 quando a avaliação é recusada ou falha (a mensagem sai na saída de\n"
    "erros) e 2 quando os argumentos estão errados.\n";

// Standard output was closed when the program started. The descriptor is then held by /dev/null (see
// holdStandardStreams), and what is meant for it fails as a write to a closed output would.
bool stdoutClosed = false;

// A standard stream closed by whoever started the program would be taken by the next file opened (the
// project's lock or one of its tables), and what is meant for the stream would be written into that file.
void holdStandardStreams() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        if (fd == STDOUT_FILENO)
            stdoutClosed = true;
        const int held = ::open("/dev/null", O_RDWR);
        if (held >= 0 && held != fd) {
            ::dup2(held, fd);
            ::close(held);
        }
    }
}

// Messages go to standard error; when that cannot take them there is nobody left to tell, and the exit
// code still says what happened.
void writeError(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stderr);
    std::fflush(stderr);
}

// Writes all of `bytes` to standard output; the errno of a write that failed, nullopt when it was written.
std::optional<int> writeOutput(const QByteArray& bytes) {
    if (stdoutClosed)
        return EBADF;
    errno = 0;
    const std::size_t written =
        std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    if (written != static_cast<std::size_t>(bytes.size()) || std::fflush(stdout) != 0)
        return errno != 0 ? errno : EIO;
    return std::nullopt;
}

std::optional<int> writeOutput(const QString& text) {
    return writeOutput(text.toUtf8());
}

// `stored`: the results are already in the project, and the user should know that they are; so is the
// report, when `reportFile` names the file it went to.
int outputFailed(int error, bool stored, const QString& reportFile = {}, const QString& memoFile = {}) {
    QString text = QStringLiteral("Não foi possível escrever na saída padrão: ") +
                   systemErrorText(error, FileAccess::Output) + QLatin1Char('.');
    if (stored)
        text += QStringLiteral("\nOs resultados foram gravados no projeto.");
    if (!reportFile.isEmpty())
        text += QStringLiteral("\nO relatório foi gravado em %1.").arg(QDir::toNativeSeparators(reportFile));
    if (!memoFile.isEmpty())
        text += QStringLiteral("\nA memória de cálculo foi gravada em %1.")
                    .arg(QDir::toNativeSeparators(memoFile));
    writeError(text + QLatin1Char('\n'));
    return exitRefused;
}

int print(const QString& text) {
    if (const std::optional<int> error = writeOutput(text))
        return outputFailed(*error, false);
    return exitOk;
}

struct Arguments {
    QString project;
    Factor factor = Factor::Evapotranspiration;
    int levels = 0;
    Motor motor = Motor::Electric;
    bool everyMotor = false; // --motor ambos: every option in memory, nothing stored
    QChar separator;
    BatchFormat format = BatchFormat::Text;
    QString reportFile;      // empty: no report
    QString memoFile;        // empty: no calculation memo
    bool levelGiven = false; // --nivel: the memo shows that level only
    bool analyses = false;   // the analyses follow the evaluation
    int analysisLevel = 1;   // of the sensitivity, and the option it is worked out for under "ambos"
    double movePercent = defaultMovePercent;
    std::optional<double> expectedIncrease;
    ViabilityArguments viability; // "Vale o investimento?"
    ScenarioArguments scenarios;  // --definir, --cenario, --cenarios, --processos
};

enum class Request { Evaluate, Help, Version, Usage };

struct Parsed {
    Request request = Request::Usage;
    Arguments arguments;
    QString problem; // a usage error that deserves more than the usage text: which option and why
};

Parsed usageError(const QString& problem) {
    return {Request::Usage, {}, problem};
}

// A number as the command's users write them: with the decimal comma or the point (readTypedNumber).
std::optional<double> typedNumber(const QString& text) {
    const TypedNumber n = readTypedNumber(text);
    if (n.kind != TypedNumber::Kind::Number)
        return std::nullopt;
    return n.value;
}

std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

// The single value of an option given exactly once.
std::optional<QString> singleValue(const QCommandLineParser& parser, const QCommandLineOption& option) {
    const QStringList values = parser.values(option);
    if (values.size() != 1)
        return std::nullopt;
    return values.front();
}

Parsed parse(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption help(
        QStringList{QStringLiteral("h"), QStringLiteral("help"), QStringLiteral("ajuda")});
    const QCommandLineOption version(QStringLiteral("version"));
    const QCommandLineOption factorOption(QStringLiteral("fator"), QString(), QStringLiteral("K"));
    const QCommandLineOption levelsOption(QStringLiteral("niveis"), QString(), QStringLiteral("N"));
    const QCommandLineOption motorOption(QStringLiteral("motor"), QString(), QStringLiteral("M"));
    const QCommandLineOption separatorOption(QStringLiteral("separador"), QString(), QStringLiteral("S"));
    const QCommandLineOption formatOption(QStringLiteral("formato"), QString(), QStringLiteral("F"));
    const QCommandLineOption reportOption(QStringLiteral("relatorio"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption memoOption(QStringLiteral("memoria"), QString(), QStringLiteral("ARQUIVO"));
    const QCommandLineOption analysisOption(QStringLiteral("analise"));
    const QCommandLineOption levelOption(QStringLiteral("nivel"), QString(), QStringLiteral("L"));
    const QCommandLineOption moveOption(QStringLiteral("sensibilidade"), QString(), QStringLiteral("P"));
    const QCommandLineOption expectedOption(QStringLiteral("aumento-esperado"), QString(),
                                            QStringLiteral("X"));
    parser.addOptions({help, version, factorOption, levelsOption, motorOption, separatorOption, formatOption,
                       reportOption, analysisOption, levelOption, moveOption, expectedOption, memoOption});
    addViabilityOptions(parser);
    const ScenarioOptions scenarioOptions;
    parser.addOptions(scenarioOptions.options());
    // parse() rather than process(): process() would print its own English texts and exit with its own
    // codes.
    const bool parsed = parser.parse(args);
    // Help and version answer whatever else the line holds.
    if (parser.isSet(help))
        return {Request::Help, {}, {}};
    if (parser.isSet(version))
        return {Request::Version, {}, {}};
    if (!parsed)
        return {};

    Arguments a;
    const QStringList positional = parser.positionalArguments();
    if (positional.size() != 1 || positional.front().isEmpty())
        return {};
    a.project = positional.front();

    const std::optional<QString> factor = singleValue(parser, factorOption);
    const std::optional<QString> levels = singleValue(parser, levelsOption);
    const std::optional<QString> motor = singleValue(parser, motorOption);
    if (!factor || !levels || !motor)
        return {};
    const auto k = wholeNumber(*factor, 0, factorCount - 1);
    const auto n = wholeNumber(*levels, 1, maxLevels);
    if (!k || !n)
        return {};
    a.factor = *factorAt(*k);
    a.levels = *n;
    if (*motor == QLatin1String("eletrico"))
        a.motor = Motor::Electric;
    else if (*motor == QLatin1String("diesel"))
        a.motor = Motor::Diesel;
    else if (*motor == QLatin1String("ambos"))
        a.everyMotor = true;
    else
        return {};

    if (parser.isSet(separatorOption)) {
        const std::optional<QString> separator = singleValue(parser, separatorOption);
        if (!separator || (*separator != QLatin1String(",") && *separator != QLatin1String(".")))
            return {};
        a.separator = separator->front();
    } else {
        const QString point = QLocale::system().decimalPoint();
        a.separator = point.isEmpty() ? QLatin1Char('.') : point[0];
    }

    if (parser.isSet(formatOption)) {
        const std::optional<QString> format = singleValue(parser, formatOption);
        if (!format)
            return {};
        if (*format == QLatin1String("texto"))
            a.format = BatchFormat::Text;
        else if (*format == QLatin1String("csv"))
            a.format = BatchFormat::Csv;
        else if (*format == QLatin1String("json"))
            a.format = BatchFormat::Json;
        else
            return {};
    }

    if (parser.isSet(reportOption)) {
        const std::optional<QString> file = singleValue(parser, reportOption);
        if (!file || file->isEmpty())
            return {};
        a.reportFile = *file;
    }
    if (parser.isSet(memoOption)) {
        const std::optional<QString> file = singleValue(parser, memoOption);
        if (!file || file->isEmpty())
            return {};
        a.memoFile = *file;
    }

    // The analyses: asked for by name, by "ambos", or by one of their settings.
    a.analyses = a.everyMotor || parser.isSet(analysisOption) || parser.isSet(levelOption) ||
                 parser.isSet(moveOption) || parser.isSet(expectedOption);
    if (parser.isSet(levelOption)) {
        const std::optional<QString> level = singleValue(parser, levelOption);
        if (!level)
            return {};
        const auto l = wholeNumber(*level, 1, a.levels);
        if (!l)
            return usageError(QString::fromUtf8("--nivel: o nível deve ser um número inteiro de 1 a %1 "
                                                "(o número de níveis).")
                                  .arg(a.levels));
        a.analysisLevel = *l;
        a.levelGiven = true;
    }
    if (parser.isSet(moveOption)) {
        const std::optional<QString> move = singleValue(parser, moveOption);
        if (!move)
            return {};
        const std::optional<double> p = typedNumber(*move);
        if (!p || *p < minimumMovePercent || *p > maximumMovePercent)
            return usageError(QString::fromUtf8("--sensibilidade: a variação deve ser um número de %1 a %2 "
                                                "(%), por exemplo 20 ou 12,5.")
                                  .arg(minimumMovePercent)
                                  .arg(maximumMovePercent));
        a.movePercent = *p;
    }
    if (parser.isSet(expectedOption)) {
        const std::optional<QString> expected = singleValue(parser, expectedOption);
        if (!expected)
            return {};
        const std::optional<double> x = typedNumber(*expected);
        if (!x || *x <= 0 || *x > maximumExpectedIncrease)
            return usageError(
                QString::fromUtf8("--aumento-esperado: o aumento de produção esperado deve ser "
                                  "um número maior que 0 e no máximo 1000 (%), por exemplo 15 ou "
                                  "12,5."));
        a.expectedIncrease = *x;
    }
    a.viability = readViabilityOptions(parser, a.levels, a.analysisLevel, a.expectedIncrease);
    if (a.viability.malformed)
        return {};
    if (!a.viability.problem.isEmpty())
        return usageError(a.viability.problem);
    if (std::optional<QString> problem = scenarioOptions.read(parser, a.scenarios))
        return usageError(*problem);
    if (!a.scenarios.portfolioFile.isEmpty() &&
        (!a.reportFile.isEmpty() || !a.memoFile.isEmpty() || parser.isSet(analysisOption) ||
         parser.isSet(levelOption) || parser.isSet(moveOption) || a.viability.asked ||
         (parser.isSet(formatOption) && a.format != BatchFormat::Csv)))
        return usageError(QString::fromUtf8("--cenarios: a saída é um CSV de resultados; não se combina com "
                                            "--relatorio, --memoria, --analise, --nivel, --sensibilidade, "
                                            "--viabilidade nem --formato texto ou json."));
    return {Request::Evaluate, a, {}};
}

// The arguments that do not survive decoding: bytes that are not valid in the system's file-name encoding
// become U+FFFD, and a project name so decoded would name another file or none. Read from the raw bytes,
// since a name that really holds U+FFFD is fine.
QStringList undecodableArguments(int argc, char* argv[]) {
    QStringList out;
    for (int i = 1; i < argc; ++i) {
        const QByteArray raw(argv[i]);
        const QString decoded = QFile::decodeName(raw);
        if (QFile::encodeName(decoded) != raw)
            out << decoded;
    }
    return out;
}

// Whether the line asks for the report or the calculation memo, read from the raw arguments before the
// application object exists:
// only then is the outputs plugin loaded, and that object the QApplication it makes (the report's chart is
// drawn with widgets). Past "--" everything
// is a project name, as the parser reads it. A value that merely looks like the option only costs the
// QApplication; the parser then refuses the line.
bool asksForReport(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg(argv[i]);
        if (arg == "--")
            return false;
        if (arg == "--relatorio" || arg.starts_with("--relatorio=") || arg == "--memoria" ||
            arg.starts_with("--memoria="))
            return true;
    }
    return false;
}

QtMessageHandler qtMessages = nullptr;

// Qt's notices while it makes the report (in English, about the session and the platform: "XDG_RUNTIME_DIR
// not set", missing fonts) would stand before the Portuguese messages of standard error in every run from
// cron; only its critical and fatal messages, about a run that cannot go on, are let through.
void quietQtNotices(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (type != QtCriticalMsg && type != QtFatalMsg)
        return;
    if (qtMessages)
        qtMessages(type, context, text);
    else
        writeError(text + QLatin1Char('\n'));
}

// The report of the evaluation, made by `outputs` whole in memory before anything is stored; the
// Portuguese message of a failure instead when it cannot be made.
struct ReportBytes {
    QByteArray pdf;
    QString error;
};

ReportBytes makeReport(ResultOutputs& outputs, const QString& file, const EvaluationRecord& record,
                       const ReportDetails& details) {
    ReportBytes out;
    try {
        out.pdf = outputs.evaluationReportPdf(record, details);
    } catch (const std::exception&) {
        // Said below as a report that could not be made.
    }
    if (out.pdf.isEmpty())
        out.error = QStringLiteral("Não foi possível gravar o arquivo %1: o relatório não pôde ser gerado")
                        .arg(QDir::toNativeSeparators(file));
    return out;
}

// The report's bytes stored into `file` as the tables are, so that a crash leaves the old file or the new
// one, and never over a file of the project `project` or of any other (outputdestination.h). The
// Portuguese message of a failure, nullopt when it was stored.
std::optional<QString> storeReport(const QString& file, const QByteArray& pdf, const QString& project,
                                   StoreSync& sync) {
    try {
        storeOutputFile(file, pdf, project, sync);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return std::nullopt;
}

// The command asks nothing: it opens the project named on the command line.
class BatchUi : public UserDialogs {
public:
    std::optional<QString> askNewFileName() override { return std::nullopt; }
    std::optional<QString> askOpenFileName() override { return std::nullopt; }
    std::optional<QString> askDeleteFileName() override { return std::nullopt; }
    void showMessage(const QString& text) override { writeError(text + QLatin1Char('\n')); }
    bool confirm(const QString&) override { return false; }
    void showError(const QString& text) override { writeError(text + QLatin1Char('\n')); }
};

// Drops the records that were put into editing by the opening and never changed, so that closing stores
// only what the sweep wrote.
void dropUnchangedEdits(ProjectTables& c) {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c.table(t);
        if (table.isOpen() && table.isEditing() && !table.isModified())
            table.cancel();
    }
}

// On a failure nothing more is stored: the command holds no typed values, and a record the failed sweep
// left in editing would otherwise be stored by the closing after the message said what was stored.
void dropEdits(ProjectTables& c) {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c.table(t);
        if (table.isOpen() && table.isEditing())
            table.cancel();
    }
}

int fail(ProjectFiles& files, ProjectTables& c, const QString& message, int code = exitRefused) {
    writeError(message + QLatin1Char('\n'));
    try {
        dropEdits(c);
        files.closeProject();
    } catch (const std::exception& e) {
        writeError(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
    return code;
}

// The settings of the analyses asked for on the command line, for `option`.
AnalysisSettings analysisSettings(const Arguments& a, MotorOption option) {
    return AnalysisSettings{option, a.analysisLevel, a.movePercent, a.expectedIncrease};
}

// "--motor ambos": every motor option evaluated in memory, as evaluateRecord() does, nothing written.
struct EveryOption {
    std::vector<OptionEvaluation> options;  // in the order of motorOptions
    std::optional<EvaluationRecord> chosen; // the record of the option the analyses are worked out for
    MotorOption chosenOption;               // and its option
    Analysis analysis;
    QString refusal; // the whole run is refused, and why
};

// An option is evaluated when the motor windows would evaluate it: the comparison finds its inputs
// complete and the checks made before a "Calcular" of that motor and tariff find nothing. A fault in the
// values every option shares (the main window's, the factors') refuses the whole run, as it refuses the
// run of one motor; so does a run in which no option can be evaluated. The analyses are worked out for the
// option that is cheapest at the level of --nivel (the earlier one in motorOptions on a tie): the one the
// comparison recommends there.
EveryOption evaluateEveryOption(const ProjectTables& c, const Arguments& a) {
    EveryOption out;
    const FactorChoice choice{a.factor, a.levels};
    std::vector<std::optional<ValueFault>> faults;
    for (MotorOption option : motorOptions) {
        std::optional<ValueFault> fault = firstImplausibleValue(c, option.motor, option.tariff, choice);
        if (fault && (fault->scope == RuleScope::Base || fault->scope == RuleScope::Factor)) {
            out.refusal = fault->message;
            return out;
        }
        faults.push_back(std::move(fault));
    }
    const AnalysisInputs in = readAnalysisInputs(c, choice); // a blank level: DatabaseError
    if (in.levels.empty())
        throw DatabaseError(blankLevelMessage(a.factor, 1).toStdString());
    const MotorComparison comparison = compareMotors(in);

    QStringList reasons;
    const std::size_t level =
        static_cast<std::size_t>(std::min<int>(a.analysisLevel, int(in.levels.size())) - 1);
    std::optional<std::size_t> cheapest;
    for (std::size_t i = 0; i < motorOptions.size(); ++i) {
        const OptionCosts& costs = comparison.options[i];
        OptionEvaluation o{motorOptions[i], std::nullopt, {}, {}, {}};
        if (!costs.complete()) {
            o.note = costs.note();
            o.missingColumn = costs.missingColumn;
            o.missingCaption = costs.missingCaption;
        } else if (faults[i]) {
            o.note = faults[i]->message;
        } else {
            try {
                o.record = evaluateRecord(c, o.option.motor, o.option.tariff, choice);
            } catch (const ArithmeticError& e) {
                o.note = QString::fromUtf8(e.what());
            }
        }
        if (o.record) {
            if (!cheapest || costs.totals[level] < comparison.options[*cheapest].totals[level])
                cheapest = i;
        } else {
            reasons << optionHeading(o.option) + QStringLiteral(": ") + o.note;
        }
        out.options.push_back(std::move(o));
    }
    if (!cheapest) {
        out.refusal =
            QString::fromUtf8("Nenhuma opção de motor tem os valores completos para a avaliação.\n") +
            reasons.join(QLatin1Char('\n'));
        return out;
    }
    out.chosen = out.options[*cheapest].record;
    out.chosenOption = motorOptions[*cheapest];
    out.analysis = analyse(in, analysisSettings(a, motorOptions[*cheapest]));
    return out;
}

// Which of the levels a failed sweep left stored.
QString levelsStoredText(int levels) {
    if (levels <= 0)
        return QStringLiteral("Nenhum nível gravado.");
    if (levels == 1)
        return QStringLiteral("Nível 1 gravado.");
    return QStringLiteral("Níveis 1 a %1 gravados.").arg(levels);
}

// --cenarios: every row of the file evaluated in memory, the results CSV written as it is made; nothing is
// stored.
int portfolio(ProjectFiles& files, ProjectTables& c, const Arguments& a) {
    PortfolioRequest request{EvaluationRequest{a.motor, FactorChoice{a.factor, a.levels}, false},
                             a.everyMotor, a.expectedIncrease, a.separator};
    request.request.tariffChosen =
        tariffFromStored(c.mainTable().asInteger(column::MOTOR)) != Tariff::NotChosen;
    std::optional<int> outputError;
    std::optional<QString> failure;
    try {
        failure = runPortfolio(c, a.scenarios, request, [&](const QByteArray& bytes) {
            outputError = writeOutput(bytes);
            return !outputError;
        });
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    }
    if (outputError) {
        dropEdits(c);
        files.closeProject();
        return outputFailed(*outputError, false);
    }
    if (failure)
        return fail(files, c, *failure);
    try {
        dropEdits(c);
        files.closeProject();
    } catch (const std::exception& e) {
        writeError(QString::fromUtf8(e.what()) + QLatin1Char('\n'));
        return exitRefused;
    }
    return exitOk;
}

} // namespace

int main(int argc, char* argv[]) {
    // Past a file-size limit the system would end the program without a word; ignored, the write fails
    // and the store says why.
    std::signal(SIGXFSZ, SIG_IGN);
    holdStandardStreams();
    const QStringList undecodable = undecodableArguments(argc, argv);
    // The arguments as QCoreApplication::arguments() would give them. The application object sees only the
    // program's name: a QApplication would take "-platform", "-display" and its other options out of the
    // line for itself.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QFile::decodeName(argv[i]);
    static int qtArgc = 1;
    static std::array<char*, 2> qtArgv{argv[0], nullptr};

    // The report is made by the outputs plugin, with a QApplication it makes, and never needs a display: it
    // is drawn off screen whatever platform the environment names (one that needs a display the command has
    // not would end it). Without the report the command stays on QtCore and loads none of the plugin's
    // libraries.
    std::unique_ptr<QCoreApplication> app;
    ResultOutputs* outputs = nullptr;
    QString outputsError;
    if (asksForReport(argc, argv)) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qtMessages = qInstallMessageHandler(quietQtNotices);
        outputs = outputsPlugin(&outputsError);
        if (outputs)
            app = outputs->newApplication(qtArgc, qtArgv.data());
    }
    if (!app)
        app = std::make_unique<QCoreApplication>(qtArgc, qtArgv.data());
    const Parsed parsed = parse(arguments);
    switch (parsed.request) {
    case Request::Help:
        return print(QString::fromUtf8(usageText));
    case Request::Version:
        return print(QStringLiteral("jaravel-avaliar " JARAVEL_VERSION "\n"));
    case Request::Usage:
        writeError(QString::fromUtf8(usageText));
        if (!parsed.problem.isEmpty())
            writeError(parsed.problem + QLatin1Char('\n'));
        return exitUsage;
    case Request::Evaluate:
        break;
    }
    Arguments a = parsed.arguments;
    if (undecodable.contains(a.project)) {
        writeError(
            QStringLiteral("O nome do arquivo %1 tem caracteres que o programa não consegue representar; "
                           "renomeie o arquivo.\n")
                .arg(a.project));
        return exitRefused;
    }
    // Decoded, such a name would put the report under another name.
    if (!a.reportFile.isEmpty() && undecodable.contains(a.reportFile)) {
        writeError(QStringLiteral("O nome do relatório %1 tem caracteres que o programa não consegue "
                                  "representar; escolha outro nome.\n")
                       .arg(a.reportFile));
        return exitRefused;
    }
    if (!a.memoFile.isEmpty() && undecodable.contains(a.memoFile)) {
        writeError(
            QStringLiteral("O nome da memória de cálculo %1 tem caracteres que o programa não consegue "
                           "representar; escolha outro nome.\n")
                .arg(a.memoFile));
        return exitRefused;
    }
    // The results could be shown nowhere: leave the project as it is.
    if (stdoutClosed)
        return outputFailed(EBADF, false);
    // A report or a memo that may not go where it was asked (a file of this project or of another, a link, a
    // device), or a memo whose name says no kind of file it can be written as, is refused before the sweep,
    // so that the project stays as it was; so is either without the outputs plugin that draws it.
    for (const auto& [file, isMemo] : {std::pair{a.reportFile, false}, std::pair{a.memoFile, true}}) {
        if (file.isEmpty())
            continue;
        std::optional<QString> refused = outputDestinationRefusal(file, a.project);
        if (!refused && isMemo && !memoFileKind(file))
            refused = memoFileKindRefusal(file);
        if (!refused && !outputs)
            refused = outputsMissingMessage(outputsError);
        if (refused) {
            writeError(*refused + QStringLiteral("\nO projeto não foi alterado.\n"));
            return exitRefused;
        }
    }

    ProjectTables c;
    BatchUi ui;
    ProjectFiles files(c, ui);
    try {
        files.openProjectFile(a.project);
    } catch (const ProjectInUseError& e) {
        writeError(openFailureText(e) + QLatin1Char('\n'));
        return exitRefused;
    } catch (const DatabaseError& e) {
        return fail(files, c, openFailureText(e));
    }
    if (!a.scenarios.portfolioFile.isEmpty())
        return portfolio(files, c, a);
    // --definir and --cenario: the evaluation reads the changed values from a copy of the tables held in
    // memory, and nothing is stored.
    ChangedValues changed;
    if (a.scenarios.changesValues()) {
        changed = changedValues(c, a.scenarios,
                                EvaluationRequest{a.motor, FactorChoice{a.factor, a.levels}, false});
        if (!changed.evaluator && changed.usage) {
            dropEdits(c);
            files.closeProject();
            writeError(QString::fromUtf8(usageText) + changed.refusal + QLatin1Char('\n'));
            return exitUsage;
        }
        if (!changed.evaluator)
            return fail(files, c, changed.refusal);
        if (changed.motor && !a.everyMotor)
            a.motor = *changed.motor;
    }
    const ProjectTables& values = changed.evaluator ? changed.evaluator->tables() : c;
    const bool stores = !a.everyMotor && !changed.evaluator;

    // Everything the command reports is worked out first, in memory, while nothing is stored: the one
    // record of this evaluation (every output below is written from it; with "ambos", the record of the
    // option the analyses are worked out for, the report's, beside the others in `every`), the
    // production-increase table, the analyses, the report's bytes and the output. Any failure up to there
    // leaves the project as it was.
    std::optional<EvaluationRecord> record;
    std::optional<Analysis> analysis;
    std::optional<Investment> viable; // "Vale o investimento?", of the option the analyses are for
    EveryOption every;
    ReportDetails reportDetails;
    const FactorChoice choice{a.factor, a.levels};
    EvaluationRequest request{a.motor, choice, false};
    try {
        if (a.everyMotor) {
            every = evaluateEveryOption(values, a);
            if (!every.refusal.isEmpty())
                return fail(files, c, every.refusal);
            record = every.chosen;
            analysis = every.analysis;
            reportDetails.analysis = every.analysis;
            if (a.viability.asked)
                viable = investment(values, choice, every.chosenOption, a.viability.settings);
        } else {
            // The tariff counts as chosen when the project has one (MOTOR 0 or 1); a new project holds 100.
            request.tariffChosen =
                tariffFromStored(values.mainTable().asInteger(column::MOTOR)) != Tariff::NotChosen;
            const Evaluation e = evaluateInMemory(values, request);
            const SweepResult& r = e.sweep;
            // The sweep is not run when a level fails: no level is stored.
            if (r.status == SweepStatus::Failed)
                return fail(files, c, r.message + QLatin1Char('\n') + levelsStoredText(0));
            if (r.status != SweepStatus::Completed || !e.record)
                return fail(files, c, r.message);
            record = e.record;
            if (!record->increase.failed) {
                if (a.analyses)
                    analysis = analyse(values, choice, analysisSettings(a, optionOf(*record)));
                if (a.viability.asked)
                    viable = investment(values, choice, optionOf(*record), a.viability.settings);
                // The report's analyses, with the settings asked for: the same as the output's when they
                // were asked for too.
                if (!a.reportFile.isEmpty())
                    reportDetails.analysis =
                        analysis ? *analysis
                                 : analyse(values, choice, analysisSettings(a, optionOf(*record)));
            }
        }
    } catch (const std::exception& e) {
        return fail(files, c, QString::fromUtf8(e.what()));
    }
    if (record->increase.failed)
        return fail(files, c, record->increase.error);
    // A setting the project's values refuse (a loan's term past the level's system life) is an argument
    // refused, as the settings refused before the project was opened.
    if (viable && viable->problem)
        return fail(files, c, viabilityProblemText(InvestmentProblem{*viable->problem, viable->error}),
                    exitUsage);
    ReportBytes report;
    if (!a.reportFile.isEmpty()) {
        // With --viabilidade the report carries the investment the output shows.
        reportDetails.investment = viable;
        report = makeReport(*outputs, a.reportFile, *record, reportDetails);
        if (!report.error.isEmpty())
            return fail(files, c, report.error + QStringLiteral("\nO projeto não foi alterado."));
    }
    QByteArray memo;
    if (!a.memoFile.isEmpty()) {
        MemoOptions options;
        if (a.levelGiven)
            options.level = a.analysisLevel;
        // With --viabilidade, the investment the output shows, with its formulas.
        options.investment = viable;
        try {
            memo = outputs->calculationMemoFile(calculationMemo(*record, options), *memoFileKind(a.memoFile));
        } catch (const std::exception&) {
            // Said below as a memo that could not be made.
        }
        if (memo.isEmpty())
            return fail(
                files, c,
                QStringLiteral("Não foi possível gravar o arquivo %1: a memória de cálculo não pôde ser "
                               "gerada.\nO projeto não foi alterado.")
                    .arg(QDir::toNativeSeparators(a.memoFile)));
    }
    const QByteArray out = a.everyMotor ? everyMotorOutput(a.format, record->projectFile, every.options,
                                                           every.analysis, a.separator, viable)
                                        : singleMotorOutput(a.format, *record, analysis, a.separator, viable);

    // Then the results go into the project (one motor; "ambos" stores nothing): the sweep writes what the
    // record holds, and its table file is replaced once, crash-safely.
    if (stores) {
        try {
            const SweepResult r = runEvaluation(c, request);
            if (r.status == SweepStatus::Failed)
                return fail(files, c, r.message + QLatin1Char('\n') + levelsStoredText(r.levelsDone));
            if (r.status != SweepStatus::Completed)
                return fail(files, c, r.message);
        } catch (const std::exception& e) {
            return fail(files, c, QString::fromUtf8(e.what()));
        }
    }
    const QString storedNote =
        stores ? QStringLiteral("\nOs resultados foram gravados no projeto.") : QString();
    try {
        // Nothing else is stored: what the opening put into editing and nobody changed is dropped.
        if (!stores)
            dropEdits(c);
        else
            dropUnchangedEdits(c);
        files.closeProject();
    } catch (const std::exception& e) {
        return fail(files, c, QString::fromUtf8(e.what()) + storedNote);
    }

    // What can only fail once the results are stored, each saying so: the report's file, then standard
    // output (a report that cannot be stored leaves standard output empty, as every other failure does).
    if (!a.reportFile.isEmpty()) {
        if (const std::optional<QString> error =
                storeReport(a.reportFile, report.pdf, a.project, c.storeSync())) {
            writeError(*error + storedNote + QLatin1Char('\n'));
            return exitRefused;
        }
    }
    if (!a.memoFile.isEmpty()) {
        if (const std::optional<QString> error = storeReport(a.memoFile, memo, a.project, c.storeSync())) {
            const QString reportNote = a.reportFile.isEmpty()
                                           ? QString()
                                           : QStringLiteral("\nO relatório foi gravado em %1.")
                                                 .arg(QDir::toNativeSeparators(a.reportFile));
            writeError(*error + storedNote + reportNote + QLatin1Char('\n'));
            return exitRefused;
        }
    }
    if (!changed.note.isEmpty())
        writeError(changed.note + QLatin1Char('\n'));
    if (const std::optional<int> error = writeOutput(out))
        return outputFailed(*error, stores, a.reportFile, a.memoFile);
    return exitOk;
}
