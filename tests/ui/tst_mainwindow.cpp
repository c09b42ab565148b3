// The main window driven through its real controls: the cover panel, the factor choice and level count, the
// checks before the motor windows, the exit command and the commit of the base inputs on leaving a box.
#include "costmodel/evaluation.h"
#include "project/columns.h"
#include "project/projectlock.h"
#include "project/projecttables.h"
#include "tests/fixtures/keyboardwalk.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/fixtures/scripteddialogs.h"
#include "ui/aboutwindow.h"
#include "ui/boundcontrols.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/formulaswindow.h"
#include "ui/helpviewer.h"
#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/recentprojects.h"
#include "ui/resultswindow.h"
#include "ui/variableswindow.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QToolButton>

#include <memory>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jaravel;
using jaravel::testing::ScriptedDialogs;
using jaravel::testing::walkTabOrder;

Q_DECLARE_METATYPE(jaravel::Motor)

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The eleven base inputs the motor buttons check, plus LUC, which they do not.
const char* const baseColumns[] = {"INSS", "FERIAS",  "SAL13",   "INSS13", "PRODMI", "PRODMA",
                                   "PPAL", "DIASMES", "SALARIO", "NFUN",   "MANUT",  "LUC"};

// The control of `window` named `name`. A name the window does not have is a fault of the test itself:
// stop there rather than dereference nothing.
template <typename T = QWidget> T* control(const QObject* window, const char* name) {
    T* found = jaravel::testing::child<T>(window, name);
    if (!found)
        qFatal("no %s named %s", T::staticMetaObject.className(), name);
    return found;
}

} // namespace

class TestMainWindow : public QObject {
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
    void levelCountStepsFromTypedCount_data();
    void levelCountStepsFromTypedCount();
    void buildProbeHearsEachPart();

    void variablesWithoutFactorRefused();
    void variablesWithoutProjectRefused();
    void motorButtons_data();
    void motorButtons();
    void rangeCheckedWhereTyped_data();
    void rangeCheckedWhereTyped();
    void labourSalaryIsAnnual();
    void productivityRangeWhereTyped_data();
    void productivityRangeWhereTyped();
    void commandsLeaveTheBoxFirst_data();
    void commandsLeaveTheBoxFirst();

    void exitCommands_data();
    void exitCommands();
    void closesWhenProgramEnds();

    void leavingBoxStoresRecord_data();
    void leavingBoxStoresRecord();
    void leavingBoxWithoutProject();

    void labourPanelOpensAndCloses();
    void labourPanelMadeOnFirstUse_data();
    void labourPanelMadeOnFirstUse();
    void helpAndFormulas_data();
    void helpAndFormulas();
    void tabOrder_data();
    void tabOrder();
    void startHintUntilAProjectIsOpen();

    void firstTabAtStartReachesNothingCovered();
    void focusLeavesTheCoveredVariablesButton();
    void levelsDroppedOnlyWhenAsked_data();
    void levelsDroppedOnlyWhenAsked();
    void titleNamesTheOpenProject();
    void recentProjectsInTheFileMenu();
    void missingRecentProjectLeavesTheList();
    void recentProjectThatDoesNotOpenNow_data();
    void recentProjectThatDoesNotOpenNow();
    void recentProjectOpenedByARelativeName();
    void boxesHaveAccessibleNames();
    void projectNamedAtStartKeepsTheCoverAside();
    void f1OpensHelpInEveryWindow_data();
    void f1OpensHelpInEveryWindow();
    void openRestoresTheLastEvaluation_data();
    void openRestoresTheLastEvaluation();
    void reopenNeedsAProject();
    void keysInAndOutOfTextBoxes_data();
    void keysInAndOutOfTextBoxes();

private:
    void newProject(const QString& name = QStringLiteral("campo.jrv"));
    void fillBaseInputs();
    void showAndActivate(QWidget* w);
    // Chooses factor `k`, opens "Variáveis" and leaves the entry window without values: the cover stands on
    // the left half, where it stays while the user works on the right.
    void coverLeftHalf(int k = 0);
    // The factor tables' single values of the worked example, and `levels` as the chosen factor's levels.
    void fillFactors(Factor chosen, const std::vector<double>& levels);
    QStringList recentMenuTexts() const;
    void forgetRecentProjects();
    template <typename T = QWidget> T* ctl(const char* name) const { return control<T>(main, name); }
    QRadioButton* factorItem(int k) const {
        return ctl<QRadioButton>(QStringLiteral("factorItem%1").arg(k).toLatin1().constData());
    }
    QSpinBox* levelCountBox() const { return ctl<QSpinBox>("levelCountBox"); }
    // With a new project open and the first factor chosen, `typed` in place of the level count's text.
    void typeLevelCount(const QString& typed) {
        newProject();
        QTest::mouseClick(factorItem(0), Qt::LeftButton);
        QSpinBox* levels = levelCountBox();
        levels->setFocus();
        QTRY_VERIFY(levels->hasFocus());
        levels->selectAll();
        QTest::keyClick(levels, Qt::Key_Delete);
        QTest::keyClicks(levels, typed);
    }
    // `typed` in place of the box's text, then Tab: `message` said (none when empty), the focus kept in the
    // box with a message, and the box still showing what was typed.
    void typeAndLeave(BoundEdit* box, const QString& typed, const QString& message) {
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, typed);
        QTest::keyClick(box, Qt::Key_Tab);
        QCOMPARE(dialogs->messages, message.isEmpty() ? QStringList() : QStringList{message});
        if (!message.isEmpty())
            QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->text(), typed);
    }
    // The chosen factor's place in the list, -1 for none.
    int chosenFactor() const {
        const std::optional<Factor> k = main->choice().factor;
        return k ? factorIndex(*k) : -1;
    }
    Table& mainTable() { return program->tables().mainTable(); }
    QRect coverRect() const { return ctl("coverPanel")->geometry(); }
    // Whether a click on the middle of `w` reaches it, or lands on the cover panel above it.
    bool reachable(QWidget* w) const {
        QWidget* client = ctl("client");
        QWidget* hit = client->childAt(w->mapTo(client, w->rect().center()));
        return hit == w || w->isAncestorOf(hit);
    }

    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<Program> program;
    MainWindow* main = nullptr;
    int programEnds = 0;
};

void TestMainWindow::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

void TestMainWindow::init() {
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    dialogs = std::make_unique<ScriptedDialogs>();
    programEnds = 0;
    program = std::make_unique<Program>(*dialogs);
    connect(program.get(), &Program::finished, this, [this] { ++programEnds; });
    program->start();
    main = &program->mainWindow();
    showAndActivate(main);
}

void TestMainWindow::cleanup() {
    main = nullptr;
    program.reset();
    dialogs.reset();
    dir.reset();
}

void TestMainWindow::showAndActivate(QWidget* w) {
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
}

void TestMainWindow::newProject(const QString& name) {
    dialogs->files.push_back(dir->filePath(name));
    QTest::keyClick(main, Qt::Key_N, Qt::ControlModifier);
    QVERIFY(mainTable().isOpen());
}

void TestMainWindow::coverLeftHalf(int k) {
    QTest::mouseClick(factorItem(k), Qt::LeftButton);
    QTimer::singleShot(0, this, [this] { program->variablesWindow().hide(); });
    QTest::mouseClick(ctl("variablesButton"), Qt::LeftButton);
    showAndActivate(main);
    QCOMPARE(coverRect(), QRect(0, 39, 310, 373));
}

void TestMainWindow::fillFactors(Factor chosen, const std::vector<double>& levels) {
    for (Factor k : allFactors) {
        Table& t = program->tables().factorTable(k);
        const std::string_view column = factorInfo(k).valueColumn;
        if (k != chosen) {
            t.edit();
            t.setFloat(column, testing::workedFactorValues[static_cast<std::size_t>(factorIndex(k))]);
            t.storeAndEdit();
            continue;
        }
        for (std::size_t row = 0; row < levels.size(); ++row) {
            t.moveTo(static_cast<int>(row));
            t.edit();
            t.setFloat(column, levels[row]);
            t.post();
        }
        t.first();
        t.edit();
    }
}

QStringList TestMainWindow::recentMenuTexts() const {
    QStringList texts;
    for (QAction* a : ctl<QMenu>("fileMenu")->actions())
        if (a->objectName().startsWith(QLatin1String("recentProjectAction")))
            texts << a->text();
    return texts;
}

void TestMainWindow::forgetRecentProjects() {
    RecentProjects recent;
    for (const QString& old : recent.list())
        recent.remove(old);
}

void TestMainWindow::fillBaseInputs() {
    Table& t = mainTable();
    double v = 1.0;
    for (const char* column : baseColumns)
        t.setFloat(column, v++);
}

// ---- Layout ----

void TestMainWindow::controlsStandWhereTheyBelong_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<QString>("text");
    QTest::newRow("toolbarFrame") << "toolbarFrame" << QRect(0, 0, 681, 41) << QString();
    QTest::newRow("newToolButton") << "newToolButton" << QRect(8, 8, 25, 25) << u8("Criar novo Arquivo");
    QTest::newRow("openToolButton") << "openToolButton" << QRect(43, 8, 25, 25) << u8("Abrir Arquivo");
    QTest::newRow("reopenToolButton")
        << "reopenToolButton" << QRect(77, 8, 25, 25) << u8("Reabrir o arquivo atual");
    QTest::newRow("deleteToolButton")
        << "deleteToolButton" << QRect(112, 8, 25, 25) << u8("Apagar o arquivo");
    QTest::newRow("exitToolButton") << "exitToolButton" << QRect(147, 8, 25, 25) << u8("Sair do Aplicativo");
    QTest::newRow("factorGroup") << "factorGroup" << QRect(0, 72, 305, 305) << QString();
    QTest::newRow("levelCountBox") << "levelCountBox" << QRect(248, 90, 49, 22) << QString();
    QTest::newRow("helpButton") << "helpButton" << QRect(56, 384, 75, 25) << u8("Ajuda");
    QTest::newRow("variablesButton") << "variablesButton" << QRect(184, 384, 75, 25) << u8("Variáveis");
    QTest::newRow("productivityFrame") << "productivityFrame" << QRect(312, 48, 313, 81) << QString();
    QTest::newRow("profitabilityFrame") << "profitabilityFrame" << QRect(311, 136, 313, 33) << QString();
    QTest::newRow("priceFrame") << "priceFrame" << QRect(312, 176, 313, 33) << QString();
    QTest::newRow("labourButtonFrame") << "labourButtonFrame" << QRect(312, 216, 313, 41) << QString();
    QTest::newRow("labourButton") << "labourButton" << QRect(328, 224, 289, 25) << u8("Custo da Mão de Obra");
    QTest::newRow("maintenanceFrame") << "maintenanceFrame" << QRect(312, 272, 313, 33) << QString();
    QTest::newRow("operatingDaysFrame") << "operatingDaysFrame" << QRect(312, 312, 313, 33) << QString();
    QTest::newRow("motorButtonsFrame") << "motorButtonsFrame" << QRect(311, 352, 313, 41) << QString();
    QTest::newRow("dieselButton") << "dieselButton" << QRect(344, 360, 81, 25) << u8("Motor Diesel");
    QTest::newRow("electricButton") << "electricButton" << QRect(496, 360, 81, 25) << u8("Motor elétrico");
    QTest::newRow("labourPanel") << "labourPanel" << QRect(311, 40, 321, 353) << QString();
}

