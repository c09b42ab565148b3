// The main window driven through its real controls: the cover panel, the factor choice and level count, the
// checks before the motor windows, the exit command and the commit of the base inputs on leaving a box.
#include "Diesel.h"
#include "Formulas.h"
#include "Principal.h"
#include "Sobre.h"
#include "Variaveis.h"
#include "appstate.h"
#include "container.h"
#include "eletrico.h"
#include "help.h"
#include "messages.h"
#include "qtprojectui.h"

#include <QAction>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace jaravel;

namespace {

// The parenthesis makes this a plain function call; the same name set directly before a quote
// would be the language's own literal prefix. Decoding the bytes as UTF-8 lets accented captions
// such as "Variáveis" compare equal to what the widgets return.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The eleven base inputs the motor buttons check, plus LUC, which they do not.
const char* const baseColumns[] = {"INSS", "FERIAS",  "SAL13",   "INSS13", "PRODMI", "PRODMA",
                                   "PPAL", "DIASMES", "SALARIO", "NFUN",   "MANUT",  "LUC"};

} // namespace

// Qt Test runs init and cleanup around every test function and again around every data row, so
// each row starts with a fresh folder, project and set of windows. Tests act through key and mouse
// events or by triggering menu actions, then read the result from widget state, the cover's
// rectangle, the recorded messages and the project tables. A slot ending in _data supplies the
// rows for the slot of the same name.
class TestPrincipal : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void controlsStandWhereTheyBelong_data();
    void controlsStandWhereTheyBelong();
    void menuItemsAndShortcuts_data();
    void menuItemsAndShortcuts();

    void coverFollowsNewAndVariables();
    void coverOnComingBack_data();
    void coverOnComingBack();
    void openMovesCoverAndKeepsTariff();

    void factorChoicePlacesAndResetsLevelCount_data();
    void factorChoicePlacesAndResetsLevelCount();
    void levelCountClampedOnLeaving_data();
    void levelCountClampedOnLeaving();

    void variablesWithoutFactorRefused();
    void variablesWithoutProjectRefused();
    void motorButtons_data();
    void motorButtons();

    void exitCommands_data();
    void exitCommands();
    void closesWhenProgramEnds();

    void leavingBoxStoresRecord_data();
    void leavingBoxStoresRecord();
    void leavingBoxWithoutProject();

    void labourPanelOpensAndCloses();
    void helpAndFormulas_data();
    void helpAndFormulas();
    void tabOrder();

private:
    void newProject(const QString& name = QStringLiteral("campo.jrv"));
    void fillBaseInputs();
    void showAndActivate(QWidget* w);
    // The cover stands in one of three places, which the tests compare as rectangles: (0, 39, 640,
    // 373) over everything below the toolbar, (312, 39, 321, 373) over the right half, and (0, 39,
    // 310, 373) over the left half.
    QRect coverRect() const { return main->Panel6->geometry(); }
    // Whether a click on the middle of `w` reaches it, or lands on the cover panel above it.
    bool reachable(QWidget* w) const {
        // QTest sends a click straight to the widget it is given, even when another one lies on
        // top, so clicking cannot show whether a control is covered. childAt answers that: it
        // returns the topmost visible child at the point, or null where there is none.
        QWidget* hit = main->Client->childAt(w->mapTo(main->Client, w->rect().center()));
        // A compound control such as the spin box is hit on its inner edit field, so a descendant
        // of the wanted widget counts as well. A null hit makes both tests false.
        return hit == w || w->isAncestorOf(hit);
    }

    // The folder outlives the project that has files in it: cleanup resets the project first and
    // the folder after it.
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<TFContainer> project;
    // A plain owning pointer: init creates the window and cleanup deletes it, before the container
    // it was constructed with.
    TFPrincipal* main = nullptr;
    MessageHook messages;
    int quits = 0;
};

void TestPrincipal::initTestCase() {
    // The decimal comma typed in leavingBoxStoresRecord depends on this locale, and it has to be
    // the default before init builds the first window.
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    // Set once for the whole run, as the hook is static and the test object outlives all tests. It
    // counts requests to end the program, and init sets the count back to 0 for each row.
    TFSobre::quitHook = [this] { ++quits; };
}

