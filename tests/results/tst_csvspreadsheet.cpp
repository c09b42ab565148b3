// The CSV files as a Brazilian spreadsheet reads them: LibreOffice Calc, headless, with the import a pt-BR
// user gets (fields separated by ';', text in quotes, UTF-8, the Brazilian language for numbers), its
// sheet read back as OpenDocument's flat XML. Every number must land in a number cell with its value, every
// text in a text cell as written, the evaluation's date in a date cell. Skipped where LibreOffice is not
// installed.
#include "costmodel/evaluation.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// One cell of the sheet: its type ("float", "string", "date", ...), its value for a number, its text.
struct Cell {
    QString type;
    double value = 0;
    QString text;
};
using Sheet = std::vector<std::vector<Cell>>;

// The first sheet of a flat OpenDocument spreadsheet, row by row, repeated cells and rows spelt out (an
// empty tail of a row is left off).
Sheet readFlatSheet(const QByteArray& xml) {
    Sheet sheet;
    QXmlStreamReader reader(xml);
    std::vector<Cell>* row = nullptr;
    int tables = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (!reader.isStartElement())
            continue;
        if (reader.qualifiedName() == QStringLiteral("table:table") && ++tables > 1)
            break;
        if (reader.qualifiedName() == QStringLiteral("table:table-row")) {
            const int repeated =
                std::max(1, reader.attributes().value(QStringLiteral("table:number-rows-repeated")).toInt());
            // A run of empty rows (the sheet's end) counts once.
            for (int r = 0; r < std::min(repeated, 2); ++r)
                sheet.emplace_back();
            row = &sheet.back();
        } else if (row && reader.qualifiedName() == QStringLiteral("table:table-cell")) {
            const QXmlStreamAttributes a = reader.attributes();
            Cell cell;
            cell.type = a.value(QStringLiteral("office:value-type")).toString();
            cell.value = a.value(QStringLiteral("office:value")).toDouble();
            const int repeated =
                std::max(1, a.value(QStringLiteral("table:number-columns-repeated")).toInt());
            // The cell's paragraphs.
            while (!(reader.isEndElement() && reader.qualifiedName() == QStringLiteral("table:table-cell")) &&
                   !reader.atEnd()) {
                reader.readNext();
                if (reader.isStartElement() && reader.qualifiedName() == QStringLiteral("text:p"))
                    cell.text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
            }
            if (cell.type.isEmpty() && repeated > 1)
                continue; // the empty rest of the row
            for (int c = 0; c < repeated; ++c)
                row->push_back(cell);
        }
    }
    while (!sheet.empty() && sheet.back().empty())
        sheet.pop_back();
    return sheet;
}

// `csv` opened by LibreOffice Calc as a pt-BR user opens it, its sheet read back; empty when it could not be
// converted (the failure is recorded).
Sheet openInCalc(const QByteArray& csv, const QString& soffice) {
    QTemporaryDir dir;
    EXPECT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("avaliacao.csv"));
    QFile out(file);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(csv);
    out.close();
    QProcess calc;
    // A profile of its own, so that the test neither needs nor disturbs a user's LibreOffice.
    calc.start(soffice,
               {QStringLiteral("-env:UserInstallation=file://") + dir.filePath(QStringLiteral("perfil")),
                QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1,,1046"),
                QStringLiteral("--convert-to"), QStringLiteral("fods"), QStringLiteral("--outdir"),
                dir.path(), file});
    EXPECT_TRUE(calc.waitForFinished(120000));
    QFile sheet(dir.filePath(QStringLiteral("avaliacao.fods")));
    if (!sheet.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "LibreOffice wrote no sheet: " << calc.readAllStandardError().toStdString();
        return {};
    }
    return readFlatSheet(sheet.readAll());
}

// The fields of a CSV line written by csvLine: a quoted field holds ';' and doubled quotes.
QStringList fields(const QString& line) {
    QStringList out{QString()};
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"') {
            out.back() += c;
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (c == u';' && !quoted) {
            out << QString();
        } else {
            out.back() += c;
        }
    }
    return out;
}

