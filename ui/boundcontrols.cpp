/*
 * Ties a line edit and a table view to the records of a Table, reached through a DataSource. Table
 * changes arrive through a listener and redraw the control. Typed text goes the other way: it is
 * parsed, written with edit() and setValue(), and shown again as stored, or refused with a message
 * while the text stays for correction. Busy and following flags mark changes a control causes
 * itself, so that the listener, focus and current-cell handlers do not answer them again.
 * commitFocusedEntry stores whatever entry has the focus in a window, in a box or in a grid cell.
 */
#include "ui/boundcontrols.h"

#include "costmodel/numberformat.h"
#include "ui/numberstyle.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace jaravel {

namespace {

// The controls show numbers the way they read them (readTypedNumber): Brazilian numbers, whatever the
// language the program runs in.
constexpr NumberStyle typedNumbers = brazilianNumbers;

// Runs a table operation of a control; a table error goes to the default error box instead of escaping
// into the event loop.
template <typename F> bool guarded(UserDialogs* dialogs, F&& operation) {
    // Only exceptions derived from std::exception are caught. With a null `dialogs` the error is
    // dropped without a box, and the false result is then its only trace.
    try {
        operation();
        return true;
    } catch (const std::exception& e) {
        if (dialogs)
            dialogs->showError(QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace

QString invalidNumberMessage() {
    return QStringLiteral("Valor inválido: digite um número.");
}

// The answer has two parts: *ok says whether the text was accepted, the optional is the value to
// store. Callers must test *ok and not whether the optional holds a value. The pointer is written
// without a check, so it must not be null.
std::optional<double> parseTypedNumber(const QString& text, bool* ok) {
    const TypedNumber typed = readTypedNumber(text);
    *ok = !typed.isRefused();
    return typed.stored();
}

// A missing value gives an empty text, not a zero. Without a picture the number gets the general
// format; with one, the picture decides.
QString displayNumber(std::optional<double> value, const QString& picture) {
    if (!value)
        return QString();
    if (picture.isEmpty())
        return formatGeneral(*value, typedNumbers.mark);
    // Kept in a named variable because the string_view below points into its bytes, which must
    // last until formatPicture returns.
    const QByteArray pic = picture.toLatin1();
    return formatPicture(*value, std::string_view(pic.constData(), static_cast<std::size_t>(pic.size())),
                         typedNumbers.mark);
}

// ---------------------------------------------------------------------------------------------------------
// BoundEdit

BoundEdit::BoundEdit(UserDialogs& dialogs, QWidget* parent) : QLineEdit(parent), dialogs_(dialogs) {
    // The box stays read-only until showValue finds an open table that has the field.
    setReadOnly(true);
    // textEdited comes from the user's own edits and not from setText, so showValue can fill the
    // box without marking it as typed.
    connect(this, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
}

// The listener captures this object; left registered, the table would call into a destroyed box.
BoundEdit::~BoundEdit() {
    unbind();
}

Table* BoundEdit::table() const {
    return source_ ? &source_->dataSet() : nullptr;
}

// The order matters: unbind removes the listener from the table of the old source, which it finds
// through source_, so source_ may change only afterwards.
void BoundEdit::setDataSource(DataSource* source) {
    unbind();
    source_ = source;
    bind();
}

// Text typed for the previous column is dropped, since it must not be written into the new one.
void BoundEdit::setDataField(const std::string& column) {
    field_ = column;
    dirty_ = false;
    showValue();
}

DataSource* BoundEdit::dataSource() const {
    return source_;
}
const std::string& BoundEdit::dataField() const {
    return field_;
}

// The listener's id is kept so that unbind can remove it; an id of 0 stands for no listener, which
// makes a second unbind harmless to the table.
void BoundEdit::bind() {
    if (Table* t = table())
        listenerId_ = t->addListener([this](Table::Change change) { tableChanged(change); });
    dirty_ = false;
    showValue();
}

void BoundEdit::unbind() {
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
    listenerId_ = 0;
}

// Redraws the box from the table and discards typed text. The box is usable when the table is open
// and has the named column; otherwise it is emptied and locked. A column without a value also
// shows as empty, but stays editable.
void BoundEdit::showValue() {
    Table* t = table();
    std::optional<double> v;
    bool usable = false;
    if (t && t->isOpen() && !field_.empty() && t->hasColumn(field_)) {
        usable = true;
        v = t->value(field_);
    }
    setReadOnly(!usable);
    setText(displayNumber(v));
    dirty_ = false;
}

void BoundEdit::reset() {
    showValue();
}

// Changes that arrive while busy_ is set come from the box's own calls, which redraw it themselves
// if they need to.
void BoundEdit::tableChanged(Table::Change change) {
    if (busy_)
        return;
    Table* t = table();
    // What the user typed is kept until the box is left, unless another record becomes current.
    if (dirty_ && t && t->isOpen() && change != Table::Change::Record)
        return;
    showValue();
}

// Puts the record in edit mode before the first character lands. At that moment dirty_ is still
// false, so without busy_ a notification from edit() would reach showValue, whose setText would
// lose the cursor position and the selection.
void BoundEdit::startEditing() {
    Table* t = table();
    if (!t || !t->isOpen() || t->isEditing())
        return;
    busy_ = true;
    guarded(&dialogs_, [t] { t->edit(); });
    busy_ = false;
}

void BoundEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        // Escape takes back typed text and stops here, so that a surrounding dialog does not also
        // take it as a request to close. With nothing typed it goes on to QLineEdit.
        if (event->key() == Qt::Key_Escape && dirty_) {
            reset();
            event->accept();
            return;
        }
        // A key that changes the text starts editing the record first, as typing into a bound box does.
        const bool changesText = (!event->text().isEmpty() && event->text().at(0).isPrint()) ||
                                 event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                                 event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
        if (changesText)
            startEditing();
    }
    QLineEdit::keyPressEvent(event);
}

// Text composed through an input method does not come as ordinary key presses, so it has to start
// the editing here as well.
void BoundEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (!isReadOnly())
        startEditing();
    QLineEdit::inputMethodEvent(event);
}

// Stores typed text that parses as a number and leaves other text alone, without the message
// commit would show. The comma expression runs the parser for its flag and ignores the value it
// returns.
void BoundEdit::commitTypedNumber() {
    bool isNumber = false;
    if (dirty_ && (parseTypedNumber(text(), &isNumber), isNumber))
        commit();
}

// Writes the typed number to the current record. True means nothing is left to store, which
// includes an untouched box and a box without an open table or field, whose text is dropped. False
// means the user has been told, and dirty_ stays set so that the text can be tried again.
bool BoundEdit::commit() {
    if (!dirty_)
        return true;
    Table* t = table();
    if (!t || !t->isOpen() || field_.empty()) {
        showValue();
        return true;
    }
    bool ok = false;
    const std::optional<double> v = parseTypedNumber(text(), &ok);
    if (!ok) {
        dialogs_.showMessage(invalidNumberMessage());
        return false;
    }
    // While the write runs, notifications from edit() and setValue() must not redraw the box;
    // showValue does that once at the end.
    busy_ = true;
    bool written = false;
    try {
        if (!t->isEditing())
            t->edit();
        t->setValue(field_, v);
        written = true;
    } catch (const std::exception&) {
        // A failure of edit() and one of setValue() end the same way here, with the invalid number
        // message, and the typed text stays in the box.
        written = false;
    }
    busy_ = false;
    if (!written) {
        dialogs_.showMessage(invalidNumberMessage());
        return false;
    }
    // Shows the value as the table now holds it, which may be written differently from what was
    // typed, and clears dirty_.
    showValue();
    return true;
}

// Commits, then emits left() so that handlers can react to the finished entry. The result is false
// when the commit fails or when the value has been refused by the time the handlers return; in the
// second case the box already shows the table's value again.
bool BoundEdit::commitAndLeave() {
    // Read before commit, which clears dirty_ on success. leftTyped_ passes it on to the handlers
    // of left(), so that they can tell a typed entry from a box merely passed through.
    const bool typed = dirty_;
    if (!commit()) {
        // Refused: the focus goes back to the box with the text typed, so that the user can fix it.
        busy_ = true;
        setFocus(Qt::OtherFocusReason);
        selectAll();
        busy_ = false;
        return false;
    }
    valueRefused_ = false;
    leftTyped_ = typed;
    // A handler may change the table or open a message box that takes the focus. busy_ keeps the
    // first from redrawing the box and the second from leaving it again.
    busy_ = true;
    guarded(&dialogs_, [this] { emit left(); });
    busy_ = false;
    leftTyped_ = false;
    // Catches up with the table changes that were ignored while the handlers ran.
    showValue();
    const bool refused = valueRefused_;
    valueRefused_ = false;
    return !refused;
}

// Stores the entry while the focus stays in the box. Without typed text left() is not emitted,
// unlike on a real loss of focus, where passing through an untouched box emits it too.
bool BoundEdit::leaveInPlace() {
    Table* t = table();
    if (!dirty_ || !t || !t->isOpen())
        return true;
    return commitAndLeave();
}

void BoundEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The focus comes back when the window is activated again or the popup closes: the box is not left.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason || busy_)
        return;
    // With no open table there is no record to write to, and left() is not emitted.
    Table* t = table();
    if (!t || !t->isOpen())
        return;
    commitAndLeave();
}

