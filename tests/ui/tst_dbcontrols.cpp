// Bound edit boxes and grids driven with real key and mouse events over a project in a temporary directory.
#include "container.h"
#include "dbcontrols.h"
#include "messages.h"
#include "projectfiles.h"
#include "qtprojectui.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace jaravel;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// A value as stored in the table's file, read through a table of its own.
std::optional<double> onDisk(const Table& table, int row, const std::string& column) {
    Table copy("onDisk", table.columns());
    copy.setFileName(table.fileName());
    copy.open();
    return copy.rowValue(row, column);
}

// Puts the program's locale back when a test that changed it ends, however it ends.
struct BrazilianLocaleAfter {
    ~BrazilianLocaleAfter() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
};

} // namespace

class TestDbControls : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFContainer> c;
    std::unique_ptr<QtProjectUi> ui;
    std::unique_ptr<ProjectFiles> files;
    MessageHook hook;

    // A window with two bound boxes and a plain box to leave them for.
    std::unique_ptr<QWidget> window;
    DBEdit* boxA = nullptr;
    DBEdit* boxB = nullptr;
    int exits = 0;

    void newProject() {
        QStringList names{dir->filePath(QStringLiteral("campo.jrv"))};
        QtProjectUi::setScriptedFileNames(&names);
        bool created = false;
        ui = std::make_unique<QtProjectUi>(
            nullptr, [&created] { created = true; }, [] {});
        files = std::make_unique<ProjectFiles>(*c, *ui);
        files->Novo1Click();
        QtProjectUi::setScriptedFileNames(nullptr);
        QVERIFY(created);
        QCOMPARE(QtProjectUi::scriptedDialogTitles.size(), 0); // cleared with the hook
    }

    void boxWindow() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        boxA = new DBEdit(window.get());
        boxB = new DBEdit(window.get());
        layout->addWidget(boxA);
        layout->addWidget(boxB);
        boxA->setDataSource(&c->DataSource1);
        boxA->setDataField("PRODMI");
        boxB->setDataSource(&c->DataSource1);
        boxB->setDataField("PRODMA");
        // What the windows do on leaving a box: store the record and edit it again.
        boxA->onExit = [this] {
            ++exits;
            c->Table1.post();
            c->Table1.edit();
        };
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void typeAndLeave(DBEdit* box, const QString& text) {
        box->setFocus();
        QVERIFY(box->hasFocus());
        box->selectAll();
        if (text.isEmpty())
            QTest::keyClick(box, Qt::Key_Backspace);
        else
            QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        setMessageHook(&hook);
    }

    void init() {
        hook = MessageHook{};
        exits = 0;
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        c = std::make_unique<TFContainer>();
        newProject();
        boxWindow();
    }

    void cleanup() {
        window.reset();
        files.reset();
        ui.reset();
        c.reset();
        dir.reset();
    }

    // The file dialogs of the commands, scripted: Delete asks under its own title; an empty answer cancels.
    void projectDialogs() {
        QStringList answers{QString(), dir->filePath(QStringLiteral("outro.jrv"))};
        QtProjectUi::setScriptedFileNames(&answers);
        files->Apagar1Click(); // cancelled: nothing asked after the dialog
        files->Apagar1Click(); // a name that does not exist: nothing asked either
        QCOMPARE(QtProjectUi::scriptedDialogTitles,
                 (QStringList{QStringLiteral("Apagar Arquivos"), QStringLiteral("Apagar Arquivos")}));
        QVERIFY(answers.isEmpty());
        QCOMPARE(hook.questions, QStringList());
        QtProjectUi::setScriptedFileNames(nullptr);
        QCOMPARE(QtProjectUi::fileFilter(), QStringLiteral("Arquivos Jaravel (*.jrv)"));
        QCOMPARE(QtProjectUi::defaultSuffix(), QStringLiteral("jrv"));
        // Messages of the commands go to the program's boxes.
        ui->showMessage(QStringLiteral("Tabela inapropriada!"));
        ui->showError(QStringLiteral("falha"));
        hook.confirmAnswer = false;
        QVERIFY(!ui->confirm(QStringLiteral("Deseja apagar o arquivo?")));
        QCOMPARE(hook.messages, QStringList{QStringLiteral("Tabela inapropriada!")});
        QCOMPARE(hook.errors, QStringList{QStringLiteral("falha")});
        QCOMPARE(hook.questions, QStringList{QStringLiteral("Deseja apagar o arquivo?")});
    }

    // --- DBEdit -----------------------------------------------------------------------------------------

    void showsValue_data() {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("blank") << std::optional<double>() << QString();
        QTest::newRow("zero") << std::optional<double>(0.0) << QStringLiteral("0");
        QTest::newRow("fraction") << std::optional<double>(1.5) << QStringLiteral("1,5");
        QTest::newRow("negative") << std::optional<double>(-1234.25) << QStringLiteral("-1234,25");
    }

    void showsValue() {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, shown);
        c->Table1.setValue("PRODMI", value);
        QCOMPARE(boxA->text(), shown);
        QVERIFY(!boxA->isReadOnly());
    }

    void typing_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<std::optional<double>>("stored");
        QTest::addColumn<QString>("shown"); // after leaving the box
        const std::optional<double> kept(250);
        QTest::newRow("whole") << QStringLiteral("1500") << true << std::optional<double>(1500)
                               << QStringLiteral("1500");
        QTest::newRow("comma") << QStringLiteral("12,75") << true << std::optional<double>(12.75)
                               << QStringLiteral("12,75");
        QTest::newRow("point") << QStringLiteral("12.75") << true << std::optional<double>(12.75)
                               << QStringLiteral("12,75");
        QTest::newRow("zero") << QStringLiteral("0") << true << std::optional<double>(0.0)
                              << QStringLiteral("0");
        QTest::newRow("minus zero") << QStringLiteral("-0") << true << std::optional<double>(0.0)
                                    << QStringLiteral("0");
        QTest::newRow("blanks around")
            << QStringLiteral(" 7 ") << true << std::optional<double>(7) << QStringLiteral("7");
        QTest::newRow("huge") << QStringLiteral("1e308") << true << std::optional<double>(1e308)
                              << QStringLiteral("1E308");
        QTest::newRow("empty") << QString() << true << std::optional<double>() << QString();
        // The point groups thousands where it can; otherwise it is the decimal point.
        QTest::newRow("three thousand")
            << QStringLiteral("3.000") << true << std::optional<double>(3000) << QStringLiteral("3000");
        QTest::newRow("groups and comma") << QStringLiteral("1.234,56") << true
                                          << std::optional<double>(1234.56) << QStringLiteral("1234,56");
        QTest::newRow("millions") << QStringLiteral("12.500.000") << true << std::optional<double>(12500000)
                                  << QStringLiteral("12500000");
        QTest::newRow("comma and point")
            << QStringLiteral("1.000,5") << true << std::optional<double>(1000.5) << QStringLiteral("1000,5");
        QTest::newRow("negative thousands")
            << QStringLiteral("-3.000") << true << std::optional<double>(-3000) << QStringLiteral("-3000");
        QTest::newRow("point below one")
            << QStringLiteral("0.05") << true << std::optional<double>(0.05) << QStringLiteral("0,05");
        QTest::newRow("point one digit")
            << QStringLiteral("1.5") << true << std::optional<double>(1.5) << QStringLiteral("1,5");
        QTest::newRow("zero and three digits")
            << QStringLiteral("0.050") << true << std::optional<double>(0.05) << QStringLiteral("0,05");
        QTest::newRow("four digits before point")
            << QStringLiteral("1234.567") << true << std::optional<double>(1234.567)
            << QStringLiteral("1234,567");
        QTest::newRow("letters") << QStringLiteral("abc") << false << kept << QStringLiteral("abc");
        QTest::newRow("two separators")
            << QStringLiteral("1,2,3") << false << kept << QStringLiteral("1,2,3");
        QTest::newRow("points not groups")
            << QStringLiteral("1.2.3") << false << kept << QStringLiteral("1.2.3");
        QTest::newRow("short group") << QStringLiteral("1.2,5") << false << kept << QStringLiteral("1.2,5");
        QTest::newRow("english grouping")
            << QStringLiteral("1,234.56") << false << kept << QStringLiteral("1,234.56");
        QTest::newRow("overflow") << QStringLiteral("1e309") << false << kept << QStringLiteral("1e309");
        QTest::newRow("very long") << QString(500, QLatin1Char('9')) << false << kept
                                   << QString(500, QLatin1Char('9'));
        QTest::newRow("nan") << QStringLiteral("nan") << false << kept << QStringLiteral("nan");
        QTest::newRow("inf") << QStringLiteral("inf") << false << kept << QStringLiteral("inf");
    }

    // Leaving a box writes what was typed and runs its exit handler, and the box shows the value as stored;
    // a text that is not a number is refused with a message, the focus stays in the box with the text
    // typed, and the record keeps its value.
    void typing() {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(std::optional<double>, stored);
        QFETCH(QString, shown);
        c->Table1.setFloat("PRODMI", 250);
        c->Table1.post();
        c->Table1.edit();
        boxA->reset();

        typeAndLeave(boxA, typed);

        if (accepted) {
            QVERIFY(hook.messages.isEmpty());
            QCOMPARE(exits, 1);
            QVERIFY(boxB->hasFocus());
            // Stored by the exit handler, not only pending.
            QCOMPARE(c->Table1.rowValue(0, "PRODMI"), stored);
            QCOMPARE(boxA->text(), displayNumber(stored));
        } else {
            QCOMPARE(hook.messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
            QCOMPARE(exits, 0);
            QVERIFY(boxA->hasFocus());
            QCOMPARE(c->Table1.value("PRODMI"), stored);
            QCOMPARE(c->Table1.rowValue(0, "PRODMI"), stored);
        }
        QCOMPARE(boxA->text(), shown);
        QCOMPARE(onDisk(c->Table1, 0, "PRODMI"), stored);
        QCOMPARE(hook.errors, QStringList());
    }

    // The refused text can be fixed: the second try goes through.
    void refusedThenFixed() {
        typeAndLeave(boxA, QStringLiteral("x1"));
        QVERIFY(boxA->hasFocus());
        QTest::keyClick(boxA, Qt::Key_Home);
        QTest::keyClick(boxA, Qt::Key_Delete);
        QTest::keyClick(boxA, Qt::Key_Tab);
        QCOMPARE(hook.messages.size(), 1);
        QCOMPARE(c->Table1.rowValue(0, "PRODMI"), std::optional<double>(1));
        QCOMPARE(exits, 1);
    }

    void typingStartsEditing() {
        c->Table1.post();
        QCOMPARE(c->Table1.mode(), Table::Mode::Browse);
        boxB->setFocus();
        QTest::keyClick(boxB, Qt::Key_4);
        QCOMPARE(c->Table1.mode(), Table::Mode::Edit);
        QCOMPARE(boxB->text(), QStringLiteral("4"));
        // Not written until the box is left.
        QVERIFY(c->Table1.isBlank("PRODMA"));
        QTest::keyClick(boxB, Qt::Key_Tab);
        QCOMPARE(c->Table1.value("PRODMA"), std::optional<double>(4));
    }

    // Leaving without typing still runs the exit handler (the record is stored unchanged).
    void leavingUnchangedRunsExit() {
        boxA->setFocus();
        QTest::keyClick(boxA, Qt::Key_Tab);
        QCOMPARE(exits, 1);
        QCOMPARE(c->Table1.recordCount(), 1);
        QCOMPARE(c->Table1.mode(), Table::Mode::Edit);
    }

    // Another window taking the focus is not leaving the box.
    void windowDeactivationIsNotLeaving() {
        boxA->setFocus();
        QTest::keyClicks(boxA, QStringLiteral("33"));
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(exits, 0);
        QVERIFY(c->Table1.isBlank("PRODMI"));
        QCOMPARE(boxA->text(), QStringLiteral("33"));
    }

    void followsTable() {
        c->Table1.setFloat("PRODMA", 9);
        QCOMPARE(boxB->text(), QStringLiteral("9"));
        c->Table1.cancel();
        QCOMPARE(boxB->text(), QString());
        c->Table1.close();
        QCOMPARE(boxB->text(), QString());
        QVERIFY(boxB->isReadOnly());
        // Leaving a box of a closed table writes nothing and runs nothing.
        boxA->setFocus();
        QTest::keyClick(boxA, Qt::Key_Tab);
        QCOMPARE(exits, 0);
        QCOMPARE(hook.errors, QStringList());
    }

    void unboundBoxIsEmptyAndReadOnly() {
        c->Table1.setFloat("PRODMI", 5);
        boxA->setDataSource(nullptr);
        QCOMPARE(boxA->text(), QString());
        QVERIFY(boxA->isReadOnly());
        QCOMPARE(boxA->dataSource(), nullptr);
        QCOMPARE(boxA->dataField(), std::string("PRODMI"));
        c->Table1.setFloat("PRODMI", 6); // no listener left on the table
        QCOMPARE(boxA->text(), QString());
    }

    // The boxes show and read the comma as the decimal separator whatever the machine's locale, so that a
    // value shown reads back as itself: under a locale with the point, 1.234 shown as "1.234" would come
    // back as 1234.
    void commaWhateverTheLocale() {
        BrazilianLocaleAfter restore;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        c->Table1.setFloat("PRODMI", 1.234);
        QCOMPARE(boxA->text(), QStringLiteral("1,234"));
        typeAndLeave(boxA, QStringLiteral("2,5"));
        QCOMPARE(hook.messages, QStringList());
        QCOMPARE(onDisk(c->Table1, 0, "PRODMI"), std::optional<double>(2.5));
        QCOMPARE(boxA->text(), QStringLiteral("2,5"));
    }

    // --- DBGrid -----------------------------------------------------------------------------------------

    void grid_rowsAndTitles();
    void grid_editCellStoresOnRowChange();
    void grid_appendAndDropUnchanged();
    void grid_deleteAsks_data();
    void grid_deleteAsks();
    void grid_refusesNonNumber();
    void grid_typing_data();
    void grid_typing();
    void grid_refusedThenFixedOrDropped();
    void grid_refusedKeepsTheCell();
    void grid_clickMakesCurrent();
    void grid_readOnly();
};

