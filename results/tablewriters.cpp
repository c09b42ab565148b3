/*
 * Lays out result tables as text and turns numbers into JSON values. Both text forms share one
 * template that fixes the order of the lines, while each caller supplies the function that makes a
 * line out of its fields.
 */
#include "results/tablewriters.h"

#include "results/csv.h"

namespace jaravel {

namespace {

// Every table, each line written by `line`, an empty line between tables.
template <class LineWriter> QString tablesText(const std::vector<AnalysisTable>& tables, LineWriter line) {
    QString out;
    bool first = true;
    for (const AnalysisTable& t : tables) {
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        // The line writer must end its own line, since nothing is added here. The title is written
        // even when empty, unlike the subtitle and headings.
        out += line(QStringList{t.title});
        if (!t.subtitle.isEmpty())
            out += line(QStringList{t.subtitle});
        if (!t.headings.isEmpty())
            out += line(t.headings);
        for (const QStringList& row : t.rows)
            out += line(row);
        for (const QString& note : t.notes)
            out += line(QStringList{note});
    }
    return out;
}

} // namespace

QByteArray tablesCsv(const std::vector<AnalysisTable>& tables) {
    return csvFile(tablesText(tables, csvLine));
}

QString tablesPlainText(const std::vector<AnalysisTable>& tables) {
    return tablesText(
        tables, [](const QStringList& fields) { return fields.join(QLatin1Char('\t')) + QLatin1Char('\n'); });
}

QJsonValue jsonOptional(const std::optional<double>& value) {
    // A missing number stays null, so it cannot be confused with a real 0.
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonArray jsonNumbers(const std::vector<double>& values) {
    QJsonArray out;
    for (double v : values)
        out.append(v);
    return out;
}

} // namespace jaravel