// ---------------------------------------------------------------------------------------------------------
// BoundGridModel

BoundGridModel::BoundGridModel(QObject* parent) : QAbstractTableModel(parent) {}

// The listener captures the model, so it must not outlive it.
BoundGridModel::~BoundGridModel() {
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
}

Table* BoundGridModel::table() const {
    return source_ ? &source_->dataSet() : nullptr;
}

// Switches the model to a table and drops rows given through setRows. The old listener is removed
// while source_ still names the old source, and the current record is announced after the reset,
// when views already know the new rows.
void BoundGridModel::setDataSource(DataSource* source) {
    beginResetModel();
    ownRows_.reset();
    ownCurrent_ = -1;
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
    listenerId_ = 0;
    source_ = source;
    if (Table* t = table())
        listenerId_ = t->addListener([this](Table::Change change) { tableChanged(change); });
    rows_ = rowCount();
    endResetModel();
    emit currentRecordChanged(table() ? table()->currentIndex() : -1);
}

// Shows fixed values in place of a table. The listener goes first, so that changes of the former
// table no longer reach the model; `current` is the row that gets the arrow.
void BoundGridModel::setRows(GridValues rows, int current) {
    beginResetModel();
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
    listenerId_ = 0;
    source_ = nullptr;
    ownRows_ = std::move(rows);
    ownCurrent_ = current;
    rows_ = rowCount();
    endResetModel();
    emit currentRecordChanged(current);
}