void TestMainWindow::controlsStandWhereTheyBelong() {
    QFETCH(QString, control);
    QFETCH(QRect, rect);
    QFETCH(QString, text);
    // The labour panel is made when first needed; asking for the bound boxes makes it.
    main->boundEdits();
    QWidget* w = main->findChild<QWidget*>(control);
    QVERIFY(w);
    QCOMPARE(w->geometry(), rect);
    if (auto* button = qobject_cast<QPushButton*>(w))
        QCOMPARE(button->text(), text);
    else if (auto* tool = qobject_cast<QToolButton*>(w))
        QCOMPARE(tool->toolTip(), text);
    QCOMPARE(ctl("client")->size(), QSize(632, 434));
    QCOMPARE(main->windowTitle(), u8("Avaliação Econômica da Irrigação na Jaravel"));
}

void TestMainWindow::menuItemsAndShortcuts_data() {
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QKeySequence>>("shortcuts"); // the one the menu shows first
    QTest::addColumn<QString>("menu");
    using Keys = QList<QKeySequence>;
    QTest::newRow("Novo") << "newAction" << u8("&Novo") << Keys{QKeySequence(Qt::CTRL | Qt::Key_N)}
                          << "fileMenu";
    QTest::newRow("Abrir") << "openAction" << u8("A&brir")
                           << Keys{QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::CTRL | Qt::Key_B)}
                           << "fileMenu";
    QTest::newRow("Reabrir") << "reopenAction" << u8("&Reabrir") << Keys{QKeySequence(Qt::CTRL | Qt::Key_R)}
                             << "fileMenu";
    // Deleting a project has no key.
    QTest::newRow("Apagar") << "deleteAction" << u8("A&pagar") << Keys{} << "fileMenu";
    QTest::newRow("Sair") << "exitAction" << u8("&Sair")
                          << Keys{QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_X)}
                          << "fileMenu";
    QTest::newRow("Help") << "helpAction" << u8("Help") << Keys{} << "helpMenu";
    QTest::newRow("Formulas") << "formulasAction" << u8("Fórmulas") << Keys{} << "helpMenu";
    QTest::newRow("Sobre") << "aboutAction" << u8("Sobre") << Keys{} << "helpMenu";
}

void TestMainWindow::menuItemsAndShortcuts() {
    QFETCH(QString, action);
    QFETCH(QString, text);
    QFETCH(QList<QKeySequence>, shortcuts);
    QFETCH(QString, menu);
    QAction* a = main->findChild<QAction*>(action);
    QVERIFY(a);
    QCOMPARE(a->text(), text);
    QCOMPARE(a->shortcuts(), shortcuts);
    auto* fileMenu = ctl<QMenu>("fileMenu");
    auto* helpMenu = ctl<QMenu>("helpMenu");
    QCOMPARE((menu == "fileMenu" ? fileMenu : helpMenu)->actions().contains(a), true);
    QCOMPARE(fileMenu->title(), u8("&Arquivo"));
    QCOMPARE(helpMenu->title(), u8("Ajuda"));
}

// ---- Cover panel ----

void TestMainWindow::coverFollowsNewAndVariables() {
    auto* titlePicture = ctl<QLabel>("titlePicture");
    auto* fruitPicture = ctl<QLabel>("fruitPicture");
    auto* plantsPicture = ctl<QLabel>("plantsPicture");
    auto* variablesButton = ctl<QPushButton>("variablesButton");
    auto* minProductivity = ctl<QLineEdit>("minProductivityEdit");

    // At start: the title picture over everything below the toolbar; no factor, level count hidden.
    QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
    QVERIFY(titlePicture->isVisible());
    QCOMPARE(chosenFactor(), -1);
    QVERIFY(levelCountBox()->isHidden());
    QVERIFY(!reachable(factorItem(0)));
    QVERIFY(!reachable(variablesButton));
    QVERIFY(!reachable(minProductivity));

    // New from the toolbar: right half, young plants only; the tariff buttons are released.
    auto* greenTariff = control<QToolButton>(&program->electricMotorWindow(), "greenTariffButton");
    greenTariff->setChecked(true);
    dialogs->files.push_back(dir->filePath(QStringLiteral("campo.jrv")));
    QTest::mouseClick(ctl<QToolButton>("newToolButton"), Qt::LeftButton);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    QVERIFY(!titlePicture->isVisible());
    QVERIFY(!fruitPicture->isVisible());
    QVERIFY(plantsPicture->isVisible());
    QCOMPARE(plantsPicture->geometry(), ctl<QFrame>("coverPanel")->contentsRect());
    QVERIFY(reachable(factorItem(0)));
    QVERIFY(reachable(variablesButton));
    QVERIFY(reachable(ctl("helpButton")));
    QVERIFY(!reachable(minProductivity));
    QVERIFY(!reachable(ctl("electricButton")));
    QVERIFY(!greenTariff->isChecked());
    QCOMPARE(mainTable().asInteger("MOTOR"), 100);

    // "Variáveis" with a factor: left half, fruit bunches only, while the entry window is up and after it.
    QTest::mouseClick(factorItem(3), Qt::LeftButton);
    QCOMPARE(chosenFactor(), 3);
    QVERIFY(reachable(levelCountBox()));
    QRect during;
    bool fruitDuring = false;
    QTimer::singleShot(0, this, [&] {
        during = coverRect();
        fruitDuring = fruitPicture->isVisible() && !plantsPicture->isVisible() && !titlePicture->isVisible();
        program->variablesWindow().hide(); // ends the modal loop without the values the entry window asks for
    });
    QTest::mouseClick(variablesButton, Qt::LeftButton);
    QCOMPARE(during, QRect(0, 39, 310, 373));
    QVERIFY(fruitDuring);
    // Closing the modal entry window is no activation: the cover stays on the left half.
    showAndActivate(main);
    QCOMPARE(coverRect(), QRect(0, 39, 310, 373));
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!reachable(levelCountBox()));
    QVERIFY(!reachable(factorItem(3)));
    QVERIFY(!reachable(variablesButton));
    QVERIFY(reachable(minProductivity));
    QVERIFY(reachable(ctl("labourButton")));
    QVERIFY(reachable(ctl("electricButton")));
    QVERIFY(reachable(ctl("dieselButton")));
}

void TestMainWindow::coverOnComingBack_data() {
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("counts");
    QTest::newRow("formulas window") << "formulas" << true;
    QTest::newRow("About window") << "about" << true;
    QTest::newRow("electric motor window") << "electric" << true;
    QTest::newRow("diesel motor window") << "diesel" << true;
    QTest::newRow("main window shown again by another") << "shown again" << true;
    QTest::newRow("help window") << "help" << false;
    QTest::newRow("window of no program's own") << "foreign" << false;
}

void TestMainWindow::coverOnComingBack() {
    QFETCH(QString, from);
    QFETCH(bool, counts);
    newProject();
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));

    QWidget foreign;
    QWidget* other = nullptr;
    if (from == "formulas")
        other = &program->formulasWindow();
    else if (from == "about")
        other = &program->aboutWindow();
    else if (from == "electric")
        other = &program->electricMotorWindow();
    else if (from == "diesel")
        other = &program->dieselMotorWindow();
    else if (from == "help") {
        QTest::mouseClick(ctl<QPushButton>("helpButton"), Qt::LeftButton);
        other = program->help().window();
        QVERIFY(other);
    } else
        other = &foreign;
    if (from == "shown again") {
        // The results window's "Fechar" makes the hidden main window visible.
        main->hide();
        control<QPushButton>(&program->resultsWindow(), "closeButton")->click();
        QVERIFY(main->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(main));
        QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
        return;
    }
    showAndActivate(other);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    showAndActivate(main);
    if (counts) {
        QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
        QVERIFY(ctl("titlePicture")->isVisible());
        // The plants picture keeps its visibility under the title picture.
        QVERIFY(ctl("plantsPicture")->isVisible());
    } else {
        QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    }
    other->hide();
}

