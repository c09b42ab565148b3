/*
 * Decides which columns a scenario may change, edits its list of changes, and names and recognises
 * the scenarios file. Only the column descriptions are consulted, never an open table. The
 * one-change-per-column rule holds as long as changes go in through setChange, since findChange
 * stops at the first match.
 */
#include "project/scenario.h"

#include "project/factors.h"
#include "project/filestem.h"
#include "project/projecttables.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace jaravel {

namespace {

// The main table's temperature columns are kept for the files' sake; nothing reads them.
bool unreadColumn(std::string_view column) {
    return column == column::TPUMIDO || column == column::TPSECO;
}

} // namespace

bool isScenarioColumn(std::string_view name) {
    // A temperature column is found here and answered false at once, without a look at the
    // factors.
    for (const ColumnDef& c : mainTableColumns())
        if (c.name == name)
            return !unreadColumn(name);
    return std::any_of(allFactors.begin(), allFactors.end(),
                       [&](Factor k) { return factorInfo(k).valueColumn == name; });
}

std::optional<QString> scenarioColumnProblem(std::string_view column) {
    if (isScenarioColumn(column))
        return std::nullopt;
    return QStringLiteral("%1 não é uma coluna de valores do projeto")
        .arg(QString::fromUtf8(column.data(), static_cast<qsizetype>(column.size())));
}

// The pointer leads into the vector of changes, so a setChange that adds a column may leave it
// dangling.
const ValueChange* findChange(const Scenario& scenario, std::string_view column) {
    for (const ValueChange& c : scenario.changes)
        if (c.column == column)
            return &c;
    return nullptr;
}

void setChange(Scenario& scenario, std::string_view column, double value) {
    for (ValueChange& c : scenario.changes)
        if (c.column == column) {
            // Replaced in place, so the change keeps its position in the order given.
            c.value = value;
            return;
        }
    scenario.changes.push_back(ValueChange{std::string(column), value});
}

QString motorKey(Motor motor) {
    return motor == Motor::Diesel ? QStringLiteral("diesel") : QStringLiteral("eletrico");
}

// The comparison is exact: "Diesel" with a capital gives nullopt.
std::optional<Motor> motorFromKey(const QString& key) {
    if (key == QLatin1String("eletrico"))
        return Motor::Electric;
    if (key == QLatin1String("diesel"))
        return Motor::Diesel;
    return std::nullopt;
}

QString scenarioFileName(const QString& mainFile) {
    // With no slash lastIndexOf gives -1, so the folder is empty and the result is a bare file
    // name.
    const QString folder = mainFile.left(mainFile.lastIndexOf(QLatin1Char('/')) + 1);
    // Less its "jv"; the dot stays or is added, so that every scenarios file ends ".cenarios.json".
    QString stem = projectFileStem(mainFile).chopped(2);
    // "fazenda.jv" leaves "fazenda.", which has its dot; "safra.2jv" leaves "safra.2", which gets
    // one.
    if (!stem.endsWith(QLatin1Char('.')))
        stem += QLatin1Char('.');
    return folder + stem + QLatin1String(scenarioFileSuffix);
}

bool isScenarioFile(const QString& path) {
    QFile file(path);
    // Larger than any scenarios file the program keeps: not one of its.
    constexpr qint64 largest = 64 * 1024 * 1024;
    // The size is tested before readAll, so a huge file is not loaded into memory. A file that
    // cannot be opened counts as not ours.
    if (!file.open(QIODevice::ReadOnly) || file.size() > largest)
        return false;
    // Malformed JSON gives a null document, which is no object; a missing or non-text "formato"
    // reads as an empty string and fails the comparison.
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    return document.isObject() &&
           document.object().value(QStringLiteral("formato")).toString() == QLatin1String(scenarioFileFormat);
}

} // namespace jaravel
