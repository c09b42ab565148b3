/*
 * Fills IncreaseInputs from the main record by position, so the reads must follow the struct's
 * field order.
 */
#include "results/economics.h"

#include "project/columns.h"

namespace jaravel {

IncreaseInputs readIncreaseInputs(const Table& main) {
    return IncreaseInputs{main.asFloat(column::PRODMI), main.asFloat(column::PRODMA),
                          main.asFloat(column::PPAL), main.asFloat(column::LUC)};
}

} // namespace jaravel
