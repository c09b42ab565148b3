// The help window and its guide: the title, where the window opens, the sections the help contexts and F1
// reach, the links of the document, and the worked evaluation it prints against the program's own numbers.
#include "costmodel/costmodel.h"
#include "costmodel/evaluation.h"
#include "costmodel/sweeps.h"
#include "project/projecttables.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/dieselmotorwindow.h"
#include "ui/electricmotorwindow.h"
#include "ui/formulaswindow.h"
#include "ui/helpviewer.h"

#include "ui/mainwindow.h"
#include "ui/program.h"
#include "ui/resultswindow.h"
#include <QImage>

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QTimer>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// A number as the guide writes it: a comma and a fixed number of decimals, no thousands separator.
QString decimal(double value, int decimals = 2) {
    return QString::number(value, 'f', decimals).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The heading of each section a help context opens at.
QString sectionHeading(int context) {
    switch (context) {
    case 1:
        return u8("Janela principal: dados de base");
    case 16:
        return u8("Entrada de variáveis: os nove fatores");
    case helpcontext::electricMotor:
        return u8("Motor elétrico");
    case helpcontext::dieselMotor:
        return u8("Motor Diesel");
    case helpcontext::results:
        return u8("Resultados e gráfico");
    case helpcontext::chart:
        return u8("O gráfico");
    case helpcontext::formulas:
        return u8("Fórmulas");
    case helpcontext::analysis:
        return u8("Análise: qual motor compensa, o custo, o que mais pesa, se vale a pena");
    case helpcontext::simulation:
        return u8("Simular: mudar valores e comparar cenários");
    default:
        return u8("Ajuda do Jaravel");
    }
}

QString cellText(const QTextTable* table, int row, int column) {
    const QTextTableCell cell = table->cellAt(row, column);
    QTextCursor cursor = cell.firstCursorPosition();
    cursor.setPosition(cell.lastCursorPosition().position(), QTextCursor::KeepAnchor);
    return cursor.selectedText().trimmed();
}

// The tables of the document whose top-left cell reads `corner`.
std::vector<QTextTable*> tablesStartingWith(const QTextDocument* document, const QString& corner) {
    std::vector<QTextTable*> found;
    for (QTextFrame* frame : document->rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame); table && cellText(table, 0, 0) == corner)
            found.push_back(table);
    return found;
}

struct Anchors {
    QStringList hrefs;      // every link target, in document order
    QStringList names;      // every anchor name
    QStringList contents;   // link targets of the contents list (the list after the "Conteúdo" heading)
    QStringList sectionIds; // the anchor of every heading of levels 1 to 3 but "Conteúdo"
    QStringList untagged;   // headings without an anchor
};

Anchors anchorsOf(const QTextDocument* document) {
    Anchors a;
    bool inContents = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const int heading = block.blockFormat().headingLevel();
        if (heading > 0)
            inContents = block.text() == u8("Conteúdo");
        QStringList blockNames;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            blockNames += format.anchorNames();
            if (format.isAnchor() && !format.anchorHref().isEmpty()) {
                a.hrefs << format.anchorHref();
                if (inContents && heading == 0)
                    a.contents << format.anchorHref();
            }
        }
        a.names += blockNames;
        if (heading >= 1 && heading <= 3 && block.text() != u8("Conteúdo")) {
            if (blockNames.isEmpty())
                a.untagged << block.text();
            else
                a.sectionIds << blockNames.first();
        }
    }
    a.hrefs.removeDuplicates();
    a.contents.removeDuplicates();
    return a;
}

// The text of the block at the top of the browser's visible area.
QString topBlockText(QTextBrowser* browser) {
    return browser->cursorForPosition(QPoint(browser->viewport()->width() / 2, 1)).block().text();
}

