// The CSV files' fields and lines, for Brazilian spreadsheets: fields separated by ';'.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace jaravel {

// `text` as one field: quoted, its quotes doubled, only when it holds a ';', a quote or a line break.
QString csvField(QString text);

// The fields as one line: each written by csvField, separated by ';', ended by '\n'.
QString csvLine(const QStringList& fields);

// The lines as a CSV file for Brazilian spreadsheets: UTF-8 after a byte-order mark.
QByteArray csvFile(const QString& lines);

} // namespace jaravel
