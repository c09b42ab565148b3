/*
 * Builds CSV text from the inside out: csvLine passes each field through csvField, and csvFile
 * encodes the lines the caller has joined.
 */
#include "results/csv.h"

namespace jaravel {

QString csvField(QString text) {
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Doubled before the outer quotes are added, which must stay single: a"b becomes "a""b".
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString csvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(';')) + QLatin1Char('\n');
}

QByteArray csvFile(const QString& lines) {
    return QByteArrayLiteral("\xEF\xBB\xBF") + lines.toUtf8();
}

} // namespace jaravel
