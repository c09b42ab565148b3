// One evaluation, one set of numbers: for every factor with the electric motor under each tariff and with the
// diesel motor, the results window's grids, the report read back from its PDF, the CSV, the JSON and the
// batch command's text (the command run as its own process on a copy of the project) show the same text for
// every number they have in common. A water cost on a half cent shows rounded up everywhere.
#include "costmodel/numberformat.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/reportdetails.h"
#include "tests/ui/evaluationfixture.h"
#include "ui/outputs/evaluationpdf.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');

// What an output shows, by what it is: "cost/2" (total cost heading column 2 of the production-increase
// table), "percentage/2/3" (its row 3), "productivity/3", "value/2" and "term/2/CTOTAL" (level 2's value
// and a term of the model).
using Shown = std::map<QString, QString>;

QString key(const char* what, int a, int b = 0) {
    return b ? QStringLiteral("%1/%2/%3").arg(QLatin1String(what)).arg(a).arg(b)
             : QStringLiteral("%1/%2").arg(QLatin1String(what)).arg(a);
}

QString termKey(int level, std::string_view term) {
    return QStringLiteral("term/%1/").arg(level) + uiText(term);
}

// The windows' grid pictures leave out the zero before the decimal mark (",08"); the files write it.
QString withLeadingZero(const QString& text) {
    if (text.startsWith(comma))
        return QLatin1Char('0') + text;
    if (text.startsWith(QStringLiteral("-,")))
        return QStringLiteral("-0") + text.mid(1);
    return text;
}

QString termText(double value, const ShownTerm& term) {
    return term.money ? formatMoney(value, comma) : formatFactor(value, comma);
}

// ---- What each output shows

// The results window: the production-increase grid and the level grid.
Shown fromWindow(const ResultsWindow& window, const EvaluationRecord& record, QAbstractItemModel* levels) {
    Shown s;
    for (int i = 1; i <= productivityRows; ++i)
        s[key("productivity", i)] = withLeadingZero(window.cell(0, i));
    for (int j = 1; j <= record.levelCount; ++j) {
        s[key("cost", j)] = withLeadingZero(window.cell(j, 0));
        for (int i = 1; i <= productivityRows; ++i)
            s[key("percentage", j, i)] = withLeadingZero(window.cell(j, i));
    }
    for (int row = 0; row < levels->rowCount(); ++row) {
        s[key("value", row + 1)] = levels->data(levels->index(row, 0)).toString();
        s[termKey(row + 1, "CTOTAL")] = withLeadingZero(levels->data(levels->index(row, 1)).toString());
    }
    return s;
}

// The batch command's text: the grid, an empty line, "level<TAB>total cost" per level.
Shown fromBatchText(const QString& text, int columns) {
    Shown s;
    const QStringList parts = text.split(QStringLiteral("\n\n"));
    if (parts.size() != 2)
        return s;
    const QStringList grid = parts[0].split(QLatin1Char('\n'));
    for (int row = 0; row < grid.size() && row <= productivityRows; ++row) {
        const QStringList cells = grid[row].split(QLatin1Char('\t'));
        for (int column = 0; column < cells.size() && column <= columns; ++column) {
            if (row == 0 && column == 0)
                continue;
            const QString text = withLeadingZero(cells[column]);
            if (row == 0)
                s[key("cost", column)] = text;
            else if (column == 0)
                s[key("productivity", row)] = text;
            else
                s[key("percentage", column, row)] = text;
        }
    }
    const QStringList levelLines = parts[1].split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (int i = 0; i < levelLines.size(); ++i) {
        const QStringList fields = levelLines[i].split(QLatin1Char('\t'));
        if (fields.size() != 2)
            continue;
        s[key("value", i + 1)] = fields[0];
        s[termKey(i + 1, "CTOTAL")] = withLeadingZero(fields[1]);
    }
    return s;
}