void TestMainWindow::openMovesCoverAndKeepsTariff() {
    newProject();
    // Back to the title picture, then open the project just made.
    showAndActivate(&program->formulasWindow());
    showAndActivate(main);
    QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
    auto* conventionalTariff =
        control<QToolButton>(&program->electricMotorWindow(), "conventionalTariffButton");
    conventionalTariff->setChecked(true);
    dialogs->files.push_back(dir->filePath(QStringLiteral("campo.jrv")));
    QTest::keyClick(main, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    // The tariff buttons show the project opened: a new project's MOTOR (100) chooses none.
    QVERIFY(!conventionalTariff->isChecked());
    QVERIFY(dialogs->messages.isEmpty());

    // A failed Open leaves the cover where it was.
    showAndActivate(&program->formulasWindow());
    showAndActivate(main);
    dialogs->files.push_back(dir->filePath(QStringLiteral("nada.jrv")));
    QTest::keyClick(main, Qt::Key_B, Qt::ControlModifier);
    QCOMPARE(dialogs->messages, QStringList{u8("Tabela inapropriada!\nnada.jrv: não existe")});
    QCOMPARE(coverRect(), QRect(0, 39, 640, 373));
}

// ---- Factor choice and level count ----

void TestMainWindow::factorChoicePlacesAndResetsLevelCount_data() {
    QTest::addColumn<int>("factor");
    QTest::addColumn<int>("offset");
    QTest::newRow("evapotranspiração") << 0 << 16;
    QTest::newRow("meses") << 1 << 47;
    QTest::newRow("juros") << 5 << 175;
    QTest::newRow("água") << 6 << 202;
    QTest::newRow("área") << 7 << 233;
    QTest::newRow("horas") << 8 << 266;
}

void TestMainWindow::factorChoicePlacesAndResetsLevelCount() {
    QFETCH(int, factor);
    QFETCH(int, offset);
    QSpinBox* levels = levelCountBox();
    QWidget* factorGroup = ctl("factorGroup");
    // A level count set for another factor first.
    const int previous = factor == 2 ? 3 : 2;
    QTest::mouseClick(factorItem(previous), Qt::LeftButton);
    levels->setValue(6);
    QCOMPARE(main->choice().levels, 6);

    QTest::mouseClick(factorItem(factor), Qt::LeftButton);
    QCOMPARE(chosenFactor(), factor);
    QVERIFY(levels->isVisible());
    QCOMPARE(levels->pos(), QPoint(factorGroup->x() + 248, factorGroup->y() + offset));
    QCOMPARE(levels->value(), 1);
    QCOMPARE(levels->text(), QStringLiteral("1"));
    QCOMPARE(main->choice().levels, 1);
}

void TestMainWindow::levelCountClampedOnLeaving_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("level");
    QTest::newRow("within range") << "5" << 5;
    QTest::newRow("above: nearer bound") << "12" << 8;
    QTest::newRow("zero") << "0" << 1;
    QTest::newRow("negative") << "-3" << 1;
    QTest::newRow("empty counts as 1") << "" << 1;
    QTest::newRow("sign alone") << "-" << 1;
    QTest::newRow("huge") << "99999999999999999999" << 8;
    QTest::newRow("letters refused as typed") << "x7" << 7;
}

void TestMainWindow::levelCountClampedOnLeaving() {
    QFETCH(QString, typed);
    QFETCH(int, level);
    QSpinBox* levels = levelCountBox();
    // With a project open the factor list is uncovered: Tab from the box reaches the list.
    typeLevelCount(typed);
    // The other windows read the count while the box still has the typed text.
    QCOMPARE(main->choice().levels, level);
    QTest::keyClick(levels, Qt::Key_Tab);
    QVERIFY(!levels->hasFocus());
    QCOMPARE(levels->value(), level);
    QCOMPARE(levels->text(), QString::number(level));
    QCOMPARE(main->choice().levels, level);
}

void TestMainWindow::levelCountStepsFromTypedCount_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("level");
    QTest::newRow("within range, up") << "5" << int(Qt::Key_Up) << 6;
    QTest::newRow("above, down from the nearer bound") << "12" << int(Qt::Key_Down) << 7;
    QTest::newRow("above, up stays at the bound") << "12" << int(Qt::Key_Up) << 8;
    QTest::newRow("zero, up from the nearer bound") << "0" << int(Qt::Key_Up) << 2;
    QTest::newRow("negative, up") << "-3" << int(Qt::Key_Up) << 2;
    QTest::newRow("empty, up") << "" << int(Qt::Key_Up) << 2;
    QTest::newRow("huge, down") << "99999999999999999999" << int(Qt::Key_Down) << 7;
}

// An arrow key in the box steps from the level count the typed text stands for, brought into 1..8 first.
void TestMainWindow::levelCountStepsFromTypedCount() {
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(int, level);
    QSpinBox* levels = levelCountBox();
    typeLevelCount(typed);
    QTest::keyClick(levels, static_cast<Qt::Key>(key));
    QCOMPARE(levels->value(), level);
    QCOMPARE(main->choice().levels, level);
    QTest::keyClick(levels, Qt::Key_Tab);
    QCOMPARE(levels->value(), level);
    QCOMPARE(levels->text(), QString::number(level));
}

// A probe handed to a window hears each part of its build once, in order, the last when the window is whole;
// a window made without one (as the program makes its own) tells the earlier probe nothing.
void TestMainWindow::buildProbeHearsEachPart() {
    QStringList parts;
    const QStringList expected = {"frame", "menu", "toolbar", "factorChoice", "inputs", "cover", "keyboard"};
    {
        const MainWindow::BuildProbe probe = [&parts](const char* part) {
            parts << QString::fromLatin1(part);
        };
        const MainWindow probed(program->tables(), program->files(), *dialogs, nullptr, probe);
        QCOMPARE(parts, expected);
    }
    const MainWindow plain(program->tables(), program->files(), *dialogs);
    QCOMPARE(parts, expected);
}

// ---- Checks before the other windows ----

void TestMainWindow::variablesWithoutFactorRefused() {
    newProject();
    QTest::mouseClick(ctl<QPushButton>("variablesButton"), Qt::LeftButton);
    QCOMPARE(dialogs->messages, QStringList{u8("Escolha um Fator Variável")});
    QVERIFY(!program->variablesWindow().isVisible());
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
}

void TestMainWindow::variablesWithoutProjectRefused() {
    // Reached with the keyboard under the cover before any New or Open: refused, no table touched.
    QTest::mouseClick(factorItem(1), Qt::LeftButton);
    QTest::mouseClick(ctl<QPushButton>("variablesButton"), Qt::LeftButton);
    QCOMPARE(dialogs->messages.size(), 1);
    QVERIFY(dialogs->messages.first().contains(u8("Nenhum arquivo aberto")));
    QVERIFY(!program->variablesWindow().isVisible());
    QVERIFY(!program->tables().table(3).isOpen());
}

void TestMainWindow::motorButtons_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<QString>("emptied"); // column left empty (or 0), "" for none
    QTest::addColumn<bool>("zero");       // 0 instead of blank
    QTest::addColumn<QString>("message"); // the value named, "" when the motor window opens
    QTest::newRow("elétrico, MANUT empty")
        << Motor::Electric << "MANUT" << false
        << u8("Valores Incompletos: falta Custo de Manutenção (% do Custo de Energia).");
    QTest::newRow("diesel, MANUT empty")
        << Motor::Diesel << "MANUT" << false
        << u8("Valores Incompletos: falta Custo de Manutenção (% do Custo de Energia).");
    // No maintenance is a value.
    QTest::newRow("diesel, MANUT 0") << Motor::Diesel << "MANUT" << true << QString();
    QTest::newRow("elétrico, INSS13 empty")
        << Motor::Electric << "INSS13" << false
        << u8("Valores Incompletos: falta INSS/FGTS sobre 13º e férias (% do salário).");
    QTest::newRow("diesel, PRODMI empty") << Motor::Diesel << "PRODMI" << false
                                          << u8("Valores Incompletos: falta Produtividade mínima (kg/ha).");
    QTest::newRow("elétrico, PRODMI 0")
        << Motor::Electric << "PRODMI" << true << u8("Produtividade mínima (kg/ha) deve ser maior que 0.");
    QTest::newRow("elétrico, LUC empty")
        << Motor::Electric << "LUC" << false << u8("Valores Incompletos: falta Lucratividade (%).");
    QTest::newRow("diesel, LUC 0") << Motor::Diesel << "LUC" << true
                                   << u8("Lucratividade (%) deve estar entre 1 e 100.");
    QTest::newRow("elétrico, SALARIO 0") << Motor::Electric << "SALARIO" << true
                                         << u8("salário anual/funcionário (R$/ano) deve ser maior que 0.");
    QTest::newRow("elétrico, all given") << Motor::Electric << "" << false << QString();
}

void TestMainWindow::motorButtons() {
    QFETCH(Motor, motor);
    QFETCH(QString, emptied);
    QFETCH(bool, zero);
    QFETCH(QString, message);
    newProject();
    fillBaseInputs();
    if (!emptied.isEmpty())
        mainTable().setValue(emptied.toStdString(), zero ? std::optional<double>(0) : std::nullopt);
    const bool electric = motor == Motor::Electric;
    QWidget* motorWindow = electric ? static_cast<QWidget*>(&program->electricMotorWindow())
                                    : static_cast<QWidget*>(&program->dieselMotorWindow());
    QTest::mouseClick(ctl<QPushButton>(electric ? "electricButton" : "dieselButton"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(motorWindow->isVisible());
        QVERIFY(!main->isVisible());
    } else {
        // The message names the first input missing or out of its range, and the focus goes into its box
        // (the labour panel opens for one of its boxes).
        QCOMPARE(dialogs->messages, QStringList{message});
        BoundEdit* box = nullptr;
        for (BoundEdit* b : main->boundEdits())
            if (b->dataField() == emptied.toStdString())
                box = b;
        QVERIFY(box);
        QVERIFY(box->hasFocus());
        QVERIFY(box->isVisible());
        QVERIFY(!motorWindow->isVisible());
        QVERIFY(main->isVisible());
    }
    motorWindow->hide();
}

// A value typed out of its range is named as its box is left; the box keeps the focus and the value typed.
void TestMainWindow::rangeCheckedWhereTyped_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when accepted without a word
    QTest::newRow("Lucratividade 150") << "profitabilityEdit"
                                       << "150" << u8("Lucratividade (%) deve estar entre 1 e 100.");
    QTest::newRow("Lucratividade 0") << "profitabilityEdit"
                                     << "0" << u8("Lucratividade (%) deve estar entre 1 e 100.");
    QTest::newRow("Lucratividade 100") << "profitabilityEdit"
                                       << "100" << QString();
    QTest::newRow("dias 32") << "operatingDaysEdit"
                             << "32" << u8("dias de operação/mês (dias) deve estar entre 1 e 31.");
    QTest::newRow("dias 31") << "operatingDaysEdit"
                             << "31" << QString();
    QTest::newRow("preço 0") << "priceEdit"
                             << "0" << u8("Preço do palmito de primeira (R$/kg) deve ser maior que 0.");
    QTest::newRow("manutenção 0") << "maintenanceEdit"
                                  << "0" << QString();
    QTest::newRow("manutenção -1") << "maintenanceEdit"
                                   << "-1"
                                   << u8("Custo de Manutenção (% do Custo de Energia) deve ser 0 ou mais.");
    QTest::newRow("salário 0") << "salaryEdit"
                               << "0" << u8("salário anual/funcionário (R$/ano) deve ser maior que 0.");
    // A box left blank is said when a motor window is asked for.
    QTest::newRow("Lucratividade em branco") << "profitabilityEdit"
                                             << "" << QString();
}

