// The evaluation report as a PDF file: read back with poppler's tools, as a reader of the file would.
#include "costmodel/evaluation.h"
#include "costmodel/numberformat.h"
#include "project/columns.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/reportdetails.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/outputs/evaluationpdf.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <cmath>

using namespace jaravel;
using namespace jaravel::testing;

Q_DECLARE_METATYPE(jaravel::Motor)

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

// The lines of the report as pdftotext lays them out, each simplified: a row of a table is one line.
QStringList rows(const QString& layoutText) {
    QStringList out;
    for (const QString& line : layoutText.split(QLatin1Char('\n')))
        out << line.simplified();
    return out;
}

// The row that starts with `heading` (the first such row), or an empty text.
QString rowStartingWith(const QStringList& rows, const QString& heading) {
    for (const QString& row : rows)
        if (row.startsWith(heading.simplified() + QLatin1Char(' ')))
            return row;
    return {};
}

// Whether `row` holds `texts` in that order, each a whole cell (between blanks or the row's ends).
bool holdsInOrder(const QString& row, const QStringList& texts) {
    const QString padded = QLatin1Char(' ') + row + QLatin1Char(' ');
    qsizetype from = 0;
    for (const QString& text : texts) {
        const qsizetype at = padded.indexOf(QLatin1Char(' ') + text.simplified() + QLatin1Char(' '), from);
        if (at < 0)
            return false;
        from = at + text.simplified().size() + 1;
    }
    return true;
}

// The first row of the production-increase table that does not hold, after its productivity, every level's
// percentage in order (the row as found); empty when every row does.
QString increaseRowMismatch(const QStringList& lines, const ProductionIncrease& t) {
    for (std::size_t i = 0; i < t.productivities.size(); ++i) {
        QStringList cells;
        for (const IncreaseColumn& column : t.columns)
            cells << formatPercentage(column.percentages.at(i), QLatin1Char(','));
        const QString row =
            rowStartingWith(lines, formatProductivityGrouped(t.productivities[i], QLatin1Char(',')));
        if (!holdsInOrder(row, cells))
            return row.isEmpty() ? QStringLiteral("no row for productivity %1").arg(t.productivities[i])
                                 : row;
    }
    return {};
}

} // namespace