void TestPrincipal::init() {
    dir = std::make_unique<QTemporaryDir>();
    // A failed check in init makes Qt Test skip the test function, so no test runs without a
    // folder to write in.
    QVERIFY(dir->isValid());
    project = std::make_unique<TFContainer>();
    FContainer = project.get();
    // Assigning an empty hook drops the messages of the previous test; several tests compare the
    // whole list and would fail on a leftover entry.
    messages = MessageHook{};
    setMessageHook(&messages);
    // A program-wide flag that the exit commands set to true. Without this reset, helpAndFormulas
    // and closesWhenProgramEnds would see the value left by an earlier test.
    ExitRequested = false;
    quits = 0;

    // The container must exist before this line, because the main window and the entry and motor
    // windows are constructed with it.
    main = new TFPrincipal(*project);
    FPrincipal = main;
    // Both globals point at the same window as FPrincipal. They have to be set anew for every
    // test, since the previous cleanup deleted the window they pointed to.
    factorChoice = main;
    mainWindow = main;
    FVariaveis = new TFVariaveis(*project);
    FSobre = new TFSobre;
    FFormulas = new TFFormulas;
    FEletrico = new TFEletrico(*project);
    FDiesel = new TFDiesel(*project);
    // Comes last, so that the main window ends up as the active one; the focus checks in the tests
    // need an active window.
    showAndActivate(main);
}

void TestPrincipal::cleanup() {
    // Several tests hand over the address of a local list and return without taking it back, so
    // the pointer is dropped here before anything else runs.
    QtProjectUi::setScriptedFileNames(nullptr);
    // The windows go first and the container after them, because they were constructed with a
    // reference to it. The globals are cleared so that nothing finds a deleted window through
    // them.
    delete FDiesel;
    delete FEletrico;
    delete FFormulas;
    delete FSobre;
    delete FVariaveis;
    FDiesel = nullptr;
    FEletrico = nullptr;
    FFormulas = nullptr;
    FSobre = nullptr;
    FVariaveis = nullptr;
    delete main;
    main = nullptr;
    FContainer = nullptr;
    project.reset();
    dir.reset();
    // Removed last, so the hook stays in place while the windows and the project are torn down.
    setMessageHook(nullptr);
}

void TestPrincipal::showAndActivate(QWidget* w) {
    w->show();
    w->activateWindow();
    // Activation arrives as an event, and the cover moves in response to it. Waiting here keeps a
    // check on the next line from reading the old position. A failure returns from this helper
    // only: the calling test goes on, already marked as failed.
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TestPrincipal::newProject(const QString& name) {
    // The scripted list stands in for the file dialog's answer. It is local, so the pointer is
    // taken back right after the key click, which has handled the whole command by the time it
    // returns.
    QStringList answers{dir->filePath(name)};
    QtProjectUi::setScriptedFileNames(&answers);
    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    QtProjectUi::setScriptedFileNames(nullptr);
    // Callers rely on the state this leaves: Table1 open on a pending new record that is not yet
    // stored, and the cover on the right half.
    QVERIFY(project->Table1.isOpen());
}

// Gives every column its own nonzero value in list order, from INSS = 1 to LUC = 12. Called after
// newProject, as it writes into the current record of Table1; motorButtons then blanks a single
// column.
void TestPrincipal::fillBaseInputs() {
    Table& t = project->Table1;
    double v = 1.0;
    for (const char* column : baseColumns)
        t.setFloat(column, v++);
}

// ---- Layout ----

void TestPrincipal::controlsStandWhereTheyBelong_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");
    // Compared only for push buttons (caption) and tool buttons (tooltip). For other controls it
    // stays empty and is not looked at.
    QTest::addColumn<QString>("text");
    QTest::newRow("Bevel1") << "Bevel1" << QRect(0, 0, 681, 41) << QString();
    QTest::newRow("SpeedButton1") << "SpeedButton1" << QRect(8, 8, 25, 25) << u8("Criar novo Arquivo");
    QTest::newRow("SpeedButton2") << "SpeedButton2" << QRect(43, 8, 25, 25) << u8("Abrir Arquivo");
    QTest::newRow("SpeedButton6") << "SpeedButton6" << QRect(77, 8, 25, 25) << u8("Apagar o arquivo");
    QTest::newRow("SpeedButton3") << "SpeedButton3" << QRect(112, 8, 25, 25) << u8("Sair do Aplicativo");
    QTest::newRow("RadioGroup1") << "RadioGroup1" << QRect(0, 72, 305, 305) << QString();
    // The place before any factor is chosen, 18 below the top of RadioGroup1 (72 + 18 = 90).
    // Choosing a factor moves the box: factorChoicePlacesAndResetsLevelCount expects an offset of
    // 16, so y = 88, for factor 0.
    QTest::newRow("SpinEdit1") << "SpinEdit1" << QRect(248, 90, 49, 22) << QString();
    QTest::newRow("Button3") << "Button3" << QRect(56, 384, 75, 25) << u8("Ajuda");
    QTest::newRow("Button8") << "Button8" << QRect(184, 384, 75, 25) << u8("Variáveis");
    QTest::newRow("Bevel4") << "Bevel4" << QRect(312, 48, 313, 81) << QString();
    QTest::newRow("Bevel8") << "Bevel8" << QRect(311, 136, 313, 33) << QString();
    QTest::newRow("Bevel5") << "Bevel5" << QRect(312, 176, 313, 33) << QString();
    QTest::newRow("Bevel3") << "Bevel3" << QRect(312, 216, 313, 41) << QString();
    QTest::newRow("Button1") << "Button1" << QRect(328, 224, 289, 25) << u8("Custo da Mão de Obra");
    QTest::newRow("Bevel6") << "Bevel6" << QRect(312, 272, 313, 33) << QString();
    QTest::newRow("Bevel7") << "Bevel7" << QRect(312, 312, 313, 33) << QString();
    QTest::newRow("Bevel9") << "Bevel9" << QRect(311, 352, 313, 41) << QString();
    QTest::newRow("Button5") << "Button5" << QRect(344, 360, 81, 25) << u8("Motor Diesel");
    QTest::newRow("Button4") << "Button4" << QRect(496, 360, 81, 25) << u8("Motor elétrico");
    // When shown, the panel takes the place of the whole right column: it starts at 40, above
    // Bevel4 at 48, and ends at 40 + 353 = 393, exactly where Bevel9 ends (352 + 41).
    QTest::newRow("Panel7") << "Panel7" << QRect(311, 40, 321, 353) << QString();
}

