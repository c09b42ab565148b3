/*
 * Writes the lines that identify an evaluation at the head of a printed window and of the CSV
 * file. The one-line forms and the CSV block draw on the same helpers for local time, motor and
 * tariff, so the two outputs word them alike. The CSV block is built line by line through csvLine,
 * short summary first, then the full inputs, and it only reads the record.
 */
#include "results/recordheading.h"

#include "costmodel/numberformat.h"
#include "project/columns.h"
#include "project/factors.h"
#include "results/csv.h"

#include <QLocale>
#include <QStringList>

namespace jaravel {

namespace {

QString withUnit(const QString& text, const QString& unit) {
    return unit.isEmpty() ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
}

// The locale is fixed to Brazilian Portuguese, so the text doesn't vary with the system's
// language; the moment is shifted to the machine's time zone first.
QString localTime(const EvaluationRecord& record, const QString& format) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(record.madeAt.toLocalTime(), format);
}

} // namespace

QString projectAndDateLine(const EvaluationRecord& record) {
    // Both values go into one arg() call, which replaces the markers in a single pass: a file name
    // that itself contains "%2" stays as it is.
    return QString::fromUtf8("Projeto: %1 — avaliação de %2")
        .arg(record.projectFile, localTime(record, QStringLiteral("dd/MM/yyyy 'às' HH:mm")));
}

QString motorAndTariffText(const EvaluationRecord& record) {
    return record.motor == Motor::Diesel
               ? QStringLiteral("Motor diesel")
               : QString::fromUtf8("Motor elétrico, ") + tariffHeading(record.tariff);
}

QString csvHeading(const EvaluationRecord& record, QChar mark) {
    QString out;
    out += csvLine({QString::fromUtf8("Avaliação Econômica da Irrigação na Jaravel")});
    out += csvLine({QStringLiteral("Projeto"), record.projectFile});
    // Day and time as a Brazilian spreadsheet reads a date.
    out += csvLine(
        {QString::fromUtf8("Data da avaliação"), localTime(record, QStringLiteral("dd/MM/yyyy HH:mm"))});
    out += csvLine({QStringLiteral("Motor"), motorAndTariffText(record)});
    // The price is found by its column, whichever group holds it, and appears again below under
    // that group.
    for (const RecordInputGroup& group : record.inputGroups)
        for (const RecordInput& input : group.inputs)
            if (input.column == column::PPAL)
                out += csvLine({withUnit(input.caption, input.unit), formatGeneral(input.value, mark)});
    // Without a factor both lines are left out, not written with empty fields.
    if (record.factor) {
        out += csvLine(
            {QStringLiteral("Fator variável"), withUnit(record.factorCaption(), record.factorUnit())});
        QStringList levels{withUnit(QString::fromUtf8("Níveis"), record.factorUnit())};
        for (const RecordLevel& level : record.levels)
            levels << formatGeneral(level.value, mark);
        out += csvLine(levels);
    }
    out += QLatin1Char('\n');
    out += csvLine({QString::fromUtf8("Dados da avaliação")});
    for (const RecordInputGroup& group : record.inputGroups) {
        // A group without inputs gets no heading line either.
        if (group.inputs.empty())
            continue;
        out += csvLine({group.heading});
        for (const RecordInput& input : group.inputs)
            out += csvLine({withUnit(input.caption, input.unit), formatGeneral(input.value, mark)});
    }
    out += QLatin1Char('\n');
    return out;
}

} // namespace jaravel
