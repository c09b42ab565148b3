// "Vale o investimento?", the analysis window's fifth view, over the worked example (evapotranspiration
// 4, 5 and 6 mm/dia, the electric motor under the Tarifa Verde): it shows the investment the logic works out
// (results/investment.h) for the inputs typed there, in its indicators, cash flow, grid, loan and chart; an
// input the investment cannot take is said and changes nothing else; the inputs are remembered for the next
// run; the expected increase is the one of "Vale a pena?".
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "results/investment.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/outputs/analysiswindow.h"
#include "ui/outputs/investmentview.h"
#include "ui/usersettings.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QScatterSeries>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');

std::vector<QStringList> shownRows(const QTableWidget* table) {
    std::vector<QStringList> rows;
    for (int r = 0; r < table->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < table->columnCount(); ++c)
            row << (table->item(r, c) ? table->item(r, c)->text() : QString());
        rows.push_back(row);
    }
    return rows;
}

QStringList shownHeadings(const QTableWidget* table) {
    QStringList out;
    for (int c = 0; c < table->columnCount(); ++c)
        out << table->horizontalHeaderItem(c)->text();
    return out;
}

} // namespace

class TestInvestmentView : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void showsTheInvestmentOfTheShownEvaluation();
    void inputsChangeTheFigures_data();
    void inputsChangeTheFigures();
    void refusedInputIsSaidAndChangesNothing_data();
    void refusedInputIsSaidAndChangesNothing();
    void inputsAreRememberedForTheNextRun();
    void chartMarksTheDiscountedPayback_data();
    void chartMarksTheDiscountedPayback();
    void expectedIncreaseIsOneInBothViews();
    void tabWalksTheInputsInOrder_data();
    void tabWalksTheInputsInOrder();
    void escClosesTheWindowFromItsBoxes();

private:
    // The worked example evaluated and "Análise…" opened, "Vale o investimento?" brought to the front.
    InvestmentView* open();
    // What the view should show: the logic's investment for the view's own settings.
    Investment expected(const InvestmentView* view) {
        return investment(program().tables(), window->choice(), window->settings().option, view->settings());
    }
    // The view shows `v`: indicators, cash flow, grid, loan.
    void compareFigures(const InvestmentView* view, const Investment& v);

    Program& program() { return run->program; }

    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<EvaluationProgram> run;
    AnalysisWindow* window = nullptr;
};

void TestInvestmentView::initTestCase() {
    useBrazilianLocale();
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
}

void TestInvestmentView::init() {
    rememberExpectedIncrease(100);
    rememberInvestmentInputs(InvestmentInputs{});
    run = std::make_unique<EvaluationProgram>();
}

void TestInvestmentView::cleanup() {
    window = nullptr;
    run.reset();
}

InvestmentView* TestInvestmentView::open() {
    run->project.setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    run->project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const Evaluation e = runRecordedEvaluation(
        program().tables(), {Motor::Electric, FactorChoice{Factor::Evapotranspiration, 3}, true});
    if (!e.record)
        return nullptr;
    ResultsWindow* results = &program().resultsWindow();
    results->showEvaluation(*e.record);
    results->show();
    QTest::mouseClick(child<QPushButton>(results, "analysisButton"), Qt::LeftButton);
    window = analysisOf(program().analysisWindow());
    if (!window)
        return nullptr;
    window->views()->setCurrentIndex(AnalysisWindow::Investment);
    return window->investmentView();
}

void TestInvestmentView::compareFigures(const InvestmentView* view, const Investment& v) {
    QVERIFY2(v.ok(), qPrintable(v.error));
    const InvestmentTexts t = investmentTexts(v, comma);
    QCOMPARE(t.indicators.size(), std::size_t(6));
    for (int i = 0; i < 6; ++i)
        QCOMPARE(view->indicatorText(i), t.indicators[static_cast<std::size_t>(i)].value);
    QCOMPARE(shownHeadings(view->flowTable()), t.flowTable.headings);
    QCOMPARE(shownRows(view->flowTable()), t.flowTable.rows);
    QCOMPARE(shownHeadings(view->gridTable()), t.gridTable.headings);
    QCOMPARE(shownRows(view->gridTable()), t.gridTable.rows);
    QCOMPARE(view->loanTable()->parentWidget()->isVisibleTo(view), t.loanTable.has_value());
    if (t.loanTable) {
        QCOMPARE(shownRows(view->loanTable()), t.loanTable->rows);
        QCOMPARE(view->loanNotesLabel()->text(), t.loanTable->notes.join(QLatin1Char('\n')));
    }
    QCOMPARE(window->subtitle(AnalysisWindow::Investment), t.title + QStringLiteral(" — ") + t.subtitle);
    QCOMPARE(window->table(AnalysisWindow::Investment), view->flowTable());
}

