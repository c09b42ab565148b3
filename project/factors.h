// The nine variable factors and everything fixed about each of them, in one table that the windows, the
// sweeps and the results all read.
#pragma once

#include <array>
#include <string_view>

namespace jaravel {

// Factor k, 0..8, in the order of the main window's factor list; -1 means no factor chosen.
using FactorKind = int;
constexpr FactorKind NoFactor = -1;
constexpr int FactorCount = 9;
constexpr int MaxLevels = 8;

inline bool isFactor(FactorKind k) {
    return k >= 0 && k < FactorCount;
}

struct FactorInfo {
    int table;                     // 2..10: Table2..Table10 (and DataSource2..DataSource10)
    std::string_view valueColumn;  // the factor's own column in its table
    std::string_view choiceText;   // item of the main window's factor list
    std::string_view entryLabel;   // label of the single-level box in the variable entry window
    std::string_view levelCaption; // title of the value column in the levels and level-cost grids
    std::string_view unitSuffix;   // ends each series title
    std::string_view chartTitle;
    int arrowTop;   // arrow panel top in the variable entry window
    int spinOffset; // level-count box top, relative to the factor list's top
};

// Indexed by FactorKind.
extern const std::array<FactorInfo, FactorCount> factorTable;

inline const FactorInfo& factorInfo(FactorKind k) {
    return factorTable.at(static_cast<std::size_t>(k));
}

} // namespace jaravel
