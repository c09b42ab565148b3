// Where a file the program writes for the user may go: the PDF report (the results window and
// jaravel-avaliar --relatorio), the CSV export, the pictures of the chart and a page printed to a PDF file.
//
// The user names these files in a save dialog or on the command line, and a slip there must not cost a
// project: such a file is never written over a file of a project, over a Paradox table, through a symbolic
// link, or over anything but a regular file. The rule lives here, once; the windows and the batch command
// ask it before they write and store through storeOutputFile.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace jaravel {

class ProjectTables;
class StoreSync;

// Why `destination` must not receive a report, an export, a picture or a printed page: the whole Portuguese
// message ("Não foi possível gravar o arquivo <destination>: <reason>"), nullopt when it may. `openMainFile`
// is the main file of the project open now (empty when none). Refused:
//   - a symbolic link, whether it names a file or not;
//   - an existing folder, device, FIFO or socket;
//   - a file of the open project, however it is named (another spelling of the path, a hard link, a main
//     file called fazenda.bak): its ten tables and its scenarios file, and the tables, scenarios and lock
//     files of every project it shares a table with;
//   - a name that a project's files carry: the extension .jrv, .jv0 or .jv2 to .jv9, a lock file's
//     "<stem>jv.lck" or a scenarios file's "<name>.cenarios.json" (any case);
//   - a name of the form of a store's temporary file (".fazenda.pdf.jaravel-tmp-Ab12Cd", filestore.h),
//     which a later clean-up would remove;
//   - an existing file that begins with the header of a Paradox table.
std::optional<QString> outputDestinationRefusal(const QString& destination, const QString& openMainFile);
// The same, the open project being that of `project` (its main table names the main file).
std::optional<QString> outputDestinationRefusal(const QString& destination, const ProjectTables& project);

// Asks outputDestinationRefusal and stores `bytes` at `destination` crash-safely (storeFileAtomically,
// flushed through `sync`): never through a symbolic link (one put there while the store runs is replaced,
// not the file it names), and removing first what killed stores of the same file left beside it. Throws
// StorageError with the Portuguese message of the refusal or of the failed store.
void storeOutputFile(const QString& destination, const QByteArray& bytes, const QString& openMainFile,
                     StoreSync& sync);
// The same beside the project `project`, flushed as its tables are (ProjectTables::storeSync()).
void storeOutputFile(const QString& destination, const QByteArray& bytes, const ProjectTables& project);

} // namespace jaravel
