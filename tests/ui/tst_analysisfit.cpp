// The analysis window on a 1280 × 800 screen: with eight levels and large values it opens within the screen
// and each view's table fits its width without a sideways scroll bar, the headings broken into lines (or
// written short, whole in their tooltips); the comparison chart has its ticks at the levels and its cost
// axis from zero. And the column widths the headings are fitted with, worked by hand.
#include "costmodel/numberformat.h"
#include "project/projecttables.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"
#include "ui/outputs/analysiswindow.h"
#include "ui/outputs/wrappingheader.h"

#include <QCategoryAxis>
#include <QChart>
#include <QHeaderView>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <memory>
#include <vector>

using namespace jaravel;

Q_DECLARE_METATYPE(jaravel::Factor)
Q_DECLARE_METATYPE(std::vector<double>)
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

const QSize laptopScreen(1280, 800);

// An open project of the worked example whose factor `k` has the eight levels `levels`, evaluated for the
// electric motor under the Tarifa Verde, and the analysis window showing it (an expected increase of 30 %,
// so that "Vale a pena?" has its three columns a level).
struct EightLevels {
    EightLevels(Factor k, const std::vector<double>& levels) : project(layout(k, levels)) {
        record = evaluateRecord(project.container, Motor::Electric, Tariff::Green, FactorChoice{k, 8});
        window = std::make_unique<AnalysisWindow>(project.container, 30.0);
        window->showAnalysis(record, QLatin1Char(','));
    }
    static testing::ProjectLayout layout(Factor k, const std::vector<double>& levels) {
        testing::ProjectLayout l;
        l.rows[static_cast<std::size_t>(factorIndex(k))] = testing::levelRows(k, levels);
        return l;
    }
    testing::OpenProject project;
    EvaluationRecord record;
    std::unique_ptr<AnalysisWindow> window;
};

} // namespace

class TestAnalysisFit : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void fittedWidths_data();
    void fittedWidths();
    void eightLevelsFitTheScreen_data();
    void eightLevelsFitTheScreen();
    void comparisonTicksAtTheLevelsFromZero_data();
    void comparisonTicksAtTheLevelsFromZero();
};

void TestAnalysisFit::initTestCase() {
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
}

// Three columns: cells 50, 40, 30 wide; their headings 200, 100 and 20 wide on one line, 60, 70 and 20 at
// their longest word.
void TestAnalysisFit::fittedWidths_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<std::vector<int>>("expected");
    QTest::newRow("room for every heading on one line") << 400 << std::vector<int>{200, 100, 30};
    QTest::newRow("more room than needed: no column is stretched") << 1000 << std::vector<int>{200, 100, 30};
    // The widest heading wraps first: the first column is brought down to 100, then both to 60 / 70.
    QTest::newRow("the widest heading wraps") << 300 << std::vector<int>{170, 100, 30};
    QTest::newRow("both long headings wrap") << 200 << std::vector<int>{85, 85, 30};
    QTest::newRow("down to the longest words") << 160 << std::vector<int>{60, 70, 30};
    QTest::newRow("narrower than the words: they stay whole") << 100 << std::vector<int>{60, 70, 30};
}

void TestAnalysisFit::fittedWidths() {
    QFETCH(int, width);
    QFETCH(std::vector<int>, expected);
    const std::vector<int> widths =
        WrappingHeader::fittedWidths({50, 40, 30}, {200, 100, 20}, {60, 70, 20}, width);
    QCOMPARE(widths, expected);
}

void TestAnalysisFit::eightLevelsFitTheScreen_data() {
    QTest::addColumn<Factor>("factor");
    QTest::addColumn<std::vector<double>>("levels");
    QTest::newRow("areas") << Factor::Area << std::vector<double>{5, 7.5, 10, 12.5, 15, 20, 25, 30};
    // Five-figure levels, totals and net results.
    QTest::newRow("large system prices")
        << Factor::SystemPrice << std::vector<double>{20000, 30000, 40000, 50000, 60000, 70000, 80000, 90000};
    QTest::newRow("evapotranspiration, levels out of order")
        << Factor::Evapotranspiration << std::vector<double>{8, 1, 7, 2, 6, 3, 5, 4};
}

