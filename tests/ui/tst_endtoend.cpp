// Whole evaluations driven from start-up as a user drives them: clicks and keys on visible controls only.
// The two things no user event can reach are answered through the scripted dialogs the Program is built
// with: the file dialogs (scripted names) and the message boxes (recorded, Yes to the question). Printing
// goes to a PDF file standing for the default printer. A restart is a new Program.
#include "costmodel/costmodel.h"
#include "project/columns.h"
#include "project/factors.h"
#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/fixtures/scripteddialogs.h"
#include "tests/fixtures/scriptedprinters.h"
#include "ui/aboutwindow.h"
#include "ui/boundcontrols.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/look/uistyle.h"
#include "ui/mainwindow.h"
#include "ui/outputs/chartwindow.h"
#include "ui/outputs/outputs.h"
#include "ui/program.h"
#include "ui/resultswindow.h"
#include "ui/variableswindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

using namespace jaravel;
using jaravel::testing::ScriptedDialogs;
using jaravel::testing::ScriptedPrinters;

Q_DECLARE_METATYPE(jaravel::Factor)
Q_DECLARE_METATYPE(jaravel::Motor)

namespace {

// Stops the test function at the first failed check inside a helper.
#define STEP(call)                                                                                           \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

// A control of `window` by its object name. The names are fixed by the windows, so a missing one is a
// broken test, not a failed check.
template <typename T> T* part(const QObject* window, const char* name) {
    T* found = jaravel::testing::child<T>(window, name);
    if (!found)
        qFatal("%s has no %s", qPrintable(window->objectName()), name);
    return found;
}

// A value the user types, where it lands, and what it stands for.
struct Typed {
    int table; // 1 = main table, 2..10 = factor tables
    const char* column;
    QString text; // as typed, Brazilian decimal comma
    double value;
};

// The single value of every factor in the cost model's worked example, typed into the entry window.
const std::vector<Typed>& factorSingles() {
    static const std::vector<Typed> singles = {
        {2, "ETC", "5", 5},         {3, "MESESOP", "6", 6},        {4, "VUTIL", "10", 10},
        {5, "POTENCIA", "2", 2},    {6, "PSISTEMA", "3000", 3000}, {7, "JUROS", "12", 12},
        {8, "PAGUA", "0,05", 0.05}, {9, "AREA", "10", 10},         {10, "HDIA", "8", 8},
    };
    return singles;
}

// Base inputs of the main window's framed boxes, then of the labour panel.
const std::vector<Typed> frameInputs = {
    {1, "PRODMI", "1000", 1000}, {1, "PRODMA", "2000", 2000}, {1, "LUC", "50", 50},
    {1, "PPAL", "2", 2},         {1, "MANUT", "10", 10},      {1, "DIASMES", "20", 20},
};
const std::vector<Typed> labourInputs = {
    {1, "SALARIO", "300", 300}, {1, "NFUN", "0,1", 0.1}, {1, "INSS", "20", 20},
    {1, "FERIAS", "3", 3},      {1, "SAL13", "8", 8},    {1, "INSS13", "2", 2},
};
// The electric installation and the "Tarifa Verde" panel.
const std::vector<Typed> electricInputs = {
    {1, "FPOTENCIA", "0,85", 0.85}, {1, "DISRELETRICA", "2", 2}, {1, "PREDEELET", "10000", 10000},
    {1, "ICMS", "17", 17},          {1, "VURED", "20", 20},
};
const std::vector<Typed> greenTariffInputs = {
    {1, "TCONSUMOV", "0,1", 0.1}, {1, "DESC", "70", 70}, {1, "TDEMANDAA", "5", 5}, {1, "HDESC", "6", 6}};
const std::vector<Typed> dieselInputs = {{1, "POLEO", "0,5", 0.5}, {1, "CONSESPEC", "200", 200}};

// The columns of table `number` of a project (1 the main table, 2..10 the factor tables).
const std::vector<ColumnDef>& tableColumns(int number) {
    return number == 1 ? mainTableColumns() : factorTableColumns(*factorAt(number - 2));
}

// The box of `window` bound to `column` that the user can see (both tariff panels edit TDEMANDAA).
BoundEdit* boxFor(QWidget* window, const char* column) {
    for (BoundEdit* box : window->findChildren<BoundEdit*>())
        if (box->dataField() == column && box->isVisible())
            return box;
    return nullptr;
}

// A value of a table file as another reader sees it on disk.
std::optional<double> onDisk(const QString& file, int table, int row, const char* column,
                             int* rows = nullptr) {
    Table reader("reader", tableColumns(table));
    reader.setFileName(file);
    reader.open();
    if (rows)
        *rows = reader.recordCount();
    const std::optional<double> v = reader.rowValue(row, column);
    reader.close();
    return v;
}

// The number a grid text stands for (decimal comma).
double textNumber(const QString& text) {
    bool ok = false;
    const double v = QLocale(QLocale::Portuguese, QLocale::Brazil).toDouble(text, &ok);
    return ok ? v : std::nan("");
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void newEvaluationSurvivesRestart_data();
    void newEvaluationSurvivesRestart();
    void openOtherMotorAndDeleteAnother_data();
    void openOtherMotorAndDeleteAnother();
    void levelsTypedThenExitAreKept();
    void boxTypedThenExitIsKept();
    void boxLeftInvalidAtExitStopsTheExit_data();
    void boxLeftInvalidAtExitStopsTheExit();
    void titleCoverOnComingBackFromTheResults_data();
    void titleCoverOnComingBackFromTheResults();
    void keyboardOnlyEvaluation();
    void whatIfAfterReopening();

private:
    // User actions.
    void userClick(QWidget* w);
    void typeValue(QWidget* window, const Typed& typed);
    void typeLevel(BoundGrid* grid, int row, const QString& text);
    void chooseFileThenClick(const QString& file, const char* toolButton);
    void chooseFactorAndLevels(Factor k, int levels);
    void enterVariables(Factor k, const QStringList& levels, bool typeSingles);
    void fillEntryWindow(Factor k, const QStringList& levels, bool typeSingles);
    void runElectric(bool typeData);
    void runDiesel();
    void checkResults(Factor k, const QStringList& levels, const QStringList& costs);
    void printChartAndClose();
    void closeResults();
    void exitThroughAbout();
    void startProgram();
    void restart();
    // The ten tables of a project holding every input of the worked example (electric, green tariff), the
    // single value of each factor, and no levels.
    void makeCompleteProject(const QString& mainFile);
    void activate(QWidget* w);

    // The keyboard alone: each key goes where the user's key goes, to the control with the focus or, with
    // none, to the active window.
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void typeText(const QString& text);
    void tabTo(const QString& objectName, Qt::Key key = Qt::Key_Tab);
    void typeByKeys(QWidget* window, const Typed& typed);
    void chooseFactorByKeys(Factor k);
    void fillEntryWindowByKeys(Factor k, const QStringList& levels);

    MainWindow& main() { return program->mainWindow(); }

    std::unique_ptr<QTemporaryDir> dir;
    // Declared before the Program, which answers and prints through them, so that they outlive the Program.
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<ScriptedPrinters> printers;
    std::unique_ptr<Program> program;
    int quits = 0;
    bool entryFilled = false;
};

void TestEndToEnd::initTestCase() {
    // What main() sets up before the program's objects.
    QApplication::setApplicationName(QStringLiteral("Jaravel"));
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    applyApplicationLook(*qApp);
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestEndToEnd::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dialogs = std::make_unique<ScriptedDialogs>();
    printers = std::make_unique<ScriptedPrinters>();
    quits = 0;
    startProgram();
}

void TestEndToEnd::cleanup() {
    dialogs->files.clear();
    printers->printerPdf.clear();
    // The run ends as main() ends it when the session closes, storing what can be stored.
    if (program && !program->hasEnded())
        program->end();
    program.reset();
    printers.reset();
    dialogs.reset();
    dir.reset();
}

// What main() does: a Program whose end is observed, not carried out (the test process goes on). Its
// outputs are those linked into the test, printing to the scripted printers.
void TestEndToEnd::startProgram() {
    program = std::make_unique<Program>(*dialogs, WindowOutputs{&linkedOutputs(), printers.get()});
    connect(program.get(), &Program::finished, this, [this] { ++quits; });
    program->start();
    activate(&main());
}

void TestEndToEnd::activate(QWidget* w) {
    QVERIFY(w->isVisible());
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

// A click lands only on what the user can see and reach: a visible, enabled control that no other control
// covers, in the modal window when one is up.
void TestEndToEnd::userClick(QWidget* w) {
    QVERIFY2(w->isVisible(), qPrintable(w->objectName() + QStringLiteral(" is not visible")));
    QVERIFY2(w->isEnabled(), qPrintable(w->objectName() + QStringLiteral(" is disabled")));
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY2(!modal || modal == w->window(), "a modal window is in the way");
    QWidget* top = w->window();
    // A click on a window that is not the active one makes it active first, as the window system does.
    if (!top->isActiveWindow()) {
        top->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(top));
    }
    QWidget* hit = top->childAt(w->mapTo(top, w->rect().center()));
    QVERIFY2(hit == w || w->isAncestorOf(hit), "the control is covered");
    QTest::mouseClick(w, Qt::LeftButton);
}

// Clicks into the box, replaces its text by typing, and leaves it with Tab, which stores the value.
void TestEndToEnd::typeValue(QWidget* window, const Typed& typed) {
    BoundEdit* box = boxFor(window, typed.column);
    QVERIFY2(box, typed.column);
    STEP(userClick(box));
    QTRY_COMPARE(QApplication::focusWidget(), box);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, typed.text);
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY2(!box->hasFocus(), typed.column);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(dialogs->errors.isEmpty());
    QCOMPARE(box->text(), typed.text);
}

