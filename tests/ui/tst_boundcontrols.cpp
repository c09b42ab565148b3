// Bound edit boxes and grids driven with real key and mouse events over a project in a temporary directory.
#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "tests/fixtures/scripteddialogs.h"
#include "ui/boundcontrols.h"
#include "ui/qtdialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>

using namespace jaravel;
using jaravel::testing::ScriptedDialogs;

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

// Runs `show`, which opens a modal window of type T, and hands that window to `answer` once it is up;
// `answer` closes it. False when no such window came up (one left open after five seconds is closed, so
// that the test goes on and fails instead of hanging).
template <typename T>
bool answerModal(const std::function<void()>& show, const std::function<void(T*)>& answer) {
    bool answered = false;
    QElapsedTimer elapsed;
    elapsed.start();
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* window = qobject_cast<T*>(modal)) {
            poll.stop();
            answered = true;
            answer(window);
        } else if (modal && elapsed.elapsed() > 5000) {
            poll.stop();
            modal->close();
        }
    });
    poll.start();
    show();
    poll.stop();
    return answered;
}

// What a message box said, and which buttons it offered.
struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
};

// Runs `show`, which shows a message box, and presses the box's button `press`.
bool answerBox(const std::function<void()>& show, QMessageBox::StandardButton press, BoxSeen& seen) {
    return answerModal<QMessageBox>(show, [&](QMessageBox* box) {
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        QAbstractButton* pressed = box->button(press);
        if (pressed)
            pressed->click();
        else
            box->close();
    });
}

} // namespace

