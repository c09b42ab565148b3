#include "costmodel/numberformat.h"

#include <QJsonDocument>
#include <QList>
#include <QStringView>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <string>

namespace jaravel {

namespace {

constexpr int significantDigits = 15;

// |value| as 15 significant decimal digits and the number of them before the decimal point (may be <= 0 or
// above 15). Going through 15 digits first makes a value typed as 2.675 round like the decimal a person
// reads, not like its binary neighbour 2.67499999...
struct Decimal {
    std::string digits;
    int pointPos = 0;
};

Decimal toDecimal(double magnitude) {
    char buf[64];
    const auto r =
        std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, significantDigits - 1);
    const std::string s(buf, r.ptr);
    const std::size_t e = s.find('e');
    Decimal d;
    d.digits = s.substr(0, 1) + s.substr(2, e - 2);
    d.pointPos = std::stoi(s.substr(e + 1)) + 1;
    return d;
}

// Rounds to `decimals` places, halves away from zero; the digits may gain one place by the carry.
Decimal roundTo(Decimal d, int decimals) {
    const int kept = d.pointPos + decimals;
    if (kept >= static_cast<int>(d.digits.size()))
        return d;
    if (kept < 0)
        return Decimal{"", d.pointPos};
    const bool up = d.digits[static_cast<std::size_t>(kept)] >= '5';
    d.digits.resize(static_cast<std::size_t>(kept));
    if (up) {
        int i = kept - 1;
        while (i >= 0 && d.digits[static_cast<std::size_t>(i)] == '9') {
            d.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i >= 0) {
            ++d.digits[static_cast<std::size_t>(i)];
        } else {
            d.digits.insert(d.digits.begin(), '1');
            ++d.pointPos;
        }
    }
    return d;
}

bool isPlaceholder(char c) {
    return c == '#' || c == '0';
}

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool allDigits(QStringView s) {
    return std::all_of(s.begin(), s.end(), isAsciiDigit);
}

// "1.234.567": a first group of one to three digits, then one or more groups of exactly three after a
// point. The first group does not start with 0, so that "0.050" stays a decimal fraction.
bool isThousandsGroups(QStringView s) {
    const QList<QStringView> groups = s.split(QLatin1Char('.'));
    if (groups.size() < 2)
        return false;
    const QStringView first = groups.front();
    if (first.isEmpty() || first.size() > 3 || !allDigits(first) || first.front() == QLatin1Char('0'))
        return false;
    return std::all_of(groups.begin() + 1, groups.end(),
                       [](QStringView g) { return g.size() == 3 && allDigits(g); });
}

// The mantissa of a typed number (digits, points and commas only) as "digits.digits" for from_chars, or
// nullopt when it is not a number. Before an exponent, thousands groups are not allowed, and a point that
// could be one ("1.000e3") is refused rather than guessed.
std::optional<std::string> readMantissa(QStringView m, bool beforeExponent) {
    QStringView whole;
    QStringView fraction;
    const qsizetype comma = m.indexOf(QLatin1Char(','));
    if (comma >= 0) {
        whole = m.left(comma);
        fraction = m.mid(comma + 1);
        if (!allDigits(fraction))
            return std::nullopt; // a second comma, or a point after the comma
        if (!allDigits(whole) && (beforeExponent || !isThousandsGroups(whole)))
            return std::nullopt;
    } else if (allDigits(m)) {
        whole = m;
    } else if (isThousandsGroups(m)) {
        if (beforeExponent)
            return std::nullopt;
        whole = m;
    } else {
        // One point that cannot separate thousands: the decimal point.
        const qsizetype point = m.indexOf(QLatin1Char('.'));
        whole = m.left(point);
        fraction = m.mid(point + 1);
        if (!allDigits(fraction))
            return std::nullopt;
    }
    std::string out;
    for (QChar c : whole)
        if (isAsciiDigit(c))
            out += static_cast<char>(c.unicode());
    if (out.empty() && fraction.isEmpty())
        return std::nullopt;
    if (out.empty())
        out = "0";
    if (!fraction.isEmpty()) {
        out += '.';
        for (QChar c : fraction)
            out += static_cast<char>(c.unicode());
    }
    return out;
}

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("NAN");
    return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
}

} // namespace

