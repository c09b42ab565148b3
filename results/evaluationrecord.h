// The record of one evaluation: made once, when the evaluation runs ("Calcular" in a motor window, the
// batch command), and the only thing every output shows. The results window's two grids, the chart, the
// PDF report, the CSV and JSON exports and the batch command's text all write their numbers from it, with
// the formatters of numberformat.h; none computes a number again and none reads a text back.
#pragma once

#include "costmodel/costmodel.h"
#include "costmodel/evaluation.h"
#include "costmodel/sweeps.h"
#include "project/captions.h"
#include "project/factors.h"
#include "project/projecttables.h"
#include "results/economics.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

inline constexpr int productivityRows = 6;
inline constexpr const char* cornerText = "Prod./Custo";

// One input of the evaluation as the user typed it, with its caption and unit (captions.h).
struct RecordInput {
    std::string_view column; // the stored column (`SALARIO`, `ETC`, ...)
    QString caption;         // without the unit
    QString unit;            // "R$/mês", "mm/dia", ... ; empty when the value has none
    double value = 0;
};

// The inputs under one heading ("Produção e preço", "Tarifa Verde", "Variáveis de 1 nível", ...).
struct RecordInputGroup {
    QString heading;
    std::vector<RecordInput> inputs;
};

// One level of the chosen factor: its value and every term of the cost model computed for it.
struct RecordLevel {
    int number = 0; // 1..N: the row of the factor's table
    double value = 0;
    CostTerms terms;
};

// A term of the cost model as the outputs list it.
struct ShownTerm {
    Term term;
    std::string_view name; // `MOBRA`, ..., `CTOTAL`: the name of the field of CostTerms
    bool money;            // reais per hectare per year; otherwise a factor without unit (FRC, FRCREDE)
};

// The terms of the model of `motor` that the outputs show for every level, in the model's order: the
// electric model's twelve costs and factors, the diesel model's eight (it has no demand, consumption or
// network terms).
const std::vector<ShownTerm>& shownTerms(Motor motor);
// The value of a term in `terms`.
double shownValue(const CostTerms& terms, const ShownTerm& term);

// One column of the production-increase table: the total cost of its level and the percentage of each
// base productivity, each rounded as it is shown (numberformat.h), so that every output shows the numbers
// the percentages were worked out from.
struct IncreaseColumn {
    double cost = 0;                 // the level's total annual cost, to the cent
    std::vector<double> percentages; // rows 1..6 to 0,01; fewer in the column where the build stopped
};

// The production-increase table as numbers.
struct ProductionIncrease {
    std::array<double, productivityRows> productivities{}; // to 0,1
    // The columns reached, in order: those done, then the one where a failed build stopped (its cost and
    // the percentages before the failing row).
    std::vector<IncreaseColumn> columns;
    int columnsDone = 0; // columns completely worked out
    bool failed = false; // a zero denominator (or an overflow) stopped the build
    QString error;       // the Portuguese text of that fault
};

struct EvaluationRecord {
    QString projectFile; // the main file's name, without its folder
    QDateTime madeAt;    // when the evaluation ran, in UTC (the time zone is read only to show it)
    Motor motor = Motor::Electric;
    Tariff tariff = Tariff::NotChosen; // the electric motor's (MOTOR of the main record)
    std::optional<Factor> factor;      // none: no factor was chosen, only the productivities are worked out
    int levelCount = 0;                // N, the columns of the production-increase table
    std::vector<RecordInputGroup> inputGroups; // base inputs, labour, motor and tariff, single-valued factors
    std::vector<RecordLevel> levels;           // the rows the sweep used, 1..min(N, rows)
    ProductionIncrease increase;
    QString chartTitle; // the chart's title; empty when the table could not be worked out
    // The row of the factor's table a walk in step with the columns ends on (the results window marks
    // it): after column j row j, kept on the last row; on a failure the failing column's row; -1 when
    // there is no factor or no row.
    int lastRow = -1;

