/*
 * Holds a table's rows in memory while it is open and rewrites the whole file when a change is
 * stored. Rows live in data_ as encoded records; edit and append prepare one in buffer_, setValue
 * writes there, and post moves it into data_ and on through storeRows to store. image_ keeps the
 * file's bytes as last read or written, which is how store notices another program's change.
 * Moving to another row posts a pending edit first, while cancel drops it. Listeners are called
 * once the new state is in place.
 */
#include "project/table.h"

#include "project/filestore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <limits>

namespace jaravel {

namespace {

// Used for the fields of a new file only; an opened file keeps the sizes it declares.
std::uint8_t defaultSize(std::uint8_t type) {
    switch (type) {
    case paradox::Short:
        return 2;
    case paradox::LongInt:
    case paradox::AutoInc:
        return 4;
    default:
        return 8;
    }
}

bool acceptsStoredType(const ColumnDef& column, std::uint8_t type) {
    switch (column.fieldClass) {
    case FieldClass::Float:
        if (type == paradox::Number || type == paradox::Money)
            return true;
        // FATOR has the flag, so a file with Short level numbers opens; PPAL lacks it and must be
        // Number or Money.
        return column.wholeNumbers && (type == paradox::Short || type == paradox::LongInt);
    case FieldClass::Integer:
        return type == paradox::LongInt || type == paradox::Short || type == paradox::AutoInc;
    }
    return false;
}

// Matches the file's field names without regard to ASCII case, so "ppal" serves for PPAL. The
// casts are needed because std::toupper is undefined for a negative char.
bool sameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

} // namespace

Table::Table(std::string objectName, std::vector<ColumnDef> columns, StoreSync& sync)
    : objectName_(std::move(objectName)), columns_(std::move(columns)), sync_(sync) {}

bool Table::hasColumn(std::string_view name) const {
    return std::any_of(columns_.begin(), columns_.end(), [&](const ColumnDef& c) { return c.name == name; });
}

void Table::setFileName(const QString& fileName) {
    // store compares the file named by fileName_ with image_, so the two must go on describing the
    // same file while the table is open.
    if (open_)
        throw DatabaseError("Não é possível mudar o arquivo de uma tabela aberta (" + objectName_ + ").");
    fileName_ = fileName;
}

void Table::checkOpen() const {
    if (!open_)
        throw DatabaseError("A tabela " + objectName_ + " está fechada.");
}

// Writes a file with the fields and no records. The table stays closed afterwards, so open has to
// follow.
void Table::create() {
    if (open_)
        throw DatabaseError("Não é possível criar a tabela " + objectName_ + " enquanto ela está aberta.");
    if (fileName_.isEmpty())
        throw DatabaseError("A tabela " + objectName_ + " não tem nome de arquivo.");
    paradox::Table fresh;
    for (const ColumnDef& c : columns_)
        fresh.fields.push_back(paradox::Field{c.name, c.createType, defaultSize(c.createType)});
    storeFileAtomically(fileName_, paradox::encode(fresh), sync_);
}

// Reading and checking work on locals, and the members are set only after the last check, so a
// failed open leaves the table closed as it was. Opening an open table does nothing.
void Table::open() {
    if (open_)
        return;
    if (fileName_.isEmpty())
        throw DatabaseError("A tabela " + objectName_ + " não tem nome de arquivo.");
    const std::string shownName = QFileInfo(fileName_).fileName().toStdString();
    using Cause = TableOpenError::Cause;
    // Say why the file is unusable in the user's terms: a missing file, one that cannot be read, a folder
    // or device standing in its place, or a damaged or foreign file.
    QByteArray image;
    paradox::Table loaded;
    try {
        image = paradox::readFileImage(fileName_);
        loaded = paradox::decodeFile(fileName_, image);
    } catch (const paradox::FileReadError& e) {
        switch (e.kind()) {
        case paradox::FileReadError::Kind::Missing:
            throw TableOpenError(Cause::Missing, shownName);
        case paradox::FileReadError::Kind::NotRegular:
            throw TableOpenError(Cause::NotRegularFile, shownName);
        case paradox::FileReadError::Kind::NotReadable:
            throw TableOpenError(Cause::NotReadable, shownName);
        case paradox::FileReadError::Kind::Other:
            break;
        }
        // Reached for the kind Other: the reader's own text goes along as the detail.
        throw TableOpenError(Cause::Damaged, shownName, {}, e.what());
    } catch (const TableOpenError&) {
        throw;
    } catch (const DatabaseError& e) {
        throw TableOpenError(Cause::Damaged, shownName, {}, e.what());
    }
    std::vector<int> map;
    map.reserve(columns_.size());
    for (const ColumnDef& c : columns_) {
        // map[i] is the file's field number for columns_[i]. For columns FATOR, ETC and a file
        // that holds ETC, FATOR, the map is {1, 0}. Fields the program does not know are allowed;
        // they stay in data_ and go back to the file with the next store.
        auto it = std::find_if(loaded.fields.begin(), loaded.fields.end(),
                               [&](const paradox::Field& f) { return sameName(f.name, c.name); });
        if (it == loaded.fields.end())
            throw TableOpenError(Cause::MissingColumn, shownName, c.name);
        if (!acceptsStoredType(c, it->type))
            throw TableOpenError(Cause::IncompatibleColumn, shownName, c.name);
        map.push_back(static_cast<int>(it - loaded.fields.begin()));
    }
    // This program never stores NaN or infinity; a file from elsewhere that holds one is refused here,
    // naming the column, rather than failing wherever the value would be read.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        for (const QByteArray& record : loaded.records) {
            try {
                // Called for its exception alone; the number is discarded.
                paradox::readNumber(loaded.fields, record, map[i]);
            } catch (const DatabaseError&) {
                throw TableOpenError(Cause::NonFiniteValue, shownName, columns_[i].name);
            }
        }
    data_ = std::move(loaded);
    image_ = std::move(image);
    columnField_ = std::move(map);
    open_ = true;
    mode_ = Mode::Browse;
    modified_ = false;
    buffer_.clear();
    // An empty table has no current row, which is index -1 together with eof_.
    current_ = data_.records.empty() ? -1 : 0;
    eof_ = data_.records.empty();
    notify(Change::State);
    notify(Change::Record);
}