class EvaluationPdfTest : public QObject {
    Q_OBJECT

private:
    // What the report is asked to say besides the record.
    struct Heading {
        QString client, consultant, registration;
        std::optional<double> expectedIncrease;
    };
    // The worked example, evaluated with `motor` for `factor`'s levels (evapotranspiration 4, 5 and 6 unless
    // other levels are given), its report made with the analyses of the project for that motor.
    struct Evaluated {
        ProjectTables tables;
        EvaluationProject project{tables};
        EvaluationRecord record;
        ReportDetails details;
        QString pdfFile;
        QString text;      // pdftotext of the report
        QString firstPage; // pdftotext of its first page
        QString later;     // pdftotext of the pages after the first
    };
    std::unique_ptr<Evaluated> evaluate(Motor motor, std::optional<double> palmPrice = std::nullopt,
                                        Factor factor = Factor::Evapotranspiration,
                                        const std::vector<double>& levels = {4, 5, 6},
                                        const Heading& heading = {},
                                        const std::vector<std::pair<std::string, double>>& mainValues = {}) {
        auto e = std::make_unique<Evaluated>();
        e->project.setMain(workedBaseInputs(), 0);
        if (palmPrice)
            e->project.setMainValue("PPAL", *palmPrice);
        for (const auto& [column, value] : mainValues)
            e->project.setMainValue(column, value);
        e->project.setFactors(factor, levels);
        const FactorChoice choice{factor, static_cast<int>(levels.size())};
        const Evaluation evaluation = runRecordedEvaluation(e->tables, {motor, choice, true});
        if (evaluation.sweep.status != SweepStatus::Completed || !evaluation.record)
            qWarning() << "sweep:" << evaluation.sweep.message;
        e->record = evaluation.record.value_or(EvaluationRecord{});
        AnalysisSettings settings;
        settings.option = optionOf(e->record);
        settings.expectedIncrease = heading.expectedIncrease;
        e->details.analysis = analyse(e->tables, choice, settings);
        e->details.client = heading.client;
        e->details.consultant = heading.consultant;
        e->details.registration = heading.registration;
        e->pdfFile = e->project.dir.filePath(QStringLiteral("relatorio.pdf"));
        QFile file(e->pdfFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(evaluationReportPdf(e->record, e->details));
        file.close();
        // With JARAVEL_REPORT_LOOK=<folder> every report stays there for a look by eye.
        const QString keep = qEnvironmentVariable("JARAVEL_REPORT_LOOK");
        if (!keep.isEmpty()) {
            const QString name = QStringLiteral("%1-%2.pdf")
                                     .arg(QString::fromLatin1(QTest::currentTestFunction()),
                                          QString::fromUtf8(QTest::currentDataTag()))
                                     .replace(QLatin1Char(' '), u'-')
                                     .remove(QLatin1Char(','));
            QFile::remove(QDir(keep).filePath(name));
            QFile::copy(e->pdfFile, QDir(keep).filePath(name));
        }
        e->text = popplerOutput(QStringLiteral("pdftotext"),
                                {QStringLiteral("-layout"), e->pdfFile, QStringLiteral("-")});
        e->firstPage =
            popplerOutput(QStringLiteral("pdftotext"),
                          {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("1"),
                           QStringLiteral("-l"), QStringLiteral("1"), e->pdfFile, QStringLiteral("-")});
        e->later = popplerOutput(QStringLiteral("pdftotext"),
                                 {QStringLiteral("-layout"), QStringLiteral("-f"), QStringLiteral("2"),
                                  e->pdfFile, QStringLiteral("-")});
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
        // The total cost of each level, to the cent, in its row of the level costs and in the level grid's.
        const QStringList lines = rows(e->text);
        const QStringList totals = {QStringLiteral("1239,03"), QStringLiteral("1299,03"),
                                    QStringLiteral("1359,03")};
        const QString totalRow = rowStartingWith(lines, QStringLiteral("Custo total anual (R$/ha/ano)"));
        QVERIFY2(holdsInOrder(totalRow, totals), qPrintable(totalRow));
        for (int level = 1; level <= 3; ++level) {
            const QString row = rowStartingWith(lines, QString::number(level));
            QVERIFY2(holdsInOrder(row, {QString::number(level + 3), totals[level - 1]}), qPrintable(row));
        }
        // Every input in its own row, its caption and its value with its unit, among the inputs at the end.
        const QStringList inputRows =
            rows(e->text.mid(e->text.lastIndexOf(QStringLiteral("Dados da avaliação"))));
        for (const RecordInputGroup& group : e->record.inputGroups) {
            QVERIFY2(text.contains(group.heading), qPrintable(group.heading));
            for (const RecordInput& input : group.inputs) {
                // Every value as it was typed, the productivities (whole kilograms here) grouped by
                // thousands.
                const QString value = (input.unit == QStringLiteral("kg/ha")
                                           ? formatProductivityGrouped(input.value, QLatin1Char(','))
                                           : formatGeneral(input.value, QLatin1Char(','))) +
                                      (input.unit.isEmpty() ? QString() : QLatin1Char(' ') + input.unit);
                if (input.unit == QStringLiteral("kg/ha"))
                    QCOMPARE(input.value, std::round(input.value));
                const QString row = rowStartingWith(inputRows, input.caption);
                QVERIFY2(holdsInOrder(row, {value}), qPrintable(input.caption + QStringLiteral(": ") + row));
            }
        }
        // Each productivity's row of the production-increase table: the productivity, then the percentage of
        // every level.
        const ProductionIncrease& t = e->record.increase;
        QVERIFY(!t.failed);
        const QString mismatch = increaseRowMismatch(lines, t);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        QVERIFY(text.contains(QStringLiteral("Acréscimo (%)")));
        // No heading is left at the foot of a page without what it heads: each group's heading stands on
        // the page of its first line (pdftotext ends each page with a form feed).
        const QStringList pages = e->text.split(QLatin1Char('\f'));
        // Looked for among the inputs, which start on the page of "Dados da avaliação" (the heading of page 1
        // names the motor too, the analyses name inputs), each first line after its heading.
        int inputsPage = 0;
        while (inputsPage < pages.size() && !pages[inputsPage].contains(QStringLiteral("Dados da avaliação")))
            ++inputsPage;
        QVERIFY(inputsPage > 0 && inputsPage < pages.size());
        auto pageOf = [&pages](const QString& line, int from) {
            for (int i = from; i < pages.size(); ++i)
                if (pages[i].simplified().contains(line.simplified()))
                    return i;
            return -1;
        };
        int from = inputsPage;
        for (const RecordInputGroup& group : e->record.inputGroups)
            if (!group.heading.isEmpty() && !group.inputs.empty()) {
                const int page = pageOf(group.heading, from);
                QVERIFY2(page >= 0, qPrintable(group.heading));
                QCOMPARE(pageOf(group.inputs.front().caption, page), page);
                from = page;
            }
        const int levelsPage = pageOf(QStringLiteral("Níveis de"), from);
        QVERIFY(levelsPage >= 0);
        QCOMPARE(pageOf(QStringLiteral("Nível 1 4 mm/dia"), levelsPage), levelsPage);
        // The chart's texts are text in the file: the chart is drawn, not pasted as a picture.
        QVERIFY(text.contains(QStringLiteral("Acréscimo de produção (%)")));
        QVERIFY(text.contains(QStringLiteral("Produção de Palmito de Primeira (kg/ha)")));
        QVERIFY(text.contains(simplified(howToReadText()).left(40)));
        QVERIFY(text.contains(QStringLiteral("Jaravel")));
        QVERIFY(text.contains(QStringLiteral("Página 1 de")));
    }

    // The answer first: page 1 holds the project, the motor and tariff, the level/cost grid, the
    // production-increase table and the chart; the analyses follow, every cost of every level, and the
    // inputs come last. Eight levels still leave the chart on page 1.
    void firstPageHoldsTheAnswer_data() {
        QTest::addColumn<Motor>("motor");
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<QString>("motorText");
        QTest::newRow("electric, three levels")
            << Motor::Electric << QList<double>{4, 5, 6} << "Motor elétrico, Tarifa Verde";
        QTest::newRow("diesel, three levels") << Motor::Diesel << QList<double>{4, 5, 6} << "Motor diesel";
        QTest::newRow("electric, eight levels")
            << Motor::Electric << QList<double>{2, 3, 4, 5, 6, 7, 8, 9} << "Motor elétrico, Tarifa Verde";
        QTest::newRow("diesel, eight levels")
            << Motor::Diesel << QList<double>{2, 3, 4, 5, 6, 7, 8, 9} << "Motor diesel";
    }
    void firstPageHoldsTheAnswer() {
        QFETCH(Motor, motor);
        QFETCH(QList<double>, levels);
        QFETCH(QString, motorText);
        const auto e = evaluate(motor, std::nullopt, Factor::Evapotranspiration,
                                std::vector<double>(levels.begin(), levels.end()));
        QCOMPARE(e->record.levels.size(), std::size_t(levels.size()));
        const QString first = simplified(e->firstPage);
        QVERIFY2(!first.isEmpty(), "pdftotext read nothing on page 1");
        QVERIFY(first.contains(QStringLiteral("Projeto: fazenda.jrv")));
        QVERIFY2(first.contains(motorText), qPrintable(first));
        // The level/cost grid: each level, its value and its total.
        const QStringList lines = rows(e->firstPage);
        for (const RecordLevel& level : e->record.levels) {
            const QString row = rowStartingWith(lines, QString::number(level.number));
            QVERIFY2(holdsInOrder(row, {formatGeneral(level.value, QLatin1Char(',')),
                                        formatMoney(level.terms.CTOTAL, QLatin1Char(','))}),
                     qPrintable(row));
        }
        // The production-increase table, every productivity's row with every level's percentage.
        QVERIFY(first.contains(QStringLiteral("Acréscimo de produção necessário para pagar a irrigação")));
        const ProductionIncrease& t = e->record.increase;
        QCOMPARE(t.columns.size(), std::size_t(levels.size()));
        const QString mismatch = increaseRowMismatch(lines, t);
        QVERIFY2(mismatch.isEmpty(), qPrintable(mismatch));
        // The chart, drawn on this page: its title and its axes' titles.
        QVERIFY(!e->record.chartTitle.isEmpty());
        QVERIFY2(first.contains(simplified(e->record.chartTitle)), qPrintable(first));
        QVERIFY(first.contains(QStringLiteral("Acréscimo de produção (%)")));
        QVERIFY(first.contains(QStringLiteral("Produção de Palmito de Primeira (kg/ha)")));
        // Not on page 1: the analyses, the costs of each level, the inputs.
        const QStringList afterwards = {uiText(comparisonTitle), uiText(compositionTitle),
                                        uiText(sensitivityTitle), QStringLiteral("Custos de cada nível"),
                                        QStringLiteral("Dados da avaliação")};
        for (const QString& title : afterwards)
            QVERIFY2(!first.contains(title), qPrintable(title));
        for (const RecordInputGroup& group : e->record.inputGroups)
            QVERIFY2(group.heading.isEmpty() || !lines.contains(group.heading), qPrintable(group.heading));
        // After page 1, in that order: the analyses, the costs, the inputs last.
        const QString later = simplified(e->later);
        qsizetype from = 0;
        for (const QString& title : afterwards) {
            const qsizetype at = later.indexOf(title, from);
            QVERIFY2(at >= 0, qPrintable(title + QStringLiteral(" after ") + later.mid(from, 200)));
            from = at + title.size();
        }
        for (const RecordInputGroup& group : e->record.inputGroups)
            if (!group.heading.isEmpty() && !group.inputs.empty())
                QVERIFY2(later.indexOf(group.heading, from) >= 0, qPrintable(group.heading));
    }

    // The client, the consultant and the registration stand in the heading of page 1 when given, and no
    // line of theirs when not (blanks count as not given).
    void headingNamesWhenGiven_data() {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("consultant");
        QTest::addColumn<QString>("registration");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("none") << ""
                              << ""
                              << "" << QStringList{}
                              << QStringList{"Cliente:", "Consultor:", "Registro profissional",
                                             "registro profissional"};
        QTest::newRow("all three") << "Fazenda Santa Rita"
                                   << "Paulo Ribeiro"
                                   << "CREA-SP 5061234567"
                                   << QStringList{"Cliente: Fazenda Santa Rita",
                                                  "Consultor: Paulo Ribeiro (registro profissional "
                                                  "CREA-SP 5061234567)"}
                                   << QStringList{};
        QTest::newRow("client only") << "Sítio Palmeiral"
                                     << ""
                                     << "" << QStringList{"Cliente: Sítio Palmeiral"}
                                     << QStringList{"Consultor:", "registro profissional",
                                                    "Registro profissional"};
        QTest::newRow("consultant without registration")
            << ""
            << "Paulo Ribeiro"
            << "" << QStringList{"Consultor: Paulo Ribeiro"}
            << QStringList{"Cliente:", "registro profissional", "Registro profissional"};
        QTest::newRow("registration without consultant")
            << ""
            << ""
            << "CREA-SP 99" << QStringList{"Registro profissional: CREA-SP 99"}
            << QStringList{"Cliente:", "Consultor:"};
        QTest::newRow("blanks") << "   "
                                << " "
                                << "  " << QStringList{}
                                << QStringList{"Cliente:", "Consultor:", "Registro profissional"};
        QTest::newRow("markup is text")
            << "<b>A&B</b> %1"
            << ""
            << "" << QStringList{"Cliente: <b>A&B</b> %1"} << QStringList{"Consultor:"};
    }
    void headingNamesWhenGiven() {
        QFETCH(QString, client);
        QFETCH(QString, consultant);
        QFETCH(QString, registration);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        const auto e = evaluate(Motor::Electric, std::nullopt, Factor::Evapotranspiration, {4, 5, 6},
                                {client, consultant, registration, std::nullopt});
        const QString first = simplified(e->firstPage);
        QVERIFY(first.contains(QStringLiteral("Projeto: fazenda.jrv")));
        for (const QString& text : present)
            QVERIFY2(first.contains(text), qPrintable(text + QStringLiteral(" | ") + first.left(600)));
        for (const QString& text : absent)
            QVERIFY2(!simplified(e->text).contains(text), qPrintable(text));
    }

    // With an expected increase each cell of the table is marked ✓ (pays: the needed increase is not above
    // the expected one) or ✗, besides its shade; without one no cell is marked.
    void payingCellsAreMarked_data() {
        QTest::addColumn<double>("expected"); // 0: none given
        QTest::newRow("none") << 0.0;
        QTest::newRow("some pay") << 80.0;
        QTest::newRow("all pay") << 1000.0;
        QTest::newRow("none pays") << 0.5;
    }
    void payingCellsAreMarked() {
        QFETCH(double, expected);
        const auto e = evaluate(Motor::Electric, std::nullopt, Factor::Evapotranspiration, {4, 5, 6},
                                {{}, {}, {}, expected > 0 ? std::optional<double>(expected) : std::nullopt});
        const QStringList lines = rows(e->firstPage);
        const ProductionIncrease& t = e->record.increase;
        QCOMPARE(t.columns.size(), std::size_t(3));
        const QString pays(QChar(0x2713)), notPays(QChar(0x2717));
        int paying = 0, notPaying = 0;
        for (std::size_t i = 0; i < t.productivities.size(); ++i) {
            QStringList cells;
            for (const IncreaseColumn& column : t.columns) {
                const double needed = column.percentages.at(i);
                QString cell = formatPercentage(needed, QLatin1Char(','));
                if (expected > 0) {
                    const bool p = needed <= expected;
                    cell += QLatin1Char(' ') + (p ? pays : notPays);
                    (p ? paying : notPaying) += 1;
                }
                cells << cell;
            }
            const QString row =
                rowStartingWith(lines, formatProductivityGrouped(t.productivities[i], QLatin1Char(',')));
            QVERIFY2(holdsInOrder(row, cells), qPrintable(row + QStringLiteral(" | ") + cells.join(u'|')));
        }
        if (expected == 80.0)
            QVERIFY2(paying > 0 && notPaying > 0, "the case must mark both kinds of cell");
        if (expected == 1000.0)
            QCOMPARE(notPaying, 0);
        if (expected == 0.5)
            QCOMPARE(paying, 0);
        // The marks' legend names both; without an expected increase no mark stands anywhere.
        const QString first = simplified(e->firstPage);
        QCOMPARE(first.contains(pays + QStringLiteral(" paga")), expected > 0);
        QCOMPARE(first.contains(notPays + QStringLiteral(" não paga")), expected > 0);
        if (expected == 0)
            QVERIFY(!e->text.contains(pays) && !e->text.contains(notPays));
        QCOMPARE(first.contains(QStringLiteral("Aumento de produção esperado com a irrigação: %1 %")
                                    .arg(formatGeneral(expected, QLatin1Char(',')))),
                 expected > 0);
    }

    // Productivities are written as a Brazilian reads them, thousands grouped by a point: in the table of
    // page 1 (to 0,1, the tenth only when it is not 0) and among the inputs (as typed).
    void productivitiesGroupThousands_data() {
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QStringList>("tableRows"); // the first cells of the table's six rows
        QTest::addColumn<QStringList>("inputs");    // the inputs' texts
        QTest::newRow("worked example")
            << 1000.0 << 2000.0 << QStringList{"1.000", "1.200", "1.400", "1.600", "1.800", "2.000"}
            << QStringList{"1.000 kg/ha", "2.000 kg/ha"};
        QTest::newRow("tenths") << 1250.75 << 12500.0 << QStringList{"1.250,8", "3.500,6",  "5.750,5",
                                                                     "8.000,3", "10.250,2", "12.500"}
                                << QStringList{"1.250,75 kg/ha", "12.500 kg/ha"};
        QTest::newRow("below a thousand")
            << 500.0 << 900.0 << QStringList{"500", "580", "660", "740", "820", "900"}
            << QStringList{"500 kg/ha", "900 kg/ha"};
    }
    void productivitiesGroupThousands() {
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QStringList, tableRows);
        QFETCH(QStringList, inputs);
        const auto e = evaluate(Motor::Electric, std::nullopt, Factor::Evapotranspiration, {4, 5, 6}, {},
                                {{"PRODMI", minimum}, {"PRODMA", maximum}});
        QVERIFY(!e->record.increase.failed);
        const QStringList lines = rows(e->firstPage);
        for (const QString& row : tableRows)
            QVERIFY2(!rowStartingWith(lines, row).isEmpty(), qPrintable(row));
        const QString later = simplified(e->later);
        for (const QString& input : inputs)
            QVERIFY2(later.contains(QLatin1Char(' ') + input), qPrintable(input));
        // No row of the table in the grids' picture, without the grouping.
        for (const double productivity : e->record.increase.productivities)
            if (productivity >= 1000)
                QVERIFY(rowStartingWith(lines, formatProductivity(productivity, QLatin1Char(','))).isEmpty());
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
        // The chart is on the first page, with the answer: the last thing on it, after the line on reading
        // the table.
        const QString chartPage = e->firstPage.mid(e->firstPage.lastIndexOf(QStringLiteral("não se paga")));
        QVERIFY2(chartPage.contains(QStringLiteral("Acréscimo de produção (%)")), qPrintable(chartPage));
        QVERIFY2(chartPage.contains(QStringLiteral("100,0")), qPrintable(chartPage));
        QVERIFY2(!chartPage.contains(QStringLiteral("100.0")), qPrintable(chartPage));
    }