// Clicks the level cell of `row` and types its value; Return ends the cell's editing.
void TestEndToEnd::typeLevel(BoundGrid* grid, int row, const QString& text) {
    const QModelIndex cell = grid->model()->index(row, 1);
    QVERIFY(cell.isValid());
    const QRect rect = grid->visualRect(cell);
    QVERIFY(grid->viewport()->rect().contains(rect.center()));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, rect.center());
    QTRY_COMPARE(grid->currentIndex(), cell);
    // The first key opens the cell's editor and goes into it.
    QTest::keyClick(grid, text.at(0).toLatin1());
    QWidget* editor = QApplication::focusWidget();
    QVERIFY(editor && grid->isAncestorOf(editor));
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor hands its text over once the key has been handled.
    QTRY_COMPARE(grid->model()->index(row, 1).data().toString(), text);
}

// Clicks a tool button of the main window whose file dialog answers `file`.
void TestEndToEnd::chooseFileThenClick(const QString& file, const char* toolButton) {
    dialogs->files = {file};
    userClick(part<QToolButton>(&main(), toolButton));
    const bool asked = dialogs->files.empty();
    dialogs->files.clear();
    QVERIFY(asked); // the dialog was asked
}

void TestEndToEnd::chooseFactorAndLevels(Factor k, int levels) {
    MainWindow& m = main();
    const QByteArray item = "factorItem" + QByteArray::number(factorIndex(k));
    STEP(userClick(part<QRadioButton>(&m, item.constData())));
    QCOMPARE(m.choice().factor, std::optional<Factor>(k));
    auto* levelCount = part<QSpinBox>(&m, "levelCountBox");
    STEP(userClick(levelCount));
    QTRY_VERIFY(levelCount->hasFocus());
    QTest::keyClick(levelCount, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(levelCount, QString::number(levels));
    QTest::keyClick(levelCount, Qt::Key_Tab);
    QCOMPARE(m.choice().levels, levels);
}

// Types into the entry window while it is up and modal; closes it with "Continuar".
void TestEndToEnd::fillEntryWindow(Factor k, const QStringList& levels, bool typeSingles) {
    VariablesWindow* v = &program->variablesWindow();
    QTRY_VERIFY(v->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), v);
    QVERIFY(QTest::qWaitForWindowActive(v));
    // The chosen factor's box is disabled and its table holds one blank row per level, numbered.
    QVERIFY(!v->factorEdit(k)->isEnabled());
    Table& t = program->tables().factorTable(k);
    QCOMPARE(t.recordCount() + (t.mode() == Table::Mode::Insert ? 1 : 0), levels.size());
    for (const Typed& single : factorSingles()) {
        if (single.table == factorInfo(k).tableNumber)
            continue;
        if (typeSingles)
            STEP(typeValue(v, single));
        else
            QCOMPARE(boxFor(v, single.column)->text(), single.text); // kept in the project opened
    }
    auto* showLevels = part<QPushButton>(v, "showLevelsButton");
    auto* levelsGrid = part<BoundGrid>(v, "levelsGrid");
    STEP(userClick(showLevels));
    QVERIFY(levelsGrid->isVisible());
    QVERIFY(!showLevels->isEnabled());
    for (int row = 0; row < levels.size(); ++row)
        STEP(typeLevel(levelsGrid, row, levels[row]));
    STEP(userClick(part<QPushButton>(v, "continueButton")));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QTRY_VERIFY(!v->isVisible());
    entryFilled = true;
}

void TestEndToEnd::enterVariables(Factor k, const QStringList& levels, bool typeSingles) {
    entryFilled = false;
    // The entry window is modal: it is filled from inside its own event loop.
    QTimer::singleShot(0, this, [this, k, levels, typeSingles] {
        fillEntryWindow(k, levels, typeSingles);
        // A failed step must not leave the test waiting on the modal window.
        VariablesWindow& v = program->variablesWindow();
        if (v.isVisible())
            v.hide();
    });
    STEP(userClick(part<QPushButton>(&main(), "variablesButton")));
    QVERIFY(entryFilled);
    QVERIFY(!program->variablesWindow().isVisible());
    QCOMPARE(main().coverPosition(), MainWindow::CoverPosition::LeftHalf);
}

