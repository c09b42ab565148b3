/*
 * Reads a CSV text as scenarios over the columns its header names, evaluates them over one
 * project's values and makes the CSV lines of the results. A fault in the header or the text as a
 * whole throws, while a fault in one row stays in that scenario's `error` and comes out as a
 * result line of its own. evaluatePortfolio deals blocks of scenarios to threads, each with its
 * own evaluator, and hands the finished text on in file order. It does not write the heading: the
 * caller takes that from portfolioHeading with the same request, as an expected increase adds a
 * column to both.
 */
#include "results/scenarioportfolio.h"

#include "results/csv.h"
#include "results/investment.h"
#include "results/numberformat.h"
#include "results/scenariofile.h"

#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <thread>

namespace jaravel {

namespace {

[[noreturn]] void refuse(const QString& shownName, const QString& why) {
    throw ScenarioFileError(
        QStringLiteral("O arquivo de cenários %1 não pode ser usado: %2.").arg(shownName, why).toStdString());
}

// The fields of one line, unquoted; nullopt for a quote left open.
std::optional<QStringList> splitFields(const QString& line) {
    // Gives one field more than there are separators outside quotes, so a blank line gives one
    // blank field and "a;b;" gives three. For the line "a ""b""";2 the fields are a "b" and 2.
    QStringList fields;
    QString field;
    bool quoted = false;
    // Set once the field has had its quoted part, until the next separator. A further quote in
    // that field is then plain text, as is one after other text: 5" stays 5".
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // A doubled quote inside quotes stands for one; the second is skipped so that it
                // does not close the field.
                if (i + 1 < line.size() && line[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == QLatin1Char(';')) {
            fields << field;
            field.clear();
            wasQuoted = false;
        } else if (c == QLatin1Char('"') && !wasQuoted && field.trimmed().isEmpty()) {
            // Drops the blanks before the opening quote, the only text that can be there.
            field.clear();
            quoted = wasQuoted = true;
        } else {
            field += c;
        }
    }
    // The text is cut into lines before it gets here, so a quoted field cannot run over a line
    // break: its first line ends with the quote open.
    if (quoted)
        return std::nullopt;
    fields << field;
    return fields;
}

// A text of the file as it is quoted back in a message: at most 40 characters.
QString quotedText(const QString& text) {
    return QLatin1Char('"') + (text.size() > 40 ? text.left(40) + QStringLiteral("…") : text) +
           QLatin1Char('"');
}

QString motorText(MotorOption option) {
    if (option.motor == Motor::Electric && option.tariff == Tariff::NotChosen)
        return QString::fromUtf8("Motor elétrico");
    return optionHeading(option);
}

} // namespace

Portfolio parsePortfolio(const QByteArray& bytes, const QString& shownName) {
    // Checked before decoding, which makes a second and, for plain ASCII, twice as large copy of
    // the text. A file of exactly the maximum passes.
    if (bytes.size() > maximumPortfolioBytes)
        refuse(shownName, QStringLiteral("tem mais de %1 MiB").arg(maximumPortfolioBytes / (1024 * 1024)));
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    // The decoding runs when the result becomes a QString, so hasError() can only be asked after
    // this line.
    const QString text = decoder.decode(view);
    if (decoder.hasError())
        refuse(shownName, QStringLiteral("não está em UTF-8"));
    // Empty lines are kept in the list, so index i is always line i + 1 of the file. A final line
    // break only adds an empty last line, skipped below.
    const QStringList lines = text.split(QLatin1Char('\n'));

    const auto lineText = [&](qsizetype i) {
        QString line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        return line;
    };
    Portfolio out;
    if (lines.isEmpty() || lineText(0).trimmed().isEmpty())
        refuse(shownName,
               QStringLiteral("a primeira linha, o cabeçalho com os nomes das colunas, está vazia"));
    const std::optional<QStringList> header = splitFields(lineText(0));
    if (!header)
        refuse(shownName, QStringLiteral("o cabeçalho tem aspas sem fechamento"));
    // Stays -1 when the header has no name column. That column is not in out.columns, so positions
    // there differ from positions in the row: the header PPAL;cenario;MOTOR gives nameField 1,
    // columns PPAL and MOTOR, and valueField 0 and 2.
    int nameField = -1;
    std::vector<int> valueField; // the field of each of out.columns
    for (qsizetype i = 0; i < header->size(); ++i) {
        const QString name = header->at(i).trimmed();
        // A separator at the end of the header is refused here too: "PPAL;" has a second field
        // with no name.
        if (name.isEmpty())
            refuse(shownName, QStringLiteral("o campo %1 do cabeçalho não tem nome").arg(i + 1));
        if (name.compare(QLatin1String(portfolioNameColumn), Qt::CaseInsensitive) == 0) {
            if (nameField >= 0)
                refuse(shownName, QStringLiteral("a coluna %1 aparece duas vezes no cabeçalho").arg(name));
            nameField = static_cast<int>(i);
            continue;
        }
        // Upper case before the checks, so that "ppal" and "PPAL" are the same column and count as
        // a duplicate.
        const std::string column = name.toUpper().toStdString();
        if (std::optional<QString> problem = scenarioColumnProblem(column))
            refuse(shownName, QStringLiteral("no cabeçalho, %1 (use os nomes das colunas, como PPAL, ou %2)")
                                  .arg(*problem, QLatin1String(portfolioNameColumn)));
        if (std::find(out.columns.begin(), out.columns.end(), column) != out.columns.end())
            refuse(shownName, QStringLiteral("a coluna %1 aparece duas vezes no cabeçalho").arg(name));
        out.columns.push_back(column);
        valueField.push_back(static_cast<int>(i));
    }

    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lineText(i);
        // Only a line of nothing but blanks is skipped. A line of bare separators, as ";;" under
        // three columns, is a scenario that changes nothing.
        if (line.trimmed().isEmpty())
            continue;
        // Tested before a row is added: row 1,000,000 passes and the next one refuses the file.
        // Rows with an error count, skipped lines do not.
        if (out.scenarios.size() >= static_cast<std::size_t>(maximumPortfolioScenarios))
            refuse(shownName, QStringLiteral("tem mais de 1.000.000 cenários"));
        const int number = static_cast<int>(i + 1);
        PortfolioScenario s;
        s.line = number;
        // Stands when the row gives no name, and for a row with an open quote or a wrong field
        // count, whose fields cannot be matched to the columns.
        s.scenario.name = QStringLiteral("linha %1").arg(number);
        const std::optional<QStringList> fields = splitFields(line);
        if (!fields) {
            s.error = QStringLiteral("linha %1: aspas sem fechamento").arg(number);
        } else if (fields->size() != header->size()) {
            s.error = QStringLiteral("linha %1: %2 campos, o cabeçalho tem %3")
                          .arg(number)
                          .arg(fields->size())
                          .arg(header->size());
        } else {
            // Set before the values are read, so a row with a bad number is still reported under
            // its own name. Names may repeat here, unlike in the project's scenarios file.
            if (nameField >= 0 && !fields->at(nameField).trimmed().isEmpty())
                s.scenario.name = fields->at(nameField).trimmed();
            for (std::size_t c = 0; c < out.columns.size(); ++c) {
                const QString field = fields->at(valueField[c]).trimmed();
                if (field.isEmpty())
                    continue; // the project's value
                // Only the form of the number is checked. Its range is checked by the evaluator,
                // whose refusal comes out in the row's result line.
                const TypedNumber n = readTypedNumber(field);
                if (n.kind != TypedNumber::Kind::Number) {
                    s.error = QStringLiteral("linha %1, coluna %2: %3 não é um número")
                                  .arg(number)
                                  .arg(QString::fromStdString(out.columns[c]), quotedText(field));
                    // A row with an error holds no changes rather than the ones before the bad
                    // field. Only the first bad field is reported.
                    s.scenario.changes.clear();
                    break;
                }
                s.scenario.changes.push_back(ValueChange{out.columns[c], n.value});
            }
        }
        out.scenarios.push_back(std::move(s));
    }
    return out;
}