namespace {

// A grid over Table5 with three level rows and a box to leave it for.
struct GridWindow {
    QWidget window;
    DBGrid* grid;
    QLineEdit* other;
    Table& t;

    explicit GridWindow(TFContainer& c, bool indicator = false) : t(c.Table5) {
        t.close();
        t.emptyTable();
        t.open();
        for (int n = 1; n <= 3; ++n) {
            t.append();
            t.setFloat("FATOR", n);
            t.setFloat("POTENCIA", n * 10);
        }
        t.first();
        auto* layout = new QVBoxLayout(&window);
        grid = new DBGrid(&window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setDataSource(&c.DataSource5);
        grid->setColumns({DBGridColumn{"FATOR", QStringLiteral("Fator"), Qt::AlignLeft, QString()},
                          DBGridColumn{"POTENCIA", QStringLiteral("potência"), Qt::AlignCenter,
                                       QStringLiteral("#####.#0")}});
        grid->setIndicator(indicator);
        window.resize(400, 300);
        window.show();
        window.activateWindow();
        grid->setFocus();
    }

    QString cell(int row, int column) const {
        return grid->model()->data(grid->model()->index(row, column), Qt::DisplayRole).toString();
    }

    void typeInto(int row, int column, const QString& text) {
        grid->setCurrentIndex(grid->model()->index(row, column));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && editor != grid && grid->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(editor, Qt::Key_Backspace);
        else
            QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The delegate commits the editor's text from the event loop.
        QCoreApplication::processEvents();
    }
};

} // namespace

void TestDbControls::grid_rowsAndTitles() {
    GridWindow g(*c, true);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    QCOMPARE(g.grid->model()->rowCount(), 3);
    QCOMPARE(g.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fator"));
    QCOMPARE(g.grid->model()->headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignCenter & Qt::AlignHorizontal_Mask);
    // The picture applies to the display only.
    QCOMPARE(g.cell(1, 1), QStringLiteral("20,00"));
    QCOMPARE(g.cell(1, 0), QStringLiteral("2"));
    QCOMPARE(g.grid->model()->data(g.grid->model()->index(1, 1), Qt::EditRole).toString(),
             QStringLiteral("20"));
    // The indicator marks the current record.
    QVERIFY(g.grid->verticalHeader()->isVisible());
    QVERIFY(!g.grid->model()->headerData(0, Qt::Vertical).toString().isEmpty());
    QVERIFY(g.grid->model()->headerData(1, Qt::Vertical).toString().isEmpty());
    g.t.moveTo(2);
    QCOMPARE(g.grid->currentIndex().row(), 2);
    QVERIFY(g.grid->model()->headerData(0, Qt::Vertical).toString().isEmpty());
    QVERIFY(!g.grid->model()->headerData(2, Qt::Vertical).toString().isEmpty());
    // Rows written by others show up.
    g.t.append();
    QCOMPARE(g.grid->model()->rowCount(), 4);
    g.t.setFloat("POTENCIA", 1.5);
    QCOMPARE(g.cell(3, 1), QStringLiteral("1,50"));
    g.t.cancel();
    QCOMPARE(g.grid->model()->rowCount(), 3);
    g.t.close();
    QCOMPARE(g.grid->model()->rowCount(), 0);
}

void TestDbControls::grid_editCellStoresOnRowChange() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.typeInto(1, 1, QStringLiteral("7,5"));
    QCOMPARE(g.t.currentIndex(), 1);
    QCOMPARE(g.t.mode(), Table::Mode::Edit);
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(7.5));
    QCOMPARE(g.t.rowValue(1, "POTENCIA"), std::optional<double>(20)); // not stored yet
    QCOMPARE(g.cell(1, 1), QStringLiteral("7,50"));
    // Moving to another row stores the row.
    g.grid->setFocus();
    QTest::keyClick(g.grid, Qt::Key_Up);
    QCOMPARE(g.t.currentIndex(), 0);
    QCOMPARE(g.t.mode(), Table::Mode::Browse);
    QCOMPARE(g.t.rowValue(1, "POTENCIA"), std::optional<double>(7.5));
    // Tab moves between cells.
    QCOMPARE(g.grid->currentIndex().column(), 1);
    QTest::keyClick(g.grid, Qt::Key_Tab);
    QCOMPARE(g.grid->currentIndex().row(), 1);
    QCOMPARE(g.grid->currentIndex().column(), 0);
    QCOMPARE(hook.messages, QStringList());
}

