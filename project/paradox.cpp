/*
 * Converts between the bytes of a Paradox table file and a Table of field descriptors and raw
 * records, and reads or writes the numbers inside a record. readTableFile goes through
 * readFileImage, which fetches a size-limited copy of a regular file, and decodeFile, which puts
 * the path in front of what decode reports. decode checks the header before it follows the chain
 * of blocks; encode lays out a new unkeyed table with its blocks in order. Numeric fields of a
 * record are reached through readNumber and writeNumber. No state is shared between calls, and
 * failures leave as exceptions.
 */
#include "project/paradox.h"

#include "project/systemerror.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace jaravel::paradox {

namespace {

// Header layout (little-endian control values).
constexpr qsizetype offRecordSize = 0x00;
constexpr qsizetype offHeaderSize = 0x02;
constexpr qsizetype offFileType = 0x04;
constexpr qsizetype offBlockCode = 0x05;
constexpr qsizetype offNumRecords = 0x06;
constexpr qsizetype offBlocksInUse = 0x0A;
constexpr qsizetype offFileBlocks = 0x0C;
constexpr qsizetype offFirstBlock = 0x0E;
constexpr qsizetype offLastBlock = 0x10;
constexpr qsizetype offNumFields = 0x21;
constexpr qsizetype offKeyFields = 0x23;
constexpr qsizetype offEncryption1 = 0x25;
constexpr qsizetype offSortOrder = 0x29;
constexpr qsizetype offChangeCount1 = 0x2D;
constexpr qsizetype offChangeCount2 = 0x2E;
constexpr qsizetype offVersion = 0x39;
constexpr qsizetype offMaxBlocks = 0x3A;
constexpr qsizetype offDbMarker = 0x3E; // always 1F 0F in a .db
constexpr qsizetype offAutoInc = 0x49;
// Holds the header length in use before padding, whereas offHeaderSize holds the padded length,
// which is also where block 1 starts.
constexpr qsizetype offRealHeaderSize = 0x51;
constexpr qsizetype offLevel4Marker = 0x56;
constexpr qsizetype offFileVersion2 = 0x58;
constexpr qsizetype offFileVersion3 = 0x5A;
constexpr qsizetype offEncryption2 = 0x5C;
constexpr qsizetype offUpdateTime = 0x60;
constexpr qsizetype offHiFieldId = 0x64;
constexpr qsizetype offFieldNumbersRel = 0x66;
constexpr qsizetype offCodePage = 0x6A;
constexpr qsizetype offUnknown6C = 0x6C;
constexpr qsizetype offSortIdRel = 0x6E;

constexpr qsizetype level4DataHeader = 0x58; // start of the level-4+ part, and base of its relative offsets
// The field descriptors start here from version 5 on, and at oldVariablePart in older files; the
// remaining variable-length items follow them without gaps.
constexpr qsizetype level4VariablePart = 0x78;
constexpr qsizetype oldVariablePart = 0x58;
constexpr qsizetype headerUnit = 0x800;
// Three 16-bit values: the number of the next block, that of the previous one, and the offset of
// the last record from the start of the block's data.
constexpr int blockHeaderSize = 6;
constexpr std::uint8_t version7 = 0x0C;
constexpr std::uint8_t unkeyedTable = 2;
constexpr std::uint8_t keyedTable = 0;
constexpr std::uint32_t level4Encryption1 = 0xFF00FF00u;
constexpr int maxNameLength = 25;
// Block numbers and block counts are stored in 16 bits, with 0 meaning no block.
constexpr int maxBlocks = 65535;
constexpr qsizetype maxHeaderSize = 0xF800; // the largest whole number of header units a 16-bit size holds

// A record is kept as its own QByteArray, which costs some tens of bytes beyond the record itself; this
// cap keeps a file of tiny records from turning into gigabytes of bookkeeping. Project tables hold a few
// rows.
constexpr std::size_t maxRecords = 1'000'000;

// Declared noreturn, so the checks in decode need no else branch: the code after a failed check is
// not reached.
[[noreturn]] void damaged(const std::string& why) {
    throw FormatError("Tabela Paradox inválida: " + why + ".");
}

// Bounds-checked little-endian reads; `limit` is the end of the region that may be read.
class ByteReader {
public:
    // The limit is cut to the data's real size, so a header that claims more than there is cannot
    // lead reads past the end. decode makes two readers over the same bytes: one limited to the
    // whole file for the blocks, one limited to the header so that a name without its NUL cannot
    // run on into the records.
    ByteReader(QByteArrayView data, qsizetype limit) : data_(data), limit_(std::min(limit, data.size())) {}

    qsizetype limit() const { return limit_; }

