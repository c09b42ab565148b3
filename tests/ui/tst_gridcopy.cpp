// Ctrl+C in the results window's grids: the selected cells as tab-separated text on the clipboard.
#include "project/columns.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/boundcontrols.h"
#include "ui/gridcopy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QRect>

#include <numeric>

using namespace jaravel;
using namespace jaravel::testing;

class TestGridCopy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { useBrazilianLocale(); }
    void init();
    void cleanup() { run.reset(); }

    void copiesSelection_data();
    void copiesSelection();
    void copyWithKeysSelectingCells();
    void nothingToCopyLeavesClipboard();

private:
    ResultsWindow* results() { return &run->program.resultsWindow(); }
    QAbstractItemView* grid(const char* name) { return child<QAbstractItemView>(results(), name); }
    // Ctrl+C with the keyboard focus in `view`: what the clipboard then holds as plain text.
    QString copyFrom(QAbstractItemView* view);

    std::unique_ptr<EvaluationProgram> run;
};

// The results of three levels of evapotranspiration shown: the production-increase grid holds the ladder
// in column 0 and the levels 4, 5 and 6 mm in columns 1 to 3; the level grid the levels and their costs.
void TestGridCopy::init() {
    run = std::make_unique<EvaluationProgram>();
    run->project.setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    run->project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const Evaluation e = runRecordedEvaluation(
        run->program.tables(),
        EvaluationRequest{Motor::Electric, FactorChoice{Factor::Evapotranspiration, 3}, true});
    QVERIFY(e.record);
    results()->showEvaluation(*e.record);
    results()->show();
    results()->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(results()));
    QCOMPARE(results()->cell(3, 1), QStringLiteral("135,90"));
}

QString TestGridCopy::copyFrom(QAbstractItemView* view) {
    QGuiApplication::clipboard()->setText(QStringLiteral("antes"));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && mime->hasFormat(QStringLiteral("text/plain")) ? mime->text() : QString();
}

void TestGridCopy::copiesSelection_data() {
    QTest::addColumn<QByteArray>("gridName");
    QTest::addColumn<QList<QRect>>("selected"); // x: column, y: row
    QTest::addColumn<QPoint>("current");        // x: column, y: row; the current cell, set before selecting
    QTest::addColumn<QString>("copied");

    const QByteArray increase = "increaseGrid", levelCost = "levelCostGrid";
    QTest::newRow("one cell") << increase << QList<QRect>{{1, 1, 1, 1}} << QPoint(1, 1) << "123,90";
    QTest::newRow("a block") << increase << QList<QRect>{{1, 1, 2, 2}} << QPoint(1, 1)
                             << "123,90\t129,90\n103,25\t108,25";
    QTest::newRow("one column") << increase << QList<QRect>{{2, 1, 1, 3}} << QPoint(2, 1)
                                << "129,90\n108,25\n92,79";
    QTest::newRow("one row") << increase << QList<QRect>{{1, 6, 3, 1}} << QPoint(3, 6)
                             << "61,95\t64,95\t67,95";
    QTest::newRow("two cells apart: empty fields between")
        << increase << QList<QRect>{{1, 1, 1, 1}, {3, 2, 1, 1}} << QPoint(1, 1) << "123,90\t\t\n\t\t113,25";
    QTest::newRow("an L: the corner empty")
        << increase << QList<QRect>{{1, 1, 1, 2}, {2, 2, 1, 1}} << QPoint(1, 1) << "123,90\t\n103,25\t108,25";
    QTest::newRow("no selection: the current cell") << increase << QList<QRect>{} << QPoint(2, 3) << "92,79";
    QTest::newRow("no selection: a current heading cell")
        << increase << QList<QRect>{} << QPoint(0, 2) << "1200,0";
    QTest::newRow("level grid, one cost")
        << levelCost << QList<QRect>{{1, 2, 1, 1}} << QPoint(1, 2) << "1359,03";
    QTest::newRow("level grid, no selection: the current cell")
        << levelCost << QList<QRect>{} << QPoint(0, 1) << "5";
    QTest::newRow("level grid, both columns")
        << levelCost << QList<QRect>{{0, 0, 2, 3}} << QPoint(0, 0) << "4\t1239,03\n5\t1299,03\n6\t1359,03";
}

void TestGridCopy::copiesSelection() {
    QFETCH(QByteArray, gridName);
    QFETCH(QList<QRect>, selected);
    QFETCH(QPoint, current);
    QAbstractItemView* view = grid(gridName.constData());
    QVERIFY(view);
    QAbstractItemModel* model = view->model();
    QItemSelectionModel* selection = view->selectionModel();
    selection->setCurrentIndex(model->index(current.y(), current.x()), QItemSelectionModel::Clear);
    for (const QRect& r : selected)
        selection->select(
            QItemSelection(model->index(r.top(), r.left()), model->index(r.bottom(), r.right())),
            QItemSelectionModel::Select);
    QCOMPARE(selection->selectedIndexes().size(),
             std::accumulate(selected.begin(), selected.end(), 0,
                             [](int n, const QRect& r) { return n + r.width() * r.height(); }));
    QTEST(copyFrom(view), "copied");
    // The text is also what the grid gives to other code.
    QTEST(selectedCellsText(view), "copied");
}

// Cells chosen as a user does, with the mouse and Shift+arrows.
void TestGridCopy::copyWithKeysSelectingCells() {
    QTableView* view = child<QTableView>(results(), "increaseGrid");
    QVERIFY(view);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(4, 1)).center());
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(copyFrom(view), QStringLiteral("77,44\t81,19\t84,94\n68,84\t72,17\t75,50"));
}

// A grid without a current cell (no factor chosen, the level grid has no rows) copies nothing.
void TestGridCopy::nothingToCopyLeavesClipboard() {
    const Evaluation e = runRecordedEvaluation(
        run->program.tables(), EvaluationRequest{Motor::Diesel, FactorChoice{std::nullopt, 3}, true});
    QVERIFY(e.record);
    results()->showEvaluation(*e.record);
    QAbstractItemView* view = grid("levelCostGrid");
    QVERIFY(!view->currentIndex().isValid());
    QCOMPARE(copyFrom(view), QStringLiteral("antes"));
}

QTEST_MAIN(TestGridCopy)
#include "tst_gridcopy.moc"
