/*
 * Turns finished evaluations into the bytes the command prints, as text, CSV or JSON, without
 * computing any result itself. One entry point takes a single motor's record, the other a list of
 * motor options, some of which may carry only a note. Text and CSV are built by appending blocks
 * with an empty line between them, while JSON is built as one object that gains a key for each
 * part present. The decimal mark reaches the text and CSV writers only; the JSON branches ignore
 * it.
 */
#include "app/avaliar/batchoutput.h"

#include "project/columns.h"
#include "project/factors.h"
#include "results/csv.h"
#include "results/numberformat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace jaravel {

namespace {

const QByteArray byteOrderMark = QByteArrayLiteral("\xEF\xBB\xBF");

// A CSV written to stand alone starts with the byte-order mark; inside a larger CSV it is left out, so that
// the mark stands only at the start of the file.
QByteArray withoutByteOrderMark(QByteArray csv) {
    // The test comes first because a CSV that lacks the mark must keep its first three bytes.
    if (csv.startsWith(byteOrderMark))
        csv.remove(0, byteOrderMark.size());
    return csv;
}

// One CSV line of a single field, quoted as the other CSV fields are when it needs to be.
QByteArray singleFieldLine(const QString& text) {
    return csvLine({text}).toUtf8();
}

QJsonObject optionWithoutRecord(const OptionEvaluation& o) {
    QJsonObject j{{QStringLiteral("motor"),
                   o.option.motor == Motor::Diesel ? QStringLiteral("diesel") : QStringLiteral("eletrico")}};
    // Both motors get the key "tarifa", so a reader can look it up without testing the motor: null
    // for Diesel, an object with code and name for an electric one.
    if (o.option.motor == Motor::Diesel)
        j[QStringLiteral("tarifa")] = QJsonValue::Null;
    else
        j[QStringLiteral("tarifa")] = QJsonObject{{QStringLiteral("codigo"), storedValue(o.option.tariff)},
                                                  {QStringLiteral("nome"), tariffHeading(o.option.tariff)}};
    j[QStringLiteral("nota")] = o.note;
    // An option refused for another reason has an empty column name and gets "nota" alone, without
    // "falta".
    if (!o.missingColumn.empty())
        j[QStringLiteral("falta")] = QJsonObject{{QStringLiteral("coluna"), uiText(o.missingColumn)},
                                                 {QStringLiteral("rotulo"), o.missingCaption}};
    return j;
}

} // namespace

QByteArray singleMotorOutput(BatchFormat format, const EvaluationRecord& record,
                             const std::optional<Analysis>& analysis, QChar mark,
                             const std::optional<Investment>& investment) {
    switch (format) {
    case BatchFormat::Text: {
        QByteArray out = evaluationText(record, mark).toUtf8();
        if (analysis)
            out += '\n' + analysisText(*analysis, mark).toUtf8();
        if (investment)
            out += '\n' + investmentText(*investment, mark).toUtf8();
        return out;
    }
    case BatchFormat::Csv: {
        QByteArray out = resultsCsv(record, mark);
        if (analysis)
            out += '\n' + withoutByteOrderMark(analysisCsv(*analysis, mark));
        if (investment)
            out += '\n' + withoutByteOrderMark(investmentCsv(*investment, mark));
        return out;
    }
    case BatchFormat::Json: {
        // With nothing to add, the record's own JSON is returned directly; otherwise the extra
        // keys go into its object before it is serialised.
        if (!analysis && !investment)
            return evaluationJson(record);
        QJsonObject root = evaluationJsonObject(record);
        if (analysis)
            root[QStringLiteral("analise")] = analysisJsonObject(*analysis);
        if (investment)
            root[QStringLiteral("viabilidade")] = investmentJsonObject(*investment);
        return jsonWithoutExponents(root);
    }
    }
    // Reached only if `format` holds none of the three enumerators, since each case returns.
    return {};
}

QByteArray everyMotorOutput(BatchFormat format, const QString& projectFile,
                            const std::vector<OptionEvaluation>& options, const Analysis& analysis,
                            QChar mark, const std::optional<Investment>& investment) {
    switch (format) {
    case BatchFormat::Text: {
        QByteArray out;
        for (const OptionEvaluation& o : options) {
            out += optionHeading(o.option).toUtf8() + '\n';
            // Only the note gets a '\n' here; the one after it then makes the empty line that
            // closes the option's block.
            out += o.record ? evaluationText(*o.record, mark).toUtf8() : o.note.toUtf8() + '\n';
            out += '\n';
        }
        // No '\n' goes in front of the analyses, because the last option's block already ended
        // with one; the investment below has to bring its own.
        out += analysisText(analysis, mark).toUtf8();
        if (investment)
            out += '\n' + investmentText(*investment, mark).toUtf8();
        return out;
    }
    case BatchFormat::Csv: {
        // The mark is written here because the output opens with a heading line, not with a CSV
        // that brings its own; each CSV appended later is stripped of its mark.
        QByteArray out = byteOrderMark;
        for (const OptionEvaluation& o : options) {
            out += singleFieldLine(optionHeading(o.option));
            out += o.record ? withoutByteOrderMark(resultsCsv(*o.record, mark)) : singleFieldLine(o.note);
            out += '\n';
        }
        out += withoutByteOrderMark(analysisCsv(analysis, mark));
        if (investment)
            out += '\n' + withoutByteOrderMark(investmentCsv(*investment, mark));
        return out;
    }
    case BatchFormat::Json: {
        QJsonArray evaluations;
        for (const OptionEvaluation& o : options) {
            // The two shapes differ, so "avaliado" below tells a reader which one follows: true
            // for a full record, false for motor, tariff and note.
            QJsonObject j = o.record ? evaluationJsonObject(*o.record) : optionWithoutRecord(o);
            j[QStringLiteral("opcao")] = optionHeading(o.option);
            j[QStringLiteral("avaliado")] = o.record.has_value();
            evaluations.append(j);
        }
        QJsonObject root{{QStringLiteral("arquivo"), projectFile},
                         {QStringLiteral("motor"), QStringLiteral("ambos")},
                         {QStringLiteral("avaliacoes"), evaluations},
                         {QStringLiteral("analise"), analysisJsonObject(analysis)}};
        if (investment)
            root[QStringLiteral("viabilidade")] = investmentJsonObject(*investment);
        return jsonWithoutExponents(root);
    }
    }
    return {};
}

} // namespace jaravel
