// What the user reads when a project cannot be opened: the window program's Open and jaravel-avaliar say
// the same.
#pragma once

#include "project/errors.h"

#include <QString>

namespace jaravel {

// A table file that cannot be used says "Tabela inapropriada!" with the file and its cause on the next line
// (a column holding a value that is no finite number is named there); a project name the system cannot
// take, or a project that cannot be locked, says so in its own words.
QString openFailureText(const DatabaseError& e);

} // namespace jaravel
