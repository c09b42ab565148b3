// Named scenarios side by side: the project's values (the base) and each chosen scenario evaluated in memory
// over the same levels, with what each one changes, its total annual cost at every level, the production
// increase it needs at one productivity of the table, and the cheapest marked at each level. Simular's
// comparison, the report's section and the CSV show these numbers and these texts.
#pragma once

#include "costmodel/evaluation.h"
#include "project/projecttables.h"
#include "project/scenario.h"
#include "results/analysis.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace jaravel {

// The name the project's own values are compared under.
inline constexpr const char* baseScenarioName = "Projeto";

struct ComparedScenario {
    QString name;
    MotorOption option; // the motor and tariff it was evaluated with
    QStringList
        differences; // what it changes, one text a change ("Preço do palmito de primeira (R$/kg): 10")
    std::vector<double> totals;    // the total annual cost of each level, to the cent; empty when refused
    std::vector<double> increases; // the increase each level needs at the chosen productivity (%), to 0,01;
                                   // fewer where the production-increase table stopped
    double productivity = 0;       // that productivity, kg/ha, to 0,1 (a scenario may change the range)
    // With an expected increase: the VPL of each level at that productivity (investment.h, its defaults of
    // horizon and rate); empty without one, or when the investment is refused (`npvError` says why).
    std::vector<double> npv;
    QString npvError;
    QString error; // why it could not be evaluated (the value rules' words); empty when done

    bool done() const { return error.isEmpty(); }
};

struct ScenarioComparison {
    Factor factor = Factor::Evapotranspiration;
    std::vector<double> levels;              // the chosen factor's level values, rows 1..n
    int productivityRow = 1;                 // 1..6: the row of the production-increase table compared
    double productivity = 0;                 // its productivity, kg/ha, to 0,1 (the base's)
    std::vector<ComparedScenario> scenarios; // the base first, then the scenarios in the order given
    std::vector<int> cheapest;              // at each level the index of the cheapest done scenario; -1: none
    std::optional<double> expectedIncrease; // %, when the VPL is compared
};

// The text of one change: the value's name with its unit and the value ("Preço do palmito de primeira
// (R$/kg): 10"); the tariff and the motor by their names ("Tarifa Convencional A", "Motor Diesel").
QString changeText(const ValueChange& change, QChar mark);
// Every change of `scenario`, its motor first; empty for none.
QStringList changeTexts(const Scenario& scenario, QChar mark);

// The base and `scenarios` evaluated for `request` (the evaluation shown: its motor, factor and level count)
// over the project's values, nothing written; `productivityRow` (1..6, clamped) chooses the productivity
// whose increase is compared; with `expectedIncrease` (%) the VPL of each level at that productivity is
// compared too. `mark` writes the changes' texts.
ScenarioComparison compareScenarios(const ProjectTables& project, const EvaluationRequest& request,
                                    const std::vector<Scenario>& scenarios, int productivityRow, QChar mark,
                                    std::optional<double> expectedIncrease = std::nullopt);

// The comparison as a table of texts (the window, the report): the units and the productivity in the
// subtitle, a column a scenario, rows "O que muda",
// "Motor", the total cost of each level (the cheapest marked "(mais barato)", each of them on a tie), the
// increase of each level at the productivity chosen and, with an expected increase, the VPL of each level
// there; the scenarios that could not be evaluated in the notes.
AnalysisTable scenarioComparisonTable(const ScenarioComparison& comparison, QChar mark);

// The report's section: the base and every scenario the open project keeps, compared for the evaluation of
// `record` at the table's first productivity (with the VPL when `expectedIncrease` is given), in the report's
// comma. None when the project keeps no scenarios; a scenarios file that cannot be read gives a table with
// its message as the only note.
std::optional<AnalysisTable> reportScenarioComparison(const ProjectTables& project,
                                                      const EvaluationRecord& record,
                                                      std::optional<double> expectedIncrease);

// The table as CSV for Brazilian spreadsheets (csvFile): its title, subtitle, headings, rows and notes.
QByteArray scenarioComparisonCsv(const ScenarioComparison& comparison, QChar mark);

} // namespace jaravel
