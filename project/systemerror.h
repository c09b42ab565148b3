// What a failed system call means, in the user's words.
#pragma once

#include <QString>

namespace jaravel {

// Whether the failing call was reading or writing: the same errno reads differently ("sem permissão de
// leitura" against "sem permissão de gravação nesta pasta").
enum class FileAccess { Read, Write };

// The reason of a failed read or store, in Portuguese for the common causes; the system's own text only for
// the rare ones.
QString systemErrorText(int error, FileAccess access = FileAccess::Write);

} // namespace jaravel