void TestMainWindow::rangeCheckedWhereTyped() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    newProject();
    fillBaseInputs();
    coverLeftHalf();
    // The labour panel's boxes are made as the panel first opens.
    auto* box = main->findChild<BoundEdit*>(edit);
    if (!box || !box->isVisible()) {
        QTest::mouseClick(ctl<QPushButton>("labourButton"), Qt::LeftButton);
        box = ctl<BoundEdit>(qPrintable(edit));
    }
    typeAndLeave(box, typed, message);
}

// The productivity range read the right way round where it is typed: leaving either box with a minimum
// above the maximum names both boxes and keeps the focus; the motor buttons refuse it with the same message,
// the focus in the minimum. A bound out of its own range is named once, by its own rule.
void TestMainWindow::productivityRangeWhereTyped_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");   // "" when accepted without a word
    QTest::addColumn<QString>("faultEdit"); // the box the motor button names
    const QString reversed =
        u8("Produtividade mínima (kg/ha) não pode ser maior que Produtividade máxima (kg/ha).");
    // The range stored: 1000 to 2500 kg/ha.
    QTest::newRow("minimum 3000") << "minProductivityEdit"
                                  << "3000" << reversed << "minProductivityEdit";
    QTest::newRow("maximum 500") << "maxProductivityEdit"
                                 << "500" << reversed << "minProductivityEdit";
    QTest::newRow("minimum equal to the maximum") << "minProductivityEdit"
                                                  << "2500" << QString() << QString();
    QTest::newRow("maximum -5") << "maxProductivityEdit"
                                << "-5" << u8("Produtividade máxima (kg/ha) deve ser maior que 0.")
                                << "maxProductivityEdit";
}

void TestMainWindow::productivityRangeWhereTyped() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    QFETCH(QString, faultEdit);
    newProject();
    fillBaseInputs();
    mainTable().setFloat("PRODMI", 1000);
    mainTable().setFloat("PRODMA", 2500);
    coverLeftHalf();
    auto* box = ctl<BoundEdit>(qPrintable(edit));
    typeAndLeave(box, typed, message);
    if (QTest::currentTestFailed())
        return;

    dialogs->forget();
    QWidget* electric = &program->electricMotorWindow();
    QTest::mouseClick(ctl<QPushButton>("electricButton"), Qt::LeftButton);
    if (message.isEmpty()) {
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(electric->isVisible());
        electric->hide();
        return;
    }
    // (A bound out of its own range is said again as the click takes the focus from its box.)
    QVERIFY(!dialogs->messages.isEmpty());
    QCOMPARE(dialogs->messages.last(), message);
    QVERIFY(!electric->isVisible());
    QVERIFY(main->isVisible());
    QTRY_VERIFY(ctl(qPrintable(faultEdit))->hasFocus());
}

// A command run from inside a box the user never left (a menu command, or a button that takes no focus as a
// key would run it) first leaves the box: the value typed is written and stored, and checked, before the
// command reads or closes the record; a text refused stops the command with its message.
void TestMainWindow::commandsLeaveTheBoxFirst_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message"); // "" when the command runs
    QTest::newRow("Novo, a price") << "new"
                                   << "priceEdit"
                                   << "3" << QString();
    QTest::newRow("Novo, not a number") << "new"
                                        << "priceEdit"
                                        << "3x" << invalidNumberMessage();
    QTest::newRow("Motor elétrico, a price") << "electric"
                                             << "priceEdit"
                                             << "3" << QString();
    QTest::newRow("Motor elétrico, a reversed range")
        << "electric"
        << "minProductivityEdit"
        << "3000" << u8("Produtividade mínima (kg/ha) não pode ser maior que Produtividade máxima (kg/ha).");
    QTest::newRow("Sair, not a number") << "exit"
                                        << "priceEdit"
                                        << "abc" << invalidNumberMessage();
}

void TestMainWindow::commandsLeaveTheBoxFirst() {
    QFETCH(QString, command);
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    newProject();
    fillBaseInputs();
    mainTable().storeAndEdit();
    const QString firstProject = dir->filePath(QStringLiteral("campo.jrv"));
    coverLeftHalf();
    auto* box = ctl<BoundEdit>(qPrintable(edit));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Backspace);
    QTest::keyClicks(box, typed);
    QVERIFY(box->isTextModified());

    QWidget* electric = &program->electricMotorWindow();
    if (command == "new") {
        dialogs->files.push_back(dir->filePath(QStringLiteral("outro.jrv")));
        ctl<QAction>("newAction")->trigger();
    } else if (command == "electric") {
        auto* button = ctl<QPushButton>("electricButton");
        button->setFocusPolicy(Qt::NoFocus);
        QTest::mouseClick(button, Qt::LeftButton);
    } else {
        ctl<QAction>("exitAction")->trigger();
    }
    QVERIFY2(dialogs->errors.isEmpty(), qPrintable(dialogs->errors.join(QLatin1Char('|'))));
    if (!message.isEmpty()) {
        QCOMPARE(dialogs->messages, QStringList{message});
        QVERIFY(main->isVisible());
        QTRY_VERIFY(box->hasFocus());
        QCOMPARE(box->text(), typed);
        QCOMPARE(QFileInfo(program->tables().mainTable().fileName()).fileName(), QStringLiteral("campo.jrv"));
        QVERIFY(!electric->isVisible());
        QVERIFY(!program->exitRequested());
        return;
    }
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    // The price typed reached the file of the project it was typed into.
    Table stored("stored", mainTable().columns());
    stored.setFileName(firstProject);
    stored.open();
    QCOMPARE(stored.rowValue(0, "PPAL"), std::optional<double>(3));
    stored.close();
    if (command == "new") {
        QCOMPARE(QFileInfo(mainTable().fileName()).fileName(), QStringLiteral("outro.jrv"));
    } else {
        QVERIFY(electric->isVisible());
        electric->hide();
    }
}

// The labour caption says what the model takes: a year's pay per employee, and how to get it from a
// monthly wage.
void TestMainWindow::labourSalaryIsAnnual() {
    QTest::mouseClick(ctl<QPushButton>("labourButton"), Qt::LeftButton);
    QCOMPARE(ctl<QLabel>("salaryLabel")->text(), u8("salário anual/funcionário"));
    QCOMPARE(ctl<QLabel>("salaryUnitLabel")->text(), u8("R$/ano"));
    auto* hint = ctl<QLabel>("salaryHintLabel");
    QVERIFY(hint->text().contains(u8("salário mensal × 12")));
    QCOMPARE(ctl("salaryEdit")->accessibleName(), u8("salário anual/funcionário (R$/ano)"));
    // The line stands under the boxes of its frame, inside the panel, above the charges.
    auto* panel = ctl<QFrame>("labourPanel");
    const QRect hintRect = hint->geometry();
    QVERIFY(hintRect.top() >= ctl("employeesEdit")->geometry().bottom());
    QVERIFY(hintRect.bottom() < ctl("chargesFrame")->geometry().top());
    QVERIFY(hintRect.right() < panel->width());
    QVERIFY(ctl("labourCloseButton")->geometry().bottom() < panel->height());
}

// ---- Exit ----

void TestMainWindow::exitCommands_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("exits");
    QTest::newRow("close box") << "close" << true;
    QTest::newRow("menu Sair") << "menu" << true;
    QTest::newRow("Ctrl+Q from an edit box") << "ctrlq" << true;
    QTest::newRow("toolbar") << "toolbar" << true;
    QTest::newRow("Sobre") << "about" << false;
}

void TestMainWindow::exitCommands() {
    QFETCH(QString, command);
    QFETCH(bool, exits);
    newProject();
    auto* price = ctl<QLineEdit>("priceEdit");
    if (command == "close")
        QVERIFY(!main->close());
    else if (command == "menu")
        ctl<QAction>("exitAction")->trigger();
    else if (command == "ctrlq") {
        price->setFocus();
        QTRY_VERIFY(price->hasFocus());
        QTest::keyClicks(price, QStringLiteral("12"));
        price->selectAll();
        QTest::keyClick(price, Qt::Key_Q, Qt::ControlModifier);
    } else if (command == "toolbar")
        QTest::mouseClick(ctl<QToolButton>("exitToolButton"), Qt::LeftButton);
    else
        ctl<QAction>("aboutAction")->trigger();
    AboutWindow& about = program->aboutWindow();
    QVERIFY(about.isVisible());
    QCOMPARE(main->isVisible(), !exits);
    QCOMPARE(program->exitRequested(), exits);
    // The exit command leaves the end to a click on the About window.
    QCOMPARE(about.endsProgramOnClick(), exits);
    QCOMPARE(programEnds, 0); // the About window ends the program, not the main window
    if (command == "ctrlq")
        QCOMPARE(price->text(), QStringLiteral("12")); // the box keeps its text
}

void TestMainWindow::closesWhenProgramEnds() {
    // As the About window ends the program the toolkit closes every window: the main window must close
    // then, or the end would be refused.
    AboutWindow& about = program->aboutWindow();
    QVERIFY(about.close());
    QCOMPARE(programEnds, 1);
    QVERIFY(main->close());
    QVERIFY(!about.isVisible());
    QVERIFY(!program->exitRequested());
}

// ---- Commit on leaving ----

void TestMainWindow::leavingBoxStoresRecord_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("stored"); // PPAL read back from the file; blank reads 0
    QTest::newRow("without typing") << "" << 0.0;
    QTest::newRow("a price with the comma") << "2,5" << 2.5;
}