// Copies the rows as the user sees them, including the values still in the source's edit buffer,
// and leaves the source untouched. The copy starts in Browse and no listener is told. A closed
// source, or a table already open here, throws.
void Table::openCopyOf(const Table& source) {
    source.checkOpen();
    if (open_)
        throw DatabaseError("A tabela " + objectName_ + " já está aberta.");
    data_ = source.data_;
    switch (source.mode_) {
    case Mode::Edit:
        data_.records[static_cast<std::size_t>(source.current_)] = source.buffer_;
        break;
    case Mode::Insert:
        // An insert always takes the place after the last row (append, or edit of an empty table).
        data_.records.push_back(source.buffer_);
        break;
    case Mode::Browse:
        break;
    }
    fileName_ = source.fileName_;
    // No file image is needed, because store returns at once for a memory copy.
    image_.clear();
    columnField_ = source.columnField_;
    memoryCopy_ = true;
    open_ = true;
    mode_ = Mode::Browse;
    modified_ = false;
    buffer_.clear();
    // A source with 3 rows that is appending has current_ at 3; the copy now has 4 rows, so the
    // clamp keeps 3, the row just added.
    current_ = data_.records.empty() ? -1 : std::clamp(source.current_, 0, recordCount() - 1);
    eof_ = data_.records.empty();
    batch_ = batchStored_ = false;
}

// An edit in progress is dropped, not posted, and so is the store a batch still owes: endBatch has
// to come before close. The file name stays, so the table can be opened again.
void Table::close() {
    if (!open_)
        return;
    open_ = false;
    memoryCopy_ = false;
    mode_ = Mode::Browse;
    modified_ = false;
    buffer_.clear();
    data_ = paradox::Table{};
    image_.clear();
    batch_ = batchStored_ = false;
    columnField_.clear();
    current_ = -1;
    eof_ = false;
    notify(Change::State);
    notify(Change::Record);
}