void TestPrincipal::controlsStandWhereTheyBelong() {
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    const std::map<QString, QWidget*> controls = {
        {"Bevel1", main->Bevel1},
        {"SpeedButton1", main->SpeedButton1},
        {"SpeedButton2", main->SpeedButton2},
        {"SpeedButton6", main->SpeedButton6},
        {"SpeedButton3", main->SpeedButton3},
        {"RadioGroup1", main->RadioGroup1},
        {"SpinEdit1", main->SpinEdit1},
        {"Button3", main->Button3},
        {"Button8", main->Button8},
        {"Bevel4", main->Bevel4},
        {"Bevel8", main->Bevel8},
        {"Bevel5", main->Bevel5},
        {"Bevel3", main->Bevel3},
        {"Button1", main->Button1},
        {"Bevel6", main->Bevel6},
        {"Bevel7", main->Bevel7},
        {"Bevel9", main->Bevel9},
        {"Button5", main->Button5},
        {"Button4", main->Button4},
        {"Panel7", main->Panel7},
    };
    // at() throws for a name that is not in the map, so a misspelt row fails instead of
    // dereferencing null.
    QWidget* w = controls.at(control);
    QCOMPARE(w->geometry(), rect);
    // The toolbar buttons are checked by tooltip and the push buttons by caption; a bevel, group
    // or panel matches neither cast and has only its geometry checked.
    if (auto* button = qobject_cast<QPushButton*>(w))
        QCOMPARE(button->text(), text);
    else if (auto* tool = qobject_cast<QToolButton*>(w))
        QCOMPARE(tool->toolTip(), text);
    // The client area is 632 wide, so the cover at its full width of 640 reaches past the right
    // edge and leaves no strip open there.
    QCOMPARE(main->Client->size(), QSize(632, 434));
    QCOMPARE(main->windowTitle(), u8("Avaliação Econômica da Irrigação na Jaravel"));
}

void TestPrincipal::menuItemsAndShortcuts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("shortcut");
    QTest::newRow("Novo") << "Novo1" << u8("&Novo") << QKeySequence(Qt::CTRL | Qt::Key_N);
    QTest::newRow("Abrir") << "Abrir1" << u8("A&brir") << QKeySequence(Qt::CTRL | Qt::Key_B);
    QTest::newRow("Apagar") << "Apagar1" << u8("A&pagar") << QKeySequence(Qt::CTRL | Qt::Key_P);
    // Ctrl+X is also the usual key for Cut in an edit box; exitCommands checks that this action
    // wins there.
    QTest::newRow("Sair") << "Sair1" << u8("&Sair") << QKeySequence(Qt::CTRL | Qt::Key_X);
    // An empty key sequence means the action must have no shortcut at all.
    QTest::newRow("Help") << "Help1" << u8("Help") << QKeySequence();
    QTest::newRow("Formulas") << "Frmulas1" << u8("Fórmulas") << QKeySequence();
    QTest::newRow("Sobre") << "Sobre2" << u8("Sobre") << QKeySequence();
}