void TestDbControls::grid_appendAndDropUnchanged() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    // Down on the last row appends a row.
    g.grid->setCurrentIndex(g.grid->model()->index(2, 1));
    QTest::keyClick(g.grid, Qt::Key_Down);
    QCOMPARE(g.t.mode(), Table::Mode::Insert);
    QCOMPARE(g.grid->model()->rowCount(), 4);
    QCOMPARE(g.grid->currentIndex().row(), 3);
    // A second Down on the new, empty row does not add another.
    QTest::keyClick(g.grid, Qt::Key_Down);
    QCOMPARE(g.grid->model()->rowCount(), 4);
    // Left unchanged, it is dropped when the grid loses the focus.
    g.other->setFocus();
    QCOMPARE(g.t.mode(), Table::Mode::Browse);
    QCOMPARE(g.t.recordCount(), 3);
    QCOMPARE(g.grid->model()->rowCount(), 3);

    // Insert appends too; a value typed keeps the row, and moving away stores it.
    g.grid->setFocus();
    QTest::keyClick(g.grid, Qt::Key_Insert);
    QCOMPARE(g.t.mode(), Table::Mode::Insert);
    g.typeInto(3, 1, QStringLiteral("44"));
    g.other->setFocus();
    QCOMPARE(g.t.mode(), Table::Mode::Insert);
    g.grid->setFocus();
    g.grid->setCurrentIndex(g.grid->model()->index(0, 1));
    QCOMPARE(g.t.recordCount(), 4);
    QCOMPARE(g.t.rowValue(3, "POTENCIA"), std::optional<double>(44));
}

