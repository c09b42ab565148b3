// The production-increase table: for every level of the chosen factor, the percentage by which production
// must rise so that the extra profit pays that level's total annual cost, at six base productivities.
#pragma once

#include "projecttables.h"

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
    // The row a walk of the factor table in step with the columns ends on: after column j it stands on row
    // j (0-based), kept on the last row; on a failure, on the row of the failing column. The results
    // window marks it as the current record. -1 when the table has no rows or no factor is chosen.
    int lastRow = -1;
};

inline constexpr int productivityRows = 6;
inline constexpr const char* cornerText = "Prod./Custo";

// Builds from the main record and the chosen factor's table, reading rows by index: nothing is written and
// no cursor moves. With no factor chosen only the ladder and "Prod./Custo" are written, no series, the
// chart title empty.
ProductionIncreaseTable buildProductionIncreaseTable(const ProjectTables& project, const FactorChoice& choice,
                                                     QChar decimalSeparator);

// The title of a level's series: a blank, the level value in general notation, the factor's unit suffix.
QString seriesTitle(Factor k, double levelValue, QChar decimalSeparator);

} // namespace jaravel
