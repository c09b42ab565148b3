// pxlib as an independent reader and writer of Paradox tables: what we write, it reads with the same
// values and blanks; what it writes, we read. pxlib is only ever given valid files.
#include "project/paradox.h"
#include "project/table.h"
#include "tests/project/paradoxfixtures.h"

// pxlib's C header declares its functions without extern "C".
extern "C" {
#include <paradox.h>
}

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstring>
#include <functional>
#include <memory>

using namespace jaravel;
using namespace jaravel::paradox;
using namespace jaravel::paradox::testing;

namespace {

using jaravel::paradox::Table;

// One pxlib document; its errors are collected rather than printed.
class PxDoc {
public:
    // The three null arguments leave pxlib on its own memory functions; only the error handler is
    // replaced, so messages end up in lastError.
    PxDoc() : doc_(PX_new2(&PxDoc::onError, nullptr, nullptr, nullptr)) {
        PX_set_parameter(doc_, "tablename", "t");
    }
    // Runs when a failed ASSERT leaves the test early, so the document is released on that path
    // too. PX_close is called only for a document marked open, and it has to come before PX_delete
    // frees the document.
    ~PxDoc() {
        if (open_)
            PX_close(doc_);
        PX_delete(doc_);
    }
    // The object owns doc_; a copy would close and delete the same document a second time.
    PxDoc(const PxDoc&) = delete;
    PxDoc& operator=(const PxDoc&) = delete;

    pxdoc_t* get() { return doc_; }
    // To be called once PX_create_file or PX_open_file has succeeded. Before that there is nothing
    // to close, and the destructor only deletes.
    void setOpen() { open_ = true; }
    // Ends the use of the file before the document goes out of scope. Clearing the flag keeps the
    // destructor from closing it again, and a second call does nothing.
    void close() {
        if (open_)
            PX_close(doc_);
        open_ = false;
    }
    // Static because the callback gets no pointer to its PxDoc: the messages of every document
    // gather here, and the fixture empties it before each test.
    static std::string lastError;

private:
    // Appends rather than replaces, so a failure that raises several errors shows them all, one
    // "type: message" per line.
    static void onError(pxdoc_t*, int type, const char* message, void*) {
        lastError += std::to_string(type) + ": " + message + "\n";
    }

    pxdoc_t* doc_;
    bool open_ = false;
};

std::string PxDoc::lastError;

// Boots pxlib once for each test suite derived from this one and shuts it down after that suite's
// last test, so no PxDoc may outlive its test. Each test gets a scratch folder of its own, which
// is removed with the fixture.
class PxlibTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PX_boot(); }
    static void TearDownTestSuite() { PX_shutdown(); }
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        PxDoc::lastError.clear();
    }
    std::string path(const char* name) const { return dir_.filePath(name).toStdString(); }

    QTemporaryDir dir_;
};

// The environment variable wins over the folder compiled in; unset and empty count the same. The
// result ends in a slash, so a file name can be appended directly.
QString sampleDir() {
    const QByteArray env = qgetenv("JARAVEL_TEST_DATA");
    return (env.isEmpty() ? QStringLiteral(JARAVEL_TEST_DATA_DEFAULT) : QString::fromLocal8Bit(env)) +
           QStringLiteral("/paradox-samples/");
}

// A file that cannot be opened gives an empty array, the same as an empty file. Callers have to
// check for that, as the collation test does with its sample.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// pxlib's field list for a table; arrays and names must come from pxlib's allocator.
pxfield_t* pxFields(pxdoc_t* doc, const std::vector<Field>& fields) {
    // The memory comes back uninitialised, so the loop must set every member of each entry. The
    // test does not free the array or the names: they go with the document they were allocated
    // for.
    auto* px = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "test fields"));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        px[i].px_fname = PX_strdup(doc, fields[i].name.c_str());
        px[i].px_ftype = static_cast<char>(fields[i].type);
        px[i].px_flen = fieldWidth(fields[i]);
        px[i].px_fdc = 0;
    }
    return px;
}

// ---------------------------------------------------------------------------------------------------------
// Tables pxlib writes, read by our decoder