void Table::emptyTable() {
    if (open_)
        throw DatabaseError("Não é possível esvaziar a tabela " + objectName_ + " enquanto ela está aberta.");
    // Works from the file itself, so its own fields and their types survive and only the records
    // go.
    const QByteArray image = paradox::readFileImage(fileName_);
    paradox::Table t = paradox::decodeFile(fileName_, image);
    t.records.clear();
    // Replaces only the file that was read: one rewritten meanwhile is kept.
    storeFileAtomically(fileName_, paradox::encode(t), sync_, StoreOptions{.unchangedFrom = &image});
}

// Tells the listeners only when the mode really changes.
void Table::setMode(Mode m) {
    if (mode_ == m)
        return;
    mode_ = m;
    notify(Change::State);
}

void Table::edit() {
    checkOpen();
    if (isEditing())
        return;
    modified_ = false;
    // With no row to edit, the edit becomes an insert at index 0, and post will add the record
    // instead of replacing one.
    if (data_.records.empty()) {
        buffer_ = paradox::blankRecord(data_.fields);
        current_ = 0;
        eof_ = false;
        setMode(Mode::Insert);
        notify(Change::Record);
        return;
    }
    // A copy, so the stored row stays as it was until post, and cancel has only to discard the
    // buffer.
    buffer_ = data_.records[static_cast<std::size_t>(current_)];
    setMode(Mode::Edit);
}

void Table::append() {
    checkOpen();
    // May throw when the pending row cannot be stored; the append then does not begin and the edit
    // stays.
    storePending();
    modified_ = false;
    buffer_ = paradox::blankRecord(data_.fields);
    // One past the last row: with 3 rows the new one is index 3, the place where post will push
    // it.
    current_ = recordCount();
    eof_ = false;
    setMode(Mode::Insert);
    notify(Change::Record);
}

void Table::store() {
    if (memoryCopy_)
        return;
    // Another program may have replaced or rewritten the file under the open table: writing over it would
    // destroy that without a word. A file that was deleted is simply written again. Looked at here, before
    // anything is written, and again by the store as it puts the new file in place, for a change made while
    // it writes.
    bool changed = false;
    try {
        changed = paradox::readFileImage(fileName_) != image_;
    } catch (const paradox::FileReadError& e) {
        // A file that exists but cannot be read cannot be compared, so it counts as changed.
        changed = e.kind() != paradox::FileReadError::Kind::Missing;
    }
    if (changed)
        throw StorageError(changedByAnotherProgramMessage(fileName_).toStdString());
    QByteArray image = paradox::encode(data_);
    try {
        storeFileAtomically(fileName_, image, sync_, StoreOptions{.unchangedFrom = &image_});
    } catch (const StorageError&) {
        // A store that failed after its rename (the folder flush) leaves the new image in place: that is
        // now the file as this table wrote it, and storing again must not be refused as another program's
        // change.
        try {
            if (paradox::readFileImage(fileName_) == image)
                image_ = std::move(image);
        } catch (const DatabaseError&) {
        }
        // The failure is still reported, so post and deleteRecord put their rows back even when
        // the new bytes are already in place; the next store then writes the rows held at that
        // time.
        throw;
    }
    image_ = std::move(image);
}

// Inside a batch the rows change in memory only and the need to store is noted, so ten posts cost
// one rewrite of the file, at endBatch.
void Table::storeRows() {
    if (batch_)
        batchStored_ = true;
    else
        store();
}

// Batches are not counted, so one must be ended before another begins.
void Table::beginBatch() {
    checkOpen();
    batch_ = true;
    batchStored_ = false;
}

void Table::endBatch() {
    if (!batch_)
        return;
    batch_ = false;
    if (open_ && batchStored_) {
        // The note is cleared before the attempt. If the store throws, the rows stay changed in
        // memory and reach the file with the next store that succeeds.
        batchStored_ = false;
        store();
    }
}

