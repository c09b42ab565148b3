// The Paradox table codec: number encodings, the file layout it writes, the real engine's files it reads,
// and damaged files it must refuse without crashing.
#include "project/paradox.h"
#include "tests/project/paradoxfixtures.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <random>

using namespace jaravel;
using namespace jaravel::paradox;
using namespace jaravel::paradox::testing;

namespace {

// Besides serving as refused inputs, this value is what num() returns for a blank field. NaN
// compares unequal to everything, itself included, so an EXPECT_EQ on a blank fails as well.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// An unset and an empty JARAVEL_TEST_DATA both fall back to the directory compiled in. The result
// ends with a slash because readSample appends the bare file name to it.
QString sampleDir() {
    const QByteArray env = qgetenv("JARAVEL_TEST_DATA");
    return (env.isEmpty() ? QStringLiteral(JARAVEL_TEST_DATA_DEFAULT) : QString::fromLocal8Bit(env)) +
           QStringLiteral("/paradox-samples/");
}

// A sample that can't be opened is reported with ADD_FAILURE, which doesn't end the test: a fatal
// assertion can't be used in a function that returns a value. The caller then goes on with empty
// bytes, which decode refuses with a FormatError, so expect two messages for one absent file.
QByteArray readSample(const char* name) {
    QFile f(sampleDir() + QString::fromLatin1(name));
    if (!f.open(QIODevice::ReadOnly))
        ADD_FAILURE() << "missing sample " << name;
    return f.readAll();
}

// File offset of block n of a table with a 2 KiB header and 2 KiB blocks.
constexpr qsizetype block(int n) {
    // Block numbers start at 1, as they do in the links inside the file, where 0 stands for no
    // block. block(1) is 2048 and block(5) is 2048 + 4 * 2048 = 10240. The tests that patch bytes
    // through this function need both sizes to be 2 KiB, so it doesn't suit wide records or long
    // headers.
    return 2048 + (n - 1) * 2048;
}

// A layout that puts the field under test at a non-zero offset, with a neighbour behind it.
std::vector<Field> probeFields(std::uint8_t type) {
    // The codec refuses numeric fields whose size doesn't fit their type, so the width has to
    // follow the type: 2 for Short, 4 for LongInt and AutoInc, 8 for Number and Money.
    const std::uint8_t width = type == Short ? 2 : (type == LongInt || type == AutoInc) ? 4 : 8;
    // PRE takes bytes 0 to 2, so X starts at offset 3 whatever its type, and POST takes the two
    // bytes after it. The tests below hard-code that 3; changing the width of PRE means changing
    // them too.
    return {Field{"PRE", Alpha, 3}, Field{"X", type, width}, Field{"POST", Short, 2}};
}

// ---------------------------------------------------------------------------------------------------------
// Numbers: value <-> stored bytes

struct NumberCase {
    const char* name;
    std::uint8_t type;
    // No value means a blank field, which is stored as zero bytes throughout and is distinct from
    // the number 0.
    std::optional<double> value;
    // Hex text with spaces, turned into bytes by fromHex. Its length also tells the test how wide
    // the field is and so where POST begins.
    const char* bytes;
    double readBack; // what reading the bytes gives (differs from value only for -0.0)
};

void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}

class NumberCodec : public ::testing::TestWithParam<NumberCase> {};

// Writes one value between two neighbours, compares the stored bytes, then reads the same record
// back. Checking the bytes as well as the round trip matters because a writer and a reader that
// share the same mistake would still agree with each other.
TEST_P(NumberCodec, WritesAndReadsTheStoredBytes) {
    const NumberCase& c = GetParam();
    const std::vector<Field> fields = probeFields(c.type);
    // The filler is deliberately not zero. On a zeroed record the blank cases would pass even if
    // writeNumber did nothing, and a stray zero written into PRE or POST would go unseen.
    QByteArray record(recordSize(fields), '\x5A');
    const QByteArray before = record;
    writeNumber(fields, record, 1, c.value);

    const QByteArray expected = fromHex(c.bytes);
    // The comparison is made on hex text so that a failure prints readable bytes. Offset 3 is the
    // width of PRE.
    EXPECT_EQ(toHex(record.mid(3, expected.size())), toHex(expected));
    EXPECT_EQ(record.left(3), before.left(3)) << "the field before was touched";
    EXPECT_EQ(record.mid(3 + expected.size()), before.mid(3 + expected.size()))
        << "the field after was touched";

    const std::optional<double> read = readNumber(fields, record, 1);
    if (!c.value) {
        EXPECT_FALSE(read.has_value());
    } else {
        // Has to be fatal, since the next lines dereference the optional.
        ASSERT_TRUE(read.has_value());
        // Exact equality is intended: the stored form keeps all bits of a double, so even 5e-324
        // and the largest double must come back without rounding.
        EXPECT_EQ(*read, c.readBack);
        // The comparison above can't tell the two zeros apart, because -0.0 == 0.0 holds, so the
        // sign bit is examined separately.
        EXPECT_FALSE(std::signbit(*read) && c.readBack == 0.0) << "zero reads back as -0.0";
    }
}

// The bytes are big-endian and sort in numeric order. Integers have their top bit flipped: 256 is
// 0x0100 and is stored as 81 00, while -2 is 0xFFFE and is stored as 7f fe. A double that isn't
// negative also gets its top bit flipped, so 3.5 goes from 400c... to c00c...; a negative one has
// all its bits inverted, so -3.5 goes from c00c... to 3ff3ff.... Blank, being zero bytes, sorts
// below every one of these values.
INSTANTIATE_TEST_SUITE_P(
    Paradox, NumberCodec,
    ::testing::Values(NumberCase{"NumberZero", Number, 0.0, "80 00 00 00 00 00 00 00", 0.0},
                      NumberCase{"NumberNegativeZero", Number, -0.0, "80 00 00 00 00 00 00 00", 0.0},
                      NumberCase{"NumberBlank", Number, std::nullopt, "00 00 00 00 00 00 00 00", 0.0},
                      NumberCase{"NumberOne", Number, 1.0, "bf f0 00 00 00 00 00 00", 1.0},
                      NumberCase{"NumberMinusOne", Number, -1.0, "40 0f ff ff ff ff ff ff", -1.0},
                      NumberCase{"Number3_5", Number, 3.5, "c0 0c 00 00 00 00 00 00", 3.5},
                      NumberCase{"NumberMinus3_5", Number, -3.5, "3f f3 ff ff ff ff ff ff", -3.5},
                      NumberCase{"NumberMinus1_25", Number, -1.25, "40 0b ff ff ff ff ff ff", -1.25},
                      NumberCase{"NumberMinus200", Number, -200.0, "3f 96 ff ff ff ff ff ff", -200.0},
                      NumberCase{"NumberTiny", Number, 5e-324, "80 00 00 00 00 00 00 01", 5e-324},
                      NumberCase{"NumberLargest", Number, std::numeric_limits<double>::max(),
                                 "ff ef ff ff ff ff ff ff", std::numeric_limits<double>::max()},
                      NumberCase{"Money100", Money, 100.0, "c0 59 00 00 00 00 00 00", 100.0},
                      NumberCase{"MoneyBlank", Money, std::nullopt, "00 00 00 00 00 00 00 00", 0.0},
                      NumberCase{"ShortZero", Short, 0.0, "80 00", 0.0},
                      NumberCase{"ShortNegativeZero", Short, -0.0, "80 00", 0.0},
                      NumberCase{"ShortOne", Short, 1.0, "80 01", 1.0},
                      NumberCase{"ShortThree", Short, 3.0, "80 03", 3.0},
                      NumberCase{"ShortMinusOne", Short, -1.0, "7f ff", -1.0},
                      NumberCase{"ShortMinusTwo", Short, -2.0, "7f fe", -2.0},
                      NumberCase{"Short256", Short, 256.0, "81 00", 256.0},
                      NumberCase{"ShortMax", Short, 32767.0, "ff ff", 32767.0},
                      NumberCase{"ShortMin", Short, -32767.0, "00 01", -32767.0},
                      NumberCase{"ShortBlank", Short, std::nullopt, "00 00", 0.0},
                      NumberCase{"LongZero", LongInt, 0.0, "80 00 00 00", 0.0},
                      NumberCase{"LongOne", LongInt, 1.0, "80 00 00 01", 1.0},
                      NumberCase{"Long100", LongInt, 100.0, "80 00 00 64", 100.0},
                      NumberCase{"Long1500", LongInt, 1500.0, "80 00 05 dc", 1500.0},
                      NumberCase{"LongMinusOne", LongInt, -1.0, "7f ff ff ff", -1.0},
                      NumberCase{"LongMinusSeven", LongInt, -7.0, "7f ff ff f9", -7.0},
                      NumberCase{"LongMax", LongInt, 2147483647.0, "ff ff ff ff", 2147483647.0},
                      NumberCase{"LongMin", LongInt, -2147483647.0, "00 00 00 01", -2147483647.0},
                      NumberCase{"LongBlank", LongInt, std::nullopt, "00 00 00 00", 0.0},
                      NumberCase{"AutoIncThree", AutoInc, 3.0, "80 00 00 03", 3.0}),
    [](const ::testing::TestParamInfo<NumberCase>& info) { return std::string(info.param.name); });

