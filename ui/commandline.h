// The window program's command line: `jaravel [--] [PROJETO.jrv]`, as a file manager starts it (with the full
// path of the project) or a user types it. main() answers --help and --version before the application
// object is made; the toolkit then takes its own options out (-platform, -style, ...), and what is left says
// which project to open.
#pragma once

#include <QString>
#include <QStringList>

namespace jaravel {

// The usage text of --help, in Portuguese, ending with a line break.
QString usageText();

// What the arguments (the program's name left out) ask to be answered before the start: --help, -h or
// --ajuda, --version; the first one counts. Nothing after "--" is an option.
enum class InfoRequest { None, Help, Version };
InfoRequest infoRequest(const QStringList& arguments);

// What the start does with the arguments the toolkit left (the program's name left out).
struct StartArguments {
    // The project to open; empty for none. The first name that is not an option: an argument that begins
    // with "-" is an option unless it follows "--" (or is "-" alone).
    QString project;
    // What to tell the user about arguments that were not used (an unknown option, names beyond the first),
    // in Portuguese; empty when every argument was used. The program starts all the same.
    QString message;
};
StartArguments readStartArguments(const QStringList& arguments);

} // namespace jaravel