void Table::post() {
    checkOpen();
    if (!isEditing())
        throw DatabaseError("A tabela " + objectName_ + " não está em edição nem em inclusão.");
    // The file is rewritten with the change; if that fails the rows go back to what is stored and the
    // record stays in edit with the values typed, so nothing the user entered is lost.
    const std::vector<QByteArray> before = data_.records;
    const int currentBefore = current_;
    // Edit replaces the row in place; insert adds the buffer at the end and makes it current.
    if (mode_ == Mode::Edit) {
        data_.records[static_cast<std::size_t>(current_)] = buffer_;
    } else {
        data_.records.push_back(buffer_);
        current_ = recordCount() - 1;
    }
    try {
        storeRows();
    } catch (...) {
        data_.records = before;
        current_ = currentBefore;
        throw;
    }
    // The buffer and the mode are touched only after the store has succeeded, which is what keeps
    // the typed values when it fails.
    buffer_.clear();
    modified_ = false;
    setMode(Mode::Browse);
    notify(Change::Record);
}

void Table::cancel() {
    checkOpen();
    if (!isEditing())
        return;
    const bool wasInsert = mode_ == Mode::Insert;
    buffer_.clear();
    modified_ = false;
    // An insert stood past the last row, so the position falls back to it: with 3 rows, 3 becomes
    // 2. The row that was current before the append is not remembered.
    if (wasInsert)
        current_ = data_.records.empty() ? -1 : std::min(current_, recordCount() - 1);
    eof_ = data_.records.empty();
    setMode(Mode::Browse);
    notify(Change::Record);
}

// Saves what was typed and goes on editing the same row, since post leaves it current, also after
// an insert. Outside an edit it simply starts one.
void Table::storeAndEdit() {
    checkOpen();
    if (isEditing())
        post();
    edit();
}

// Runs before append and each move. If the post throws, the move does not take place and the
// record stays in edit.
void Table::storePending() {
    if (isEditing())
        post();
}

void Table::first() {
    checkOpen();
    storePending();
    current_ = data_.records.empty() ? -1 : 0;
    eof_ = data_.records.empty();
    notify(Change::Record);
}

void Table::next() {
    checkOpen();
    storePending();
    // Stepping past the last row sets eof_ but leaves current_ there. With 2 rows, first gives row
    // 0, next gives row 1, and the following next stays on row 1 with eof_ set, so a loop until
    // eof_ visits both rows once.
    if (current_ >= 0 && current_ < recordCount() - 1) {
        ++current_;
        eof_ = false;
    } else {
        eof_ = true;
    }
    notify(Change::Record);
}

void Table::prior() {
    checkOpen();
    storePending();
    // On the first row it stays put; eof_ is cleared whenever there are rows.
    if (current_ > 0)
        --current_;
    eof_ = data_.records.empty();
    notify(Change::Record);
}

void Table::moveTo(int index) {
    checkOpen();
    storePending();
    // An index out of range goes to the nearest end: with 3 rows, 9 gives 2 and -4 gives 0.
    current_ = data_.records.empty() ? -1 : std::clamp(index, 0, recordCount() - 1);
    eof_ = data_.records.empty();
    notify(Change::Record);
}

void Table::deleteRecord() {
    checkOpen();
    // The row being inserted is not in data_ yet, so dropping the buffer is the whole deletion.
    if (mode_ == Mode::Insert) {
        cancel();
        return;
    }
    if (data_.records.empty())
        return;
    buffer_.clear();
    modified_ = false;
    const std::vector<QByteArray> before = data_.records;
    data_.records.erase(data_.records.begin() + current_);
    try {
        storeRows();
    } catch (...) {
        data_.records = before;
        throw;
    }
    // The row after the deleted one takes its index and becomes current. Deleting the last of 3
    // rows, index 2, leaves 1.
    current_ = data_.records.empty() ? -1 : std::min(current_, recordCount() - 1);
    eof_ = data_.records.empty();
    mode_ = Mode::Browse;
    notify(Change::State);
    notify(Change::Record);
}