// Opened with the remembered expected increase and the default inputs: the investment of level 1 at the
// table's first productivity, over the system's life, at the level's interest rate, without a loan.
void TestInvestmentView::showsTheInvestmentOfTheShownEvaluation() {
    InvestmentView* view = open();
    QVERIFY(view);
    QCOMPARE(window->views()->tabText(AnalysisWindow::Investment), QStringLiteral("Vale o &investimento?"));
    QCOMPARE(view->settings().level, 1);
    QCOMPARE(view->settings().expectedIncrease, std::optional<double>(100));
    QVERIFY(!view->settings().financing && !view->settings().horizon && !view->settings().discountRate);
    const Investment v = expected(view);
    QCOMPARE(v.level, 1);
    QCOMPARE(v.productivity, 1000.0);
    compareFigures(view, v);
    QCOMPARE(view->investment().npv, v.npv);
    QVERIFY(view->problem().isEmpty());
    // The blank boxes show the values they stand for.
    QCOMPARE(child<QLineEdit>(view, "discountRateEdit")->placeholderText(),
             formatGeneral(v.discountRate, comma));
    QCOMPARE(child<QLineEdit>(view, "productivityEdit")->placeholderText(), QStringLiteral("1000"));
}

// Each input typed as a user would: the figures become the logic's for the new settings.
void TestInvestmentView::inputsChangeTheFigures_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::newRow("level 3") << "investmentLevelBox"
                             << "2";
    QTest::newRow("productivity with a thousands point") << "productivityEdit"
                                                         << "1.500";
    QTest::newRow("years to the full increase") << "yearsToFullBox"
                                                << "3";
    QTest::newRow("TMA with a decimal comma") << "discountRateEdit"
                                              << "12,5";
    QTest::newRow("horizon") << "horizonBox"
                             << "12";
    QTest::newRow("a loan, SAC") << "financedBox"
                                 << "on";
    QTest::newRow("a loan, Price") << "amortizationBox"
                                   << "1";
    QTest::newRow("a loan's share") << "financedShareEdit"
                                    << "50";
    QTest::newRow("a loan's grace") << "graceBox"
                                    << "0";
}

void TestInvestmentView::inputsChangeTheFigures() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    InvestmentView* view = open();
    QVERIFY(view);
    const Investment before = view->investment();
    // The loan's boxes are typed with the loan asked for.
    if (box == u"financedShareEdit" || box == u"amortizationBox" || box == u"graceBox")
        child<QCheckBox>(view, "financedBox")->setChecked(true);
    const QByteArray name = box.toLatin1();
    if (auto* edit = child<QLineEdit>(view, name.constData())) {
        typeInto(edit, typed);
    } else if (auto* spin = child<QSpinBox>(view, name.constData())) {
        spin->setFocus();
        spin->selectAll();
        QTest::keyClicks(spin, typed);
    } else if (auto* combo = child<QComboBox>(view, name.constData())) {
        combo->setCurrentIndex(typed.toInt());
    } else {
        auto* check = child<QCheckBox>(view, name.constData());
        QVERIFY(check);
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
        QVERIFY(check->isChecked());
    }
    QVERIFY2(view->problem().isEmpty(), qPrintable(view->problem()));
    const InvestmentSettings s = view->settings();
    if (box == u"investmentLevelBox")
        QCOMPARE(s.level, 3);
    if (box == u"productivityEdit")
        QCOMPARE(s.productivity, std::optional<double>(1500));
    if (box == u"yearsToFullBox")
        QCOMPARE(s.yearsToFull, 3);
    if (box == u"discountRateEdit")
        QCOMPARE(s.discountRate, std::optional<double>(12.5));
    if (box == u"horizonBox")
        QCOMPARE(s.horizon, std::optional<int>(12));
    if (box == u"amortizationBox")
        QVERIFY(s.financing && s.financing->system == Amortization::Price);
    if (box == u"financedShareEdit")
        QVERIFY(s.financing && s.financing->sharePercent == 50);
    if (box == u"graceBox")
        QVERIFY(s.financing && s.financing->graceYears == 0);
    if (box == u"financedBox")
        QVERIFY(s.financing && s.financing->system == Amortization::Sac);
    const Investment v = expected(view);
    compareFigures(view, v);
    QVERIFY(v.npv != before.npv || v.loan.has_value());
}