struct RefusedCase {
    const char* name;
    std::uint8_t type;
    // A value that the field type can't represent, either because it is out of range, has a
    // fraction, isn't finite, or would collide with the blank marker.
    double value;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.name;
}

class RefusedNumber : public ::testing::TestWithParam<RefusedCase> {};

// A refused write must have no effect on the record: the value has to be checked before the first
// byte is changed, so that a caller who catches the error still holds the old contents.
TEST_P(RefusedNumber, ThrowsAndLeavesTheRecordAlone) {
    const RefusedCase& c = GetParam();
    const std::vector<Field> fields = probeFields(c.type);
    QByteArray record = blankRecord(fields);
    // Puts a real value in the field first. Had it stayed blank, a writer that cleared the field
    // before throwing would leave the same bytes and the comparison at the end would prove
    // nothing.
    writeNumber(fields, record, 1, 7.0);
    const QByteArray before = record;
    EXPECT_THROW(writeNumber(fields, record, 1, c.value), DatabaseError);
    EXPECT_EQ(toHex(record), toHex(before));
}

// The integer limits are symmetric. With the top bit flipped, -32768 would be stored as 00 00 and
// -2147483648 as four zero bytes, which read back as blank, so the lowest storable values are
// -32767 and -2147483647. A fraction is refused rather than rounded, even -0.25, and 1e300 checks
// that the range is tested on the double, before any conversion to an integer.
INSTANTIATE_TEST_SUITE_P(
    Paradox, RefusedNumber,
    ::testing::Values(
        RefusedCase{"NumberNaN", Number, nan}, RefusedCase{"NumberInfinity", Number, inf},
        RefusedCase{"NumberMinusInfinity", Number, -inf}, RefusedCase{"MoneyNaN", Money, nan},
        RefusedCase{"ShortFraction", Short, 1.5}, RefusedCase{"ShortAboveRange", Short, 32768.0},
        RefusedCase{"ShortBlankMarker", Short, -32768.0}, RefusedCase{"ShortNaN", Short, nan},
        RefusedCase{"LongFraction", LongInt, -0.25}, RefusedCase{"LongAboveRange", LongInt, 2147483648.0},
        RefusedCase{"LongBlankMarker", LongInt, -2147483648.0}, RefusedCase{"LongHuge", LongInt, 1e300},
        RefusedCase{"LongInfinity", LongInt, inf}, RefusedCase{"AutoIncAboveRange", AutoInc, 1e10}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Separates wrong use of the codec from bad values: a field that isn't numeric, an index outside
// the list or a record of the wrong length gives FormatError, whereas a value that can't be stored
// gives DatabaseError.
TEST(ParadoxNumbers, MisuseIsAFormatError) {
    const std::vector<Field> fields = probeFields(Number);
    QByteArray record = blankRecord(fields);
    EXPECT_THROW(readNumber(fields, record, 0), FormatError) << "Alpha is not numeric";
    EXPECT_THROW(writeNumber(fields, record, 0, 1.0), FormatError) << "Alpha is not numeric";
    EXPECT_THROW(readNumber(fields, record, -1), FormatError);
    // There are three fields, so 3 is the first index past the end.
    EXPECT_THROW(readNumber(fields, record, 3), FormatError);
    EXPECT_THROW(writeNumber(fields, record, 3, 1.0), FormatError);
    // The record is 3 + 8 + 2 = 13 bytes. Cutting one byte only shortens POST, and X at bytes 3 to
    // 10 is still complete, yet both calls must refuse: the whole record has to match the field
    // list, not just the part being accessed.
    QByteArray shortRecord = record.left(record.size() - 1);
    EXPECT_THROW(readNumber(fields, shortRecord, 1), FormatError);
    EXPECT_THROW(writeNumber(fields, shortRecord, 1, 1.0), FormatError);
}

// Infinities and NaN can't get in through writeNumber, but a file may hold their bit patterns.
// Undoing the encoding gives 7ff8... (NaN) for the first pattern, 7ff0... (infinity) for the
// second and, with all bits inverted, fff0... (minus infinity) for the third.
TEST(ParadoxNumbers, StoredNonFiniteValuesAreRefusedOnRead) {
    const std::vector<Field> fields = probeFields(Number);
    for (const char* hex :
         {"ff f8 00 00 00 00 00 00", "ff f0 00 00 00 00 00 00", "00 0f ff ff ff ff ff ff"}) {
        QByteArray record = blankRecord(fields);
        // Bypasses writeNumber, which would refuse such values. The replacement has the length of
        // what it replaces, so the record keeps its size.
        record.replace(3, 8, fromHex(hex));
        EXPECT_THROW(readNumber(fields, record, 1), FormatError) << hex;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Field layout

struct WidthCase {
    std::uint8_t type;
    // The size as declared in the field descriptor, which isn't necessarily the number of bytes
    // the field takes in a record.
    std::uint8_t size;
    // The bytes the field really takes in a record, and so the amount by which the offset of the
    // next field moves.
    int width;
    bool numeric;
};

TEST(ParadoxLayout, FieldWidthsOffsetsAndBlankRecords) {
    // Bcd is the row where declared size and width differ: size 2, yet 17 bytes. Type 0x30 isn't
    // one of the named types and takes its width from its size, so tables with such a column still
    // get correct offsets. AutoInc counts as numeric; Date, Time and Timestamp don't.
    const WidthCase cases[] = {
        {Alpha, 20, 20, false}, {Date, 4, 4, false},  {Short, 2, 2, true},      {LongInt, 4, 4, true},
        {Money, 8, 8, true},    {Number, 8, 8, true}, {Logical, 1, 1, false},   {Memo, 11, 11, false},
        {Blob, 10, 10, false},  {Time, 4, 4, false},  {Timestamp, 8, 8, false}, {AutoInc, 4, 4, true},
        {Bcd, 2, 17, false},    {Bytes, 5, 5, false}, {0x30, 7, 7, false},
    };
    std::vector<Field> fields;
    int expectedOffset = 0;
    for (const WidthCase& c : cases) {
        Field f{"F" + std::to_string(fields.size()), c.type, c.size};
        EXPECT_EQ(fieldWidth(f), c.width) << "type " << int(c.type);
        EXPECT_EQ(isNumeric(c.type), c.numeric) << "type " << int(c.type);
        fields.push_back(f);
        // The offset must equal the sum of the widths before the field. AutoInc, for example,
        // follows 80 bytes, Bcd sits at 84, and the 17 bytes of Bcd put the Bytes field at 101.
        EXPECT_EQ(fieldOffset(fields, static_cast<int>(fields.size()) - 1), expectedOffset);
        expectedOffset += c.width;
    }
    EXPECT_EQ(recordSize(fields), expectedOffset);
    const QByteArray blank = blankRecord(fields);
    EXPECT_EQ(blank.size(), expectedOffset);
    // As many zero bytes as the record has bytes, so the blank record is zero from end to end, in
    // fields that aren't numeric too.
    EXPECT_EQ(blank.count('\0'), expectedOffset);
    // The index one past the last field is refused; for the total width there is recordSize.
    EXPECT_THROW(fieldOffset(fields, static_cast<int>(fields.size())), FormatError);
}

// ---------------------------------------------------------------------------------------------------------
// The file the encoder writes

TEST(ParadoxEncode, HeaderMatchesTheDocumentedLayout) {
    // Level-7 unkeyed table NAME A20, QTY S, PRICE N with collation "ascii": the worked example of the
    // format notes gives every offset below.
    Table t;
    // The widths 20 + 2 + 8 give the record size of 30 that is expected at header offset 0x00 and
    // used again to locate the end of the data.
    t.fields = {Field{"NAME", Alpha, 20}, Field{"QTY", Short, 2}, Field{"PRICE", Number, 8}};
    t.codePage = 437;
    t.sortOrder = "ascii";
    QByteArray rec = blankRecord(t.fields);
    // Replaces five zero bytes with five letters, so the record stays 30 bytes long and the other
    // 15 bytes of NAME remain zero.
    rec.replace(0, 5, "Pires");
    writeNumber(t.fields, rec, 1, 12);
    writeNumber(t.fields, rec, 2, -1.25);
    t.records = {rec};
    const QByteArray file = encode(t);

    ASSERT_EQ(file.size(), 0x800 + 0x800);
    struct Expect {
        qsizetype offset;
        // Bytes to read at the offset: 1, 2 or 4, little-endian and unsigned. This is the opposite
        // byte order to the numbers inside records.
        int width;
        std::uint32_t value;
    };
    // The four bytes at 0x60 are left out because they hold the time of encoding. The value 430 at
    // 0x51 is the used part of the header, 0x1AE, where the zero padding checked below begins. The
    // 336 at 0x6E counts from 0x58: 88 + 336 = 424 = 0x1A8, the place of the collation name.
    const Expect header[] = {
        {0x00, 2, 30},   {0x02, 2, 0x800},  {0x04, 1, 2},          {0x05, 1, 2},    {0x06, 4, 1},
        {0x0A, 2, 1},    {0x0C, 2, 1},      {0x0E, 2, 1},          {0x10, 2, 1},    {0x14, 1, 0},
        {0x21, 2, 3},    {0x23, 2, 0},      {0x25, 4, 0xFF00FF00}, {0x29, 1, 0x00}, {0x2A, 1, 0},
        {0x38, 1, 0},    {0x39, 1, 0x0C},   {0x3A, 2, 1},          {0x3E, 1, 0x1F}, {0x3F, 1, 0x0F},
        {0x40, 4, 0},    {0x49, 4, 0},      {0x4D, 2, 0},          {0x51, 2, 430},  {0x55, 1, 0},
        {0x56, 1, 0x20}, {0x58, 2, 0x010C}, {0x5A, 2, 0x010C},     {0x5C, 4, 0},    {0x64, 2, 4},
        {0x66, 2, 330},  {0x68, 2, 0},      {0x6A, 2, 437},        {0x6C, 1, 1},    {0x6D, 1, 1},
        {0x6E, 2, 336},
    };
    for (const Expect& e : header) {
        const std::uint32_t got = e.width == 1   ? static_cast<unsigned char>(file[e.offset])
                                  : e.width == 2 ? le16(file, e.offset)
                                                 : le32(file, e.offset);
        EXPECT_EQ(got, e.value) << "header offset 0x" << std::hex << e.offset;
    }
    // One pair of type and size for each field: Alpha with 20 (0x14), Short with 2, Number with 8.
    EXPECT_EQ(toHex(file.mid(0x78, 6)), "01 14 03 02 06 08");
    // The length is passed explicitly because the text contains NUL bytes, at which a plain C
    // string would end. The three names with their terminators fill 0x193 to 0x1A1, and the field
    // numbers follow directly.
    EXPECT_EQ(file.mid(0x193, 15), QByteArray("NAME\0QTY\0PRICE\0", 15));
    EXPECT_EQ(toHex(file.mid(0x1A2, 6)), "01 00 02 00 03 00");
    EXPECT_EQ(file.mid(0x1A8, 6), QByteArray("ascii\0", 6));
    EXPECT_EQ(file.mid(0x1AE, 0x800 - 0x1AE).count('\0'), 0x800 - 0x1AE) << "header padding is not zero";

    // One block: no neighbours, one record (last-record offset 0), zero-filled tail.
    EXPECT_EQ(toHex(file.mid(0x800, 6)), "00 00 00 00 00 00");
    EXPECT_EQ(file.mid(0x806, 30), rec);
    // The record ends at 0x806 + 30, leaving 2048 - 6 - 30 = 2012 bytes that must be zero, so
    // nothing from memory leaks into the file.
    EXPECT_EQ(file.mid(0x806 + 30).count('\0'), 0x800 - 6 - 30);
}

// Checks the links of each block in the raw bytes first and then decodes. A decoder that ignored
// the links could still return the right rows, so the round trip alone wouldn't prove them.
TEST(ParadoxEncode, OurTableLayoutRoundTripsOverSeveralBlocks) {
    const std::vector<Field> fields = mainTableFields();
    ASSERT_EQ(recordSize(fields), 27 * 8 + 4);
    const int rows = 40; // 9 records per 2 KiB block: five blocks, the last one partly filled
    const Table table = fixtureTable(fields, rows);
    const QByteArray file = encode(table);

    const int perBlock = (2048 - 6) / 220;
    // Each block spends 6 bytes on its own header, so 2042 / 220 leaves room for 9 records and 62
    // unused bytes.
    ASSERT_EQ(perBlock, 9);
    ASSERT_EQ(file.size(), 2048 + 5 * 2048);
    for (int b = 0; b < 5; ++b) {
        const qsizetype at = 2048 + b * 2048;
        // Nine for the first four blocks, and 40 - 36 = 4 for the fifth.
        const int inBlock = std::min(perBlock, rows - b * perBlock);
        // The loop counts from 0 and the links from 1, so block b + 1 points to b + 2, and the
        // last block holds 0 for no successor.
        EXPECT_EQ(le16(file, at), b < 4 ? b + 2 : 0) << "next of block " << b + 1;
        EXPECT_EQ(le16(file, at + 2), b) << "previous of block " << b + 1;
        // This is where the last record starts, not a count: 8 * 220 = 1760 for a full block and 3
        // * 220 = 660 for the last one. A value of 0 therefore means one record, not none.
        EXPECT_EQ(le16(file, at + 4), (inBlock - 1) * 220) << "last record offset of block " << b + 1;
    }

    const Table back = decode(file);
    EXPECT_EQ(back.version, 0x0C);
    EXPECT_EQ(back.codePage, 1252);
    EXPECT_EQ(back.sortOrder, "ANSIINTL");
    EXPECT_EQ(static_cast<unsigned char>(file[0x29]), 0x62) << "collation id of ANSIINTL";
    ASSERT_EQ(back.fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(back.fields[i].name, fields[i].name);
        EXPECT_EQ(back.fields[i].type, fields[i].type);
        EXPECT_EQ(back.fields[i].size, fields[i].size);
    }
    ASSERT_EQ(back.records.size(), static_cast<std::size_t>(rows));
    int blanks = 0;
    for (int r = 0; r < rows; ++r) {
        EXPECT_EQ(back.records[static_cast<std::size_t>(r)], table.records[static_cast<std::size_t>(r)]);
        for (int c = 0; c < static_cast<int>(fields.size()); ++c) {
            // The expected value is computed again from row and column instead of being read from
            // the table, so an error made while the table was filled shows up too.
            const std::optional<double> want = fixtureValue(fields, r, c);
            const std::optional<double> got =
                readNumber(back.fields, back.records[static_cast<std::size_t>(r)], c);
            ASSERT_EQ(got.has_value(), want.has_value()) << "row " << r << " col " << c;
            if (want) {
                EXPECT_EQ(*got, *want) << "row " << r << " col " << c;
            } else {
                ++blanks;
            }
        }
    }
    // Guards the test data: if the fixture stopped producing blanks, the loop above would still
    // pass while no longer testing them.
    EXPECT_GT(blanks, 100) << "the fixture should mix blanks in";
}

// Without records no block is written at all, so the file ends after the 2 KiB header and the
// block counts and the first and last block numbers are zero. The decoder must accept that as a
// table with fields and no rows.
TEST(ParadoxEncode, EmptyTableIsTheHeaderOnly) {
    Table t;
    t.fields = mainTableFields();
    const QByteArray file = encode(t);
    ASSERT_EQ(file.size(), 2048);
    EXPECT_EQ(le32(file, 0x06), 0u);
    for (qsizetype at : {0x0A, 0x0C, 0x0E, 0x10, 0x3A})
        EXPECT_EQ(le16(file, at), 0) << "offset 0x" << std::hex << at;
    const Table back = decode(file);
    EXPECT_EQ(back.fields.size(), t.fields.size());
    EXPECT_TRUE(back.records.empty());
}

TEST(ParadoxEncode, OutputIsDeterministicButForTheUpdateTime) {
    const Table table = fixtureTable(mainTableFields(), 12);
    // The clock is read before and after the two calls, so the stamp only has to fall between
    // them. Comparing it with a single reading would fail now and then, when a second passes in
    // between.
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QByteArray a = encode(table);
    QByteArray b = encode(table);
    const qint64 after = QDateTime::currentSecsSinceEpoch();
    for (QByteArray* f : {&a, &b}) {
        const qint64 stamp = le32(*f, 0x60);
        EXPECT_GE(stamp, before);
        EXPECT_LE(stamp, after);
        // Cleared in both files before they are compared, as the two calls may fall into different
        // seconds. The loop goes over pointers so that a and b themselves are changed.
        setLe32(*f, 0x60, 0);
    }
    EXPECT_EQ(a, b);
}

// The expected 17 is the largest id and sits in the middle. It differs from the last id (5), from
// the row count (4) and from the first id (3), so a counter taken from any of those would fail.
TEST(ParadoxEncode, AutoIncCounterHoldsTheLastValueHandedOut) {
    Table t;
    t.fields = {Field{"ID", AutoInc, 4}, Field{"V", Number, 8}};
    for (double id : {3.0, 17.0, 5.0}) {
        QByteArray rec = blankRecord(t.fields);
        writeNumber(t.fields, rec, 0, id);
        t.records.push_back(rec);
    }
    // A blank id comes last to check that a row without a value neither resets the counter nor
    // breaks the search for the largest one.
    t.records.push_back(blankRecord(t.fields));
    EXPECT_EQ(le32(encode(t), 0x49), 17u);
}

// Header size follows the field list: the used part is 394 + Σ(9 + name length) bytes for collation
// ANSIINTL, rounded up to 2 KiB.
struct HeaderSizeCase {
    const char* name;
    int longNames;      // fields with 25-character names
    int lastNameLength; // one more field with a name this long (0: none)
    int headerSize;
};

void PrintTo(const HeaderSizeCase& c, std::ostream* os) {
    *os << c.name;
}

class ParadoxHeaderSize : public ::testing::TestWithParam<HeaderSizeCase> {};

TEST_P(ParadoxHeaderSize, GrowsInWholeUnitsAndRoundTrips) {
    const HeaderSizeCase& c = GetParam();
    Table t;
    for (int i = 0; i < c.longNames; ++i) {
        // The number keeps the names distinct, and the X padding brings each to exactly 25
        // characters, the longest name the encoder accepts.
        std::string n = "F" + std::to_string(i);
        t.fields.push_back(Field{n + std::string(25 - n.size(), 'X'), Short, 2});
    }
    if (c.lastNameLength > 0)
        t.fields.push_back(Field{std::string(static_cast<std::size_t>(c.lastNameLength), 'L'), Number, 8});
    // Only the records are taken from the fixture. They fit in one 2 KiB block in every case, the
    // widest being 255 * 2 = 510 bytes each, which is why the file size below is the header plus
    // 2048.
    t.records = fixtureTable(t.fields, 3).records;
    const QByteArray file = encode(t);
    EXPECT_EQ(le16(file, 0x02), c.headerSize);
    EXPECT_EQ(file.size(), c.headerSize + 2048);
    const Table back = decode(file);
    ASSERT_EQ(back.fields.size(), t.fields.size());
    EXPECT_EQ(back.fields.back().name, t.fields.back().name);
    EXPECT_EQ(back.records, t.records);
}

// Each 25-character name costs 34 bytes, so 48 of them bring the used part to 394 + 48 * 34 =
// 2026. A 13-character name adds 22 and lands on 2048 exactly; one more character makes 2049 and
// forces a second unit. With 255 such fields it is 394 + 8670 = 9064, rounded up to 10240.
INSTANTIATE_TEST_SUITE_P(Paradox, ParadoxHeaderSize,
                         ::testing::Values(HeaderSizeCase{"OneField", 0, 1, 2048},
                                           HeaderSizeCase{"FillsTwoKiBExactly", 48, 13, 2048},
                                           HeaderSizeCase{"OneByteOverTwoKiB", 48, 14, 4096},
                                           HeaderSizeCase{"MostFieldsLongestNames", 255, 0, 10240}),
                         [](const ::testing::TestParamInfo<HeaderSizeCase>& info) {
                             return std::string(info.param.name);
                         });

// Wide records get bigger blocks.
struct BlockSizeCase {
    int recordWidth;
    // The block size in KiB, as stored in the byte at 0x05.
    int blockCode;
};

void PrintTo(const BlockSizeCase& c, std::ostream* os) {
    *os << "record of " << c.recordWidth << " bytes";
}

class ParadoxBlockSize : public ::testing::TestWithParam<BlockSizeCase> {};

// Builds a record of exactly the requested width, fills two blocks and starts a third, then checks
// the chosen size and the round trip. Having several blocks matters because a wrong block size
// would only misplace the blocks after the first.
TEST_P(ParadoxBlockSize, PicksTheSmallestBlockThatHoldsARecord) {
    const BlockSizeCase& c = GetParam();
    Table t;
    t.fields.push_back(Field{"N", Number, 8});
    // A field size is a single byte, so the remaining width is split into Alpha fields of at most
    // 255. For 2042 that is seven of 255 and one of 249 after the 8-byte Number. The widest case
    // needs 129 Alpha fields, well within the limit of 255 fields.
    for (int left = c.recordWidth - 8, i = 0; left > 0; ++i) {
        const int w = std::min(left, 255);
        t.fields.push_back(Field{"A" + std::to_string(i), Alpha, static_cast<std::uint8_t>(w)});
        left -= w;
    }
    ASSERT_EQ(recordSize(t.fields), c.recordWidth);
    // For the 8-byte record this is 2042 / 8 = 255, giving 511 rows; from a width of 2042 upwards
    // each case here fits fewer than three records in a block.
    const int perBlock = (c.blockCode * 1024 - 6) / c.recordWidth;
    for (int r = 0; r < 2 * perBlock + 1; ++r) { // three blocks, the last holding one record
        QByteArray rec = blankRecord(t.fields);
        writeNumber(t.fields, rec, 0, r * 0.5);
        // Marks the very last byte, so a record cut short or overlapped by its successor is
        // noticed. In the 8-byte case this overwrites the low byte of the number, which is
        // harmless because the records are compared as raw bytes.
        rec[rec.size() - 1] = static_cast<char>('a' + r % 26);
        t.records.push_back(rec);
    }
    const QByteArray file = encode(t);
    EXPECT_EQ(static_cast<unsigned char>(file[0x05]), c.blockCode);
    EXPECT_EQ(file.size(), le16(file, 0x02) + 3 * c.blockCode * 1024);
    const Table back = decode(file);
    EXPECT_EQ(back.records, t.records);
}

// The widths sit on both sides of each limit, where a block of k KiB holds k * 1024 - 6 bytes:
// 2042 still fits in 2 KiB and 2043 needs 4. A width of 16379 is one more than a 16 KiB block can
// take and goes straight to 32. The widest possible record is 32 * 1024 - 6 = 32762.
INSTANTIATE_TEST_SUITE_P(Paradox, ParadoxBlockSize,
                         ::testing::Values(BlockSizeCase{8, 2}, BlockSizeCase{2042, 2},
                                           BlockSizeCase{2043, 4}, BlockSizeCase{4090, 4},
                                           BlockSizeCase{4091, 8}, BlockSizeCase{8186, 8},
                                           BlockSizeCase{8187, 16}, BlockSizeCase{16379, 32},
                                           BlockSizeCase{32762, 32}));

struct EncodeRefusal {
    const char* name;
    // Spoils one aspect of a table that encodes without error. A change to the field list has to
    // keep the records from mattering, or the test could pass because of their size.
    std::function<void(Table&)> change;
};

void PrintTo(const EncodeRefusal& c, std::ostream* os) {
    *os << c.name;
}

class ParadoxEncodeRefusal : public ::testing::TestWithParam<EncodeRefusal> {};

TEST_P(ParadoxEncodeRefusal, ThrowsDatabaseError) {
    // Every case starts from a fresh valid table, so the exception can be put down to the change
    // alone.
    Table t = fixtureTable(mainTableFields(), 3);
    GetParam().change(t);
    EXPECT_THROW(encode(t), DatabaseError);
}

// Limits are exceeded by a small step where possible: 256 fields against 255, 26 characters
// against 25, and 129 * 255 = 32895 bytes against the 32762 a block can hold. Where the field list
// is replaced, the records are cleared too, since records of the old width would be refused on
// their own account.
INSTANTIATE_TEST_SUITE_P(
    Paradox, ParadoxEncodeRefusal,
    ::testing::Values(EncodeRefusal{"NoFields",
                                    [](Table& t) {
                                        t.fields.clear();
                                        t.records.clear();
                                    }},
                      EncodeRefusal{"TooManyFields",
                                    [](Table& t) {
                                        t.fields.assign(256, Field{"X", Short, 2});
                                        t.records.clear();
                                    }},
                      EncodeRefusal{"EmptyName", [](Table& t) { t.fields[3].name.clear(); }},
                      EncodeRefusal{"NameTooLong", [](Table& t) { t.fields[3].name = std::string(26, 'N'); }},
                      EncodeRefusal{"NameWithNul",
                                    [](Table& t) { t.fields[3].name = std::string("A\0B", 3); }},
                      EncodeRefusal{"NumberOfWrongSize", [](Table& t) { t.fields[0].size = 4; }},
                      EncodeRefusal{"AlphaOfSizeZero",
                                    [](Table& t) {
                                        t.fields.push_back(Field{"A", Alpha, 0});
                                        t.records.clear();
                                    }},
                      EncodeRefusal{"RecordTooWide",
                                    [](Table& t) {
                                        t.fields.assign(129, Field{"A", Alpha, 255});
                                        t.records.clear();
                                    }},
                      EncodeRefusal{"RecordOfWrongSize", [](Table& t) { t.records[1].chop(1); }},
                      EncodeRefusal{"UnknownCollation", [](Table& t) { t.sortOrder = "klingon"; }},
                      EncodeRefusal{"CollationNameWithNul",
                                    [](Table& t) {
                                        t.sortOrder = std::string("in\0tl", 5);
                                        // A name the encoder doesn't know is accepted when it
                                        // comes with its id, as intl850 is further down. Setting
                                        // the id here leaves the NUL in the name as the reason for
                                        // the refusal.
                                        t.sortOrderId = 0x54;
                                    }},
                      // The header size is a 16-bit field.
                      EncodeRefusal{"HeaderBeyondSixtyFourKiB",
                                    [](Table& t) {
                                        t.sortOrder = std::string(70000, 'x');
                                        t.sortOrderId = 0x54;
                                    }}),
    [](const ::testing::TestParamInfo<EncodeRefusal>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Reading headers of other sizes and tables the real engine wrote

TEST(ParadoxDecode, HeaderSizeIsReadNotAssumed) {
    const Table table = fixtureTable(mainTableFields(), 20);
    const QByteArray file = encode(table);
    // The used length from 0x51 marks where the meaningful header bytes end; what lies between it
    // and 2048 is padding that can be removed.
    const int used = le16(file, 0x51);
    ASSERT_LT(used, 2048);
    // The first size leaves no padding at all, the next two aren't multiples of 2 KiB, and the
    // last is a whole unit larger than the encoder would choose. A decoder that rounded the size
    // or assumed 2048 would look for the first block in the wrong place.
    for (int headerSize : {used, used + 1, 3000, 4096}) {
        QByteArray moved = file.left(used) + QByteArray(headerSize - used, '\0') + file.mid(2048);
        // The stored size has to be changed along with the bytes, because the decoder finds block
        // 1 by it.
        setLe16(moved, 0x02, static_cast<unsigned>(headerSize));
        const Table back = decode(moved);
        EXPECT_EQ(back.records, table.records) << "header of " << headerSize << " bytes";
    }
}

TEST(ParadoxDecode, TruncatedLastBlockIsRead) {
    const Table table = fixtureTable(mainTableFields(), 12); // block 2 holds 3 records
    const QByteArray file = encode(table);
    // The end of the third record in block 2: 2048 + 2048 + 6 + 660 = 4762. Only the zero tail of
    // the block is cut off, so no record is lost.
    const qsizetype end = 2048 + 2048 + 6 + 3 * 220;
    const Table back = decode(file.left(end));
    EXPECT_EQ(back.records, table.records);
}

TEST(ParadoxDecode, BlocksAreReadInChainOrder) {
    const Table table = fixtureTable(mainTableFields(), 27); // three full blocks
    QByteArray file = encode(table);
    // Swap blocks 2 and 3 physically and relink: chain 1 -> 3 -> 2 keeps the record order.
    const QByteArray second = file.mid(block(2), 2048);
    // Both blocks are copied before either is overwritten; otherwise the second replacement would
    // write back what the first had just put there.
    const QByteArray third = file.mid(block(3), 2048);
    file.replace(block(2), 2048, third);
    file.replace(block(3), 2048, second);
    // Physical block 2 now holds records 18..26 and physical block 3 records 9..17: the chain must visit
    // block 1, then block 3, then block 2 to give the records in order.
    setLe16(file, block(1), 3);
    // The first two bytes of a block link to the next one and the two after that to the previous
    // one. Both directions are rewritten, so the file is a consistent chain and not a damaged one.
    setLe16(file, block(3), 2);
    setLe16(file, block(3) + 2, 1);
    setLe16(file, block(2), 0);
    setLe16(file, block(2) + 2, 3);
    // The header names the last block of the chain, which is now physical block 2 instead of 3.
    setLe16(file, 0x10, 2);
    const Table back = decode(file);
    ASSERT_EQ(back.records.size(), 27u);
    EXPECT_EQ(back.records, table.records);
}

TEST(ParadoxDecode, UnknownFieldTypesAreKeptAsRawBytes) {
    Table t;
    t.fields = {Field{"N", Number, 8}, Field{"ODD", 0x30, 5}, Field{"B", Bytes, 3}};
    QByteArray rec = blankRecord(t.fields);
    writeNumber(t.fields, rec, 0, 2.5);
    // Fills both fields at once: bytes 8 to 12 belong to ODD and 13 to 15 to B.
    rec.replace(8, 8, QByteArray::fromHex("0102030405a0b0c0"));
    t.records = {rec};
    const Table back = decode(encode(t));
    ASSERT_EQ(back.fields.size(), 3u);
    EXPECT_EQ(back.fields[1].type, 0x30);
    EXPECT_EQ(back.fields[1].size, 5);
    EXPECT_EQ(back.records, t.records);
}

struct SampleCase {
    const char* file;
    int version;
    std::size_t fields;
    std::size_t records;
    std::uint16_t codePage;
    // Checks specific to the sample, run after the general ones. It can rely on each record having
    // the full width, which is asserted first.
    std::function<void(const Table&)> check;
};

void PrintTo(const SampleCase& c, std::ostream* os) {
    *os << c.file;
}

class ParadoxSample : public ::testing::TestWithParam<SampleCase> {};

// Compares the decoder with files that this encoder didn't write, so a misunderstanding of the
// format shared by encode and decode is caught here.
TEST_P(ParadoxSample, Decodes) {
    const SampleCase& c = GetParam();
    const Table t = decode(readSample(c.file));
    EXPECT_EQ(t.version, c.version);
    EXPECT_EQ(t.fields.size(), c.fields);
    EXPECT_EQ(t.records.size(), c.records);
    EXPECT_EQ(t.codePage, c.codePage);
    for (const QByteArray& r : t.records)
        ASSERT_EQ(r.size(), recordSize(t.fields));
    c.check(t);
}

// Reads a number that is expected to be present. A blank is reported with its row and field, and
// the test carries on with NaN instead of dereferencing an empty optional.
double num(const Table& t, std::size_t row, int field) {
    const std::optional<double> v = readNumber(t.fields, t.records.at(row), field);
    if (!v)
        ADD_FAILURE() << "row " << row << " field " << field << " is blank";
    return v.value_or(nan);
}

std::string alpha(const Table& t, std::size_t row, int field) {
    const QByteArray bytes = t.records.at(row).mid(fieldOffset(t.fields, field),
                                                   fieldWidth(t.fields.at(static_cast<std::size_t>(field))));
    // The text ends at the first NUL or at the full width of the field, whichever comes first. A
    // value that fills its field has no terminator, so an unbounded length search would run into
    // the next field.
    return std::string(bytes.constData(), qstrnlen(bytes.constData(), static_cast<uint>(bytes.size())));
}

INSTANTIATE_TEST_SUITE_P(
    Paradox, ParadoxSample,
    ::testing::Values(SampleCase{"db_DECIMAL.DB", 0x0C, 1, 9, 1252,
                                 [](const Table& t) {
                                     const double want[] = {-200, -20, -1, 1, 20, 200, 200.36, 1.37, -1.387};
                                     // The rows are compared in file order, and the fractions must
                                     // equal the literals exactly, with no tolerance.
                                     for (std::size_t i = 0; i < 9; ++i)
                                         EXPECT_EQ(num(t, i, 0), want[i]) << "row " << i;
                                     EXPECT_EQ(t.fields[0].type, Number);
                                 }},
                      SampleCase{"fields_long.db", 0x0B, 2, 3, 850,
                                 [](const Table& t) {
                                     EXPECT_EQ(t.fields[0].type, AutoInc);
                                     EXPECT_EQ(t.fields[1].type, LongInt);
                                     for (std::size_t i = 0; i < 3; ++i)
                                         EXPECT_EQ(num(t, i, 0), double(i + 1));
                                     EXPECT_EQ(num(t, 0, 1), 1.0);
                                     EXPECT_EQ(num(t, 1, 1), 2.0);
                                     // The third row tells blank from zero: its counter is 3, but
                                     // the second column has no value.
                                     EXPECT_FALSE(readNumber(t.fields, t.records[2], 1).has_value())
                                         << "blank Long Integer";
                                 }},
                      SampleCase{"db_GENERAL.DB", 0x0B, 3, 3, 936,
                                 [](const Table& t) {
                                     EXPECT_EQ(t.fields[2].type, Money);
                                     EXPECT_EQ(num(t, 0, 0), 1.0);
                                     EXPECT_EQ(alpha(t, 0, 1).substr(0, 4), "Mari");
                                     EXPECT_EQ(num(t, 0, 2), 100.0);
                                 }},
                      SampleCase{"fields_date7.db", 0x0B, 2, 5, 850,
                                 [](const Table& t) {
                                     EXPECT_EQ(t.fields[0].type, Date);
                                     EXPECT_EQ(t.fields[1].type, Time);
                                     // Date and Time also have their top bit flipped. 0x0b3db7 is
                                     // 736695, the number of days counted with 1 January of year 1
                                     // as day 1, and 0x02255100 is 36000000 milliseconds, which is
                                     // 10 hours.
                                     EXPECT_EQ(toHex(t.records[0]), "80 0b 3d b7 82 25 51 00")
                                         << "2018-01-01, 10:00:00";
                                 }},
                      SampleCase{"mtdemo_EMPLOYEE.DB", 0x03, 3, 21, 437,
                                 [](const Table& t) {
                                     EXPECT_EQ(t.fields[0].name, "Store #");
                                     EXPECT_EQ(t.fields[1].name, "Employee #");
                                     EXPECT_EQ(t.fields[2].name, "Employee Name");
                                     EXPECT_EQ(t.fields[1].type, Short);
                                     EXPECT_EQ(alpha(t, 0, 0), "A");
                                     EXPECT_EQ(num(t, 0, 1), 1.0);
                                     EXPECT_EQ(alpha(t, 0, 2), "Cynthia Elkins");
                                     EXPECT_EQ(num(t, 1, 1), 2.0);
                                     EXPECT_EQ(alpha(t, 1, 2), "Joseph Fenton");
                                 }},
                      SampleCase{"db_ORDERS.DB", 0x0C, 11, 224, 437,
                                 [](const Table& t) {
                                     EXPECT_EQ(t.fields[0].type, Number);
                                     EXPECT_EQ(t.fields[2].type, Date);
                                     EXPECT_EQ(t.fields[5].type, Money);
                                 }},
                      SampleCase{"db_CUSTOMER.DB", 0x0C, 10, 20, 1252,
                                 [](const Table& t) {
                                     EXPECT_EQ(t.fields[0].type, AutoInc);
                                     EXPECT_EQ(t.fields[8].type, Memo);
                                     // The bytes a Memo takes inside the record, which is what
                                     // matters for the offsets of the fields after it.
                                     EXPECT_EQ(fieldWidth(t.fields[8]), 110);
                                     EXPECT_EQ(recordSize(t.fields), 394);
                                 }},
                      SampleCase{"joins_fk1.db", 0x0B, 2, 0, 850,
                                 [](const Table& t) { EXPECT_EQ(t.fields[1].type, LongInt); }}),
    [](const ::testing::TestParamInfo<SampleCase>& info) {
        std::string n = info.param.file;
        // Test names may not contain characters such as the dot, so db_ORDERS.DB becomes
        // db_ORDERS_DB. The cast is needed because isalnum is undefined for negative char values.
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

TEST(ParadoxDecode, PasswordProtectedSampleIsRefused) {
    try {
        decode(readSample("encrypt_encrypted35.db"));
        FAIL() << "an encrypted table was decoded";
    } catch (const FormatError& e) {
        // Looks for the word for password in the message, so that the file must be refused for its
        // encryption and not for some other supposed defect.
        EXPECT_NE(std::string(e.what()).find("senha"), std::string::npos) << e.what();
    }
}

TEST(ParadoxDecode, RealTablesSurviveARewrite) {
    // Memo and AutoInc columns of the keyed sample are carried as raw bytes through encode and decode.
    for (const char* name : {"db_CUSTOMER.DB", "db_ORDERS.DB", "mtdemo_EMPLOYEE.DB"}) {
        const Table t = decode(readSample(name));
        // The two files needn't be equal, since the encoder lays the table out anew; what has to
        // survive is the records, byte for byte, and the field names.
        const Table again = decode(encode(t));
        EXPECT_EQ(again.records, t.records) << name;
        ASSERT_EQ(again.fields.size(), t.fields.size()) << name;
        for (std::size_t i = 0; i < t.fields.size(); ++i)
            EXPECT_EQ(again.fields[i].name, t.fields[i].name) << name;
    }
}

// The collation and code page of a table read are written back unchanged, known to this program or not;
// only a table made here gets ANSIINTL (0x62) and 1252.
TEST(ParadoxDecode, RealTablesKeepTheirCollationThroughARewrite) {
    for (const char* name : {"db_DECIMAL.DB", "db_ORDERS.DB", "db_CUSTOMER.DB", "db_GENERAL.DB",
                             "fields_long.db", "fields_date7.db", "joins_fk1.db"}) {
        const QByteArray original = readSample(name);
        const Table t = decode(original);
        // The decoded name is compared with the one collationName finds in the raw bytes, so an
        // error in decode can't hide behind the same error in encode.
        EXPECT_EQ(t.sortOrder, collationName(original)) << name;
        EXPECT_EQ(t.sortOrderId, static_cast<unsigned char>(original[0x29])) << name;
        const QByteArray rewritten = encode(t);
        EXPECT_EQ(collationName(rewritten), collationName(original)) << name;
        EXPECT_EQ(rewritten[0x29], original[0x29]) << name;
        EXPECT_EQ(le16(rewritten, 0x6A), le16(original, 0x6A)) << name;
        const Table again = decode(rewritten);
        EXPECT_EQ(again.sortOrder, t.sortOrder) << name;
        EXPECT_EQ(again.sortOrderId, t.sortOrderId) << name;
        EXPECT_EQ(again.codePage, t.codePage) << name;
    }
}

TEST(ParadoxDecode, ACollationOfAnotherProgramSurvivesARewrite) {
    const Table table = fixtureTable(mainTableFields(), 3);
    // Takes a valid file and swaps in a collation name, id and code page, so the records beneath
    // are known and can be compared at the end.
    const QByteArray intl850 = withCollation(encode(table), "intl850", 0x54, 850);
    const QByteArray rewritten = encode(decode(intl850));
    EXPECT_EQ(collationName(rewritten), "intl850");
    EXPECT_EQ(static_cast<unsigned char>(rewritten[0x29]), 0x54);
    EXPECT_EQ(le16(rewritten, 0x6A), 850);
    // The name is the last thing in the used header. It starts at 0x58 plus the value at 0x6E, and
    // intl850 takes 7 bytes and a NUL, hence the 8.
    EXPECT_EQ(le16(rewritten, 0x51), 0x58 + le16(rewritten, 0x6E) + 8) << "used header size";
    EXPECT_EQ(decode(rewritten).records, table.records);
}

// ---------------------------------------------------------------------------------------------------------
// Damaged and foreign files

// What a decoder may return for a damaged file instead of throwing: a table that holds together.
void expectFormatErrorOrSane(QByteArrayView bytes, const std::string& what) {
    // Damage that happens to leave a plausible file is acceptable, so a returned table passes if
    // its sizes agree with each other. Any exception other than FormatError fails, including one
    // from an index or an allocation gone wrong, because callers are promised a single error type
    // for bad files.
    try {
        const Table t = decode(bytes);
        ASSERT_GE(t.fields.size(), 1u) << what;
        ASSERT_LE(t.fields.size(), 255u) << what;
        const int rs = recordSize(t.fields);
        // Must precede the next check, which divides by the record size.
        ASSERT_GT(rs, 0) << what;
        // Each record takes its own bytes in the file, so there can't be more than the file size
        // divided by the record size. This catches a block that was read more than once.
        ASSERT_LE(t.records.size(), static_cast<std::size_t>(bytes.size() / rs)) << what;
        for (const QByteArray& r : t.records)
            ASSERT_EQ(r.size(), rs) << what;
    } catch (const FormatError&) {
    } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": unexpected exception " << e.what();
    }
}

QByteArray damageBase() {
    // The damage cases depend on this exact shape: 28 fields, records of 220 bytes, a 2 KiB header
    // and blocks holding 9, 9, 9, 9 and 4 records.
    return encode(fixtureTable(mainTableFields(), 40));
} // 5 blocks

struct Damage {
    const char* name;
    std::function<void(QByteArray&)> apply;
    // Given where the reason matters: without it a case could pass because the decoder stumbled
    // over something else.
    const char* messagePart; // nullptr: any FormatError
};

void PrintTo(const Damage& c, std::ostream* os) {
    *os << c.name;
}

class ParadoxDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(ParadoxDamage, IsAFormatError) {
    QByteArray file = damageBase();
    GetParam().apply(file);
    try {
        decode(file);
        FAIL() << "decoded a damaged file";
    } catch (const FormatError& e) {
        if (GetParam().messagePart) {
            EXPECT_NE(std::string(e.what()).find(GetParam().messagePart), std::string::npos) << e.what();
        }
    }
}

// The values are chosen just outside what is valid: 41 records where 40 exist, and block 6 of 5. A
// last-record offset of 9 * 220 would mean a tenth record in a block that holds 9. By the same
// rule -220 stands for an empty block, so -440 would mean fewer than none.
INSTANTIATE_TEST_SUITE_P(
    Paradox, ParadoxDamage,
    ::testing::Values(
        Damage{"EmptyFile", [](QByteArray& f) { f.clear(); }, "vazio"},
        Damage{"ShorterThanAHeader", [](QByteArray& f) { f.truncate(0x50); }, nullptr},
        Damage{"VersionTooOld", [](QByteArray& f) { f[0x39] = 2; }, "versão"},
        Damage{"VersionTooNew", [](QByteArray& f) { f[0x39] = 13; }, "versão"},
        Damage{"IndexFile", [](QByteArray& f) { f[0x04] = 1; }, nullptr},
        Damage{"HeaderBeyondFile",
               [](QByteArray& f) {
                   // 65535 bytes of header are more than the whole file of 12288 bytes has.
                   setLe16(f, 0x02, 0xFFFF);
                   f.truncate(20000);
               },
               nullptr},
        Damage{"HeaderTooSmall", [](QByteArray& f) { setLe16(f, 0x02, 0x40); }, nullptr},
        Damage{"BlockCodeZero", [](QByteArray& f) { f[0x05] = 0; }, nullptr},
        Damage{"BlockCodeTooBig", [](QByteArray& f) { f[0x05] = 33; }, nullptr},
        Damage{"NoFields", [](QByteArray& f) { setLe16(f, 0x21, 0); }, nullptr},
        Damage{"TooManyFields", [](QByteArray& f) { setLe16(f, 0x21, 256); }, nullptr},
        Damage{"NegativeFieldCount", [](QByteArray& f) { setLe16(f, 0x21, 0xFFFF); }, nullptr},
        Damage{"RecordSizeMismatch", [](QByteArray& f) { setLe16(f, 0x00, 219); }, nullptr},
        Damage{"NumberOfSizeFour", [](QByteArray& f) { f[0x79] = 4; }, nullptr},
        Damage{"NumberRetypedAsShort", [](QByteArray& f) { f[0x78] = Short; }, nullptr},
        Damage{"HugeRecordCount", [](QByteArray& f) { setLe32(f, 0x06, 0xFFFFFFFF); }, nullptr},
        Damage{"OneRecordTooMany", [](QByteArray& f) { setLe32(f, 0x06, 41); }, nullptr},
        Damage{"FirstBlockBeyondTable", [](QByteArray& f) { setLe16(f, 0x0E, 6); }, nullptr},
        Damage{"BlocksWithoutCount", [](QByteArray& f) { setLe16(f, 0x0C, 0); }, nullptr},
        Damage{"ChainLoop", [](QByteArray& f) { setLe16(f, block(3), 2); }, "ciclo"},
        Damage{"ChainSelfLoop", [](QByteArray& f) { setLe16(f, block(1), 1); }, "ciclo"},
        Damage{"ChainIntoMissingBlock",
               [](QByteArray& f) {
                   // The block count is raised together with the link. Otherwise block 300 would
                   // already be out of range, and the message about a truncated file would not be
                   // put to the test.
                   setLe16(f, 0x0C, 300);
                   setLe16(f, block(5), 300);
               },
               "truncado"},
        Damage{"LastRecordOffsetNotAMultiple", [](QByteArray& f) { setLe16(f, block(2) + 4, 221); }, nullptr},
        Damage{"LastRecordOffsetOverCapacity", [](QByteArray& f) { setLe16(f, block(2) + 4, 9 * 220); },
               nullptr},
        Damage{"LastRecordOffsetBelowEmpty",
               [](QByteArray& f) { setLe16(f, block(2) + 4, static_cast<unsigned>(-440) & 0xFFFF); },
               nullptr},
        Damage{"PasswordLevel4", [](QByteArray& f) { setLe32(f, 0x5C, 0x1234); }, "senha"},
        Damage{"PasswordOddMarker", [](QByteArray& f) { setLe32(f, 0x25, 0x12345678); }, "senha"},
        Damage{"FieldNamesUnterminated",
               [](QByteArray& f) {
                   // The names start behind the descriptors (two bytes per field), 4 bytes,
                   // another four bytes per field and 261 fixed bytes: 120 + 56 + 4 + 112 + 261 =
                   // 553 here. With three fields the same sum gives 403, the 0x193 of the layout
                   // test. Filling the rest of the header with letters leaves no NUL to end a
                   // name.
                   const qsizetype names = 0x78 + 2 * 28 + 4 + 4 * 28 + 261;
                   f.replace(names, 2048 - names, QByteArray(2048 - names, 'A'));
               },
               nullptr},
        Damage{"EmptyFieldName", [](QByteArray& f) { f[0x78 + 2 * 28 + 4 + 4 * 28 + 261] = '\0'; }, nullptr}),
    [](const ::testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

TEST(ParadoxDamageSweep, EveryTruncationFailsCleanlyOrReadsEverything) {
    const QByteArray file = damageBase();
    const Table full = decode(file);
    // The last block holds 4 records: everything after them is zero padding that may be cut off.
    const qsizetype needed = block(5) + 6 + 4 * 220;
    // Tries every length from the empty file up to one byte less than the full 12288. The boundary
    // is 10240 + 6 + 880 = 11126: one byte less cuts into the last record and must be refused, not
    // answered with fewer rows.
    for (qsizetype n = 0; n < file.size(); ++n) {
        const QByteArrayView prefix(file.constData(), n);
        if (n < needed) {
            EXPECT_THROW(decode(prefix), FormatError) << "prefix of " << n << " bytes";
        } else {
            EXPECT_EQ(decode(prefix).records, full.records) << "prefix of " << n << " bytes";
        }
    }
}

TEST(ParadoxDamageSweep, SingleByteCorruptionsOfHeaderAndBlockLinks) {
    const QByteArray file = damageBase();
    // Covers the used header and the six link bytes of each of the five blocks. Header padding and
    // record contents are left out, as they don't steer the decoder.
    std::vector<qsizetype> offsets;
    for (qsizetype at = 0; at < le16(file, 0x51); ++at)
        offsets.push_back(at);
    for (int b = 1; b <= 5; ++b)
        for (int i = 0; i < 6; ++i)
            offsets.push_back(block(b) + i);
    for (qsizetype at : offsets) {
        const auto original = static_cast<unsigned char>(file[at]);
        // Zero, all ones, the lowest bit flipped, the highest bit flipped, and one more than
        // before. Some of these may equal the original byte; the file is then intact, which the
        // check accepts. For a byte of 0xFF the last value is 256 and wraps to 0 in the cast,
        // which is why the message masks it.
        for (unsigned value : {0x00u, 0xFFu, original ^ 0x01u, original ^ 0x80u, original + 1u}) {
            QByteArray damaged = file;
            damaged[at] = static_cast<char>(value);
            expectFormatErrorOrSane(damaged,
                                    "offset " + std::to_string(at) + " = " + std::to_string(value & 0xFF));
        }
    }
}

TEST(ParadoxDamageSweep, RandomBytesAndRandomMutations) {
    // A fixed seed makes the run repeatable, so the number in a failure message leads back to the
    // same input.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int i = 0; i < 300; ++i) {
        // The length starts at 0, so empty files and files shorter than a header occur as well.
        QByteArray junk(std::uniform_int_distribution<int>(0, 6000)(random), '\0');
        for (char& ch : junk)
            ch = static_cast<char>(byte(random));
        expectFormatErrorOrSane(junk, "random file " + std::to_string(i));
    }
    const QByteArray file = damageBase();
    std::uniform_int_distribution<qsizetype> where(0, 0x200); // header fields, descriptors, names
    std::uniform_int_distribution<int> blockByte(0, 5);
    for (int i = 0; i < 3000; ++i) {
        QByteArray damaged = file;
        // Between one and six changed bytes, so that faults can combine: one field can be wrong in
        // a way that gets past the check of another.
        const int changes = 1 + i % 6;
        for (int k = 0; k < changes; ++k) {
            // Even steps hit the header and odd ones a block link, so a file with two or more
            // changes has damage in both places.
            const qsizetype at = (k % 2 == 0) ? where(random) : block(1 + k % 5) + blockByte(random);
            damaged[at] = static_cast<char>(byte(random));
        }
        expectFormatErrorOrSane(damaged, "mutation " + std::to_string(i));
    }
}

// ---------------------------------------------------------------------------------------------------------
// Reading files

TEST(ParadoxReadFile, ReadsAValidTable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Table table = fixtureTable(mainTableFields(), 10);
    QFile f(dir.filePath("campo.jrv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(encode(table));
    // Closing flushes the buffered bytes; readTableFile opens the file by name and could otherwise
    // see only part of it.
    f.close();
    EXPECT_EQ(readTableFile(f.fileName()).records, table.records);
}

struct BadFileCase {
    const char* name;
    std::function<QString(const QDir&)> make; // creates the file and returns its path
    const char* messagePart;
    // How readFileImage tells the failure apart; none for a file that was read but is no table.
    std::optional<FileReadError::Kind> kind;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.name;
}

class ParadoxBadFile : public ::testing::TestWithParam<BadFileCase> {};

// The error must name the file and the reason. One catch of FormatError has to cover both kinds of
// failure, with FileReadError as the more specific type when the file itself couldn't be read.
TEST_P(ParadoxBadFile, IsAFormatErrorNamingTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = GetParam().make(QDir(dir.path()));
    try {
        readTableFile(path);
        FAIL() << "read " << path.toStdString();
    } catch (const FormatError& e) {
        const std::string message = e.what();
        // The message shows the path with the separators of the platform, so the expected path is
        // converted in the same way before the search.
        EXPECT_NE(message.find(QDir::toNativeSeparators(path).toStdString()), std::string::npos) << message;
        EXPECT_NE(message.find(GetParam().messagePart), std::string::npos) << message;
        // Casting a pointer gives null for a plain FormatError instead of throwing, which lets the
        // same code check for the presence and for the absence of the more specific type.
        const auto* readError = dynamic_cast<const FileReadError*>(&e);
        if (GetParam().kind) {
            ASSERT_NE(readError, nullptr) << message;
            EXPECT_EQ(readError->kind(), *GetParam().kind) << message;
        } else {
            EXPECT_EQ(readError, nullptr) << message;
        }
    }
}

// Files under /proc report a size of 0 and still have content: the read goes on past the size the file
// had when opened, to its end.
TEST(ParadoxReadFile, ReadsPastTheSizeReported) {
    QFile file(QStringLiteral("/proc/self/mountinfo"));
    if (!file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "no /proc here";
    // Confirms the condition the test is about. If the size were reported correctly, a reader that
    // trusted it would pass as well.
    ASSERT_EQ(file.size(), 0);
    const QByteArray image = readFileImage(file.fileName());
    EXPECT_GT(image.size(), 0);
    // The entries end with a newline, so an image that doesn't would have been cut off in the
    // middle of one.
    EXPECT_TRUE(image.endsWith('\n')) << image.right(80).toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Paradox, ParadoxBadFile,
    ::testing::Values(BadFileCase{"Missing", [](const QDir& d) { return d.filePath("nada.jrv"); },
                                  "não existe", FileReadError::Kind::Missing},
                      BadFileCase{"MissingFolder", [](const QDir& d) { return d.filePath("nada/t.jrv"); },
                                  "não existe", FileReadError::Kind::Missing},
                      BadFileCase{"Directory",
                                  [](const QDir& d) {
                                      d.mkdir("pasta.jrv");
                                      return d.filePath("pasta.jrv");
                                  },
                                  "Não foi possível ler", FileReadError::Kind::NotRegular},
                      BadFileCase{"TooLarge",
                                  [](const QDir& d) {
                                      QFile f(d.filePath("grande.jrv"));
                                      // One byte over the limit is enough to be refused.
                                      if (f.open(QIODevice::WriteOnly))
                                          f.resize(maxFileSize + 1); // sparse: takes no disk space
                                      return f.fileName();
                                  },
                                  "grande demais", FileReadError::Kind::Other},
                      // Reports no size and never ends: a device is refused before it is read.
                      BadFileCase{"EndlessDevice", [](const QDir&) { return QStringLiteral("/dev/zero"); },
                                  "não é um arquivo comum", FileReadError::Kind::NotRegular},
                      BadFileCase{"NotATable",
                                  [](const QDir& d) {
                                      QFile f(d.filePath("texto.jrv"));
                                      // The file can be read without trouble, and it is the
                                      // decoder that rejects its contents. That is why this case
                                      // expects no kind, while the message must still carry the
                                      // path.
                                      if (f.open(QIODevice::WriteOnly))
                                          f.write(QByteArray(3000, 'x'));
                                      return f.fileName();
                                  },
                                  "Tabela Paradox inválida", std::nullopt}),
    [](const ::testing::TestParamInfo<BadFileCase>& info) { return std::string(info.param.name); });

} // namespace