QString describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestHelpViewer : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanup();

    void titleIsFixed_data();
    void simulationSectionShowsItsPicture();
    void titleIsFixed();
    void opensFullyOnTheScreen_data();
    void opensFullyOnTheScreen();
    void comesBackInsideTheScreen_data();
    void comesBackInsideTheScreen();
    void contextsLandOnTheirSection_data();
    void contextsLandOnTheirSection();
    void everyLinkHasItsAnchor();
    void contentsListsEverySection();
    void aContentsLinkScrollsToItsSection();
    void keyboardWalksTheLinksAndEscCloses();

    void workedGridIsTheProgramsGrid();
    void workedCostsAreTheProgramsCosts();
    void quotedNumbersAreThePrograms_data();
    void quotedNumbersAreThePrograms();

    void f1FromAChildControl_data();
    void f1FromAChildControl();
    void f1InAModalWindow();
    void f1OpensTheSectionOfEachWindow_data();
    void f1OpensTheSectionOfEachWindow();
    void attachingAgainReplacesTheShortcut();
    void f1DisarmedWhenTheViewerGoes();

private:
    QTextBrowser* open(int context, const QString& file = QString(), QWidget* from = nullptr);

    std::unique_ptr<HelpViewer> viewer;
};

void TestHelpViewer::initTestCase() {
    useBrazilianLocale();
}

void TestHelpViewer::cleanup() {
    viewer.reset();
}

QTextBrowser* TestHelpViewer::open(int context, const QString& file, QWidget* from) {
    if (!viewer)
        viewer = std::make_unique<HelpViewer>();
    viewer->showContents(from, file, context);
    QTextBrowser* help = viewer->window();
    if (help && !QTest::qWaitForWindowExposed(help))
        return nullptr;
    return help;
}

// ---- The window ----

void TestHelpViewer::titleIsFixed_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    QTest::newRow("application's help file") << QString() << 0;
    QTest::newRow("main window's name") << QStringLiteral("Help.hlp") << 1;
    QTest::newRow("absolute path") << QStringLiteral("/usr/local/bin/Help.hlp") << 16;
    QTest::newRow("another name") << QStringLiteral("outro.hlp") << 0;
}

void TestHelpViewer::titleIsFixed() {
    QFETCH(QString, file);
    QFETCH(int, context);
    QTextBrowser* help = open(context, file);
    QVERIFY(help);
    QCOMPARE(help->windowTitle(), u8("Ajuda do Jaravel"));
    // The same after a second request from elsewhere.
    help = open(0, QStringLiteral("Help.hlp"));
    QCOMPARE(help->windowTitle(), u8("Ajuda do Jaravel"));
}

// The first time: the reading size or less, the whole frame inside the available area of the screen of the
// window that asked, centred there.
void TestHelpViewer::opensFullyOnTheScreen_data() {
    QTest::addColumn<int>("screenIndex");
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i)
        QTest::addRow("%s %dx%d", qPrintable(screens[i]->name()), screens[i]->availableGeometry().width(),
                      screens[i]->availableGeometry().height())
            << i;
}

void TestHelpViewer::opensFullyOnTheScreen() {
    QFETCH(int, screenIndex);
    QScreen* screen = QGuiApplication::screens().at(screenIndex);
    const QRect available = screen->availableGeometry();
    QWidget from;
    from.setScreen(screen);
    from.setGeometry(QRect(available.topLeft() + QPoint(20, 40), QSize(200, 100)));
    from.show();
    QVERIFY(QTest::qWaitForWindowExposed(&from));
    QCOMPARE(from.screen(), screen);

    QTextBrowser* help = open(1, QStringLiteral("Help.hlp"), &from);
    QVERIFY(help);
    const QRect frame = help->frameGeometry();
    QVERIFY2(available.contains(frame), qPrintable(describe(frame) + u8(" outside ") + describe(available)));
    QCOMPARE(help->screen(), screen);
    const QSize size = help->size();
    QVERIFY(size.width() <= HelpViewer::readingSize.width());
    QVERIFY(size.height() <= HelpViewer::readingSize.height());
    // Not needlessly small: each side is the reading size or, where the screen is smaller, nearly all of it.
    const int slack = 64;
    QVERIFY(size.width() == HelpViewer::readingSize.width() || frame.width() >= available.width() - slack);
    QVERIFY(size.height() == HelpViewer::readingSize.height() ||
            frame.height() >= available.height() - slack);
    QVERIFY2(qAbs(frame.center().x() - available.center().x()) <= 1 &&
                 qAbs(frame.center().y() - available.center().y()) <= 1,
             qPrintable(describe(frame) + u8(" not centred in ") + describe(available)));
}