// A value the investment refuses is said beside the inputs, by the logic's words or as no number; the box
// keeps what was typed, the figures stay those shown before and nothing is remembered.
void TestInvestmentView::refusedInputIsSaidAndChangesNothing_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("problem");
    QTest::newRow("a TMA of -100 %") << "discountRateEdit"
                                     << "-100"
                                     << investmentFieldName(InvestmentField::DiscountRate) +
                                            QStringLiteral(" deve ser maior que -100 e no máximo 1000.");
    QTest::newRow("a TMA that is no number")
        << "discountRateEdit"
        << "doze"
        << investmentFieldName(InvestmentField::DiscountRate) +
               QStringLiteral(": não é um número; digite, por exemplo, 8 ou 8,5.");
    QTest::newRow("a share above 100 %") << "financedShareEdit"
                                         << "150" << QString();
    QTest::newRow("a grace as long as the term") << "graceBox"
                                                 << "8" << QString();
}

void TestInvestmentView::refusedInputIsSaidAndChangesNothing() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, problem);
    InvestmentView* view = open();
    QVERIFY(view);
    if (box != u"discountRateEdit")
        child<QCheckBox>(view, "financedBox")->setChecked(true);
    const Investment before = view->investment();
    const InvestmentInputs inputsBefore = view->inputs();
    const QString npvBefore = view->indicatorText(0);
    const QByteArray name = box.toLatin1();
    if (auto* edit = child<QLineEdit>(view, name.constData())) {
        // Pasted whole: typed a key at a time, "-10" and "15" would be taken on the way.
        QGuiApplication::clipboard()->setText(typed);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(edit->text(), typed);
    } else {
        auto* spin = child<QSpinBox>(view, name.constData());
        spin->setValue(typed.toInt());
        QCOMPARE(spin->value(), typed.toInt());
    }
    QVERIFY(!view->problem().isEmpty());
    if (!problem.isEmpty())
        QCOMPARE(view->problem(), problem);
    // The logic refuses the same settings.
    QCOMPARE(view->inputs(), inputsBefore);
    QCOMPARE(view->investment().npv, before.npv);
    QCOMPARE(view->indicatorText(0), npvBefore);
    QCOMPARE(rememberedInvestmentInputs(), inputsBefore);
    QVERIFY(run->dialogs.messages.isEmpty() && run->dialogs.errors.isEmpty());
}

// What is typed is kept in the user's settings; the next run shows it in the boxes and works with it.
void TestInvestmentView::inputsAreRememberedForTheNextRun() {
    InvestmentView* view = open();
    QVERIFY(view);
    typeInto(child<QLineEdit>(view, "discountRateEdit"), QStringLiteral("9,5"));
    child<QSpinBox>(view, "yearsToFullBox")->setValue(2);
    child<QSpinBox>(view, "horizonBox")->setValue(10);
    child<QCheckBox>(view, "financedBox")->setChecked(true);
    typeInto(child<QLineEdit>(view, "financedShareEdit"), QStringLiteral("60"));
    typeInto(child<QLineEdit>(view, "loanRateEdit"), QStringLiteral("7,25"));
    child<QSpinBox>(view, "loanTermBox")->setValue(6);
    child<QSpinBox>(view, "graceBox")->setValue(1);
    child<QComboBox>(view, "amortizationBox")->setCurrentIndex(1);
    QVERIFY2(view->problem().isEmpty(), qPrintable(view->problem()));
    InvestmentInputs typed;
    typed.yearsToFull = 2;
    typed.horizon = 10;
    typed.discountRate = 9.5;
    typed.financed = true;
    typed.loan = Financing{60, 7.25, 6, 1, Amortization::Price};
    QCOMPARE(view->inputs(), typed);
    QCOMPARE(rememberedInvestmentInputs(), typed);

    cleanup();
    run = std::make_unique<EvaluationProgram>();
    InvestmentView* next = open();
    QVERIFY(next);
    QCOMPARE(next->inputs(), typed);
    QCOMPARE(child<QLineEdit>(next, "discountRateEdit")->text(), QStringLiteral("9,5"));
    QCOMPARE(child<QLineEdit>(next, "loanRateEdit")->text(), QStringLiteral("7,25"));
    QCOMPARE(child<QSpinBox>(next, "horizonBox")->value(), 10);
    QVERIFY(child<QCheckBox>(next, "financedBox")->isChecked());
    QCOMPARE(child<QComboBox>(next, "amortizationBox")->currentIndex(), 1);
    compareFigures(next, expected(next));
    QVERIFY(next->investment().loan);
}

