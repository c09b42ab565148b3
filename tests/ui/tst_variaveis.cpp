// The variable entry window over a new project in a temporary directory, driven with keys and clicks.
#include "Variaveis.h"
#include "appstate.h"
#include "container.h"
#include "help.h"
#include "messages.h"
#include "projectfiles.h"
#include "qtprojectui.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>

#include <memory>

using namespace jaravel;

namespace {

// Drives the variable entry window with simulated input and checks both the widgets and the
// project tables behind it. Before each test init() creates a new project in a fresh directory and
// builds the window on its container, and cleanup() takes it all down again. A test calls open(),
// which puts a factor and a level count into the shared StubChoice before showing the window, then
// uses typeInBox(), fillOthers() and typeLevel() to enter values. Messages and errors are read
// back from the shared hook, which starts empty in each test.
class StubChoice : public FactorChoiceSource {
public:
    // These values outlast a test, since init() does not reset them; open() must set both before
    // the window is shown.
    FactorKind k = NoFactor;
    int n = 1;
    FactorKind chosenFactor() const override { return k; }
    int levelCount() const override { return n; }
};

// Held as UTF-8 bytes and converted with fromUtf8() where compared. The tests compare whole
// message lists, so the wording must match exactly.
const char* const msgMissing = "Todos os campos devem estar preenchidos";

} // namespace

class TestVariaveis : public QObject {
    Q_OBJECT

private:
    // Each object is declared after those it is built on: files takes the container and ui by
    // reference, the window takes the container. Default destruction therefore also runs in a
    // workable order, the directory last.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFContainer> c;
    std::unique_ptr<QtProjectUi> ui;
    std::unique_ptr<ProjectFiles> files;
    std::unique_ptr<TFVariaveis> w;
    // The choice and the hook are plain members because initTestCase() registers their addresses
    // once for the whole run; they must stay at the same place across tests.
    StubChoice choice;
    MessageHook hook;

    // Returns with the window still open, so the test goes on line by line after it. The window
    // must be active, not merely visible, because the helpers and several checks depend on
    // keyboard focus. A QVERIFY that fails here leaves only this helper: the failure is recorded,
    // but the calling test carries on.
    void open(FactorKind k, int n) {
        choice.k = k;
        choice.n = n;
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
    }

    // Types into a single-level box and leaves it with Tab, as the user does.
    void typeInBox(FactorKind k, const QString& text) {
        DBEdit* box = w->factorBox(k);
        box->setFocus();
        // A disabled box cannot take the focus, so calling this for the chosen factor fails here.
        QVERIFY(box->hasFocus());
        // Selecting the old text makes the first key replace it instead of adding to it.
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    // Gives each other factor its place plus 2, so factor 0 gets "2" and factor 8 gets "10"; none
    // is zero, which would count as missing. The water price goes through the locale because it
    // has decimals: 0.05 is typed as "0,05". `chosen` must be the factor passed to open(), as its
    // box is disabled.
    void fillOthers(FactorKind chosen, double waterPrice = 0.05) {
        for (FactorKind k = 0; k < FactorCount; ++k)
            if (k != chosen)
                typeInBox(k, k == 6 ? QLocale().toString(waterPrice) : QString::number(k + 2));
    }

    // `row` counts from 0 and column 1 holds the value. The grid must already be visible, or it
    // cannot take the focus.
    void typeLevel(int row, const QString& text) {
        DBGrid* grid = w->DBGrid1;
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 1));
        QTest::keyClick(grid, Qt::Key_F2);
        // The cell editor opened by F2 is found through the focus; the ancestor check makes sure
        // the keys go to a cell of this grid and not to some other widget.
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && grid->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // Lets queued events run, so that the next step sees the grid after the editor has closed.
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() {
        // Makes the comma the decimal sign, which inputs such as "3500,5" and the text from
        // fillOthers() rely on.
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        setMessageHook(&hook);
        factorChoice = &choice;
    }

    // Runs before every test and, for the tests with data, before every data row, so no row sees
    // tables changed by another.
    void init() {
        // Assigned in place, which empties the lists while the registered pointer stays valid.
        hook = MessageHook{};
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        c = std::make_unique<TFContainer>();
        QStringList names{dir->filePath(QStringLiteral("campo.jrv"))};
        // Supplies the file name for the new project without a dialog. The pointer is to a local
        // list, so it is set back to null below before that list goes out of scope.
        QtProjectUi::setScriptedFileNames(&names);
        ui = std::make_unique<QtProjectUi>(
            nullptr, [] {}, [] {});
        files = std::make_unique<ProjectFiles>(*c, *ui);
        files->Novo1Click();
        QtProjectUi::setScriptedFileNames(nullptr);
        QVERIFY(c->Table10.isOpen());
        w = std::make_unique<TFVariaveis>(*c);
        FVariaveis = w.get();
    }

