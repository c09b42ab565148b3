// The nine variable factors and everything fixed about each of them, in one table that the windows, the
// sweeps and the results all read.
#pragma once

#include <QString>

#include <array>
#include <optional>
#include <string_view>

namespace jaravel {

// The variable factors, in the order of the main window's factor list.
enum class Factor {
    Evapotranspiration, // ETC
    OperatingMonths,    // MESESOP
    SystemLife,         // VUTIL
    MotorPower,         // POTENCIA
    SystemPrice,        // PSISTEMA
    InterestRate,       // JUROS
    WaterPrice,         // PAGUA
    Area,               // AREA
    HoursPerDay,        // HDIA
};

inline constexpr int factorCount = 9;
inline constexpr int maxLevels = 8;

inline constexpr std::array<Factor, factorCount> allFactors = {
    Factor::Evapotranspiration, Factor::OperatingMonths, Factor::SystemLife, Factor::MotorPower,
    Factor::SystemPrice,        Factor::InterestRate,    Factor::WaterPrice, Factor::Area,
    Factor::HoursPerDay,
};

// The factor's place in the list, 0..8.
constexpr int factorIndex(Factor k) {
    return static_cast<int>(k);
}
// The factor at place `index` of the list; nullopt outside 0..8 (no factor chosen).
constexpr std::optional<Factor> factorAt(int index) {
    if (index < 0 || index >= factorCount)
        return std::nullopt;
    return static_cast<Factor>(index);
}

// The factor chosen in the main window and its level count, 1..8. They are not stored in the project.
struct FactorChoice {
    std::optional<Factor> factor;
    int levels = 1;
};

struct FactorInfo {
    int tableNumber;               // 2..10: the factor's table among the project's ten
    std::string_view valueColumn;  // the factor's own column in its table
    std::string_view choiceText;   // item of the main window's factor list
    std::string_view entryLabel;   // label of the single-value box in the variable entry window
    std::string_view levelCaption; // title of the value column in the levels and level-cost grids
    std::string_view unitSuffix;   // ends each series title
    std::string_view chartTitle;
    std::string_view caption; // what the factor is, without its unit, as the record and the outputs name it
    std::string_view unit;    // its unit ("mm/dia"); the entry window's label shows it in parentheses, but
                              // for the months and the hours per day
};

const FactorInfo& factorInfo(Factor k);

// A text of the tables above (UTF-8) as the user reads it.
inline QString uiText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace jaravel