// The electric window: installation data (when `typeData`), "Tarifa Verde" with its panel, "Calcular".
void TestEndToEnd::runElectric(bool typeData) {
    ElectricMotorWindow* e = &program->electricMotorWindow();
    auto* greenTariffPanel = part<QFrame>(e, "greenTariffPanel");
    auto* greenTariffButton = part<QToolButton>(e, "greenTariffButton");
    QVERIFY(!main().isVisible());
    STEP(activate(e));
    if (typeData)
        for (const Typed& typed : electricInputs)
            STEP(typeValue(e, typed));
    QVERIFY(greenTariffPanel->isHidden());
    STEP(userClick(greenTariffButton));
    QVERIFY(greenTariffButton->isChecked());
    QVERIFY(greenTariffPanel->isVisible());
    QVERIFY(!part<QToolButton>(e, "conventionalTariffButton")->isEnabled());
    if (typeData)
        for (const Typed& typed : greenTariffInputs)
            STEP(typeValue(e, typed));
    STEP(userClick(part<QPushButton>(e, "greenTariffOkButton")));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QVERIFY(greenTariffPanel->isHidden());
    QVERIFY(greenTariffButton->isChecked());
    STEP(userClick(part<QPushButton>(e, "calculateButton")));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QVERIFY(!e->isVisible());
    // Closing the electric window makes the main window visible again, behind the results.
    QVERIFY(main().isVisible());
}

void TestEndToEnd::runDiesel() {
    DieselMotorWindow* d = &program->dieselMotorWindow();
    QVERIFY(!main().isVisible());
    STEP(activate(d));
    for (const Typed& typed : dieselInputs)
        STEP(typeValue(d, typed));
    STEP(userClick(part<QPushButton>(d, "calculateButton")));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QVERIFY(!d->isVisible());
    // The diesel window leaves the main window hidden until the results window closes.
    QVERIFY(!main().isVisible());
}

// The results window after a sweep: level costs, productivities and percentages, the level-cost grid and
// the chart's series.
void TestEndToEnd::checkResults(Factor k, const QStringList& levels, const QStringList& costs) {
    ResultsWindow* r = &program->resultsWindow();
    QTRY_VERIFY(r->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(r));
    auto* increaseGrid = part<QTableWidget>(r, "increaseGrid");
    QCOMPARE(increaseGrid->columnCount(), costs.size() + 1);
    QCOMPARE(increaseGrid->rowCount(), 7);
    QCOMPARE(r->cell(0, 0), QStringLiteral("Prod./Custo"));
    const QStringList productivities = {QStringLiteral("1000,0"), QStringLiteral("1200,0"),
                                        QStringLiteral("1400,0"), QStringLiteral("1600,0"),
                                        QStringLiteral("1800,0"), QStringLiteral("2000,0")};
    for (int row = 1; row <= 6; ++row)
        QCOMPARE(r->cell(0, row), productivities[row - 1]);
    static const QRegularExpression percentage(QStringLiteral("^\\d+,\\d\\d$"));
    for (int j = 1; j <= costs.size(); ++j) {
        QCOMPARE(r->cell(j, 0), costs[j - 1]);
        // Increase = cost / (LUC x PPAL x P x 0,01) x 100 = cost x 100 / P with LUC 50 and PPAL 2.
        for (int row = 1; row <= 6; ++row) {
            const QString text = r->cell(j, row);
            QVERIFY2(percentage.match(text).hasMatch(), qPrintable(text));
            const double expected = textNumber(costs[j - 1]) * 100.0 / (800.0 + 200.0 * row);
            QVERIFY2(std::abs(textNumber(text) - expected) <= 0.0051, qPrintable(text));
        }
    }
    // The level-cost grid lists the levels and their total costs.
    QAbstractItemModel* grid = part<BoundGrid>(r, "levelCostGrid")->model();
    QCOMPARE(grid->rowCount(), levels.size());
    QCOMPARE(grid->headerData(0, Qt::Horizontal).toString(), uiText(factorInfo(k).levelCaption));
    for (int row = 0; row < levels.size(); ++row) {
        QCOMPARE(grid->index(row, 0).data().toString(), levels[row]);
        QCOMPARE(grid->index(row, 1).data().toString(), costs[row]);
    }
    // One series per level, titled by its level, six points each.
    ChartWindow* chart = chartOf(program->chartWindow());
    QVERIFY(chart);
    QCOMPARE(chart->chartTitle(), uiText(factorInfo(k).chartTitle));
    for (int j = 1; j <= ChartWindow::SeriesCount; ++j) {
        QCOMPARE(chart->isSeriesActive(j), j <= levels.size());
        if (j > levels.size())
            continue;
        QCOMPARE(chart->series(j)->name(),
                 QLatin1Char(' ') + levels[j - 1] + uiText(factorInfo(k).unitSuffix));
        QCOMPARE(chart->series(j)->count(), 6);
    }
}

// "Ver o Gráfico", "Imprimir" into a PDF file, "Fechar"; the results window comes back unchanged.
void TestEndToEnd::printChartAndClose() {
    ResultsWindow* r = &program->resultsWindow();
    const QString firstCost = r->cell(1, 0);
    STEP(userClick(part<QPushButton>(r, "chartButton")));
    ChartWindow* chart = chartOf(program->chartWindow());
    QVERIFY(chart);
    QTRY_VERIFY(chart->isVisible());
    QVERIFY(r->isVisible());
    STEP(activate(chart));

    auto* printButton = part<QPushButton>(chart, "printButton");
    auto* closeButton = part<QPushButton>(chart, "closeButton");
    auto* copyButton = part<QPushButton>(chart, "copyButton");
    auto* buttonFrame = part<QFrame>(chart, "buttonFrame");
    // The default printer prints into a PDF file.
    const QString pdfFile = dir->filePath(QStringLiteral("grafico.pdf"));
    printers->printerPdf = pdfFile;
    const int pagesBefore = printers->pagesTaken;
    userClick(printButton);
    printers->printerPdf.clear();
    if (QTest::currentTestFailed())
        return;
    // One page was printed, on the printer, without a word to the user.
    QCOMPARE(printers->pagesTaken - pagesBefore, 1);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QVERIFY(dialogs->questions.isEmpty());
    // The page shows nothing where the buttons and their frame are: one plain colour.
    for (QWidget* w : {static_cast<QWidget*>(buttonFrame), static_cast<QWidget*>(printButton),
                       static_cast<QWidget*>(closeButton), static_cast<QWidget*>(copyButton)}) {
        const QRect place(w->mapTo(chart, QPoint(0, 0)), w->size());
        const QImage shown = printers->lastPage.copy(place);
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                QCOMPARE(shown.pixel(x, y), shown.pixel(0, 0));
    }
    QVERIFY(printButton->isVisible() && closeButton->isVisible() && copyButton->isVisible());
    QFile pdf(pdfFile);
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");
    QVERIFY(pdf.size() > 1000);

    STEP(userClick(closeButton));
    QVERIFY(!chart->isVisible());
    STEP(activate(r));
    // Coming back rebuilds the same table and refills the series without doubling them.
    QCOMPARE(r->cell(1, 0), firstCost);
    QCOMPARE(chart->series(1)->count(), 6);
}

void TestEndToEnd::closeResults() {
    ResultsWindow* r = &program->resultsWindow();
    STEP(userClick(part<QPushButton>(r, "closeButton")));
    QVERIFY(!r->isVisible());
    QTRY_VERIFY(main().isVisible());
    // The main window comes back with the keyboard, as the user sees it then.
    QVERIFY(QTest::qWaitForWindowActive(&main()));
    QCOMPARE(main().coverPosition(), MainWindow::CoverPosition::Full);
    QCOMPARE(part<QFrame>(&main(), "coverPanel")->geometry(), QRect(0, 39, 640, 373));
    QVERIFY(part<QLabel>(&main(), "titlePicture")->isVisible());
}