void TestDbControls::grid_deleteAsks_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("yes") << true << 2;
    QTest::newRow("no") << false << 3;
}

void TestDbControls::grid_deleteAsks() {
    QFETCH(bool, answer);
    QFETCH(int, rowsAfter);
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    hook.confirmAnswer = answer;
    g.grid->setCurrentIndex(g.grid->model()->index(1, 0));
    QTest::keyClick(g.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(hook.questions, QStringList{QStringLiteral("Apagar o registro?")});
    QCOMPARE(g.t.recordCount(), rowsAfter);
    QCOMPARE(g.grid->model()->rowCount(), rowsAfter);
    // The row that was second is gone from the file, or still there.
    QCOMPARE(g.t.rowValue(1, "FATOR"), std::optional<double>(answer ? 3 : 2));
}

void TestDbControls::grid_refusesNonNumber() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.typeInto(0, 1, QStringLiteral("dez"));
    QCOMPARE(hook.messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
    QCOMPARE(g.cell(0, 1), QStringLiteral("10,00"));
    QVERIFY(g.grid->hasFocus() || g.grid->isAncestorOf(QApplication::focusWidget()));
}

void TestDbControls::grid_typing_data() {
    typing_data();
}

// A cell reads what is typed as a box does. An accepted value is stored when the row is left and the cell
// shows it as stored; a refused text stays in the open editor, after the message, and the row keeps its
// value.
void TestDbControls::grid_typing() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(std::optional<double>, stored);
    QFETCH(QString, shown);
    if (!accepted)
        stored = std::optional<double>(10); // the row's value
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    // General notation in the cell, as in a box.
    g.grid->setColumn(1, DBGridColumn{"POTENCIA", QStringLiteral("potência"), Qt::AlignCenter, QString()});

    g.typeInto(0, 1, typed);

    if (accepted) {
        QCOMPARE(hook.messages, QStringList());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g.grid)); // the editor is closed
        QCOMPARE(g.t.value("POTENCIA"), stored);
        QCOMPARE(g.cell(0, 1), shown);
        QCOMPARE(g.grid->model()->data(g.grid->model()->index(0, 1), Qt::EditRole).toString(), shown);
        QTest::keyClick(g.grid, Qt::Key_Down); // leaving the row stores it
        QCOMPARE(g.t.currentIndex(), 1);
    } else {
        QCOMPARE(hook.messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && g.grid->isAncestorOf(editor));
        QCOMPARE(editor->text(), typed);
        QCOMPARE(g.t.value("POTENCIA"), stored);
        QCOMPARE(g.cell(0, 1), QStringLiteral("10"));
    }
    QCOMPARE(onDisk(g.t, 0, "POTENCIA"), stored);
    QCOMPARE(onDisk(g.t, 1, "POTENCIA"), std::optional<double>(20));
    QCOMPARE(hook.errors, QStringList());
}