// Later openings keep the user's place and size while they fit, and bring a window that does not fit back
// inside the screen.
void TestHelpViewer::comesBackInsideTheScreen_data() {
    QTest::addColumn<int>("screenIndex"); // the screen the window is moved on, or off from
    QTest::addColumn<QPoint>("offset");   // from that screen's available area's top-left corner
    QTest::addColumn<QSize>("grownBy");
    QTest::addColumn<bool>("kept");
    QTest::newRow("a place that fits is kept") << 0 << QPoint(10, 10) << QSize(-100, -100) << true;
    QTest::newRow("off to the right") << 0 << QPoint(5000, 10) << QSize(0, 0) << false;
    QTest::newRow("below the screen") << 0 << QPoint(10, 5000) << QSize(0, 0) << false;
    QTest::newRow("above and left") << 0 << QPoint(-400, -300) << QSize(0, 0) << false;
    QTest::newRow("larger than the screen") << 0 << QPoint(0, 0) << QSize(3000, 3000) << false;
    if (QGuiApplication::screens().size() > 1)
        QTest::newRow("moved onto a smaller screen") << 1 << QPoint(10, 10) << QSize(0, 0) << false;
}

void TestHelpViewer::comesBackInsideTheScreen() {
    QFETCH(int, screenIndex);
    QFETCH(QPoint, offset);
    QFETCH(QSize, grownBy);
    QFETCH(bool, kept);
    QScreen* screen = QGuiApplication::screens().at(screenIndex);
    const QRect available = screen->availableGeometry();
    QWidget from;
    from.setScreen(screen);
    from.setGeometry(QRect(available.topLeft() + QPoint(20, 40), QSize(200, 100)));
    QTextBrowser* help = open(0, QString(), &from);
    QVERIFY(help);
    help->hide();
    const QSize size = help->size() + grownBy;
    help->resize(size);
    help->move(available.topLeft() + offset);
    const QPoint place = help->pos();

    help = open(16);
    QVERIFY(help);
    QVERIFY2(available.contains(help->frameGeometry()),
             qPrintable(describe(help->frameGeometry()) + u8(" outside ") + describe(available)));
    if (kept) {
        QCOMPARE(help->pos(), place);
        QCOMPARE(help->size(), size);
    }
}

// ---- The sections ----

// The Simular section shows the window's screenshot, built into the program with the help.
void TestHelpViewer::simulationSectionShowsItsPicture() {
    QTextBrowser* help = open(helpcontext::simulation);
    QVERIFY(help);
    const QString html = help->toHtml();
    QVERIFY(html.contains(QStringLiteral("simular.png")));
    const QVariant picture = help->loadResource(QTextDocument::ImageResource,
                                                help->source().resolved(QUrl(QStringLiteral("simular.png"))));
    QVERIFY(picture.isValid());
    QImage image;
    QVERIFY(image.loadFromData(picture.toByteArray()) || !picture.value<QImage>().isNull());
}

void TestHelpViewer::contextsLandOnTheirSection_data() {
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("context");
    QTest::newRow("main window first") << -1 << 1;
    QTest::newRow("variable entry first") << -1 << 16;
    QTest::newRow("contents first") << -1 << 0;
    QTest::newRow("main window after variable entry") << 16 << 1;
    QTest::newRow("variable entry after main window") << 1 << 16;
    QTest::newRow("contents after variable entry") << 16 << 0;
    QTest::newRow("a window of no section after main window") << 1 << 3;
    QTest::newRow("electric motor") << -1 << helpcontext::electricMotor;
    QTest::newRow("diesel motor after electric motor")
        << helpcontext::electricMotor << helpcontext::dieselMotor;
    QTest::newRow("results") << -1 << helpcontext::results;
    QTest::newRow("chart after results") << helpcontext::results << helpcontext::chart;
    QTest::newRow("formulas") << -1 << helpcontext::formulas;
    QTest::newRow("analysis after results") << helpcontext::results << helpcontext::analysis;
    QTest::newRow("simulation after analysis") << helpcontext::analysis << helpcontext::simulation;
}

