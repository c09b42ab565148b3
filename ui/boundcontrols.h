// Edit boxes and grids bound to a column of a table through a data source. They show and edit the current
// record of their table and keep no values of their own.
#pragma once

#include "project/table.h"
#include "project/userdialogs.h"

#include <QAbstractTableModel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QTableView>

#include <optional>
#include <string>
#include <vector>

namespace jaravel {

// The message shown when a text typed into a bound control is not a number the column can hold.
QString invalidNumberMessage(); // "Valor inválido: digite um número."

// Reads a number typed by the user as readTypedNumber does ("3.000" is 3000, "1.234,56" is 1234.56, "1.5"
// is 1.5); empty text is blank. nullopt both for blank and for a text that is not a number: `ok` tells the
// two apart.
std::optional<double> parseTypedNumber(const QString& text, bool* ok);
// The text a bound control shows for a column value: empty for blank, general notation otherwise; the
// decimal separator is the comma, and there is no thousands separator.
QString displayNumber(std::optional<double> value, const QString& picture = QString());

// An edit box bound to a data source column. The data source's table must outlive the box (or the box be
// unbound first): the box listens to the table. Refusals and table errors are told through `dialogs`.
class BoundEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit BoundEdit(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~BoundEdit() override;

    void setDataSource(DataSource* source); // nullptr unbinds
    void setDataField(const std::string& column);
    DataSource* dataSource() const;
    const std::string& dataField() const;

    // Writes the typed text into the column when it was changed. False (after the message) when the text
    // is not a number the column takes; the record then keeps its value.
    bool commit();
    // Writes the typed text into the column when it is a number, as commit() does; a text that is no number
    // is left out without a word (the program is ending, and "Valor inválido" belongs to leaving a box).
    void commitTypedNumber();
    // Shows the column's value again, dropping what was typed.
    void reset();
    // True while the text typed differs from the record (not yet written).
    bool isTextModified() const { return dirty_; }
    // Leaves the box in place, as Tab would: a text typed is written and left() emitted, so that the window
    // stores the record and checks the value. False when the text is not a number the column takes, or when
    // a slot of left() refused the value (refuseValue()): the message is told and the box keeps the focus.
    // True with nothing typed.
    bool leaveInPlace();
    // Called by a slot of left() that told the user the value is not acceptable.
    void refuseValue() { valueRefused_ = true; }
    // True inside left() when the box was left with a text typed into it (now written), false when it was
    // left as it was shown.
    bool leftWithTypedText() const { return leftTyped_; }

signals:
    // The box was left and its value written: the window stores the record (commit on leaving). An error
    // thrown by a connected slot goes to the error box.
    void left();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    Table* table() const;
    void bind();
    void unbind();
    void tableChanged(Table::Change change);
    void startEditing();
    void showValue();
    // Writes what was typed and emits left(); false when the text or the value was refused.
    bool commitAndLeave();

    UserDialogs& dialogs_;
    DataSource* source_ = nullptr;
    std::string field_;
    int listenerId_ = 0;
    bool dirty_ = false;
    bool valueRefused_ = false;
    bool leftTyped_ = false;
    bool busy_ = false; // inside our own table call or the exit sequence
};

struct BoundGridColumn {
    std::string field;
    QString title;
    Qt::Alignment titleAlignment = Qt::AlignLeft;
    QString picture; // empty: general notation
};

// The rows of a grid that shows values of its own instead of a table's: one value per column (nullopt for
// an empty cell).
using GridValues = std::vector<std::vector<std::optional<double>>>;

// The grid's model: every stored row of the table plus the row being inserted; or, unbound, the rows it was
// given.
class BoundGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit BoundGridModel(QObject* parent = nullptr);
    ~BoundGridModel() override;

    void setDataSource(DataSource* source);
    // Unbinds the model and shows `rows`, the record indicator on row `current` (none when -1). Read only.
    void setRows(GridValues rows, int current);
    DataSource* dataSource() const { return source_; }
    Table* table() const;
    void setColumns(std::vector<BoundGridColumn> columns);
    void setColumn(int index, BoundGridColumn column);
    const std::vector<BoundGridColumn>& columns() const { return columns_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isReadOnly() const { return readOnly_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Brings the rows shown in line with the table after it changed.
    void refresh();
    // True when the last setData was refused because the text is not a number: the grid then keeps its
    // editor open with the text typed.
    bool lastEntryRefused() const { return entryRefused_; }
    // Where refusals and table errors are told (set by the grid).
    UserDialogs* dialogs = nullptr;

signals:
    // The table's current record changed (row, or -1).
    void currentRecordChanged(int row);

private:
    std::optional<double> cell(int row, int column) const;
    void tableChanged(Table::Change change);

    DataSource* source_ = nullptr;
    std::optional<GridValues> ownRows_; // shown instead of a table's
    int ownCurrent_ = -1;
    int listenerId_ = 0;
    std::vector<BoundGridColumn> columns_;
    bool readOnly_ = false;
    int rows_ = 0;
    int busy_ = 0;
    bool pending_ = false;
    bool refusing_ = false;
    bool entryRefused_ = false;
};

// A grid bound to a data source.
class BoundGrid : public QTableView {
    Q_OBJECT
public:
    explicit BoundGrid(UserDialogs& dialogs, QWidget* parent = nullptr);
    ~BoundGrid() override;

    void setDataSource(DataSource* source);
    DataSource* dataSource() const;
    // Shows `rows` instead of a table's (see BoundGridModel::setRows).
    void setRows(GridValues rows, int current);
    void setColumns(std::vector<BoundGridColumn> columns);
    void setColumn(int index, BoundGridColumn column);
    void setReadOnly(bool readOnly);
    bool isReadOnly() const;
    // Record-indicator column at the left marking the current record.
    void setIndicator(bool shown);
    bool hasIndicator() const { return indicator_; }

    BoundGridModel* gridModel() const { return model_; }
    // Writes the text of the cell editor open, as leaving the cell would, and closes the editor. False when
    // the text is refused: the message is told and the editor stays open with it. True with no editor open.
    bool commitOpenEditor();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void commitData(QWidget* editor) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void appendRow();
    void deleteRow();
    void focusLeft();
    void followTable(int row);
    // True when Tab (`next`) or Shift+Tab has no cell left to go to: the current cell is the last one (the
    // first one), or there is none.
    bool atTabEnd(bool next) const;

    UserDialogs& dialogs_;
    BoundGridModel* model_;
    // An editor whose text was refused stays open with the text, for the user to fix.
    QPointer<QWidget> refusedEditor_;
    QString refusedText_;
    bool keepEditor_ = false;    // the last commit was refused: the close that follows keeps the editor
    bool editorKept_ = false;    // a close kept the editor
    bool movingCurrent_ = false; // inside a change of the current cell
    bool indicator_ = false;
    bool following_ = false;
};

// What every command of a window that reads, stores or edits again a record does first: the bound box or
// grid cell of `window` that holds the focus is left in place, so that what is typed there is written (and
// the box's record stored by its window) before the command runs. False when the text typed or its value
// was refused: the message was told, the focus stays there, and the command must not run.
bool commitFocusedEntry(QWidget* window);

} // namespace jaravel
