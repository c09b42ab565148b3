// Error types of the project layer.
#pragma once

#include <stdexcept>
#include <string>

namespace jaravel {

// A failure of the table engine: a missing or damaged table file, a missing column, an operation that the
// table's state does not allow. Open reports it to the user as "Tabela inapropriada!".
class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A failure of the file system while storing (disk full, read-only directory, ...).
class StorageError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

} // namespace jaravel