// Every field of `csv` against the cell Calc made of it: a number written with the comma is a number cell
// of that value, the evaluation's date a date cell, any other text a text cell that reads as written.
void expectEveryNumberANumber(const QByteArray& csv, const Sheet& sheet) {
    static const QRegularExpression number(QStringLiteral("^[-+]?\\d+(,\\d+)?$"));
    // A movement's heading ("-20 %") is a percentage to a spreadsheet: a number too.
    static const QRegularExpression percentage(QStringLiteral("^[-+]?\\d+(,\\d+)? %$"));
    static const QRegularExpression date(QStringLiteral("^\\d\\d/\\d\\d/\\d{4} \\d\\d:\\d\\d$"));
    QStringList lines = QString::fromUtf8(csv.mid(3)).split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    ASSERT_EQ(sheet.size(), static_cast<std::size_t>(lines.size()));
    int numbers = 0, dates = 0;
    for (qsizetype r = 0; r < lines.size(); ++r) {
        const QStringList written = lines[r].isEmpty() ? QStringList{} : fields(lines[r]);
        const std::vector<Cell>& row = sheet[static_cast<std::size_t>(r)];
        for (qsizetype c = 0; c < written.size(); ++c) {
            const QString& field = written[c];
            SCOPED_TRACE("line " + std::to_string(r + 1) + ", field " + std::to_string(c + 1) + ": " +
                         field.toStdString());
            if (field.isEmpty())
                continue;
            ASSERT_LT(static_cast<std::size_t>(c), row.size());
            const Cell& cell = row[static_cast<std::size_t>(c)];
            if (number.match(field).hasMatch()) {
                EXPECT_EQ(cell.type, QStringLiteral("float"));
                EXPECT_DOUBLE_EQ(cell.value,
                                 QString(field).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
                ++numbers;
            } else if (percentage.match(field).hasMatch()) {
                EXPECT_EQ(cell.type, QStringLiteral("percentage"));
                EXPECT_DOUBLE_EQ(
                    cell.value * 100,
                    QString(field).chopped(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble());
                ++numbers;
            } else if (date.match(field).hasMatch()) {
                EXPECT_EQ(cell.type, QStringLiteral("date"));
                ++dates;
            } else {
                EXPECT_EQ(cell.type, QStringLiteral("string"));
                EXPECT_EQ(cell.text.toStdString(), field.toStdString());
            }
        }
    }
    EXPECT_GT(numbers, 40);
    EXPECT_LE(dates, 1);
}

class CsvInCalc : public ::testing::Test {
protected:
    void SetUp() override {
        soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            GTEST_SKIP() << "LibreOffice (soffice) is not installed";
    }
    QString soffice;
};

// The results CSV of the worked example, electric and diesel: the heading block reads as written, the
// date is a date, every number of the inputs and of the tables a number.
TEST_F(CsvInCalc, ResultsReadAsNumbersUnderAReadableHeading) {
    for (const Motor motor : {Motor::Electric, Motor::Diesel}) {
        SCOPED_TRACE(motor == Motor::Diesel ? "diesel" : "electric");
        ProjectLayout layout;
        layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
        OpenProject p(layout);
        const Evaluation e = runRecordedEvaluation(
            p.container, EvaluationRequest{motor, FactorChoice{Factor::Evapotranspiration, 3}, true});
        ASSERT_TRUE(e.record.has_value());
        const QByteArray csv = resultsCsv(*e.record, QLatin1Char(','));
        const Sheet sheet = openInCalc(csv, soffice);
        ASSERT_GT(sheet.size(), 10u);
        EXPECT_EQ(sheet[0][0].text, QString::fromUtf8("Avaliação Econômica da Irrigação na Jaravel"));
        EXPECT_EQ(sheet[1][1].text, QStringLiteral("campo.jrv"));
        EXPECT_EQ(sheet[2][1].type, QStringLiteral("date"));
        EXPECT_EQ(sheet[3][1].text, motor == Motor::Diesel
                                        ? QStringLiteral("Motor diesel")
                                        : QString::fromUtf8("Motor elétrico, Tarifa Verde"));
        EXPECT_EQ(sheet[4][0].text, QString::fromUtf8("Preço do palmito de primeira (R$/kg)"));
        EXPECT_EQ(sheet[4][1].type, QStringLiteral("float"));
        EXPECT_EQ(sheet[4][1].value, 2);
        expectEveryNumberANumber(csv, sheet);
    }
}

// The analyses' CSV, as the batch command appends it: its numbers too.
TEST_F(CsvInCalc, AnalysesReadAsNumbers) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    OpenProject p(layout);
    AnalysisSettings settings;
    settings.expectedIncrease = 80;
    const Analysis analysis = analyse(p.container, FactorChoice{Factor::Evapotranspiration, 3}, settings);
    ASSERT_TRUE(analysis.error.isEmpty()) << analysis.error.toStdString();
    const QByteArray csv = analysisCsv(analysis, QLatin1Char(','));
    expectEveryNumberANumber(csv, openInCalc(csv, soffice));
}

} // namespace