void TestPrincipal::menuItemsAndShortcuts() {
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QKeySequence, shortcut);
    const std::map<QString, QAction*> actions = {
        {"Novo1", main->Novo1},   {"Abrir1", main->Abrir1}, {"Apagar1", main->Apagar1},
        {"Sair1", main->Sair1},   {"Help1", main->Help1},   {"Frmulas1", main->Frmulas1},
        {"Sobre2", main->Sobre2},
    };
    QAction* a = actions.at(action);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcut(), shortcut);
    const bool fileMenu = action == "Novo1" || action == "Abrir1" || action == "Apagar1" || action == "Sair1";
    QCOMPARE((fileMenu ? main->Arquivo1 : main->Ajuda1)->actions().contains(a), true);
    QCOMPARE(main->Arquivo1->title(), u8("&Arquivo"));
    QCOMPARE(main->Ajuda1->title(), u8("Ajuda"));
}

// ---- Cover panel ----

void TestPrincipal::coverFollowsNewAndVariables() {
    // At start: the title picture over everything below the toolbar; no factor, level count hidden.
    QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
    // Image1 is the title picture, Image2 the fruit bunches and Image3 the young plants.
    QVERIFY(main->Image1->isVisible());
    QCOMPARE(main->chosenFactor(), NoFactor);
    QVERIFY(main->SpinEdit1->isHidden());
    QVERIFY(!reachable(main->RadioItems[0]));
    QVERIFY(!reachable(main->Button8));
    QVERIFY(!reachable(main->DBEdit1));

    // New from the toolbar: right half, young plants only; the tariff buttons are released.
    FEletrico->SpeedButton4->setChecked(true);
    // Both the list and the pointer to it stay in force until the end of the test; cleanup takes
    // the pointer back.
    QStringList answers{dir->filePath(QStringLiteral("campo.jrv"))};
    QtProjectUi::setScriptedFileNames(&answers);
    QTest::mouseClick(main->SpeedButton1, Qt::LeftButton);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    QVERIFY(!main->Image1->isVisible());
    QVERIFY(!main->Image2->isVisible());
    QVERIFY(main->Image3->isVisible());
    QCOMPARE(main->Image3->geometry(), main->Panel6->contentsRect());
    QVERIFY(reachable(main->RadioItems[0]));
    QVERIFY(reachable(main->Button8));
    QVERIFY(reachable(main->Button3));
    QVERIFY(!reachable(main->DBEdit1));
    QVERIFY(!reachable(main->Button4));
    // The button was pressed in before the command, so this shows that New released it. Open must
    // leave such a button alone, which openMovesCoverAndKeepsTariff checks.
    QVERIFY(!FEletrico->SpeedButton4->isChecked());
    // MOTOR already has its value in the pending record; leavingBoxStoresRecord reads the same 100
    // back from the file.
    QCOMPARE(project->Table1.asInteger("MOTOR"), 100);

    // "Variáveis" with a factor: left half, fruit bunches only, while the entry window is up and after it.
    QTest::mouseClick(main->RadioItems[3], Qt::LeftButton);
    QCOMPARE(main->chosenFactor(), 3);
    QVERIFY(reachable(main->SpinEdit1));
    QRect during;
    bool fruitDuring = false;
    // Queued before the click, because the click on Button8 does not return until the modal entry
    // window has closed. The zero timer fires inside that window's event loop, the only moment at
    // which the state during entry can be seen.
    QTimer::singleShot(0, this, [&] {
        // The lambda only records, and the checks follow after the click: a failing QVERIFY in
        // here would leave the lambda alone and not the test.
        during = coverRect();
        fruitDuring = main->Image2->isVisible() && !main->Image3->isVisible() && !main->Image1->isVisible();
        FVariaveis->hide(); // ends the modal loop without the values the entry window asks for
    });
    QTest::mouseClick(main->Button8, Qt::LeftButton);
    QCOMPARE(during, QRect(0, 39, 310, 373));
    QVERIFY(fruitDuring);
    // Closing the modal entry window is no activation: the cover stays on the left half.
    showAndActivate(main);
    QCOMPARE(coverRect(), QRect(0, 39, 310, 373));
    QVERIFY(messages.messages.isEmpty());
    // The reverse of the state after New: the factor side is now covered and the base inputs and
    // motor buttons are open.
    QVERIFY(!reachable(main->SpinEdit1));
    QVERIFY(!reachable(main->RadioItems[3]));
    QVERIFY(!reachable(main->Button8));
    QVERIFY(reachable(main->DBEdit1));
    QVERIFY(reachable(main->Button1));
    QVERIFY(reachable(main->Button4));
    QVERIFY(reachable(main->Button5));
}

