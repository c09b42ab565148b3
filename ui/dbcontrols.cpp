/*
 * Ties edit boxes and a grid to a table that holds the numbers. A table change reaches a control
 * through a listener, which makes it read its values again; typed text goes the other way, through
 * parseTypedNumber(), edit() and setValue(), when a box loses the focus or a grid editor commits.
 * The controls' own table calls can set off the same listener, so flags such as busy_ and
 * following_ mark them and keep the echo from overwriting text or moving the record again. The
 * data source and its table must still exist when a control is unbound or destroyed.
 */
#include "dbcontrols.h"

#include "messages.h"
#include "numberformat.h"

#include <QApplication>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTimer>

namespace jaravel {

namespace {

// The controls show numbers the way they read them: the comma is the decimal separator, whatever the
// locale of the machine.
constexpr QChar decimalSeparator = QLatin1Char(',');

// Runs a table operation of a control; a table error goes to the default error box instead of escaping
// into the event loop.
template <typename F> bool guarded(QWidget* parent, F&& operation) {
    try {
        operation();
        return true;
    } catch (const std::exception& e) {
        errorBox(parent, QString::fromStdString(e.what()));
        return false;
    }
}

} // namespace

QString invalidNumberMessage() {
    return QStringLiteral("Valor inválido: digite um número.");
}

std::optional<double> parseTypedNumber(const QString& text, bool* ok) {
    // `ok` must not be null. Blank text gives nullopt with ok true, so a caller that looks at the
    // value alone would take a refused text for a blank.
    const TypedNumber typed = readTypedNumber(text);
    *ok = !typed.isRefused();
    return typed.stored();
}

QString displayNumber(std::optional<double> value, const QString& picture) {
    if (!value)
        return QString();
    if (picture.isEmpty())
        return formatGeneral(*value, decimalSeparator);
    // pic must live until formatPicture() returns, because the string_view points into its bytes.
    const QByteArray pic = picture.toLatin1();
    return formatPicture(*value, std::string_view(pic.constData(), static_cast<std::size_t>(pic.size())),
                         decimalSeparator);
}

// ---------------------------------------------------------------------------------------------------------
// DBEdit

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    // textEdited is emitted for the user's changes but not for setText(), so showValue() can fill
    // the box without marking it as changed.
    connect(this, &QLineEdit::textEdited, this, [this] { dirty_ = true; });
}

DBEdit::~DBEdit() {
    unbind();
}

Table* DBEdit::table() const {
    return source_ ? &source_->dataSet() : nullptr;
}

void DBEdit::setDataSource(DataSource* source) {
    // The old listener must go while source_ still leads to its table; after the assignment its id
    // would be handed to the new table.
    unbind();
    source_ = source;
    bind();
}

void DBEdit::setDataField(const std::string& column) {
    field_ = column;
    dirty_ = false;
    showValue();
}

DataSource* DBEdit::dataSource() const {
    return source_;
}
const std::string& DBEdit::dataField() const {
    return field_;
}

void DBEdit::bind() {
    if (Table* t = table())
        listenerId_ = t->addListener([this](Table::Change change) { tableChanged(change); });
    dirty_ = false;
    showValue();
}

void DBEdit::unbind() {
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
    listenerId_ = 0;
}

// Refills the box from the current record and forgets the typed text. Without an open table that
// has the column, the box turns blank and read only until a later call finds one.
void DBEdit::showValue() {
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

void DBEdit::reset() {
    showValue();
}

void DBEdit::tableChanged(Table::Change change) {
    // Changes caused by the box's own calls are skipped; commit() and focusOutEvent() show the
    // value themselves once they are done.
    if (busy_)
        return;
    Table* t = table();
    // What the user typed is kept until the box is left, unless another record becomes current.
    if (dirty_ && t && t->isOpen() && change != Table::Change::Record)
        return;
    showValue();
}

// Puts the record into edit mode before the typed character arrives. At the first key dirty_ is
// still false, so only busy_ keeps a change notice from edit() from running showValue() in the
// middle of the key. If edit() fails, the key still reaches the box and commit() tries edit()
// again.
void DBEdit::startEditing() {
    Table* t = table();
    if (!t || !t->isOpen() || t->isEditing())
        return;
    busy_ = true;
    guarded(this, [t] { t->edit(); });
    busy_ = false;
}

void DBEdit::keyPressEvent(QKeyEvent* event) {
    if (!isReadOnly()) {
        if (event->key() == Qt::Key_Escape && dirty_) {
            reset();
            event->accept();
            return;
        }
        // A key that changes the text starts editing the record first, as typing into a bound box does.
        const bool changesText = (!event->text().isEmpty() && event->text().at(0).isPrint()) ||
                                 event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete ||
                                 event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
        // A key whose text is a control character, as Ctrl+C usually has, fails isPrint(), so
        // copying does not start an edit.
        if (changesText)
            startEditing();
    }
    QLineEdit::keyPressEvent(event);
}

void DBEdit::inputMethodEvent(QInputMethodEvent* event) {
    // Composed text may come without a key event that has printable text, so editing is started
    // here as well.
    if (!isReadOnly())
        startEditing();
    QLineEdit::inputMethodEvent(event);
}

// True means that nothing is left to write, which includes an unchanged box and one whose table is
// closed or whose field is empty; there the text is dropped. After false dirty_ is still set and
// the text stays, so the next commit() tries again.
bool DBEdit::commit() {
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
        plainMessage(window(), invalidNumberMessage());
        return false;
    }
    busy_ = true;
    bool written = false;
    try {
        // Text pasted from the context menu does not pass through keyPressEvent(), so the record
        // may not be in edit mode yet.
        if (!t->isEditing())
            t->edit();
        t->setValue(field_, v);
        written = true;
    } catch (const std::exception&) {
        written = false;
    }
    busy_ = false;
    if (!written) {
        plainMessage(window(), invalidNumberMessage());
        return false;
    }
    // The stored number replaces the text as typed: "3.000" is read as 3000 and then shown as
    // "3000".
    showValue();
    return true;
}

void DBEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The focus comes back when the window is activated again or the popup closes: the box is not left.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason || busy_)
        return;
    Table* t = table();
    if (!t || !t->isOpen())
        return;
    if (!commit()) {
        // Refused: the focus goes back to the box with the text typed, so that the user can fix it.
        busy_ = true;
        setFocus(Qt::OtherFocusReason);
        selectAll();
        busy_ = false;
        return;
    }
    // onExit runs even when nothing was typed, because commit() is true for an unchanged box.
    // tableChanged() is muted meanwhile, hence the showValue() afterwards.
    if (onExit) {
        busy_ = true;
        guarded(window(), onExit);
        busy_ = false;
        showValue();
    }
}

// ---------------------------------------------------------------------------------------------------------
// DBGridModel

DBGridModel::DBGridModel(QObject* parent) : QAbstractTableModel(parent) {}

DBGridModel::~DBGridModel() {
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
}

Table* DBGridModel::table() const {
    return source_ ? &source_->dataSet() : nullptr;
}

void DBGridModel::setDataSource(DataSource* source) {
    beginResetModel();
    if (Table* t = table(); t && listenerId_)
        t->removeListener(listenerId_);
    listenerId_ = 0;
    source_ = source;
    if (Table* t = table())
        listenerId_ = t->addListener([this](Table::Change change) { tableChanged(change); });
    // rows_ is the number of rows the views were last told of, while rowCount() asks the table
    // afresh; refresh() works from the difference.
    rows_ = rowCount();
    endResetModel();
    // Sent after the reset, which clears the view's current cell, so that the grid can put it back
    // on the table's record.
    emit currentRecordChanged(table() ? table()->currentIndex() : -1);
}

void DBGridModel::setColumns(std::vector<DBGridColumn> columns) {
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = rowCount();
    endResetModel();
}

void DBGridModel::setColumn(int index, DBGridColumn column) {
    if (index < 0)
        return;
    // An index past the end fills the gap with empty columns: index 3 on a model of one column
    // makes four, and columns 1 and 2 show blank cells because they have no field.
    if (index >= static_cast<int>(columns_.size())) {
        beginResetModel();
        columns_.resize(static_cast<std::size_t>(index) + 1);
        columns_[static_cast<std::size_t>(index)] = std::move(column);
        rows_ = rowCount();
        endResetModel();
        return;
    }
    columns_[static_cast<std::size_t>(index)] = std::move(column);
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (rows_ > 0)
        emit dataChanged(this->index(0, index), this->index(rows_ - 1, index));
}

// The row being inserted is not yet among the records, so three records and an insertion make four
// rows.
int DBGridModel::rowCount(const QModelIndex& parent) const {
    const Table* t = table();
    if (parent.isValid() || !t || !t->isOpen())
        return 0;
    return t->recordCount() + (t->mode() == Table::Mode::Insert ? 1 : 0);
}

int DBGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Reads the current row with value() while it is being inserted or edited, and the others with
// rowValue(). An inserted row takes a place in the grid but none among the stored rows, so those
// below it are shifted: with the insertion at row 1, grid row 0 reads stored row 0 and grid row 2
// reads stored row 1.
std::optional<double> DBGridModel::cell(int row, const std::string& field) const {
    const Table* t = table();
    if (!t || !t->isOpen() || field.empty() || !t->hasColumn(field))
        return std::nullopt;
    const int current = t->currentIndex();
    switch (t->mode()) {
    case Table::Mode::Insert:
        if (row == current)
            return t->value(field);
        return t->rowValue(row > current ? row - 1 : row, field);
    case Table::Mode::Edit:
        if (row == current)
            return t->value(field);
        break;
    case Table::Mode::Browse:
        break;
    }
    return t->rowValue(row, field);
}