    void dieselReportNamesItsMotor() {
        const auto e = evaluate(Motor::Diesel);
        const QString text = simplified(e->text);
        QVERIFY(text.contains(QStringLiteral("Motor diesel")));
        // The heading names no tariff (the comparison of the motors, later, names every one).
        QVERIFY(!simplified(e->firstPage).contains(QStringLiteral("Tarifa Verde")));
    }

    // Costs so large against the cheapest palm heart that the percentages overflow leave them undone: the
    // report says why and still lists the costs.
    void failedTableIsExplained() {
        // Values every rule lets through whose percentages overflow while every cost is finite: a power
        // factor just above 0, the cheapest palm heart, the smallest profitability and productivities.
        const auto e =
            evaluate(Motor::Electric, std::nullopt, Factor::Evapotranspiration, {4, 5, 6}, {},
                     {{"FPOTENCIA", 1e-303}, {"PPAL", 0.01}, {"LUC", 1}, {"PRODMI", 1}, {"PRODMA", 2}});
        QVERIFY(e->record.increase.failed);
        QVERIFY2(e->record.increase.error.contains(QStringLiteral("estouro no aumento de produção")),
                 qPrintable(e->record.increase.error));
        const QString text = simplified(e->text);
        QVERIFY(text.contains(QStringLiteral("A tabela não pôde ser calculada")));
        // Every level's total cost still stands, written in full, in its row of the level grid and of the
        // level costs. A number this long wraps inside its cell: the text in drawing order keeps each cell's
        // lines together, so without its blanks a row reads as its cells written one after the other.
        QCOMPARE(e->record.levels.size(), std::size_t(3));
        QStringList totals;
        for (const RecordLevel& level : e->record.levels) {
            QVERIFY(std::isfinite(level.terms.CTOTAL) && level.terms.CTOTAL > 1e100);
            totals << formatMoney(level.terms.CTOTAL, QLatin1Char(','));
        }
        QString cells;
        for (const QChar c : popplerOutput(QStringLiteral("pdftotext"),
                                           {QStringLiteral("-raw"), e->pdfFile, QStringLiteral("-")}))
            if (!c.isSpace())
                cells += c;
        for (int level = 1; level <= 3; ++level)
            QVERIFY2(cells.contains(QString::number(level) + QString::number(level + 3) + totals[level - 1]),
                     qPrintable(QStringLiteral("level %1: %2").arg(level).arg(totals[level - 1])));
        QVERIFY2(cells.contains(QStringLiteral("CustoTotalAnual(R$/ha/ano)") + totals.join(QString())),
                 qPrintable(totals.join(QLatin1Char(' '))));
    }