class TestBoundControls : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ProjectTables> tables;
    std::unique_ptr<ProjectFiles> files;

    // A window with two bound boxes and a plain box to leave them for.
    std::unique_ptr<QWidget> window;
    BoundEdit* boxA = nullptr;
    BoundEdit* boxB = nullptr;
    int exits = 0;

    Table& main() { return tables->mainTable(); }

    void newProject() {
        dialogs->files = {dir->filePath(QStringLiteral("campo.jrv"))};
        QVERIFY(files->newProject());
        QCOMPARE(dialogs->fileDialogs, QStringList{QStringLiteral("Salvar como")});
        QVERIFY(dialogs->files.empty());
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(dialogs->errors, QStringList());
        dialogs->forget();
    }

    void boxWindow() {
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        boxA = new BoundEdit(*dialogs, window.get());
        boxB = new BoundEdit(*dialogs, window.get());
        layout->addWidget(boxA);
        layout->addWidget(boxB);
        boxA->setDataSource(&tables->mainSource());
        boxA->setDataField("PRODMI");
        boxB->setDataSource(&tables->mainSource());
        boxB->setDataField("PRODMA");
        // What the windows do on leaving a box: store the record and edit it again.
        connect(boxA, &BoundEdit::left, window.get(), [this] {
            ++exits;
            main().post();
            main().edit();
        });
        window->show();
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
    }

    void typeAndLeave(BoundEdit* box, const QString& text) {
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
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init() {
        exits = 0;
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        dialogs = std::make_unique<ScriptedDialogs>();
        tables = std::make_unique<ProjectTables>();
        files = std::make_unique<ProjectFiles>(*tables, *dialogs);
        newProject();
        boxWindow();
    }

    void cleanup() {
        window.reset();
        files.reset();
        tables.reset();
        dialogs.reset();
        dir.reset();
    }

    // The file dialogs of the commands, scripted: Delete asks under its own title; an empty answer cancels.
    void projectDialogs() {
        dialogs->files = {QString(), dir->filePath(QStringLiteral("outro.jrv"))};
        files->deleteProject(); // cancelled: nothing asked after the dialog
        files->deleteProject(); // a name that does not exist: nothing asked either
        QCOMPARE(dialogs->fileDialogs,
                 (QStringList{QStringLiteral("Apagar Arquivos"), QStringLiteral("Apagar Arquivos")}));
        QVERIFY(dialogs->files.empty());
        QCOMPARE(dialogs->questions, QStringList());
        QCOMPARE(QtDialogs::fileFilter(), QStringLiteral("Arquivos Jaravel (*.jrv)"));
        QCOMPARE(QtDialogs::defaultSuffix(), QStringLiteral("jrv"));
        QCOMPARE(QtDialogs::deleteDialogTitle(), QStringLiteral("Apagar Arquivos"));

        // The program's real dialogs. Delete's file dialog has its title, the filter and the suffix;
        // cancelled, it answers nothing.
        QtDialogs real;
        std::optional<QString> deleteAnswer = QStringLiteral("not asked");
        QString title, suffix;
        QStringList filters;
        QVERIFY(answerModal<QFileDialog>([&] { deleteAnswer = real.askDeleteFileName(); },
                                         [&](QFileDialog* dialog) {
                                             title = dialog->windowTitle();
                                             filters = dialog->nameFilters();
                                             suffix = dialog->defaultSuffix();
                                             dialog->reject();
                                         }));
        QCOMPARE(title, QStringLiteral("Apagar Arquivos"));
        QCOMPARE(filters, QStringList{QStringLiteral("Arquivos Jaravel (*.jrv)")});
        QCOMPARE(suffix, QStringLiteral("jrv"));
        QCOMPARE(deleteAnswer, std::optional<QString>());

        // Messages of the commands go to the program's boxes, captioned with its name.
        BoxSeen message, error, question;
        QVERIFY(answerBox([&] { real.showMessage(QStringLiteral("Tabela inapropriada!")); }, QMessageBox::Ok,
                          message));
        QVERIFY(answerBox([&] { real.showError(QStringLiteral("falha")); }, QMessageBox::Ok, error));
        bool confirmed = true;
        QVERIFY(answerBox([&] { confirmed = real.confirm(QStringLiteral("Deseja apagar o arquivo?")); },
                          QMessageBox::No, question));
        QVERIFY(!confirmed);
        QCOMPARE(message.text, QStringLiteral("Tabela inapropriada!"));
        QCOMPARE(message.title, QStringLiteral("Jaravel"));
        QCOMPARE(message.icon, QMessageBox::NoIcon);
        QCOMPARE(error.text, QStringLiteral("falha"));
        QCOMPARE(error.title, QStringLiteral("Jaravel"));
        QCOMPARE(error.icon, QMessageBox::Critical);
        QCOMPARE(question.text, QStringLiteral("Deseja apagar o arquivo?"));
        QCOMPARE(question.title, QStringLiteral("Jaravel"));
        QCOMPARE(question.buttons, (QStringList{QStringLiteral("&Sim"), QStringLiteral("&Não")}));
        // Yes is the answer that confirms.
        QVERIFY(answerBox([&] { confirmed = real.confirm(QStringLiteral("Deseja apagar o arquivo?")); },
                          QMessageBox::Yes, question));
        QVERIFY(confirmed);
    }

    // --- BoundEdit -----------------------------------------------------------------------------------------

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
        main().setValue("PRODMI", value);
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
        // Written in full, never with an exponent.
        QTest::newRow("huge") << QStringLiteral("1e308") << true << std::optional<double>(1e308)
                              << QStringLiteral("1") + QString(308, QLatin1Char('0'));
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
        main().setFloat("PRODMI", 250);
        main().post();
        main().edit();
        boxA->reset();

        typeAndLeave(boxA, typed);

        if (accepted) {
            QVERIFY(dialogs->messages.isEmpty());
            QCOMPARE(exits, 1);
            QVERIFY(boxB->hasFocus());
            // Stored by the exit handler, not only pending.
            QCOMPARE(main().rowValue(0, "PRODMI"), stored);
            QCOMPARE(boxA->text(), displayNumber(stored));
        } else {
            QCOMPARE(dialogs->messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
            QCOMPARE(exits, 0);
            QVERIFY(boxA->hasFocus());
            QCOMPARE(main().value("PRODMI"), stored);
            QCOMPARE(main().rowValue(0, "PRODMI"), stored);
        }
        QCOMPARE(boxA->text(), shown);
        QCOMPARE(onDisk(main(), 0, "PRODMI"), stored);
        QCOMPARE(dialogs->errors, QStringList());
    }

    // The refused text can be fixed: the second try goes through.
    void refusedThenFixed() {
        typeAndLeave(boxA, QStringLiteral("x1"));
        QVERIFY(boxA->hasFocus());
        QTest::keyClick(boxA, Qt::Key_Home);
        QTest::keyClick(boxA, Qt::Key_Delete);
        QTest::keyClick(boxA, Qt::Key_Tab);
        QCOMPARE(dialogs->messages.size(), 1);
        QCOMPARE(main().rowValue(0, "PRODMI"), std::optional<double>(1));
        QCOMPARE(exits, 1);
    }

    void typingStartsEditing() {
        main().post();
        QCOMPARE(main().mode(), Table::Mode::Browse);
        boxB->setFocus();
        QTest::keyClick(boxB, Qt::Key_4);
        QCOMPARE(main().mode(), Table::Mode::Edit);
        QCOMPARE(boxB->text(), QStringLiteral("4"));
        // Not written until the box is left.
        QVERIFY(main().isBlank("PRODMA"));
        QTest::keyClick(boxB, Qt::Key_Tab);
        QCOMPARE(main().value("PRODMA"), std::optional<double>(4));
    }

    // Leaving without typing still runs the exit handler (the record is stored unchanged).
    void leavingUnchangedRunsExit() {
        boxA->setFocus();
        QTest::keyClick(boxA, Qt::Key_Tab);
        QCOMPARE(exits, 1);
        QCOMPARE(main().recordCount(), 1);
        QCOMPARE(main().mode(), Table::Mode::Edit);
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
        QVERIFY(main().isBlank("PRODMI"));
        QCOMPARE(boxA->text(), QStringLiteral("33"));
    }

    void followsTable() {
        main().setFloat("PRODMA", 9);
        QCOMPARE(boxB->text(), QStringLiteral("9"));
        main().cancel();
        QCOMPARE(boxB->text(), QString());
        main().close();
        QCOMPARE(boxB->text(), QString());
        QVERIFY(boxB->isReadOnly());
        // Leaving a box of a closed table writes nothing and runs nothing.
        boxA->setFocus();
        QTest::keyClick(boxA, Qt::Key_Tab);
        QCOMPARE(exits, 0);
        QCOMPARE(dialogs->errors, QStringList());
    }

    void unboundBoxIsEmptyAndReadOnly() {
        main().setFloat("PRODMI", 5);
        boxA->setDataSource(nullptr);
        QCOMPARE(boxA->text(), QString());
        QVERIFY(boxA->isReadOnly());
        QCOMPARE(boxA->dataSource(), nullptr);
        QCOMPARE(boxA->dataField(), std::string("PRODMI"));
        main().setFloat("PRODMI", 6); // no listener left on the table
        QCOMPARE(boxA->text(), QString());
    }

    // The boxes show and read the comma as the decimal separator whatever the machine's locale, so that a
    // value shown reads back as itself: under a locale with the point, 1.234 shown as "1.234" would come
    // back as 1234.
    void commaWhateverTheLocale() {
        BrazilianLocaleAfter restore;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        main().setFloat("PRODMI", 1.234);
        QCOMPARE(boxA->text(), QStringLiteral("1,234"));
        typeAndLeave(boxA, QStringLiteral("2,5"));
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(onDisk(main(), 0, "PRODMI"), std::optional<double>(2.5));
        QCOMPARE(boxA->text(), QStringLiteral("2,5"));
    }

    // --- BoundGrid -----------------------------------------------------------------------------------------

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
    void grid_tabLeavesAtTheEnds_data();
    void grid_tabLeavesAtTheEnds();
};