    std::uint8_t u8(qsizetype at) const {
        need(at, 1);
        return static_cast<std::uint8_t>(data_[at]);
    }
    std::uint16_t u16(qsizetype at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(u8raw(at) | (u8raw(at + 1) << 8));
    }
    std::int16_t i16(qsizetype at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(qsizetype at) const {
        need(at, 4);
        return static_cast<std::uint32_t>(u8raw(at)) | (static_cast<std::uint32_t>(u8raw(at + 1)) << 8) |
               (static_cast<std::uint32_t>(u8raw(at + 2)) << 16) |
               (static_cast<std::uint32_t>(u8raw(at + 3)) << 24);
    }
    // A NUL-terminated string starting at `at`; returns it and moves `at` past the NUL.
    std::string cString(qsizetype& at, const char* what) const {
        if (at < 0 || at >= limit_)
            damaged(std::string("cabeçalho termina antes de ") + what);
        const char* begin = data_.data() + at;
        const void* nul = std::memchr(begin, 0, static_cast<std::size_t>(limit_ - at));
        if (!nul)
            damaged(std::string("cabeçalho termina dentro de ") + what);
        std::string s(begin, static_cast<const char*>(nul));
        at += static_cast<qsizetype>(s.size()) + 1;
        return s;
    }

private:
    void need(qsizetype at, qsizetype n) const {
        // Compares with limit_ - n instead of adding n to an offset, which could overflow; with a
        // limit of 88, a two-byte read is accepted up to offset 86.
        if (at < 0 || at > limit_ - n)
            damaged("cabeçalho truncado");
    }
    // Goes through unsigned char because a plain char may be signed, and a byte such as 0xFF would
    // then fill the upper bits when combined with others.
    unsigned u8raw(qsizetype at) const { return static_cast<unsigned char>(data_[at]); }

    QByteArrayView data_;
    qsizetype limit_;
};

void put8(QByteArray& out, qsizetype at, unsigned v) {
    out[at] = static_cast<char>(v & 0xFF);
}
void put16(QByteArray& out, qsizetype at, unsigned v) {
    put8(out, at, v);
    put8(out, at + 1, v >> 8);
}
void put32(QByteArray& out, qsizetype at, std::uint32_t v) {
    put16(out, at, v & 0xFFFF);
    put16(out, at + 2, v >> 16);
}

// Width of a type whose size does not come from the descriptor; 0 for the others.
int fixedWidth(std::uint8_t type) {
    switch (type) {
    case Date:
    case LongInt:
    case Time:
    case AutoInc:
        return 4;
    case Short:
        return 2;
    case Money:
    case Number:
    case Timestamp:
        return 8;
    case Logical:
        return 1;
    case Bcd:
        return 17;
    default:
        return 0;
    }
}

bool isBlobType(std::uint8_t type) {
    return type == Memo || type == Blob || type == FmtMemo || type == Ole || type == Graphic;
}

// Why a field descriptor is unusable, or an empty string when it is fine.
std::string descriptorProblem(const Field& f) {
    const int fixed = fixedWidth(f.type);
    // For this type the size byte holds the number of decimal places, not the width, which
    // fixedWidth gives as 17 whatever the byte says.
    if (f.type == Bcd)
        return f.size <= 32 ? std::string() : "número de casas decimais BCD inválido";
    if (fixed != 0)
        return f.size == fixed ? std::string() : "tamanho de campo incompatível com o tipo";
    if (isBlobType(f.type))
        return f.size >= 10 ? std::string() : "tamanho de campo memo/BLOB menor que 10";
    // Together with the checks above, this gives each accepted field a width of at least 1, so a
    // table with fields has a record size above zero and can be divided by it.
    return f.size >= 1 ? std::string() : "campo de tamanho zero";
}

struct SortOrderInfo {
    std::uint8_t id;
    const char* name;
};

// Collation ids and the names that go with them.
constexpr std::array<SortOrderInfo, 7> sortOrders{{
    {0x62, "ANSIINTL"},
    {0x11, "ANSII850"},
    {0x4C, "DBWINUS0"},
    {0x00, "ascii"},
    {0xB7, "intl"},
    {0x82, "nordan"},
    {0xF0, "swedfin"},
}};

// Falls back to "ascii" for an id not in the list, so reading an old table does not fail over its
// collation.
std::string sortOrderName(std::uint8_t id) {
    for (const SortOrderInfo& s : sortOrders)
        if (s.id == id)
            return s.name;
    return "ascii";
}

// Unlike sortOrderName it has no fallback: encode must be able to refuse a collation name for
// which it has no id to write.
std::optional<std::uint8_t> knownSortOrderId(const std::string& name) {
    for (const SortOrderInfo& s : sortOrders)
        if (name == s.name)
            return s.id;
    return std::nullopt;
}

// The stored form of numbers sorts bytewise: big-endian, sign bit flipped for integers, and for doubles
// the sign bit set on non-negative values and every bit inverted on negative ones. All zero bytes mean
// blank.
std::uint64_t readBigEndian(const char* p, int width) {
    std::uint64_t v = 0;
    for (int i = 0; i < width; ++i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return v;
}

void writeBigEndian(char* p, int width, std::uint64_t v) {
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
}

// A width of 0 marks the type as not numeric. Dates, times, logical values and BCD have a fixed
// width too, but are left out here, so readNumber and writeNumber refuse them.
int numericWidth(std::uint8_t type) {
    switch (type) {
    case Short:
        return 2;
    case LongInt:
    case AutoInc:
        return 4;
    case Money:
    case Number:
        return 8;
    default:
        return 0;
    }
}

// Locates a numeric field of a record and checks what the caller passed in.
int numericFieldAt(const std::vector<Field>& fields, const QByteArray& record, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size())
        throw FormatError("Campo inexistente na tabela (índice " + std::to_string(index) + ").");
    const Field& f = fields[static_cast<std::size_t>(index)];
    if (!isNumeric(f.type))
        throw FormatError("O campo " + f.name + " não é numérico.");
    // The size must match exactly before the offset is used: readNumber and writeNumber turn that
    // offset into a raw pointer with no further check.
    if (record.size() != recordSize(fields))
        throw FormatError("Registro de tamanho " + std::to_string(record.size()) +
                          " não confere com a tabela (" + std::to_string(recordSize(fields)) + " bytes).");
    return fieldOffset(fields, index);
}

// Owns a file descriptor (-1 for none).
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    // A copy would close the same descriptor twice, the second time perhaps one since given to
    // another file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

int fieldWidth(const Field& field) {
    const int fixed = fixedWidth(field.type);
    return fixed != 0 ? fixed : field.size;
}

int recordSize(const std::vector<Field>& fields) {
    int total = 0;
    for (const Field& f : fields)
        total += fieldWidth(f);
    return total;
}

// Fields lie side by side without padding, so an offset is the sum of the widths before it: after
// a Short and a LongInt, field 2 starts at 2 + 4 = 6.
int fieldOffset(const std::vector<Field>& fields, int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= fields.size())
        throw FormatError("Campo inexistente na tabela (índice " + std::to_string(index) + ").");
    int offset = 0;
    for (int i = 0; i < index; ++i)
        offset += fieldWidth(fields[static_cast<std::size_t>(i)]);
    return offset;
}

bool isNumeric(std::uint8_t type) {
    return numericWidth(type) != 0;
}

// All zero bytes is the blank marker of the numeric types, so each number in the new record reads
// as nullopt until it is written.
QByteArray blankRecord(const std::vector<Field>& fields) {
    return QByteArray(recordSize(fields), '\0');
}

std::optional<double> readNumber(const std::vector<Field>& fields, const QByteArray& record, int index) {
    const int offset = numericFieldAt(fields, record, index);
    return readNumberAt(fields[static_cast<std::size_t>(index)], record.constData() + offset);
}

// Checks neither type nor length: the caller must point at the first byte of this field with its
// whole width readable. readNumber makes sure of that; a caller walking a record with its own
// offsets must do the same.
std::optional<double> readNumberAt(const Field& f, const char* p) {
    const int width = numericWidth(f.type);
    std::uint64_t raw = readBigEndian(p, width);
    // Zero bytes stand for no usable number that would be lost: in an integer field they would be
    // the most negative value, which writeNumber refuses, and in an 8-byte field they would invert
    // to a NaN.
    if (raw == 0)
        return std::nullopt;
    if (width == 8) {
        // A set top bit marks a non-negative value: 1.0 is stored as BF F0 and six zero bytes, and
        // clearing the bit restores 3FF0000000000000. Otherwise all bits were inverted: -1.0 is
        // stored as 40 0F and six FF bytes, and inverting gives BFF0000000000000.
        if (raw & (std::uint64_t{1} << 63))
            raw &= ~(std::uint64_t{1} << 63);
        else
            raw = ~raw;
        const double value = std::bit_cast<double>(raw);
        // A damaged file can hold the bits of an infinity or a NaN; stopping here keeps them out
        // of the caller's arithmetic.
        if (!std::isfinite(value))
            throw FormatError("O campo " + f.name + " contém um valor que não é um número finito.");
        return value;
    }
    const int bits = width * 8;
    raw ^= std::uint64_t{1} << (bits - 1);
    // Sign-extend the two's-complement value of `bits` bits.
    const std::uint64_t sign = std::uint64_t{1} << (bits - 1);
    // The XOR and the subtraction extend the sign without a branch. In a Short, stored 7FFF
    // becomes FFFF after the flip above; then FFFF ^ 8000 = 7FFF, and 32767 - 32768 = -1. Stored
    // 8005 becomes 0005, then 8005, and 32773 - 32768 = 5.
    const std::int64_t value = static_cast<std::int64_t>((raw ^ sign)) - static_cast<std::int64_t>(sign);
    return static_cast<double>(value);
}

// Changes only the bytes of the one field, and makes all its checks before writing, so a refused
// value leaves the record's contents as they were.
void writeNumber(const std::vector<Field>& fields, QByteArray& record, int index,
                 std::optional<double> value) {
    const int offset = numericFieldAt(fields, record, index);
    const Field& f = fields[static_cast<std::size_t>(index)];
    const int width = numericWidth(f.type);
    char* p = record.data() + offset;
    if (!value) {
        std::fill(p, p + width, '\0');
        return;
    }
    const double v = *value;
    // An infinity or NaN must not reach the file, since readNumberAt would later reject the field
    // that holds it.
    if (!std::isfinite(v))
        throw DatabaseError("O campo " + f.name + " não aceita um valor infinito ou indefinido.");
    if (width == 8) {
        std::uint64_t raw = std::bit_cast<std::uint64_t>(v);
        // -0.0 counts as non-negative, so it is stored as zero rather than as a tiny negative.
        if (v >= 0)
            raw |= std::uint64_t{1} << 63;
        else
            raw = ~raw;
        writeBigEndian(p, 8, raw);
        return;
    }
    const int bits = width * 8;
    // The most negative value of the width is the blank marker, so the range is symmetric.
    const double limit = static_cast<double>((std::int64_t{1} << (bits - 1)) - 1);
    // Fractions are refused, not rounded. The range test after it must come before the cast to an
    // integer, which is undefined for a double too large for the type. A Short takes -32767 to
    // 32767.
    if (v != std::trunc(v))
        throw DatabaseError("O campo " + f.name + " aceita apenas números inteiros.");
    if (v < -limit || v > limit)
        throw DatabaseError("O valor está fora do intervalo do campo " + f.name + ".");
    const auto whole = static_cast<std::int64_t>(v);
    const std::uint64_t mask = (std::uint64_t{1} << bits) - 1; // two's complement of the field's width
    // The mask drops the sign bits above the field's width, then the flip puts negative values
    // below positive ones in byte order: -1 in a Short goes FFFF to 7FFF, and 5 goes 0005 to 8005.
    const std::uint64_t raw = (static_cast<std::uint64_t>(whole) & mask) ^ (std::uint64_t{1} << (bits - 1));
    writeBigEndian(p, width, raw);
}

// Tests only whether the fixed header values are plausible and throws nothing for a short input,
// which simply is no table. It is looser than decode: a true result does not mean that the table
// can be read, as neither descriptors nor blocks are looked at.
bool looksLikeTable(QByteArrayView leading) {
    if (leading.size() < tableHeaderProbeSize)
        return false;
    const ByteReader file(leading, tableHeaderProbeSize);
    const std::uint8_t version = file.u8(offVersion);
    const std::uint8_t fileType = file.u8(offFileType);
    const int numFields = file.i16(offNumFields);
    const int blockCode = file.u8(offBlockCode);
    const qsizetype headerSize = file.u16(offHeaderSize);
    return version >= 0x03 && version <= version7 && (fileType == keyedTable || fileType == unkeyedTable) &&
           numFields >= 1 && numFields <= 255 && blockCode >= 1 && blockCode <= 32 &&
           headerSize >= oldVariablePart && file.u16(offRecordSize) > 0;
}

Table decode(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    if (size == 0)
        damaged("o arquivo está vazio");
    // Makes the fixed part that all versions share readable, so the reads below can report a wrong
    // value instead of a truncated header.
    if (size < level4DataHeader)
        damaged("o arquivo é curto demais");
    const ByteReader file(bytes, size);

    const std::uint8_t version = file.u8(offVersion);
    if (version < 0x03 || version > version7)
        damaged("versão de arquivo desconhecida (" + std::to_string(version) + ")");
    const std::uint8_t fileType = file.u8(offFileType);
    if (fileType != keyedTable && fileType != unkeyedTable)
        damaged("o arquivo não é uma tabela de dados (tipo " + std::to_string(fileType) + ")");
    // The version decides the layout: from 5 on there is an extra header part with a second
    // encryption value, a code page and a collation name, and the descriptors start after it.
    const bool level4 = version >= 0x05;
    const qsizetype headerSize = file.u16(offHeaderSize);
    const qsizetype variablePart = level4 ? level4VariablePart : oldVariablePart;
    if (headerSize < variablePart)
        damaged("tamanho de cabeçalho pequeno demais");
    if (headerSize > size)
        damaged("o cabeçalho é maior que o arquivo");
    const ByteReader header(bytes, headerSize);

    const std::uint32_t encryption1 = header.u32(offEncryption1);
    // Newer files are accepted as plain when the second value is zero and the first is either zero
    // or the fixed marker that encode also writes. In older ones the first value alone decides.
    // Going on with an encrypted table would yield meaningless records.
    const bool encrypted =
        level4 ? (header.u32(offEncryption2) != 0 || (encryption1 != 0 && encryption1 != level4Encryption1))
               : encryption1 != 0;
    if (encrypted)
        throw FormatError("A tabela é protegida por senha e não pode ser lida.");

    // Read as signed, so a value with its top bit set is negative and fails the same test as zero.
    const int numFields = header.i16(offNumFields);
    if (numFields < 1 || numFields > 255)
        damaged("número de campos inválido (" + std::to_string(numFields) + ")");
    const int blockCode = header.u8(offBlockCode);
    if (blockCode < 1 || blockCode > 32)
        damaged("tamanho de bloco inválido");
    const int blockSize = blockCode * 1024;

    Table table;
    table.version = version;
    table.fields.reserve(static_cast<std::size_t>(numFields));
    for (int i = 0; i < numFields; ++i) {
        Field f;
        f.type = header.u8(variablePart + 2 * i);
        f.size = header.u8(variablePart + 2 * i + 1);
        if (const std::string problem = descriptorProblem(f); !problem.empty())
            damaged(problem + " (campo " + std::to_string(i + 1) + ")");
        table.fields.push_back(f);
    }
    const int rs = recordSize(table.fields);
    // The size computed from the descriptors must agree with the header's, because each record is
    // cut out with it; a mismatch would shift the fields of all records after the first.
    if (rs != header.u16(offRecordSize))
        damaged("tamanho de registro não confere com os campos");
    // Ensures that at least one record fits in a block, so the capacity computed below is not
    // zero.
    if (rs > blockSize - blockHeaderSize)
        damaged("registro maior que o bloco");

    // Descriptors, the table-name pointer, one name pointer per field, then the table name.
    const qsizetype tableNameLength = version >= version7 ? 261 : 79;
    // The pointers and the table name are skipped unread. With three fields in a version 7 file
    // the names start at 120 + 6 + 4 + 12 + 261 = 403.
    qsizetype at = variablePart + 2 * numFields + 4 + 4 * numFields + tableNameLength;
    for (Field& f : table.fields) {
        f.name = header.cString(at, "os nomes dos campos");
        if (f.name.empty())
            damaged("campo sem nome");
    }
    const std::uint8_t sortId = header.u8(offSortOrder);
    if (level4) {
        at += 2 * numFields; // field numbers
        table.sortOrder = header.cString(at, "a ordem de classificação");
        table.sortOrderId = sortId;
        table.codePage = header.u16(offCodePage);
    } else {
        // Older tables name only a collation id and carry no code page; they are DOS tables. An id without
        // a known name becomes plain ascii, so that name and id written back agree.
        table.sortOrder = sortOrderName(sortId);
        table.sortOrderId = knownSortOrderId(table.sortOrder);
        table.codePage = 437;
    }

    const std::uint32_t numRecords = file.u32(offNumRecords);
    const int fileBlocks = file.u16(offFileBlocks);
    int block = file.u16(offFirstBlock);
    if (block != 0 && fileBlocks == 0)
        damaged("cadeia de blocos sem blocos");
    // The chain is authoritative: it may run in any physical order; blocks off the chain are free blocks.
    std::vector<bool> visited(static_cast<std::size_t>(fileBlocks) + 1, false);
    // With 2048-byte blocks and 40-byte records this is 2042 / 40 = 51; the bytes left over at the
    // end of a block are unused.
    const int capacity = (blockSize - blockHeaderSize) / rs;
    while (block != 0) {
        if (block > fileBlocks)
            damaged("bloco " + std::to_string(block) + " fora da tabela");
        // Without this test a chain leading back to an earlier block would repeat its records up
        // to the cap, and one made of empty blocks would not end. The number was checked against
        // fileBlocks first, so the index is in range.
        if (visited[static_cast<std::size_t>(block)])
            damaged("a cadeia de blocos forma um ciclo");
        visited[static_cast<std::size_t>(block)] = true;
        // Blocks are numbered from 1 and start right after the padded header: with a 2048-byte
        // header and 4096-byte blocks, block 3 is at 2048 + 2 * 4096 = 10240.
        const qint64 offset = static_cast<qint64>(headerSize) + static_cast<qint64>(block - 1) * blockSize;
        if (offset + blockHeaderSize > size)
            damaged("arquivo truncado (bloco " + std::to_string(block) + ")");
        const int next = file.u16(offset);
        const int lastRecordOffset = file.i16(offset + 4);
        // The block stores the offset of its last record, not a count. With 40-byte records, 80
        // means (80 + 40) / 40 = 3 records, and -40 means an empty block. Anything lower, or not a
        // multiple of the record size, cannot be a valid offset.
        if (lastRecordOffset < -rs || (lastRecordOffset + rs) % rs != 0)
            damaged("contagem de registros inválida no bloco " + std::to_string(block));
        const int count = (lastRecordOffset + rs) / rs;
        if (count > capacity)
            damaged("bloco " + std::to_string(block) + " com registros demais");
        // Only the part of the block that holds records must be present, so a file whose last
        // block is cut short after its records is still accepted.
        const qint64 dataEnd = offset + blockHeaderSize + static_cast<qint64>(count) * rs;
        if (dataEnd > size)
            damaged("arquivo truncado (bloco " + std::to_string(block) + ")");
        if (table.records.size() + static_cast<std::size_t>(count) > maxRecords)
            damaged("registros demais");
        for (int r = 0; r < count; ++r)
            table.records.push_back(
                bytes.sliced(offset + blockHeaderSize + static_cast<qint64>(r) * rs, rs).toByteArray());
        block = next;
    }
    // A count that disagrees with the chain means a damaged table: reading on would silently drop rows or
    // bring back deleted ones.
    if (table.records.size() != numRecords)
        damaged("o número de registros não confere com o cabeçalho");
    return table;
}

// Throws before building anything when the table cannot be stored, so a caller gets the whole
// image or none. The output is of one fixed version and unkeyed, whatever version the table was
// read from; the collation and the code page are carried over.
QByteArray encode(const Table& table) {
    const std::size_t nf = table.fields.size();
    if (nf == 0)
        throw DatabaseError("Uma tabela precisa de pelo menos um campo.");
    if (nf > 255)
        throw DatabaseError("Uma tabela Paradox tem no máximo 255 campos.");
    qsizetype namesLength = 0;
    for (const Field& f : table.fields) {
        if (f.name.empty() || f.name.size() > maxNameLength || f.name.find('\0') != std::string::npos)
            throw DatabaseError("Nome de campo inválido: \"" + f.name + "\" (1 a 25 caracteres).");
        if (const std::string problem = descriptorProblem(f); !problem.empty())
            throw DatabaseError("Campo " + f.name + ": " + problem + ".");
        namesLength += static_cast<qsizetype>(f.name.size()) + 1;
    }
    // A collation read from a file is written back as it was; only a new one must be known by name.
    const std::optional<std::uint8_t> sortId =
        table.sortOrderId ? table.sortOrderId : knownSortOrderId(table.sortOrder);
    if (!sortId)
        throw DatabaseError("Ordem de classificação desconhecida: " + table.sortOrder + ".");
    if (table.sortOrder.find('\0') != std::string::npos)
        throw DatabaseError("Nome de ordem de classificação inválido.");

    const int rs = recordSize(table.fields);
    int blockCode = 0;
    // Takes the smallest size that holds one record beside the 6-byte block header: a record of
    // 2042 bytes still fits in 2 KB, one of 2043 needs 4 KB. decode also accepts 1 KB blocks,
    // which are not written here.
    for (int code : {2, 4, 8, 16, 32}) {
        if (rs <= code * 1024 - blockHeaderSize) {
            blockCode = code;
            break;
        }
    }
    if (blockCode == 0)
        throw DatabaseError("Registro largo demais para uma tabela Paradox (" + std::to_string(rs) +
                            " bytes).");
    const int blockSize = blockCode * 1024;
    const int perBlock = (blockSize - blockHeaderSize) / rs;
    const std::size_t n = table.records.size();
    // Rounds up: at 51 records to a block, 52 records give (52 + 50) / 51 = 2 blocks, and no
    // records give none.
    const std::size_t blocks =
        (n + static_cast<std::size_t>(perBlock) - 1) / static_cast<std::size_t>(perBlock);
    if (blocks > maxBlocks)
        throw DatabaseError("Registros demais para uma tabela Paradox.");
    for (const QByteArray& r : table.records)
        if (r.size() != rs)
            throw DatabaseError("Registro de tamanho " + std::to_string(r.size()) +
                                " não confere com a tabela (" + std::to_string(rs) + " bytes).");

    const qsizetype fields = static_cast<qsizetype>(nf);
    // Must add up the same parts, in the same order, as the writing further down, since the header
    // stores this position and decode finds the names by the same sum.
    const qsizetype fieldNumbersAt = level4VariablePart + 2 * fields + 4 + 4 * fields + 261 + namesLength;
    const qsizetype sortIdAt = fieldNumbersAt + 2 * fields;
    const qsizetype usedHeader = sortIdAt + static_cast<qsizetype>(table.sortOrder.size()) + 1;
    // Pads the header to whole units, as the blocks start at its end: 500 used bytes give 2048,
    // and 2049 give 4096.
    const qsizetype headerSize = (usedHeader + headerUnit - 1) / headerUnit * headerUnit;
    if (headerSize > maxHeaderSize)
        throw DatabaseError("Cabeçalho grande demais para uma tabela Paradox.");

    // Filled with zeros, which the code below relies on for the skipped pointers and table name,
    // the NUL after each string and the unused end of each block.
    QByteArray out(headerSize + static_cast<qsizetype>(blocks) * blockSize, '\0');
    const auto nb = static_cast<unsigned>(blocks);
    put16(out, offRecordSize, static_cast<unsigned>(rs));
    put16(out, offHeaderSize, static_cast<unsigned>(headerSize));
    put8(out, offFileType, unkeyedTable);
    put8(out, offBlockCode, static_cast<unsigned>(blockCode));
    put32(out, offNumRecords, static_cast<std::uint32_t>(n));
    put16(out, offBlocksInUse, nb);
    put16(out, offFileBlocks, nb);
    // An empty table has no chain: the first block is 0, and decode then skips its loop.
    put16(out, offFirstBlock, nb != 0 ? 1 : 0);
    put16(out, offLastBlock, nb);
    put16(out, offNumFields, static_cast<unsigned>(nf));
    put16(out, offKeyFields, 0);
    put32(out, offEncryption1, level4Encryption1);
    put8(out, offSortOrder, *sortId);
    put8(out, offChangeCount1, 2);
    put8(out, offChangeCount2, 1);
    put8(out, offVersion, version7);
    put16(out, offMaxBlocks, nb);
    put8(out, offDbMarker, 0x1F);
    put8(out, offDbMarker + 1, 0x0F);

    // The header's auto-increment counter is the last value handed out.
    std::int64_t lastAutoInc = 0;
    // Takes the highest value over all auto-increment fields and records. Blank values are
    // skipped, and with none above zero the counter stays 0. The record sizes were checked
    // earlier, so readNumber does not fail on them.
    for (std::size_t i = 0; i < nf; ++i) {
        if (table.fields[i].type != AutoInc)
            continue;
        for (const QByteArray& r : table.records)
            if (const std::optional<double> v = readNumber(table.fields, r, static_cast<int>(i)))
                lastAutoInc = std::max(lastAutoInc, static_cast<std::int64_t>(*v));
    }
    put32(out, offAutoInc, static_cast<std::uint32_t>(lastAutoInc));
    put16(out, offRealHeaderSize, static_cast<unsigned>(usedHeader));
    put8(out, offLevel4Marker, 0x20);

    put16(out, offFileVersion2, 0x0100 | version7);
    put16(out, offFileVersion3, 0x0100 | version7);
    put32(out, offEncryption2, 0);
    put32(out, offUpdateTime, static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()));
    put16(out, offHiFieldId, static_cast<unsigned>(nf + 1));
    // Stored relative to 0x58, not to the start of the file. For a single field named "A" the
    // field numbers start at 120 + 2 + 4 + 4 + 261 + 2 = 393, so 393 - 88 = 305 is written.
    put16(out, offFieldNumbersRel, static_cast<unsigned>(fieldNumbersAt - level4DataHeader));
    put16(out, offCodePage, table.codePage);
    put8(out, offUnknown6C, 1);
    put8(out, offUnknown6C + 1, 1);
    put16(out, offSortIdRel, static_cast<unsigned>(sortIdAt - level4DataHeader));