QStringList csvLines(const QByteArray& csv) {
    QString text = QString::fromUtf8(csv.mid(3));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The CSV: the productivities and percentages, then one row per level with its value and every term.
Shown fromCsv(const QByteArray& csv, const EvaluationRecord& record) {
    Shown s;
    const QStringList lines = csvLines(csv);
    if (lines.size() < 2 + productivityRows)
        return s;
    for (int i = 1; i <= productivityRows; ++i) {
        const QStringList cells = lines[1 + i].split(QLatin1Char(';'));
        // The report groups a productivity's thousands and leaves out a tenth of 0 ("1.000"): read back as
        // the other outputs write it ("1000,0").
        QString productivity = cells.value(0).remove(QLatin1Char('.'));
        if (!productivity.contains(QLatin1Char(',')))
            productivity += QStringLiteral(",0");
        s[key("productivity", i)] = productivity;
        for (int j = 1; j < cells.size(); ++j)
            s[key("percentage", j, i)] = cells[j];
    }
    const std::vector<ShownTerm>& terms = shownTerms(record.motor);
    for (int level = 1; 2 + productivityRows + 1 + level < lines.size(); ++level) {
        const QStringList cells = lines[2 + productivityRows + 1 + level].split(QLatin1Char(';'));
        s[key("value", level)] = cells.value(1);
        for (std::size_t t = 0; t < terms.size(); ++t)
            s[termKey(level, terms[t].name)] = cells.value(static_cast<qsizetype>(t) + 2);
    }
    return s;
}

// The JSON: numbers, written here with the one formatter of their kind.
Shown fromJson(const QByteArray& json, const EvaluationRecord& record) {
    Shown s;
    const QJsonObject o = QJsonDocument::fromJson(json).object();
    const QJsonObject increase = o.value(QStringLiteral("acrescimoProducao")).toObject();
    const QJsonArray productivities = increase.value(QStringLiteral("produtividades")).toArray();
    for (int i = 0; i < productivities.size(); ++i)
        s[key("productivity", i + 1)] = formatProductivity(productivities[i].toDouble(), comma);
    const QJsonArray columns = increase.value(QStringLiteral("niveis")).toArray();
    for (int j = 0; j < columns.size(); ++j) {
        const QJsonObject column = columns[j].toObject();
        s[key("cost", j + 1)] = formatMoney(column.value(QStringLiteral("custoTotal")).toDouble(), comma);
        const QJsonArray percentages = column.value(QStringLiteral("percentuais")).toArray();
        for (int i = 0; i < percentages.size(); ++i)
            s[key("percentage", j + 1, i + 1)] = formatPercentage(percentages[i].toDouble(), comma);
    }
    const QJsonArray levels = o.value(QStringLiteral("niveis")).toArray();
    for (int l = 0; l < levels.size(); ++l) {
        const QJsonObject level = levels[l].toObject();
        s[key("value", l + 1)] = formatGeneral(level.value(QStringLiteral("valor")).toDouble(), comma);
        for (const ShownTerm& term : shownTerms(record.motor))
            s[termKey(l + 1, term.name)] = termText(level.value(uiText(term.name)).toDouble(), term);
    }
    return s;
}

// The report, a row of a table on each line of pdftotext's layout; the page footers and empty lines left
// out, so that a table broken across two pages reads on.
QStringList reportRows(const QString& layoutText) {
    QStringList out;
    for (const QString& line : layoutText.split(QLatin1Char('\n'))) {
        const QString row = line.simplified();
        if (!row.isEmpty() && !row.startsWith(QStringLiteral("Jaravel ")))
            out << row;
    }
    return out;
}

// The cells after `heading` in the first row that starts with it.
QStringList cellsAfter(const QStringList& rows, const QString& heading) {
    for (const QString& row : rows)
        if (row.startsWith(heading + QLatin1Char(' ')))
            return row.mid(heading.size() + 1).split(QLatin1Char(' '));
    return {};
}

Shown fromReport(const QString& layoutText, const EvaluationRecord& record) {
    Shown s;
    const QStringList rows = reportRows(layoutText);
    const QStringList costs = cellsAfter(rows, QStringLiteral("Custo total anual (R$/ha/ano)"));
    for (int j = 0; j < costs.size(); ++j)
        s[key("cost", j + 1)] = costs[j];
    // The productivities' rows follow the heading row "Produção (kg/ha) Acréscimo (%) ..."; a table broken
    // across two pages repeats its heading rows on the second.
    qsizetype heading = -1;
    for (qsizetype r = 0; r < rows.size() && heading < 0; ++r)
        if (rows[r].startsWith(QStringLiteral("Produção (kg/ha) Acréscimo")))
            heading = r;
    const QStringList headingRows = {uiText(factorInfo(*record.factor).choiceText),
                                     QStringLiteral("Custo total anual"), QStringLiteral("Produção (kg/ha)")};
    int i = 0;
    for (qsizetype r = heading + 1; heading >= 0 && r < rows.size() && i < productivityRows; ++r) {
        if (std::any_of(headingRows.begin(), headingRows.end(),
                        [&](const QString& h) { return rows[r].startsWith(h); }))
            continue;
        ++i;
        const QStringList cells = rows[r].split(QLatin1Char(' '));
        // The report groups a productivity's thousands and leaves out a tenth of 0 ("1.000"): read back as
        // the other outputs write it ("1000,0").
        QString productivity = cells.value(0).remove(QLatin1Char('.'));
        if (!productivity.contains(QLatin1Char(',')))
            productivity += QStringLiteral(",0");
        s[key("productivity", i)] = productivity;
        for (int j = 1; j < cells.size(); ++j)
            s[key("percentage", j, i)] = cells[j];
    }
    // The level grid: "level value total".
    for (const RecordLevel& level : record.levels) {
        const QString start = QString::number(level.number) + QLatin1Char(' ');
        for (const QString& row : rows) {
            const QStringList cells = row.split(QLatin1Char(' '));
            if (row.startsWith(start) && cells.size() == 3) {
                s[key("value", level.number)] = cells[1];
                break;
            }
        }
    }
    // Every term, a row each, a column per level.
    for (const ShownTerm& term : shownTerms(record.motor)) {
        const QStringList cells = cellsAfter(rows, withUnit(termCaption(term.name, record.motor)));
        for (int l = 0; l < cells.size(); ++l)
            s[termKey(l + 1, term.name)] = cells[l];
    }
    return s;
}

// ---- The evaluations

struct Case {
    Motor motor;
    int tariff; // MOTOR of the main record
    Factor factor;
    std::vector<double> levels;
};

constexpr std::array<double, factorCount> secondLevel = {4, 8, 15, 3, 5000, 10, 0.08, 20, 10};
constexpr std::array<double, factorCount> thirdLevel = {6.5, 3, 20, 1.5, 2500, 6, 0.0125, 5, 6};

QString runProgram(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
        qWarning() << program << "did not finish";
        return {};
    }
    if (exitCode)
        *exitCode = process.exitCode();
    if (process.exitCode() != 0)
        qWarning() << program << process.readAllStandardError();
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

Q_DECLARE_METATYPE(jaravel::Motor)
Q_DECLARE_METATYPE(jaravel::Factor)

class TestOutputsAgree : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        useBrazilianLocale();
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("pdftotext (poppler-utils) is needed to read the report back");
    }

    void everyOutputShowsTheSameNumbers_data();
    void everyOutputShowsTheSameNumbers();
};

