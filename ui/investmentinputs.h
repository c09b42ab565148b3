// The inputs of the analysis window's "Vale o investimento?" that are the user's rather than the project's:
// the years until the full increase, the horizon and the discount rate (blank: the level's own), and the
// loan. The program keeps those typed last in the user's settings (usersettings.h) and hands them to the
// window and to the report; the level and the productivity are the project's and are not kept.
#pragma once

#include "results/investment.h"

#include <optional>

namespace jaravel {

struct InvestmentInputs {
    int yearsToFull = 1;                // K
    std::optional<int> horizon;         // H; none: the level's system life rounded up
    std::optional<double> discountRate; // TMA, % a.a.; none: the level's interest rate
    bool financed = false;
    // The loan's terms, kept while "Financiar" is off so that they come back when it is on again.
    Financing loan{80, 10, 8, 2, Amortization::Sac};

    bool operator==(const InvestmentInputs& other) const {
        return yearsToFull == other.yearsToFull && horizon == other.horizon &&
               discountRate == other.discountRate && financed == other.financed &&
               loan.sharePercent == other.loan.sharePercent && loan.ratePercent == other.loan.ratePercent &&
               loan.termYears == other.loan.termYears && loan.graceYears == other.loan.graceYears &&
               loan.system == other.loan.system;
    }

    // The settings of the investment at `level` (1-based) with `productivity` (none: the table's first) and
    // the expected increase `expected` (%).
    InvestmentSettings settings(int level, std::optional<double> productivity,
                                std::optional<double> expected) const {
        InvestmentSettings s;
        s.level = level;
        s.productivity = productivity;
        s.expectedIncrease = expected;
        s.horizon = horizon;
        s.yearsToFull = yearsToFull;
        s.discountRate = discountRate;
        if (financed)
            s.financing = loan;
        return s;
    }
};

} // namespace jaravel