void BoundGridModel::setColumns(std::vector<BoundGridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = rowCount();
    endResetModel();
}

// An index past the end widens the grid and leaves default columns in between: with 2 columns,
// index 4 resizes to 5, and columns 2 and 3 have no field, so they show blank cells. A negative
// index is ignored.
void BoundGridModel::setColumn(int index, BoundGridColumn column) {
    if (index < 0)
        return;
    if (index >= static_cast<int>(columns_.size())) {
        beginResetModel();
        columns_.resize(static_cast<std::size_t>(index) + 1);
        columns_[static_cast<std::size_t>(index)] = std::move(column);
        rows_ = rowCount();
        endResetModel();
        return;
    }
    // Replacing an existing column needs no reset, so views keep their current cell and selection.
    columns_[static_cast<std::size_t>(index)] = std::move(column);
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (rows_ > 0)
        emit dataChanged(this->index(0, index), this->index(rows_ - 1, index));
}

// This is the live count, while rows_ is the count last announced to the views; refresh compares
// the two. The child of a valid index has no rows, as a flat table model requires.
int BoundGridModel::rowCount(const QModelIndex& parent) const {
    if (ownRows_)
        return parent.isValid() ? 0 : static_cast<int>(ownRows_->size());
    const Table* t = table();
    if (parent.isValid() || !t || !t->isOpen())
        return 0;
    return t->shownRowCount();
}

int BoundGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// A row of own values may be shorter than the column list; the cells it lacks are blank.
std::optional<double> BoundGridModel::cell(int row, int column) const {
    if (ownRows_) {
        if (row < 0 || row >= static_cast<int>(ownRows_->size()))
            return std::nullopt;
        const auto& values = (*ownRows_)[static_cast<std::size_t>(row)];
        return column >= 0 && column < static_cast<int>(values.size())
                   ? values[static_cast<std::size_t>(column)]
                   : std::nullopt;
    }
    // There is no range check on this path, so the column must exist; data() makes sure of that
    // before calling.
    const std::string& field = columns_[static_cast<std::size_t>(column)].field;
    const Table* t = table();
    if (!t || !t->isOpen() || field.empty() || !t->hasColumn(field))
        return std::nullopt;
    return t->shownRowValue(row, field);
}

QVariant BoundGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const BoundGridColumn& column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return displayNumber(cell(index.row(), index.column()), column.picture);
    // The editor gets the number without the column's picture, so that starting an edit does not
    // offer a text already shaped, and perhaps rounded, for display.
    case Qt::EditRole:
        return displayNumber(cell(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Writes a cell's text into its record, moving the table to that row first if needed. Failures
// take two forms: a refused value sets entryRefused_, which makes the grid keep the editor open,
// while a failed move or edit shows the error box and does not count as a refusal.
bool BoundGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    entryRefused_ = false;
    Table* t = table();
    if (role != Qt::EditRole || readOnly_ || !index.isValid() || !t || !t->isOpen() ||
        index.column() >= static_cast<int>(columns_.size()))
        return false;
    const std::string field = columns_[static_cast<std::size_t>(index.column())].field;
    // While the refusal message is up, the editor losing the focus to it commits again: ignore that (the
    // text is still the one refused).
    if (refusing_) {
        entryRefused_ = true;
        return false;
    }
    // A refused text keeps the grid's editor open; the message shown while the editor loses the focus to
    // it must not commit again.
    const auto refuse = [this] {
        entryRefused_ = true;
        refusing_ = true;
        if (dialogs)
            dialogs->showMessage(invalidNumberMessage());
        refusing_ = false;
    };
    bool ok = false;
    const std::optional<double> v = parseTypedNumber(value.toString(), &ok);
    if (!ok) {
        refuse();
        return false;
    }
    // The calls below notify listeners while the write is still under way. Raising busy_ makes
    // tableChanged wait, and one refresh follows when the table has settled.
    const int row = index.row();
    ++busy_;
    bool written = false;
    bool refused = false;
    try {
        if (row != t->currentIndex()) {
            if (t->mode() == Table::Mode::Insert && !t->isModified())
                t->cancel();
            t->moveTo(row);
        }
        t->edit();
        // The inner try covers setValue alone, so a DatabaseError from it means that the value was
        // refused. The same error from moveTo or edit goes to the outer handler.
        try {
            t->setValue(field, v);
            written = true;
        } catch (const DatabaseError&) {
            refused = true;
        }
    } catch (const std::exception& e) {
        // Both ways out must lower busy_; otherwise tableChanged would go on deferring and the
        // grid would stop following the table.
        --busy_;
        refresh();
        if (dialogs)
            dialogs->showError(QString::fromStdString(e.what()));
        return false;
    }
    --busy_;
    refresh();
    // The message comes after the refresh, so that the grid behind it already matches the table.
    if (refused)
        refuse();
    return written;
}

QVariant BoundGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= static_cast<int>(columns_.size()))
            return {};
        const BoundGridColumn& column = columns_[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole)
            return column.title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(column.titleAlignment | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    // With own rows the arrow marks the row passed to setRows, since there is no table to ask.
    if (ownRows_)
        return section == ownCurrent_ ? QStringLiteral("\u25B6") : QString();
    const Table* t = table();
    if (!t || !t->isOpen() || section != t->currentIndex())
        return QString();
    // The record indicator: an arrow on the current record, a star on a record being inserted.
    return t->mode() == Table::Mode::Insert ? QStringLiteral("*") : QStringLiteral("\u25B6");
}

