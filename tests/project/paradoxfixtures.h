// Tables and byte helpers shared by the Paradox codec tests.
#pragma once

#include "project/paradox.h"

#include <QByteArray>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace jaravel::paradox::testing {

// "80 00 05 dc" -> bytes.
inline QByteArray fromHex(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex).replace(' ', ""));
}

inline std::string toHex(const QByteArray& bytes) {
    return bytes.toHex(' ').toStdString();
}

inline std::uint16_t le16(const QByteArray& b, qsizetype at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      (static_cast<unsigned char>(b[at + 1]) << 8));
}
inline std::uint32_t le32(const QByteArray& b, qsizetype at) {
    return le16(b, at) | (static_cast<std::uint32_t>(le16(b, at + 2)) << 16);
}
inline void setLe16(QByteArray& b, qsizetype at, unsigned v) {
    b[at] = static_cast<char>(v & 0xFF);
    b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
inline void setLe32(QByteArray& b, qsizetype at, std::uint32_t v) {
    setLe16(b, at, v & 0xFFFF);
    setLe16(b, at + 2, v >> 16);
}

// The main project table's shape: Float columns stored as Number, MOTOR as Long Integer, 220-byte records.
inline std::vector<Field> mainTableFields() {
    const char* names[] = {"PRODMI",    "PRODMA",       "PPAL",  "MANUT",     "SALARIO",   "INSS",
                           "NFUN",      "FERIAS",       "SAL13", "INSS13",    "DIASMES",   "TPUMIDO",
                           "TPSECO",    "TCONSUMOV",    "DESC",  "TCONSUMOA", "TDEMANDAA", "ICMS",
                           "FPOTENCIA", "DISRELETRICA", "POLEO", "CONSESPEC", "PREDEELET", "HDESC",
                           "MOTOR",     "LUC",          "VURED", "CTOTAL"};
    std::vector<Field> fields;
    for (const char* n : names)
        fields.push_back(std::string(n) == "MOTOR" ? Field{n, LongInt, 4} : Field{n, Number, 8});
    return fields;
}

// The value the fixture puts in row `row`, column `col`; blanks are mixed in, and zero, -0.0 and
// negative numbers occur.
inline std::optional<double> fixtureValue(const std::vector<Field>& fields, int row, int col) {
    if ((row * 7 + col) % 5 == 0)
        return std::nullopt;
    const std::uint8_t type = fields[static_cast<std::size_t>(col)].type;
    if (type != Number && type != Money)
        return row % 4 == 1 ? 100.0 : static_cast<double>(row * 37 - 600);
    if ((row + col) % 11 == 0)
        return 0.0;
    if ((row + col) % 13 == 0)
        return -0.0;
    return (row - 20) * 1.25 + col / 8.0 + std::ldexp(1.0, -40) * row;
}

inline Table fixtureTable(const std::vector<Field>& fields, int rows) {
    Table t;
    t.fields = fields;
    for (int r = 0; r < rows; ++r) {
        QByteArray rec = blankRecord(fields);
        for (int c = 0; c < static_cast<int>(fields.size()); ++c)
            writeNumber(fields, rec, c, fixtureValue(fields, r, c));
        t.records.push_back(rec);
    }
    return t;
}

// `image`, a file that encode wrote, with its collation name, id and code page changed, as another program
// would have written the table. The name must fit in the header's zero padding.
inline QByteArray withCollation(QByteArray image, const std::string& name, std::uint8_t id,
                                std::uint16_t codePage) {
    const qsizetype nameAt = 0x58 + le16(image, 0x6E);
    const qsizetype usedEnd = le16(image, 0x51);
    image.replace(nameAt, usedEnd - nameAt, QByteArray(usedEnd - nameAt, '\0'));
    const auto length = static_cast<qsizetype>(name.size());
    image.replace(nameAt, length, QByteArray(name.data(), length));
    setLe16(image, 0x51, static_cast<unsigned>(nameAt + length + 1));
    image[0x29] = static_cast<char>(id);
    setLe16(image, 0x6A, codePage);
    return image;
}

// The collation name a file's header holds (level 4 and later).
inline std::string collationName(const QByteArray& image) {
    return std::string(image.constData() + 0x58 + le16(image, 0x6E));
}

} // namespace jaravel::paradox::testing