void TestPrincipal::coverOnComingBack_data() {
    QTest::addColumn<QString>("from");
    // True when coming back from that window must bring the title picture back over the full
    // width; false when the cover must stay where it was.
    QTest::addColumn<bool>("counts");
    QTest::newRow("formulas window") << "formulas" << true;
    QTest::newRow("About window") << "sobre" << true;
    QTest::newRow("electric motor window") << "eletrico" << true;
    QTest::newRow("diesel motor window") << "diesel" << true;
    QTest::newRow("main window shown again by another") << "shown again" << true;
    QTest::newRow("help window") << "help" << false;
    QTest::newRow("window of no program's own") << "foreign" << false;
}

void TestPrincipal::coverOnComingBack() {
    QFETCH(QString, from);
    QFETCH(bool, counts);
    newProject();
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));

    QWidget foreign;
    QWidget* other = nullptr;
    if (from == "formulas")
        other = FFormulas;
    else if (from == "sobre")
        other = FSobre;
    else if (from == "eletrico")
        other = FEletrico;
    else if (from == "diesel")
        other = FDiesel;
    else if (from == "help") {
        // The help window is not among those init creates, so the Ajuda command has to bring it up
        // before it can be fetched.
        main->Button3Click();
        other = helpWindow();
        QVERIFY(other);
    } else
        other = &foreign;
    if (from == "shown again") {
        // The results window's "Fechar" makes the hidden main window visible.
        main->hide();
        // No other window takes part in this case: being shown again is enough to bring the full
        // cover back.
        mainWindow->show();
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
        return;
    }
    showAndActivate(other);
    // Going to another window moves nothing yet; only the return to the main window may.
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    showAndActivate(main);
    if (counts) {
        QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
        QVERIFY(main->Image1->isVisible());
        // The plants picture keeps its visibility under the title picture.
        QVERIFY(main->Image3->isVisible());
    } else {
        QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    }
    // Needed above all for the help window, which cleanup does not delete and which would
    // otherwise stay on screen during the next row.
    other->hide();
}

void TestPrincipal::openMovesCoverAndKeepsTariff() {
    newProject();
    // Back to the title picture, then open the project just made.
    showAndActivate(FFormulas);
    showAndActivate(main);
    QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
    FEletrico->SpeedButton5->setChecked(true);
    QStringList answers{dir->filePath(QStringLiteral("campo.jrv"))};
    QtProjectUi::setScriptedFileNames(&answers);
    QTest::keyClick(main, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    // Open reads an existing project and keeps the tariff button pressed, unlike New, which
    // releases it.
    QVERIFY(FEletrico->SpeedButton5->isChecked());
    QVERIFY(messages.messages.isEmpty());

    // A failed Open leaves the cover where it was.
    showAndActivate(FFormulas);
    showAndActivate(main);
    // The scripted pointer still refers to this list, so assigning new content is enough to answer
    // the next dialog. The file does not exist, which makes the Open fail.
    answers = QStringList{dir->filePath(QStringLiteral("nada.jrv"))};
    QTest::keyClick(main, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(messages.messages, QStringList{u8("Tabela inapropriada!\nnada.jrv: não existe")});
    QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
}

// ---- Factor choice and level count ----

void TestPrincipal::factorChoicePlacesAndResetsLevelCount_data() {
    QTest::addColumn<int>("factor");
    // Distance of the level box from the top of RadioGroup1, so that it stands beside the chosen
    // item. With the group at y = 72, factor 5 puts the box at 72 + 175 = 247.
    QTest::addColumn<int>("offset");
    QTest::newRow("evapotranspiração") << 0 << 16;
    QTest::newRow("meses") << 1 << 47;
    QTest::newRow("juros") << 5 << 175;
    QTest::newRow("água") << 6 << 202;
    QTest::newRow("área") << 7 << 233;
    QTest::newRow("horas") << 8 << 266;
}

void TestPrincipal::factorChoicePlacesAndResetsLevelCount() {
    QFETCH(int, factor);
    QFETCH(int, offset);
    // A level count set for another factor first.
    const int previous = factor == 2 ? 3 : 2;
    // The earlier choice has to differ from the one under test, so that the second click really
    // changes the factor. For factor 5 the count is set to 6 under factor 2, and choosing 5 must
    // bring it back to 1.
    QTest::mouseClick(main->RadioItems[static_cast<std::size_t>(previous)], Qt::LeftButton);
    main->SpinEdit1->setValue(6);
    QCOMPARE(main->levelCount(), 6);

    QTest::mouseClick(main->RadioItems[static_cast<std::size_t>(factor)], Qt::LeftButton);
    QCOMPARE(main->chosenFactor(), factor);
    QVERIFY(main->SpinEdit1->isVisible());
    QCOMPARE(main->SpinEdit1->pos(), QPoint(main->RadioGroup1->x() + 248, main->RadioGroup1->y() + offset));
    QCOMPARE(main->SpinEdit1->value(), 1);
    QCOMPARE(main->SpinEdit1->text(), QStringLiteral("1"));
    QCOMPARE(main->levelCount(), 1);
}

void TestPrincipal::levelCountClampedOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("level");
    QTest::newRow("within range") << "5" << 5;
    // The count runs from 1 to 8. A readable number outside goes to the nearer end: 12 becomes 8,
    // and 0 and -3 become 1.
    QTest::newRow("above: nearer bound") << "12" << 8;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-3" << 1;
    QTest::newRow("empty counts as 1") << "" << 1;
    QTest::newRow("sign alone") << "-" << 1;
    // Twenty digits fit no built-in integer type. The number must still count as too large and
    // give 8, not as unreadable text, which gives 1.
    QTest::newRow("huge") << "99999999999999999999" << 8;
    // The x never enters the box, so only 7 is left and it is within range.
    QTest::newRow("letters refused as typed") << "x7" << 7;
}

void TestPrincipal::levelCountClampedOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(int, level);
    QTest::mouseClick(main->RadioItems[0], Qt::LeftButton);
    main->SpinEdit1->setFocus();
    // Focus is granted through events, so the check is repeated for a while instead of being made
    // once.
    QTRY_VERIFY(main->SpinEdit1->hasFocus());
    main->SpinEdit1->selectAll();
    // Removes the 1 that choosing the factor put there; otherwise the typed text would join it.
    // The row with empty text types nothing and leaves the box blank.
    QTest::keyClick(main->SpinEdit1, Qt::Key_Delete);
    QTest::keyClicks(main->SpinEdit1, typed);
    // The other windows read the count while the box still has the typed text.
    QCOMPARE(main->levelCount(), level);
    QTest::keyClick(main->SpinEdit1, Qt::Key_Tab);
    QVERIFY(!main->SpinEdit1->hasFocus());
    QCOMPARE(main->SpinEdit1->value(), level);
    // Text and value are compared separately, because the box could hold a corrected value while
    // still displaying what was typed.
    QCOMPARE(main->SpinEdit1->text(), QString::number(level));
    QCOMPARE(main->levelCount(), level);
}

