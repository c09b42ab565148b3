/*
 * Finds the one factor whose table still holds evaluated levels by checking each factor's table in
 * turn and giving up once a second one qualifies.
 */
#include "results/lastevaluation.h"

#include "project/columns.h"

namespace jaravel {

std::optional<int> evaluatedLevelCount(const ProjectTables& project, Factor k) {
    const Table& table = project.factorTable(k);
    if (!table.isOpen())
        return std::nullopt;
    const int rows = table.shownRowCount();
    if (rows < 1 || rows > maxLevels)
        return std::nullopt;
    bool computed = false;
    for (int row = 0; row < rows; ++row) {
        // A missing FATOR compares unequal too, so three rows must read exactly 1, 2, 3; the order
        // 1, 3, 2 is refused.
        if (table.shownRowValue(row, column::FATOR) != std::optional<double>(row + 1))
            return std::nullopt;
        // Tests that a value is present, so a stored zero counts.
        if (table.shownRowValue(row, column::CTOTAL))
            computed = true;
    }
    if (!computed)
        return std::nullopt;
    return rows;
}

std::optional<FactorChoice> lastEvaluatedChoice(const ProjectTables& project) {
    std::optional<FactorChoice> found;
    for (Factor k : allFactors) {
        const std::optional<int> levels = evaluatedLevelCount(project, k);
        if (!levels)
            continue;
        if (found)
            return std::nullopt; // two tables hold results: ambiguous
        found = FactorChoice{k, *levels};
    }
    return found;
}

} // namespace jaravel