    // A project's name is shown as it is, never read as markup nor as a place for another text.
    void projectNameIsText() {
        const auto e = evaluate(Motor::Electric);
        e->record.projectFile = QStringLiteral("<b>fa&zenda</b>%5.jrv");
        const QString file = e->project.dir.filePath(QStringLiteral("nome.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(evaluationReportPdf(e->record, e->details));
        out.close();
        const QString text = popplerOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("<b>fa&zenda</b>%5.jrv")), qPrintable(text.left(400)));
    }

    // "Custos de cada nível": every term of the model at every level, each in its own row, labour
    // included; money to the cent, the capital recovery factors as factors, and no empty unit.
    // The factor's own table keeps a few of them (evapotranspiration the water and the totals, the system's
    // price the fixed and total costs): the report shows them all the same.
    void everyTermOfEveryLevelInItsRow_data() {
        QTest::addColumn<Motor>("motor");
        QTest::addColumn<int>("factor");
        QTest::addColumn<QList<double>>("levels");
        QTest::newRow("electric, evapotranspiration")
            << Motor::Electric << int(Factor::Evapotranspiration) << QList<double>{4, 5, 6};
        QTest::newRow("diesel, evapotranspiration")
            << Motor::Diesel << int(Factor::Evapotranspiration) << QList<double>{4, 5, 6};
        QTest::newRow("electric, system price")
            << Motor::Electric << int(Factor::SystemPrice) << QList<double>{5000, 2500, 7500};
        QTest::newRow("diesel, system price")
            << Motor::Diesel << int(Factor::SystemPrice) << QList<double>{5000, 2500, 7500};
    }
    void everyTermOfEveryLevelInItsRow() {
        QFETCH(Motor, motor);
        QFETCH(int, factor);
        QFETCH(QList<double>, levels);
        const auto e =
            evaluate(motor, std::nullopt, Factor(factor), std::vector<double>(levels.begin(), levels.end()));
        QCOMPARE(e->record.levels.size(), std::size_t(levels.size()));
        const QStringList lines = rows(e->text);
        QVERIFY(!e->record.levels.empty());
        for (const ShownTerm& term : shownTerms(motor)) {
            const Caption& caption = termCaption(term.name, motor);
            QStringList values;
            for (const RecordLevel& level : e->record.levels) {
                const double value = shownValue(level.terms, term);
                values << (term.money ? formatMoney(value, QLatin1Char(','))
                                      : formatFactor(value, QLatin1Char(',')));
            }
            const QString row = rowStartingWith(lines, withUnit(caption));
            QVERIFY2(holdsInOrder(row, values), qPrintable(withUnit(caption) + QStringLiteral(": ") + row));
        }
        QVERIFY(!rowStartingWith(lines, QStringLiteral("Mão de obra (R$/ha/ano)")).isEmpty());
        QVERIFY2(!e->text.contains(QStringLiteral("()")), qPrintable(e->text));
    }