QVariant DBGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.column() >= static_cast<int>(columns_.size()))
        return {};
    const DBGridColumn& column = columns_[static_cast<std::size_t>(index.column())];
    switch (role) {
    case Qt::DisplayRole:
        return displayNumber(cell(index.row(), column.field), column.picture);
    case Qt::EditRole:
        return displayNumber(cell(index.row(), column.field));
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    default:
        return {};
    }
}

// Makes the cell's row the current record, then writes the value. entryRefused_ tells
// DBGrid::commitData() that the text itself was refused, which keeps the editor open; an error
// from moveTo() or edit() leaves it false, goes to the error box and lets the editor close.
bool DBGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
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
    bool ok = false;
    const std::optional<double> v = parseTypedNumber(value.toString(), &ok);
    if (!ok) {
        entryRefused_ = true;
        refusing_ = true;
        plainMessage(messageParent, invalidNumberMessage());
        refusing_ = false;
        return false;
    }
    const int row = index.row();
    // While busy_ is above zero tableChanged() does not refresh, so the table calls below lead to
    // one refresh at the end instead of one for each.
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
        try {
            t->setValue(field, v);
            written = true;
        } catch (const DatabaseError&) {
            refused = true;
        }
    } catch (const std::exception& e) {
        --busy_;
        refresh();
        errorBox(messageParent, QString::fromStdString(e.what()));
        return false;
    }
    --busy_;
    refresh();
    if (refused) {
        entryRefused_ = true;
        refusing_ = true;
        plainMessage(messageParent, invalidNumberMessage());
        refusing_ = false;
    }
    return written;
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= static_cast<int>(columns_.size()))
            return {};
        const DBGridColumn& column = columns_[static_cast<std::size_t>(section)];
        if (role == Qt::DisplayRole)
            return column.title;
        if (role == Qt::TextAlignmentRole)
            return QVariant::fromValue(column.titleAlignment | Qt::AlignVCenter);
        return {};
    }
    if (role != Qt::DisplayRole)
        return {};
    const Table* t = table();
    if (!t || !t->isOpen() || section != t->currentIndex())
        return QString();
    // The record indicator: an arrow on the current record, a star on a record being inserted.
    return t->mode() == Table::Mode::Insert ? QStringLiteral("*") : QStringLiteral("\u25B6");
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (!readOnly_)
        f |= Qt::ItemIsEditable;
    return f;
}

void DBGridModel::tableChanged(Table::Change) {
    if (busy_ > 0) {
        pending_ = true;
        return;
    }
    refresh();
}

// Reports a change in the row count at the end of the grid, whichever row really came or went, and
// then has all cells read again: going from 5 to 7 rows announces rows 5 and 6. A reset would lose
// the current cell and any open editor, so it is kept for a closed table.
void DBGridModel::refresh() {
    pending_ = false;
    Table* t = table();
    if (!t || !t->isOpen()) {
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
    emit currentRecordChanged(t->currentIndex());
}

// ---------------------------------------------------------------------------------------------------------
// DBGrid

DBGrid::DBGrid(QWidget* parent) : QTableView(parent), model_(new DBGridModel(this)) {
    model_->messageParent = this;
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
    connect(model_, &DBGridModel::currentRecordChanged, this, [this](int row) { followTable(row); });
    // The focus may sit in a cell editor, a child of the grid, so the grid's own focus events
    // would not tell when the user leaves; the application-wide signal does.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == this || isAncestorOf(w)); };
        // Leaving for another control of the same window; a message box or another program taking the
        // focus does not count.
        if (inside(old) && now && !inside(now) && now->window() == window())
            focusLeft();
    });
}

DBGrid::~DBGrid() = default;

void DBGrid::setDataSource(DataSource* source) {
    model_->setDataSource(source);
}
DataSource* DBGrid::dataSource() const {
    return model_->dataSource();
}
void DBGrid::setColumns(std::vector<DBGridColumn> columns) {
    model_->setColumns(std::move(columns));
}
void DBGrid::setColumn(int index, DBGridColumn column) {
    model_->setColumn(index, std::move(column));
}
void DBGrid::setReadOnly(bool readOnly) {
    model_->setReadOnly(readOnly);
}
bool DBGrid::isReadOnly() const {
    return model_->isReadOnly();
}