void TestMainWindow::leavingBoxStoresRecord() {
    QFETCH(QString, typed);
    QFETCH(double, stored);
    newProject();
    Table& t = mainTable();
    QCOMPARE(t.mode(), Table::Mode::Insert);
    QCOMPARE(t.recordCount(), 0);

    auto* price = ctl<QLineEdit>("priceEdit");
    price->setFocus();
    QTRY_VERIFY(price->hasFocus());
    QTest::keyClicks(price, typed);
    QTest::keyClick(price, Qt::Key_Tab);
    QVERIFY(!price->hasFocus());
    QCOMPARE(t.recordCount(), 1);
    QCOMPARE(t.mode(), Table::Mode::Edit);
    QVERIFY(dialogs->errors.isEmpty());

    // The record reached the file: another reader sees it, MOTOR included.
    Table reader("reader", mainTableColumns());
    reader.setFileName(dir->filePath(QStringLiteral("campo.jrv")));
    reader.open();
    QCOMPARE(reader.recordCount(), 1);
    QCOMPARE(reader.asFloat("PPAL"), stored);
    QCOMPARE(reader.asInteger("MOTOR"), 100);
}

void TestMainWindow::leavingBoxWithoutProject() {
    auto* minProductivity = ctl<QLineEdit>("minProductivityEdit");
    minProductivity->setFocus();
    QTest::keyClick(minProductivity, Qt::Key_Tab);
    QVERIFY(!mainTable().isOpen());
    QVERIFY(dialogs->errors.isEmpty());
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(firstMissingBaseInput(program->tables()).has_value());
}

// ---- Labour panel and tab order ----

void TestMainWindow::labourPanelOpensAndCloses() {
    newProject();
    coverLeftHalf(); // the labour button stands on the right half, covered right after New
    auto* labourButton = ctl<QPushButton>("labourButton");
    auto* electricButton = ctl<QPushButton>("electricButton");
    auto* dieselButton = ctl<QPushButton>("dieselButton");
    // Not shown before its button is clicked (it is made then).
    const auto* before = main->findChild<QFrame*>(QStringLiteral("labourPanel"));
    QVERIFY(!before || before->isHidden());
    QTest::mouseClick(labourButton, Qt::LeftButton);
    auto* panel = ctl<QFrame>("labourPanel");
    auto* closeButton = ctl<QPushButton>("labourCloseButton");
    QVERIFY(panel->isVisible());
    QTRY_VERIFY(ctl("socialSecurityEdit")->hasFocus());
    QVERIFY(!labourButton->isEnabled());
    QVERIFY(!electricButton->isEnabled());
    QVERIFY(!dieselButton->isEnabled());
    QCOMPARE(panel->palette().color(QPalette::Window), QColor(206, 206, 206));

    // Tab order in the panel: SALARIO, NFUN, INSS, FERIAS, SAL13, INSS13, "Fechar".
    QWidget* salary = ctl("salaryEdit");
    salary->setFocus();
    QTRY_VERIFY(salary->hasFocus());
    const std::vector<QWidget*> order = {
        ctl("employeesEdit"),  ctl("socialSecurityEdit"),           ctl("holidayEdit"),
        ctl("thirteenthEdit"), ctl("thirteenthSocialSecurityEdit"), closeButton};
    for (QWidget* next : order) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), next);
    }

    QTest::mouseClick(closeButton, Qt::LeftButton);
    QVERIFY(panel->isHidden());
    QVERIFY(labourButton->isEnabled());
    QVERIFY(electricButton->isEnabled());
    QVERIFY(dieselButton->isEnabled());
}

// The labour panel is made the first time it is needed, not with the window. However it comes first, its
// boxes show the open project's stored values, a value typed in one is stored, and F1 there opens the main
// window's help.
void TestMainWindow::labourPanelMadeOnFirstUse_data() {
    QTest::addColumn<QString>("firstUse"); // what makes the panel first
    QTest::addColumn<QString>("blank");    // a labour value the stored project leaves blank, or ""
    QTest::addColumn<QString>("typedBox"); // the box typed into after the panel is shown
    QTest::newRow("its button, after Open") << "button"
                                            << ""
                                            << "holidayEdit";
    QTest::newRow("a motor button naming a blank labour value") << "motor"
                                                                << "SAL13"
                                                                << "thirteenthEdit";
    // Made and closed with an empty project, shown again after another project is opened.
    QTest::newRow("made before Open, shown after") << "before open"
                                                   << ""
                                                   << "salaryEdit";
}

void TestMainWindow::labourPanelMadeOnFirstUse() {
    QFETCH(QString, firstUse);
    QFETCH(QString, blank);
    QFETCH(QString, typedBox);
    const std::vector<std::pair<const char*, const char*>> boxes = {
        {"salaryEdit", "SALARIO"}, {"employeesEdit", "NFUN"},   {"socialSecurityEdit", "INSS"},
        {"holidayEdit", "FERIAS"}, {"thirteenthEdit", "SAL13"}, {"thirteenthSocialSecurityEdit", "INSS13"}};
    testing::ProjectLayout layout;
    layout.main["SALARIO"] = 14400;
    layout.main["NFUN"] = 0.25;
    layout.main["INSS"] = 21.5;
    layout.main["FERIAS"] = 3.5;
    layout.main["SAL13"] = 8.5;
    layout.main["INSS13"] = 2.5;
    if (!blank.isEmpty())
        layout.main.erase(blank.toStdString());
    const QString mainFile = dir->filePath(QStringLiteral("mao.jrv"));
    testing::writeProject(mainFile, layout);

    if (firstUse == "before open") {
        newProject();
        coverLeftHalf();
        QTest::mouseClick(ctl<QPushButton>("labourButton"), Qt::LeftButton);
        QCOMPARE(ctl<BoundEdit>("salaryEdit")->text(), QString());
        QTest::mouseClick(ctl<QPushButton>("labourCloseButton"), Qt::LeftButton);
    } else {
        QVERIFY(!main->findChild<QFrame*>(QStringLiteral("labourPanel")));
    }
    dialogs->files.push_back(mainFile);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(mainTable().isOpen());
    QCOMPARE(program->files().mainFile(), mainFile);
    if (firstUse != "before open")
        QVERIFY(!main->findChild<QFrame*>(QStringLiteral("labourPanel")));

    if (firstUse == "motor") {
        QTest::mouseClick(ctl<QPushButton>("electricButton"), Qt::LeftButton);
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY(ctl<BoundEdit>("thirteenthEdit")->hasFocus());
        // Opened while the cover stands on the right half since Open: the panel is under the cover, out of
        // the mouse's and the keyboard's reach, as every control there.
        for (const auto& [name, column] : boxes) {
            QVERIFY(!reachable(ctl(name)));
            QCOMPARE(ctl(name)->focusPolicy(), Qt::NoFocus);
        }
        dialogs->messages.clear();
        // "Variáveis" moves the cover aside.
        coverLeftHalf();
    } else {
        coverLeftHalf();
        QTest::mouseClick(ctl<QPushButton>("labourButton"), Qt::LeftButton);
        QTRY_VERIFY(ctl("socialSecurityEdit")->hasFocus());
    }
    QVERIFY(ctl<QFrame>("labourPanel")->isVisible());
    for (const auto& [name, column] : boxes) {
        auto* box = ctl<BoundEdit>(name);
        QCOMPARE(box->dataSource(), &program->tables().mainSource());
        QCOMPARE(box->dataField(), std::string(column));
        const auto stored = layout.main.find(column);
        QCOMPARE(box->text(), stored == layout.main.end() ? QString() : displayNumber(stored->second));
        QVERIFY(reachable(box));
        QVERIFY(box->focusPolicy() & Qt::TabFocus);
    }

    // A value typed in the panel is stored as its box is left, and F1 there opens the main window's help.
    auto* typed = ctl<BoundEdit>(qPrintable(typedBox));
    typed->setFocus();
    QTRY_VERIFY(typed->hasFocus());
    typed->selectAll();
    QTest::keyClicks(typed, QStringLiteral("7,25"));
    QTest::keyClick(typed, Qt::Key_Tab);
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    QTextBrowser* help = program->help().window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), helpAnchor(MainWindow::HelpContext));
    help->hide();
    program->files().closeProject();
    QVERIFY(program->files().openProject(mainFile));
    QCOMPARE(mainTable().value(typed->dataField()), std::optional<double>(7.25));
}

void TestMainWindow::helpAndFormulas_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("Ajuda button") << "helpButton";
    QTest::newRow("menu Help") << "helpAction";
    QTest::newRow("menu Fórmulas") << "formulasAction";
}

void TestMainWindow::helpAndFormulas() {
    QFETCH(QString, command);
    const auto run = [&] {
        if (command == "helpButton")
            QTest::mouseClick(ctl<QPushButton>("helpButton"), Qt::LeftButton);
        else
            ctl<QAction>(command.toLatin1().constData())->trigger();
    };
    // Twice: the one window is brought up again, never a second one.
    run();
    run();
    QVERIFY(main->isVisible());
    QVERIFY(!program->exitRequested());
    if (command == "formulasAction") {
        QVERIFY(program->formulasWindow().isVisible());
        int formulasWindows = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            formulasWindows += qobject_cast<FormulasWindow*>(w) ? 1 : 0;
        QCOMPARE(formulasWindows, 1);
        program->formulasWindow().hide();
    } else {
        QTextBrowser* help = program->help().window();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        // The menu's "Help" opens the guide at its contents, the window's button at the window's section.
        if (command == "helpAction") {
            QCOMPARE(help->source().fragment(), QString());
            QCOMPARE(help->verticalScrollBar()->value(), 0);
        } else {
            QCOMPARE(help->source().fragment(), helpAnchor(MainWindow::HelpContext));
            QVERIFY(help->verticalScrollBar()->value() > 0);
        }
        QCOMPARE(help->windowTitle(), u8("Ajuda do Jaravel"));
        help->hide();
    }
}

