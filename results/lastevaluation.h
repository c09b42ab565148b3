// The factor and level count of the last evaluation, as a project's tables hold them: Open restores them in
// the main window so that a what-if starts where the user left off.
#pragma once

#include "project/factors.h"
#include "project/projecttables.h"

#include <optional>

namespace jaravel {

// Whether factor k's table holds the levels of an evaluation: between 1 and 8 rows, numbered 1..N in their
// stored order, at least one of them with a computed total cost (CTOTAL). The level count is the row count.
// nullopt otherwise, or when the table is closed.
std::optional<int> evaluatedLevelCount(const ProjectTables& project, Factor k);

// The one factor whose table holds evaluated levels, with its level count. nullopt when no table does, or
// when more than one does (an older evaluation of another factor left its results): then which evaluation
// came last cannot be told from the tables, and nothing is restored.
std::optional<FactorChoice> lastEvaluatedChoice(const ProjectTables& project);

} // namespace jaravel