// Own rows are not editable even when the grid is not read-only, because setData has no table to
// write them to.
Qt::ItemFlags BoundGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!readOnly_ && !ownRows_)
        f |= Qt::ItemIsEditable;
    return f;
}

// While setData is writing, the change is merely noted; setData calls refresh itself afterwards.
void BoundGridModel::tableChanged(Table::Change) {
    if (busy_ > 0) {
        pending_ = true;
        return;
    }
    refresh();
}

// Brings the views up to date without a reset, so that the current cell and scroll position can
// survive. A change in the row count is reported at the bottom and then all cells are redrawn: if
// the first of 5 rows is deleted, the model announces the removal of row 4, and dataChanged for
// rows 0 to 3 brings the shifted values.
void BoundGridModel::refresh() {
    pending_ = false;
    if (ownRows_)
        return;
    Table* t = table();
    if (!t || !t->isOpen()) {
        // A closed table has nothing to keep, so the rows go in a reset, skipped when there were
        // none.
        if (rows_ != 0) {
            beginResetModel();
            rows_ = 0;
            endResetModel();
        }
        emit currentRecordChanged(-1);
        return;
    }
    const int rows = rowCount();
    if (rows > rows_) {
        beginInsertRows(QModelIndex(), rows_, rows - 1);
        rows_ = rows;
        endInsertRows();
    } else if (rows < rows_) {
        beginRemoveRows(QModelIndex(), rows, rows_ - 1);
        rows_ = rows;
        endRemoveRows();
    }
    if (rows_ > 0 && !columns_.empty())
        emit dataChanged(index(0, 0), index(rows_ - 1, columnCount() - 1));
    if (rows_ > 0)
        emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
    // Emitted last: followTable looks the row up in the model, which must already have it.
    emit currentRecordChanged(t->currentIndex());
}

// ---------------------------------------------------------------------------------------------------------
// BoundGrid

BoundGrid::BoundGrid(UserDialogs& dialogs, QWidget* parent)
    : QTableView(parent), dialogs_(dialogs), model_(new BoundGridModel(this)) {
    model_->dialogs = &dialogs;
    setModel(model_);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed | QAbstractItemView::SelectedClicked);
    setShowGrid(true);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(18);
    verticalHeader()->setMinimumSectionSize(12);
    horizontalHeader()->setHighlightSections(false);
    connect(model_, &BoundGridModel::currentRecordChanged, this, [this](int row) { followTable(row); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        // A cell editor is a descendant of the grid, so the focus passing between the grid and its
        // editor is not leaving.
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        // Leaving for another control of the same window; a message box or another program taking the
        // focus does not count.
        if (inside(old) && now && !inside(now) && now->window() == window())
            focusLeft();
    });
}

BoundGrid::~BoundGrid() = default;

void BoundGrid::setDataSource(DataSource* source) {
    model_->setDataSource(source);
}
DataSource* BoundGrid::dataSource() const {
    return model_->dataSource();
}
void BoundGrid::setRows(GridValues rows, int current) {
    model_->setRows(std::move(rows), current);
}
void BoundGrid::setColumns(std::vector<BoundGridColumn> columns) {
    model_->setColumns(std::move(columns));
}
void BoundGrid::setColumn(int index, BoundGridColumn column) {
    model_->setColumn(index, std::move(column));
}
void BoundGrid::setReadOnly(bool readOnly) {
    model_->setReadOnly(readOnly);
}
bool BoundGrid::isReadOnly() const {
    return model_->isReadOnly();
}

// The indicator is the vertical header, narrowed to a strip 12 pixels wide; the fixed mode keeps
// the user from dragging row heights in it.
void BoundGrid::setIndicator(bool shown) {
    indicator_ = shown;
    verticalHeader()->setVisible(shown);
    if (shown) {
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setFixedWidth(12);
    }
}

// Moves the view's current cell to the table's current record, keeping the column. following_
// stops the circle in which currentChanged would move the table in answer. A row outside the
// model, such as -1 for a closed table, leaves the cell where it is.
void BoundGrid::followTable(int row) {
    if (following_)
        return;
    following_ = true;
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (row >= 0 && row < model_->rowCount() && model_->columnCount() > 0) {
        if (currentIndex().row() != row)
            setCurrentIndex(model_->index(row, column));
    }
    following_ = false;
}