namespace {

// A grid over the motor power levels with three level rows and a box to leave it for.
struct GridWindow {
    QWidget window;
    BoundGrid* grid;
    QLineEdit* other;
    Table& t;

    GridWindow(ProjectTables& tables, ScriptedDialogs& dialogs, bool indicator = false)
        : t(tables.factorTable(Factor::MotorPower)) {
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
        grid = new BoundGrid(dialogs, &window);
        other = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(other);
        grid->setDataSource(&tables.factorSource(Factor::MotorPower));
        grid->setColumns({BoundGridColumn{"FATOR", QStringLiteral("Fator"), Qt::AlignLeft, QString()},
                          BoundGridColumn{"POTENCIA", QStringLiteral("potência"), Qt::AlignCenter,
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

void TestBoundControls::grid_rowsAndTitles() {
    GridWindow g(*tables, *dialogs, true);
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

void TestBoundControls::grid_editCellStoresOnRowChange() {
    GridWindow g(*tables, *dialogs);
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
    QCOMPARE(dialogs->messages, QStringList());
}

void TestBoundControls::grid_appendAndDropUnchanged() {
    GridWindow g(*tables, *dialogs);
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

void TestBoundControls::grid_deleteAsks_data() {
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rowsAfter");
    QTest::newRow("yes") << true << 2;
    QTest::newRow("no") << false << 3;
}

void TestBoundControls::grid_deleteAsks() {
    QFETCH(bool, answer);
    QFETCH(int, rowsAfter);
    GridWindow g(*tables, *dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    dialogs->confirmAnswer = answer;
    g.grid->setCurrentIndex(g.grid->model()->index(1, 0));
    QTest::keyClick(g.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(dialogs->questions, QStringList{QStringLiteral("Apagar o registro?")});
    QCOMPARE(g.t.recordCount(), rowsAfter);
    QCOMPARE(g.grid->model()->rowCount(), rowsAfter);
    // The row that was second is gone from the file, or still there.
    QCOMPARE(g.t.rowValue(1, "FATOR"), std::optional<double>(answer ? 3 : 2));
}

void TestBoundControls::grid_refusesNonNumber() {
    GridWindow g(*tables, *dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.typeInto(0, 1, QStringLiteral("dez"));
    QCOMPARE(dialogs->messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
    QCOMPARE(g.cell(0, 1), QStringLiteral("10,00"));
    QVERIFY(g.grid->hasFocus() || g.grid->isAncestorOf(QApplication::focusWidget()));
}

void TestBoundControls::grid_typing_data() {
    typing_data();
}

// A cell reads what is typed as a box does. An accepted value is stored when the row is left and the cell
// shows it as stored; a refused text stays in the open editor, after the message, and the row keeps its
// value.
void TestBoundControls::grid_typing() {
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(std::optional<double>, stored);
    QFETCH(QString, shown);
    if (!accepted)
        stored = std::optional<double>(10); // the row's value
    GridWindow g(*tables, *dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    // General notation in the cell, as in a box.
    g.grid->setColumn(1, BoundGridColumn{"POTENCIA", QStringLiteral("potência"), Qt::AlignCenter, QString()});

    g.typeInto(0, 1, typed);

    if (accepted) {
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g.grid)); // the editor is closed
        QCOMPARE(g.t.value("POTENCIA"), stored);
        QCOMPARE(g.cell(0, 1), shown);
        QCOMPARE(g.grid->model()->data(g.grid->model()->index(0, 1), Qt::EditRole).toString(), shown);
        QTest::keyClick(g.grid, Qt::Key_Down); // leaving the row stores it
        QCOMPARE(g.t.currentIndex(), 1);
    } else {
        QCOMPARE(dialogs->messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        QVERIFY(editor && g.grid->isAncestorOf(editor));
        QCOMPARE(editor->text(), typed);
        QCOMPARE(g.t.value("POTENCIA"), stored);
        QCOMPARE(g.cell(0, 1), QStringLiteral("10"));
    }
    QCOMPARE(onDisk(g.t, 0, "POTENCIA"), stored);
    QCOMPARE(onDisk(g.t, 1, "POTENCIA"), std::optional<double>(20));
    QCOMPARE(dialogs->errors, QStringList());
}

// A refused text can be fixed in the editor left open, or dropped with Escape.
void TestBoundControls::grid_refusedThenFixedOrDropped() {
    GridWindow g(*tables, *dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.typeInto(0, 1, QStringLiteral("1.2.3"));
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && g.grid->isAncestorOf(editor));
    QTest::keyClicks(editor, QStringLiteral("4.500")); // the refused text is selected: typing replaces it
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(dialogs->messages.size(), 1);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(g.grid));
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(4500));

    g.typeInto(1, 1, QStringLiteral("x"));
    QCOMPARE(dialogs->messages.size(), 2);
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
void TestBoundControls::grid_refusedKeepsTheCell() {
    GridWindow g(*tables, *dialogs);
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
    QCOMPARE(dialogs->messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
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
    QCOMPARE(dialogs->messages.size(), 2);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(editor));
    QCOMPARE(editor->text(), QStringLiteral("1.2.3"));
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
    // Fixed, it goes to the row it was typed in.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("1.250"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(dialogs->messages.size(), 2);
    QCOMPARE(g.t.currentIndex(), 0);
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(1250));
    QCOMPARE(g.t.rowValue(2, "POTENCIA"), std::optional<double>(30));
    QCOMPARE(dialogs->errors, QStringList());
}

void TestBoundControls::grid_clickMakesCurrent() {
    GridWindow g(*tables, *dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    const QRect cell = g.grid->visualRect(g.grid->model()->index(2, 0));
    QTest::mouseClick(g.grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    QCOMPARE(g.t.currentIndex(), 2);
    QCOMPARE(g.t.value("FATOR"), std::optional<double>(3));
}

void TestBoundControls::grid_readOnly() {
    GridWindow g(*tables, *dialogs);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.grid->setReadOnly(true);
    QVERIFY(g.grid->isReadOnly());
    QVERIFY(!(g.grid->model()->flags(g.grid->model()->index(0, 1)) & Qt::ItemIsEditable));
    QVERIFY(!g.grid->model()->setData(g.grid->model()->index(0, 1), QStringLiteral("5"), Qt::EditRole));
    QTest::keyClick(g.grid, Qt::Key_Insert);
    QTest::keyClick(g.grid, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(g.t.mode(), Table::Mode::Browse);
    QCOMPARE(g.t.recordCount(), 3);
    QCOMPARE(dialogs->questions, QStringList());
    QCOMPARE(g.t.value("POTENCIA"), std::optional<double>(10));
}

void TestBoundControls::grid_tabLeavesAtTheEnds_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("backwards");  // Shift+Tab
    QTest::addColumn<QString>("typed");   // typed into the cell's editor first; empty: no editor open
    QTest::addColumn<QString>("reached"); // "before", "grid" or "after"
    QTest::addColumn<int>("reachedRow");  // the grid's current cell afterwards
    QTest::addColumn<int>("reachedColumn");
    QTest::newRow("Tab on the last cell") << 2 << 1 << false << QString() << "after" << 2 << 1;
    QTest::newRow("Shift+Tab on the first cell") << 0 << 0 << true << QString() << "before" << 0 << 0;
    QTest::newRow("Tab out of the last cell's editor") << 2 << 1 << false << "35"
                                                       << "after" << 2 << 1;
    QTest::newRow("Shift+Tab out of the first cell's editor") << 0 << 0 << true << "7"
                                                              << "before" << 0 << 0;
    QTest::newRow("Tab inside") << 1 << 1 << false << QString() << "grid" << 2 << 0;
    QTest::newRow("Shift+Tab inside") << 1 << 0 << true << QString() << "grid" << 0 << 1;
}

// Tab and Shift+Tab go from cell to cell and, past the last cell or before the first, on to the next or the
// previous control of the window: the keyboard can always leave the grid. A value typed goes with it.
void TestBoundControls::grid_tabLeavesAtTheEnds() {
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, backwards);
    QFETCH(QString, typed);
    QFETCH(QString, reached);
    QFETCH(int, reachedRow);
    QFETCH(int, reachedColumn);
    GridWindow g(*tables, *dialogs);
    auto* before = new QLineEdit(&g.window);
    static_cast<QVBoxLayout*>(g.window.layout())->insertWidget(0, before);
    QWidget::setTabOrder(before, g.grid);
    QWidget::setTabOrder(g.grid, g.other);
    QVERIFY(QTest::qWaitForWindowActive(&g.window));
    g.grid->setFocus();
    g.grid->setCurrentIndex(g.grid->model()->index(row, column));
    QTRY_VERIFY(g.grid->hasFocus());
    if (!typed.isEmpty()) {
        QTest::keyClick(g.grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && g.grid->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, typed);
    }
    // The keys a keyboard sends: Tab, or Backtab with Shift.
    if (backwards)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCoreApplication::processEvents();

    QWidget* expected = reached == "before"  ? before
                        : reached == "after" ? static_cast<QWidget*>(g.other)
                                             : static_cast<QWidget*>(g.grid);
    QCOMPARE(QApplication::focusWidget(), expected);
    // No editor left open.
    for (int r = 0; r < g.grid->model()->rowCount(); ++r)
        for (int c = 0; c < g.grid->model()->columnCount(); ++c)
            QVERIFY(!g.grid->indexWidget(g.grid->model()->index(r, c)));
    QCOMPARE(g.grid->currentIndex(), g.grid->model()->index(reachedRow, reachedColumn));
    if (!typed.isEmpty()) {
        QCOMPARE(g.t.currentIndex(), row);
        QCOMPARE(g.t.value(column == 0 ? "FATOR" : "POTENCIA"), std::optional<double>(typed.toDouble()));
    }
    QCOMPARE(dialogs->messages, QStringList());
    QCOMPARE(dialogs->errors, QStringList());
}

QTEST_MAIN(TestBoundControls)
#include "tst_boundcontrols.moc"