void TestHelpViewer::contextsLandOnTheirSection() {
    QFETCH(int, before);
    QFETCH(int, context);
    if (before >= 0)
        QVERIFY(open(before));
    QTextBrowser* help = open(context);
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), helpAnchor(context));
    QTRY_COMPARE(topBlockText(help), sectionHeading(context));
    // The contents page (and a context of no section) opens at the very top.
    if (helpAnchor(context).isEmpty())
        QCOMPARE(help->verticalScrollBar()->value(), 0);
    else
        QVERIFY(help->verticalScrollBar()->value() > 0);
}

void TestHelpViewer::everyLinkHasItsAnchor() {
    QTextBrowser* help = open(0);
    QVERIFY(help);
    const Anchors a = anchorsOf(help->document());
    QVERIFY(a.hrefs.size() >= 10);
    for (const QString& href : a.hrefs) {
        // One document: every link is to a place inside it.
        QVERIFY2(href.startsWith(QLatin1Char('#')), qPrintable(href));
        QVERIFY2(a.names.contains(href.mid(1)), qPrintable(u8("no anchor for ") + href));
    }
    // The anchors the program opens at.
    for (const char* anchor : {"conteudo", "principal", "variaveis", "eletrico", "diesel", "resultados",
                               "grafico", "formulas", "analise"})
        QVERIFY2(a.names.contains(QLatin1String(anchor)), anchor);
}

void TestHelpViewer::contentsListsEverySection() {
    QTextBrowser* help = open(0);
    QVERIFY(help);
    const Anchors a = anchorsOf(help->document());
    QVERIFY2(a.untagged.isEmpty(),
             qPrintable(u8("headings without an anchor: ") + a.untagged.join(u8("; "))));
    QVERIFY(a.sectionIds.size() >= 10);
    for (const QString& id : a.sectionIds) {
        if (id == QLatin1String("conteudo"))
            continue; // the title is the contents page itself
        QVERIFY2(a.contents.contains(QLatin1Char('#') + id), qPrintable(u8("not in the contents: ") + id));
    }
}

void TestHelpViewer::aContentsLinkScrollsToItsSection() {
    QTextBrowser* help = open(0);
    QVERIFY(help);
    QTextDocument* document = help->document();
    QTextCursor link;
    for (QTextBlock block = document->begin(); block.isValid() && link.isNull(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorHref() == QLatin1String("#tarifas")) {
                link = QTextCursor(document);
                link.setPosition(it.fragment().position() + 1);
                break;
            }
    QVERIFY(!link.isNull());
    const QPoint at = help->cursorRect(link).center();
    QVERIFY(help->viewport()->rect().contains(at));
    QTest::mouseClick(help->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTRY_COMPARE(topBlockText(help), u8("As duas tarifas: Verde e Convencional A"));
}

// Keyboard only: Tab goes from link to link of the contents, marking the link it is on (Enter follows it),
// Shift+Tab goes back; Esc closes the window, as its close box does.
void TestHelpViewer::keyboardWalksTheLinksAndEscCloses() {
    QTextBrowser* help = open(0);
    QVERIFY(help);
    help->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(help));
    QVERIFY(help->hasFocus());
    QTest::keyClick(help, Qt::Key_Tab);
    QCOMPARE(help->textCursor().selectedText(), u8("Como fazer uma avaliação"));
    QVERIFY(help->hasFocus());
    QTest::keyClick(help, Qt::Key_Tab);
    QCOMPARE(help->textCursor().selectedText(), u8("Exemplo completo, passo a passo"));
    QTest::keyClick(help, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(help->textCursor().selectedText(), u8("Como fazer uma avaliação"));
    QTest::keyClick(help, Qt::Key_Return);
    QTRY_COMPARE(topBlockText(help), u8("Como fazer uma avaliação"));
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!help->isVisible());
    // Opened again, it comes back at the contents.
    help = open(0);
    QVERIFY(help && help->isVisible());
    QCOMPARE(help->verticalScrollBar()->value(), 0);
}

// ---- The worked evaluation ----

// The grid the results window shows for the worked example, built by the program from a project on disk,
// is the grid the guide prints, cell by cell.
void TestHelpViewer::workedGridIsTheProgramsGrid() {
    ProjectTables tables;
    EvaluationProject project(tables);
    project.setMain(workedBaseInputs(), storedValue(Tariff::Green));
    project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const FactorChoice choice{Factor::Evapotranspiration, 3};
    const Evaluation evaluation =
        runRecordedEvaluation(tables, EvaluationRequest{Motor::Electric, choice, true});
    QCOMPARE(evaluation.sweep.status, SweepStatus::Completed);
    QVERIFY(evaluation.record && !evaluation.record->increase.failed);
    const std::vector<std::vector<QString>> grid = increaseGridTexts(*evaluation.record, QLatin1Char(','));
    QCOMPARE(int(grid.size()), 4);

    QTextBrowser* help = open(0);
    QVERIFY(help);
    const std::vector<QTextTable*> printed = tablesStartingWith(help->document(), QLatin1String(cornerText));
    QCOMPARE(int(printed.size()), 1);
    QTextTable* table = printed.front();
    QCOMPARE(table->rows(), 7);
    QCOMPARE(table->columns(), 4);
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 7; ++row)
            QCOMPARE(cellText(table, row, column), grid[std::size_t(column)][std::size_t(row)]);
    QCOMPARE(grid[2][1], QStringLiteral("129,90"));
}

