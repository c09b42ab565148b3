// The record model of a project table: modes, cursor, pending edits, blanks, and the checks of Open.
#include "project/filestore.h"
#include "project/paradox.h"
#include "project/projecttables.h"
#include "project/table.h"
#include "tests/project/paradoxfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace jaravel;

namespace {

// The fixture's table, the second reader in storedColumn and the tables in the Open tests all
// declare these three columns, so a change of name, class or order here also changes what the
// OpenCase and OpenCauseCase lists must expect.
std::vector<ColumnDef> levelColumns() {
    return {ColumnDef{"FATOR", FieldClass::Float, paradox::Number, true},
            ColumnDef{"VALOR", FieldClass::Float, paradox::Number, false},
            ColumnDef{"MOTOR", FieldClass::Integer, paradox::LongInt, false}};
}

// Gives each test its own folder and an open table without records, so what one test stores can't
// reach another.
class TableTest : public ::testing::Test {
protected:
    // The order matters: the name can be set only while the table is closed, create writes the
    // file, and open then has something to read. A folder that can't be made ends the setup, and
    // the test body is not run.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        table.setFileName(path("t.db"));
        table.create();
        table.open();
    }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }

    // Appends rows with FATOR 1..n and VALOR 10*n, stored.
    void fill(int n) {
        // Each append stores the row before it, so only the last row needs the post after the
        // loop. The cursor is left on row n. With n = 0 nothing would be pending and post would
        // throw.
        for (int i = 1; i <= n; ++i) {
            table.append();
            table.setFloat("FATOR", i);
            table.setFloat("VALOR", 10.0 * i);
        }
        table.post();
    }
    // Reads the file back through a second table object.
    std::vector<std::optional<double>> storedColumn(const char* column) {
        // A second object shares neither the pending edit nor an unfinished batch of the fixture's
        // table, so it returns what the file holds at this moment. Blanks come back as nullopt,
        // not as 0.
        Table other("Other", levelColumns());
        other.setFileName(table.fileName());
        other.open();
        std::vector<std::optional<double>> out;
        for (int i = 0; i < other.recordCount(); ++i)
            out.push_back(other.rowValue(i, column));
        return out;
    }

    // Declared before the table so that it is destroyed after it: the folder is still there while
    // the table goes.
    QTemporaryDir dir;
    Table table{"Table2", levelColumns()};
};

} // namespace

TEST_F(TableTest, NewTableIsEmptyAndEditStartsInserting) {
    EXPECT_TRUE(table.isOpen());
    EXPECT_EQ(table.recordCount(), 0);
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.asFloat("VALOR"), 0.0); // no record: blank reads 0
    // With no record to edit, edit begins an insert instead; on an existing row it gives
    // Mode::Edit.
    table.edit();
    EXPECT_EQ(table.mode(), Table::Mode::Insert);
    EXPECT_TRUE(table.isBlank("VALOR"));
    EXPECT_EQ(table.recordCount(), 0); // not stored until Store
    table.edit();                      // no effect while inserting
    EXPECT_EQ(table.mode(), Table::Mode::Insert);
    // An insert with nothing typed is still stored, as a record of blanks.
    table.post();
    EXPECT_EQ(table.mode(), Table::Mode::Browse);
    EXPECT_EQ(table.recordCount(), 1);
}

TEST_F(TableTest, EditOnARowEditsItAndPendingValuesAreReadBack) {
    fill(2);
    // The cursor stands on row 2 after fill, so it must go back for the edit to fall on row 1,
    // whose stored VALOR is 10.
    table.first();
    table.edit();
    EXPECT_EQ(table.mode(), Table::Mode::Edit);
    table.setFloat("VALOR", 7.5);
    EXPECT_EQ(table.asFloat("VALOR"), 7.5); // the pending edit is what the record reads
    // The file keeps 10 while the table already reads 7.5; only post brings the two together.
    EXPECT_EQ(storedColumn("VALOR")[0], 10.0);
    table.post();
    EXPECT_EQ(storedColumn("VALOR")[0], 7.5);
}

// A table made here gets collation ANSIINTL (0x62) and code page 1252; only tables read keep their own.
TEST_F(TableTest, CreateWritesAnsiIntlWithCodePage1252) {
    QFile f(table.fileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(paradox::testing::collationName(bytes), "ANSIINTL");
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x29]), 0x62);
    EXPECT_EQ(paradox::testing::le16(bytes, 0x6A), 1252);
}

// Both calls need an edit or insert begun first; neither starts one by itself.
TEST_F(TableTest, StoreWhileBrowsingIsAnError) {
    EXPECT_THROW(table.post(), DatabaseError);
    EXPECT_THROW(table.setFloat("VALOR", 1), DatabaseError);
}