void TestAnalysisFit::eightLevelsFitTheScreen() {
    QFETCH(Factor, factor);
    QFETCH(std::vector<double>, levels);
    EightLevels e(factor, levels);
    AnalysisWindow& w = *e.window;
    QVERIFY(w.analysis().error.isEmpty());
    QVERIFY(w.analysis().paysOff.marked());

    // Within the screen with its frame, at any screen; no smallest size of its own that could push it past.
    const QSize opening = AnalysisWindow::openingSize(laptopScreen);
    QVERIFY(opening.width() <= laptopScreen.width() && opening.height() <= laptopScreen.height() - 40);
    QVERIFY(AnalysisWindow::openingSize(QSize(800, 600)).width() <= 800);
    QVERIFY(AnalysisWindow::openingSize(QSize(800, 600)).height() <= 600);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QSize room = w.screen()->availableGeometry().size();
    QVERIFY2(w.width() <= room.width() && w.height() <= room.height(),
             qPrintable(QStringLiteral("%1×%2").arg(w.width()).arg(w.height())));
    QVERIFY(w.minimumSizeHint().width() <= opening.width());
    QVERIFY(w.minimumSizeHint().height() <= opening.height());

    // At the size it opens at on a 1280 × 800 screen: every table without a sideways scroll bar.
    w.resize(opening);
    for (int v = 0; v < AnalysisWindow::ViewCount; ++v) {
        const auto view = static_cast<AnalysisWindow::View>(v);
        w.views()->setCurrentIndex(v);
        QApplication::processEvents();
        QCOMPARE(w.size(), opening);
        QTableWidget* table = w.table(view);
        auto* header = qobject_cast<WrappingHeader*>(table->horizontalHeader());
        QVERIFY(header);
        QVERIFY(table->columnCount() > 1);
        QVERIFY2(header->length() <= table->viewport()->width(),
                 qPrintable(QStringLiteral("view %1: %2 > %3")
                                .arg(v)
                                .arg(header->length())
                                .arg(table->viewport()->width())));
        QCOMPARE(table->horizontalScrollBar()->maximum(), 0);
        // Each column as wide as its cells; each heading whole in its tooltip, shown whole or short, and its
        // lines within the row of headings.
        int lines = 1;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QString whole = table->horizontalHeaderItem(c)->text();
            QCOMPARE(table->horizontalHeaderItem(c)->toolTip(), whole);
            const QString shown = header->shownHeading(c);
            QVERIFY(shown == whole ||
                    (header->abbreviated() && !shown.isEmpty() && shown.size() < whole.size()));
            QVERIFY(header->sectionSize(c) >= static_cast<QAbstractItemView*>(table)->sizeHintForColumn(c));
            const QFontMetrics fm = header->fontMetrics();
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            const QRect drawn = fm.boundingRect(QRect(0, 0, header->sectionSize(c) - 2 * margin, 1 << 20),
                                                Qt::AlignCenter | Qt::TextWordWrap, shown);
            QVERIFY2(drawn.height() < header->headingsHeight(), qPrintable(shown));
            lines = std::max(lines, drawn.height() / fm.lineSpacing());
        }
        // Eight levels of long headings do not fit on one line: they are broken into lines.
        if (view != AnalysisWindow::Sensitivity)
            QVERIFY2(lines > 1, qPrintable(QStringLiteral("view %1").arg(v)));
    }
}

void TestAnalysisFit::comparisonTicksAtTheLevelsFromZero_data() {
    eightLevelsFitTheScreen_data();
}

void TestAnalysisFit::comparisonTicksAtTheLevelsFromZero() {
    QFETCH(Factor, factor);
    QFETCH(std::vector<double>, levels);
    EightLevels e(factor, levels);
    QChart* chart = e.window->chart(AnalysisWindow::Comparison);
    const QList<QAbstractAxis*> bottom = chart->axes(Qt::Horizontal);
    QCOMPARE(bottom.size(), 1);
    auto* x = qobject_cast<QCategoryAxis*>(bottom.front());
    QVERIFY(x);
    QCOMPARE(x->labelsPosition(), QCategoryAxis::AxisLabelsPositionOnValue);
    // A tick and a label at each level, in increasing order, and none between them.
    std::vector<double> sorted = levels;
    std::sort(sorted.begin(), sorted.end());
    QStringList labels;
    for (double v : sorted)
        labels << formatGeneral(v, QLatin1Char(','));
    QCOMPARE(x->categoriesLabels(), labels);
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(x->endValue(labels[i]), sorted[static_cast<std::size_t>(i)]);
    QVERIFY(x->startValue() < sorted.front());
    QVERIFY(x->min() < sorted.front() && x->max() > sorted.back());

    // The cost axis starts at zero, above every total.
    const QList<QAbstractAxis*> left = chart->axes(Qt::Vertical);
    QCOMPARE(left.size(), 1);
    auto* y = qobject_cast<QValueAxis*>(left.front());
    QVERIFY(y);
    QCOMPARE(y->min(), 0.0);
    for (const OptionCosts& option : e.window->analysis().comparison.options)
        for (double total : option.totals)
            QVERIFY(total <= y->max());
}

QTEST_MAIN(TestAnalysisFit)
#include "tst_analysisfit.moc"