// "Sair do Aplicativo", then a click on the About window ends the program.
void TestEndToEnd::exitThroughAbout() {
    STEP(activate(&main()));
    STEP(userClick(part<QToolButton>(&main(), "exitToolButton")));
    QVERIFY(program->exitRequested());
    QVERIFY(!main().isVisible());
    AboutWindow& about = program->aboutWindow();
    QSignalSpy ending(&about, &AboutWindow::programEndRequested);
    QTRY_VERIFY(about.isVisible());
    QCOMPARE(quits, 0);
    // A click on the window's background, off the labels.
    QCOMPARE(about.childAt(QPoint(4, 4)), nullptr);
    QTest::mouseClick(&about, Qt::LeftButton, {}, QPoint(4, 4));
    QCOMPARE(quits, 1);
    QCOMPARE(ending.count(), 1);
    QVERIFY(!about.isVisible());
    // As the program ends, the main window lets itself be closed.
    QVERIFY(main().close());
}

// The run that ended goes with its Program, windows and tables; a new Program starts from scratch.
void TestEndToEnd::restart() {
    std::vector<QPointer<QWidget>> oldWindows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<MainWindow*>(w) || qobject_cast<ResultsWindow*>(w) || qobject_cast<ChartWindow*>(w))
            oldWindows.emplace_back(w);
    QVERIFY(!oldWindows.empty());
    program.reset();
    for (const QPointer<QWidget>& w : oldWindows)
        QVERIFY(w.isNull());
    startProgram();
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!program->exitRequested());
    QCOMPARE(main().coverPosition(), MainWindow::CoverPosition::Full);
    QVERIFY(!main().choice().factor.has_value());
    QVERIFY(!program->tables().mainTable().isOpen());
}

void TestEndToEnd::makeCompleteProject(const QString& mainFile) {
    const auto names = ProjectFiles::projectFileNames(mainFile);
    for (int t = 1; t <= 10; ++t) {
        Table table("made", tableColumns(t));
        table.setFileName(names[static_cast<std::size_t>(t - 1)]);
        table.create();
        table.open();
        table.edit();
        if (t == 1) {
            std::vector<Typed> inputs = frameInputs;
            for (const auto* more : {&labourInputs, &electricInputs, &greenTariffInputs})
                inputs.insert(inputs.end(), more->begin(), more->end());
            for (const Typed& typed : inputs)
                table.setFloat(typed.column, typed.value);
            table.setInteger("MOTOR", 0);
        } else {
            const Typed& single = factorSingles()[static_cast<std::size_t>(t - 2)];
            table.setFloat(single.column, single.value);
        }
        table.post();
        table.close();
    }
    for (const QString& f : names)
        QVERIFY2(QFile::exists(f), qPrintable(f));
}

// ---- The keyboard alone ----

// A key goes to the control with the focus, or to the active window when no control has it; a modal window
// up takes every key.
void TestEndToEnd::press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow();
    QVERIFY2(target, "no window is active: the key goes nowhere");
    QWidget* modal = QApplication::activeModalWidget();
    QVERIFY2(!modal || modal == target->window(), "the key goes past the modal window");
    QTest::keyClick(target, key, modifiers);
}

// One key per character, each to wherever the focus is then (the first key typed into a grid opens an
// editor that takes the rest).
void TestEndToEnd::typeText(const QString& text) {
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        QVERIFY2(target, "no control takes the text typed");
        QTest::keyClick(target, c.toLatin1());
    }
}

// Tab (or Shift+Tab with Qt::Key_Backtab) until the control named `objectName` has the focus.
void TestEndToEnd::tabTo(const QString& objectName, Qt::Key key) {
    constexpr int maxPresses = 40;
    QStringList visited;
    for (int presses = 0; presses <= maxPresses; ++presses) {
        QWidget* focused = QApplication::focusWidget();
        if (focused && focused->objectName() == objectName)
            return;
        visited << (focused ? focused->objectName() : QStringLiteral("(none)"));
        if (presses == maxPresses)
            break;
        STEP(press(key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier));
    }
    QFAIL(qPrintable(QStringLiteral("%1 not reached; the focus went %2")
                         .arg(objectName, visited.join(QStringLiteral(" > ")))));
}

// Tabs to the box of `typed.column`, types over its text and leaves it with Tab, which stores the value.
void TestEndToEnd::typeByKeys(QWidget* window, const Typed& typed) {
    BoundEdit* box = boxFor(window, typed.column);
    QVERIFY2(box, typed.column);
    STEP(tabTo(box->objectName()));
    // Tab into a box selects its text: what is typed replaces it.
    STEP(typeText(typed.text));
    STEP(press(Qt::Key_Tab));
    QVERIFY2(!box->hasFocus(), typed.column);
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QCOMPARE(box->text(), typed.text);
}

// Tab into the factor list, the arrow keys to the factor's item, Space to choose it.
void TestEndToEnd::chooseFactorByKeys(Factor k) {
    MainWindow& m = main();
    const QString wanted = QStringLiteral("factorItem%1").arg(factorIndex(k));
    const auto inList = [&m] {
        QWidget* focused = QApplication::focusWidget();
        return focused && part<QWidget>(&m, "factorGroup")->isAncestorOf(focused);
    };
    for (int presses = 0; !inList(); ++presses) {
        QVERIFY2(presses < 40, "Tab never reaches the factor list");
        STEP(press(Qt::Key_Tab));
    }
    const auto index = [] { return QApplication::focusWidget()->objectName().mid(10).toInt(); };
    for (int presses = 0; QApplication::focusWidget()->objectName() != wanted; ++presses) {
        QVERIFY2(presses < factorCount, "the arrow keys do not reach the factor");
        STEP(press(index() < factorIndex(k) ? Qt::Key_Down : Qt::Key_Up));
        QVERIFY(inList());
    }
    auto* item = part<QRadioButton>(&m, wanted.toLatin1().constData());
    if (!item->isChecked())
        STEP(press(Qt::Key_Space));
    QVERIFY(item->isChecked());
    QCOMPARE(m.choice().factor, std::optional<Factor>(k));
}

// The entry window, up and modal: the single values, "Variável com mais de um nível", the levels in the
// grid (the focus starts in the first level's value; Return ends a cell and goes to the next level),
// "Continuar".
void TestEndToEnd::fillEntryWindowByKeys(Factor k, const QStringList& levels) {
    VariablesWindow* v = &program->variablesWindow();
    QTRY_VERIFY(v->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), v);
    QVERIFY(QTest::qWaitForWindowActive(v));
    for (const Typed& single : factorSingles())
        if (single.table != factorInfo(k).tableNumber)
            STEP(typeByKeys(v, single));
    auto* showLevels = part<QPushButton>(v, "showLevelsButton");
    auto* grid = part<BoundGrid>(v, "levelsGrid");
    STEP(tabTo(showLevels->objectName()));
    STEP(press(Qt::Key_Space));
    QVERIFY(grid->isVisible());
    QVERIFY(!showLevels->isEnabled());
    // The button gave the focus to the grid, on the first level's value (the second column, right of the
    // level number).
    QCOMPARE(QApplication::focusWidget(), grid);
    for (int row = 0; row < levels.size(); ++row) {
        QCOMPARE(grid->currentIndex(), grid->model()->index(row, 1));
        STEP(typeText(levels[row]));
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && grid->isAncestorOf(editor));
        STEP(press(Qt::Key_Return));
        QTRY_COMPARE(grid->model()->index(row, 1).data().toString(), levels[row]);
        QCOMPARE(QApplication::focusWidget(), grid);
    }
    // Return on the last level stays there.
    QCOMPARE(grid->currentIndex(), grid->model()->index(levels.size() - 1, 1));
    QCOMPARE(grid->model()->rowCount(), levels.size());
    STEP(tabTo(QStringLiteral("continueButton")));
    STEP(press(Qt::Key_Space));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QTRY_VERIFY(!v->isVisible());
    entryFilled = true;
}