int Table::currentIndex() const {
    return open_ ? current_ : -1;
}

// Takes the program's exact spelling, unlike the match against the file in open. columnField_ is
// empty while the table is closed, so callers run checkOpen first to get the proper message.
int Table::fieldIndex(std::string_view column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == column)
            return columnField_.at(i);
    throw DatabaseError("A tabela " + objectName_ + " não tem a coluna " + std::string(column) + ".");
}

const QByteArray* Table::currentRecord() const {
    // While editing, readers see the values typed so far, not the stored row.
    if (isEditing())
        return &buffer_;
    if (current_ >= 0 && current_ < recordCount())
        return &data_.records[static_cast<std::size_t>(current_)];
    return nullptr;
}

std::optional<double> Table::value(std::string_view column) const {
    checkOpen();
    // Looked up before the row, so an unknown column throws even when the table is empty; a known
    // one with no current row gives nullopt.
    const int field = fieldIndex(column);
    const QByteArray* record = currentRecord();
    if (!record)
        return std::nullopt;
    return paradox::readNumber(data_.fields, *record, field);
}

int Table::asInteger(std::string_view column) const {
    const double v = asFloat(column);
    // Written as a negated test so that NaN fails it too. Values outside int give 0; the others
    // round half away from zero, 2.5 to 3 and -2.5 to -3.
    if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(std::lround(v));
}

void Table::setValue(std::string_view column, std::optional<double> v) {
    checkOpen();
    const int field = fieldIndex(column);
    if (!isEditing())
        throw DatabaseError("A tabela " + objectName_ + " não está em edição nem em inclusão.");
    // Keeps the promise open relies on: a file holding NaN or infinity would be refused there. An
    // absent value skips the test.
    if (v && !std::isfinite(*v))
        throw DatabaseError("Valor inválido para a coluna " + std::string(column) + ".");
    // Changes the buffer only; the row and the file wait for post.
    paradox::writeNumber(data_.fields, buffer_, field, v);
    modified_ = true;
    notify(Change::Value);
}

// Reads the stored row even while that row is being edited; shownRowValue is the one that shows
// the typed values.
std::optional<double> Table::rowValue(int index, std::string_view column) const {
    checkOpen();
    const int field = fieldIndex(column);
    if (index < 0 || index >= recordCount())
        return std::nullopt;
    return paradox::readNumber(data_.fields, data_.records[static_cast<std::size_t>(index)], field);
}

int Table::shownRowCount() const {
    if (!open_)
        return 0;
    // A row being inserted counts although data_ does not have it: 3 stored rows and an append
    // show 4.
    return recordCount() + (mode_ == Mode::Insert ? 1 : 0);
}

std::optional<double> Table::shownRowValue(int index, std::string_view column) const {
    checkOpen();
    if (index < 0 || index >= shownRowCount())
        return std::nullopt;
    switch (mode_) {
    case Mode::Insert:
        // The open row comes from the buffer through value. With 3 stored rows and an append,
        // index 3 is the buffer and 0 to 2 are stored rows.
        if (index == current_)
            return value(column);
        return rowValue(index > current_ ? index - 1 : index, column);
    case Mode::Edit:
        if (index == current_)
            return value(column);
        break;
    case Mode::Browse:
        break;
    }
    return rowValue(index, column);
}

int Table::addListener(Listener listener) {
    // Numbers are not reused, so removing an old id again cannot take away a later listener.
    const int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Table::removeListener(int id) {
    listeners_.erase(
        std::remove_if(listeners_.begin(), listeners_.end(), [id](const auto& p) { return p.first == id; }),
        listeners_.end());
}

void Table::notify(Change change) {
    // A listener may add or remove listeners while being told.
    const auto copy = listeners_;
    // Because the round runs over the copy, a listener removed during it may still be called once
    // more, and one added waits for the next change.
    for (const auto& [id, fn] : copy)
        if (fn)
            fn(change);
}

} // namespace jaravel
