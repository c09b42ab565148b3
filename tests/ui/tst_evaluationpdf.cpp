// The evaluation report as a PDF file: read back with poppler's tools, as a reader of the file would.
#include "costmodel/evaluation.h"
#include "project/columns.h"
#include "results/evaluationrecord.h"
#include "results/numberformat.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/outputs/evaluationpdf.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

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

} // namespace

class EvaluationPdfTest : public QObject {
    Q_OBJECT

private:
    // The worked example, evaluated with `motor` for `factor`'s levels (evapotranspiration 4, 5 and 6 unless
    // other levels are given).
    struct Evaluated {
        ProjectTables tables;
        EvaluationProject project{tables};
        EvaluationRecord record;
        QString pdfFile;
        QString text; // pdftotext of the report
    };
    std::unique_ptr<Evaluated> evaluate(Motor motor, std::optional<double> palmPrice = std::nullopt,
                                        Factor factor = Factor::Evapotranspiration,
                                        const std::vector<double>& levels = {4, 5, 6}) {
        auto e = std::make_unique<Evaluated>();
        e->project.setMain(workedBaseInputs(), 0);
        if (palmPrice)
            e->project.setMainValue("PPAL", *palmPrice);
        e->project.setFactors(factor, levels);
        const FactorChoice choice{factor, static_cast<int>(levels.size())};
        const Evaluation evaluation = runRecordedEvaluation(e->tables, {motor, choice, true});
        if (evaluation.sweep.status != SweepStatus::Completed || !evaluation.record)
            qWarning() << "sweep:" << evaluation.sweep.message;
        e->record = evaluation.record.value_or(EvaluationRecord{});
        e->pdfFile = e->project.dir.filePath(QStringLiteral("relatorio.pdf"));
        QFile file(e->pdfFile);
        if (file.open(QIODevice::WriteOnly))
            file.write(evaluationReportPdf(e->record));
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
        // Every input in its own row, its caption and its value with its unit.
        for (const RecordInputGroup& group : e->record.inputGroups) {
            QVERIFY2(text.contains(group.heading), qPrintable(group.heading));
            for (const RecordInput& input : group.inputs) {
                const QString value = formatGeneral(input.value, QLatin1Char(',')) +
                                      (input.unit.isEmpty() ? QString() : QLatin1Char(' ') + input.unit);
                const QString row = rowStartingWith(lines, input.caption);
                QVERIFY2(holdsInOrder(row, {value}), qPrintable(input.caption + QStringLiteral(": ") + row));
            }
        }
        // Each productivity's row of the production-increase table: the productivity, then the percentage of
        // every level.
        const ProductionIncrease& t = e->record.increase;
        QVERIFY(!t.failed);
        for (std::size_t i = 0; i < t.productivities.size(); ++i) {
            QStringList cells;
            for (const IncreaseColumn& column : t.columns)
                cells << formatPercentage(column.percentages.at(i), QLatin1Char(','));
            const QString row =
                rowStartingWith(lines, formatProductivity(t.productivities[i], QLatin1Char(',')));
            QVERIFY2(holdsInOrder(row, cells), qPrintable(row));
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
        for (const RecordInputGroup& group : e->record.inputGroups)
            if (!group.heading.isEmpty() && !group.inputs.empty())
                QCOMPARE(pageOf(group.heading), pageOf(group.inputs.front().caption));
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

    // A palm-heart price so small that the percentages overflow leaves them undone: the report says why and
    // still lists the costs.
    void failedTableIsExplained() {
        const auto e = evaluate(Motor::Electric, 1e-306);
        QVERIFY(e->record.increase.failed);
        const QString text = simplified(e->text);
        QVERIFY(text.contains(QStringLiteral("A tabela não pôde ser calculada")));
        // Every level's total cost still stands in its row of the level grid and of the level costs.
        const QStringList lines = rows(e->text);
        const QStringList totals = {QStringLiteral("1239,03"), QStringLiteral("1299,03"),
                                    QStringLiteral("1359,03")};
        for (int level = 1; level <= 3; ++level) {
            const QString row = rowStartingWith(lines, QString::number(level));
            QVERIFY2(holdsInOrder(row, {QString::number(level + 3), totals[level - 1]}), qPrintable(row));
        }
        const QString totalRow = rowStartingWith(lines, QStringLiteral("Custo Total Anual (R$/ha/ano)"));
        QVERIFY2(holdsInOrder(totalRow, totals), qPrintable(totalRow));
    }

    // A project's name is shown as it is, never read as markup nor as a place for another text.
    void projectNameIsText() {
        const auto e = evaluate(Motor::Electric);
        e->record.projectFile = QStringLiteral("<b>fa&zenda</b>%5.jrv");
        const QString file = e->project.dir.filePath(QStringLiteral("nome.pdf"));
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(evaluationReportPdf(e->record));
        out.close();
        const QString text = popplerOutput(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("<b>fa&zenda</b>%5.jrv")), qPrintable(text.left(400)));
    }

    // "Custos de cada nível": every term of the model at every level, each in its own row, labour
    // included; money to the cent, the capital recovery factors as factors, and no empty unit.
    void everyTermOfEveryLevelInItsRow_data() {
        QTest::addColumn<Motor>("motor");
        QTest::newRow("electric") << Motor::Electric;
        QTest::newRow("diesel") << Motor::Diesel;
    }
    void everyTermOfEveryLevelInItsRow() {
        QFETCH(Motor, motor);
        const auto e = evaluate(motor);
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