void TestMainWindow::tabOrder_data() {
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("backwards");    // Shift+Tab
    QTest::addColumn<QStringList>("order"); // names of the controls Tab reaches, in turn
    // Right after New the right half is covered: Tab goes round the left half only, the level count right
    // after the factor chosen.
    const QStringList left = {"factorItem4", "levelCountBox", "helpButton", "variablesButton"};
    QTest::newRow("right half covered") << "new"
                                        << "variablesButton" << false << left;
    QTest::newRow("right half covered, Shift+Tab")
        << "new"
        << "factorItem4" << true
        << QStringList{"variablesButton", "helpButton", "levelCountBox", "factorItem4"};
    // After "Variáveis" the left half is covered: Tab goes round the inputs on the right.
    const QStringList right = {"maxProductivityEdit", "profitabilityEdit", "priceEdit",
                               "labourButton",        "maintenanceEdit",   "operatingDaysEdit",
                               "dieselButton",        "electricButton",    "minProductivityEdit"};
    QTest::newRow("left half covered") << "variables"
                                       << "minProductivityEdit" << false << right;
    QTest::newRow("left half covered, Shift+Tab")
        << "variables"
        << "minProductivityEdit" << true
        << QStringList{"electricButton",    "dieselButton",        "operatingDaysEdit",
                       "maintenanceEdit",   "labourButton",        "priceEdit",
                       "profitabilityEdit", "maxProductivityEdit", "minProductivityEdit"};
    // The labour panel open: Tab stays in the panel.
    const QStringList panel = {"employeesEdit",  "socialSecurityEdit",           "holidayEdit",
                               "thirteenthEdit", "thirteenthSocialSecurityEdit", "labourCloseButton",
                               "salaryEdit"};
    QTest::newRow("labour panel") << "labour"
                                  << "salaryEdit" << false << panel;
    QTest::newRow("labour panel, Shift+Tab")
        << "labour"
        << "salaryEdit" << true
        << QStringList{"labourCloseButton", "thirteenthSocialSecurityEdit", "thirteenthEdit",
                       "holidayEdit",       "socialSecurityEdit",           "employeesEdit",
                       "salaryEdit"};
}

// Tab never stops on a control under the cover or under the open labour panel; every stop is on screen
// and shows that it has the focus.
void TestMainWindow::tabOrder() {
    QFETCH(QString, state);
    QFETCH(QString, from);
    QFETCH(bool, backwards);
    QFETCH(QStringList, order);
    newProject();
    if (state == "new") {
        QTest::mouseClick(factorItem(4), Qt::LeftButton);
    } else {
        coverLeftHalf(4);
        if (state == "labour")
            QTest::mouseClick(ctl("labourButton"), Qt::LeftButton);
    }
    QWidget* start = ctl(from.toLatin1().constData());
    start->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(start->hasFocus());
    const QString fault = walkTabOrder(order, backwards);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    for (const QString& name : order)
        QVERIFY(reachable(ctl(name.toLatin1().constData())));
}

// The first screen says how to begin while no project is open, beside the toolbar.
void TestMainWindow::startHintUntilAProjectIsOpen() {
    auto* hint = ctl<QLabel>("startHintLabel");
    QVERIFY(hint->isVisible());
    QCOMPARE(hint->text(), u8("Para começar: Arquivo › Novo ou Abrir (os dois primeiros botões ao lado)"));
    // On the toolbar's strip, after its buttons and inside the window.
    QVERIFY(hint->geometry().left() > ctl("exitToolButton")->geometry().right());
    QVERIFY(ctl("toolbarFrame")->geometry().contains(hint->geometry()));
    QVERIFY(hint->geometry().right() < MainWindow::ClientWidth);
    newProject();
    QVERIFY(!hint->isVisible());
    program->files().closeProject();
    dialogs->files.push_back(std::nullopt);
    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier); // Open cancelled: still no project
    QVERIFY(hint->isVisible());
}

// At start the title picture covers everything: Tab reaches no control, and Space opens nothing.
void TestMainWindow::firstTabAtStartReachesNothingCovered() {
    QTest::keyClick(main, Qt::Key_Tab);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(!focused || !ctl("client")->isAncestorOf(focused) || reachable(focused));
    QTest::keyClick(main, Qt::Key_Space);
    QVERIFY(!program->variablesWindow().isVisible());
    QVERIFY(dialogs->messages.isEmpty());
}

// After "Continuar" the "Variáveis" button lies under the cover: the focus has left it, so Space or Enter
// in the main window cannot reopen the entry window and throw away the levels just typed.
void TestMainWindow::focusLeavesTheCoveredVariablesButton() {
    newProject();
    QTest::mouseClick(factorItem(0), Qt::LeftButton);
    levelCountBox()->setValue(3);
    ctl("variablesButton")->setFocus();
    QTRY_VERIFY(ctl("variablesButton")->hasFocus());
    bool continued = false;
    QTimer::singleShot(0, this, [&] {
        fillFactors(Factor::Evapotranspiration, {4, 5, 6});
        QTest::mouseClick(control<QPushButton>(&program->variablesWindow(), "continueButton"),
                          Qt::LeftButton);
        continued = !program->variablesWindow().isVisible();
        program->variablesWindow().hide();
    });
    QTest::keyClick(ctl("variablesButton"), Qt::Key_Space);
    QVERIFY(continued);
    showAndActivate(main);
    QWidget* focused = QApplication::focusWidget();
    QVERIFY(focused);
    QVERIFY(focused != ctl("variablesButton"));
    QVERIFY(reachable(focused));
    int reopened = 0;
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QTimer::singleShot(0, this, [&] {
            if (program->variablesWindow().isVisible()) {
                ++reopened;
                program->variablesWindow().hide();
            }
        });
        QTest::keyClick(QApplication::focusWidget(), key);
        QCoreApplication::processEvents();
    }
    QCOMPARE(reopened, 0);
    QVERIFY(dialogs->questions.isEmpty());
    const Table& etc = program->tables().factorTable(Factor::Evapotranspiration);
    QCOMPARE(etc.shownRowValue(1, "ETC"), std::optional<double>(5));
    QCOMPARE(etc.shownRowValue(2, "ETC"), std::optional<double>(6));
}

void TestMainWindow::levelsDroppedOnlyWhenAsked_data() {
    QTest::addColumn<QList<double>>("stored"); // the chosen factor's rows; NaN is a blank level
    QTest::addColumn<int>("levels");           // the level count chosen
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("answer");
    const double blank = qQNaN();
    QTest::newRow("the count the table holds") << QList<double>{4, 5, 6} << 3 << false << true;
    QTest::newRow("more levels") << QList<double>{4, 5} << 4 << false << true;
    QTest::newRow("fewer levels, typed past the count, Não") << QList<double>{4, 5, 6} << 2 << true << false;
    QTest::newRow("fewer levels, typed past the count, Sim") << QList<double>{4, 5, 6} << 2 << true << true;
    QTest::newRow("fewer levels, only blanks past the count")
        << QList<double>{4, blank, blank} << 1 << false << true;
    QTest::newRow("the last of eight alone, Não")
        << QList<double>{blank, blank, blank, blank, blank, blank, blank, 8} << 1 << true << false;
    QTest::newRow("a typed 0 past the count, Não") << QList<double>{4, 0} << 1 << true << false;
    QTest::newRow("nothing typed") << QList<double>{blank, blank, blank} << 1 << false << true;
}

