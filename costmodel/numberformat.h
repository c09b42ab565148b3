// Number texts of the results and of the messages: picture formats, the one formatter of each kind of number
// (money, percentages, productivities, factors), the rounding they show, general notation, and reading what a
// person types.
#pragma once

#include <QByteArray>
#include <QChar>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <string_view>

namespace jaravel {

// The decimal mark of Brazilian numbers: what the messages and the sentences of the analyses write whatever
// the language, and what a person types into a box.
inline constexpr QChar brazilianDecimalMark = QLatin1Char(',');

// Picture formats in use.
inline constexpr std::string_view pictureProductivity = "#####.0";
inline constexpr std::string_view pictureCost = "#####.#0";
inline constexpr std::string_view picturePercentage = "##.#0";
inline constexpr std::string_view pictureTotalCost = "######.#0";

// Picture formats "#####.0", "#####.#0", "##.#0", "######.#0": '#' optional digit, '0' required digit,
// '.' the decimal separator; no leading zero before the separator, halves away from zero, minus sign.
// The integer part shows all its digits however many there are; there is no thousands separator.
QString formatPicture(double value, std::string_view picture, QChar decimalSeparator);
// General notation: shortest form with at most 15 significant digits, no trailing zeros, always in fixed
// notation (no exponent, whatever the size: "0,00000015", "100000000000000000000"). A value that is not
// finite is written "INF", "-INF" or "NAN"; no output is given one (the cost model and the analyses refuse
// such a result by name).
QString formatGeneral(double value, QChar decimalSeparator);
// formatGeneral with the thousands of the integer part grouped (a point with the decimal comma, a comma with
// the decimal point), as the messages write the ends of a range ("1.000.000", "0,01", "12.500,5").
QString formatGeneralGrouped(double value, QChar decimalSeparator);

// The number a picture with `decimals` decimals shows for `value`: rounded as formatPicture rounds (through
// 15 significant digits, halves away from zero), the double nearest to the decimal shown; 0 when every
// digit shown is 0. A value that is not finite is returned as it is.
double roundedAsShown(double value, int decimals);
inline double roundedMoney(double value) {
    return roundedAsShown(value, 2);
}
inline double roundedPercentage(double value) {
    return roundedAsShown(value, 2);
}
inline double roundedProductivity(double value) {
    return roundedAsShown(value, 1);
}

// Whether a number is written with a zero before the decimal mark: the files and the report write "0,08";
// the windows' grid pictures ("#####.#0", "######.#0", "##.#0", "#####.0") leave it out (",08").
enum class LeadingZero { Written, Left };

// The one formatter of each kind of number, used by every output: the windows' picture rule (decimal
// rounding, halves away from zero, the mark given, no thousands separator). Money and percentages take
// two decimals, productivities one; the value shown is the rounded one above.
QString formatMoney(double value, QChar mark, LeadingZero zero = LeadingZero::Written);
QString formatPercentage(double value, QChar mark, LeadingZero zero = LeadingZero::Written);
QString formatProductivity(double value, QChar mark, LeadingZero zero = LeadingZero::Written);
// A productivity as prose and the report write it for a reader ("1.000 kg/ha", "1.250,5 kg/ha"): the value
// formatProductivity shows, its thousands grouped (a point with the decimal comma, a comma with the decimal
// point) and its tenth written only when it is not 0. The grids keep formatProductivity's picture.
QString formatProductivityGrouped(double value, QChar mark);
// A factor without unit (the capital recovery factors): four decimals, a fifth when it is not 0
// ("0,0993", "0,17698").
QString formatFactor(double value, QChar mark);

// A JSON document as QJsonDocument writes it, indented, with every number in fixed notation ("0.00001",
// "10000000000000000", never "1e-05" or "1e+16"): the same numbers, read back bit for bit.
QByteArray jsonWithoutExponents(const QJsonObject& object);

// What a person typed into a number field: nothing, a number, or a text that is not a number.
struct TypedNumber {
    enum class Kind { Blank, Number, Refused };
    Kind kind = Kind::Refused;
    double value = 0; // the number when kind is Number; never -0, never infinite or NaN

    bool isRefused() const { return kind == Kind::Refused; }
    // The value to store: nullopt for blank (and for a refused text, which must not be stored).
    std::optional<double> stored() const {
        return kind == Kind::Number ? std::optional<double>(value) : std::nullopt;
    }
};

// Reads a number typed into a field, the Brazilian way first. The comma is the decimal separator and the
// point groups thousands ("1.234,56", "3.000", "12.500.000"); a single point that cannot be a thousands
// separator ("0.05", "1.5", "1234.567") is read as the decimal point. Blanks around are ignored, empty text
// is blank, a leading sign is allowed and an exponent may follow a mantissa without thousands groups
// ("1e308", "1,5E-7"). Anything else, a value out of the range of a double, or a text over 400 characters
// is refused.
TypedNumber readTypedNumber(const QString& text);

} // namespace jaravel
