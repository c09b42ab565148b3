// The variable entry window over a new project in a temporary directory, driven with keys and clicks.
#include "project/projecttables.h"
#include "tests/fixtures/keyboardwalk.h"
#include "tests/fixtures/scripteddialogs.h"
#include "ui/boundcontrols.h"
#include "ui/helpviewer.h"
#include "ui/program.h"
#include "ui/variableswindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <functional>
#include <memory>

using namespace jaravel;
using jaravel::testing::ScriptedDialogs;

namespace {

const char* const msgMissing = "Todos os campos devem estar preenchidos";

// The factor at place k of the list (the data rows name factors by their place).
Factor factorOf(int k) {
    return factorAt(k).value_or(Factor::Evapotranspiration);
}

} // namespace

class TestVariablesWindow : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> dir;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<Program> program;
    VariablesWindow* w = nullptr;

    ProjectTables& tables() { return program->tables(); }

    // The control of the window named `name`; a name the window does not have is a fault of the test.
    template <typename T = QWidget> T* ctl(const char* name) const {
        T* found = jaravel::testing::child<T>(w, name);
        if (!found)
            qFatal("no %s named %s", T::staticMetaObject.className(), name);
        return found;
    }
    QPushButton* continueButton() const { return ctl<QPushButton>("continueButton"); }
    QPushButton* showLevelsButton() const { return ctl<QPushButton>("showLevelsButton"); }
    BoundGrid* levelsGrid() const { return ctl<BoundGrid>("levelsGrid"); }

    // Opens the window for factor k with n levels and runs `whileOpen` once it is active. The window is
    // modal: the steps run inside its loop, and a window they leave open is hidden afterwards, which ends
    // the loop. Returns what the window's run returned.
    int open(Factor k, int n, const std::function<void()>& whileOpen) {
        QTimer::singleShot(0, w, [&] {
            [&] {
                QVERIFY(QTest::qWaitForWindowExposed(w));
                w->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(w));
                whileOpen();
            }();
            if (w->isVisible())
                w->hide();
        });
        return w->run(FactorChoice{k, n});
    }

    // Types into a single-level box and leaves it with Tab, as the user does.
    void typeInBox(Factor k, const QString& text) {
        BoundEdit* box = w->factorEdit(k);
        box->setFocus();
        QVERIFY(box->hasFocus());
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Tab);
    }

    void fillOthers(Factor chosen, double waterPrice = 0.05) {
        for (Factor k : allFactors)
            if (k != chosen)
                typeInBox(k, k == Factor::WaterPrice ? QLocale().toString(waterPrice)
                                                     : QString::number(factorIndex(k) + 2));
    }

    void typeLevel(int row, const QString& text) {
        BoundGrid* grid = levelsGrid();
        grid->setFocus();
        grid->setCurrentIndex(grid->model()->index(row, 1));
        QTest::keyClick(grid, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        QVERIFY(editor && grid->isAncestorOf(editor));
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }

    void init() {
        dir = std::make_unique<QTemporaryDir>();
        QVERIFY(dir->isValid());
        dialogs = std::make_unique<ScriptedDialogs>();
        program = std::make_unique<Program>(*dialogs);
        dialogs->files.push_back(dir->filePath(QStringLiteral("campo.jrv")));
        QVERIFY(program->files().newProject());
        QVERIFY(tables().table(10).isOpen());
        w = &program->variablesWindow();
    }

    void cleanup() {
        w = nullptr;
        program.reset();
        dialogs.reset();
        dir.reset();
    }

    void layout() {
        QCOMPARE(w->windowTitle(), QStringLiteral("Entrada de Variávies"));
        QCOMPARE(w->size(), QSize(632, 453));
        QCOMPARE(w->factorEdit(Factor::Evapotranspiration)->geometry(), QRect(232, 60, 57, 21));
        QCOMPARE(w->factorEdit(Factor::HoursPerDay)->geometry(), QRect(232, 322, 57, 21));
        QCOMPARE(levelsGrid()->geometry(), QRect(384, 128, 225, 161));
        QCOMPARE(continueButton()->text(), QStringLiteral("Continuar"));
        QCOMPARE(showLevelsButton()->text(), QStringLiteral("Variável com mais de um nível"));
        QCOMPARE(ctl<QPushButton>("helpButton")->text(), QStringLiteral("Ajuda"));
        QCOMPARE(ctl<QLabel>("paguaLabel")->text(), QStringLiteral("Preço da água (R$/m3)"));
        auto* waterPrice = ctl<BoundEdit>("paguaEdit");
        QCOMPARE(waterPrice, w->factorEdit(Factor::WaterPrice));
        QCOMPARE(waterPrice->dataField(), std::string("PAGUA"));
        QCOMPARE(waterPrice->dataSource(), &tables().dataSource(8));
        QVERIFY(levelsGrid()->isHidden());
        // Tab order: the nine boxes, then the button, the grid, "Continuar", "Ajuda".
        open(Factor::InterestRate, 2, [&] {
            QWidget* expected[] = {ctl("mesesopEdit"),  ctl("vutilEdit"),   ctl("potenciaEdit"),
                                   ctl("psistemaEdit"), ctl("paguaEdit"),   ctl("areaEdit"),
                                   ctl("hdiaEdit"),     showLevelsButton(), continueButton(),
                                   ctl("helpButton")};
            ctl("etcEdit")->setFocus();
            for (QWidget* next : expected) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QCOMPARE(QApplication::focusWidget(), next);
            }
        });
    }

    void opening_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("arrowTop");
        QTest::addColumn<QString>("title");
        QTest::newRow("evapotranspiration, 1 level") << 0 << 1 << 53 << QStringLiteral("Evapotranspiração");
        QTest::newRow("power, 5 levels") << 3 << 5 << 151 << QStringLiteral("potência (cv/ha)");
        QTest::newRow("water price, 3 levels") << 6 << 3 << 250 << QStringLiteral("preço da água (R$/m3)");
        QTest::newRow("hours, 8 levels") << 8 << 8 << 315 << QStringLiteral("horas funcionamento/dia");
    }

    // The chosen factor's table holds exactly N rows numbered 1 to N: the rows it held, in their order and
    // with what they hold, then blank ones; its box is disabled and covered by the arrow; the grid shows the
    // level number and the factor's value column.
    void opening() {
        QFETCH(int, k);
        QFETCH(int, n);
        QFETCH(int, arrowTop);
        QFETCH(QString, title);
        const Factor chosen = factorOf(k);
        // Rows and results left from an earlier evaluation, unnumbered, after the blank row a new project
        // starts with.
        Table& t = tables().factorTable(chosen);
        const std::string column(factorInfo(chosen).valueColumn);
        for (int i = 0; i < 3; ++i) {
            t.append();
            t.setFloat(column, 99 + i);
            t.setFloat("CTOTAL", 1234);
        }
        t.post();
        QCOMPARE(t.recordCount(), 4);

        open(chosen, n, [&] {
            QCOMPARE(t.recordCount(), n);
            for (int row = 0; row < n; ++row) {
                QCOMPARE(t.rowValue(row, "FATOR"), std::optional<double>(row + 1));
                const bool held = row >= 1 && row <= 3;
                QCOMPARE(t.rowValue(row, column), held ? std::optional<double>(98 + row) : std::nullopt);
                QCOMPARE(t.rowValue(row, "CTOTAL"), held ? std::optional<double>(1234) : std::nullopt);
            }
            QCOMPARE(t.currentIndex(), 0);
            QWidget* arrow = ctl("arrowPanel");
            QCOMPARE(arrow->geometry(), QRect(230, arrowTop, 73, 33));
            QCOMPARE(arrow->y(), w->factorEdit(chosen)->y() - 7);
            for (Factor j : allFactors)
                QCOMPARE(w->factorEdit(j)->isEnabled(), j != chosen);
            BoundGrid* grid = levelsGrid();
            QVERIFY(grid->isHidden());
            QVERIFY(showLevelsButton()->isEnabled());
            QAbstractItemModel* m = grid->model();
            QCOMPARE(grid->dataSource(), &tables().factorSource(chosen));
            QCOMPARE(m->columnCount(), 2);
            QCOMPARE(m->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Fator"));
            QCOMPARE(m->headerData(1, Qt::Horizontal).toString(), title);
            QCOMPARE(m->rowCount(), n);
            QCOMPARE(m->data(m->index(n - 1, 0)).toString(), QString::number(n));
            QVERIFY(!grid->verticalHeader()->isVisible());
        });
    }

    void moreThanOneLevelShowsGrid() {
        open(Factor::SystemLife, 3, [&] {
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            QVERIFY(levelsGrid()->isVisible());
            QVERIFY(!showLevelsButton()->isEnabled());
        });
    }

    // Values typed in a box are stored when it is left; the record is edited again.
    void leavingBoxStores() {
        open(Factor::Evapotranspiration, 2, [&] {
            typeInBox(Factor::SystemPrice, QStringLiteral("3500,5"));
            QCOMPARE(tables().table(6).rowValue(0, "PSISTEMA"), std::optional<double>(3500.5));
            QCOMPARE(tables().table(6).mode(), Table::Mode::Edit);
            QCOMPARE(dialogs->errors, QStringList());
        });
    }

    // Opened again with the same level count, the window shows the levels typed before.
    void secondOpeningKeepsLevels() {
        Table& power = tables().table(5);
        const int result = open(Factor::MotorPower, 2, [&] {
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            fillOthers(Factor::MotorPower);
            typeLevel(0, QStringLiteral("5"));
            typeLevel(1, QStringLiteral("7"));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(w->result(), int(QDialog::Accepted));
        QCOMPARE(result, int(QDialog::Accepted));
        power.first();
        QCOMPARE(power.rowValue(1, "POTENCIA"), std::optional<double>(7));

        open(Factor::MotorPower, 2, [&] {
            QCOMPARE(power.recordCount(), 2);
            QCOMPARE(power.rowValue(0, "POTENCIA"), std::optional<double>(5));
            QCOMPARE(power.rowValue(1, "POTENCIA"), std::optional<double>(7));
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            QCOMPARE(levelsGrid()->model()->index(1, 1).data().toString(), QStringLiteral("7"));
            // The other factors keep their single values.
            QCOMPARE(tables().table(2).rowValue(0, "ETC"), std::optional<double>(2));
        });
    }

    void continueWithMissingValue() {
        open(Factor::Evapotranspiration, 3, [&] {
            fillOthers(Factor::Evapotranspiration);
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            // The message names the level left empty, on its own line, and the focus goes to the grid.
            QCOMPARE(dialogs->messages,
                     QStringList{QString::fromUtf8(msgMissing) +
                                 QString::fromUtf8("\nNível 1 de Evapotranspiração (mm/dia)")});
            QVERIFY(w->isVisible());
            QVERIFY(levelsGrid()->isVisible());
            QVERIFY(levelsGrid()->hasFocus());
            // Enter after the first level goes to the second, which is now the one named; given too (and
            // the third), the check passes.
            typeLevel(0, QStringLiteral("4,5"));
            QCOMPARE(levelsGrid()->currentIndex().row(), 1);
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QCOMPARE(dialogs->messages.size(), 2);
            QCOMPARE(dialogs->messages.last(),
                     QString::fromUtf8(msgMissing) +
                         QString::fromUtf8("\nNível 2 de Evapotranspiração (mm/dia)"));
            typeLevel(1, QStringLiteral("5"));
            typeLevel(2, QStringLiteral("5,5"));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QCOMPARE(dialogs->messages.size(), 2);
            QVERIFY(!w->isVisible());
            QVERIFY(levelsGrid()->isHidden());
        });
    }

    void missingSingleValue_data() {
        QTest::addColumn<int>("factor");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("problem"); // what the message says after the box's name; empty: passes
        const QString aboveZero = QStringLiteral(" deve ser maior que 0.");
        for (int k = 1; k < factorCount; ++k) {
            const Factor factor = *factorAt(k);
            // A zero is a value: named by its rule, unless it means something (free water, no hours).
            const QString zero = factor == Factor::WaterPrice || factor == Factor::HoursPerDay ? QString()
                                 : factor == Factor::OperatingMonths
                                     ? QStringLiteral(" deve estar entre 1 e 12.")
                                     : aboveZero;
            QTest::addRow("%d zero", k) << k << QStringLiteral("0") << zero;
            QTest::addRow("%d blank", k) << k << QString() << QStringLiteral("missing");
        }
        QTest::newRow("negative system life")
            << factorIndex(Factor::SystemLife) << QStringLiteral("-5") << aboveZero;
        QTest::newRow("25 hours a day") << factorIndex(Factor::HoursPerDay) << QStringLiteral("25")
                                        << QStringLiteral(" deve estar entre 0 e 24.");
    }

    // At "Continuar" every single value is checked with its rule: a blank box is missing, a value out of its
    // range (a zero where zero is not allowed) is named with what is wrong; the focus goes into that box.
    void missingSingleValue() {
        QFETCH(int, factor);
        QFETCH(QString, typed);
        QFETCH(QString, problem);
        const Factor k = *factorAt(factor);
        open(Factor::Evapotranspiration, 1, [&] {
            for (Factor other : allFactors)
                if (other != Factor::Evapotranspiration)
                    typeInBox(other, other == k ? typed : QStringLiteral("1"));
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            typeLevel(0, QStringLiteral("6"));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QCOMPARE(w->isVisible(), !problem.isEmpty());
            QCOMPARE(dialogs->messages.size(), problem.isEmpty() ? 0 : 1);
            if (problem.isEmpty())
                return;
            const QString name = uiText(factorInfo(k).entryLabel);
            QCOMPARE(dialogs->messages.first(), problem == QStringLiteral("missing")
                                                    ? QString::fromUtf8(msgMissing) + QLatin1Char('\n') + name
                                                    : name + problem);
            QVERIFY(w->factorEdit(k)->hasFocus());
        });
    }

    // "Continuar" run without the box or the level's cell being left first (made to take no focus, as a key
    // would run it): what is typed there is written and checked before the values are; a text refused keeps
    // the window open with its message and the text where it was typed.
    void continueLeavesTheBoxFirst_data() {
        QTest::addColumn<bool>("inCell"); // else the box of the area's single value
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message"); // "" when the window closes
        QTest::newRow("a single value") << false << "7" << QString();
        QTest::newRow("a single value of 0")
            << false << "0" << QString::fromUtf8("Tamanho da área (ha) deve ser maior que 0.");
        QTest::newRow("a single value that is no number") << false << "7x" << invalidNumberMessage();
        QTest::newRow("a level") << true << "10" << QString();
        QTest::newRow("a level that is no number") << true << "1x" << invalidNumberMessage();
    }

    void continueLeavesTheBoxFirst() {
        QFETCH(bool, inCell);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        const Factor chosen = inCell ? Factor::Area : Factor::Evapotranspiration;
        open(chosen, 1, [&] {
            fillOthers(chosen);
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            if (!inCell)
                typeLevel(0, QStringLiteral("6"));
            QWidget* typedInto = nullptr;
            if (inCell) {
                BoundGrid* grid = levelsGrid();
                grid->setFocus();
                grid->setCurrentIndex(grid->model()->index(0, 1));
                QTest::keyClick(grid, Qt::Key_F2);
                typedInto = QApplication::focusWidget();
                QVERIFY(typedInto && grid->isAncestorOf(typedInto));
            } else {
                typedInto = w->factorEdit(Factor::Area);
                typedInto->setFocus();
                QVERIFY(typedInto->hasFocus());
            }
            auto* line = qobject_cast<QLineEdit*>(typedInto);
            QVERIFY(line);
            line->selectAll();
            QTest::keyClicks(line, typed);
            continueButton()->setFocusPolicy(Qt::NoFocus);
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QVERIFY(dialogs->errors.isEmpty());
            if (message.isEmpty()) {
                QVERIFY2(dialogs->messages.isEmpty(), qPrintable(dialogs->messages.join(QLatin1Char('|'))));
                QVERIFY(!w->isVisible());
                return;
            }
            QCOMPARE(dialogs->messages, QStringList{message});
            QVERIFY(w->isVisible());
            QCOMPARE(QApplication::focusWidget(), typedInto);
            QCOMPARE(line->text(), typed);
        });
        if (message.isEmpty()) {
            const Table& area = tables().table(9);
            QCOMPARE(area.rowValue(0, "AREA"), std::optional<double>(typed.toDouble()));
        }
    }

    // Every level used of the chosen factor is checked with the factor's rule at "Continuar": the level at
    // fault is named with its number and its cell made current, with the focus in the grid.
    void levelOutOfRange_data() {
        QTest::addColumn<QStringList>("levels");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("message");
        QTest::newRow("zero area") << QStringList{"10", "0", "5"} << 1
                                   << QString::fromUtf8(
                                          "O nível 2 de Tamanho da área (ha) deve ser maior que 0.");
        QTest::newRow("negative area")
            << QStringList{"10", "5", "-5"} << 2
            << QString::fromUtf8("O nível 3 de Tamanho da área (ha) deve ser maior que 0.");
        QTest::newRow("every level plausible") << QStringList{"10", "5", "2"} << -1 << QString();
    }

    void levelOutOfRange() {
        QFETCH(QStringList, levels);
        QFETCH(int, row);
        QFETCH(QString, message);
        open(Factor::Area, 3, [&] {
            fillOthers(Factor::Area);
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            for (int i = 0; i < levels.size(); ++i)
                typeLevel(i, levels[i]);
            BoundGrid* grid = levelsGrid();
            grid->setCurrentIndex(grid->model()->index(0, 1));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            if (row < 0) {
                QCOMPARE(dialogs->messages, QStringList());
                QVERIFY(!w->isVisible());
                return;
            }
            QCOMPARE(dialogs->messages, QStringList{message});
            QVERIFY(w->isVisible());
            QCOMPARE(grid->currentIndex().row(), row);
            QCOMPARE(grid->currentIndex().column(), 1);
            QVERIFY(grid->hasFocus());
        });
    }

    // Esc or the close box leaves the window with values missing, without a word and without showing the
    // grid; what was typed stays.
    void closeBoxWithMissingValues_data() {
        QTest::addColumn<bool>("closeBox"); // else Esc
        QTest::addColumn<bool>("gridShown");
        QTest::newRow("close box, grid hidden") << true << false;
        QTest::newRow("close box, grid shown") << true << true;
        QTest::newRow("Esc, grid hidden") << false << false;
        QTest::newRow("Esc, grid shown") << false << true;
    }

    void closeBoxWithMissingValues() {
        QFETCH(bool, closeBox);
        QFETCH(bool, gridShown);
        const int result = open(Factor::OperatingMonths, 2, [&] {
            typeInBox(Factor::Area, QStringLiteral("12"));
            if (gridShown)
                QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            if (closeBox)
                QVERIFY(w->close());
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(dialogs->messages, QStringList());
        QCOMPARE(dialogs->questions, QStringList());
        QVERIFY(levelsGrid()->isHidden());
        QCOMPARE(tables().factorTable(Factor::Area).rowValue(0, "AREA"), std::optional<double>(12));
    }

    void leavingKeepsWhatIsBeingTyped_data() {
        QTest::addColumn<bool>("inGrid");   // typed into the first level's cell, else into the hours' box
        QTest::addColumn<QString>("text");  // left being typed, the box or cell not left
        QTest::addColumn<bool>("closeBox"); // else Esc
        QTest::addColumn<bool>("answer");   // to the question about a text that is no number
        QTest::addColumn<bool>("leaves");
        QTest::addColumn<double>("kept"); // NaN: blank
        const double blank = qQNaN();
        QTest::newRow("box, number, Esc") << false << "9" << false << false << true << 9.0;
        QTest::newRow("box, number, close box") << false << "9,5" << true << false << true << 9.5;
        QTest::newRow("box, no number, stay") << false << "x" << false << false << false << 3.0;
        QTest::newRow("box, no number, drop it") << false << "x" << true << true << true << 3.0;
        QTest::newRow("cell, number, Esc") << true << "4,5" << false << false << true << 4.5;
        QTest::newRow("cell, number, close box") << true << "6" << true << false << true << 6.0;
        QTest::newRow("cell, no number, stay") << true << "abc" << false << false << false << blank;
        QTest::newRow("cell, no number, drop it") << true << "abc" << false << true << true << blank;
    }

    // Esc or the close box while a value is still being typed: a number is kept and stored as the window
    // closes; a text that is no number cannot be kept, and only then is the user asked. Não keeps the
    // window open with the text for the user to fix.
    void leavingKeepsWhatIsBeingTyped() {
        QFETCH(bool, inGrid);
        QFETCH(QString, text);
        QFETCH(bool, closeBox);
        QFETCH(bool, answer);
        QFETCH(bool, leaves);
        QFETCH(double, kept);
        dialogs->confirmAnswer = answer;
        QWidget* typedInto = nullptr;
        open(Factor::Evapotranspiration, 2, [&] {
            typeInBox(Factor::HoursPerDay, QStringLiteral("3"));
            if (inGrid) {
                QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
                // The first key opens the cell's editor, which takes the rest.
                for (const QChar c : text)
                    QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
                typedInto = QApplication::focusWidget();
                QVERIFY(typedInto && levelsGrid()->isAncestorOf(typedInto));
            } else {
                BoundEdit* hours = w->factorEdit(Factor::HoursPerDay);
                hours->setFocus();
                hours->selectAll();
                QTest::keyClicks(hours, text);
                typedInto = hours;
            }
            if (closeBox)
                QCOMPARE(w->close(), leaves);
            else
                QTest::keyClick(typedInto, Qt::Key_Escape);
            QCOMPARE(w->isVisible(), !leaves);
            // Nothing is said but the question (what the window's hiding after the test does is not looked
            // at).
            QCOMPARE(dialogs->messages, QStringList());
            if (!leaves) {
                // The text stays where it was typed, with the focus.
                QCOMPARE(QApplication::focusWidget(), typedInto);
                QCOMPARE(qobject_cast<QLineEdit*>(typedInto)->text(), text);
            }
        });
        bool number = false;
        parseTypedNumber(text, &number);
        const QString where = inGrid ? QStringLiteral("Nível 1 de Evapotranspiração (mm/dia)")
                                     : w->factorEdit(Factor::HoursPerDay)->accessibleName();
        QCOMPARE(dialogs->questions,
                 number ? QStringList()
                        : QStringList{QStringLiteral("\"%1\" não é um número e não pode ser guardado em %2.\n"
                                                     "Sair e descartar este texto?")
                                          .arg(text, where)});
        if (!leaves)
            return;
        // Stored, not only written into the record.
        const Table& t = tables().factorTable(inGrid ? Factor::Evapotranspiration : Factor::HoursPerDay);
        QVERIFY(!t.isModified());
        QCOMPARE(t.rowValue(0, inGrid ? "ETC" : "HDIA"),
                 qIsNaN(kept) ? std::nullopt : std::optional<double>(kept));
    }

    void levelKeys_data() {
        // Typed to whatever has the focus, from the first level's value: "|" Return, "v" Down, "i" Insert,
        // "d" Ctrl+Delete, "e" Esc; any other character is itself.
        QTest::addColumn<int>("levels");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<double>>("values"); // each level's value afterwards, NaN blank
        QTest::addColumn<int>("currentRow");       // where the grid stands, -1 when the window left
        const double blank = qQNaN();
        QTest::newRow("Enter goes to the next level") << 3 << "4|5|6|" << QList<double>{4, 5, 6} << 2;
        QTest::newRow("Enter on the last level stays") << 2 << "4|5|6|" << QList<double>{4, 6} << 1;
        QTest::newRow("Enter without typing moves on") << 3 << "||7|" << QList<double>{blank, blank, 7} << 2;
        QTest::newRow("Down goes to the next level") << 3 << "4v5v6|" << QList<double>{4, 5, 6} << 2;
        QTest::newRow("Down on the last level adds no row")
            << 2 << "vvvv" << QList<double>{blank, blank} << 1;
        QTest::newRow("Down from an editor on the last level writes it")
            << 2 << "4|5vv" << QList<double>{4, 5} << 1;
        QTest::newRow("Insert adds no row") << 2 << "4|i5|i" << QList<double>{4, 5} << 1;
        QTest::newRow("Ctrl+Delete deletes no row") << 2 << "4|5|d" << QList<double>{4, 5} << 1;
        QTest::newRow("Esc leaves keeping the levels") << 3 << "4|5|e" << QList<double>{4, 5, blank} << -1;
        QTest::newRow("Esc in a cell keeps its text") << 2 << "4|5e" << QList<double>{4, 5} << -1;
        QTest::newRow("Esc at once") << 1 << "e" << QList<double>{blank} << -1;
    }

    // Typing levels: the focus starts in the first level's value; Enter and Down go to the next level and
    // stop at the last; no row is added or deleted; Esc leaves keeping what was typed, without a question.
    void levelKeys() {
        QFETCH(int, levels);
        QFETCH(QString, keys);
        QFETCH(QList<double>, values);
        QFETCH(int, currentRow);
        open(Factor::SystemLife, levels, [&] {
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            BoundGrid* grid = levelsGrid();
            QCOMPARE(QApplication::focusWidget(), grid);
            QCOMPARE(grid->currentIndex(), grid->model()->index(0, 1));
            for (const QChar c : keys) {
                QWidget* target = QApplication::focusWidget();
                QVERIFY(target);
                if (c == QLatin1Char('|'))
                    QTest::keyClick(target, Qt::Key_Return);
                else if (c == QLatin1Char('v'))
                    QTest::keyClick(target, Qt::Key_Down);
                else if (c == QLatin1Char('i'))
                    QTest::keyClick(target, Qt::Key_Insert);
                else if (c == QLatin1Char('d'))
                    QTest::keyClick(target, Qt::Key_Delete, Qt::ControlModifier);
                else if (c == QLatin1Char('e'))
                    QTest::keyClick(target, Qt::Key_Escape);
                else
                    QTest::keyClick(target, c.toLatin1());
                QCoreApplication::processEvents();
            }
            QCOMPARE(w->isVisible(), currentRow >= 0);
            if (currentRow >= 0) {
                QCOMPARE(grid->model()->rowCount(), levels);
                QCOMPARE(grid->currentIndex().row(), currentRow);
            }
        });
        QCOMPARE(dialogs->questions, QStringList());
        QCOMPARE(dialogs->messages, QStringList());
        const Table& t = tables().factorTable(Factor::SystemLife);
        QCOMPARE(t.shownRowCount(), levels);
        for (int row = 0; row < levels; ++row) {
            QCOMPARE(t.shownRowValue(row, "FATOR"), std::optional<double>(row + 1));
            QCOMPARE(t.shownRowValue(row, "VUTIL"),
                     qIsNaN(values[row]) ? std::nullopt : std::optional<double>(values[row]));
        }
    }

    void zeroWaterPriceDoesNotStop() {
        open(Factor::SystemLife, 2, [&] {
            fillOthers(Factor::SystemLife, 0.0);
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            typeLevel(0, QStringLiteral("15"));
            typeLevel(1, QStringLiteral("20"));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QCOMPARE(dialogs->messages, QStringList());
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(tables().table(8).rowValue(0, "PAGUA"), std::optional<double>(0));
    }

    // Every level used of the chosen factor is checked, not only the grid's current row: a blank level is
    // named with its number wherever the grid stands.
    void everyLevelUsedChecked() {
        open(Factor::Area, 3, [&] {
            fillOthers(Factor::Area);
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            typeLevel(0, QStringLiteral("10"));
            BoundGrid* grid = levelsGrid();
            grid->setCurrentIndex(grid->model()->index(0, 1)); // rows 2 and 3 are empty
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QCOMPARE(dialogs->messages, QStringList{QString::fromUtf8(msgMissing) +
                                                    QString::fromUtf8("\nNível 2 de Tamanho da área (ha)")});
            QCOMPARE(grid->currentIndex().row(), 1);
            typeLevel(1, QStringLiteral("12"));
            typeLevel(2, QStringLiteral("14"));
            grid->setCurrentIndex(grid->model()->index(0, 1));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QCOMPARE(dialogs->messages.size(), 1);
            QVERIFY(!w->isVisible());
        });
        QCOMPARE(tables().table(9).rowValue(0, "AREA"), std::optional<double>(10));
        QCOMPARE(tables().table(9).rowValue(2, "AREA"), std::optional<double>(14));
    }

    // "Ajuda" opens the help window at the section of this window and leaves the window open.
    void help() {
        open(Factor::Evapotranspiration, 1, [&] {
            QTest::mouseClick(ctl<QPushButton>("helpButton"), Qt::LeftButton);
            QTextBrowser* help = program->help().window();
            QVERIFY(help);
            QVERIFY(help->isVisible());
            QCOMPARE(help->source().fragment(), QStringLiteral("variaveis"));
            QVERIFY(help->toPlainText().contains(QStringLiteral("Entrada de variáveis")));
            QVERIFY(w->isVisible());
            help->close();
        });
    }

    // Reopening starts with every box enabled but the chosen factor's.
    void reopenWithOtherFactor() {
        Table& evapotranspiration = tables().table(2);
        open(Factor::Evapotranspiration, 1, [&] {
            fillOthers(Factor::Evapotranspiration);
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            typeLevel(0, QStringLiteral("5"));
            QTest::mouseClick(continueButton(), Qt::LeftButton);
            QVERIFY(!w->isVisible());
        });
        evapotranspiration.first(); // a sweep leaves the table browsing
        QCOMPARE(evapotranspiration.mode(), Table::Mode::Browse);
        open(Factor::SystemPrice, 2, [&] {
            QVERIFY(w->factorEdit(Factor::Evapotranspiration)->isEnabled());
            QVERIFY(!w->factorEdit(Factor::SystemPrice)->isEnabled());
            QVERIFY(showLevelsButton()->isEnabled());
            QCOMPARE(ctl("arrowPanel")->y(), 184);
            // The evapotranspiration table is edited again on opening.
            QCOMPARE(evapotranspiration.mode(), Table::Mode::Edit);
        });
    }

    // Keyboard only, the levels shown: Tab goes round the boxes (not the chosen factor's), into the grid
    // and out of it at once to the two buttons; every stop visible and showing the focus. Inside the grid
    // Enter and the arrows go from level to level; Tab from a level being typed writes it and leaves.
    void keyboardWalkWithTheLevels() {
        open(Factor::InterestRate, 3, [&] {
            QTest::mouseClick(showLevelsButton(), Qt::LeftButton);
            QVERIFY(levelsGrid()->hasFocus());
            ctl("etcEdit")->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(ctl("etcEdit")->hasFocus());
            const QString fault = jaravel::testing::walkTabOrder(
                {"mesesopEdit", "vutilEdit", "potenciaEdit", "psistemaEdit", "paguaEdit", "areaEdit",
                 "hdiaEdit", "levelsGrid", "continueButton", "helpButton", "etcEdit"});
            QVERIFY2(fault.isEmpty(), qPrintable(fault));
            // Into the grid by Shift+Tab from "Continuar", a level typed, and Tab out of its editor.
            continueButton()->setFocus(Qt::TabFocusReason);
            QTest::keyClick(continueButton(), Qt::Key_Backtab, Qt::ShiftModifier);
            BoundGrid* grid = levelsGrid();
            QVERIFY(grid->hasFocus());
            QCOMPARE(grid->currentIndex().row(), 0);
            QTest::keyClick(grid, Qt::Key_Down);
            QCOMPARE(grid->currentIndex().row(), 1);
            QTest::keyClicks(grid, QStringLiteral("7"));
            QWidget* editor = QApplication::focusWidget();
            QVERIFY(editor && grid->isAncestorOf(editor));
            QTest::keyClick(editor, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), continueButton());
            QCOMPARE(grid->model()->index(1, 1).data().toString(), QStringLiteral("7"));
        });
    }
};

QTEST_MAIN(TestVariablesWindow)
#include "tst_variableswindow.moc"