// Moving the view's current cell moves the table's current record too. The base call can commit an
// editor, and the resulting refresh can enter this method again, so both flags are saved and
// restored around it. closeEditor sets editorKept_ during that call if the text was refused.
void BoundGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    const bool wasMoving = movingCurrent_;
    const bool wasKept = editorKept_;
    movingCurrent_ = true;
    editorKept_ = false;
    QTableView::currentChanged(current, previous); // commits an open editor
    const bool kept = editorKept_;
    movingCurrent_ = wasMoving;
    editorKept_ = wasKept;
    if (kept) {
        // The text typed in the cell left was refused: that cell and its record stay current. The view
        // selects the cell clicked after this, so the cell is made current again once the click is done.
        if (!following_ && previous.isValid())
            QTimer::singleShot(0, this, [this, cell = QPersistentModelIndex(previous)] {
                // Rows may have gone before the timer fires; the persistent index is then invalid
                // and there is no cell to go back to.
                if (!cell.isValid())
                    return;
                // The record never moved, so going back to the cell must not make the table move
                // either.
                following_ = true;
                setCurrentIndex(cell);
                following_ = false;
            });
        return;
    }
    // With following_ set, the move came from the table or from code that has already placed it,
    // so the table must not be moved again.
    if (following_ || !current.isValid())
        return;
    Table* t = model_->table();
    if (!t || !t->isOpen() || current.row() == t->currentIndex())
        return;
    // Moving to another row stores the row left; a new row left unchanged is dropped instead.
    const int row = current.row();
    following_ = true;
    guarded(&dialogs_, [t, row] {
        if (t->mode() == Table::Mode::Insert && !t->isModified())
            t->cancel();
        // The count is read after a possible cancel. With 3 records, rows 0 to 2 can be moved to;
        // row 3 is no stored record, so the pending one is posted instead.
        if (row < t->recordCount())
            t->moveTo(row);
        else
            t->post();
    });
    // Cleared before followTable, which would otherwise return at once. The call puts the view on
    // the record where the table really ended up, also when the move failed.
    following_ = false;
    followTable(t->isOpen() ? t->currentIndex() : -1);
}

void BoundGrid::commitData(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = line ? line->text() : QString();
    // Clicking another cell takes the focus from the editor first, which commits and refuses the text;
    // the move that follows would refuse the same text again: one message is enough.
    if (movingCurrent_ && editor == refusedEditor_ && text == refusedText_) {
        keepEditor_ = true;
        return;
    }
    QTableView::commitData(editor);
    // Leaves three notes on the outcome: keepEditor_ tells the closeEditor call that follows what
    // to do, and the editor and its text let the check above recognise the same refusal when it
    // comes again.
    keepEditor_ = model_->lastEntryRefused();
    refusedEditor_ = keepEditor_ ? editor : nullptr;
    refusedText_ = keepEditor_ ? text : QString();
}

void BoundGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // A text that is not a number stays in the editor, so that the user can fix it; Escape still drops it.
    const bool keep =
        keepEditor_ && editor && editor == refusedEditor_ && hint != QAbstractItemDelegate::RevertModelCache;
    // The request to keep holds for one closing; the next attempt is judged by its own commit.
    keepEditor_ = false;
    if (!keep) {
        refusedEditor_ = nullptr;
        // Tab out of the last cell's editor (Shift+Tab out of the first's) leaves the grid, as it does
        // when no cell is being edited; a grid that Tab does not walk is left from any cell's editor.
        const bool walks = tabKeyNavigation();
        const bool leaving = (hint == QAbstractItemDelegate::EditNextItem && (!walks || atTabEnd(true))) ||
                             (hint == QAbstractItemDelegate::EditPreviousItem && (!walks || atTabEnd(false)));
        // When leaving, NoHint closes the editor without opening the next cell's. The focus step
        // then bypasses the table view's own version, which would walk on to another cell.
        QTableView::closeEditor(editor, leaving ? QAbstractItemDelegate::NoHint : hint);
        if (leaving)
            QAbstractScrollArea::focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
        return;
    }
    // Tells a currentChanged in progress that the cell was not really left.
    editorKept_ = true;
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
}