TEST_F(TableTest, AppendStoresThePendingRecordAndInsertsAtTheEnd) {
    fill(3);
    // Rows 1 and 2 reached the file through the append that followed them, row 3 through the final
    // post.
    EXPECT_EQ(storedColumn("FATOR"), (std::vector<std::optional<double>>{1.0, 2.0, 3.0}));
    EXPECT_EQ(table.currentIndex(), 2);
}

TEST_F(TableTest, FirstAndNextStoreAndWalkToTheEnd) {
    fill(3);
    table.first();
    EXPECT_EQ(table.asFloat("FATOR"), 1.0);
    EXPECT_FALSE(table.eof());
    table.edit();
    table.setFloat("VALOR", 99);
    table.next(); // stores row 1
    EXPECT_EQ(storedColumn("VALOR")[0], 99.0);
    EXPECT_EQ(table.asFloat("FATOR"), 2.0);
    table.next();
    EXPECT_EQ(table.asFloat("FATOR"), 3.0);
    EXPECT_FALSE(table.eof());
    // Arriving on the last row does not set eof; only a further next does. A loop that runs until
    // eof therefore still handles the last row, as the batch test below relies on for its third
    // value.
    table.next(); // on the last row: end marked, record stays
    EXPECT_TRUE(table.eof());
    EXPECT_EQ(table.asFloat("FATOR"), 3.0);
    // Going back to the first record clears the end mark.
    table.first();
    EXPECT_FALSE(table.eof());
}

TEST_F(TableTest, CloseDropsAPendingEdit) {
    fill(1);
    table.edit();
    table.setFloat("VALOR", 5);
    // Close does not store: the typed 5 is lost and row 1 reads its stored 10 again.
    table.close();
    table.open();
    EXPECT_EQ(table.asFloat("VALOR"), 10.0);
}

TEST_F(TableTest, EmptyRemovesEveryRowOfAClosedTable) {
    fill(4);
    // Emptying is refused while the table is open, so it has to be closed first and opened again
    // to see the result.
    EXPECT_THROW(table.emptyTable(), DatabaseError);
    table.close();
    table.emptyTable();
    table.open();
    EXPECT_EQ(table.recordCount(), 0);
}

TEST_F(TableTest, FileNameIsSetOnlyWhileClosed) {
    EXPECT_THROW(table.setFileName(path("other.db")), DatabaseError);
    table.close();
    // A name with no file behind it is accepted here; whether the file exists is checked by open.
    table.setFileName(path("other.db"));
    EXPECT_EQ(table.fileName(), path("other.db"));
}

TEST_F(TableTest, BlankAndZeroStayDifferentOnDisk) {
    table.edit();
    table.setFloat("FATOR", 1);
    table.setFloat("VALOR", 0.0);
    table.post();
    table.append();
    // VALOR is left untouched in this second row, so it must be stored as blank, while the first
    // row holds a typed 0.
    table.setFloat("FATOR", 2);
    table.post();
    EXPECT_EQ(storedColumn("VALOR"), (std::vector<std::optional<double>>{0.0, std::nullopt}));
    table.first();
    table.edit();
    // Passing nullopt turns a stored value back into a blank, which setFloat with 0 would not do.
    table.setValue("VALOR", std::nullopt);
    table.post();
    EXPECT_EQ(storedColumn("VALOR")[0], std::nullopt);
}

TEST_F(TableTest, IntegerColumnRoundTrips) {
    table.edit();
    table.setInteger("MOTOR", 100);
    table.post();
    // Closing and opening again makes the value come from the file instead of from memory.
    table.close();
    table.open();
    EXPECT_EQ(table.asInteger("MOTOR"), 100);
}

TEST_F(TableTest, ValuesTheFileCannotHoldAreRefused) {
    table.edit();
    // A refused value throws at once, before any store, and leaves the insert going: the valid
    // value below is still accepted and posted.
    EXPECT_THROW(table.setFloat("VALOR", std::numeric_limits<double>::quiet_NaN()), DatabaseError);
    EXPECT_THROW(table.setFloat("VALOR", std::numeric_limits<double>::infinity()), DatabaseError);
    EXPECT_THROW(table.setFloat("NAOEXISTE", 1), DatabaseError);
    // Close to the largest double (about 1.8e308) but finite, so it must pass the same check that
    // refuses infinity.
    table.setFloat("VALOR", 1e308);
    table.post();
    EXPECT_EQ(storedColumn("VALOR")[0], 1e308);
}

