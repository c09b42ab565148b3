// How the numbers the windows and outputs write look: their decimal mark. The program makes one from the
// language it runs in and hands it to every window and output that writes numbers, so that they all write
// the same mark.
#pragma once

#include "costmodel/numberformat.h"

#include <QChar>
#include <QLocale>
#include <QString>

namespace jaravel {

struct NumberStyle {
    // From a mark, so that a mark can stand where a style is asked for; the decimal comma by default.
    constexpr NumberStyle(QChar decimalMark = brazilianDecimalMark) : mark(decimalMark) {}
    constexpr NumberStyle(QLatin1Char decimalMark) : mark(decimalMark) {}
    QChar mark;
};

// Brazilian numbers, whatever the language the program runs in: what the report writes, and how a number
// is shown in a box the user types into with a decimal comma.
inline constexpr NumberStyle brazilianNumbers{brazilianDecimalMark};

// The style of the language the program runs in (the default QLocale): its decimal mark, or the comma for
// a language that has none.
inline NumberStyle localeNumberStyle() {
    const QString point = QLocale().decimalPoint();
    return point.isEmpty() ? brazilianNumbers : NumberStyle(point.at(0));
}

} // namespace jaravel
