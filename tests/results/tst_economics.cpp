// The production economics the production-increase table and "Vale a pena?" share.
#include "results/economics.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <optional>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// 1000 to 2000 kg/ha, R$ 2, profitability 50.
const IncreaseInputs worked{1000, 2000, 2, 50};

TEST(Economics, WorkedExample) {
    // LUC × (PPAL × P × 0,01): 50 × 20 = 1000 at 1000 kg/ha.
    EXPECT_EQ(productionProfit(worked, 1000), 1000.0);
    EXPECT_EQ(productionProfit(worked, 2000), 2000.0);
    // A cost of 500 is paid by 50 % more at 1000 kg/ha, by 25 % at 2000 kg/ha.
    EXPECT_EQ(increasePaying(500, productionProfit(worked, 1000)), 50.0);
    EXPECT_EQ(increasePaying(500, productionProfit(worked, 2000)), 25.0);
    // 50 % more of 1000 kg/ha brings 500; less a cost of 500 nothing is left.
    EXPECT_EQ(increaseProfit(worked, 1000, 50), 500.0);
    EXPECT_EQ(breakEvenProductivity(worked, 500, 50), std::optional<double>(1000.0));
    EXPECT_EQ(breakEvenProductivity(worked, 500, 25), std::optional<double>(2000.0));
}

// The three answers agree with each other: from the break-even productivity on, the increase expected pays
// the cost, and its profit there is the cost.
TEST(Economics, BreakEvenIsWhereTheIncreaseNeededIsTheExpectedOne) {
    struct Case {
        IncreaseInputs in;
        double cost;
        double expected;
    };
    for (const Case& c : {Case{worked, 1234.56, 17}, Case{{3000, 9000, 1.35, 22}, 987.65, 40},
                          Case{{500, 600, 0.8, 75}, 10, 3.5}}) {
        SCOPED_TRACE(c.cost);
        const std::optional<double> p = breakEvenProductivity(c.in, c.cost, c.expected);
        ASSERT_TRUE(p);
        EXPECT_NEAR(increasePaying(c.cost, productionProfit(c.in, *p)), c.expected, 1e-9);
        EXPECT_NEAR(increaseProfit(c.in, *p, c.expected), c.cost, 1e-9);
        EXPECT_LT(increasePaying(c.cost, productionProfit(c.in, *p * 1.01)), c.expected);
    }
}

// With no price, no profitability or no increase nothing pays: there is no break-even productivity.
TEST(Economics, NoBreakEvenWithoutProfitOrIncrease) {
    struct Case {
        const char* name;
        IncreaseInputs in;
        double expected;
    };
    for (const Case& c : {Case{"price 0", {1000, 2000, 0, 50}, 20},
                          Case{"profitability 0", {1000, 2000, 2, 0}, 20}, Case{"increase 0", worked, 0}}) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(breakEvenProductivity(c.in, 500, c.expected), std::nullopt);
        EXPECT_EQ(increaseProfit(c.in, 1000, c.expected), 0.0);
    }
    EXPECT_EQ(productionProfit({1000, 2000, 0, 50}, 1000), 0.0);
}

TEST(Economics, ReadsTheFourValuesOfTheMainRecord) {
    ProjectLayout layout;
    layout.main["PRODMI"] = 1200;
    layout.main["PRODMA"] = 3400;
    layout.main["PPAL"] = 1.75;
    layout.main["LUC"] = 35;
    OpenProject p(layout);
    const IncreaseInputs in = readIncreaseInputs(p.container.mainTable());
    EXPECT_EQ(in.minimumProductivity, 1200.0);
    EXPECT_EQ(in.maximumProductivity, 3400.0);
    EXPECT_EQ(in.price, 1.75);
    EXPECT_EQ(in.profitability, 35.0);
}

} // namespace
