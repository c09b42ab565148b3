// The scenarios file of a project: NAME.cenarios.json beside the main file (scenarioFileName(),
// project/scenario.h), read and stored.
//
// It is read and stored only while the project is open (under its lock) and stored crash-safely as the
// tables are (filestore.h). Files from elsewhere are untrusted: a file that is not JSON, is of another kind
// or version, or holds a scenario that cannot be (no name, two of the same name, an unknown column, a value
// that is not a finite number, an unknown motor) is refused whole with a Portuguese sentence naming the
// file and what is wrong, and is never replaced without being read: a store over a damaged file is refused
// too. None of this touches the tables.
//
// The format (UTF-8, indented, numbers as JSON numbers written out in full, jsonWithoutExponents):
//   { "formato": "jaravel-cenarios", "versao": 1,
//     "cenarios": [ { "nome": "Preço 10", "valores": { "PPAL": 10 } },
//                   { "nome": "Diesel", "motor": "diesel", "valores": {} },
//                   { "nome": "Tarifa Convencional A", "valores": { "MOTOR": 1 } } ] }
// A JSON object keeps its keys in the order of their names: the changes of a scenario are read back in the
// order of their columns' names.
#pragma once

#include "project/errors.h"
#include "project/scenario.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace jaravel {

class ProjectTables;

inline constexpr int scenarioFileVersion = 1;

// A scenarios file that cannot be used. what() is the whole Portuguese message, naming the file: "O arquivo
// de cenários fazenda.cenarios.json está danificado: ...".
class ScenarioFileError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The scenarios of `bytes`, the content of the file shown as `shownName`. Throws ScenarioFileError.
std::vector<Scenario> parseScenarios(const QByteArray& bytes, const QString& shownName);
// The file's content for `scenarios` (every name, column and value checked as parseScenarios checks them;
// throws ScenarioFileError for one it would refuse).
QByteArray scenariosJson(const std::vector<Scenario>& scenarios);

// The scenarios of the open project `project` (its main table names the main file): none when it has no
// scenarios file. Throws ScenarioFileError for a file that is damaged, foreign, unreadable or not a regular
// file, and DatabaseError when no project is open.
std::vector<Scenario> readProjectScenarios(const ProjectTables& project);

// Stores `scenarios` as the scenarios file of the open project, crash-safely, flushed as its tables are.
// Refused (ScenarioFileError) when the file there now cannot be read as a scenarios file: it is kept as it
// is. Throws StorageError when the store fails, DatabaseError when no project is open.
void storeProjectScenarios(const ProjectTables& project, const std::vector<Scenario>& scenarios);

} // namespace jaravel