void TestOutputsAgree::everyOutputShowsTheSameNumbers_data() {
    QTest::addColumn<Motor>("motor");
    QTest::addColumn<int>("tariff");
    QTest::addColumn<Factor>("factor");
    QTest::addColumn<QList<double>>("levels");
    QTest::addColumn<QString>("halfCentWater"); // the level's water cost as every output shows it

    const std::vector<std::tuple<const char*, Motor, int>> motors = {
        {"green", Motor::Electric, 0}, {"conventional A", Motor::Electric, 1}, {"diesel", Motor::Diesel, 0}};
    for (Factor k : allFactors) {
        const auto i = static_cast<std::size_t>(factorIndex(k));
        for (const auto& [name, motor, tariff] : motors)
            QTest::addRow("%s, %s", factorInfo(k).valueColumn.data(), name)
                << motor << tariff << k << QList<double>{workedFactorValues[i], secondLevel[i], thirdLevel[i]}
                << QString();
    }
    // 0,0000125 R$/m3 over 6 months of 20 days at 5 mm/day: a water cost of 0,075 R$/ha/ano, 0,08 shown.
    for (const auto& [name, motor, tariff] : motors)
        QTest::addRow("water on a half cent, %s", name)
            << motor << tariff << Factor::WaterPrice << QList<double>{0.0000125, 0.05}
            << QStringLiteral("0,08");
}