TEST_F(TableTest, ListenersHearStateRecordAndValueChanges) {
    std::vector<Table::Change> heard;
    // The listener writes to a local vector, while the table belongs to the fixture and outlives
    // it; it has to be removed before the test body ends.
    const int id = table.addListener([&](Table::Change c) { heard.push_back(c); });
    table.edit();
    table.setFloat("VALOR", 1);
    table.post();
    // These three checks ask only that each kind was heard at least once, not how often or in
    // which order.
    EXPECT_NE(std::find(heard.begin(), heard.end(), Table::Change::State), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), Table::Change::Value), heard.end());
    EXPECT_NE(std::find(heard.begin(), heard.end(), Table::Change::Record), heard.end());
    heard.clear();
    table.removeListener(id);
    table.first();
    EXPECT_TRUE(heard.empty());
}

TEST_F(TableTest, AFailedStoreKeepsTheTypedValuesInTheEdit) {
    // The directory disappears under the open table: the store cannot be written.
    QTemporaryDir gone;
    Table lost("Lost", levelColumns());
    lost.setFileName(gone.filePath("x.db"));
    lost.create();
    lost.open();
    lost.edit();
    lost.setFloat("VALOR", 3);
    // If the folder stayed, the store could succeed and the checks below would mean nothing, so a
    // failed removal ends the test.
    ASSERT_TRUE(QDir(gone.path()).removeRecursively());
    EXPECT_THROW(lost.post(), StorageError);
    // After the failure the insert is still pending with its 3, and no row was added in memory, so
    // the user could try again.
    EXPECT_TRUE(lost.isEditing());
    EXPECT_EQ(lost.asFloat("VALOR"), 3.0);
    EXPECT_EQ(lost.recordCount(), 0);
}

TEST_F(TableTest, DeleteRecordRemovesTheCurrentRow) {
    fill(3);
    // Indexes start at 0, so this is the row with FATOR 2.
    table.moveTo(1);
    table.deleteRecord();
    // The deletion is in the file without a post, and the cursor is then on the row that followed,
    // FATOR 3.
    EXPECT_EQ(storedColumn("FATOR"), (std::vector<std::optional<double>>{1.0, 3.0}));
    EXPECT_EQ(table.asFloat("FATOR"), 3.0);
}

TEST_F(TableTest, CancelDropsAnUnstoredInsert) {
    fill(2);
    table.append();
    EXPECT_EQ(table.mode(), Table::Mode::Insert);
    // The blank third row vanishes and the cursor is back on row 2, where it stood before the
    // append.
    table.cancel();
    EXPECT_EQ(table.recordCount(), 2);
    EXPECT_EQ(table.mode(), Table::Mode::Browse);
    EXPECT_EQ(table.asFloat("FATOR"), 2.0);
}

// Open's checks: the declared columns must exist with the right class of type.
struct OpenCase {
    const char* name;
    // The columns the file is really written with, which may differ from those levelColumns
    // declares.
    std::vector<paradox::Field> stored;
    bool opens;
};

class OpenCheck : public ::testing::TestWithParam<OpenCase> {};

// The file is built directly with the paradox functions, not with Table::create, because create
// would write the declared columns and no mismatch could arise.
TEST_P(OpenCheck, DeclaredColumnsMustBeStoredWithTheirClass) {
    QTemporaryDir dir;
    const QString file = dir.filePath("t.db");
    paradox::Table stored;
    stored.fields = GetParam().stored;
    QByteArray record = paradox::blankRecord(stored.fields);
    // Field 0 is written by position, so each case has to list FATOR first, whatever its stored
    // type.
    paradox::writeNumber(stored.fields, record, 0, 7.0); // FATOR (first field) holds 7
    stored.records.push_back(record);
    storeFileAtomically(file, paradox::encode(stored), systemStoreSync());

    Table table("T", levelColumns());
    table.setFileName(file);
    if (GetParam().opens) {
        // Asserted, because reading FATOR from a table that failed to open would say nothing. The
        // 7 must come back the same from Number, Short and LongInt.
        ASSERT_NO_THROW(table.open());
        EXPECT_EQ(table.asFloat("FATOR"), 7.0);
    } else {
        EXPECT_THROW(table.open(), DatabaseError);
        EXPECT_FALSE(table.isOpen());
    }
}