// Value of row r in each column of the pxlib-written tables; nullopt is blank.
std::optional<double> pxValue(int column, int r) {
    // Both sides use this function: the writer to fill the rows and the check to know what to
    // expect. The blanks repeat every 4, 5, 6 and 7 rows, so they fall in different mixes of
    // columns. All values are whole numbers or multiples of 0.25, exact in binary, so they can be
    // compared with ==.
    switch (column) {
    case 0: // VALOR, Number
        // Row 3 is the first blank. Row 2 gives 2 * 1.5 - 3.0 = 0, a real zero that must not be
        // read back as blank.
        return r % 4 == 3 ? std::nullopt : std::optional<double>(r * 1.5 - 3.0);
    case 1: // MOTOR, Long Integer
        return r % 5 == 4 ? std::nullopt : std::optional<double>(r * 1000 - 2500);
    case 2: // NIVEL, Short
        // The remainder keeps the value between 7 and -292, well inside 16 bits. Row 7 gives a
        // real zero here.
        return r % 6 == 5 ? std::nullopt : std::optional<double>(7 - r % 300);
    default: // PRECO, Money
        return r % 7 == 6 ? std::nullopt : std::optional<double>(r * 0.25 - 1.0);
    }
}

// The first four fields take 8 + 4 + 2 + 8 = 22 bytes, so NOME starts at offset 22 and a record is
// 22 + alphaLength bytes wide. The test writes at these offsets by hand; a change of order or type
// here must be made there as well.
std::vector<Field> pxTableFields(int alphaLength) {
    return {Field{"VALOR", Number, 8}, Field{"MOTOR", LongInt, 4}, Field{"NIVEL", Short, 2},
            Field{"PRECO", Money, 8}, Field{"NOME", Alpha, static_cast<std::uint8_t>(alphaLength)}};
}

struct PxWrittenCase {
    const char* name;
    int alphaLength; // sets the record width, from which pxlib picks its block size
    int rows;
    // Expected block size in KiB, as byte 0x05 of the file header holds it.
    int blockCode;
};

// GoogleTest finds this by its name and argument types and prints the case's name in failures
// instead of the raw bytes of the struct.
void PrintTo(const PxWrittenCase& c, std::ostream* os) {
    *os << c.name;
}

class PxlibWritten : public PxlibTest, public ::testing::WithParamInterface<PxWrittenCase> {};

// pxlib creates the file and closes it, then decode() reads the bytes, and each row is compared
// with what pxValue gave when it was written.
TEST_P(PxlibWritten, ReadByOurDecoder) {
    const PxWrittenCase& c = GetParam();
    const std::vector<Field> fields = pxTableFields(c.alphaLength);
    const int rs = recordSize(fields);
    const std::string file = path("pxlib.db");
    {
        PxDoc doc;
        // A table without a key keeps its records in the order they are put, so record r of the
        // decoded table is row r of the loop.
        ASSERT_EQ(PX_create_file(doc.get(), pxFields(doc.get(), fields), static_cast<int>(fields.size()),
                                 file.c_str(), pxfFileTypNonIndexDB),
                  0)
            << PxDoc::lastError;
        doc.setOpen();
        PX_set_value(doc.get(), "codepage", 1252);
        std::vector<char> rec(static_cast<std::size_t>(rs));
        for (int r = 0; r < c.rows; ++r) {
            // The buffer is reused for all rows; without this a blank field would keep the
            // previous row's bytes and be stored as a value.
            std::fill(rec.begin(), rec.end(), '\0'); // blank fields stay all zero
            // Field offsets from here are 0, 8, 12, 14 and 22, the running sum of the widths in
            // pxTableFields.
            char* p = rec.data();
            if (auto v = pxValue(0, r))
                PX_put_data_double(doc.get(), p, 8, *v);
            if (auto v = pxValue(1, r))
                PX_put_data_long(doc.get(), p + 8, 4, static_cast<int>(*v));
            if (auto v = pxValue(2, r))
                PX_put_data_short(doc.get(), p + 12, 2, static_cast<short>(*v));
            if (auto v = pxValue(3, r))
                PX_put_data_double(doc.get(), p + 14, 8, *v);
            // A named, writable string, because the call below takes a non-const pointer. The
            // longest text, "linha 299", fits the shortest NOME of 20 characters.
            std::string name = "linha " + std::to_string(r);
            PX_put_data_alpha(doc.get(), p + 22, c.alphaLength, name.data());
            ASSERT_GE(PX_put_record(doc.get(), rec.data()), 0) << PxDoc::lastError;
        }
        // The file must be closed before it is read back, or what pxlib still holds in memory
        // could be missing from it.
        doc.close();
    }

    QFile f(QString::fromStdString(file));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_GE(bytes.size(), 0x78);
    // The size follows from pxlib's own choice. If it chose another, the case would still decode
    // but would no longer cover the block size it is named for.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x05]), c.blockCode) << "pxlib chose another block size";

    const Table t = decode(bytes);
    EXPECT_EQ(t.version, 0x0C);
    EXPECT_EQ(t.codePage, 1252);
    ASSERT_EQ(t.fields.size(), fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        EXPECT_EQ(t.fields[i].name, fields[i].name);
        EXPECT_EQ(t.fields[i].type, fields[i].type);
        EXPECT_EQ(fieldWidth(t.fields[i]), fieldWidth(fields[i]));
    }
    ASSERT_EQ(t.records.size(), static_cast<std::size_t>(c.rows));
    for (int r = 0; r < c.rows; ++r) {
        const QByteArray& rec = t.records[static_cast<std::size_t>(r)];
        for (int col = 0; col < 4; ++col) {
            const std::optional<double> want = pxValue(col, r);
            const std::optional<double> got = readNumber(t.fields, rec, col);
            // Has to stop the test on a mismatch: the comparison below dereferences got whenever
            // want has a value.
            ASSERT_EQ(got.has_value(), want.has_value()) << "row " << r << " column " << col;
            if (want) {
                EXPECT_EQ(*got, *want) << "row " << r << " column " << col;
            }
        }
        // The unused end of NOME is zero filled, so the C string comparison stops where the text
        // does.
        EXPECT_STREQ(rec.mid(22).constData(), ("linha " + std::to_string(r)).c_str());
    }
}

