// What leaves the program about one evaluation: its inputs, its levels with every computed cost, and the
// production-increase table, read from a project after a sweep. The PDF report, the CSV and JSON exports
// and the batch command's outputs are all written from this one record, so that they say the same thing.
#pragma once

#include "columns.h"
#include "productionincrease.h"
#include "projecttables.h"

#include <QByteArray>
#include <QChar>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

// One input of the evaluation as the user typed it, with the label of its box and its unit.
struct ReportInput {
    std::string_view column; // the stored column (`SALARIO`, `ETC`, ...)
    QString label;           // the box's caption, as the windows show it
    QString unit;            // "R$/mês", "mm/dia", ... ; empty when the value has none
    double value = 0;
};

// A group of inputs under one heading ("Produção e preço", "Mão-de-obra", "Tarifa Verde", "Fatores", ...).
struct ReportInputGroup {
    QString heading;
    std::vector<ReportInput> inputs;
};

// One computed column of a level row.
struct ReportCost {
    std::string_view column; // `CFIXO`, `CVARIAVEL`, `CTOTAL`, ...
    QString label;           // "Custo fixo anual", ...
    QString unit;            // "R$/ha/ano", ...
    double value = 0;
};

// One level of the chosen factor: its value and what the sweep computed for it.
struct ReportLevel {
    int number = 0; // 1..N
    double value = 0;
    std::vector<ReportCost> costs;
    double totalCost = 0; // `CTOTAL`, also among costs
};

struct EvaluationReport {
    QString projectFile; // the main file's name, without its folder
    QDateTime madeAt;    // local time the record was collected
    bool diesel = false;
    Tariff tariff = Tariff::NotChosen; // electric only
    Factor factor = Factor::Evapotranspiration;
    QString factorLabel; // the chosen factor's caption without its unit ("Evapotranspiração")
    QString factorUnit;  // its unit ("mm/dia")
    std::vector<ReportInputGroup> inputGroups; // base inputs, labour, motor/tariff, single-valued factors
    std::vector<ReportLevel> levels;           // the chosen factor's rows, in order
    ProductionIncreaseTable increase;          // built with the decimal mark given to the collector
    QChar decimalMark = QLatin1Char(',');      // the mark of the texts in `increase`
};

// The tariff's name as its button reads ("Tarifa Verde", "Tarifa Convencional A").
QString tariffHeading(Tariff tariff);

// Collects the record of the evaluation the project holds for `choice` (after a completed sweep): the level
// rows are those the sweep used, 1..min(levels, rows). `decimalMark` is used for the production-increase
// table's texts. Reads only; throws DatabaseError when a table cannot be read or no factor is chosen.
EvaluationReport collectEvaluationReport(const ProjectTables& project, const FactorChoice& choice,
                                         bool diesel, QChar decimalMark);

// The production-increase table and the level/cost grid as CSV the way Brazilian spreadsheets read it:
// UTF-8 with a byte-order mark, `;` between fields, `decimalMark` in numbers, a heading row with units,
// lines ended by LF, an empty line between the two blocks. Money has two decimals, percentages two,
// productivities one; level values and factors that are not money are written exactly (general notation).
QByteArray resultsCsv(const EvaluationReport& report, QChar decimalMark);

// The inputs, the levels with every computed column, and the percentages, as JSON (numbers as JSON
// numbers), UTF-8.
QByteArray evaluationJson(const EvaluationReport& report);

} // namespace jaravel
