// What a failed system call means, in the user's words: the one wording of a system error, for every place
// that reports one (reading and storing files, the project's lock, the batch command's output).
#pragma once

#include <QString>

namespace jaravel {

// Where the failing call was made: the same errno may read differently ("sem permissão de leitura" against
// "sem permissão de gravação nesta pasta").
enum class FileAccess {
    Read,   // reading a file
    Write,  // storing a file in its folder
    Lock,   // opening or locking a project's lock file
    Output, // writing to the standard output (the batch command)
};

// The reason of a failed call, in Portuguese for the common causes; for the rare ones the system's own text
// with the error's number ("erro do sistema 18 (...)").
QString systemErrorText(int error, FileAccess access = FileAccess::Write);

} // namespace jaravel
