// The report's "Vale o investimento?": given an investment, the report has it after the answer (from page 2,
// before the other analyses), with the indicators, every year of the cash flow and the loan when there is
// one, read back with pdftotext; without one the report has no such section. The results window's
// "Relatório…" gives the investment with the inputs "Vale o investimento?" remembers when an expected
// increase is given.
#include "costmodel/evaluation.h"
#include "results/analysis.h"
#include "results/investment.h"
#include "results/reportdetails.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/outputs/evaluationpdf.h"
#include "ui/usersettings.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');
const FactorChoice choice{Factor::Evapotranspiration, 3};

// pdftotext -layout of pages `first`..`last` (0: to the end) of `file`; a row of a table is one line.
QStringList pdfLines(const QString& file, int first, int last = 0) {
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(first)};
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), arguments << file << QStringLiteral("-"));
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    QStringList out;
    for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split(QLatin1Char('\n')))
        out << line.simplified();
    return out;
}

// Whether some line holds `cells` in that order, each a whole cell.
bool someLineHolds(const QStringList& lines, const QStringList& cells) {
    for (const QString& line : lines) {
        const QString padded = QLatin1Char(' ') + line + QLatin1Char(' ');
        qsizetype from = 0;
        bool all = true;
        for (const QString& cell : cells) {
            const qsizetype at = padded.indexOf(QLatin1Char(' ') + cell + QLatin1Char(' '), from);
            if (at < 0) {
                all = false;
                break;
            }
            from = at + cell.size() + 1;
        }
        if (all)
            return true;
    }
    return false;
}

qsizetype lineOf(const QStringList& lines, const QString& text) {
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (lines[i] == text)
            return i;
    return -1;
}

} // namespace

class TestInvestmentReport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sectionFollowsTheAnswer_data();
    void sectionFollowsTheAnswer();
    void resultsWindowReportHasTheRememberedInvestment_data();
    void resultsWindowReportHasTheRememberedInvestment();
    void resultsWindowMemoHasTheRememberedInvestment_data();
    void resultsWindowMemoHasTheRememberedInvestment();

private:
    // The worked example evaluated for the electric motor under the Tarifa Verde.
    EvaluationRecord evaluate();
    // The lines of the section read back: indicators, each year of the flow, the loan's years.
    void checkSection(const QStringList& lines, const Investment& v);

    std::unique_ptr<QTemporaryDir> configHome;
    std::unique_ptr<EvaluationProgram> run;
};

void TestInvestmentReport::initTestCase() {
    useBrazilianLocale();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QFAIL("pdftotext (poppler-utils) is needed to read the report back");
    configHome = std::make_unique<QTemporaryDir>();
    QVERIFY(configHome->isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(configHome->path()));
}

void TestInvestmentReport::init() {
    run = std::make_unique<EvaluationProgram>();
}

void TestInvestmentReport::cleanup() {
    run.reset();
}

EvaluationRecord TestInvestmentReport::evaluate() {
    run->project.setMain(workedBaseInputs(), static_cast<int>(Tariff::Green));
    run->project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
    const Evaluation e = runRecordedEvaluation(run->program.tables(), {Motor::Electric, choice, true});
    return e.record.value_or(EvaluationRecord{});
}

void TestInvestmentReport::checkSection(const QStringList& lines, const Investment& v) {
    QVERIFY2(v.ok(), qPrintable(v.error));
    const InvestmentTexts t = investmentTexts(v, comma);
    for (const InvestmentIndicator& i : t.indicators)
        QVERIFY2(someLineHolds(lines, {i.caption, i.value}),
                 qPrintable(i.caption + QLatin1Char(' ') + i.value));
    for (const QStringList& row : t.flowTable.rows)
        QVERIFY2(someLineHolds(lines, row), qPrintable(row.join(QLatin1Char(' '))));
    QCOMPARE(lineOf(lines, QStringLiteral("Financiamento")) >= 0, t.loanTable.has_value());
    if (t.loanTable)
        for (const QStringList& row : t.loanTable->rows) {
            // The years after the loan's term have blank cells.
            QStringList cells = row;
            cells.removeAll(QString());
            QVERIFY2(someLineHolds(lines, cells), qPrintable(cells.join(QLatin1Char(' '))));
        }
}

void TestInvestmentReport::sectionFollowsTheAnswer_data() {
    QTest::addColumn<bool>("given");
    QTest::addColumn<bool>("financed");
    QTest::newRow("no investment given") << false << false;
    QTest::newRow("an investment") << true << false;
    QTest::newRow("an investment with a loan") << true << true;
}