    // Undoes init() in reverse. The global pointer is cleared before its window is destroyed, and
    // the directory goes last because QTemporaryDir removes its folder when destroyed.
    void cleanup() {
        FVariaveis = nullptr;
        w.reset();
        files.reset();
        ui.reset();
        c.reset();
        dir.reset();
    }

    void layout() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Entrada de Variávies"));
        QCOMPARE(w->size(), QSize(632, 453));
        QCOMPARE(w->DBEdit1->geometry(), QRect(232, 60, 57, 21));
        QCOMPARE(w->DBEdit9->geometry(), QRect(232, 322, 57, 21));
        QCOMPARE(w->DBGrid1->geometry(), QRect(384, 128, 225, 161));
        QCOMPARE(w->Button1->text(), QStringLiteral("Continuar"));
        QCOMPARE(w->Button2->text(), QStringLiteral("Variável com mais de um nível"));
        QCOMPARE(w->Button3->text(), QStringLiteral("Ajuda"));
        QCOMPARE(w->Labels[6]->text(), QStringLiteral("Preço da água (R$/m3)"));
        QCOMPARE(w->DBEdit7->dataField(), std::string("PAGUA"));
        QCOMPARE(w->DBEdit7->dataSource(), &c->DataSource8);
        QVERIFY(w->DBGrid1->isHidden());
        // Tab order: the nine boxes, then the button, the grid, "Continuar", "Ajuda".
        open(5, 2);
        // Factor 5 is the chosen one, so its disabled box is skipped, and so is the grid, which is
        // still hidden. Starting from the first box, that leaves seven boxes and three buttons.
        QWidget* expected[] = {w->DBEdit2, w->DBEdit3, w->DBEdit4, w->DBEdit5, w->DBEdit7,
                               w->DBEdit8, w->DBEdit9, w->Button2, w->Button1, w->Button3};
        w->DBEdit1->setFocus();
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), next);
        }
    }

    void opening_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("n");
        // The arrow's top is 7 pixels above the box it covers: the first box is at 60, giving 53,
        // and the last at 322, giving 315.
        QTest::addColumn<int>("arrowTop");
        QTest::addColumn<QString>("title");
        QTest::newRow("evapotranspiration, 1 level") << 0 << 1 << 53 << QStringLiteral("Evapotranspiração");
        QTest::newRow("power, 5 levels") << 3 << 5 << 151 << QStringLiteral("potência (cv/ha)");
        QTest::newRow("water price, 3 levels") << 6 << 3 << 250 << QStringLiteral("preço da água (R$/m3)");
        QTest::newRow("hours, 8 levels") << 8 << 8 << 315 << QStringLiteral("horas funcionamento/dia");
    }

    // The chosen factor's table holds exactly N blank rows numbered 1 to N; its box is disabled and
    // covered by the arrow; the grid shows the level number and the factor's value column.
    void opening() {
        QFETCH(int, k);
        QFETCH(int, n);
        QFETCH(int, arrowTop);
        QFETCH(QString, title);
        // Rows and results left from an earlier evaluation.
        Table& t = c->factorTable(k);
        const std::string column(factorInfo(k).valueColumn);
        // Three rows are left behind on purpose: 1 level then needs fewer rows than that, while 5
        // and 8 need more. CTOTAL is filled as well, to see that results are blanked along with
        // the values.
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setFloat(column, 99);
            t.setFloat("CTOTAL", 1234);
        }
        t.post();

        open(k, n);

        QCOMPARE(t.recordCount(), n);
        for (int row = 0; row < n; ++row) {
            QCOMPARE(t.rowValue(row, "FATOR"), std::optional<double>(row + 1));
            for (const ColumnDef& col : t.columns())
                if (col.name != "FATOR")
                    QVERIFY2(!t.rowValue(row, col.name), col.name.c_str());
        }
        QCOMPARE(t.currentIndex(), 0);
        QCOMPARE(w->Panel1->geometry(), QRect(230, arrowTop, 73, 33));
        QCOMPARE(w->Panel1->y(), w->factorBox(k)->y() - 7);
        for (FactorKind j = 0; j < FactorCount; ++j)
            QCOMPARE(w->factorBox(j)->isEnabled(), j != k);
        QVERIFY(w->DBGrid1->isHidden());
        QVERIFY(w->Button2->isEnabled());
        QAbstractItemModel* m = w->DBGrid1->model();
        QCOMPARE(w->DBGrid1->dataSource(), &c->factorDataSource(k));
        QCOMPARE(m->columnCount(), 2);
        QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fator"));
        QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), title);
        QCOMPARE(m->rowCount(), n);
        QCOMPARE(m->data(m->index(n - 1, 0)).toString(), QString::number(n));
        QVERIFY(!w->DBGrid1->verticalHeader()->isVisible());
    }

    void moreThanOneLevelShowsGrid() {
        open(2, 3);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        QVERIFY(w->DBGrid1->isVisible());
        QVERIFY(!w->Button2->isEnabled());
    }

    // Values typed in a box are stored when it is left; the record is edited again.
    void leavingBoxStores() {
        open(0, 2);
        typeInBox(4, QStringLiteral("3500,5"));
        // The comma typed in the box arrives as a decimal: "3500,5" is stored as 3500.5.
        QCOMPARE(c->Table6.rowValue(0, "PSISTEMA"), std::optional<double>(3500.5));
        QCOMPARE(c->Table6.mode(), Table::Mode::Edit);
        QCOMPARE(hook.errors, QStringList());
    }

    void secondOpeningDiscardsLevels() {
        open(3, 2);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        fillOthers(3);
        typeLevel(0, QStringLiteral("5"));
        typeLevel(1, QStringLiteral("7"));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        c->Table5.first();
        QCOMPARE(c->Table5.rowValue(1, "POTENCIA"), std::optional<double>(7));

        // The levels 5 and 7 were accepted above, yet opening again with the same factor and count
        // gives two blank rows.
        open(3, 2);
        QCOMPARE(c->Table5.recordCount(), 2);
        QVERIFY(!c->Table5.rowValue(0, "POTENCIA"));
        QVERIFY(!c->Table5.rowValue(1, "POTENCIA"));
        // The other factors keep their single values.
        QCOMPARE(c->Table2.rowValue(0, "ETC"), std::optional<double>(2));
    }

    void continueWithMissingValue() {
        open(0, 3);
        fillOthers(0);
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(hook.messages, QStringList{QString::fromUtf8(msgMissing)});
        QVERIFY(w->isVisible());
        // The grid appears without a click on Button2: the failed check shows it and gives it the
        // focus.
        QVERIFY(w->DBGrid1->isVisible());
        QVERIFY(w->DBGrid1->hasFocus());
        // Given now, on the grid's current row, the check passes.
        typeLevel(0, QStringLiteral("4,5"));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        // Still the one message from the first click, although levels 2 and 3 are blank.
        QCOMPARE(hook.messages.size(), 1);
        QVERIFY(!w->isVisible());
        QVERIFY(w->DBGrid1->isHidden());
    }

    void missingSingleValue_data() {
        QTest::addColumn<int>("missing");
        QTest::addColumn<bool>("stops");
        // Starts at 1 because factor 0 is the chosen one, entered in the grid instead of a box.
        for (FactorKind k = 1; k < FactorCount; ++k)
            QTest::addRow("%d", k) << k << (k != 6);
    }

    // Every single value but the water price must be given (0 counts as missing).
    void missingSingleValue() {
        QFETCH(int, missing);
        QFETCH(bool, stops);
        open(0, 1);
        // Only the factor under test gets 0, and the chosen factor's level is given below, so
        // nothing else can stop the window.
        for (FactorKind k = 1; k < FactorCount; ++k)
            typeInBox(k, k == missing ? QStringLiteral("0") : QStringLiteral("1"));
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        typeLevel(0, QStringLiteral("6"));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(w->isVisible(), stops);
        QCOMPARE(hook.messages.size(), stops ? 1 : 0);
    }

    void closeBoxWithMissingValues() {
        open(1, 2);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        // close() returns false when the window refuses to close.
        QVERIFY(!w->close());
        QCOMPARE(hook.messages, QStringList{QString::fromUtf8(msgMissing)});
        QVERIFY(w->isVisible());
        // The refused close hides the grid but leaves Button2 disabled, so the button cannot bring
        // the grid back; the test calls show() on it further down before typing a level.
        QVERIFY(w->DBGrid1->isHidden());
        QVERIFY(!w->Button2->isEnabled());
        // Escape does not leave either.
        QTest::keyClick(w->Button1, Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // Complete, the close box closes it.
        fillOthers(1);
        w->DBGrid1->show();
        typeLevel(0, QStringLiteral("6"));
        QVERIFY(w->close());
        QVERIFY(!w->isVisible());
        // Neither Escape nor the successful close added a message.
        QCOMPARE(hook.messages.size(), 1);
    }

    // Closing while a value is still being typed: the text counts, or stops the close when it is no number.
    void closeWithTextBeingTyped() {
        open(0, 1);
        fillOthers(0);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        typeLevel(0, QStringLiteral("5"));
        // The stored 0 would count as missing, so the last close can succeed only if the text
        // still in the box is taken into account.
        typeInBox(8, QStringLiteral("0"));
        w->DBEdit9->setFocus();
        w->DBEdit9->selectAll();
        QTest::keyClicks(w->DBEdit9, QStringLiteral("x"));
        QVERIFY(!w->close());
        // The text is refused as no number, and the message about missing fields does not appear
        // as well.
        QCOMPARE(hook.messages, QStringList{QStringLiteral("Valor inválido: digite um número.")});
        QCOMPARE(w->DBEdit9->text(), QStringLiteral("x"));
        // The box is never left: "x" is removed and "9" typed, and the close itself must store it.
        QTest::keyClick(w->DBEdit9, Qt::Key_Backspace);
        QTest::keyClicks(w->DBEdit9, QStringLiteral("9"));
        QVERIFY(w->close());
        QCOMPARE(c->Table10.value("HDIA"), std::optional<double>(9));
    }

    void zeroWaterPriceDoesNotStop() {
        open(2, 2);
        fillOthers(2, 0.0);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        typeLevel(0, QStringLiteral("15"));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(hook.messages, QStringList());
        QVERIFY(!w->isVisible());
        // A zero that was typed is stored as 0, which differs from a blank.
        QCOMPARE(c->Table8.rowValue(0, "PAGUA"), std::optional<double>(0));
    }

    // Only the grid's current row is checked for the chosen factor.
    void onlyCurrentLevelRowChecked() {
        open(7, 3);
        fillOthers(7);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        typeLevel(0, QStringLiteral("10"));
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 1)); // row 2 is empty
        // Level 1 holds 10, but the current row is the blank second one, so this click stops with
        // a message. Back on the first row the same click passes, with levels 2 and 3 still blank.
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QCOMPARE(hook.messages.size(), 1);
        w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(0, 1));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        QCOMPARE(c->Table9.rowValue(0, "AREA"), std::optional<double>(10));
    }

    // "Ajuda" opens the help window at the section of this window and leaves the window open.
    void help() {
        open(0, 1);
        QTest::mouseClick(w->Button3, Qt::LeftButton);
        QTextBrowser* help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QCOMPARE(help->source().fragment(), QStringLiteral("variaveis"));
        QVERIFY(help->toPlainText().contains(QStringLiteral("Entrada de variáveis")));
        QVERIFY(w->isVisible());
        // The help window is not one of the objects cleanup() resets, so the test closes it
        // itself.
        help->close();
    }

    // Reopening starts with every box enabled but the chosen factor's.
    void reopenWithOtherFactor() {
        open(0, 1);
        fillOthers(0);
        QTest::mouseClick(w->Button2, Qt::LeftButton);
        typeLevel(0, QStringLiteral("5"));
        QTest::mouseClick(w->Button1, Qt::LeftButton);
        QVERIFY(!w->isVisible());
        c->Table2.first(); // a sweep leaves the table browsing
        // Confirms the starting point, so that the Edit mode checked at the end can only come from
        // the second opening.
        QCOMPARE(c->Table2.mode(), Table::Mode::Browse);
        open(4, 2);
        QVERIFY(w->DBEdit1->isEnabled());
        QVERIFY(!w->DBEdit5->isEnabled());
        QVERIFY(w->Button2->isEnabled());
        // The arrow has moved down from 53, its place for factor 0.
        QCOMPARE(w->Panel1->y(), 184);
        // The evapotranspiration table is edited again on opening.
        QCOMPARE(c->Table2.mode(), Table::Mode::Edit);
    }
};

QTEST_MAIN(TestVariaveis)
#include "tst_variaveis.moc"