// The fields must match those of portfolioLines in number and order: five up to the cost, one for
// each productivity row, the VPL when asked for, then the error. With six rows that is 12, or 13
// with the VPL.
QString portfolioHeading(Factor k, const PortfolioRequest& request) {
    const FactorInfo& info = factorInfo(k);
    QStringList fields{QLatin1String(portfolioNameColumn), QStringLiteral("motor"), QStringLiteral("nivel"),
                       QStringLiteral("%1 (%2)").arg(uiText(info.caption), uiText(info.unit)),
                       QStringLiteral("Custo Total Anual (R$/ha/ano)")};
    for (int row = 1; row <= productivityRows; ++row)
        fields << QString::fromUtf8("Acréscimo na produtividade %1 (%)").arg(row);
    if (request.expectedIncrease)
        fields << QStringLiteral("VPL na produtividade 1 (R$/ha)");
    fields << QStringLiteral("erro");
    return csvLine(fields);
}

QString portfolioLines(ScenarioEvaluator& evaluator, const PortfolioScenario& scenario,
                       const PortfolioRequest& request) {
    // The blank fields between the level and the reason: the factor, the cost, the increases and
    // perhaps the VPL. With six productivity rows that is 8 or 9, which keeps the reason under
    // `erro`.
    const int blanks = 2 + productivityRows + (request.expectedIncrease ? 1 : 0);
    const auto errorLine = [&](const QString& motor, const QString& why) {
        QStringList fields{scenario.scenario.name, motor, QString()};
        for (int i = 0; i < blanks; ++i)
            fields << QString();
        fields << why;
        return csvLine(fields);
    };
    // Gives a single line with no motor, even when every motor was asked for, as nothing is
    // evaluated.
    if (!scenario.error.isEmpty())
        return errorLine(QString(), scenario.error);

    std::vector<std::optional<MotorOption>> options; // none: the motor of the request or the scenario
    if (request.everyMotor)
        options.assign(motorOptions.begin(), motorOptions.end());
    else
        options.push_back(std::nullopt);
    QString out;
    for (const std::optional<MotorOption>& option : options) {
        ScenarioEvaluation e;
        if (option) {
            // A copy, so that what is set for one option does not reach the next.
            Scenario s = scenario.scenario;
            s.motor = option->motor;
            // The tariff is passed as a change of MOTOR, so for the electric options it is the
            // option's tariff that counts, not one given in the row. The diesel option leaves the
            // row's changes as they are.
            if (option->motor == Motor::Electric)
                setChange(s, column::MOTOR, storedValue(option->tariff));
            // The option itself names the tariff, so it counts as chosen whatever the request
            // says.
            EvaluationRequest r = request.request;
            r.tariffChosen = true;
            e = evaluator.evaluate(s, r);
        } else {
            e = evaluator.evaluate(scenario.scenario, request.request);
        }
        const QString motor = motorText(option ? *option : e.option);
        // A refusal or failure costs only this option its results; the other options are still
        // evaluated.
        if (!e.evaluation.record) {
            out += errorLine(motor, e.evaluation.sweep.message);
            continue;
        }
        const EvaluationRecord& record = *e.evaluation.record;
        const QChar mark = request.mark;
        // The VPL of every level at the table's first productivity, each level with its own horizon and
        // rate, as "Vale o investimento?" works it out for that level.
        std::optional<Investment> invested;
        // Worked out once for the option, as the result holds every level; the loop below picks
        // its own by index.
        if (request.expectedIncrease && e.analysis) {
            InvestmentSettings settings;
            settings.expectedIncrease = request.expectedIncrease;
            invested = investment(*e.analysis, e.option, settings);
        }
        for (std::size_t i = 0; i < record.levels.size(); ++i) {
            const RecordLevel& level = record.levels[i];
            // Null when the increase table has no column for this level. The cost then comes from
            // the level's own total and the increases stay blank.
            const IncreaseColumn* column =
                i < record.increase.columns.size() ? &record.increase.columns[i] : nullptr;
            QStringList fields{scenario.scenario.name, motor, QString::number(level.number),
                               formatGeneral(level.value, mark),
                               formatMoney(column ? column->cost : level.terms.CTOTAL, mark)};
            // Adds a field for each row even when there is no percentage, so that the VPL and the
            // error stay in their columns.
            for (int row = 0; row < productivityRows; ++row)
                fields << (column && row < static_cast<int>(column->percentages.size())
                               ? formatPercentage(column->percentages[static_cast<std::size_t>(row)], mark)
                               : QString());
            // A level's line keeps its cost even when the increases or the VPL failed. There is
            // room for one reason: that of the increases goes first, that of the VPL only when
            // there is none.
            QString error = record.increase.failed ? record.increase.error : QString();
            if (request.expectedIncrease) {
                const bool shown = invested && invested->ok() && i < invested->npvByLevel.size();
                fields << (shown ? formatMoney(invested->npvByLevel[i][0], mark) : QString());
                if (invested && !invested->ok() && error.isEmpty())
                    error = invested->error;
            }
            fields << error;
            out += csvLine(fields);
        }
    }
    return out;
}

