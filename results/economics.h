// The economics of the palm-heart production that the results weigh the irrigation cost against: the
// profit of a productivity, the production increase that pays a cost, the profit of an increase and the
// productivity from which irrigation pays. The production-increase table and the "Vale a pena?" analysis
// both work their numbers out here, each formula in the order of its operations, so that they agree to
// the last bit.
#pragma once

#include "project/table.h"

#include <optional>

namespace jaravel {

// What the production economics are worked out from: the main record's productivity range, the price of
// palm heart and the profitability.
struct IncreaseInputs {
    double minimumProductivity = 0; // PRODMI
    double maximumProductivity = 0; // PRODMA
    double price = 0;               // PPAL
    double profitability = 0;       // LUC
};

// The four values as the main record holds them.
IncreaseInputs readIncreaseInputs(const Table& main);

// The profit of the production of `productivity` (kg/ha) in a year: LUC × (PPAL × P × 0,01).
inline double productionProfit(const IncreaseInputs& in, double productivity) {
    const double income = in.price * productivity * 0.01;
    return in.profitability * income;
}

// The production increase (%) whose profit pays `cost`, given the profit of the whole production
// (productionProfit, not 0).
inline double increasePaying(double cost, double profit) {
    return cost / profit * 100;
}

// The profit of an increase of `increasePercent` % over the production of `productivity`.
inline double increaseProfit(const IncreaseInputs& in, double productivity, double increasePercent) {
    return productivity * increasePercent * 0.01 * in.price * in.profitability * 0.01;
}

// The dryland productivity from which an increase of `increasePercent` % pays `cost`: needed(P) =
// cost / (LUC × (PPAL × P × 0,01)) × 100 = increasePercent, solved for P. None where the price, the
// profitability or the increase is 0.
inline std::optional<double> breakEvenProductivity(const IncreaseInputs& in, double cost,
                                                   double increasePercent) {
    const double denominator = in.profitability * in.price * 0.01 * increasePercent;
    if (denominator == 0)
        return std::nullopt;
    return cost * 100 / denominator;
}

} // namespace jaravel
