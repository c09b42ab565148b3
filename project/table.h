// A project table: one Paradox file with a cursor, a current record and the modes browsing, editing and
// inserting. This is the record model every window and computation works through.
//
// The rows live in memory while the table is open; Store rewrites the whole file crash-safely. A project
// table holds at most a few rows (one main record, at most eight levels), so a store is one small write
// and the flushes that make the replacement durable. A store never writes over a file that another program
// changed since this table read or wrote it.
#pragma once

#include "project/errors.h"
#include "project/filestore.h"
#include "project/paradox.h"

#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jaravel {

// The class of a column as the data module declares it.
enum class FieldClass {
    Float,   // 64-bit floating point; stored as Number (Money and, for whole-number columns, Short/Long
             // accepted)
    Integer, // 32-bit signed; stored as Long Integer (Short accepted)
};

struct ColumnDef {
    std::string name;
    FieldClass fieldClass = FieldClass::Float;
    // The Paradox type written by Create.
    std::uint8_t createType = paradox::Number;
    // Also accept Short/Long Integer storage for a Float column (level numbers).
    bool wholeNumbers = false;
};

class Table {
public:
    enum class Mode { Browse, Edit, Insert };

    // What changed, for bound controls.
    enum class Change {
        State,  // opened, closed, or the mode changed
        Record, // another record became current, or rows were added/removed
        Value,  // a value of the current record changed
    };
    using Listener = std::function<void(Change)>;

    // Every store of the table's file is flushed through `sync` (filestore.h).
    Table(std::string objectName, std::vector<ColumnDef> columns, StoreSync& sync = systemStoreSync());
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    const std::string& objectName() const { return objectName_; }
    const std::vector<ColumnDef>& columns() const { return columns_; }
    bool hasColumn(std::string_view name) const;

    // Set only while closed; throws DatabaseError when open.
    void setFileName(const QString& fileName);
    const QString& fileName() const { return fileName_; }

    bool isOpen() const { return open_; }
    Mode mode() const { return mode_; }
    bool isEditing() const { return mode_ == Mode::Edit || mode_ == Mode::Insert; }
    // True once a value of the record being edited or inserted was set.
    bool isModified() const { return modified_; }

    // Writes a new empty table file with the declared columns, replacing any file of that name. The table
    // must be closed. Throws DatabaseError/StorageError.
    void create();
    // Makes the table usable with the current record on the first row. Throws DatabaseError when the file
    // is missing, damaged, or lacks a declared column or stores it with another class of type.
    void open();
    // Ends the use of the table; a record being edited or inserted and not stored is dropped.
    void close();
    // Makes this closed table a copy, held in memory, of the open table `source`: its rows as `source` shows
    // them (a record being edited or inserted stands in its place), the same current row and file name,
    // browsing. A copy never touches a file: what it stores stays in its rows in memory. Nothing of the
    // copy is shared with `source` that a change could reach, so a copy may be read and changed on another
    // thread while `source` is only read. Close() ends it. Throws DatabaseError when `source` is closed or
    // this table is open.
    void openCopyOf(const Table& source);
    // True while the table is such a copy.
    bool isMemoryCopy() const { return open_ && memoryCopy_; }
    // Removes every row of the closed table's file. Throws DatabaseError when open or unreadable.
    void emptyTable();

    // Starts editing the current record; on an empty table starts inserting instead; no effect while
    // already editing or inserting.
    void edit();
    // Stores a record being edited or inserted, then starts inserting a new record at the end.
    void append();
    // Stores the record being edited or inserted and returns to browsing. Throws DatabaseError when the
    // table is neither editing nor inserting.
    void post();
    // Drops the pending edit or insert and returns to browsing.
    void cancel();
    // Commit on leaving: stores the record being edited or inserted (if any) and starts editing again, so
    // that the current record is always in edit while the user works on it.
    void storeAndEdit();
    // Stores a pending record, then makes the first row current.
    void first();
    // Stores a pending record, then makes the next row current; on the last row marks the end of the table
    // and the current record stays.
    void next();
    // Stores a pending record, then makes the previous row current (no effect on the first row).
    void prior();
    // Stores a pending record, then makes row `index` current (0-based); clamped to the rows present.
    void moveTo(int index);
    // Deletes the current row (a pending insert is just dropped) and stores the file.
    void deleteRecord();

    // Stores made between beginBatch() and endBatch() change the rows in memory only, and endBatch() writes
    // the file once if anything was stored (throwing StorageError as Store does). The file is replaced whole
    // either way, so a crash before endBatch() leaves the table as it was before the batch. A walk over the
    // rows that stores each one (a sweep) costs one write instead of one per row.
    void beginBatch();
    void endBatch();

    bool eof() const { return eof_; }
    // Stored rows (an insert not yet stored is not counted).
    int recordCount() const { return static_cast<int>(data_.records.size()); }
    // 0-based index of the current row; while inserting, the index the new row will take; -1 when the table
    // is closed or empty and browsing.
    int currentIndex() const;

    // Column access by name on the current record, pending edits included. Throws DatabaseError when the
    // table is closed or the column unknown.
    std::optional<double> value(std::string_view column) const;
    double asFloat(std::string_view column) const { return value(column).value_or(0.0); }
    bool isBlank(std::string_view column) const { return !value(column).has_value(); }
    int asInteger(std::string_view column) const;
    // Writes into the record being edited or inserted; throws DatabaseError while browsing, or for a value
    // the column cannot hold (NaN, infinity).
    void setValue(std::string_view column, std::optional<double> v);
    void setFloat(std::string_view column, double v) { setValue(column, v); }
    void setInteger(std::string_view column, int v) { setValue(column, static_cast<double>(v)); }

    // Value of a stored row without moving the cursor (for grids).
    std::optional<double> rowValue(int index, std::string_view column) const;
    // The rows as the user sees them, without moving the cursor: the stored rows with the record being
    // edited in its place, and a record being inserted as one more row at its index.
    int shownRowCount() const;
    std::optional<double> shownRowValue(int index, std::string_view column) const;

    int addListener(Listener listener);
    void removeListener(int id);

private:
    int fieldIndex(std::string_view column) const;
    const QByteArray* currentRecord() const;
    void store();
    // Writes the rows, or only marks them for the end of a batch.
    void storeRows();
    void checkOpen() const;
    void storePending();
    void setMode(Mode m);
    void notify(Change change);

    std::string objectName_;
    std::vector<ColumnDef> columns_;
    StoreSync& sync_;
    QString fileName_;
    bool open_ = false;
    Mode mode_ = Mode::Browse;
    bool modified_ = false;
    bool eof_ = false;
    int current_ = -1;
    paradox::Table data_;
    QByteArray image_; // the file as this table last read or wrote it
    bool batch_ = false;
    bool batchStored_ = false;
    bool memoryCopy_ = false;      // openCopyOf: the rows live in memory only
    std::vector<int> columnField_; // declared column -> field index in data_
    QByteArray buffer_;            // the record being edited or inserted
    std::vector<std::pair<int, Listener>> listeners_;
    int nextListenerId_ = 1;
};

// The link between a table and the controls bound to it.
class DataSource {
public:
    DataSource(std::string objectName, Table& table) : objectName_(std::move(objectName)), table_(&table) {}
    const std::string& objectName() const { return objectName_; }
    Table& dataSet() const { return *table_; }

private:
    std::string objectName_;
    Table* table_;
};

} // namespace jaravel