    // Variable part: descriptors, pointers (meaningless on disk, left zero), table name (left blank),
    // field names, field numbers and the collation name.
    qsizetype at = level4VariablePart;
    for (const Field& f : table.fields) {
        put8(out, at++, f.type);
        put8(out, at++, f.size);
    }
    // The 261 bytes are the length of the table name that decode assumes for this version; a
    // different number here would make it look for the field names in the wrong place.
    at += 4 + 4 * fields + 261;
    for (const Field& f : table.fields) {
        std::memcpy(out.data() + at, f.name.data(), f.name.size());
        at += static_cast<qsizetype>(f.name.size()) + 1;
    }
    for (qsizetype i = 0; i < fields; ++i, at += 2)
        put16(out, at, static_cast<unsigned>(i + 1));
    std::memcpy(out.data() + at, table.sortOrder.data(), table.sortOrder.size());

    for (std::size_t b = 0; b < blocks; ++b) {
        const qsizetype offset = headerSize + static_cast<qsizetype>(b) * blockSize;
        const std::size_t first = b * static_cast<std::size_t>(perBlock);
        const std::size_t count = std::min(n - first, static_cast<std::size_t>(perBlock));
        // The index b counts from 0 and block numbers from 1, so the block after this one is b +
        // 2, and b itself is the number of the block before, which is 0 for the first. The last
        // block gets 0 as its next, where decode stops.
        put16(out, offset, b + 1 < blocks ? static_cast<unsigned>(b + 2) : 0);
        put16(out, offset + 2, static_cast<unsigned>(b));
        // The inverse of what decode computes: 3 records of 40 bytes give 80. The count is at
        // least 1 here, because no block is made without records.
        put16(out, offset + 4, static_cast<unsigned>((static_cast<int>(count) - 1) * rs));
        for (std::size_t r = 0; r < count; ++r)
            std::memcpy(out.data() + offset + blockHeaderSize + static_cast<qsizetype>(r) * rs,
                        table.records[first + r].constData(), static_cast<std::size_t>(rs));
    }
    return out;
}

