// Error types of the project layer.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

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

// Why a table file could not be opened. Open shows "Tabela inapropriada!" with causeLine() on the line
// below it, so that a user can tell a missing file from a damaged one.
class TableOpenError : public DatabaseError {
public:
    enum class Cause {
        Missing,            // "não existe"
        NotReadable,        // "sem permissão de leitura"
        NotRegularFile,     // "não é um arquivo comum" (a folder, a FIFO, a device)
        Damaged,            // "está danificado" (also a foreign or password-protected file)
        MissingColumn,      // "coluna X ausente"
        IncompatibleColumn, // "coluna X com tipo incompatível"
        NonFiniteValue,     // "coluna X com valor que não é um número finito" (NaN, infinity)
    };

    // `fileName`: the file-name part (UTF-8); `column`: for the column causes; `detail`: the technical
    // reason, kept in what() for logs and the error box.
    TableOpenError(Cause cause, std::string fileName, std::string column = {}, const std::string& detail = {})
        : DatabaseError(describe(cause, fileName, column) + (detail.empty() ? "" : " (" + detail + ")")),
          cause_(cause), fileName_(std::move(fileName)), column_(std::move(column)) {}

    Cause cause() const { return cause_; }
    const std::string& fileName() const { return fileName_; }
    const std::string& column() const { return column_; }
    // "fazenda.jv5: não existe", "fazenda.jv5: coluna CTOTAL ausente", ...
    std::string causeLine() const { return describe(cause_, fileName_, column_); }

private:
    static std::string describe(Cause cause, const std::string& file, const std::string& column) {
        switch (cause) {
        case Cause::Missing:
            return file + ": não existe";
        case Cause::NotReadable:
            return file + ": sem permissão de leitura";
        case Cause::NotRegularFile:
            return file + ": não é um arquivo comum";
        case Cause::Damaged:
            return file + ": está danificado";
        case Cause::MissingColumn:
            return file + ": coluna " + column + " ausente";
        case Cause::IncompatibleColumn:
            return file + ": coluna " + column + " com tipo incompatível";
        case Cause::NonFiniteValue:
            return file + ": coluna " + column + " com valor que não é um número finito";
        }
        return file;
    }

    Cause cause_;
    std::string fileName_;
    std::string column_;
};

} // namespace jaravel