// Stores the text of the open cell editor, if there is one. False means that the text was refused
// and the editor is still open with it, so the caller should not go on.
bool BoundGrid::commitOpenEditor() {
    QWidget* editor = state() == QAbstractItemView::EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!editor)
        return true;
    commitData(editor);
    // Read before closing, because closing changes the focus and could set off another commit.
    const bool refused = model_->lastEntryRefused();

    closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return !refused;
}

// Starts a new record and puts the current cell on the last row, in the same column as before.
// following_ is set for that step because the table is already on the new record.
void BoundGrid::appendRow() {
    Table* t = model_->table();
    if (isReadOnly() || !t || !t->isOpen())
        return;
    if (t->mode() == Table::Mode::Insert && !t->isModified())
        return; // already on a new, empty row
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    guarded(&dialogs_, [t] { t->append(); });
    if (t->isOpen() && model_->rowCount() > 0) {
        following_ = true;
        setCurrentIndex(model_->index(model_->rowCount() - 1, column));
        following_ = false;
    }
}

// The record deleted is the table's current one, which currentChanged keeps in step with the
// view's row. Nothing happens without the user's confirmation.
void BoundGrid::deleteRow() {
    Table* t = model_->table();
    if (isReadOnly() || !t || !t->isOpen() || model_->rowCount() == 0)
        return;
    if (!dialogs_.confirm(QStringLiteral("Apagar o registro?")))
        return;
    guarded(&dialogs_, [t] { t->deleteRecord(); });
}

// Drops a new record in which nothing was entered. One with values is left pending, neither stored
// nor cancelled here.
void BoundGrid::focusLeft() {
    Table* t = model_->table();
    if (t && t->isOpen() && t->mode() == Table::Mode::Insert && !t->isModified())
        guarded(&dialogs_, [t] { t->cancel(); });
}

// With 3 rows and 4 columns, the end going forward is row 2, column 3, and going back it is row 0,
// column 0. An empty grid counts as being at both ends, so Tab passes straight through it.
bool BoundGrid::atTabEnd(bool next) const {
    const int rows = model_->rowCount();
    const int columns = model_->columnCount();
    if (rows == 0 || columns == 0)
        return true;
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return false;
    return next ? current.row() == rows - 1 && current.column() == columns - 1
                : current.row() == 0 && current.column() == 0;
}

// Tab and Shift+Tab go from cell to cell; past the last cell (before the first) they go on to the next
// control of the window instead of round the cells again, so that the keyboard can leave the grid.
bool BoundGrid::focusNextPrevChild(bool next) {
    if (tabKeyNavigation() && atTabEnd(next))
        return QAbstractScrollArea::focusNextPrevChild(next);
    return QTableView::focusNextPrevChild(next);
}

void BoundGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        appendRow();
        event->accept();
        return;
    }
    // Down on the last row starts a new one. An empty grid is covered as well: the invalid current
    // index has row -1, which equals 0 - 1.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
        currentIndex().row() == model_->rowCount() - 1) {
        appendRow();
        event->accept();
        return;
    }
    // Deleting a record takes Ctrl+Delete; Delete without Ctrl goes on to the view.
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

// For actions that do not move the focus themselves and so would miss text still being typed. True
// means that the caller may go on, also when there is no window or no entry; false means that the
// entry was refused and its text is waiting for correction.
bool commitFocusedEntry(QWidget* window) {
    QWidget* focused = window ? window->focusWidget() : nullptr;
    if (!focused)
        return true;
    if (auto* box = qobject_cast<BoundEdit*>(focused))
        return box->leaveInPlace();
    // A cell editor lies on the grid's viewport.
    for (QWidget* w = focused->parentWidget(); w && w != window; w = w->parentWidget())
        if (auto* grid = qobject_cast<BoundGrid*>(w))
            return grid->commitOpenEditor();
    return true;
}

} // namespace jaravel
