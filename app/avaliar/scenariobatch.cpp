/*
 * Turns changed values given on the command line into something the evaluation can read in place
 * of the project's tables. ScenarioOptions::read checks the parsed line and fills a
 * ScenarioArguments, and from there two separate paths lead on. changedValues lays the typed
 * values over a stored scenario and applies the result to one evaluator; runPortfolio parses a CSV
 * of scenarios and passes the results to a callback as they come. The read step refuses a line
 * that mixes the two, and both paths give the refusals they detect as text for the caller to
 * print.
 */
#include "app/avaliar/scenariobatch.h"

#include "costmodel/valuerules.h"
#include "project/paradox.h"
#include "results/csv.h"
#include "results/numberformat.h"
#include "results/scenariofile.h"

#include <QDir>

#include <algorithm>

#include <thread>

namespace jaravel {

ScenarioOptions::ScenarioOptions()
    : define_(QStringLiteral("definir"), QString(), QStringLiteral("COLUNA=VALOR")),
      scenario_(QStringLiteral("cenario"), QString(), QStringLiteral("NOME")),
      portfolio_(QStringLiteral("cenarios"), QString(), QStringLiteral("ARQUIVO")),
      processes_(QStringLiteral("processos"), QString(), QStringLiteral("N")) {}

QList<QCommandLineOption> ScenarioOptions::options() const {
    return {define_, scenario_, portfolio_, processes_};
}

bool ScenarioOptions::anySet(const QCommandLineParser& parser) const {
    return parser.isSet(define_) || parser.isSet(scenario_) || parser.isSet(portfolio_) ||
           parser.isSet(processes_);
}

std::optional<QString> ScenarioOptions::read(const QCommandLineParser& parser, ScenarioArguments& out) const {
    for (const QString& text : parser.values(define_)) {
        // Without "=" this is -1, and left(-1) gives the whole text: "PPAL" alone would look like
        // a valid column, so the test below checks the position as well as the name.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        // Upper case makes "ppal=1" and "PPAL=2" the same column for the duplicate search below.
        const QString column = text.left(equals).trimmed().toUpper();
        if (equals < 0 || column.isEmpty())
            return QString::fromUtf8("--definir %1: escreva COLUNA=VALOR, por exemplo PPAL=2,5.").arg(text);
        if (std::optional<QString> problem = scenarioColumnProblem(column.toStdString()))
            return QString::fromUtf8("--definir %1: %2 (use os nomes das colunas, como PPAL ou SALARIO).")
                .arg(text, *problem);
        const TypedNumber n = readTypedNumber(text.mid(equals + 1));
        if (n.kind != TypedNumber::Kind::Number)
            return QString::fromUtf8(
                       "--definir %1: o valor deve ser um número, com vírgula ou ponto decimal.")
                .arg(text);
        // A repeated column is overwritten in its place, so both lists keep one entry per column
        // at the same index: PPAL=1, SALARIO=2, PPAL=3 leaves PPAL 3 and SALARIO 2. changedValues
        // pairs value and text by that index.
        const std::string name = column.toStdString();
        bool replaced = false;
        for (std::size_t i = 0; i < out.definitions.size(); ++i)
            if (out.definitions[i].column == name) {
                out.definitions[i].value = n.value;
                out.definitionTexts[static_cast<qsizetype>(i)] = text;
                replaced = true;
            }
        if (!replaced) {
            out.definitions.push_back(ValueChange{name, n.value});
            out.definitionTexts << text;
        }
    }
    if (parser.isSet(scenario_)) {
        const QStringList names = parser.values(scenario_);
        if (names.size() != 1 || names.front().trimmed().isEmpty())
            return QString::fromUtf8("--cenario: dê o nome de um cenário do projeto, uma vez.");
        // Kept as typed, outer spaces included; changedValues compares it exactly with the stored
        // names.
        out.scenarioName = names.front();
    }
    if (parser.isSet(portfolio_)) {
        const QStringList files = parser.values(portfolio_);
        if (files.size() != 1 || files.front().isEmpty())
            return QString::fromUtf8("--cenarios: dê um arquivo CSV de cenários, uma vez.");
        out.portfolioFile = files.front();
    }
    if (parser.isSet(processes_)) {
        const QStringList values = parser.values(processes_);
        bool ok = false;
        // A repeated option leaves ok false, so the one test below covers repetition, text that is
        // no whole number and a number out of range.
        const int n = values.size() == 1 ? values.front().toInt(&ok) : 0;
        if (!ok || n < 1 || n > 256)
            return QString::fromUtf8(
                "--processos: o número de processos deve ser um número inteiro de 1 a 256.");
        // Must come after --cenarios has been read, since it looks at the stored file name and not
        // at the parser.
        if (out.portfolioFile.isEmpty())
            return QString::fromUtf8("--processos: só vale com --cenarios.");
        out.processes = n;
    }
    // runPortfolio looks at neither the definitions nor the scenario name, so without this refusal
    // they would be ignored silently.
    if (!out.portfolioFile.isEmpty() && (!out.definitions.empty() || out.scenarioName))
        return QString::fromUtf8(
            "--cenarios: não se combina com --definir nem com --cenario; ponha os valores "
            "nas colunas do arquivo.");
    return std::nullopt;
}

// Success is an evaluator with a note; a refusal comes back without an evaluator. The motor of a
// found scenario is returned even when one of its values is refused afterwards.
ChangedValues changedValues(const ProjectTables& project, const ScenarioArguments& arguments,
                            const EvaluationRequest& request) {
    ChangedValues out;
    std::vector<ValueChange> changes;
    // Runs parallel to `changes`: entry j says where value j came from. Whatever adds or replaces
    // a change must do the same here, or a refusal would blame the wrong option.
    QStringList texts;
    if (arguments.scenarioName) {
        std::vector<Scenario> scenarios;
        try {
            scenarios = readProjectScenarios(project);
        } catch (const DatabaseError& e) {
            out.refusal = QString::fromUtf8(e.what());
            return out;
        }
        const auto found = std::find_if(scenarios.begin(), scenarios.end(),
                                        [&](const Scenario& s) { return s.name == *arguments.scenarioName; });
        // `usage` stays false here, as for scenarios that cannot be read; only a value refused by
        // the evaluator sets it.
        if (found == scenarios.end()) {
            QStringList names;
            for (const Scenario& s : scenarios)
                names << QLatin1Char('"') + s.name + QLatin1Char('"');
            out.refusal = QString::fromUtf8("O projeto não tem o cenário \"%1\"; %2.")
                              .arg(*arguments.scenarioName,
                                   names.isEmpty() ? QString::fromUtf8("ele não tem cenários guardados")
                                                   : QString::fromUtf8("os seus cenários: ") +
                                                         names.join(QStringLiteral(", ")));
            return out;
        }
        changes = found->changes;
        for (std::size_t j = 0; j < changes.size(); ++j)
            texts << QString::fromUtf8("cenário \"%1\"").arg(found->name);
        out.motor = found->motor;
    }
    // Typed values win over the scenario's: PPAL 2 and SALARIO 10 with --definir PPAL=3 give PPAL
    // 3 and SALARIO 10, and a fault in PPAL is then blamed on --definir.
    for (std::size_t i = 0; i < arguments.definitions.size(); ++i) {
        const ValueChange& d = arguments.definitions[i];
        bool replaced = false;
        for (std::size_t j = 0; j < changes.size(); ++j)
            if (changes[j].column == d.column) {
                changes[j].value = d.value;
                texts[static_cast<qsizetype>(j)] =
                    QStringLiteral("--definir ") + arguments.definitionTexts[static_cast<qsizetype>(i)];
                replaced = true;
            }
        if (!replaced) {
            changes.push_back(d);
            texts << QStringLiteral("--definir ") + arguments.definitionTexts[static_cast<qsizetype>(i)];
        }
    }
    // The changes are applied under the scenario's motor when it has one. The caller's request is
    // left as it was, so the motor also goes back in out.motor.
    EvaluationRequest r = request;
    if (out.motor)
        r.motor = *out.motor;
    out.evaluator = std::make_unique<ScenarioEvaluator>(project);
    if (std::optional<ValueFault> fault = out.evaluator->apply(changes, r)) {
        // Named by what was typed: the option and its value, or the scenario that holds it.
        QString source;
        // A fault in a column set by --definir PPAL=2,5 begins "--definir PPAL=2,5: ". When the
        // faulty column is not among the changes, the message stands alone.
        for (std::size_t j = 0; j < changes.size(); ++j)
            if (changes[j].column == fault->column)
                source = texts[static_cast<qsizetype>(j)];
        out.refusal = (source.isEmpty() ? QString() : source + QStringLiteral(": ")) + fault->message;
        out.usage = true;
        out.evaluator.reset();
        return out;
    }
    // With both options given, the note names only the scenario.
    out.note = arguments.scenarioName
                   ? QString::fromUtf8("Cenário \"%1\" avaliado só em memória: nada foi gravado no projeto.")
                         .arg(*arguments.scenarioName)
                   : QString::fromUtf8("Valores de --definir usados só nesta avaliação: nada foi gravado no "
                                       "projeto.");
    return out;
}

std::optional<QString> runPortfolio(const ProjectTables& project, const ScenarioArguments& arguments,
                                    const PortfolioRequest& request,
                                    const std::function<bool(const QByteArray&)>& write) {
    // The parser gets this form of the path for its own messages, which are passed on unaltered
    // below; a read failure has the path added here.
    const QString shown = QDir::toNativeSeparators(arguments.portfolioFile);
    Portfolio portfolio;
    try {
        // The whole file is parsed before anything is written, so a file that cannot be used
        // produces no output at all.
        portfolio = parsePortfolio(paradox::readFileImage(arguments.portfolioFile), shown);
    } catch (const ScenarioFileError& e) {
        return QString::fromUtf8(e.what());
    } catch (const DatabaseError& e) {
        return QString::fromUtf8("O arquivo de cenários %1 não pode ser lido: %2")
            .arg(shown, QString::fromUtf8(e.what()));
    }
    int threads = arguments.processes;
    // hardware_concurrency may return 0 when the count is unknown; the maximum keeps at least one
    // thread.
    if (threads <= 0)
        threads = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    // The factor is dereferenced without a test, so the caller must have chosen one. The empty
    // text returned on a failed write still counts as a failure: only nullopt means success.
    if (!write(csvFile(portfolioHeading(*request.request.choice.factor, request))))
        return QString();
    if (!evaluatePortfolio(project, portfolio, request, threads, write))
        return QString();
    return std::nullopt;
}

} // namespace jaravel
