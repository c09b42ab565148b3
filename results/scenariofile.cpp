/*
 * Turns scenarios into the JSON text of a project's scenarios file and back, and reads and stores
 * that file for an open project. Parsing goes from the outside in (the JSON itself, format,
 * version, keys, then the list one scenario at a time) and throws at the first fault, so a caller
 * gets the whole list or nothing. Writing runs the same check on each scenario as reading does.
 * Storing builds the new content first, then reads and parses the file already there, and replaces
 * it only when that succeeds or there was none.
 */
#include "results/scenariofile.h"

#include "project/filestore.h"
#include "project/paradox.h"
#include "project/projecttables.h"
#include "results/numberformat.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QSet>

#include <cmath>

namespace jaravel {

namespace {

const QString kFormat = QStringLiteral("formato");
const QString kVersion = QStringLiteral("versao");
const QString kScenarios = QStringLiteral("cenarios");
const QString kName = QStringLiteral("nome");
const QString kMotor = QStringLiteral("motor");
const QString kValues = QStringLiteral("valores");

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// `why` is a clause with no capital and no full stop, as the sentence adds both. Both texts go
// into one arg() call, so a "%2" inside a file name is not taken for a place to fill.
[[noreturn]] void refuse(const QString& shownName, const QString& why) {
    throw ScenarioFileError(
        QStringLiteral("O arquivo de cenários %1 está danificado ou não é um arquivo de cenários: %2.")
            .arg(shownName, why)
            .toStdString());
}

// The one place that says what a scenario may hold: parseScenarios refuses, scenariosJson will not write.
std::optional<QString> scenarioProblem(const Scenario& s, const QSet<QString>& namesBefore) {
    // Trimming is only for this test. The name keeps its blanks, and names are compared exactly
    // below: "Diesel" and "Diesel " are two different scenarios.
    if (s.name.trimmed().isEmpty())
        return QStringLiteral("um cenário sem nome");
    if (namesBefore.contains(s.name))
        return QStringLiteral("dois cenários com o nome \"%1\"").arg(s.name);
    // A column given twice can only come from a list made in memory, as the keys of a JSON object
    // are unique. Written out, the second value would silently replace the first.
    QSet<QString> columns;
    for (const ValueChange& c : s.changes) {
        if (std::optional<QString> problem = scenarioColumnProblem(c.column))
            return QStringLiteral("no cenário \"%1\", %2").arg(s.name, *problem);
        const QString column = QString::fromStdString(c.column);
        if (columns.contains(column))
            return QStringLiteral("no cenário \"%1\", a coluna %2 duas vezes").arg(s.name, column);
        columns.insert(column);
        // JSON has no number for infinity or NaN, so such a value could not be read back.
        if (!std::isfinite(c.value))
            return QStringLiteral("no cenário \"%1\", %2 sem um número finito").arg(s.name, column);
    }
    return std::nullopt;
}

// Refusing unknown keys makes a misspelt one show: "motr" would otherwise be ignored and the
// scenario read as one that names no motor. `unknown` is set only when the result is false.
bool onlyKeys(const QJsonObject& object, std::initializer_list<QString> keys, QString* unknown) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (std::find(keys.begin(), keys.end(), it.key()) == keys.end()) {
            *unknown = it.key();
            return false;
        }
    return true;
}

} // namespace

std::vector<Scenario> parseScenarios(const QByteArray& bytes, const QString& shownName) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        refuse(shownName, QStringLiteral("não é JSON válido (erro no caractere %1)").arg(error.offset));
    if (!doc.isObject())
        refuse(shownName, QStringLiteral("não é um objeto JSON"));
    const QJsonObject root = doc.object();
    // A missing key, or one that is not a string, gives a null text here and is refused like
    // another format's name.
    if (root.value(kFormat).toString() != QLatin1String(scenarioFileFormat))
        refuse(shownName,
               QStringLiteral("falta \"%1\": \"%2\"").arg(kFormat, QLatin1String(scenarioFileFormat)));
    // The version is compared as a double throughout, so a huge number needs no conversion to int.
    // 1.5 and the string "1" are refused here, 2 as newer just below, and 0 or -1 as unknown after
    // that.
    const QJsonValue version = root.value(kVersion);
    if (!version.isDouble() || version.toDouble() != std::floor(version.toDouble()))
        refuse(shownName, QStringLiteral("\"%1\" não é um número inteiro").arg(kVersion));
    if (version.toDouble() > scenarioFileVersion)
        refuse(shownName, QStringLiteral("é da versão %1, mais nova que a que este programa lê (%2)")
                              .arg(version.toDouble(), 0, 'f', 0)
                              .arg(scenarioFileVersion));
    if (version.toDouble() != scenarioFileVersion)
        refuse(shownName, QStringLiteral("versão %1 desconhecida").arg(version.toDouble(), 0, 'f', 0));
    // Checked after the version, so that a newer file with keys of its own is reported as newer
    // and not as holding an unknown key.
    QString unknown;
    if (!onlyKeys(root, {kFormat, kVersion, kScenarios}, &unknown))
        refuse(shownName, QStringLiteral("chave desconhecida \"%1\"").arg(unknown));
    if (!root.value(kScenarios).isArray())
        refuse(shownName, QStringLiteral("\"%1\" não é uma lista").arg(kScenarios));

    std::vector<Scenario> out;
    QSet<QString> names;
    const QJsonArray list = root.value(kScenarios).toArray();
    for (qsizetype i = 0; i < list.size(); ++i) {
        // Until its name is read, a scenario can only be pointed at by its place in the list,
        // counted from 1. Later messages use the name.
        const QString where = QStringLiteral("o cenário %1 da lista").arg(i + 1);
        if (!list.at(i).isObject())
            refuse(shownName, where + QStringLiteral(" não é um objeto"));
        const QJsonObject item = list.at(i).toObject();
        if (!onlyKeys(item, {kName, kMotor, kValues}, &unknown))
            refuse(shownName, where + QStringLiteral(" tem a chave desconhecida \"%1\"").arg(unknown));
        if (!item.value(kName).isString())
            refuse(shownName, where + QStringLiteral(" não tem nome"));
        Scenario s;
        s.name = item.value(kName).toString();
        // An absent key leaves the motor unset, which means the motor of the evaluation request. A
        // key that is present must name a known motor; it never falls back to the request's.
        if (item.contains(kMotor)) {
            s.motor = motorFromKey(item.value(kMotor).toString());
            if (!s.motor)
                refuse(shownName,
                       QStringLiteral("no cenário \"%1\", o motor não é \"eletrico\" nem \"diesel\"")
                           .arg(s.name));
        }
        // The object is required even for a scenario that changes nothing, which holds {}. A
        // missing key fails this test too.
        if (!item.value(kValues).isObject())
            refuse(shownName,
                   QStringLiteral("no cenário \"%1\", \"%2\" não é um objeto").arg(s.name, kValues));
        const QJsonObject values = item.value(kValues).toObject();
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (!it.value().isDouble())
                refuse(shownName,
                       QStringLiteral("no cenário \"%1\", %2 não é um número").arg(s.name, it.key()));
            s.changes.push_back(ValueChange{it.key().toStdString(), it.value().toDouble()});
        }
        // The name joins `names` only after this check; added before it, each scenario would be
        // refused as a duplicate of itself.
        if (std::optional<QString> problem = scenarioProblem(s, names))
            refuse(shownName, *problem);
        names.insert(s.name);
        out.push_back(std::move(s));
    }
    return out;
}

