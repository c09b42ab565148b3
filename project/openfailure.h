// What the user reads when a project cannot be opened, and the failures of the project's own files and
// lock it tells apart: the window program's Open and jaravel-avaliar say the same.
#pragma once

#include "project/errors.h"

#include <QString>

namespace jaravel {

inline const char* const msgTabelaInapropriada = "Tabela inapropriada!";
inline const char* const msgArquivoEmUso = "Este Arquivo está em uso";

// Another copy of the program (or this one) holds the project.
class ProjectInUseError : public DatabaseError {
public:
    ProjectInUseError() : DatabaseError(msgArquivoEmUso) {}
};

// A project name the system cannot take as it is (too long for the store's temporary files, or not
// representable in the system's file-name encoding); what() is the Portuguese message.
class ProjectNameError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// The project's lock file cannot be used (a folder or a link in its place, no permission, ...); what() is
// the Portuguese message naming the lock file and the reason.
class ProjectLockError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// A table file that cannot be used says "Tabela inapropriada!" with the file and its cause on the next line
// (a column holding a value that is no finite number is named there); a project name the system cannot
// take, or a project that cannot be locked, says so in its own words.
QString openFailureText(const DatabaseError& e);

} // namespace jaravel