// ---- Scenarios ----

void TestEndToEnd::newEvaluationSurvivesRestart_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<Factor>("factor");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("costs");
    QTest::newRow("electric, evapotranspiration")
        << Motor::Electric << Factor::Evapotranspiration << QStringList{"4", "5", "6"}
        << QStringList{"1239,03", "1299,03", "1359,03"};
    QTest::newRow("diesel, months of operation")
        << Motor::Diesel << Factor::OperatingMonths << QStringList{"4", "6", "8"}
        << QStringList{"946,85", "1134,85", "1322,85"};
}

void TestEndToEnd::newEvaluationSurvivesRestart() {
    QFETCH(Motor, motor);
    QFETCH(Factor, factor);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, costs);
    MainWindow* m = &main();

    // Start: the title picture covers all below the toolbar.
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::Full);
    QVERIFY(part<QLabel>(m, "titlePicture")->isVisible());

    // New, through the toolbar.
    const QString mainFile = dir->filePath(QStringLiteral("fazenda.jrv"));
    STEP(chooseFileThenClick(mainFile, "newToolButton"));
    const auto files = ProjectFiles::projectFileNames(mainFile);
    for (const QString& f : files)
        QVERIFY2(QFile::exists(f), qPrintable(f));
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::RightHalf);

    STEP(chooseFactorAndLevels(factor, static_cast<int>(levels.size())));
    STEP(enterVariables(factor, levels, true));

    for (const Typed& typed : frameInputs)
        STEP(typeValue(m, typed));
    STEP(userClick(part<QPushButton>(m, "labourButton")));
    auto* labourPanel = part<QFrame>(m, "labourPanel");
    QVERIFY(labourPanel->isVisible());
    for (const Typed& typed : labourInputs)
        STEP(typeValue(m, typed));
    STEP(userClick(part<QPushButton>(m, "labourCloseButton")));
    QVERIFY(labourPanel->isHidden());

    if (motor == Motor::Electric) {
        STEP(userClick(part<QPushButton>(m, "electricButton")));
        QVERIFY(dialogs->messages.isEmpty());
        STEP(runElectric(true));
    } else {
        STEP(userClick(part<QPushButton>(m, "dieselButton")));
        QVERIFY(dialogs->messages.isEmpty());
        STEP(runDiesel());
    }
    STEP(checkResults(factor, levels, costs));
    STEP(printChartAndClose());
    STEP(closeResults());
    STEP(exitThroughAbout());

    // Start again and open the project: every value typed is in its files.
    STEP(restart());
    STEP(chooseFileThenClick(mainFile, "openToolButton"));
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(main().coverPosition(), MainWindow::CoverPosition::RightHalf);

    std::vector<Typed> expected = frameInputs;
    expected.insert(expected.end(), labourInputs.begin(), labourInputs.end());
    // The main window shows what it stored.
    for (const Typed& typed : expected) {
        BoundEdit* box = nullptr;
        for (BoundEdit* b : main().boundEdits())
            if (b->dataField() == typed.column)
                box = b;
        QVERIFY(box);
        QCOMPARE(box->text(), typed.text);
    }
    const auto& motorInputs = motor == Motor::Electric ? electricInputs : dieselInputs;
    expected.insert(expected.end(), motorInputs.begin(), motorInputs.end());
    if (motor == Motor::Electric)
        expected.insert(expected.end(), greenTariffInputs.begin(), greenTariffInputs.end());
    for (const Typed& single : factorSingles())
        if (single.table != factorInfo(factor).tableNumber)
            expected.push_back(single);
    for (const Typed& typed : expected) {
        const QString file = files[static_cast<std::size_t>(typed.table - 1)];
        QCOMPARE(onDisk(file, typed.table, 0, typed.column), std::optional<double>(typed.value));
    }
    // The tariff chosen, or none for a diesel evaluation of a new project.
    QCOMPARE(onDisk(files[0], 1, 0, "MOTOR"), std::optional<double>(motor == Motor::Electric ? 0 : 100));

    // The level rows: numbered, with the levels typed and the total costs computed.
    const int t = factorInfo(factor).tableNumber;
    const QString levelFile = files[static_cast<std::size_t>(t - 1)];
    const std::string valueColumn(factorInfo(factor).valueColumn);
    int rows = 0;
    onDisk(levelFile, t, 0, "FATOR", &rows);
    QCOMPARE(rows, levels.size());
    for (int row = 0; row < levels.size(); ++row) {
        QCOMPARE(onDisk(levelFile, t, row, "FATOR"), std::optional<double>(row + 1));
        QCOMPARE(onDisk(levelFile, t, row, valueColumn.c_str()),
                 std::optional<double>(levels[row].toDouble()));
        const std::optional<double> cost = onDisk(levelFile, t, row, "CTOTAL");
        QVERIFY(cost.has_value());
        QVERIFY2(std::abs(*cost - textNumber(costs[row])) < 0.005, qPrintable(QString::number(*cost)));
    }
}

void TestEndToEnd::openOtherMotorAndDeleteAnother_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<Factor>("factor");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<QStringList>("costs");
    QTest::newRow("diesel, months of operation")
        << Motor::Diesel << Factor::OperatingMonths << QStringList{"4", "6", "8"}
        << QStringList{"946,85", "1134,85", "1322,85"};
    QTest::newRow("electric, area") << Motor::Electric << Factor::Area << QStringList{"5", "10", "20"}
                                    << QStringList{"1566,79", "1299,03", "1165,15"};
}