// Throws at the first scenario parseScenarios would refuse, before any text is made. An empty list
// is valid and gives an empty "cenarios" array.
QByteArray scenariosJson(const std::vector<Scenario>& scenarios) {
    QJsonArray list;
    QSet<QString> names;
    for (const Scenario& s : scenarios) {
        if (std::optional<QString> problem = scenarioProblem(s, names))
            throw ScenarioFileError(
                QStringLiteral("Os cenários não podem ser gravados: %1.").arg(*problem).toStdString());
        names.insert(s.name);
        QJsonObject item;
        item.insert(kName, s.name);
        // Left out when unset, so that reading the file back leaves the motor unset again.
        if (s.motor)
            item.insert(kMotor, motorKey(*s.motor));
        QJsonObject values;
        for (const ValueChange& c : s.changes)
            values.insert(QString::fromStdString(c.column), c.value);
        item.insert(kValues, values);
        list.append(item);
    }
    QJsonObject root;
    root.insert(kFormat, QLatin1String(scenarioFileFormat));
    root.insert(kVersion, scenarioFileVersion);
    root.insert(kScenarios, list);
    return jsonWithoutExponents(root);
}

namespace {

// Reading and storing both get their path here, so neither touches a file without an open project.
QString openScenarioFile(const ProjectTables& project) {
    const Table& main = project.mainTable();
    if (!main.isOpen() || main.fileName().isEmpty())
        throw DatabaseError("Nenhum projeto aberto.");
    return scenarioFileName(main.fileName());
}

// The file's bytes; empty with `exists` false when there is none.
QByteArray readScenarioBytes(const QString& path, bool* exists) {
    *exists = true;
    try {
        return paradox::readFileImage(path);
    } catch (const paradox::FileReadError& e) {
        using Kind = paradox::FileReadError::Kind;
        QString why;
        switch (e.kind()) {
        // No file is a normal state, not a fault. The flag is needed because an empty file gives
        // empty bytes too: that one goes on to the parser and is refused as invalid JSON.
        case Kind::Missing:
            *exists = false;
            return {};
        case Kind::NotReadable:
            why = QStringLiteral("sem permissão de leitura");
            break;
        case Kind::NotRegular:
            why = QStringLiteral("não é um arquivo comum");
            break;
        case Kind::Other:
            why = QString::fromUtf8(e.what());
            break;
        }
        throw ScenarioFileError(QStringLiteral("O arquivo de cenários %1 não pode ser lido: %2.")
                                    .arg(shown(path), why)
                                    .toStdString());
    }
}

} // namespace

std::vector<Scenario> readProjectScenarios(const ProjectTables& project) {
    const QString path = openScenarioFile(project);
    bool exists = false;
    const QByteArray bytes = readScenarioBytes(path, &exists);
    if (!exists)
        return {};
    return parseScenarios(bytes, shown(path));
}

void storeProjectScenarios(const ProjectTables& project, const std::vector<Scenario>& scenarios) {
    const QString path = openScenarioFile(project);
    // Made before the disk is looked at: a scenario that cannot be written throws here, with the
    // present file neither read nor replaced.
    const QByteArray bytes = scenariosJson(scenarios);
    bool exists = false;
    const QByteArray before = readScenarioBytes(path, &exists);
    if (exists) {
        try {
            // Only the refusal matters; the scenarios read are dropped, since the new list
            // replaces them all. A file of a newer version is refused here too, so it is not
            // overwritten by this one.
            parseScenarios(before, shown(path));
        } catch (const ScenarioFileError& e) {
            throw ScenarioFileError(std::string(e.what()) +
                                    "\nOs cenários não foram gravados; o arquivo ficou como estava.");
        }
    }
    // Replaces only the file just read (or writes one where there was none): a file another program wrote
    // meanwhile stays as it left it.
    storeFileAtomically(path, bytes, project.storeSync(),
                        StoreOptions{.removeLeftovers = true, .unchangedFrom = &before});
}

} // namespace jaravel