// The guide's table of cost terms, one column per evapotranspiration level, holds the terms the electric
// sweep computes for those levels.
void TestHelpViewer::workedCostsAreTheProgramsCosts() {
    CostInputs in = workedInputs();
    in.MOTOR = storedValue(Tariff::Green);
    const std::vector<CostTerms> levels =
        evaluateLevels(Motor::Electric, Factor::Evapotranspiration, in, {4, 5, 6});
    QCOMPARE(int(levels.size()), 3);
    // Row by row, the term each row of the guide's table shows.
    const std::vector<std::function<double(const CostTerms&)>> rows = {
        [](const CostTerms& t) { return t.MOBRA; },
        [](const CostTerms& t) { return t.DANUAL; },
        [](const CostTerms& t) { return t.CANUAL; },
        [](const CostTerms& t) { return t.CENERGIA; },
        [](const CostTerms& t) { return t.CMANUT; },
        [](const CostTerms& t) { return t.CUSTOAGUA; },
        [](const CostTerms& t) { return t.CVARIAVEL; },
        [](const CostTerms& t) { return t.CREDEELETRICA; },
        [](const CostTerms& t) { return t.CFIXO - t.CREDEELETRICA; }, // the system's share of the fixed cost
        [](const CostTerms& t) { return t.CFIXO; },
        [](const CostTerms& t) { return t.CTOTAL; },
    };

    QTextBrowser* help = open(0);
    QVERIFY(help);
    const std::vector<QTextTable*> printed = tablesStartingWith(help->document(), u8("Termo"));
    QCOMPARE(int(printed.size()), 1);
    QTextTable* table = printed.front();
    QCOMPARE(table->rows(), int(rows.size()) + 1);
    QCOMPARE(table->columns(), 4);
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (std::size_t j = 0; j < levels.size(); ++j)
            QCOMPARE(cellText(table, int(r) + 1, int(j) + 1), decimal(rows[r](levels[j])));
    QCOMPARE(cellText(table, int(rows.size()), 2), QStringLiteral("1299,03"));
}