void DBGrid::setIndicator(bool shown) {
    indicator_ = shown;
    verticalHeader()->setVisible(shown);
    if (shown) {
        verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        verticalHeader()->setFixedWidth(12);
    }
}

// Moves the current cell to the table's record and keeps its column. following_ tells
// currentChanged() not to move the table in turn. A row of -1 or past the end leaves the cell as
// it is.
void DBGrid::followTable(int row) {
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

// Carries a move of the cell over to the table. The base call must come first: it commits the open
// editor while the row being left is still the current record, and the table moves only if that
// editor was not kept.
void DBGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // Committing can change the current cell and enter this method again, so both flags are saved
    // and restored, not just cleared.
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
                if (!cell.isValid())
                    return;
                following_ = true;
                setCurrentIndex(cell);
                following_ = false;
            });
        return;
    }
    if (following_ || !current.isValid())
        return;
    Table* t = model_->table();
    if (!t || !t->isOpen() || current.row() == t->currentIndex())
        return;
    // Moving to another row stores the row left; a new row left unchanged is dropped instead.
    const int row = current.row();
    following_ = true;
    guarded(this, [t, row] {
        if (t->mode() == Table::Mode::Insert && !t->isModified())
            t->cancel();
        if (row < t->recordCount())
            t->moveTo(row);
        else
            t->post();
    });
    following_ = false;
    // Storing the row left may have failed, so the cell is placed where the table really is, not
    // where the user clicked.
    followTable(t->isOpen() ? t->currentIndex() : -1);
}

void DBGrid::commitData(QWidget* editor) {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = line ? line->text() : QString();
    // Clicking another cell takes the focus from the editor first, which commits and refuses the text;
    // the move that follows would refuse the same text again: one message is enough.
    if (movingCurrent_ && editor == refusedEditor_ && text == refusedText_) {
        // closeEditor() cleared this mark after the first refusal; unless it is set again, the
        // close that follows would discard the text.
        keepEditor_ = true;
        return;
    }
    QTableView::commitData(editor);
    keepEditor_ = model_->lastEntryRefused();
    refusedEditor_ = keepEditor_ ? editor : nullptr;
    refusedText_ = keepEditor_ ? text : QString();
}

void DBGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // A text that is not a number stays in the editor, so that the user can fix it; Escape still drops it.
    const bool keep =
        keepEditor_ && editor && editor == refusedEditor_ && hint != QAbstractItemDelegate::RevertModelCache;
    keepEditor_ = false;
    if (!keep) {
        refusedEditor_ = nullptr;
        QTableView::closeEditor(editor, hint);
        return;
    }
    // Read by currentChanged(), which then leaves the table on its record. The base closeEditor()
    // is skipped, so the editor widget stays.
    editorKept_ = true;
    editor->setFocus(Qt::OtherFocusReason);
    if (auto* line = qobject_cast<QLineEdit*>(editor))
        line->selectAll();
}

void DBGrid::appendRow() {
    Table* t = model_->table();
    if (isReadOnly() || !t || !t->isOpen())
        return;
    if (t->mode() == Table::Mode::Insert && !t->isModified())
        return; // already on a new, empty row
    const int column = currentIndex().isValid() ? currentIndex().column() : 0;
    guarded(this, [t] { t->append(); });
    // The new row is the last one of the grid. following_ keeps currentChanged() from asking the
    // table to move to it.
    if (t->isOpen() && model_->rowCount() > 0) {
        following_ = true;
        setCurrentIndex(model_->index(model_->rowCount() - 1, column));
        following_ = false;
    }
}

void DBGrid::deleteRow() {
    Table* t = model_->table();
    if (isReadOnly() || !t || !t->isOpen() || model_->rowCount() == 0)
        return;
    if (!confirmYesNo(this, QStringLiteral("Apagar o registro?")))
        return;
    guarded(this, [t] { t->deleteRecord(); });
}

// Only an untouched new row is cancelled; one with changes stays pending in the table and is not
// stored here.
void DBGrid::focusLeft() {
    Table* t = model_->table();
    if (t && t->isOpen() && t->mode() == Table::Mode::Insert && !t->isModified())
        guarded(this, [t] { t->cancel(); });
}

void DBGrid::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Insert && event->modifiers() == Qt::NoModifier) {
        appendRow();
        event->accept();
        return;
    }
    // On an empty grid the current row is -1 and so is rowCount() - 1, so Down adds the first
    // record there. When the grid is read only appendRow() does nothing, but the key is still
    // consumed.
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier &&
        currentIndex().row() == model_->rowCount() - 1) {
        appendRow();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Delete && (event->modifiers() & Qt::ControlModifier)) {
        deleteRow();
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

} // namespace jaravel