// ---- Checks before the other windows ----

void TestPrincipal::variablesWithoutFactorRefused() {
    // With a project open, the missing factor is the only thing left to object to;
    // variablesWithoutProjectRefused tests the opposite case.
    newProject();
    QTest::mouseClick(main->Button8, Qt::LeftButton);
    QCOMPARE(messages.messages, QStringList{u8("Escolha um Fator Variável")});
    QVERIFY(!FVariaveis->isVisible());
    // A successful command would have moved the cover to the left half, so an unchanged position
    // shows that the refusal came first.
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
}

void TestPrincipal::variablesWithoutProjectRefused() {
    // Reached with the keyboard under the cover before any New or Open: refused, no table touched.
    QTest::mouseClick(main->RadioItems[1], Qt::LeftButton);
    // Both buttons lie under the full cover at this point. The clicks arrive all the same because
    // QTest addresses the widget directly, which stands in for keyboard access.
    QTest::mouseClick(main->Button8, Qt::LeftButton);
    QCOMPARE(messages.messages.size(), 1);
    QVERIFY(messages.messages.first().contains(u8("Nenhum arquivo aberto")));
    QVERIFY(!FVariaveis->isVisible());
    QVERIFY(!project->Table3.isOpen());
}

void TestPrincipal::motorButtons_data() {
    QTest::addColumn<QString>("button");
    // The column is set to no value, which is different from 0. One blank among the eleven checked
    // columns is enough for a refusal, while a blank LUC is not.
    QTest::addColumn<QString>("emptied"); // column left empty, "" for none
    QTest::addColumn<bool>("opens");
    QTest::newRow("elétrico, MANUT empty") << "eletrico"
                                           << "MANUT" << false;
    QTest::newRow("diesel, MANUT empty") << "diesel"
                                         << "MANUT" << false;
    QTest::newRow("elétrico, INSS13 empty") << "eletrico"
                                            << "INSS13" << false;
    QTest::newRow("diesel, PRODMI empty") << "diesel"
                                          << "PRODMI" << false;
    QTest::newRow("elétrico, only LUC empty") << "eletrico"
                                              << "LUC" << true;
    QTest::newRow("diesel, only LUC empty") << "diesel"
                                            << "LUC" << true;
    QTest::newRow("elétrico, all given") << "eletrico"
                                         << "" << true;
}