void TestEndToEnd::openOtherMotorAndDeleteAnother() {
    QFETCH(Motor, motor);
    QFETCH(Factor, factor);
    QFETCH(QStringList, levels);
    QFETCH(QStringList, costs);

    // Two projects made beforehand in one directory, and a file of no project.
    const QString mainFile = dir->filePath(QStringLiteral("fazenda.jrv"));
    const QString otherFile = dir->filePath(QStringLiteral("vizinho.jrv"));
    for (const QString& project : {mainFile, otherFile})
        STEP(makeCompleteProject(project));
    QFile notes(dir->filePath(QStringLiteral("vizinho.txt")));
    QVERIFY(notes.open(QIODevice::WriteOnly));
    notes.write("notas");
    notes.close();

    MainWindow* m = &main();
    STEP(chooseFileThenClick(mainFile, "openToolButton"));
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::RightHalf);

    STEP(chooseFactorAndLevels(factor, static_cast<int>(levels.size())));
    // The single values come from the project; only the levels are typed. The chosen factor's table holds
    // the value typed for it before: it stays as the first level, which the user types over. Nothing is
    // dropped, so nothing is asked.
    STEP(enterVariables(factor, levels, false));
    QVERIFY(dialogs->questions.isEmpty());
    // The base inputs are complete: the motor window opens at once.
    if (motor == Motor::Electric) {
        STEP(userClick(part<QPushButton>(m, "electricButton")));
        QVERIFY(dialogs->messages.isEmpty());
        // Its boxes show the project's values.
        QCOMPARE(part<BoundEdit>(&program->electricMotorWindow(), "powerFactorEdit")->text(),
                 QStringLiteral("0,85"));
        // The tariff stored with the project (MOTOR 0) is shown chosen; the user raises it to go through its
        // panel again.
        auto* greenTariffButton = part<QToolButton>(&program->electricMotorWindow(), "greenTariffButton");
        QVERIFY(greenTariffButton->isChecked());
        STEP(userClick(greenTariffButton));
        QVERIFY(!greenTariffButton->isChecked());
        STEP(runElectric(false));
    } else {
        STEP(userClick(part<QPushButton>(m, "dieselButton")));
        QVERIFY(dialogs->messages.isEmpty());
        STEP(runDiesel());
    }
    STEP(checkResults(factor, levels, costs));
    STEP(closeResults());

    // Delete the other project, answering Yes.
    const auto openFiles = ProjectFiles::projectFileNames(mainFile);
    const auto otherFiles = ProjectFiles::projectFileNames(otherFile);
    std::map<QString, QByteArray> before;
    for (const QString& f : openFiles) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::ReadOnly));
        before[f] = file.readAll();
    }
    const QStringList listed = QDir(dir->path()).entryList(QDir::Files, QDir::Name);
    QVERIFY(listed.contains(QStringLiteral("vizinho.txt")));
    dialogs->confirmAnswer = true;
    STEP(activate(m));
    STEP(chooseFileThenClick(otherFile, "deleteToolButton"));
    // The question lists every file that goes.
    QString question = QStringLiteral("Deseja apagar o arquivo?");
    for (const QString& f : otherFiles)
        question += QLatin1Char('\n') + QDir::toNativeSeparators(f);
    QCOMPARE(dialogs->questions, QStringList{question});
    QVERIFY(dialogs->messages.isEmpty());

    QStringList expectedLeft = listed;
    for (const QString& f : otherFiles)
        QVERIFY(expectedLeft.removeOne(QFileInfo(f).fileName()));
    QCOMPARE(QDir(dir->path()).entryList(QDir::Files, QDir::Name), expectedLeft);
    for (const QString& f : openFiles) {
        QFile file(f);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll() == before[f], qPrintable(f));
    }
    // The project still open stays open.
    QVERIFY(program->tables().mainTable().isOpen());
    QCOMPARE(program->tables().mainTable().asFloat("PRODMI"), 1000.0);
}

// The last level typed is still an open edit of its row when the entry window closes; ending the program
// right there keeps it.
void TestEndToEnd::levelsTypedThenExitAreKept() {
    const QString mainFile = dir->filePath(QStringLiteral("campo.jrv"));
    STEP(chooseFileThenClick(mainFile, "newToolButton"));
    const QStringList levels = {"1,5", "2", "2,5", "3"};
    STEP(chooseFactorAndLevels(Factor::MotorPower, static_cast<int>(levels.size())));
    STEP(enterVariables(Factor::MotorPower, levels, true));
    STEP(exitThroughAbout());
    STEP(restart());

    const QString levelFile = ProjectFiles::projectFileNames(mainFile)[4];
    int rows = 0;
    onDisk(levelFile, 5, 0, "FATOR", &rows);
    QCOMPARE(rows, levels.size());
    for (int row = 0; row < levels.size(); ++row)
        QCOMPARE(onDisk(levelFile, 5, row, "POTENCIA"), std::optional<double>(textNumber(levels[row])));
    for (const Typed& single : factorSingles())
        if (single.table != 5)
            QCOMPARE(
                onDisk(ProjectFiles::projectFileNames(mainFile)[static_cast<std::size_t>(single.table - 1)],
                       single.table, 0, single.column),
                std::optional<double>(single.value));
}

// The program ended from inside a box the user never left: what was typed there is kept too.
void TestEndToEnd::boxTypedThenExitIsKept() {
    const QString mainFile = dir->filePath(QStringLiteral("campo.jrv"));
    STEP(chooseFileThenClick(mainFile, "newToolButton"));
    STEP(chooseFactorAndLevels(Factor::Evapotranspiration, 1));
    STEP(enterVariables(Factor::Evapotranspiration, {"5"}, true));
    auto* priceEdit = part<BoundEdit>(&main(), "priceEdit");
    STEP(userClick(priceEdit));
    QTest::keyClicks(priceEdit, QStringLiteral("7,5"));
    STEP(exitThroughAbout());
    STEP(restart());
    QCOMPARE(onDisk(mainFile, 1, 0, "PPAL"), std::optional<double>(7.5));
}

void TestEndToEnd::boxLeftInvalidAtExitStopsTheExit_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("exitBy");
    QTest::newRow("7,5x, the toolbar's Sair") << "7,5x"
                                              << "toolbar";
    QTest::newRow("7,5x, Ctrl+Q in the box") << "7,5x"
                                             << "Ctrl+Q";
    QTest::newRow("letters, the close box") << "abc"
                                            << "close box";
}

// The exit asked for from inside a box the user never left, holding a text that is no number: the exit
// leaves the box first, as any command does, so the text is refused with "Valor inválido", the box keeps it
// with the focus, and the program goes on. Esc drops the text; the exit then ends the program, and the value
// stored before stays.
void TestEndToEnd::boxLeftInvalidAtExitStopsTheExit() {
    QFETCH(QString, text);
    QFETCH(QString, exitBy);
    const QString mainFile = dir->filePath(QStringLiteral("campo.jrv"));
    STEP(chooseFileThenClick(mainFile, "newToolButton"));
    // Through the entry window: the cover moves to the left, off the base inputs.
    STEP(chooseFactorAndLevels(Factor::Evapotranspiration, 1));
    STEP(enterVariables(Factor::Evapotranspiration, {"5"}, true));
    STEP(typeValue(&main(), {1, "PPAL", "2", 2}));
    auto* priceEdit = part<BoundEdit>(&main(), "priceEdit");
    STEP(userClick(priceEdit));
    QTRY_COMPARE(QApplication::focusWidget(), priceEdit);
    QTest::keyClick(priceEdit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(priceEdit, text);
    QCOMPARE(priceEdit->text(), text);
    QVERIFY(priceEdit->isTextModified());

    if (exitBy == "toolbar")
        STEP(userClick(part<QToolButton>(&main(), "exitToolButton")));
    else if (exitBy == "Ctrl+Q")
        QTest::keyClick(priceEdit, Qt::Key_Q, Qt::ControlModifier);
    else
        QVERIFY(!main().close()); // the close box runs the exit command; the window stays
    QVERIFY(!program->exitRequested());
    QCOMPARE(dialogs->messages, QStringList{invalidNumberMessage()});
    QVERIFY(main().isVisible());
    QCOMPARE(QApplication::focusWidget(), priceEdit);
    QCOMPARE(priceEdit->text(), text);

    QTest::keyClick(priceEdit, Qt::Key_Escape);
    QCOMPARE(priceEdit->text(), QStringLiteral("2"));
    STEP(exitThroughAbout());
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QVERIFY(dialogs->questions.isEmpty());
    QCOMPARE(quits, 1);
    QVERIFY(program->hasEnded());
    QVERIFY(!program->tables().mainTable().isOpen());
    STEP(restart());
    QCOMPARE(onDisk(mainFile, 1, 0, "PPAL"), std::optional<double>(2));
}

void TestEndToEnd::titleCoverOnComingBackFromTheResults_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<bool>("reopenMeanwhile"); // the project opened again while the results are up
    QTest::newRow("electric, the project opened again meanwhile") << Motor::Electric << true;
    QTest::newRow("diesel, the main window hidden meanwhile") << Motor::Diesel << false;
}

