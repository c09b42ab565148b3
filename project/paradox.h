// Reading and writing Paradox table (.db) files.
//
// A table is kept as its field list and its records as raw record bytes, exactly as they sit in the file,
// so that columns of types this program does not use survive a rewrite unchanged. Numeric fields are read
// and written through readNumber/writeNumber. The decoder treats every file as untrusted input: every size
// and offset read from the file is checked before use, and a damaged, truncated, encrypted or foreign file
// raises FormatError; it never crashes, hangs or allocates more than the file's own size warrants.
#pragma once

#include "project/errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace jaravel::paradox {

// Field type codes as stored in the field descriptors.
enum FieldType : std::uint8_t {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    LongInt = 0x04,
    Money = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Blob = 0x0D,
    FmtMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoInc = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

class FormatError : public DatabaseError {
public:
    using DatabaseError::DatabaseError;
};

// readFileImage's failures to get at the file at all, told apart so that a caller can name the cause in the
// user's terms without asking the file system the same questions first.
class FileReadError : public FormatError {
public:
    enum class Kind {
        Missing,     // no file by that name (also a dangling link or a missing folder on the way)
        NotReadable, // no permission
        NotRegular,  // a folder, a FIFO, a device
        Other,       // any other failure of the system, or a file too large
    };
    FileReadError(Kind kind, const std::string& what) : FormatError(what), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

struct Field {
    std::string name;  // as stored (code page bytes; our own names are ASCII)
    std::uint8_t type; // FieldType code
    std::uint8_t size; // descriptor size byte (for Bcd: the number of decimals)
};

struct Table {
    std::vector<Field> fields;
    std::vector<QByteArray> records; // each exactly recordSize(fields) bytes
    std::uint8_t version = 0x0C;     // file version byte of the file read; encode always writes 0x0C
    // The collation and code page are written back as they were read: the numbers stored do not depend on
    // them, and another program may rely on them. A new table gets ANSIINTL (0x62) and 1252.
    std::uint16_t codePage = 1252;
    std::string sortOrder = "ANSIINTL";
    // Collation id (header byte 0x29) as read; nullopt for the id that goes with a known sortOrder name.
    std::optional<std::uint8_t> sortOrderId;
};

// Bytes one field takes in a record (Bcd: 17).
int fieldWidth(const Field& field);
int recordSize(const std::vector<Field>& fields);
// Byte offset of field `index` inside a record. Throws FormatError for an index outside the field list.
int fieldOffset(const std::vector<Field>& fields, int index);

// True for Short, LongInt, Money, Number and AutoInc: the types readNumber/writeNumber understand.
bool isNumeric(std::uint8_t type);

// A record with every field blank (all zero bytes).
QByteArray blankRecord(const std::vector<Field>& fields);

// Value of a numeric field of a record; nullopt when the field is blank. Throws FormatError when the field
// is not numeric, the index or the record size does not fit the field list, or the stored value is not a
// finite number.
std::optional<double> readNumber(const std::vector<Field>& fields, const QByteArray& record, int index);
// The same for a numeric field whose bytes begin at `bytes` (a caller that knows the field's offset in a
// record of the right size, and that it is numeric): readNumber without its look-ups.
std::optional<double> readNumberAt(const Field& field, const char* bytes);
// Writes a numeric field; nullopt writes blank. Short/LongInt/AutoInc take whole numbers in their range
// (the most negative value is the blank marker and is refused); Number/Money take any finite double.
// Throws DatabaseError for a value the field cannot hold (NaN, infinity, fraction or range).
void writeNumber(const std::vector<Field>& fields, QByteArray& record, int index,
                 std::optional<double> value);

// Parses a whole file image: versions 3.0 to 7, any header size, block sizes of 1 to 32 KiB, records in
// block-chain order. Columns of types this program does not use are kept as raw bytes. Throws FormatError
// for a damaged, truncated, encrypted or foreign file, and when the header's record count disagrees with
// the records in the block chain.
Table decode(QByteArrayView bytes);
// The length of the part of a file that looksLikeTable needs.
constexpr qsizetype tableHeaderProbeSize = 0x58;
// True when `leading` (the first bytes of a file, at least tableHeaderProbeSize of them) is the header of a
// Paradox data table of any version, damaged or protected by a password or not: a file a report or a picture
// must never be written over. Reads only the fixed part of the header.
bool looksLikeTable(QByteArrayView leading);
// Produces a whole file image: Paradox 7 (0x0C) unkeyed table, 2048-byte header (more when the field list
// needs it), 2 KiB blocks (larger for wide records), records in order, the table's collation name, id and
// code page. Throws DatabaseError when the field list cannot be written (no fields, more than 255, names
// too long, record too wide), and for a collation name that is unknown without an id, holds a NUL or makes
// the header too large.
QByteArray encode(const Table& table);

// Largest file readTableFile accepts; anything larger is refused before it is read.
constexpr qint64 maxFileSize = 64 * 1024 * 1024;

// Reads a whole file, refusing one larger than maxFileSize before reading it. Anything but a regular file
// (a folder, a FIFO, a device) is refused before it is read, and the file is opened without blocking, so
// that a FIFO swapped in at any moment cannot hang the program. Throws FileReadError with a Portuguese
// message naming the file.
QByteArray readFileImage(const QString& path);
// Decodes the image of the file `path`; errors name the file. Throws FormatError.
Table decodeFile(const QString& path, QByteArrayView bytes);
// Reads and decodes a table file. Throws FormatError (also for a missing or unreadable file).
Table readTableFile(const QString& path);

} // namespace jaravel::paradox
