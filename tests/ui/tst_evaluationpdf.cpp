// The evaluation report as a PDF file: read back with poppler's tools, as a reader of the file would.
#include "evaluation.h"
#include "evaluationfixture.h"
#include "evaluationpdf.h"
#include "evaluationreport.h"
#include "numberformat.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// The output of a poppler tool run on `pdf` (and `extra` arguments); fails the test when it cannot run.
QString popplerOutput(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning() << tool << "failed:" << process.readAllStandardError();
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

// pdftotext keeps the reading order with -layout; a run of blanks stands between table cells.
QString simplified(const QString& text) {
    return text.simplified();
}

} // namespace

class EvaluationPdfTest : public QObject {
    Q_OBJECT

private:
    // The worked example, evaluated with `motor` for the evapotranspiration levels 4, 5 and 6.
    struct Evaluated {
        ProjectTables tables;
        EvaluationProject project{tables};
        EvaluationReport report;
        QString pdfFile;
        QString text; // pdftotext of the report
    };
    std::unique_ptr<Evaluated> evaluate(Motor motor, std::optional<double> profitability = std::nullopt) {
        auto e = std::make_unique<Evaluated>();
        e->project.setMain(workedBaseInputs(), 0);
        if (profitability)
            e->project.setMainValue("LUC", *profitability);
        e->project.setFactors(Factor::Evapotranspiration, {4, 5, 6});
        const FactorChoice choice{Factor::Evapotranspiration, 3};
        const SweepResult result = runEvaluation(e->tables, {motor, choice, true});
        if (result.status != SweepStatus::Completed)
            qWarning() << "sweep:" << result.message;
        e->report = collectEvaluationReport(e->tables, choice, motor == Motor::Diesel, QLatin1Char(','));
        e->pdfFile = e->project.dir.filePath(QStringLiteral("relatorio.pdf"));
        QFile file(e->pdfFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(evaluationReportPdf(e->report));
        file.close();
        e->text = popplerOutput(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), e->pdfFile, QStringLiteral("-")});
        return e;
    }

