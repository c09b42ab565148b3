// Number texts of the results: picture formats, general notation, and reading such texts back.
#pragma once

#include <QChar>
#include <QString>

#include <optional>
#include <string_view>

namespace jaravel {

// Picture formats in use.
inline constexpr std::string_view pictureProductivity = "#####.0";
inline constexpr std::string_view pictureCost = "#####.#0";
inline constexpr std::string_view picturePercentage = "##.#0";
inline constexpr std::string_view pictureTotalCost = "######.#0";

// Picture formats "#####.0", "#####.#0", "##.#0", "######.#0": '#' optional digit, '0' required digit,
// '.' the decimal separator; no leading zero before the separator, halves away from zero, minus sign.
// The integer part shows all its digits however many there are; there is no thousands separator.
QString formatPicture(double value, std::string_view picture, QChar decimalSeparator);
// General notation: shortest form with at most 15 significant digits, no trailing zeros.
QString formatGeneral(double value, QChar decimalSeparator);
// Reads a number typed by a person or written by formatPicture/formatGeneral; nullopt if not a number.
std::optional<double> parseNumber(const QString& text, QChar decimalSeparator);

} // namespace jaravel