// The alpha lengths 20, 100 and 200 give records of 42, 122 and 222 bytes. The three larger cases
// need more than one block: 300 * 42 = 12600 bytes against 2048, 200 * 122 = 24400 against 3072,
// and 160 * 222 = 35520 against 16384.
INSTANTIATE_TEST_SUITE_P(
    Paradox, PxlibWritten,
    ::testing::Values(PxWrittenCase{"Empty", 20, 0, 2}, PxWrittenCase{"OneRow", 20, 1, 2},
                      PxWrittenCase{"TwoKiBBlocks", 20, 300, 2}, PxWrittenCase{"ThreeKiBBlocks", 100, 200, 3},
                      PxWrittenCase{"SixteenKiBBlocks", 200, 160, 16}),
    [](const ::testing::TestParamInfo<PxWrittenCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Tables we write, read by pxlib

// Our own reading of a Long Integer, independent of the code under test: pxlib's reader reports a blank
// Long Integer as the most negative value instead of as blank.
std::optional<long> rawLong(const char* p) {
    // The four bytes are big-endian with the sign bit flipped. 80 00 00 64 becomes 0x64, which is
    // 100, and 7F FF FF 9C becomes 0xFFFFFF9C, which is -100.
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    // Four zero bytes mean blank. This must be tested before the flip, which would turn them into
    // -2147483648; a stored zero is 80 00 00 00 and passes.
    if (v == 0)
        return std::nullopt;
    return static_cast<long>(static_cast<std::int32_t>(v ^ 0x80000000u));
}

struct OursCase {
    const char* name;
    // A function rather than a table, so the table is built when the test runs and not while the
    // cases are being registered.
    std::function<Table()> make;
    int blockCode;
};

void PrintTo(const OursCase& c, std::ostream* os) {
    *os << c.name;
}

class PxlibReadsOurs : public PxlibTest, public ::testing::WithParamInterface<OursCase> {};

// Checks from the outside in: block size, counts and field list first, then each record byte for
// byte, then the numeric fields as values. The later steps index by the counts proved earlier, so
// those are ASSERTs.
TEST_P(PxlibReadsOurs, SameFieldsRecordsValuesAndBlanks) {
    const Table table = GetParam().make();
    const QByteArray bytes = encode(table);
    ASSERT_EQ(static_cast<unsigned char>(bytes[0x05]), GetParam().blockCode);
    const std::string file = path("ours.db");
    {
        // The inner scope closes the file, which flushes it to disk before pxlib opens it by name.
        QFile f(QString::fromStdString(file));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    PxDoc doc;
    ASSERT_EQ(PX_open_file(doc.get(), file.c_str()), 0) << PxDoc::lastError;
    doc.setOpen();
    const int rs = recordSize(table.fields);
    ASSERT_EQ(PX_get_num_fields(doc.get()), static_cast<int>(table.fields.size()));
    ASSERT_EQ(PX_get_num_records(doc.get()), static_cast<int>(table.records.size()));
    ASSERT_EQ(PX_get_recordsize(doc.get()), rs);
    float version = 0;
    ASSERT_EQ(PX_get_value(doc.get(), "fileversion", &version), 0);
    EXPECT_EQ(version, 7.0f) << "pxlib reads another version";
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
        pxfield_t* f = PX_get_field(doc.get(), static_cast<int>(i));
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(std::string(f->px_fname), table.fields[i].name);
        EXPECT_EQ(static_cast<unsigned char>(f->px_ftype), table.fields[i].type);
        EXPECT_EQ(f->px_flen, fieldWidth(table.fields[i]));
    }

    std::vector<char> rec(static_cast<std::size_t>(rs));
    int blanks = 0;
    for (std::size_t r = 0; r < table.records.size(); ++r) {
        // PX_get_record returns the buffer it was given on success, so comparing with rec.data()
        // is the check for failure.
        ASSERT_EQ(PX_get_record(doc.get(), static_cast<int>(r), rec.data()), rec.data()) << PxDoc::lastError;
        const QByteArray ours = table.records[r];
        ASSERT_EQ(QByteArray(rec.data(), rs), ours) << "record " << r;
        for (std::size_t i = 0; i < table.fields.size(); ++i) {
            if (!isNumeric(table.fields[i].type))
                continue; // compared byte for byte above
            char* field = rec.data() + fieldOffset(table.fields, static_cast<int>(i));
            // Read from our own record, whose bytes have just been found equal to pxlib's, so a
            // difference from here on is one of interpretation.
            const std::optional<double> want = readNumber(table.fields, ours, static_cast<int>(i));
            if (!want)
                ++blanks;
            if (table.fields[i].type == Number || table.fields[i].type == Money) {
                double got = 0;
                // Returns 1 for a value and 0 for a blank, which leaves got without meaning; it is
                // compared only when a value is expected.
                const int result = PX_get_data_double(doc.get(), field, 8, &got);
                ASSERT_EQ(result, want ? 1 : 0) << "record " << r << " field " << i << " (0 = blank)";
                if (want) {
                    EXPECT_EQ(got, *want) << "record " << r << " field " << i;
                }
            } else if (table.fields[i].type == LongInt) {
                // rawLong settles whether the field is blank, and pxlib is asked only for fields
                // that hold a value.
                const std::optional<long> got = rawLong(field);
                ASSERT_EQ(got.has_value(), want.has_value()) << "record " << r << " field " << i;
                if (want) {
                    EXPECT_EQ(static_cast<double>(*got), *want);
                    long viaPxlib = 0;
                    ASSERT_EQ(PX_get_data_long(doc.get(), field, 4, &viaPxlib), 1);
                    EXPECT_EQ(static_cast<double>(viaPxlib), *want) << "record " << r << " field " << i;
                }
            }
        }
    }
    // Without a single blank the checks for blanks would pass unused, so a fixture that stopped
    // producing them fails here. An empty table has none to offer.
    if (!table.records.empty()) {
        EXPECT_GT(blanks, 0) << "the table should mix blanks in";
    }
}

// A record is 8 + 8 * 255 + 1 + 4 = 2053 bytes, just too wide for a 2 KiB block, so the encoder
// has to go to 4 KiB. Two records would take 4106 bytes, so each of the seven rows fills a block
// alone.
Table wideTable() {
    Table t;
    t.fields = {Field{"N", Number, 8}};
    for (int i = 0; i < 9; ++i)
        t.fields.push_back(
            Field{"A" + std::to_string(i), Alpha, i < 8 ? std::uint8_t{255} : std::uint8_t{1}});
    t.fields.push_back(Field{"L", LongInt, 4});
    for (int r = 0; r < 7; ++r) {
        QByteArray rec = blankRecord(t.fields);
        writeNumber(t.fields, rec, 0, r == 2 ? std::nullopt : std::optional<double>(r - 2.75));
        // Column 10 is L: N is column 0 and A0 to A8 are 1 to 9. Row 0 stores a real zero and row
        // 4 a blank, which must stay distinct.
        writeNumber(t.fields, rec, 10, r == 4 ? std::nullopt : std::optional<double>(-r * 100));
        // Offset 8 is the start of A0, right after N. Five bytes replace five, so the record keeps
        // its width.
        rec.replace(8, 5, "texto");
        t.records.push_back(rec);
    }
    return t;
}

INSTANTIATE_TEST_SUITE_P(
    Paradox, PxlibReadsOurs,
    ::testing::Values(OursCase{"MainTableLayoutFiveBlocks",
                               [] { return fixtureTable(mainTableFields(), 40); }, 2},
                      OursCase{"MainTableOneRow", [] { return fixtureTable(mainTableFields(), 1); }, 2},
                      OursCase{"EmptyTable", [] { return fixtureTable(mainTableFields(), 0); }, 2},
                      OursCase{"WideRecordsFourKiBBlocks", wideTable, 4}),
    [](const ::testing::TestParamInfo<OursCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------------------
// Tables whose collation this program has no name for: stored through the record model, they keep their
// collation name, id and code page, and pxlib reads the stored values.

struct CollationCase {
    const char* name;
    std::function<QByteArray()> image; // the table file as another program left it
    // What the record model is told about the table. The names must match fields of the file,
    // since the edited column is looked up by name in the decoded fields.
    std::vector<jaravel::ColumnDef> columns;
    const char* column; // the column edited in row `row`
    int row;
    // This and the next two are expected of the stored file; the name is also checked in the image
    // before the edit.
    std::string sortOrder;
    std::uint8_t sortOrderId;
    std::uint16_t codePage;
};

void PrintTo(const CollationCase& c, std::ostream* os) {
    *os << c.name;
}

class PxlibReadsAStoredCollation : public PxlibTest, public ::testing::WithParamInterface<CollationCase> {};

// One value is changed through the record model. The stored header is then checked directly and
// through pxlib, and every record is compared with the table as it was before the edit.
TEST_P(PxlibReadsAStoredCollation, AfterAnEditIsPosted) {
    const CollationCase& c = GetParam();
    const QByteArray original = c.image();
    ASSERT_FALSE(original.isEmpty());
    ASSERT_EQ(collationName(original), c.sortOrder) << "the fixture is not what the case says";
    const QString file = dir_.filePath("t.db");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_EQ(f.write(original), original.size());
    }
    const Table before = decode(original);
    // Exact in binary, so it can be compared with == after the round trip.
    constexpr double newValue = 1234.25;

    // Qualified because plain Table in this file is the decoded table of jaravel::paradox, not the
    // record model.
    jaravel::Table table("T", c.columns);
    table.setFileName(file);
    table.open();
    // Rows count from 0 here, as they do for PX_get_record and the decoded records below.
    table.moveTo(c.row);
    table.edit();
    table.setFloat(c.column, newValue);
    ASSERT_NO_THROW(table.post());
    table.close();

    const QByteArray stored = readFile(file);
    // An edit that never reached the disk would leave the collation untouched and let the checks
    // below pass for nothing.
    ASSERT_NE(stored, original) << "nothing was stored";
    EXPECT_EQ(collationName(stored), c.sortOrder);
    EXPECT_EQ(static_cast<unsigned char>(stored[0x29]), c.sortOrderId);
    // The code page is a little-endian word: 936 is 0x03A8, stored as A8 03.
    EXPECT_EQ(le16(stored, 0x6A), c.codePage);

    PxDoc doc;
    ASSERT_EQ(PX_open_file(doc.get(), file.toLocal8Bit().constData()), 0) << PxDoc::lastError;
    doc.setOpen();
    EXPECT_EQ(static_cast<unsigned char>(doc.get()->px_head->px_sortorder), c.sortOrderId);
    EXPECT_EQ(doc.get()->px_head->px_doscodepage, c.codePage);
    ASSERT_EQ(PX_get_num_records(doc.get()), static_cast<int>(before.records.size()));
    const int rs = recordSize(before.fields);
    ASSERT_EQ(PX_get_recordsize(doc.get()), rs);
    int edited = -1;
    // The position comes from the file's own field list, which need not match the order of the
    // columns given to the model.
    for (std::size_t i = 0; i < before.fields.size(); ++i)
        if (before.fields[i].name == c.column)
            edited = static_cast<int>(i);
    ASSERT_GE(edited, 0);
    std::vector<char> rec(static_cast<std::size_t>(rs));
    for (int r = 0; r < static_cast<int>(before.records.size()); ++r) {
        ASSERT_EQ(PX_get_record(doc.get(), r, rec.data()), rec.data()) << PxDoc::lastError;
        const QByteArray got(rec.data(), rs);
        if (r != c.row) {
            EXPECT_EQ(got, before.records[static_cast<std::size_t>(r)]) << "row " << r << " changed";
            continue;
        }
        double value = 0;
        // Reads eight bytes as a double, so the edited column of a new case must be a Number or a
        // Money field.
        ASSERT_EQ(PX_get_data_double(doc.get(), rec.data() + fieldOffset(before.fields, edited), 8, &value),
                  1);
        EXPECT_EQ(value, newValue);
        // Every other field of the edited row is as it was.
        QByteArray expected = before.records[static_cast<std::size_t>(r)];
        // The same edit is applied to the old record, so the comparison covers the new value and
        // all the bytes around it.
        writeNumber(before.fields, expected, edited, newValue);
        EXPECT_EQ(got, expected);
    }
}

// Names and types have to agree with the FATOR, VALOR and MOTOR fields of the tables built for the
// two cases that use these columns.
std::vector<jaravel::ColumnDef> levelColumns() {
    using jaravel::ColumnDef;
    using jaravel::FieldClass;
    return {ColumnDef{"FATOR", FieldClass::Float, Number, true},
            ColumnDef{"VALOR", FieldClass::Float, Number, false},
            ColumnDef{"MOTOR", FieldClass::Integer, LongInt, false}};
}

// One of our own level tables, rewritten as a DOS program set for 'intl' 850 would have left it.
QByteArray intl850Table() {
    const std::vector<Field> fields{Field{"FATOR", Number, 8}, Field{"VALOR", Number, 8},
                                    Field{"MOTOR", LongInt, 4}};
    // Only the collation of an encoded table is replaced. Five rows are enough for the case to
    // edit row 3.
    return withCollation(encode(fixtureTable(fields, 5)), "intl850", 0x54, 850);
}

INSTANTIATE_TEST_SUITE_P(
    Paradox, PxlibReadsAStoredCollation,
    ::testing::Values(
        // Written by the real engine: collation "china" (id 3), code page 936.
        CollationCase{"ChinaSample",
                      [] { return readFile(sampleDir() + "db_GENERAL.DB"); },
                      {jaravel::ColumnDef{"ID", jaravel::FieldClass::Integer, LongInt, false},
                       jaravel::ColumnDef{"MONEYS", jaravel::FieldClass::Float, Money, false}},
                      "MONEYS",
                      1,
                      "china",
                      0x03,
                      936},
        CollationCase{"Intl850", intl850Table, levelColumns(), "VALOR", 3, "intl850", 0x54, 850},
        // A known name with the id of another collation: both are kept as they are.
        CollationCase{"KnownNameOtherId",
                      [] {
                          const std::vector<Field> fields{Field{"FATOR", Number, 8},
                                                          Field{"VALOR", Number, 8},
                                                          Field{"MOTOR", LongInt, 4}};
                          // If storing derived the id from the name, the id would change here and
                          // the check of byte 0x29 would fail.
                          return withCollation(encode(fixtureTable(fields, 2)), "ascii", 0x4C, 437);
                      },
                      levelColumns(), "FATOR", 0, "ascii", 0x4C, 437}),
    [](const ::testing::TestParamInfo<CollationCase>& info) { return std::string(info.param.name); });

} // namespace