QString formatPicture(double value, std::string_view picture, QChar decimalSeparator) {
    if (!std::isfinite(value))
        return nonFinite(value);
    const std::size_t dot = picture.find('.');
    const std::string_view intPicture = picture.substr(0, dot);
    const std::string_view fracPicture =
        dot == std::string_view::npos ? std::string_view{} : picture.substr(dot + 1);

    // Integer digits from the first '0' on are required; fraction digits up to the last '0' are required.
    int minInt = 0;
    bool required = false;
    for (char c : intPicture) {
        required = required || c == '0';
        if (required && isPlaceholder(c))
            ++minInt;
    }
    int maxFrac = 0;
    int minFrac = 0;
    for (char c : fracPicture) {
        if (!isPlaceholder(c))
            continue;
        ++maxFrac;
        if (c == '0')
            minFrac = maxFrac;
    }

    const Decimal d = roundTo(toDecimal(std::fabs(value)), maxFrac);
    const int len = static_cast<int>(d.digits.size());
    auto digitAt = [&](int pos) {
        return pos >= 0 && pos < len ? d.digits[static_cast<std::size_t>(pos)] : '0';
    };

    std::string intDigits;
    for (int pos = 0; pos < d.pointPos; ++pos)
        intDigits += digitAt(pos);
    const std::size_t firstNonZero = intDigits.find_first_not_of('0');
    intDigits = firstNonZero == std::string::npos ? std::string() : intDigits.substr(firstNonZero);
    if (static_cast<int>(intDigits.size()) < minInt)
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');

    std::string fracDigits;
    for (int place = 0; place < maxFrac; ++place)
        fracDigits += digitAt(d.pointPos + place);
    while (static_cast<int>(fracDigits.size()) > minFrac && fracDigits.back() == '0')
        fracDigits.pop_back();

    const bool anyDigit = (intDigits + fracDigits).find_first_not_of('0') != std::string::npos;
    QString out;
    if (value < 0 && anyDigit)
        out += QLatin1Char('-');
    out += QString::fromLatin1(intDigits);
    if (!fracDigits.empty())
        out += decimalSeparator + QString::fromLatin1(fracDigits);
    return out;
}

QString formatGeneral(double value, QChar decimalSeparator) {
    if (!std::isfinite(value))
        return nonFinite(value);
    if (value == 0)
        return QStringLiteral("0");
    Decimal d = toDecimal(std::fabs(value));
    while (d.digits.size() > 1 && d.digits.back() == '0')
        d.digits.pop_back();
    // Fixed notation whatever the size: 0,00000015 and 100000000000000000000, never 1,5E-7 or 1E20.
    QString out = value < 0 ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.digits);
    if (d.pointPos <= 0)
        return out + QLatin1Char('0') + decimalSeparator + QString(-d.pointPos, QLatin1Char('0')) + digits;
    if (digits.size() <= d.pointPos)
        return out + digits + QString(d.pointPos - digits.size(), QLatin1Char('0'));
    return out + digits.left(d.pointPos) + decimalSeparator + digits.mid(d.pointPos);
}

double roundedAsShown(double value, int decimals) {
    if (!std::isfinite(value))
        return value;
    const Decimal d = roundTo(toDecimal(std::fabs(value)), decimals);
    if (d.digits.find_first_not_of('0') == std::string::npos)
        return 0.0;
    // The decimal shown, 0.DIGITS times ten to the point's place: from_chars gives the nearest double.
    const std::string text = (value < 0 ? "-0." : "0.") + d.digits + "e" + std::to_string(d.pointPos);
    double v = 0;
    std::from_chars(text.data(), text.data() + text.size(), v);
    return v;
}

QString formatMoney(double value, QChar mark, LeadingZero zero) {
    // The total cost's picture "######.#0" writes what "#####.#0" writes: the integer part shows every
    // digit it has.
    return formatPicture(value, zero == LeadingZero::Left ? pictureCost : "0.00", mark);
}

QString formatPercentage(double value, QChar mark, LeadingZero zero) {
    return formatPicture(value, zero == LeadingZero::Left ? picturePercentage : "0.00", mark);
}

QString formatProductivity(double value, QChar mark, LeadingZero zero) {
    return formatPicture(value, zero == LeadingZero::Left ? pictureProductivity : "0.0", mark);
}

namespace {

// The thousands of the integer part of a number written with `mark` grouped.
QString groupedThousands(QString text, QChar mark) {
    // Not a number written as digits ("INF", "NAN"): nothing to group.
    if (text.isEmpty() || !text.back().isDigit())
        return text;
    const qsizetype markAt = text.indexOf(mark);
    const qsizetype integerEnd = markAt < 0 ? text.size() : markAt;
    const qsizetype integerStart = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const QChar group = mark == QLatin1Char(',') ? QLatin1Char('.') : QLatin1Char(',');
    for (qsizetype at = integerEnd - 3; at > integerStart; at -= 3)
        text.insert(at, group);
    return text;
}

} // namespace