// After an evaluation, "Fechar" of the results window brings the main window back covered by its title
// picture, wherever the cover stood while the results were up.
void TestEndToEnd::titleCoverOnComingBackFromTheResults() {
    QFETCH(Motor, motor);
    QFETCH(bool, reopenMeanwhile);
    const Factor factor = Factor::Evapotranspiration;
    const QStringList levels = {"4", "5", "6"};
    const QString mainFile = dir->filePath(QStringLiteral("fazenda.jrv"));
    STEP(makeCompleteProject(mainFile));
    MainWindow* m = &main();
    STEP(chooseFileThenClick(mainFile, "openToolButton"));
    STEP(chooseFactorAndLevels(factor, static_cast<int>(levels.size())));
    STEP(enterVariables(factor, levels, false));
    dialogs->questions.clear();
    if (motor == Motor::Electric) {
        STEP(userClick(part<QPushButton>(m, "electricButton")));
        // The stored tariff is shown chosen; raised, it is chosen again through its panel.
        STEP(userClick(part<QToolButton>(&program->electricMotorWindow(), "greenTariffButton")));
        STEP(runElectric(false));
    } else {
        STEP(userClick(part<QPushButton>(m, "dieselButton")));
        STEP(runDiesel());
    }
    ResultsWindow* r = &program->resultsWindow();
    QTRY_VERIFY(r->isVisible());
    STEP(activate(r));
    if (reopenMeanwhile) {
        // Back at the main window, behind the results: Abrir moves the cover aside.
        STEP(chooseFileThenClick(mainFile, "openToolButton"));
        QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
        QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::RightHalf);
        STEP(activate(r));
    }
    QVERIFY(m->coverPosition() != MainWindow::CoverPosition::Full);
    STEP(closeResults());
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(dialogs->errors.isEmpty());
}

// A whole electric evaluation from start-up with the keyboard alone: keys go only to the control with the
// focus, reached by Tab from where the focus is. Only the file dialog's answer is scripted.
void TestEndToEnd::keyboardOnlyEvaluation() {
    const Factor factor = Factor::Evapotranspiration;
    const QStringList levels = {"4", "5", "6"};
    const QStringList costs = {"1239,03", "1299,03", "1359,03"};
    MainWindow* m = &main();
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::Full);

    // Ctrl+N: "Novo", the name answered in its dialog.
    const QString mainFile = dir->filePath(QStringLiteral("fazenda.jrv"));
    dialogs->files = {mainFile};
    STEP(press(Qt::Key_N, Qt::ControlModifier));
    QVERIFY(dialogs->files.empty());
    QCOMPARE(dialogs->fileDialogs, QStringList{QStringLiteral("Salvar como")});
    for (const QString& f : ProjectFiles::projectFileNames(mainFile))
        QVERIFY2(QFile::exists(f), qPrintable(f));
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::RightHalf);

    // The factor and its level count, back from the list with Shift+Tab.
    STEP(chooseFactorByKeys(factor));
    STEP(tabTo(QStringLiteral("levelCountBox"), Qt::Key_Backtab));
    STEP(typeText(QString::number(levels.size())));
    STEP(press(Qt::Key_Tab));
    QCOMPARE(m->choice().levels, levels.size());

    // "Variáveis": the entry window is modal, filled from inside its own event loop.
    entryFilled = false;
    QTimer::singleShot(0, this, [this, factor, levels] {
        fillEntryWindowByKeys(factor, levels);
        // A failed step must not leave the test waiting on the modal window.
        VariablesWindow& v = program->variablesWindow();
        if (v.isVisible())
            v.hide();
    });
    STEP(tabTo(QStringLiteral("variablesButton")));
    STEP(press(Qt::Key_Space));
    QVERIFY(entryFilled);
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::LeftHalf);

    // The keyboard is back in the main window: the base inputs, the labour panel opened, filled and
    // closed.
    QVERIFY(QTest::qWaitForWindowActive(m));
    for (const Typed& typed : frameInputs)
        STEP(typeByKeys(m, typed));
    STEP(tabTo(QStringLiteral("labourButton")));
    STEP(press(Qt::Key_Space));
    auto* labourPanel = part<QFrame>(m, "labourPanel");
    QVERIFY(labourPanel->isVisible());
    for (const Typed& typed : labourInputs)
        STEP(typeByKeys(m, typed));
    STEP(tabTo(QStringLiteral("labourCloseButton")));
    STEP(press(Qt::Key_Space));
    QVERIFY(labourPanel->isHidden());

    // "Motor elétrico": the installation, "Tarifa Verde" with its panel and "OK", then "Calcular".
    STEP(tabTo(QStringLiteral("electricButton")));
    STEP(press(Qt::Key_Space));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    ElectricMotorWindow* e = &program->electricMotorWindow();
    QTRY_VERIFY(e->isVisible());
    QVERIFY(!m->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(e));
    for (const Typed& typed : electricInputs)
        STEP(typeByKeys(e, typed));
    auto* greenTariffButton = part<QToolButton>(e, "greenTariffButton");
    auto* greenTariffPanel = part<QFrame>(e, "greenTariffPanel");
    STEP(tabTo(greenTariffButton->objectName()));
    STEP(press(Qt::Key_Space));
    QVERIFY(greenTariffButton->isChecked());
    QVERIFY(greenTariffPanel->isVisible());
    for (const Typed& typed : greenTariffInputs)
        STEP(typeByKeys(e, typed));
    STEP(tabTo(QStringLiteral("greenTariffOkButton")));
    STEP(press(Qt::Key_Space));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QVERIFY(greenTariffPanel->isHidden());
    QVERIFY(greenTariffButton->isChecked());
    STEP(tabTo(QStringLiteral("calculateButton")));
    STEP(press(Qt::Key_Space));
    QTRY_VERIFY(!e->isVisible());

    STEP(checkResults(factor, levels, costs));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QVERIFY2(dialogs->questions.isEmpty(), qPrintable(dialogs->questions.join(QLatin1Char('|'))));

    // "Fechar": Tab goes past both grids to the buttons. The main window comes back with the keyboard.
    STEP(tabTo(QStringLiteral("closeButton")));
    STEP(press(Qt::Key_Space));
    QVERIFY(!program->resultsWindow().isVisible());
    QVERIFY(QTest::qWaitForWindowActive(m));
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::Full);

    // Ctrl+X, and Return on the About window, end the program.
    STEP(press(Qt::Key_X, Qt::ControlModifier));
    AboutWindow& about = program->aboutWindow();
    QTRY_VERIFY(about.isVisible());
    QVERIFY(QTest::qWaitForWindowActive(&about));
    QCOMPARE(quits, 0);
    STEP(press(Qt::Key_Return));
    QCOMPARE(quits, 1);
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(dialogs->errors.isEmpty());

    // What was typed and computed is in the project's files.
    const auto files = ProjectFiles::projectFileNames(mainFile);
    std::vector<Typed> expected = frameInputs;
    for (const auto* more : {&labourInputs, &electricInputs, &greenTariffInputs})
        expected.insert(expected.end(), more->begin(), more->end());
    for (const Typed& single : factorSingles())
        if (single.table != factorInfo(factor).tableNumber)
            expected.push_back(single);
    for (const Typed& typed : expected)
        QCOMPARE(onDisk(files[static_cast<std::size_t>(typed.table - 1)], typed.table, 0, typed.column),
                 std::optional<double>(typed.value));
    for (int row = 0; row < levels.size(); ++row) {
        QCOMPARE(onDisk(files[1], 2, row, "ETC"), std::optional<double>(levels[row].toDouble()));
        const std::optional<double> cost = onDisk(files[1], 2, row, "CTOTAL");
        QVERIFY(cost.has_value());
        QVERIFY2(std::abs(*cost - textNumber(costs[row])) < 0.005, qPrintable(QString::number(*cost)));
    }
}