// "Variáveis" fits the chosen factor's rows to the level count: with the count the table holds, or more,
// it opens on the stored levels without a word. Only levels typed past the count would go: then the user is
// asked, and Não leaves the main window exactly as it was (cover, choice, focus) and every level stored.
void TestMainWindow::levelsDroppedOnlyWhenAsked() {
    QFETCH(QList<double>, stored);
    QFETCH(int, levels);
    QFETCH(bool, asked);
    QFETCH(bool, answer);
    newProject();
    coverLeftHalf();
    Table& etc = program->tables().factorTable(Factor::Evapotranspiration);
    fitLevelRows(program->tables(), Factor::Evapotranspiration, static_cast<int>(stored.size()));
    for (int row = 0; row < stored.size(); ++row) {
        if (qIsNaN(stored[row]))
            continue;
        etc.moveTo(row);
        etc.edit();
        etc.setFloat("ETC", stored[row]);
        etc.post();
    }
    etc.first();
    etc.edit();
    levelCountBox()->setValue(levels);
    auto* variablesButton = ctl<QPushButton>("variablesButton");
    variablesButton->setFocus();
    const QRect coverBefore = coverRect();

    dialogs->confirmAnswer = answer;
    bool opened = false;
    int rowsShown = -1;
    QTimer::singleShot(0, this, [&] {
        opened = program->variablesWindow().isVisible();
        rowsShown = etc.shownRowCount();
        program->variablesWindow().hide();
    });
    QTest::mouseClick(variablesButton, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(dialogs->questions,
             asked ? QStringList{u8("Os níveis digitados para este fator serão apagados. Continuar?")}
                   : QStringList());
    QCOMPARE(opened, !asked || answer);
    const auto value = [](double v) { return qIsNaN(v) ? std::nullopt : std::optional<double>(v); };
    if (opened) {
        // The entry window showed exactly the levels chosen, the stored ones kept.
        QCOMPARE(rowsShown, levels);
        for (int row = 0; row < levels; ++row)
            QCOMPARE(etc.shownRowValue(row, "ETC"),
                     row < stored.size() ? value(stored[row]) : std::optional<double>());
        return;
    }
    // Não: nothing changed.
    QCOMPARE(etc.shownRowCount(), stored.size());
    for (int row = 0; row < stored.size(); ++row)
        QCOMPARE(etc.shownRowValue(row, "ETC"), value(stored[row]));
    QCOMPARE(coverRect(), coverBefore);
    QCOMPARE(chosenFactor(), 0);
    QCOMPARE(main->choice().levels, levels);
    QVERIFY(main->isVisible());
    QCOMPARE(QApplication::focusWidget(), variablesButton);
}

void TestMainWindow::titleNamesTheOpenProject() {
    const QString base = u8("Avaliação Econômica da Irrigação na Jaravel");
    QCOMPARE(main->windowTitle(), base);
    newProject(QStringLiteral("fazenda.jrv"));
    QCOMPARE(main->windowTitle(), base + u8(" — fazenda.jrv"));
    newProject(QStringLiteral("sitio.jrv"));
    QCOMPARE(main->windowTitle(), base + u8(" — sitio.jrv"));
    dialogs->files.push_back(dir->filePath(QStringLiteral("fazenda.jrv")));
    ctl<QAction>("openAction")->trigger();
    QCOMPARE(main->windowTitle(), base + u8(" — fazenda.jrv"));
    // Open of a project that is not there closes the one left: the title names none.
    dialogs->files.push_back(dir->filePath(QStringLiteral("nada.jrv")));
    ctl<QAction>("openAction")->trigger();
    QVERIFY(!mainTable().isOpen());
    QCOMPARE(main->windowTitle(), base);
}

// The last five projects opened, the latest first, between "Apagar" and "Sair"; choosing one opens it.
void TestMainWindow::recentProjectsInTheFileMenu() {
    forgetRecentProjects();
    program.reset(); // a program started afresh shows the list as the settings hold it
    program = std::make_unique<Program>(*dialogs);
    program->start();
    main = &program->mainWindow();
    showAndActivate(main);
    QCOMPARE(recentMenuTexts(), QStringList());
    for (const char* name : {"a.jrv", "b.jrv", "c.jrv", "d.jrv", "e.jrv", "f.jrv"})
        newProject(QString::fromLatin1(name));
    QCOMPARE(recentMenuTexts(), (QStringList{"&1 f.jrv", "&2 e.jrv", "&3 d.jrv", "&4 c.jrv", "&5 b.jrv"}));
    const QList<QAction*> actions = ctl<QMenu>("fileMenu")->actions();
    QVERIFY(actions.indexOf(ctl<QAction>("deleteAction")) <
            actions.indexOf(ctl<QAction>("recentProjectAction1")));
    QVERIFY(actions.indexOf(ctl<QAction>("recentProjectAction5")) <
            actions.indexOf(ctl<QAction>("exitAction")));
    ctl<QAction>("recentProjectAction4")->trigger();
    QCOMPARE(QFileInfo(program->files().mainFile()).fileName(), QStringLiteral("c.jrv"));
    QVERIFY(dialogs->messages.isEmpty());
    QCOMPARE(recentMenuTexts().first(), QStringLiteral("&1 c.jrv"));
    // The list lives in the settings: a new run of the program shows it.
    program.reset();
    program = std::make_unique<Program>(*dialogs);
    program->start();
    main = &program->mainWindow();
    showAndActivate(main);
    QCOMPARE(recentMenuTexts(), (QStringList{"&1 c.jrv", "&2 f.jrv", "&3 e.jrv", "&4 d.jrv", "&5 b.jrv"}));
    forgetRecentProjects();
}

// A project whose file is gone: choosing it says so as Open does, and it leaves the list.
void TestMainWindow::missingRecentProjectLeavesTheList() {
    forgetRecentProjects();
    newProject(QStringLiteral("velho.jrv"));
    newProject(QStringLiteral("novo.jrv"));
    for (const QString& file : ProjectFiles::projectFileNames(dir->filePath(QStringLiteral("velho.jrv"))))
        QVERIFY(QFile::remove(file));
    ctl<QAction>("recentProjectAction2")->trigger();
    QCOMPARE(dialogs->messages, QStringList{u8("Tabela inapropriada!\nvelho.jrv: não existe")});
    QCOMPARE(recentMenuTexts(), QStringList{QStringLiteral("&1 novo.jrv")});
    forgetRecentProjects();
}

void TestMainWindow::recentProjectThatDoesNotOpenNow_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("told"); // how Open's message begins
    QTest::addColumn<bool>("listed");  // the project is still listed afterwards
    QTest::newRow("main file gone") << "main gone" << u8("Tabela inapropriada!\nvelho.jrv: não existe")
                                    << false;
    QTest::newRow("a factor table gone") << "factor gone" << u8("Tabela inapropriada!\nvelho.jv5") << true;
    QTest::newRow("main table damaged") << "main damaged" << u8("Tabela inapropriada!\nvelho.jrv") << true;
    QTest::newRow("a factor table damaged")
        << "factor damaged" << u8("Tabela inapropriada!\nvelho.jv3") << true;
    QTest::newRow("open in another copy of the program") << "held" << u8("Este Arquivo está em uso") << true;
}

// A recent project that does not open now keeps its place in the list while its main file is there: the
// damage may be mended, the other copy closed. Only a project whose main file is gone leaves the list.
void TestMainWindow::recentProjectThatDoesNotOpenNow() {
    QFETCH(QString, fault);
    QFETCH(QString, told);
    QFETCH(bool, listed);
    forgetRecentProjects();
    newProject(QStringLiteral("velho.jrv"));
    newProject(QStringLiteral("novo.jrv"));
    const QString old = dir->filePath(QStringLiteral("velho.jrv"));
    const auto files = ProjectFiles::projectFileNames(old);
    const auto damage = [](const QString& file) {
        QFile f(file);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        return f.write("isto não é uma tabela Paradox") > 0;
    };
    pid_t holder = -1;
    if (fault == "main gone") {
        for (const QString& file : files)
            QVERIFY(QFile::remove(file));
    } else if (fault == "factor gone") {
        QVERIFY(QFile::remove(files[4])); // velho.jv5
    } else if (fault == "main damaged") {
        QVERIFY(damage(files[0]));
    } else if (fault == "factor damaged") {
        QVERIFY(damage(files[2])); // velho.jv3
    } else if (fault == "held") {
        // Another copy of the program: a child process that takes the project's lock and keeps it.
        int ready[2];
        QVERIFY(::pipe(ready) == 0);
        holder = ::fork();
        QVERIFY(holder >= 0);
        if (holder == 0) {
            auto lock = ProjectLock::tryAcquire(old);
            const char ok = lock ? '1' : '0';
            (void)!::write(ready[1], &ok, 1);
            ::pause();
            ::_exit(0);
        }
        char ok = 0;
        const bool started = ::read(ready[0], &ok, 1) == 1 && ok == '1';
        ::close(ready[0]);
        ::close(ready[1]);
        if (!started) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
        }
        QVERIFY(started);
    }
    const auto endHolder = [&holder] {
        if (holder > 0) {
            ::kill(holder, SIGKILL);
            ::waitpid(holder, nullptr, 0);
            holder = -1;
        }
    };

    ctl<QAction>("recentProjectAction2")->trigger();
    const QStringList messages = dialogs->messages;
    const QStringList menu = recentMenuTexts();
    const QStringList stored = RecentProjects().list();
    endHolder();
    QCOMPARE(messages.size(), 1);
    QVERIFY2(messages.first().startsWith(told), qPrintable(messages.first()));
    if (listed) {
        QCOMPARE(menu, (QStringList{"&1 novo.jrv", "&2 velho.jrv"}));
        QCOMPARE(stored, (QStringList{dir->filePath(QStringLiteral("novo.jrv")), old}));
    } else {
        QCOMPARE(menu, QStringList{QStringLiteral("&1 novo.jrv")});
        QCOMPARE(stored, QStringList{dir->filePath(QStringLiteral("novo.jrv"))});
    }
    if (fault == "held") {
        // The other copy closed: the same entry opens the project.
        dialogs->forget();
        ctl<QAction>("recentProjectAction2")->trigger();
        QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
        QCOMPARE(program->files().mainFile(), old);
        QCOMPARE(recentMenuTexts(), (QStringList{"&1 velho.jrv", "&2 novo.jrv"}));
    }
    forgetRecentProjects();
}

// "jaravel fazenda.jrv" typed in the project's folder: the list keeps the absolute name, and the entry opens
// the project from any folder.
void TestMainWindow::recentProjectOpenedByARelativeName() {
    forgetRecentProjects();
    newProject(QStringLiteral("fazenda.jrv"));
    newProject(QStringLiteral("outro.jrv"));
    forgetRecentProjects();
    const QString absolute = dir->filePath(QStringLiteral("fazenda.jrv"));
    const QString started = QDir::currentPath();
    QTemporaryDir elsewhere;
    QVERIFY(elsewhere.isValid());

    // Opened from its folder, and left (Abrir of another project) while the program is still there.
    QVERIFY(QDir::setCurrent(dir->path()));
    const bool opened = main->openProjectNamed(QStringLiteral("fazenda.jrv"));
    const QStringList stored = RecentProjects().list();
    dialogs->files.push_back(dir->filePath(QStringLiteral("outro.jrv")));
    ctl<QAction>("openAction")->trigger();
    // Chosen from the list in another folder.
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    const bool listed = recentMenuTexts().size() == 2;
    if (listed)
        ctl<QAction>("recentProjectAction2")->trigger();
    const QString reopened = program->files().mainFile();
    const QStringList messages = dialogs->messages;
    QVERIFY(QDir::setCurrent(started));

    QVERIFY(opened);
    QCOMPARE(stored, QStringList{absolute});
    QVERIFY(listed);
    QVERIFY2(messages.isEmpty(), qPrintable(messages.join(QLatin1Char('|'))));
    QCOMPARE(reopened, absolute);
    forgetRecentProjects();
}

// Every box and the icon-only buttons tell a screen reader what they are.
void TestMainWindow::boxesHaveAccessibleNames() {
    for (BoundEdit* box : main->boundEdits())
        QVERIFY2(!box->accessibleName().isEmpty(), qPrintable(box->objectName()));
    QCOMPARE(ctl("minProductivityEdit")->accessibleName(), u8("Produtividade mínima (kg/ha)"));
    QCOMPARE(ctl("socialSecurityEdit")->accessibleName(), u8("INSS / FGTS (%)"));
    QCOMPARE(levelCountBox()->accessibleName(), u8("Número de variáveis"));
    for (const char* name :
         {"newToolButton", "openToolButton", "reopenToolButton", "deleteToolButton", "exitToolButton"}) {
        auto* tool = ctl<QToolButton>(name);
        QVERIFY(!tool->accessibleName().isEmpty());
        QCOMPARE(tool->accessibleName(), tool->toolTip());
    }
}

// A project named on the command line is opened before the window is first activated: that activation
// leaves the cover on the right half, where the opening put it.
void TestMainWindow::projectNamedAtStartKeepsTheCoverAside() {
    newProject(QStringLiteral("fazenda.jrv"));
    const QString mainFile = program->files().mainFile();
    program = std::make_unique<Program>(*dialogs);
    main = &program->mainWindow();
    program->start(); // as main() does: shown, then the project named, then the window system activates it
    QVERIFY(main->openProjectNamed(mainFile));
    showAndActivate(main);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    QVERIFY(main->windowTitle().endsWith(u8(" — fazenda.jrv")));
}