QString formatGeneralGrouped(double value, QChar decimalSeparator) {
    return groupedThousands(formatGeneral(value, decimalSeparator), decimalSeparator);
}

QString formatProductivityGrouped(double value, QChar mark) {
    QString text = formatProductivity(value, mark);
    const QString zeroTenth = QString(mark) + QLatin1Char('0');
    if (text.endsWith(zeroTenth))
        text.chop(zeroTenth.size());
    return groupedThousands(text, mark);
}

QString formatFactor(double value, QChar mark) {
    return formatPicture(value, "0.0000#", mark);
}

namespace {

// The shortest digits that read back as `value`, laid out in fixed notation with a decimal point.
QByteArray fixedJsonNumber(double value) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::scientific);
    const std::string text(buf, r.ptr);
    const std::size_t e = text.find('e');
    std::string digits = text.substr(0, 1) + (e > 2 ? text.substr(2, e - 2) : std::string());
    const int point = std::stoi(text.substr(e + 1)) + 1; // digits before the decimal point
    std::string out = value < 0 ? "-" : "";
    if (point <= 0)
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    else if (static_cast<int>(digits.size()) <= point)
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0');
    else
        out += digits.substr(0, static_cast<std::size_t>(point)) + '.' +
               digits.substr(static_cast<std::size_t>(point));
    return QByteArray::fromStdString(out);
}

} // namespace

QByteArray jsonWithoutExponents(const QJsonObject& object) {
    const QByteArray json = QJsonDocument(object).toJson(QJsonDocument::Indented);
    QByteArray out;
    out.reserve(json.size());
    bool inString = false;
    for (qsizetype i = 0; i < json.size();) {
        const char c = json[i];
        if (inString) {
            out += c;
            if (c == '\\' && i + 1 < json.size()) {
                out += json[i + 1];
                i += 2;
                continue;
            }
            inString = c != '"';
            ++i;
            continue;
        }
        if (c == '"') {
            inString = true;
            out += c;
            ++i;
            continue;
        }
        if (c != '-' && (c < '0' || c > '9')) {
            out += c;
            ++i;
            continue;
        }
        // A number: rewritten in fixed notation when it has an exponent.
        qsizetype end = i;
        while (end < json.size() &&
               (std::isdigit(static_cast<unsigned char>(json[end])) || json[end] == '-' || json[end] == '+' ||
                json[end] == '.' || json[end] == 'e' || json[end] == 'E'))
            ++end;
        const QByteArray token = json.mid(i, end - i);
        double value = 0;
        if ((token.contains('e') || token.contains('E')) &&
            std::from_chars(token.constData(), token.constData() + token.size(), value).ec == std::errc()) {
            out += fixedJsonNumber(value);
        } else {
            out += token;
        }
        i = end;
    }
    return out;
}

TypedNumber readTypedNumber(const QString& text) {
    constexpr qsizetype maxLength = 400;
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {TypedNumber::Kind::Blank, 0};
    const TypedNumber refused{TypedNumber::Kind::Refused, 0};
    if (t.size() > maxLength)
        return refused;

    qsizetype i = 0;
    const qsizetype n = t.size();
    std::string ascii;
    if (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+')) {
        if (t[i] == QLatin1Char('-'))
            ascii += '-';
        ++i;
    }
    const qsizetype mantissaStart = i;
    while (i < n && (isAsciiDigit(t[i]) || t[i] == QLatin1Char('.') || t[i] == QLatin1Char(',')))
        ++i;
    const QStringView mantissa = QStringView(t).mid(mantissaStart, i - mantissaStart);
    const bool hasExponent = i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'));
    const std::optional<std::string> digits = readMantissa(mantissa, hasExponent);
    if (!digits)
        return refused;
    ascii += *digits;
    if (hasExponent) {
        ascii += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
            if (t[i] == QLatin1Char('-'))
                ascii += '-';
            ++i;
        }
        const qsizetype exponentStart = i;
        for (; i < n && isAsciiDigit(t[i]); ++i)
            ascii += static_cast<char>(t[i].unicode());
        if (i == exponentStart)
            return refused;
    }
    if (i != n)
        return refused;

    double v = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (r.ec != std::errc() || r.ptr != ascii.data() + ascii.size() || !std::isfinite(v))
        return refused;
    return {TypedNumber::Kind::Number, v + 0.0}; // -0 is stored as 0
}

} // namespace jaravel