// The chart: the cumulative discounted flow of each year, the zero line over the horizon, and the discounted
// payback as a point on it; none when it is not within the horizon.
void TestInvestmentView::chartMarksTheDiscountedPayback_data() {
    QTest::addColumn<QString>("expectedIncrease");
    QTest::addColumn<bool>("paysBack");
    QTest::newRow("pays back within the horizon") << "300" << true;
    QTest::newRow("does not pay back") << "10" << false;
}

void TestInvestmentView::chartMarksTheDiscountedPayback() {
    QFETCH(QString, expectedIncrease);
    QFETCH(bool, paysBack);
    InvestmentView* view = open();
    QVERIFY(view);
    typeInto(child<QLineEdit>(view, "investmentExpectedEdit"), expectedIncrease);
    const Investment v = expected(view);
    QVERIFY(v.ok());
    QCOMPARE(v.discountedPayback.has_value(), paysBack);
    QCOMPARE(view->cumulativeLine()->count(), qsizetype(v.flow.size()));
    for (std::size_t t = 0; t < v.flow.size(); ++t) {
        QCOMPARE(view->cumulativeLine()->at(static_cast<qsizetype>(t)).x(), double(t));
        QCOMPARE(view->cumulativeLine()->at(static_cast<qsizetype>(t)).y(), v.flow[t].cumulativeDiscounted);
    }
    QScatterSeries* point = view->paybackPoint();
    if (paysBack) {
        QCOMPARE(point->count(), 1);
        QCOMPARE(point->at(0).x(), *v.discountedPayback);
        QCOMPARE(point->at(0).y(), 0.0);
        // Within the year where the cumulative discounted flow turns non-negative.
        const auto year = static_cast<std::size_t>(std::ceil(*v.discountedPayback));
        QVERIFY(year >= 1 && year < v.flow.size());
        QVERIFY(v.flow[year - 1].cumulativeDiscounted < 0 && v.flow[year].cumulativeDiscounted >= 0);
        QVERIFY(point->name().startsWith(QStringLiteral("Payback descontado: ")));
    } else {
        QCOMPARE(point->count(), 0);
        QCOMPARE(point->name(), QStringLiteral("Não se paga em %1 anos").arg(v.horizon));
    }
    // The zero line over the horizon; the cost axis holds it and every point.
    QList<QLineSeries*> zero;
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* line = qobject_cast<QLineSeries*>(s); line && line != view->cumulativeLine())
            zero << line;
    QCOMPARE(zero.size(), 1);
    QCOMPARE(zero.front()->points(), (QList<QPointF>{QPointF(0, 0), QPointF(v.horizon, 0)}));
    auto* y = qobject_cast<QValueAxis*>(view->chart()->axes(Qt::Vertical).front());
    QVERIFY(y->min() < 0 && y->max() > 0);
}