void TestMainWindow::f1OpensHelpInEveryWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("anchor"); // the section shown; "" for the contents page
    QTest::newRow("main") << "main"
                          << "principal";
    QTest::newRow("electric motor") << "electric"
                                    << "eletrico";
    QTest::newRow("diesel motor") << "diesel"
                                  << "diesel";
    QTest::newRow("results") << "results"
                             << "resultados";
    QTest::newRow("formulas") << "formulas"
                              << "formulas";
    QTest::newRow("about") << "about"
                           << "";
}

// F1 opens the help in every window, whichever control has the focus, at that window's section.
void TestMainWindow::f1OpensHelpInEveryWindow() {
    QFETCH(QString, window);
    QFETCH(QString, anchor);
    newProject();
    QWidget* w = main;
    if (window == "electric")
        w = &program->electricMotorWindow();
    else if (window == "diesel")
        w = &program->dieselMotorWindow();
    else if (window == "results")
        w = &program->resultsWindow();
    else if (window == "formulas")
        w = &program->formulasWindow();
    else if (window == "about")
        w = &program->aboutWindow();
    showAndActivate(w);
    QWidget* focused = w->focusWidget() ? w->focusWidget() : w;
    QTest::keyClick(focused, Qt::Key_F1);
    QTextBrowser* help = program->help().window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), anchor);
    help->hide();
}

void TestMainWindow::openRestoresTheLastEvaluation_data() {
    QTest::addColumn<QString>("command");     // how the project is opened
    QTest::addColumn<QList<int>>("computed"); // per factor place: the level count of its computed rows
    QTest::addColumn<int>("factor");          // the factor chosen afterwards
    QTest::addColumn<int>("levels");
    // Before opening, factor 5 with 2 levels is chosen: where nothing is restored, that stays.
    QTest::newRow("Ctrl+O, three levels of evapotranspiration") << "Ctrl+O" << QList<int>{3} << 0 << 3;
    QTest::newRow("Ctrl+B, eight levels of the area")
        << "Ctrl+B" << QList<int>{0, 0, 0, 0, 0, 0, 0, 8} << 7 << 8;
    QTest::newRow("Ctrl+R, one level of the hours")
        << "Ctrl+R" << QList<int>{0, 0, 0, 0, 0, 0, 0, 0, 1} << 8 << 1;
    QTest::newRow("Ctrl+R, two of the months") << "Ctrl+R" << QList<int>{0, 2} << 1 << 2;
    QTest::newRow("Ctrl+O, nothing computed") << "Ctrl+O" << QList<int>{} << 5 << 2;
    QTest::newRow("Ctrl+R, two factors computed") << "Ctrl+R" << QList<int>{3, 0, 4} << 5 << 2;
}

// Open and Reabrir choose again the factor and level count of the last evaluation where the tables tell
// them; where they do not (none, or two factors with results), the choice stays as it was.
void TestMainWindow::openRestoresTheLastEvaluation() {
    QFETCH(QString, command);
    QFETCH(QList<int>, computed);
    QFETCH(int, factor);
    QFETCH(int, levels);
    const QString mainFile = dir->filePath(QStringLiteral("fazenda.jrv"));
    testing::ProjectLayout layout;
    for (int k = 0; k < computed.size(); ++k) {
        if (computed[k] == 0)
            continue;
        std::vector<double> values;
        for (int level = 1; level <= computed[k]; ++level)
            values.push_back(level);
        std::vector<testing::Row> rows = testing::levelRows(*factorAt(k), values);
        for (testing::Row& row : rows)
            row["CTOTAL"] = 1000;
        layout.rows[static_cast<std::size_t>(k)] = rows;
    }
    if (command == "Ctrl+R") {
        // The current project, its tables written while it was closed, opened again without the window.
        newProject(QStringLiteral("fazenda.jrv"));
        program->files().closeProject();
        testing::writeProject(mainFile, layout);
        QVERIFY(program->files().openProject(mainFile));
    } else {
        testing::writeProject(mainFile, layout);
    }
    QTest::mouseClick(factorItem(5), Qt::LeftButton);
    levelCountBox()->setValue(2);
    dialogs->fileDialogs.clear();
    if (command == "Ctrl+O" || command == "Ctrl+B")
        dialogs->files.push_back(mainFile);
    const Qt::Key key = command == "Ctrl+O" ? Qt::Key_O : command == "Ctrl+B" ? Qt::Key_B : Qt::Key_R;
    QTest::keyClick(main, key, Qt::ControlModifier);
    QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
    QCOMPARE(dialogs->fileDialogs.size(), command == "Ctrl+R" ? 0 : 1);
    QVERIFY(mainTable().isOpen());
    QCOMPARE(program->files().mainFile(), mainFile);
    QCOMPARE(chosenFactor(), factor);
    QCOMPARE(main->choice().levels, levels);
    QCOMPARE(levelCountBox()->text(), QString::number(levels));
    // The level-count box stands beside the factor restored.
    const std::vector<int> offsets = {16, 47, 79, 111, 143, 175, 202, 233, 266};
    QCOMPARE(levelCountBox()->y() - ctl("factorGroup")->y(), offsets[static_cast<std::size_t>(factor)]);
}

// "Reabrir" does nothing without a project: its command and button are disabled, and Ctrl+R asks nothing.
// With a project open it reopens that one, keeping what was typed in the box being edited.
void TestMainWindow::reopenNeedsAProject() {
    auto* reopen = ctl<QAction>("reopenAction");
    auto* reopenButton = ctl<QToolButton>("reopenToolButton");
    QVERIFY(!reopen->isEnabled());
    QVERIFY(!reopenButton->isEnabled());
    QTest::keyClick(main, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(dialogs->fileDialogs, QStringList());
    QVERIFY(dialogs->messages.isEmpty());
    QVERIFY(!mainTable().isOpen());

    newProject();
    QVERIFY(reopen->isEnabled());
    QVERIFY(reopenButton->isEnabled());
    coverLeftHalf();
    auto* price = ctl<QLineEdit>("priceEdit");
    price->setFocus();
    QTRY_VERIFY(price->hasFocus());
    QTest::keyClicks(price, QStringLiteral("7,5"));
    dialogs->fileDialogs.clear();
    QTest::keyClick(price, Qt::Key_R, Qt::ControlModifier);
    QCOMPARE(dialogs->fileDialogs, QStringList());
    QVERIFY(mainTable().isOpen());
    QCOMPARE(mainTable().asFloat("PPAL"), 7.5);
    QCOMPARE(coverRect(), QRect(312, 39, 321, 373));
    QVERIFY(main->windowTitle().endsWith(QStringLiteral("campo.jrv")));
}

void TestMainWindow::keysInAndOutOfTextBoxes_data() {
    QTest::addColumn<QString>("focus"); // the control with the focus: a box holds "12", all selected
    QTest::addColumn<QKeySequence>("key");
    QTest::addColumn<QString>("text");      // the box's text afterwards
    QTest::addColumn<QString>("clipboard"); // afterwards ("x" before)
    QTest::addColumn<bool>("exits");        // the About window of the exit command comes up
    QTest::addColumn<bool>("opens");        // the Open dialog is asked for
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    QTest::newRow("Ctrl+X in a box cuts") << "priceEdit" << ctrl(Qt::Key_X) << ""
                                          << "12" << false << false;
    QTest::newRow("Ctrl+X in the level count cuts") << "levelCountBox" << ctrl(Qt::Key_X) << ""
                                                    << "12" << false << false;
    QTest::newRow("Ctrl+C in a box copies") << "priceEdit" << ctrl(Qt::Key_C) << "12"
                                            << "12" << false << false;
    QTest::newRow("Ctrl+V in a box pastes") << "priceEdit" << ctrl(Qt::Key_V) << "x"
                                            << "x" << false << false;
    QTest::newRow("Ctrl+Z in a box undoes") << "priceEdit" << ctrl(Qt::Key_Z) << ""
                                            << "x" << false << false;
    QTest::newRow("Ctrl+X on a button ends") << "variablesButton" << ctrl(Qt::Key_X) << ""
                                             << "x" << true << false;
    QTest::newRow("Ctrl+Q in a box ends") << "priceEdit" << ctrl(Qt::Key_Q) << "12"
                                          << "x" << true << false;
    QTest::newRow("Ctrl+O in a box opens") << "priceEdit" << ctrl(Qt::Key_O) << "12"
                                           << "x" << false << true;
    QTest::newRow("Ctrl+B on a button opens") << "variablesButton" << ctrl(Qt::Key_B) << ""
                                              << "x" << false << true;
    QTest::newRow("Ctrl+P in a box deletes nothing") << "priceEdit" << ctrl(Qt::Key_P) << "12"
                                                     << "x" << false << false;
    QTest::newRow("Ctrl+P on a button deletes nothing") << "variablesButton" << ctrl(Qt::Key_P) << ""
                                                        << "x" << false << false;
}

// A text box with the focus keeps the editing keys (Ctrl+X cuts there, it does not end the program); the
// program's keys work where they do not clash with editing; no key deletes a project.
void TestMainWindow::keysInAndOutOfTextBoxes() {
    QFETCH(QString, focus);
    QFETCH(QKeySequence, key);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    QFETCH(bool, exits);
    QFETCH(bool, opens);
    newProject();
    coverLeftHalf();
    QApplication::clipboard()->setText(QStringLiteral("x"));
    QWidget* target = ctl(focus.toLatin1().constData());
    target->setFocus();
    QTRY_VERIFY(target->hasFocus());
    QLineEdit* line = qobject_cast<QLineEdit*>(target);
    if (auto* spin = qobject_cast<QSpinBox*>(target))
        line = spin->findChild<QLineEdit*>();
    if (line) {
        line->selectAll();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("12"));
        line->selectAll();
    }
    dialogs->fileDialogs.clear();
    dialogs->files.push_back(dir->filePath(QStringLiteral("campo.jrv")));
    const QKeyCombination pressed = key[0];
    QTest::keyClick(QApplication::focusWidget(), pressed.key(), pressed.keyboardModifiers());
    QCOMPARE(program->exitRequested(), exits);
    QCOMPARE(program->aboutWindow().isVisible(), exits);
    QCOMPARE(dialogs->fileDialogs.size(), opens ? 1 : 0);
    // Nothing is ever asked: no key deletes a project.
    QCOMPARE(dialogs->questions, QStringList());
    QVERIFY(mainTable().isOpen());
    if (line)
        QCOMPARE(line->text(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboard);
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