bool evaluatePortfolio(const ProjectTables& project, const Portfolio& portfolio,
                       const PortfolioRequest& request, int threads,
                       const std::function<bool(const QByteArray&)>& write) {
    const std::size_t count = portfolio.scenarios.size();
    constexpr std::size_t block = 128;
    const std::size_t blocks = (count + block - 1) / block;
    // More threads than blocks would find nothing to do. 300 scenarios make (300 + 127) / 128 = 3
    // blocks, of 128, 128 and 44, so at most 3 threads. The inner maximum keeps the upper bound at
    // 1 for an empty portfolio, since clamp needs bounds in order; `write` is then not called and
    // the result is true.
    threads = std::clamp<int>(threads, 1, static_cast<int>(std::max<std::size_t>(blocks, 1)));
    // Each thread's own copy of the values, made here, before any thread runs: the project is only read.
    std::vector<std::unique_ptr<ScenarioEvaluator>> evaluators;
    for (int t = 0; t < threads; ++t)
        evaluators.push_back(std::make_unique<ScenarioEvaluator>(project));
    // Eight blocks for each thread are evaluated and written before the next ones start, which
    // bounds the text held: with 4 threads, 32 blocks or 4096 scenarios.
    const std::size_t window = static_cast<std::size_t>(threads) * 8;
    std::vector<QByteArray> done(window);
    for (std::size_t first = 0; first < blocks; first += window) {
        const std::size_t n = std::min(window, blocks - first);
        std::atomic<std::size_t> next{0};
        std::exception_ptr failure;
        std::atomic<bool> failed{false};
        const auto work = [&](ScenarioEvaluator& evaluator) {
            try {
                // The counter gives each block of the window to one thread, so no two write the
                // same slot of `done` and it needs no lock. After a failure the others finish
                // their block and take no more.
                for (std::size_t b; !failed && (b = next++) < n;) {
                    QString text;
                    // `b` counts within the window. With 2 threads the second window starts at
                    // block 16, so b = 3 is block 19, from scenario 2432. The last block ends at
                    // `count`.
                    const std::size_t from = (first + b) * block;
                    for (std::size_t i = from; i < std::min(count, from + block); ++i)
                        text += portfolioLines(evaluator, portfolio.scenarios[i], request);
                    done[b] = text.toUtf8();
                }
            } catch (...) {
                // An exception leaving a std::thread would end the program, so it is carried to
                // the calling thread. Only the first to fail stores it, and it is read after the
                // joins.
                if (!failed.exchange(true))
                    failure = std::current_exception();
            }
        };
        std::vector<std::thread> pool;
        // Starts at 1 because the calling thread works too, with evaluator 0. A last window of 3
        // blocks starts at most 2 more threads.
        for (int t = 1; t < threads && static_cast<std::size_t>(t) < n; ++t)
            pool.emplace_back(work, std::ref(*evaluators[static_cast<std::size_t>(t)]));
        work(*evaluators[0]);
        for (std::thread& t : pool)
            t.join();
        // Comes before the writing, so nothing of a window that failed is written; the windows
        // before it already were.
        if (failure)
            std::rethrow_exception(failure);
        // Runs on the calling thread alone, in block order, whichever thread finished first. The
        // exchange empties the slot, so its text is freed once written.
        for (std::size_t b = 0; b < n; ++b)
            if (!write(std::exchange(done[b], QByteArray())))
                return false;
    }
    return true;
}

} // namespace jaravel