// A what-if after an evaluation: the results closed, Ctrl+R reopens the project as it was left, the price of
// the palm heart is changed and the evaluation run again without a level typed again. Ctrl+P prints the
// results and the chart on the way.
void TestEndToEnd::whatIfAfterReopening() {
    const Factor factor = Factor::Evapotranspiration;
    const QStringList levels = {"4", "5", "6"};
    MainWindow* m = &main();
    const QString mainFile = dir->filePath(QStringLiteral("fazenda.jrv"));
    STEP(chooseFileThenClick(mainFile, "newToolButton"));
    STEP(chooseFactorAndLevels(factor, static_cast<int>(levels.size())));
    STEP(enterVariables(factor, levels, true));
    for (const Typed& typed : frameInputs)
        STEP(typeValue(m, typed));
    STEP(userClick(part<QPushButton>(m, "labourButton")));
    for (const Typed& typed : labourInputs)
        STEP(typeValue(m, typed));
    STEP(userClick(part<QPushButton>(m, "labourCloseButton")));
    STEP(userClick(part<QPushButton>(m, "electricButton")));
    STEP(runElectric(true));
    ResultsWindow* r = &program->resultsWindow();
    QTRY_VERIFY(r->isVisible());
    STEP(activate(r));

    // Ctrl+P prints the results window, and the chart in its window, on the default printer.
    printers->printerPdf = dir->filePath(QStringLiteral("impresso.pdf"));
    const int pagesBefore = printers->pagesTaken;
    STEP(press(Qt::Key_P, Qt::ControlModifier));
    QCOMPARE(printers->pagesTaken, pagesBefore + 1);
    STEP(userClick(part<QPushButton>(r, "chartButton")));
    ChartWindow* chart = chartOf(program->chartWindow());
    QVERIFY(chart);
    STEP(activate(chart));
    STEP(press(Qt::Key_P, Qt::ControlModifier));
    QCOMPARE(printers->pagesTaken, pagesBefore + 2);
    printers->printerPdf.clear();
    STEP(userClick(part<QPushButton>(chart, "closeButton")));
    STEP(activate(r));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));

    // "Fechar": the main window comes back under its title picture; Ctrl+R reopens the project without a
    // file dialog, the factor and level count as they were.
    STEP(closeResults());
    dialogs->fileDialogs.clear();
    STEP(press(Qt::Key_R, Qt::ControlModifier));
    QCOMPARE(dialogs->fileDialogs, QStringList());
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QCOMPARE(m->coverPosition(), MainWindow::CoverPosition::RightHalf);
    QCOMPARE(m->choice().factor, std::optional<Factor>(factor));
    QCOMPARE(m->choice().levels, levels.size());

    // "Variáveis" asks nothing and shows the levels stored; "Continuar" at once.
    entryFilled = false;
    QTimer::singleShot(0, this, [this, levels] {
        VariablesWindow* v = &program->variablesWindow();
        [&] {
            QTRY_VERIFY(v->isVisible());
            QVERIFY(QTest::qWaitForWindowActive(v));
            auto* grid = part<BoundGrid>(v, "levelsGrid");
            STEP(userClick(part<QPushButton>(v, "showLevelsButton")));
            QCOMPARE(grid->model()->rowCount(), levels.size());
            for (int row = 0; row < levels.size(); ++row)
                QCOMPARE(grid->model()->index(row, 1).data().toString(), levels[row]);
            STEP(userClick(part<QPushButton>(v, "continueButton")));
            QTRY_VERIFY(!v->isVisible());
            entryFilled = true;
        }();
        if (v->isVisible())
            v->hide();
    });
    STEP(userClick(part<QPushButton>(m, "variablesButton")));
    QVERIFY(entryFilled);
    QCOMPARE(dialogs->questions, QStringList());
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));

    // The new price, then "Motor elétrico" and "Calcular": the tariff chosen before is still chosen.
    STEP(activate(m));
    STEP(typeValue(m, {1, "PPAL", "4", 4}));
    STEP(userClick(part<QPushButton>(m, "electricButton")));
    ElectricMotorWindow* e = &program->electricMotorWindow();
    STEP(activate(e));
    QVERIFY(part<QToolButton>(e, "greenTariffButton")->isChecked());
    STEP(userClick(part<QPushButton>(e, "calculateButton")));
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    QTRY_VERIFY(r->isVisible());

    // Each level's cost is the cost model's for the inputs typed; the production increase that pays it is
    // worked out with the new price: cost / (LUC/100 x PPAL x P) x 100, LUC 50 and PPAL 4.
    for (int j = 1; j <= levels.size(); ++j) {
        CostInputs in = testing::workedInputs();
        in.ETC = levels[j - 1].toDouble();
        const double cost = evaluateCosts(in).CTOTAL;
        QVERIFY2(std::abs(textNumber(r->cell(j, 0)) - cost) < 0.005, qPrintable(r->cell(j, 0)));
        const double shownCost = textNumber(r->cell(j, 0));
        for (int row = 1; row <= 6; ++row) {
            const double productivity = 800.0 + 200.0 * row;
            const double expected = shownCost / (0.5 * 4 * productivity) * 100;
            QVERIFY2(std::abs(textNumber(r->cell(j, row)) - expected) <= 0.0051, qPrintable(r->cell(j, row)));
        }
    }
    // The levels were not typed again: the table holds them as before, with the costs computed again.
    const Table& t = program->tables().factorTable(factor);
    QCOMPARE(t.recordCount(), levels.size());
    for (int row = 0; row < levels.size(); ++row)
        QCOMPARE(t.rowValue(row, "ETC"), std::optional<double>(levels[row].toDouble()));
    QCOMPARE(program->tables().mainTable().asFloat("PPAL"), 4.0);
}

QTEST_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"