// Other numbers the guide quotes, each computed here by the program's cost model.
void TestHelpViewer::quotedNumbersAreThePrograms_data() {
    QTest::addColumn<QString>("number");
    const CostInputs worked = workedInputs();
    QTest::newRow("system's capital recovery factor") << decimal(FRC(worked.JUROS, worked.VUTIL), 6);
    QTest::newRow("network's capital recovery factor") << decimal(FRC(worked.JUROS, worked.VURED), 6);
    const std::vector<CostTerms> diesel =
        evaluateLevels(Motor::Diesel, Factor::Evapotranspiration, worked, {4, 5, 6});
    for (std::size_t j = 0; j < diesel.size(); ++j)
        QTest::addRow("diesel total, level %d", int(j) + 1) << decimal(diesel[j].CTOTAL);
    QTest::newRow("diesel fuel") << decimal(diesel[1].CENERGIA);
    CostInputs conventional = worked;
    conventional.MOTOR = storedValue(Tariff::ConventionalA);
    QTest::newRow("conventional tariff A total") << decimal(evaluateCosts(conventional).CTOTAL);
    QTest::newRow("water per mm/day") << decimal(evaluateCosts(worked).CUSTOAGUA / worked.ETC);
    // The worked example again with a real annual wage in place of its textbook one.
    CostInputs realWage = worked;
    realWage.SALARIO = 24000;
    const std::vector<CostTerms> real =
        evaluateLevels(Motor::Electric, Factor::Evapotranspiration, realWage, {4, 5, 6});
    QTest::newRow("labour at a real wage") << decimal(real[0].MOBRA);
    for (std::size_t j = 0; j < real.size(); ++j)
        QTest::addRow("total at a real wage, level %d", int(j) + 1) << decimal(real[j].CTOTAL);
}

void TestHelpViewer::quotedNumbersAreThePrograms() {
    QFETCH(QString, number);
    QTextBrowser* help = open(0);
    QVERIFY(help);
    QVERIFY2(help->toPlainText().contains(number), qPrintable(number));
}

// ---- F1 ----

void TestHelpViewer::f1FromAChildControl_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("context");
    QTest::newRow("main window") << QStringLiteral("Help.hlp") << 1;
    QTest::newRow("variable entry") << QString() << 16;
    QTest::newRow("a motor window") << QString() << 0;
}

void TestHelpViewer::f1FromAChildControl() {
    QFETCH(QString, file);
    QFETCH(int, context);
    viewer = std::make_unique<HelpViewer>();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new QLineEdit(&window);
    layout->addWidget(new QLineEdit(&window));
    layout->addWidget(box);
    viewer->attachF1(&window, file, context);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QVERIFY(!viewer->window());

    QTest::keyClick(box, Qt::Key_F1);
    QTextBrowser* help = viewer->window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), helpAnchor(context));
    QTRY_COMPARE(topBlockText(help), sectionHeading(context));
    QCOMPARE(box->text(), QString()); // F1 typed nothing
}

// The variable entry window is modal: F1 there opens the help at the entry window's section, beside it and
// not modal (the user types in the entry window while reading), and the entry window does not block it.
void TestHelpViewer::f1InAModalWindow() {
    viewer = std::make_unique<HelpViewer>();
    QDialog dialog;
    auto* box = new QLineEdit(&dialog);
    viewer->attachF1(&dialog, QString(), 16);
    bool opened = false;
    Qt::WindowModality modality = Qt::ApplicationModal;
    QString fragment;
    bool scrolled = false;
    bool stillTyping = false;
    QTimer::singleShot(0, &dialog, [&] {
        if (!QTest::qWaitForWindowActive(&dialog)) {
            dialog.reject();
            return;
        }
        box->setFocus();
        QTest::keyClick(box, Qt::Key_F1);
        if (QTextBrowser* help = viewer->window()) {
            opened = help->isVisible();
            modality = help->windowModality();
            fragment = help->source().fragment();
            // Keys reach the help window through the window system: it is not blocked by the entry window.
            help->activateWindow();
            if (!QTest::qWaitForWindowActive(help))
                return dialog.reject();
            const int before = help->verticalScrollBar()->value();
            QTest::keyClick(help->windowHandle(), Qt::Key_PageDown);
            scrolled = help->verticalScrollBar()->value() > before;
            // And the entry window takes its keys while the help stays open.
            dialog.activateWindow();
            if (!QTest::qWaitForWindowActive(&dialog))
                return dialog.reject();
            box->setFocus();
            QTest::keyClick(dialog.windowHandle(), Qt::Key_7);
            stillTyping = box->text() == QStringLiteral("7") && help->isVisible();
            help->close();
        }
        dialog.accept();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Accepted));
    QVERIFY(opened);
    QCOMPARE(modality, Qt::NonModal);
    QCOMPARE(fragment, QStringLiteral("variaveis"));
    QVERIFY(scrolled);
    QVERIFY(stillTyping);
}