void TestPrincipal::motorButtons() {
    QFETCH(QString, button);
    QFETCH(QString, emptied);
    QFETCH(bool, opens);
    newProject();
    fillBaseInputs();
    if (!emptied.isEmpty())
        project->Table1.setValue(emptied.toStdString(), std::nullopt);
    // The cast gives both branches of the conditional a common type; the two window classes have
    // none of their own.
    QWidget* motor = button == "eletrico" ? static_cast<QWidget*>(FEletrico) : FDiesel;
    QTest::mouseClick(button == "eletrico" ? main->Button4 : main->Button5, Qt::LeftButton);
    if (opens) {
        QVERIFY(messages.messages.isEmpty());
        QVERIFY(motor->isVisible());
        // The motor window takes the place of the main window, whereas a refusal leaves the main
        // window on screen.
        QVERIFY(!main->isVisible());
    } else {
        QCOMPARE(messages.messages, QStringList{u8("Existe pelo menos uma variável sem valor")});
        QVERIFY(!motor->isVisible());
        QVERIFY(main->isVisible());
    }
    motor->hide();
}

// ---- Exit ----

void TestPrincipal::exitCommands_data() {
    QTest::addColumn<QString>("command");
    // Whether the command starts the exit. Sobre opens the same About window but leaves the main
    // window visible and ExitRequested false.
    QTest::addColumn<bool>("exits");
    QTest::newRow("close box") << "close" << true;
    QTest::newRow("menu Sair") << "menu" << true;
    QTest::newRow("Ctrl+X from an edit box") << "ctrlx" << true;
    QTest::newRow("toolbar") << "toolbar" << true;
    QTest::newRow("Sobre") << "sobre" << false;
}

void TestPrincipal::exitCommands() {
    QFETCH(QString, command);
    QFETCH(bool, exits);
    newProject();
    // close() returns false because the window refuses the close event: it hides itself and shows
    // the About window instead.
    if (command == "close")
        QVERIFY(!main->close());
    else if (command == "menu")
        main->Sair1->trigger();
    else if (command == "ctrlx") {
        main->DBEdit3->setFocus();
        QTRY_VERIFY(main->DBEdit3->hasFocus());
        QTest::keyClicks(main->DBEdit3, QStringLiteral("12"));
        // With the text selected, Ctrl+X would normally cut it. The selection makes the final
        // check meaningful: the 12 can survive only if the shortcut reached the exit command and
        // not the box.
        main->DBEdit3->selectAll();
        QTest::keyClick(main->DBEdit3, Qt::Key_X, Qt::ControlModifier);
    } else if (command == "toolbar")
        QTest::mouseClick(main->SpeedButton3, Qt::LeftButton);
    else
        main->Sobre2->trigger();
    QVERIFY(FSobre->isVisible());
    QCOMPARE(main->isVisible(), !exits);
    QCOMPARE(ExitRequested, exits);
    QCOMPARE(quits, 0); // the About window ends the program, not the main window
    if (command == "ctrlx")
        QCOMPARE(main->DBEdit3->text(), QStringLiteral("12")); // the text was not cut
}

void TestPrincipal::closesWhenProgramEnds() {
    // As the About window ends the program the toolkit closes every window: the main window must close
    // then, or the end would be refused.
    main->programEnding();
    // The same call that exitCommands expects to be refused is accepted after programEnding, and
    // it neither shows the About window nor raises the exit flag.
    QVERIFY(main->close());
    QVERIFY(!FSobre->isVisible());
    QVERIFY(!ExitRequested);
}

// ---- Commit on leaving ----

void TestPrincipal::leavingBoxStoresRecord_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored"); // PPAL read back from the file; blank reads 0
    // Passing through the box is enough to store the record, even with nothing typed.
    QTest::newRow("without typing") << "" << 0.0;
    QTest::newRow("a price with the comma") << "2,5" << 2.5;
}

void TestPrincipal::leavingBoxStoresRecord() {
    QFETCH(QString, typed);
    QFETCH(double, stored);
    newProject();
    Table& t = project->Table1;
    // The starting point is a record still being inserted, with none stored. Leaving the box must
    // store it and go on editing that same record, so afterwards the count is 1 and the mode is
    // Edit.
    QCOMPARE(t.mode(), Table::Mode::Insert);
    QCOMPARE(t.recordCount(), 0);

    main->DBEdit3->setFocus();
    QTRY_VERIFY(main->DBEdit3->hasFocus());
    QTest::keyClicks(main->DBEdit3, typed);
    QTest::keyClick(main->DBEdit3, Qt::Key_Tab);
    QVERIFY(!main->DBEdit3->hasFocus());
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.mode(), Table::Mode::Edit);
    QVERIFY(messages.errors.isEmpty());

    // The record reached the file: another reader sees it, MOTOR included.
    Table reader("reader", mainTableColumns());
    // The project still has the file open here, so the record must have been written on leaving
    // the box and not only when the table closes.
    reader.setFileName(dir->filePath(QStringLiteral("campo.jrv")));
    reader.open();
    QCOMPARE(reader.recordCount(), 1);
    QCOMPARE(reader.asFloat("PPAL"), stored);
    QCOMPARE(reader.asInteger("MOTOR"), 100);
}