QByteArray readFileImage(const QString& path) {
    const std::string shown = QDir::toNativeSeparators(path).toStdString();
    using Kind = FileReadError::Kind;
    const auto failed = [&](int error) {
        // A missing folder or a loop of links counts as a missing file, since the path leads to
        // none. Lack of permission is kept apart so that a caller can tell the two by kind as well
        // as by text.
        const Kind kind = error == ENOENT || error == ENOTDIR || error == ELOOP ? Kind::Missing
                          : error == EACCES || error == EPERM                   ? Kind::NotReadable
                                                                                : Kind::Other;
        if (kind == Kind::Missing)
            return FileReadError(kind, "O arquivo " + shown + " não existe.");
        return FileReadError(kind, "Não foi possível ler o arquivo " + shown + ": " +
                                       systemErrorText(error, FileAccess::Read).toStdString() + ".");
    };
    const auto notRegular = [&] {
        return FileReadError(Kind::NotRegular,
                             "Não foi possível ler o arquivo " + shown + ": não é um arquivo comum.");
    };
    const auto tooLarge = [&] {
        return FileReadError(Kind::Other,
                             "O arquivo " + shown + " é grande demais para uma tabela deste programa.");
    };

    // A FIFO would block the open until a writer comes, and a device may never end: anything but a regular
    // file is refused before it is opened, and again on the descriptor, opened without blocking, since the
    // name may have been given to something else in between.
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        throw failed(errno);
    if (!S_ISREG(st.st_mode))
        throw notRegular();
    const Descriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0)
        throw failed(errno);
    // Overwrites the earlier result, so the kind and the size tested from here on are those of the
    // opened file, even if the name has since passed to another.
    if (::fstat(file.get(), &st) != 0)
        throw failed(errno);
    if (!S_ISREG(st.st_mode))
        throw notRegular();
    if (st.st_size > maxFileSize)
        throw tooLarge();

    // Room for the size the file had when opened and one byte more, so that the usual read fills it in one
    // call and a file that grew meanwhile is seen; it is read to the end in pieces beyond that, never past
    // the largest size allowed.
    constexpr qsizetype piece = 64 * 1024;
    QByteArray bytes(static_cast<qsizetype>(st.st_size) + 1, Qt::Uninitialized);
    qsizetype at = 0;
    for (;;) {
        if (at == bytes.size()) {
            // The buffer may grow to one byte beyond the limit, so filling it proves the file too
            // large without reading the rest; the test after the loop then throws. A file of
            // exactly the largest size ends on a read of 0 instead and is accepted.
            if (at > maxFileSize)
                break;
            bytes.resize(std::min(at + piece, static_cast<qsizetype>(maxFileSize) + 1));
        }
        const ssize_t got =
            ::read(file.get(), bytes.data() + at, static_cast<std::size_t>(bytes.size() - at));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw failed(errno);
        }
        if (got == 0)
            break;
        at += got;
    }
    if (at > maxFileSize)
        throw tooLarge();
    // Drops the spare byte and, if the file shrank while it was read, the uninitialized bytes that
    // no read filled.
    bytes.truncate(at);
    return bytes;
}

Table decodeFile(const QString& path, QByteArrayView bytes) {
    try {
        return decode(bytes);
    } catch (const FormatError& e) {
        // decode knows only bytes; the path is added here so that the message tells which of a
        // project's tables is damaged.
        throw FormatError(QDir::toNativeSeparators(path).toStdString() + ": " + e.what());
    }
}

Table readTableFile(const QString& path) {
    return decodeFile(path, readFileImage(path));
}

} // namespace jaravel::paradox