// A refused text can be fixed in the editor left open, or dropped with Escape.
void TestDbControls::grid_refusedThenFixedOrDropped() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.typeInto(0, 1, QStringLiteral("1.2.3"));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && g.grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("4.500")); // the refused text is selected: typing replaces it
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(hook.messages.size(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g.grid));
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(4500));

    g.typeInto(1, 1, QStringLiteral("x"));
    QCOMPARE(hook.messages.size(), 2);
    editor = QApplication::focusWidget();
    QVERIFY(editor && g.grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g.grid));
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(20));
    QCOMPARE(g.cell(1, 1), QStringLiteral("20,00"));
    QCOMPARE(onDisk(g.t, 0, "POTENCIA"), std::optional<double>(4500));
}

// Clicking another row with a refused text in the editor does not leave the cell: the editor stays with
// the text, after one message, and the cell and its record stay current, unchanged.
void TestDbControls::grid_refusedKeepsTheCell() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.grid->setCurrentIndex(g.grid->model()->index(0, 1));
    QTest::keyClick(g.grid, Qt::Key_F2);
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor && g.grid->isAncestorOf(editor));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1.2.3"));
    const QRect other = g.grid->visualRect(g.grid->model()->index(2, 0));
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, Qt::NoModifier, other.center());
    QCoreApplication::processEvents();
    QCOMPARE(hook.messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
    QCOMPARE(editor->text(), QStringLiteral("1.2.3"));
    QCOMPARE(g.grid->currentIndex(), g.grid->model()->index(0, 1));
    QVERIFY(g.grid->selectionModel()->isSelected(g.grid->model()->index(0, 1)));
    QVERIFY(!g.grid->selectionModel()->isSelected(g.grid->model()->index(2, 0)));
    QCOMPARE(g.t.currentIndex(), 0);
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
    // Nor does clicking another control of the window: the text is refused again.
    QTest::mouseClick(g.other, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(hook.messages.size(), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
    QCOMPARE(editor->text(), QStringLiteral("1.2.3"));
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
    // Fixed, it goes to the row it was typed in.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1.250"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(hook.messages.size(), 2);
    QCOMPARE(g.t.currentIndex(), 0);
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(1250));
    QCOMPARE(g.t.rowValue(2, "POTENCIA"), std::optional<double>(30));
    QCOMPARE(hook.errors, QStringList());
}

void TestDbControls::grid_clickMakesCurrent() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    const QRect cell = g.grid->visualRect(g.grid->model()->index(2, 0));
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(g.t.currentIndex(), 2);
    QCOMPARE(g.t.value("FATOR"), std::optional<double>(3));
}

void TestDbControls::grid_readOnly() {
    GridWindow g(*c);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.grid->setReadOnly(true);
    QVERIFY(g.grid->isReadOnly());
    QVERIFY(!(g.grid->model()->flags(g.grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!g.grid->model()->setData(g.grid->model()->index(0, 1), QStringLiteral("5"), Qt::EditRole));
    QTest::keyClick(g.grid, Qt::Key_Insert);
    QTest::keyClick(g.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(g.t.mode(), Table::Mode::Browse);
    QCOMPARE(g.t.recordCount(), 3);
    QCOMPARE(hook.questions, QStringList());
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
}

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"