// FATOR, the one column marked true in levelColumns, may be stored as Number, Short or LongInt,
// while VALOR is refused as Short. MOTOR may be Short or LongInt but not Number. Extra columns and
// another order do no harm, and "valor" shows that letter case is ignored in names.
INSTANTIATE_TEST_SUITE_P(
    Columns, OpenCheck,
    ::testing::Values(
        OpenCase{
            "AsCreated",
            {{"FATOR", paradox::Number, 8}, {"VALOR", paradox::Number, 8}, {"MOTOR", paradox::LongInt, 4}},
            true},
        OpenCase{
            "LevelAsShort",
            {{"FATOR", paradox::Short, 2}, {"VALOR", paradox::Number, 8}, {"MOTOR", paradox::LongInt, 4}},
            true},
        OpenCase{
            "LevelAsLong",
            {{"FATOR", paradox::LongInt, 4}, {"VALOR", paradox::Number, 8}, {"MOTOR", paradox::Short, 2}},
            true},
        OpenCase{"ExtraColumnAndOtherOrder",
                 {{"FATOR", paradox::Number, 8},
                  {"NOTA", paradox::Alpha, 10},
                  {"MOTOR", paradox::LongInt, 4},
                  {"valor", paradox::Number, 8}},
                 true},
        OpenCase{"MissingColumn", {{"FATOR", paradox::Number, 8}, {"MOTOR", paradox::LongInt, 4}}, false},
        OpenCase{
            "ValueAsAlpha",
            {{"FATOR", paradox::Number, 8}, {"VALOR", paradox::Alpha, 8}, {"MOTOR", paradox::LongInt, 4}},
            false},
        OpenCase{
            "ValueAsShort",
            {{"FATOR", paradox::Number, 8}, {"VALOR", paradox::Short, 2}, {"MOTOR", paradox::LongInt, 4}},
            false},
        OpenCase{
            "IntegerAsNumber",
            {{"FATOR", paradox::Number, 8}, {"VALOR", paradox::Number, 8}, {"MOTOR", paradox::Number, 8}},
            false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TableOpen, MissingOrForeignFileIsADatabaseError) {
    QTemporaryDir dir;
    Table table("T", levelColumns());
    table.setFileName(dir.filePath("missing.db"));
    EXPECT_THROW(table.open(), DatabaseError);
    QFile junk(dir.filePath("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a table at all, just some text\n");
    // Closed first so that the text is written out before the table reads the file.
    junk.close();
    // Allowed without a close, since the failed open above left the table closed.
    table.setFileName(junk.fileName());
    EXPECT_THROW(table.open(), DatabaseError);
    EXPECT_FALSE(table.isOpen());
}

TEST(DataModule, ColumnListsAndFactorTables) {
    ProjectTables c;
    EXPECT_EQ(c.mainTable().columns().size(), 27u);
    EXPECT_EQ(c.mainTable().columns()[24].name, "MOTOR");
    EXPECT_EQ(c.mainTable().columns()[24].fieldClass, FieldClass::Integer);
    EXPECT_EQ(c.mainTable().columns()[26].name, "VURED");
    for (Factor k : allFactors) {
        Table& t = c.factorTable(k);
        // Addresses are compared, not contents: the factor lookup, the numbered lookup and the
        // data source must all lead to the same object. The numbered lookup is shifted by 2, so a
        // factor index of 1 means table 3.
        EXPECT_EQ(&t, &c.table(factorIndex(k) + 2));
        EXPECT_EQ(&c.factorSource(k).dataSet(), &t);
        EXPECT_EQ(t.columns()[0].name, "FATOR");
        EXPECT_EQ(t.columns()[1].name, factorInfo(k).valueColumn);
        EXPECT_EQ(t.columns().back().name, "CTOTAL");
    }
    EXPECT_TRUE(c.table(9).hasColumn("MOBRA"));
    EXPECT_TRUE(c.table(3).hasColumn("CAGUA"));
    EXPECT_FALSE(c.table(3).hasColumn("CUSTOAGUA"));
}

TEST_F(TableTest, ABatchWritesTheFileOnceAtItsEnd) {
    fill(3);
    table.first();
    // From here on next still stores each row, but only in memory. The third next finds no further
    // row, yet still stores the 102 of the last one.
    table.beginBatch();
    for (int i = 0; i < 3; ++i) {
        table.edit();
        table.setFloat("VALOR", 100.0 + i);
        table.next(); // stored in memory only
    }
    EXPECT_EQ(table.rowValue(2, "VALOR"), 102.0);
    // The second reader still sees the old file, which shows that none of the three stores wrote
    // it.
    EXPECT_EQ(storedColumn("VALOR"), (std::vector<std::optional<double>>{10.0, 20.0, 30.0}));
    table.endBatch();
    EXPECT_EQ(storedColumn("VALOR"), (std::vector<std::optional<double>>{100.0, 101.0, 102.0}));
}

TEST_F(TableTest, ShownRowsIncludeThePendingRecordWithoutMovingTheCursor) {
    fill(2); // rows 10, 20; the cursor is on row 2
    table.first();
    table.edit();
    table.setFloat("VALOR", 15); // pending edit of row 1
    EXPECT_EQ(table.shownRowCount(), 2);
    EXPECT_EQ(table.shownRowValue(0, "VALOR"), 15.0);
    EXPECT_EQ(table.shownRowValue(1, "VALOR"), 20.0);
    EXPECT_EQ(table.currentIndex(), 0);

    table.append(); // stores the edit and inserts a third, blank row
    EXPECT_EQ(table.shownRowCount(), 3);
    EXPECT_EQ(table.shownRowValue(0, "VALOR"), 15.0);
    EXPECT_FALSE(table.shownRowValue(2, "VALOR").has_value());
    // Index 3 is past the three shown rows: it reads as blank instead of throwing.
    EXPECT_FALSE(table.shownRowValue(3, "VALOR").has_value());
    table.setFloat("VALOR", 30);
    EXPECT_EQ(table.shownRowValue(2, "VALOR"), 30.0);
    EXPECT_EQ(table.currentIndex(), 2);
    // The pending insert counts in shownRowCount (3) but not in recordCount (2) until it is
    // posted.
    EXPECT_EQ(table.recordCount(), 2); // nothing stored by reading
}

// Open names why a file cannot serve as a table, so that the user can tell a missing file from a damaged
// one.
struct OpenCauseCase {
    const char* name;
    // Receives the path of t.db in a new, empty folder and leaves there whatever open is to find.
    std::function<void(const QString& path)> prepare;
    TableOpenError::Cause cause;
    const char* line; // after "t.db: "
};

class OpenCause : public ::testing::TestWithParam<OpenCauseCase> {};

TEST_P(OpenCause, IsNamedWithTheFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("t.db");
    GetParam().prepare(path);
    Table table("T", levelColumns());
    table.setFileName(path);
    // A try block is used because the cause and its line must be read from the exception. An open
    // that succeeds fails the test, and so does an exception of another type, which this catch
    // lets through.
    try {
        table.open();
        FAIL() << "opened";
    } catch (const TableOpenError& e) {
        EXPECT_EQ(e.cause(), GetParam().cause);
        // The line carries the file's name without its folder.
        EXPECT_EQ(e.causeLine(), std::string("t.db: ") + GetParam().line);
    }
    EXPECT_FALSE(table.isOpen());
}

namespace {
// Writes a table file with columns other than the declared ones. The table is only created, not
// opened, so the file is free for the test's own table.
void writeTable(const QString& path, std::vector<ColumnDef> columns) {
    Table t("W", std::move(columns));
    t.setFileName(path);
    t.create();
}
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Causes, OpenCause,
    ::testing::Values(
        OpenCauseCase{"Missing", [](const QString&) {}, TableOpenError::Cause::Missing, "não existe"},
        OpenCauseCase{"Folder", [](const QString& p) { QDir().mkdir(p); },
                      TableOpenError::Cause::NotRegularFile, "não é um arquivo comum"},
        OpenCauseCase{"Damaged",
                      [](const QString& p) {
                          QFile f(p);
                          // ASSERT returns from the function it stands in, which works here
                          // because the lambda returns nothing; it leaves the lambda, not the
                          // test.
                          ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                          f.write("not a table\n");
                      },
                      TableOpenError::Cause::Damaged, "está danificado"},
        OpenCauseCase{"MissingColumn",
                      [](const QString& p) {
                          // MOTOR is missing as well, but the message names VALOR, the first
                          // absent column in declared order.
                          writeTable(p, {ColumnDef{"FATOR", FieldClass::Float, paradox::Number, true}});
                      },
                      TableOpenError::Cause::MissingColumn, "coluna VALOR ausente"},
        OpenCauseCase{"IncompatibleColumn",
                      [](const QString& p) {
                          // FATOR and MOTOR match their declarations, so only VALOR, stored as
                          // LongInt where Number is declared, can be the cause.
                          writeTable(p, {ColumnDef{"FATOR", FieldClass::Float, paradox::Number, true},
                                         ColumnDef{"VALOR", FieldClass::Integer, paradox::LongInt, false},
                                         ColumnDef{"MOTOR", FieldClass::Integer, paradox::LongInt, false}});
                      },
                      TableOpenError::Cause::IncompatibleColumn, "coluna VALOR com tipo incompatível"}),
    [](const ::testing::TestParamInfo<OpenCauseCase>& info) { return std::string(info.param.name); });
