// The batch command's evaluations of changed values, all in memory and storing nothing: --definir
// COLUNA=VALOR (repeatable), --cenario NOME (a scenario of the project's scenarios file), --cenarios
// ARQUIVO.csv (a portfolio, one results CSV) and --processos N (its threads).
#pragma once

#include "project/projecttables.h"
#include "project/scenario.h"
#include "results/scenarioevaluation.h"
#include "results/scenarioportfolio.h"

#include <QByteArray>
#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace jaravel {

struct ScenarioArguments {
    std::vector<ValueChange> definitions; // --definir, in order; a column given twice takes the last value
    QStringList definitionTexts;          // as typed, for the messages, one per change
    std::optional<QString> scenarioName;  // --cenario
    QString portfolioFile;                // --cenarios; empty: none
    int processes = 0;                    // --processos; 0: every core

    // The evaluation is of changed values: nothing is stored.
    bool changesValues() const { return !definitions.empty() || scenarioName || !portfolioFile.isEmpty(); }
};

// The options, made once, added to the command's parser and read back from it.
class ScenarioOptions {
public:
    ScenarioOptions();
    QList<QCommandLineOption> options() const;
    // Reads the options of a parsed line into `out`. nullopt when they are usable; else the usage problem, a
    // line naming the option and what it takes (empty: the usage text says enough).
    std::optional<QString> read(const QCommandLineParser& parser, ScenarioArguments& out) const;
    // Whether any of them was given.
    bool anySet(const QCommandLineParser& parser) const;

private:
    QCommandLineOption define_, scenario_, portfolio_, processes_;
};

// The project's values with the changes of --cenario (first) and --definir (over them) applied, for the
// evaluation to read instead of the project's tables.
struct ChangedValues {
    std::unique_ptr<ScenarioEvaluator> evaluator; // its tables() hold the changed values
    std::optional<Motor> motor;                   // the named scenario's motor, when it has one
    // Why they cannot be used, as a whole message; `usage` for a value refused by its rule (exit 2: the
    // option and the value named), otherwise a failure to read the scenarios (exit 1).
    QString refusal;
    bool usage = false;
    // The one line standard error gets: nothing is stored.
    QString note;
};
ChangedValues changedValues(const ProjectTables& project, const ScenarioArguments& arguments,
                            const EvaluationRequest& request);

// --cenarios: reads and parses the file, evaluates every row (on `processes` threads, every core for 0) and
// hands the results CSV to `write` (the byte-order mark and the heading first, then a block of lines at a
// time, in the file's order). Returns the Portuguese message of a file that cannot be used, an empty text
// when `write` returned false (standard output failed: its caller says why), nullopt when every row was
// written.
std::optional<QString> runPortfolio(const ProjectTables& project, const ScenarioArguments& arguments,
                                    const PortfolioRequest& request,
                                    const std::function<bool(const QByteArray&)>& write);

} // namespace jaravel
