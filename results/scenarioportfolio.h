// A portfolio of scenarios: a CSV file whose rows are scenarios over one project's values, evaluated in
// memory on every core, and the one CSV of their results (the batch command's --cenarios).
//
// The file is untrusted: UTF-8 (a byte-order mark is skipped), ';' between fields, a field quoted as the
// program's CSV files quote it ("a;b", "a ""b"""), lines ended by LF or CRLF. The first line names the
// columns: any column a scenario may change (project/scenario.h; any case) and, optionally, `cenario` for
// the scenario's name. Each further line is one scenario: a blank field leaves the project's value, a
// number (decimal comma or point, readTypedNumber) sets it. Empty lines are skipped. A bad header, a file
// too large or with too many rows refuses the whole file; a row with a wrong field count or a field that is
// not a number is one scenario that cannot be evaluated, said in its row, and the others go on.
#pragma once

#include "project/projecttables.h"
#include "project/scenario.h"
#include "results/analysis.h"
#include "results/scenarioevaluation.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <vector>

namespace jaravel {

inline constexpr qsizetype maximumPortfolioBytes = 64 * 1024 * 1024;
inline constexpr int maximumPortfolioScenarios = 1000000;

// The name of the column that names the scenarios.
inline constexpr const char* portfolioNameColumn = "cenario";

struct PortfolioScenario {
    int line = 0;      // its line in the file, 1-based
    Scenario scenario; // the name given, or "linha N" without one
    QString error;     // why the row cannot be evaluated ("linha 5: ..."); empty when it can
};

struct Portfolio {
    std::vector<std::string> columns; // the value columns of the header, upper case, in its order
    std::vector<PortfolioScenario> scenarios;
};

// The scenarios of the file `shownName` holding `bytes`. Throws ScenarioFileError with the whole Portuguese
// message ("O arquivo de cenários x.csv não pode ser usado: a coluna XYZ do cabeçalho ...").
Portfolio parsePortfolio(const QByteArray& bytes, const QString& shownName);

// What every scenario is evaluated for.
struct PortfolioRequest {
    EvaluationRequest request;              // the motor of --motor, the factor and levels
    bool everyMotor = false;                // --motor ambos: each option of motorOptions
    std::optional<double> expectedIncrease; // with it, each level's VPL (investment.h)
    QChar mark = QLatin1Char(',');
};

// The heading line of the results (csvLine): cenario; motor; nivel; the factor with its unit; Custo Total
// Anual (R$/ha/ano); the six production increases (%); with an expected increase the VPL at the first
// productivity (R$/ha; investment.h, each level with its own horizon and rate); erro.
QString portfolioHeading(Factor k, const PortfolioRequest& request);

// The result lines of one scenario, evaluated by `evaluator` (csvLine each): one per option and level; an
// option (or the scenario) that cannot be evaluated gets one line with the reason in `erro`.
QString portfolioLines(ScenarioEvaluator& evaluator, const PortfolioScenario& scenario,
                       const PortfolioRequest& request);

// Every scenario of `portfolio` over the values of `project`, on `threads` threads (each with its own
// ScenarioEvaluator; at least 1), the lines in the order of the file whatever the threads. The lines are
// handed to `write` in that order, a block at a time as blocks are done, so that a large portfolio is
// not held whole in memory; `write` returns false to stop (standard output failed). Returns false when
// stopped.
bool evaluatePortfolio(const ProjectTables& project, const Portfolio& portfolio,
                       const PortfolioRequest& request, int threads,
                       const std::function<bool(const QByteArray&)>& write);

} // namespace jaravel