private slots:
    void initTestCase() {
        useBrazilianLocale();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the report back");
    }

    // The electric evaluation of the worked example: what a farmer reads in the report.
    void electricReportReadsBack() {
        const auto e = evaluate(Motor::Electric);
        const QString text = simplified(e->text);
        QVERIFY2(!text.isEmpty(), "pdftotext read nothing");
        QVERIFY(text.contains(QStringLiteral("Avaliação Econômica da Irrigação na Jaravel")));
        QVERIFY(text.contains(QStringLiteral("fazenda.jrv")));
        QVERIFY(text.contains(QStringLiteral("Tarifa Verde")));
        QVERIFY(text.contains(QStringLiteral("Custo Total Anual (R$/ha/ano)")));
        // The total cost of the middle level, to the cent, and the other two.
        for (const char* cost : {"1239,03", "1299,03", "1359,03"})
            QVERIFY2(text.contains(QLatin1String(cost)), cost);
        // Every input with its label and value.
        for (const ReportInputGroup& group : e->report.inputGroups) {
            QVERIFY2(text.contains(group.heading), qPrintable(group.heading));
            for (const ReportInput& input : group.inputs) {
                QVERIFY2(text.contains(input.label.simplified()), qPrintable(input.label));
                QVERIFY2(text.contains(formatGeneral(input.value, QLatin1Char(','))),
                         qPrintable(input.label));
            }
        }
        // Every percentage of the production-increase table, and the productivities of its rows.
        const ProductionIncreaseTable& t = e->report.increase;
        QVERIFY(!t.failed);
        for (std::size_t column = 0; column < t.cells.size(); ++column)
            for (int row = 1; row <= productivityRows; ++row) {
                const QString& cell = t.cells[column][static_cast<std::size_t>(row)];
                QVERIFY(!cell.isEmpty());
                QVERIFY2(text.contains(cell), qPrintable(cell));
            }
        QVERIFY(text.contains(QStringLiteral("Acréscimo (%)")));
        // No heading is left at the foot of a page without what it heads: each group's heading stands on
        // the page of its first line (pdftotext ends each page with a form feed).
        const QStringList pages = e->text.split(QLatin1Char('\f'));
        auto pageOf = [&pages](const QString& line) {
            for (int i = 0; i < pages.size(); ++i)
                if (pages[i].simplified().contains(line.simplified()))
                    return i;
            return -1;
        };
        for (const ReportInputGroup& group : e->report.inputGroups)
            if (!group.heading.isEmpty() && !group.inputs.empty())
                QCOMPARE(pageOf(group.heading), pageOf(group.inputs.front().label));
        QCOMPARE(pageOf(QStringLiteral("Níveis de")), pageOf(QStringLiteral("Nível 1")));
        // The chart's texts are text in the file: the chart is drawn, not pasted as a picture.
        QVERIFY(text.contains(QStringLiteral("Acréscimo de produção (%)")));
        QVERIFY(text.contains(QStringLiteral("Produção de Palmito de Primeira (kg/ha)")));
        QVERIFY(text.contains(simplified(howToReadText()).left(40)));
        QVERIFY(text.contains(QStringLiteral("Jaravel")));
        QVERIFY(text.contains(QStringLiteral("Página 1 de")));
    }

    // A4 portrait, and no picture anywhere: text and lines only.
    void reportIsA4AndVector() {
        const auto e = evaluate(Motor::Electric);
        const QString info = popplerOutput(QStringLiteral("pdfinfo"), {e->pdfFile});
        QVERIFY2(info.contains(QStringLiteral("595.276 x 841.89")) || info.contains(QStringLiteral("(A4)")),
                 qPrintable(info));
        const QString images =
            popplerOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), e->pdfFile});
        const QStringList lines = images.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == 2, qPrintable(images)); // the two heading lines, no image
        // Every page has its footer with the page count.
        const int pages =
            info.section(QStringLiteral("Pages:"), 1).section(QLatin1Char('\n'), 0, 0).trimmed().toInt();
        QVERIFY(pages >= 1);
        QVERIFY(e->text.contains(QStringLiteral("Página %1 de %1").arg(pages)));

        // Page 1 as a reader shows it: A4 proportions, the title drawn at the top. With
        // JARAVEL_REPORT_LOOK=<folder> the picture stays there for a look by eye.
        const QString keep = qEnvironmentVariable("JARAVEL_REPORT_LOOK");
        const QString prefix =
            (keep.isEmpty() ? e->project.dir.path() : keep) + QStringLiteral("/relatorio-p");
        popplerOutput(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"), QStringLiteral("1"),
                       QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                       QStringLiteral("-png"), e->pdfFile, prefix});
        const QImage page(prefix + QStringLiteral(".png"));
        QVERIFY(!page.isNull());
        // At 50 dpi A4 is 413.4 x 584.7 pixels (a letter page would be 425 x 550).
        QVERIFY2(qAbs(page.width() - 413) <= 1 && qAbs(page.height() - 585) <= 1,
                 qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        int dark = 0;
        for (int y = 0; y < page.height() / 8; ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 96;
        QVERIFY2(dark > 100, "no title at the top of page 1");
    }

    // The report is Brazilian whatever the system's language: the chart's axis numbers too.
    void chartNumbersAreBrazilianInAnyLocale() {
        QLocale::setDefault(QLocale::c());
        const auto e = evaluate(Motor::Electric);
        useBrazilianLocale();
        const QString chartPage =
            e->text.split(QLatin1Char('\f')).value(e->text.count(QLatin1Char('\f')) - 1);
        QVERIFY2(chartPage.contains(QStringLiteral("Acréscimo de produção (%)")), qPrintable(chartPage));
        QVERIFY2(chartPage.contains(QStringLiteral("100,0")), qPrintable(chartPage));
        QVERIFY2(!chartPage.contains(QStringLiteral("100.0")), qPrintable(chartPage));
    }

    void dieselReportNamesItsMotor() {
        const auto e = evaluate(Motor::Diesel);
        const QString text = simplified(e->text);
        QVERIFY(text.contains(QStringLiteral("Motor diesel")));
        QVERIFY(!text.contains(QStringLiteral("Tarifa Verde")));
    }

    // A profitability of 0 leaves the percentages undone: the report says why and still lists the costs.
    void failedTableIsExplained() {
        const auto e = evaluate(Motor::Electric, 0.0);
        QVERIFY(e->report.increase.failed);
        const QString text = simplified(e->text);
        QVERIFY(text.contains(QStringLiteral("A tabela não pôde ser calculada")));
        QVERIFY(text.contains(QStringLiteral("1299,03")));
    }

    // A project's name is shown as it is, never read as markup nor as a place for another text.
    void projectNameIsText() {
        const auto e = evaluate(Motor::Electric);
        e->report.projectFile = QStringLiteral("<b>fa&zenda</b>%5.jrv");
        const QString file = e->project.dir.filePath(QStringLiteral("nome.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(evaluationReportPdf(e->report));
        out.close();
        const QString text = popplerOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("<b>fa&zenda</b>%5.jrv")), qPrintable(text.left(400)));
    }
};

QTEST_MAIN(EvaluationPdfTest)
#include "tst_evaluationpdf.moc"
