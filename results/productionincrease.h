// The production-increase table: for every level of the chosen factor, the percentage by which production
// must rise so that the extra profit pays that level's total annual cost, at six base productivities.
#pragma once

#include "container.h"

#include <QChar>
#include <QString>

#include <vector>

namespace jaravel {

struct SeriesPoint {
    double x;
    double y;
    QString label;
};

struct LevelSeries {
    QString title;
    std::vector<SeriesPoint> points;
};

struct ProductionIncreaseTable {
    int levels = 0;                          // n
    std::vector<std::vector<QString>> cells; // [column][row]: n+1 columns x 7 rows
    std::vector<LevelSeries> series;         // n series; points filled only when the build succeeded
    QString chartTitle;
    int columnsDone = 0; // level columns completely written (titles set); on failure the failing column
                         // may be partly written
    bool failed = false; // a zero denominator stopped the build
    QString error;       // Portuguese text of the division error
};

inline constexpr int productivityRows = 6;
inline constexpr const char* cornerText = "Prod./Custo";

// Builds from Table1's current record and factor table k (moves its cursor: it ends on record n, or on the
// last record when the table is shorter; writes nothing).
// With k == NoFactor: only the ladder and "Prod./Custo" are written, no series, chart title empty.
ProductionIncreaseTable buildProductionIncreaseTable(TFContainer& project, FactorKind k, int levelCount,
                                                     QChar decimalSeparator);

// The title of a level's series: a blank, the level value in general notation, the factor's unit suffix.
QString seriesTitle(FactorKind k, double levelValue, QChar decimalSeparator);

} // namespace jaravel