void TestOutputsAgree::everyOutputShowsTheSameNumbers() {
    QFETCH(Motor, motor);
    QFETCH(int, tariff);
    QFETCH(Factor, factor);
    QFETCH(QList<double>, levels);
    QFETCH(QString, halfCentWater);

    ProjectTables tables;
    EvaluationProject project(tables);
    project.setMain(workedBaseInputs(), tariff);
    project.setFactors(factor, std::vector<double>(levels.begin(), levels.end()));
    // The batch command evaluates a copy of the project as it stands before "Calcular".
    QTemporaryDir copy;
    const QString copied = copy.filePath(QStringLiteral("fazenda.jrv"));
    const auto names = ProjectFiles::projectFileNames(project.mainFile);
    const auto copiedNames = ProjectFiles::projectFileNames(copied);
    for (std::size_t i = 0; i < names.size(); ++i)
        QVERIFY(QFile::copy(names[i], copiedNames[i]));

    const int n = static_cast<int>(levels.size());
    const Evaluation evaluation = runRecordedEvaluation(tables, {motor, FactorChoice{factor, n}, true});
    QCOMPARE(evaluation.sweep.status, SweepStatus::Completed);
    QVERIFY(evaluation.record);
    const EvaluationRecord& record = *evaluation.record;
    QVERIFY(!record.increase.failed);

    ScriptedDialogs dialogs;
    ScriptedPrinters printers;
    ResultsWindow window(tables, dialogs, WindowOutputs{&linkedOutputs(), &printers});
    window.showEvaluation(record);
    auto* levelGrid = child<QTableView>(&window, "levelCostGrid");
    QVERIFY(levelGrid);

    const QString pdf = project.dir.filePath(QStringLiteral("relatorio.pdf"));
    {
        QFile file(pdf);
        QVERIFY(file.open(QIODevice::WriteOnly));
        ReportDetails details;
        AnalysisSettings settings;
        settings.option = optionOf(record);
        details.analysis = analyse(tables, FactorChoice{factor, n}, settings);
        file.write(evaluationReportPdf(record, details));
    }
    const QString reportText =
        runProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    int exitCode = -1;
    const QString batchText =
        runProgram(QStringLiteral(JARAVEL_AVALIAR),
                   {copied, QStringLiteral("--fator"), QString::number(factorIndex(factor)),
                    QStringLiteral("--niveis"), QString::number(n), QStringLiteral("--motor"),
                    motor == Motor::Diesel ? QStringLiteral("diesel") : QStringLiteral("eletrico"),
                    QStringLiteral("--separador"), QStringLiteral(",")},
                   &exitCode);
    QCOMPARE(exitCode, 0);

    const std::vector<std::pair<QString, Shown>> outputs = {
        {QStringLiteral("janela"), fromWindow(window, record, levelGrid->model())},
        {QStringLiteral("relatório"), fromReport(reportText, record)},
        {QStringLiteral("CSV"), fromCsv(resultsCsv(record, comma), record)},
        {QStringLiteral("JSON"), fromJson(evaluationJson(record), record)},
        {QStringLiteral("jaravel-avaliar"), fromBatchText(batchText, n)},
    };

    // What each output shows: the window and the command the table and the level grid; the report, the CSV
    // and the JSON also every term of every level (the CSV has no total-cost heading row).
    const std::vector<ShownTerm>& terms = shownTerms(motor);
    const auto expectKeys = [&](const QString& output, const Shown& shown, bool costRow, bool allTerms) {
        QStringList expected;
        for (int i = 1; i <= productivityRows; ++i) {
            expected << key("productivity", i);
            for (int j = 1; j <= n; ++j)
                expected << key("percentage", j, i);
        }
        for (int j = 1; costRow && j <= n; ++j)
            expected << key("cost", j);
        for (int l = 1; l <= n; ++l) {
            expected << key("value", l);
            if (allTerms)
                for (const ShownTerm& term : terms)
                    expected << termKey(l, term.name);
            else
                expected << termKey(l, "CTOTAL");
        }
        for (const QString& k : expected)
            QVERIFY2(shown.count(k) && !shown.at(k).isEmpty(), qPrintable(output + QStringLiteral(": ") + k));
    };
    expectKeys(outputs[0].first, outputs[0].second, true, false);
    expectKeys(outputs[1].first, outputs[1].second, true, true);
    expectKeys(outputs[2].first, outputs[2].second, false, true);
    expectKeys(outputs[3].first, outputs[3].second, true, true);
    expectKeys(outputs[4].first, outputs[4].second, true, false);

    // Every number any two outputs show is the same text.
    for (std::size_t a = 0; a < outputs.size(); ++a)
        for (std::size_t b = a + 1; b < outputs.size(); ++b)
            for (const auto& [k, text] : outputs[a].second) {
                const auto other = outputs[b].second.find(k);
                if (other == outputs[b].second.end())
                    continue;
                QVERIFY2(text == other->second,
                         qPrintable(QStringLiteral("%1: %2 %3, %4 %5")
                                        .arg(k, outputs[a].first, text, outputs[b].first, other->second)));
            }

    if (!halfCentWater.isEmpty()) {
        QVERIFY(std::abs(record.levels[0].terms.CUSTOAGUA - 0.075) < 1e-15);
        for (std::size_t o = 1; o <= 3; ++o)
            QCOMPARE(outputs[o].second.at(termKey(1, "CUSTOAGUA")), halfCentWater);
    }
}

QTEST_MAIN(TestOutputsAgree)
#include "tst_outputsagree.moc"