// Typed in either view, the expected increase is the window's one: both boxes show it, both views use it,
// and it is remembered.
void TestInvestmentView::expectedIncreaseIsOneInBothViews() {
    InvestmentView* view = open();
    QVERIFY(view);
    auto* here = child<QLineEdit>(view, "investmentExpectedEdit");
    auto* paysOff = child<QLineEdit>(window, "expectedIncreaseEdit");
    QCOMPARE(here->text(), QStringLiteral("100"));
    // No number: said in both views and changes nothing; a number then takes the words away.
    typeInto(here, QStringLiteral("muito"));
    QCOMPARE(paysOff->text(), QStringLiteral("muito"));
    QCOMPARE(view->problem(), QStringLiteral("Não é um número: digite, por exemplo, 25 ou 12,5."));
    QCOMPARE(child<QLabel>(window, "expectedIncreaseProblem")->text(), view->problem());
    // (The box was emptied first, as a user's backspace does: blank is no expected increase.)
    QCOMPARE(view->settings().expectedIncrease, window->settings().expectedIncrease);
    typeInto(here, QStringLiteral("150"));
    QVERIFY(view->problem().isEmpty());
    QVERIFY(child<QLabel>(window, "expectedIncreaseProblem")->text().isEmpty());
    // A letter after the number and taken back: the same increase as before, and the words go.
    QTest::keyClick(here, Qt::Key_X);
    QVERIFY(!view->problem().isEmpty());
    QTest::keyClick(here, Qt::Key_Backspace);
    QCOMPARE(here->text(), QStringLiteral("150"));
    QVERIFY2(view->problem().isEmpty(), qPrintable(view->problem()));
    QCOMPARE(paysOff->text(), QStringLiteral("150"));
    QCOMPARE(window->settings().expectedIncrease, std::optional<double>(150));
    QCOMPARE(view->settings().expectedIncrease, std::optional<double>(150));
    QCOMPARE(rememberedExpectedIncrease(), std::optional<double>(150));
    compareFigures(view, expected(view));

    window->views()->setCurrentIndex(AnalysisWindow::PaysOff);
    typeInto(paysOff, QStringLiteral("75,5"));
    QCOMPARE(here->text(), QStringLiteral("75,5"));
    QCOMPARE(view->settings().expectedIncrease, std::optional<double>(75.5));
    compareFigures(view, expected(view));

    // Blank: no figures, the reason said in their place.
    typeInto(paysOff, QString());
    QVERIFY(!view->investment().ok());
    QVERIFY(!window->notes(AnalysisWindow::Investment).isEmpty());
    QCOMPARE(view->indicatorText(0), QString());
}

// Tab goes through the inputs as they are read, from the expected increase of "Vale a pena?" on to the
// close button; the loan's boxes only while "Financiar" is ticked.
void TestInvestmentView::tabWalksTheInputsInOrder_data() {
    QTest::addColumn<bool>("financed");
    QTest::newRow("without a loan") << false;
    QTest::newRow("with a loan") << true;
}

void TestInvestmentView::tabWalksTheInputsInOrder() {
    QFETCH(bool, financed);
    InvestmentView* view = open();
    QVERIFY(view);
    child<QCheckBox>(view, "financedBox")->setChecked(financed);
    QStringList expected{"investmentLevelBox", "productivityEdit", "investmentExpectedEdit",
                         "yearsToFullBox",     "discountRateEdit", "horizonBox",
                         "financedBox"};
    if (financed)
        expected << "financedShareEdit"
                 << "loanRateEdit"
                 << "loanTermBox"
                 << "graceBox"
                 << "amortizationBox";
    // The tables under the inputs come next, "Fechar" after them.
    expected << "investmentFlowTable";
    QWidget* box = child<QWidget>(view, "investmentLevelBox");
    box->setFocus();
    QTRY_VERIFY(box->hasFocus());
    QStringList walked{box->objectName()};
    for (int i = 1; i < expected.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        // A spin box's line edit holds the focus for it.
        walked << (focus->objectName().isEmpty() && focus->parentWidget()
                       ? focus->parentWidget()->objectName()
                       : focus->objectName());
    }
    QCOMPARE(walked, expected);
}

void TestInvestmentView::escClosesTheWindowFromItsBoxes() {
    InvestmentView* view = open();
    QVERIFY(view);
    for (const char* name : {"discountRateEdit", "horizonBox", "investmentLevelBox"}) {
        window->show();
        window->views()->setCurrentIndex(AnalysisWindow::Investment);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QWidget* box = child<QWidget>(view, name);
        box->setFocus();
        QTRY_VERIFY(box->hasFocus());
        QTest::keyClick(box, Qt::Key_Escape);
        QVERIFY2(!window->isVisible(), name);
    }
}

QTEST_MAIN(TestInvestmentView)
#include "tst_investmentview.moc"