    // The capital recovery factor is no money: varying the system's life or the interest rate, the report
    // shows it with five decimals (0,09930 would show four), never rounded to the cent.
    void capitalRecoveryFactorIsAFactor_data() {
        QTest::addColumn<int>("factor");
        QTest::addColumn<QList<double>>("levels");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QStringList>("asMoney"); // what rounding to the cent would show
        // FRC at 12 % a.a. in 10 and 20 years; at 12 % and 8 % a.a. in 10 years.
        QTest::newRow("system life") << int(Factor::SystemLife) << QList<double>{10, 20}
                                     << QStringList{"0,17698", "0,13388"} << QStringList{"0,18", "0,13"};
        QTest::newRow("interest rate") << int(Factor::InterestRate) << QList<double>{12, 8}
                                       << QStringList{"0,17698", "0,14903"} << QStringList{"0,18", "0,15"};
    }
    void capitalRecoveryFactorIsAFactor() {
        QFETCH(int, factor);
        QFETCH(QList<double>, levels);
        QFETCH(QStringList, shown);
        QFETCH(QStringList, asMoney);
        const auto e = evaluate(Motor::Electric, std::nullopt, Factor(factor),
                                std::vector<double>(levels.begin(), levels.end()));
        const QString row =
            rowStartingWith(rows(e->text), QStringLiteral("Fator de recuperação de capital do sistema"));
        QVERIFY2(holdsInOrder(row, shown), qPrintable(row));
        for (const QString& money : asMoney)
            QVERIFY2(!holdsInOrder(row, {money}), qPrintable(row));
    }
};

QTEST_MAIN(EvaluationPdfTest)
#include "tst_evaluationpdf.moc"