// In the program, F1 in each window (and a motor window's "Ajuda") opens the window's own section.
void TestHelpViewer::f1OpensTheSectionOfEachWindow_data() {
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("main window") << "main"
                                 << "principal";
    QTest::newRow("electric motor") << "electric"
                                    << "eletrico";
    QTest::newRow("diesel motor") << "diesel"
                                  << "diesel";
    QTest::newRow("results") << "results"
                             << "resultados";
    QTest::newRow("formulas") << "formulas"
                              << "formulas";
    QTest::newRow("electric motor's Ajuda") << "electricHelpButton"
                                            << "eletrico";
    QTest::newRow("diesel motor's Ajuda") << "dieselHelpButton"
                                          << "diesel";
}

void TestHelpViewer::f1OpensTheSectionOfEachWindow() {
    QFETCH(QString, window);
    QFETCH(QString, anchor);
    EvaluationProgram run;
    run.project.setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    run.project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    run.program.start();
    Program& program = run.program;
    QWidget* w = nullptr;
    if (window == u8("main"))
        w = &program.mainWindow();
    else if (window.startsWith(u8("electric")))
        w = &program.electricMotorWindow();
    else if (window.startsWith(u8("diesel")))
        w = &program.dieselMotorWindow();
    else if (window == u8("results"))
        w = &program.resultsWindow();
    else if (window == u8("formulas"))
        w = &program.formulasWindow();
    QVERIFY(w);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w));
    if (window.endsWith(u8("HelpButton"))) {
        QTest::mouseClick(child<QPushButton>(w, "helpButton"), Qt::LeftButton);
    } else {
        QWidget* target = w->focusWidget() ? w->focusWidget() : w;
        QTest::keyClick(target, Qt::Key_F1);
    }
    QTextBrowser* help = program.help().window();
    QVERIFY(help);
    QVERIFY(help->isVisible());
    QCOMPARE(help->source().fragment(), anchor);
    QCOMPARE(help->windowModality(), Qt::NonModal);
    help->close();
    w->hide();
}

// Two F1 shortcuts in one window would be ambiguous and neither would fire.
void TestHelpViewer::attachingAgainReplacesTheShortcut() {
    viewer = std::make_unique<HelpViewer>();
    QWidget window;
    auto* box = new QLineEdit(&window);
    viewer->attachF1(&window, QString(), 0);
    viewer->attachF1(&window, QStringLiteral("Help.hlp"), 1);
    QCOMPARE(window.findChildren<QShortcut*>().size(), 1);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F1);
    QVERIFY(viewer->window());
    QCOMPARE(viewer->window()->source().fragment(), QStringLiteral("principal"));
}

// A window that outlives the viewer keeps no F1 into it.
void TestHelpViewer::f1DisarmedWhenTheViewerGoes() {
    viewer = std::make_unique<HelpViewer>();
    QWidget window;
    auto* box = new QLineEdit(&window);
    viewer->attachF1(&window, QString(), 1);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    viewer.reset();
    QVERIFY(window.findChildren<QShortcut*>().isEmpty());
    box->setFocus();
    QTest::keyClick(box, Qt::Key_F1); // must not reach the viewer that is gone
    QVERIFY(window.isVisible());
}

// Under the offscreen platform the test brings two screens of its own, a large one and one smaller than the
// help window's reading size, so that the window can be seen opening on each. Another platform chosen by
// the caller is left as it is.
int main(int argc, char* argv[]) {
    QTemporaryDir configDir;
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if ((platform.isEmpty() || platform == "offscreen") && configDir.isValid()) {
        QFile config(configDir.filePath(QStringLiteral("screens.json")));
        if (config.open(QIODevice::WriteOnly)) {
            config.write(R"({"windowFrameMargins": true, "screens": [
                {"name": "large", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96},
                {"name": "small", "x": 1280, "y": 0, "width": 640, "height": 480, "logicalDpi": 96}]})");
            config.close();
            qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(config.fileName()));
        }
    }
    QApplication app(argc, argv);
    TestHelpViewer test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_helpviewer.moc"