void TestPrincipal::leavingBoxWithoutProject() {
    main->DBEdit1->setFocus();
    QTest::keyClick(main->DBEdit1, Qt::Key_Tab);
    QVERIFY(!project->Table1.isOpen());
    QVERIFY(messages.errors.isEmpty());
    QVERIFY(messages.messages.isEmpty());
    // With no table open the question still gets an answer instead of an error, and the answer is
    // that a value is missing.
    QVERIFY(main->VariavelSemValor());
}

// ---- Labour panel and tab order ----

void TestPrincipal::labourPanelOpensAndCloses() {
    newProject();
    QVERIFY(main->Panel7->isHidden());
    QTest::mouseClick(main->Button1, Qt::LeftButton);
    QVERIFY(main->Panel7->isVisible());
    QTRY_VERIFY(main->DBEdit6->hasFocus());
    // The three buttons outside the panel are locked while it is open and released again by its
    // close button.
    QVERIFY(!main->Button1->isEnabled());
    QVERIFY(!main->Button4->isEnabled());
    QVERIFY(!main->Button5->isEnabled());
    QCOMPARE(main->Panel7->palette().color(QPalette::Window), QColor(206, 206, 206));

    // Tab order in the panel: SALARIO, NFUN, INSS, FERIAS, SAL13, INSS13, "Fechar".
    main->DBEdit5->setFocus();
    // The panel opens with the focus on DBEdit6, the third box in tab order, so the walk is
    // started from DBEdit5 explicitly.
    QTRY_VERIFY(main->DBEdit5->hasFocus());
    // The numbers in the names do not follow the tab order: after DBEdit5 comes DBEdit7 and only
    // then DBEdit6.
    const std::vector<QWidget*> order = {main->DBEdit7, main->DBEdit6,  main->DBEdit8,
                                         main->DBEdit9, main->DBEdit10, main->Button2};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    QTest::mouseClick(main->Button2, Qt::LeftButton);
    QVERIFY(main->Panel7->isHidden());
    QVERIFY(main->Button1->isEnabled());
    QVERIFY(main->Button4->isEnabled());
    QVERIFY(main->Button5->isEnabled());
}

void TestPrincipal::helpAndFormulas_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Ajuda button") << "Button3";
    QTest::newRow("menu Help") << "Help1";
    QTest::newRow("menu Fórmulas") << "Frmulas1";
}

void TestPrincipal::helpAndFormulas() {
    QFETCH(QString, command);
    const auto run = [&] {
        if (command == "Button3")
            QTest::mouseClick(main->Button3, Qt::LeftButton);
        else if (command == "Help1")
            main->Help1->trigger();
        else
            main->Frmulas1->trigger();
    };
    // Twice: the one window is brought up again, never a second one.
    run();
    run();
    QVERIFY(main->isVisible());
    QVERIFY(!ExitRequested);
    if (command == "Frmulas1") {
        QVERIFY(FFormulas->isVisible());
        int formulasWindows = 0;
        // The list of top-level widgets includes hidden ones, so a second formulas window would be
        // counted even if it were not visible.
        for (QWidget* w : QApplication::topLevelWidgets())
            formulasWindows += qobject_cast<TFFormulas*>(w) ? 1 : 0;
        QCOMPARE(formulasWindows, 1);
        FFormulas->hide();
    } else {
        QTextBrowser* help = helpWindow();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // The page shown must be the main window's own topic, found by turning its help context
        // into an anchor.
        QCOMPARE(help->source().fragment(), helpAnchor(TFPrincipal::HelpContext));
        QVERIFY(help->windowTitle().contains(QStringLiteral("Help.hlp")));
        help->hide();
    }
}

void TestPrincipal::tabOrder() {
    newProject();
    // Choosing a factor makes the level box visible, so that Tab stops at it, and makes item 4 the
    // checked one, through which Tab enters the radio group.
    QTest::mouseClick(main->RadioItems[4], Qt::LeftButton);
    main->Button8->setFocus();
    QTRY_VERIFY(main->Button8->hasFocus());
    // The cover lies over the right half after New, yet the boxes beneath it keep their places in
    // the order: being covered does not take a control out of the tab chain.
    const std::vector<QWidget*> order = {main->Button3, main->DBEdit1, main->DBEdit2,   main->DBEdit12,
                                         main->DBEdit3, main->Button1, main->DBEdit4,   main->DBEdit11,
                                         main->Button5, main->Button4, main->SpinEdit1, main->RadioItems[4]};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