void TestInvestmentReport::sectionFollowsTheAnswer() {
    QFETCH(bool, given);
    QFETCH(bool, financed);
    const EvaluationRecord record = evaluate();
    QVERIFY(record.factor);
    AnalysisSettings settings;
    settings.option = optionOf(record);
    settings.expectedIncrease = 200;
    ReportDetails details;
    details.analysis = analyse(run->program.tables(), choice, settings);
    InvestmentInputs inputs;
    inputs.financed = financed;
    if (given)
        details.investment =
            investment(run->program.tables(), choice, settings.option, inputs.settings(1, {}, 200));
    const QString file = run->project.dir.filePath(QStringLiteral("relatorio.pdf"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(evaluationReportPdf(record, details));
    out.close();

    // Never on page 1, which holds the answer; from page 2, before the comparison of the motors.
    QCOMPARE(lineOf(pdfLines(file, 1, 1), QStringLiteral("Vale o investimento?")), qsizetype(-1));
    const QStringList later = pdfLines(file, 2);
    QVERIFY(!later.isEmpty());
    const qsizetype title = lineOf(later, QStringLiteral("Vale o investimento?"));
    QCOMPARE(title >= 0, given);
    if (!given)
        return;
    QVERIFY(title < lineOf(later, QStringLiteral("Qual motor compensa")));
    checkSection(later, *details.investment);
}

// "Relatório…" with an expected increase: the investment of level 1 at the first productivity with the
// remembered inputs (here a loan, Price); without one, no section.
void TestInvestmentReport::resultsWindowReportHasTheRememberedInvestment_data() {
    QTest::addColumn<bool>("withIncrease");
    QTest::newRow("an expected increase") << true;
    QTest::newRow("none") << false;
}

void TestInvestmentReport::resultsWindowReportHasTheRememberedInvestment() {
    QFETCH(bool, withIncrease);
    InvestmentInputs remembered;
    remembered.discountRate = 9;
    remembered.financed = true;
    remembered.loan = Financing{50, 8, 6, 1, Amortization::Price};
    rememberInvestmentInputs(remembered);
    const EvaluationRecord record = evaluate();
    QVERIFY(record.factor);
    ResultsWindow& results = run->program.resultsWindow();
    results.showEvaluation(record);
    results.show();
    const QString file = run->project.dir.filePath(QStringLiteral("relatorio.pdf"));
    run->dialogs.saveAnswers = {file};
    run->dialogs.reportHeadingAnswers = {WindowDialogs::ReportHeading{
        QString(), QString(), QString(), withIncrease ? std::optional<double>(150) : std::nullopt}};
    QTest::mouseClick(child<QPushButton>(&results, "reportButton"), Qt::LeftButton);
    QVERIFY(QFile::exists(file));
    const QStringList later = pdfLines(file, 2);
    QCOMPARE(lineOf(later, QStringLiteral("Vale o investimento?")) >= 0, withIncrease);
    if (withIncrease)
        checkSection(later, investment(run->program.tables(), choice, optionOf(record),
                                       remembered.settings(1, std::nullopt, 150)));
}

// "Memória de cálculo…" works out the same investment as "Relatório…": with the expected increase remembered,
// its section follows the production increase; without one there is none.
void TestInvestmentReport::resultsWindowMemoHasTheRememberedInvestment_data() {
    QTest::addColumn<bool>("withIncrease");
    QTest::newRow("an expected increase") << true;
    QTest::newRow("none") << false;
}

void TestInvestmentReport::resultsWindowMemoHasTheRememberedInvestment() {
    QFETCH(bool, withIncrease);
    rememberExpectedIncrease(withIncrease ? std::optional<double>(150) : std::nullopt);
    const EvaluationRecord record = evaluate();
    QVERIFY(record.factor);
    ResultsWindow& results = run->program.resultsWindow();
    results.showEvaluation(record);
    results.show();
    const QString file = run->project.dir.filePath(QStringLiteral("memoria.pdf"));
    run->dialogs.saveAnswers = {file};
    QTest::mouseClick(child<QPushButton>(&results, "memoButton"), Qt::LeftButton);
    QVERIFY(QFile::exists(file));
    const QStringList lines = pdfLines(file, 1);
    QCOMPARE(lineOf(lines, QStringLiteral("Vale o investimento?")) >= 0, withIncrease);
}

QTEST_MAIN(TestInvestmentReport)
#include "tst_investmentreport.moc"
