// What the writers of the analyses and of the investment share: their tables of texts as CSV or plain text,
// and the JSON of a number that may be missing.
#pragma once

#include "results/analysis.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonValue>
#include <QString>

#include <optional>
#include <vector>

namespace jaravel {

// Every table as CSV (csv.h): its title, subtitle, headings, rows and notes each a line, an empty line
// between tables.
QByteArray tablesCsv(const std::vector<AnalysisTable>& tables);

// The same lines as plain text, the fields of a line separated by tabs.
QString tablesPlainText(const std::vector<AnalysisTable>& tables);

// A number, or null where there is none.
QJsonValue jsonOptional(const std::optional<double>& value);

// The numbers as a JSON array.
QJsonArray jsonNumbers(const std::vector<double>& values);

} // namespace jaravel