    // The chosen factor's caption without its unit ("Evapotranspiração"), and its unit ("mm/dia").
    QString factorCaption() const;
    QString factorUnit() const;
    // The level shown in column j (1-based) of the production-increase table: a table shorter than the
    // level count repeats its last row. Null without levels.
    const RecordLevel* columnLevel(int j) const;
};

// The title of a level's series: a blank, the level value in general notation, the factor's unit suffix.
QString seriesTitle(Factor k, double levelValue, QChar mark);
// The title of the series of column j (1-based); empty for a column the build did not complete.
QString seriesTitle(const EvaluationRecord& record, int j, QChar mark);
// The tariff's name as its button reads ("Tarifa Verde", "Tarifa Convencional A").
QString tariffHeading(Tariff tariff);

// Works the table out (from the IncreaseInputs of economics.h) for `columns` columns whose levels cost
// `levelTotals` (CTOTAL, unrounded; column j takes the total of level min(j, size)): the ladder of
// productivities from the minimum by fifths of the range, each percentage from the rounded cost and the
// rounded productivity. A zero denominator stops the build where it occurs. Without totals only the
// productivities are worked out.
ProductionIncrease buildProductionIncrease(const IncreaseInputs& in, const std::vector<double>& levelTotals,
                                           int columns);

// The record of a completed evaluation: the inputs read from `project` (nothing is written), the levels
// as the sweep computed them. `levels` empty with no factor chosen.
EvaluationRecord makeEvaluationRecord(const ProjectTables& project, Motor motor, const FactorChoice& choice,
                                      const std::vector<LevelTerms>& levels);

// The record of `motor` with `tariff` for `choice` worked out from the project's values alone, as the
// sweep would compute it, without writing anything: the levels are the chosen factor's rows 1..min(N,
// rows). Throws ArithmeticError, or DatabaseError when a level is blank or no factor is chosen.
EvaluationRecord evaluateRecord(const ProjectTables& project, Motor motor, Tariff tariff,
                                const FactorChoice& choice);

// "Calcular" of a motor window and the batch command: runEvaluation, and the record of the evaluation when
// it completed (or ran with no factor chosen).
struct Evaluation {
    SweepResult sweep;
    std::optional<EvaluationRecord> record;
};
Evaluation runRecordedEvaluation(ProjectTables& project, const EvaluationRequest& request);

// runRecordedEvaluation of a request with a factor chosen, worked out from the open tables without writing
// anything: its checks in its order, so that a refusal (Refused) or a failure (Failed) has the status and
// message the sweep would give, then the record evaluateRecord() makes (Completed). Nothing is stored, so
// levelsDone is 0 and the levels are those of the record. Throws DatabaseError when no factor is chosen.
// `inputs`: the inputs checked and read (the program's table by default).
Evaluation evaluateInMemory(const ProjectTables& project, const EvaluationRequest& request,
                            const InputTable& inputs = evaluationInputs());

// ---- Views of the record

// The texts of the production-increase grid as the results window shows them and the batch command prints
// them, [column][row]: N+1 columns of 7 rows, the corner, the productivities, the costs and percentages in
// the windows' pictures; a cell the build did not reach is empty. With no factor only the first column.
std::vector<std::vector<QString>> increaseGridTexts(const EvaluationRecord& record, QChar mark);

// The batch command's text: the production-increase grid (tab-separated), an empty line, and one
// "level<TAB>total cost" line per level.
QString evaluationText(const EvaluationRecord& record, QChar mark);

// The production-increase table and every cost of every level as CSV the way Brazilian spreadsheets read
// it: UTF-8 with a byte-order mark, `;` between fields, `mark` in numbers, a heading row with units, lines
// ended by LF, an empty line between the two blocks.
QByteArray resultsCsv(const EvaluationRecord& record, QChar mark);

// The inputs, the levels with every term of the model, and the production-increase table, as JSON (numbers
// as JSON numbers), UTF-8.
QByteArray evaluationJson(const EvaluationRecord& record);
// The same as a JSON object, for a document that holds it among other things.
QJsonObject evaluationJsonObject(const EvaluationRecord& record);

} // namespace jaravel
