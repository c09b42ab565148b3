// The calculation memo's files read back as their readers read them: the OpenDocument text unzipped (its
// content.xml), the PDF through poppler's pdftotext.
#include "costmodel/evaluation.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"
#include "results/memo.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/outputs/memodocument.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

using namespace jaravel;
using namespace jaravel::testing;

Q_DECLARE_METATYPE(jaravel::Motor)
Q_DECLARE_METATYPE(jaravel::MemoFileKind)

namespace {

// The standard output of `program` run with `arguments`; empty (and a warning) when it fails.
QByteArray outputOf(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << program << "failed:" << process.readAllStandardError();
        return {};
    }
    return process.readAllStandardOutput();
}

// The text of an OpenDocument file's content: its content.xml with the markup taken out, each paragraph (and
// table cell) on a line of its own, trimmed, the entities read.
QString openDocumentText(const QString& file) {
    QString xml = QString::fromUtf8(
        outputOf(QStringLiteral("unzip"), {QStringLiteral("-p"), file, QStringLiteral("content.xml")}));
    xml.replace(QRegularExpression(QStringLiteral("</text:(p|h)>")), QStringLiteral("\n"));
    xml.replace(QRegularExpression(QStringLiteral("<text:s/>")), QStringLiteral(" "));
    xml.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    xml.replace(QStringLiteral("&lt;"), QStringLiteral("<"))
        .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
        .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
        .replace(QStringLiteral("&apos;"), QStringLiteral("'"))
        .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    QStringList lines;
    for (const QString& line : xml.split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines << line.trimmed();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

} // namespace

class TestMemoDocument : public QObject {
    Q_OBJECT

private slots:
    void fileHoldsEveryLine_data();
    void fileHoldsEveryLine();
    void openDocumentIsAZipOfItsKind();
    void investmentWithItsCashFlow();

private:
    // The help's worked example, evaluated with `motor` under `tariff` (MOTOR of the main record).
    struct Evaluated {
        ProjectTables tables;
        EvaluationProject project{tables};
        EvaluationRecord record;
    };
    std::unique_ptr<Evaluated> evaluate(Motor motor, int tariff) {
        auto e = std::make_unique<Evaluated>();
        e->project.setMain(workedBaseInputs(), tariff);
        e->project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
        const Evaluation evaluation =
            runRecordedEvaluation(e->tables, {motor, FactorChoice{Factor::Evapotranspiration, 3}, true});
        if (evaluation.sweep.status != SweepStatus::Completed || !evaluation.record)
            qWarning() << "sweep:" << evaluation.sweep.message;
        e->record = evaluation.record.value_or(EvaluationRecord{});
        return e;
    }
};

// Every heading, input and worked formula of the memo stands in the file's text, in the memo's order: the
// OpenDocument text as its content.xml holds it, the PDF as pdftotext reads it (a long line is broken over
// two, anywhere a blank or a slash allows, so the texts are compared without their blanks and line ends).
void TestMemoDocument::fileHoldsEveryLine_data() {
    QTest::addColumn<MemoFileKind>("kind");
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("tariff");
    QTest::addColumn<QString>("total"); // the end of the line of level 2's total cost, as the help has it
    const QString green = QStringLiteral("= 798,71 + 500,32 = 1299,03 R$/ha/ano");
    const QString diesel = QStringLiteral("= 1134,85 R$/ha/ano");
    QTest::newRow("odt green") << MemoFileKind::OpenDocument << Motor::Electric << 0 << green;
    QTest::newRow("odt conventional") << MemoFileKind::OpenDocument << Motor::Electric << 1 << QString();
    QTest::newRow("odt diesel") << MemoFileKind::OpenDocument << Motor::Diesel << 0 << diesel;
    QTest::newRow("pdf green") << MemoFileKind::Pdf << Motor::Electric << 0 << green;
    QTest::newRow("pdf diesel") << MemoFileKind::Pdf << Motor::Diesel << 0 << diesel;
}

void TestMemoDocument::fileHoldsEveryLine() {
    QFETCH(MemoFileKind, kind);
    QFETCH(Motor, motor);
    QFETCH(int, tariff);
    QFETCH(QString, total);
    const std::unique_ptr<Evaluated> e = evaluate(motor, tariff);
    QVERIFY(e->record.factor);
    const CalculationMemo memo = calculationMemo(e->record);
    const QByteArray bytes = memoFile(memo, kind);
    QVERIFY(!bytes.isEmpty());
    const QString file = e->project.dir.filePath(kind == MemoFileKind::Pdf ? QStringLiteral("m.pdf")
                                                                           : QStringLiteral("m.odt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    QString text;
    if (kind == MemoFileKind::Pdf) {
        QVERIFY(bytes.startsWith("%PDF-"));
        text = QString::fromUtf8(outputOf(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}));
    } else {
        text = openDocumentText(file);
    }
    QVERIFY2(!text.isEmpty(), "the file's text could not be read");
    const auto joined = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
    const QString flat = joined(text);
    QStringList expected{memo.title};
    for (const MemoInputGroup& g : memo.inputs)
        for (const MemoInput& input : g.inputs)
            expected << input.caption;
    for (const MemoSection& s : memo.sections) {
        expected << s.heading;
        for (const MemoLine& line : s.lines)
            expected << line.text();
    }
    qsizetype from = 0;
    for (const QString& line : expected) {
        const qsizetype at = flat.indexOf(joined(line), from);
        QVERIFY2(at >= 0, qPrintable(QStringLiteral("not found after position %1: %2").arg(from).arg(line)));
        from = at;
    }
    // The numbers of the help's worked example, with the motor's own terms.
    if (!total.isEmpty())
        QVERIFY(flat.contains(joined(total)));
    QCOMPARE(flat.contains(joined(QStringLiteral("TCONSUMO = TCONSUMOA"))),
             motor == Motor::Electric && tariff == 1);
    QCOMPARE(flat.contains(joined(QStringLiteral("TCONSUMO = TCONSUMOV"))),
             motor == Motor::Electric && tariff == 0);
    QCOMPARE(flat.contains(joined(QStringLiteral("Combustível: CENERGIA"))), motor == Motor::Diesel);
}

// The file is an OpenDocument text as LibreOffice and Word look for it: a zip whose first member, stored
// uncompressed, is its mimetype.
void TestMemoDocument::openDocumentIsAZipOfItsKind() {
    const std::unique_ptr<Evaluated> e = evaluate(Motor::Electric, 0);
    const QByteArray bytes = memoFile(calculationMemo(e->record), MemoFileKind::OpenDocument);
    QVERIFY(bytes.startsWith("PK\x03\x04"));
    QCOMPARE(bytes.mid(30, 8), QByteArray("mimetype"));
    QVERIFY(bytes.contains("application/vnd.oasis.opendocument.text"));
}

// Asked with the investment, the memo ends with its section: the indicators worked out and the cash flow as a
// table, one row a year.
void TestMemoDocument::investmentWithItsCashFlow() {
    const std::unique_ptr<Evaluated> e = evaluate(Motor::Electric, 0);
    InvestmentSettings settings;
    settings.level = 2;
    settings.expectedIncrease = 150;
    MemoOptions options;
    options.investment =
        investment(e->tables, FactorChoice{Factor::Evapotranspiration, 3}, optionOf(e->record), settings);
    QVERIFY(options.investment->ok());
    const CalculationMemo memo = calculationMemo(e->record, options);
    const QString file = e->project.dir.filePath(QStringLiteral("m.odt"));
    {
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(memoFile(memo, MemoFileKind::OpenDocument));
    }
    const QString text = openDocumentText(file);
    const MemoSection& section = memo.sections.back();
    QCOMPARE(section.heading, QStringLiteral("Vale o investimento?"));
    for (const MemoLine& line : section.lines)
        QVERIFY2(text.contains(line.text()), qPrintable(line.text()));
    QVERIFY(text.contains(QStringLiteral("Fluxo de caixa\n")));
    // Year 10's row: the benefit, the operating cost, the network's remaining value, the flow.
    QVERIFY2(text.contains(QStringLiteral("10\n0,00\n1500,00\n500,32\n1000,00\n1999,68\n")),
             qPrintable(text));
}

QTEST_MAIN(TestMemoDocument)
#include "tst_memodocument.moc"
