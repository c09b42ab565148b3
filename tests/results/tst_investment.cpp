// "Vale o investimento?": the cash flow over the system's life, its indicators, the grid and the loan,
// against values worked out by hand and against LibreOffice Calc's NPV and IRR (data/investment).
//
// Most cases use the worked example of the help (tests/fixtures/projectfixture.h): a system of 3000 R$/ha
// living 10 years at 12 % a.a., the network of 10000 R$/km × 2 km over 10 ha = 2000 R$/ha living 20 years,
// evapotranspiration levels 4, 5 and 6 mm/dia, 1000 to 2000 kg/ha at 2 R$/kg and 50 % profitability. At
// 5 mm/dia the variable cost CVARIAVEL is
//   diesel  labour 39,90 + fuel 240,00 + maintenance 24,00 + water 300,00              = 603,90 R$/ha/ano
//   green   labour 39,90 + energy 145,8372 + maintenance 14,5837 + water 300,00        = 500,3209
// and an increase of E % over P kg/ha earns P × E/100 × 2 × 50/100 = P × E/100 R$/ha a year.
#include "costmodel/costmodel.h"
#include "project/columns.h"
#include "results/analysis.h"
#include "results/investment.h"
#include "results/numberformat.h"
#include "tests/fixtures/projectfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');
const MotorOption green{Motor::Electric, Tariff::Green};
const MotorOption diesel{Motor::Diesel, Tariff::NotChosen};

constexpr double money = 0.005; // to the cent
constexpr double tight = 1e-9;

std::string s(const QString& text) {
    return text.toStdString();
}

AnalysisInputs worked(Factor k = Factor::Evapotranspiration, std::vector<double> levels = {4, 5, 6}) {
    AnalysisInputs in;
    in.model = workedInputs();
    in.increase = IncreaseInputs{1000, 2000, 2, 50};
    in.factor = k;
    in.levels = std::move(levels);
    return in;
}

InvestmentSettings settings(double expected, int level = 2) {
    InvestmentSettings s;
    s.level = level;
    s.expectedIncrease = expected;
    return s;
}

std::vector<double> flowOf(const Investment& v) {
    std::vector<double> out;
    for (const CashFlowYear& y : v.flow)
        out.push_back(y.flow);
    return out;
}

// ---- The arithmetic against LibreOffice Calc

struct SpreadsheetFlow {
    std::string name;
    double rate = 0, npv = 0, irr = 0;
    std::vector<double> flow;
};

// data/investment/spreadsheet.csv, made by spreadsheet.py beside it: LibreOffice's =A0+NPV(rate; A1..An)
// and =IRR(A0..An) of each flow.
std::vector<SpreadsheetFlow> spreadsheetFlows() {
    const QByteArray dir = qgetenv("JARAVEL_TEST_DATA");
    QFile file((dir.isEmpty() ? QStringLiteral(JARAVEL_TEST_DATA_DEFAULT) : QString::fromLocal8Bit(dir)) +
               QStringLiteral("/investment/spreadsheet.csv"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<SpreadsheetFlow> out;
    for (const QByteArray& line : file.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.trimmed().split(';');
        SpreadsheetFlow f;
        f.name = fields[0].toStdString();
        f.rate = fields[1].toDouble();
        f.npv = fields[2].toDouble();
        f.irr = fields[3].toDouble();
        for (qsizetype i = 4; i < fields.size(); ++i)
            f.flow.push_back(fields[i].toDouble());
        out.push_back(f);
    }
    return out;
}

TEST(InvestmentArithmetic, NpvAndIrrAgreeWithTheSpreadsheet) {
    const std::vector<SpreadsheetFlow> flows = spreadsheetFlows();
    ASSERT_EQ(flows.size(), 7u);
    for (const SpreadsheetFlow& f : flows) {
        SCOPED_TRACE(f.name);
        // Calc writes 15 significant digits.
        EXPECT_NEAR(netPresentValue(f.flow, f.rate), f.npv, 1e-11 * std::max(1.0, std::fabs(f.npv)));
        QString why;
        const std::optional<double> irr = internalRateOfReturn(f.flow, &why);
        if (f.name == "rebought-with-residual") {
            // −, +, +, +, −, +, +, +: three changes of sign. Calc finds one root from its guess of 10 %; the
            // program gives none and says why. The spreadsheet's is a root indeed.
            EXPECT_FALSE(irr);
            EXPECT_EQ(s(why), "A TIR não é definida: o fluxo de caixa muda de sinal 3 vezes, e mais de uma "
                              "taxa pode zerar o VPL.");
            EXPECT_NEAR(netPresentValue(f.flow, f.irr), 0, 1e-6);
            continue;
        }
        ASSERT_TRUE(irr) << s(why);
        // Calc stops its Newton steps at a relative change of 1e-7 or so; the program bisects to the last
        // bits, where the flow's present value is 0.
        EXPECT_NEAR(*irr, f.irr, 1e-7 * std::max(1.0, std::fabs(f.irr)));
        EXPECT_NEAR(netPresentValue(f.flow, *irr), 0, 1e-8);
    }
}

struct IrrCase {
    const char* name;
    std::vector<double> flow;
    std::optional<double> irr; // %
    const char* whyNot;
};

void PrintTo(const IrrCase& c, std::ostream* os) {
    *os << c.name;
}

class InternalRateOfReturn : public ::testing::TestWithParam<IrrCase> {};

TEST_P(InternalRateOfReturn, IsFoundOrSaidWhyNot) {
    const IrrCase& c = GetParam();
    QString why;
    const std::optional<double> irr = internalRateOfReturn(c.flow, &why);
    if (!c.irr) {
        EXPECT_FALSE(irr) << *irr;
        EXPECT_EQ(s(why), c.whyNot);
        return;
    }
    ASSERT_TRUE(irr) << s(why);
    EXPECT_NEAR(*irr, *c.irr, 1e-10 * std::max(1.0, std::fabs(*c.irr)));
}

INSTANTIATE_TEST_SUITE_P(
    Investment, InternalRateOfReturn,
    ::testing::Values(
        // −100 + 110/(1 + r) = 0: r = 10 %.
        IrrCase{"one year", {-100, 110}, 10.0, ""},
        // Back exactly what was put in: 0 %.
        IrrCase{"nothing gained", {-100, 100}, 0.0, ""},
        // Half lost: −50 %.
        IrrCase{"half lost", {-100, 50}, -50.0, ""},
        // A million-fold in a year: 99 999 900 %, far past any bracket guessed from 10 %.
        IrrCase{"a million-fold", {-1, 1e6}, 99999900.0, ""},
        // 99 % lost in 50 years: (1 + r)^50 = 0,01, r = 0,01^(1/50) − 1.
        IrrCase{"almost all lost over fifty years",
                [] {
                    std::vector<double> f(51, 0.0);
                    f[0] = -1;
                    f[50] = 0.01;
                    return f;
                }(),
                (std::pow(0.01, 1.0 / 50) - 1) * 100, ""},
        // Zeros do not count as a change of sign; a loan seen from the bank (+ then −) has a rate too:
        // 100 now, 121 in two years: 10 %.
        IrrCase{"zeros between", {0, -100, 0, 121}, 10.0, ""}, IrrCase{"borrowed", {100, 0, -121}, 10.0, ""},
        // A system that costs next to nothing (a denormal) pays back more than any double can count.
        IrrCase{"past any representable rate",
                {-2.7310666073065611e-311, 396.1, 396.1},
                std::nullopt,
                "A TIR não é definida: a taxa que zera o VPL está fora de qualquer valor representável."},
        // And a flow that gives back next to nothing: the rate is −100 % to the last bit.
        IrrCase{"all but nothing back",
                {-1e7, 1e-300},
                std::nullopt,
                "A TIR não é definida: a taxa que zera o VPL está fora de qualquer valor representável."},
        IrrCase{"only outflows",
                {-100, -10, -10},
                std::nullopt,
                "A TIR não é definida: o fluxo de caixa não muda de sinal (não tem ano positivo)."},
        IrrCase{"only inflows",
                {0, 10, 10},
                std::nullopt,
                "A TIR não é definida: o fluxo de caixa não muda de sinal (não tem ano negativo)."},
        IrrCase{"nothing",
                {0, 0, 0},
                std::nullopt,
                "A TIR não é definida: o fluxo de caixa é 0 em todos os anos."},
        // The classic pit: −100, 230, −132 has two rates, 10 % and 20 %.
        IrrCase{
            "two rates",
            {-100, 230, -132},
            std::nullopt,
            "A TIR não é definida: o fluxo de caixa muda de sinal 2 vezes, e mais de uma taxa pode zerar o "
            "VPL."}));

TEST(InvestmentArithmetic, PaybackIsInterpolatedWithinTheYearItTurns) {
    // −100, −40, +20: turns within year 2, 40 of its 60: 1 + 40/60.
    EXPECT_DOUBLE_EQ(*paybackYears({-100, -40, 20}), 1 + 40.0 / 60);
    // Exactly 0 at the end of year 2: 2 years.
    EXPECT_DOUBLE_EQ(*paybackYears({-100, -50, 0}), 2.0);
    // Nothing to pay back.
    EXPECT_DOUBLE_EQ(*paybackYears({0, 10}), 0.0);
    // The first turn counts, even when a purchase takes it below 0 again later.
    EXPECT_DOUBLE_EQ(*paybackYears({-100, 20, -30}), 0 + 100.0 / 120);
    EXPECT_FALSE(paybackYears({-100, -60, -20}));
    EXPECT_FALSE(paybackYears({}));
}

// ---- The loan

// 10 000 at 10 % a.a. for 5 years, 1 of grace, so the principal is paid in 4 (worked by hand, to the cent):
//   SAC    amortisation 10 000 / 4 = 2 500 a year
//     year  balance    interest  amortisation  instalment
//      1    10 000,00  1 000,00      0,00      1 000,00    (grace: the interest alone)
//      2     7 500,00  1 000,00  2 500,00      3 500,00
//      3     5 000,00    750,00  2 500,00      3 250,00
//      4     2 500,00    500,00  2 500,00      3 000,00
//      5         0,00    250,00  2 500,00      2 750,00
//   Price  instalment 10 000 × FRC(10 %, 4) = 10 000 × 0,1 × 1,4641 / 0,4641 = 3 154,71
//      1    10 000,00  1 000,00      0,00      1 000,00
//      2     7 845,29  1 000,00  2 154,71      3 154,71
//      3     5 475,11    784,53  2 370,18      3 154,71
//      4     2 867,92    547,51  2 607,20      3 154,71
//      5         0,00    286,79  2 867,92      3 154,71
struct LoanRow {
    double balance, interest, amortization, instalment;
};

void expectLoan(const std::vector<LoanYear>& years, const std::vector<LoanRow>& expected) {
    ASSERT_EQ(years.size(), expected.size() + 1);
    EXPECT_EQ(years[0].year, 0);
    EXPECT_DOUBLE_EQ(years[0].balance, 10000);
    EXPECT_EQ(years[0].instalment, 0);
    for (std::size_t t = 1; t < years.size(); ++t) {
        SCOPED_TRACE("year " + std::to_string(t));
        const LoanYear& y = years[t];
        const LoanRow& e = expected[t - 1];
        EXPECT_EQ(y.year, static_cast<int>(t));
        EXPECT_EQ(s(formatMoney(y.balance, comma)), s(formatMoney(e.balance, comma)));
        EXPECT_EQ(s(formatMoney(y.interest, comma)), s(formatMoney(e.interest, comma)));
        EXPECT_EQ(s(formatMoney(y.amortization, comma)), s(formatMoney(e.amortization, comma)));
        EXPECT_EQ(s(formatMoney(y.instalment, comma)), s(formatMoney(e.instalment, comma)));
        EXPECT_NEAR(y.instalment, y.interest + y.amortization, tight);
    }
    EXPECT_EQ(years.back().balance, 0);
}

TEST(InvestmentLoan, SacTableToTheCent) {
    expectLoan(loanSchedule(10000, Financing{100, 10, 5, 1, Amortization::Sac}), {{10000, 1000, 0, 1000},
                                                                                  {7500, 1000, 2500, 3500},
                                                                                  {5000, 750, 2500, 3250},
                                                                                  {2500, 500, 2500, 3000},
                                                                                  {0, 250, 2500, 2750}});
}

TEST(InvestmentLoan, PriceTableToTheCent) {
    const std::vector<LoanYear> years = loanSchedule(10000, Financing{100, 10, 5, 1, Amortization::Price});
    expectLoan(years, {{10000, 1000, 0, 1000},
                       {7845.29, 1000, 2154.71, 3154.71},
                       {5475.11, 784.53, 2370.18, 3154.71},
                       {2867.92, 547.51, 2607.20, 3154.71},
                       {0, 286.79, 2867.92, 3154.71}});
    // Every instalment after the grace is the same, unrounded.
    for (std::size_t t = 3; t < years.size(); ++t)
        EXPECT_NEAR(years[t].instalment, years[2].instalment, 1e-9);
}

TEST(InvestmentLoan, WithoutInterestPriceAndSacAreTheSame) {
    for (Amortization system : {Amortization::Sac, Amortization::Price}) {
        const std::vector<LoanYear> years = loanSchedule(9000, Financing{100, 0, 3, 0, system});
        ASSERT_EQ(years.size(), 4u);
        for (std::size_t t = 1; t < years.size(); ++t) {
            EXPECT_DOUBLE_EQ(years[t].interest, 0);
            EXPECT_DOUBLE_EQ(years[t].instalment, 3000);
        }
        EXPECT_DOUBLE_EQ(years[1].balance, 6000);
        EXPECT_EQ(years[3].balance, 0);
    }
}

// ---- The investment worked by hand

TEST(Investment, DieselWorkedExampleByHand) {
    // Level 2 (5 mm/dia), 1000 kg/ha, an increase of 200 %: the benefit is 1000 × 2 = 2000 a year, the
    // variable cost 603,90, so years 1..10 bring 1396,10; year 0 buys the system for 3000. H = 10 (the
    // system's life), TMA = 12 % (JUROS). With the annuity factor a(12 %, 10) = 5,6502230:
    //   VPL = −3000 + 1396,10 × 5,6502230 = 4888,28
    //   VPL anualizado = 4888,28 × FRC(12 %, 10) 0,1769842 = 2000 − 1134,8525 (the total cost) = 865,15
    //   TIR: 1396,10 × a(r, 10) = 3000, r = 45,44 % (LibreOffice: 45,4375883830751)
    //   payback 3000 / 1396,10 = 2,15 years; discounted: −3000 + 1246,52 + 1112,96 = −640,52 after 2 years,
    //   + 993,72 in the third: 2 + 640,52 / 993,72 = 2,64
    //   B/C = 2000 × 5,6502230 / (3000 + 603,90 × 5,6502230) = 11300,45 / 6412,17 = 1,76
    const Investment v = investment(worked(), diesel, settings(200));
    ASSERT_TRUE(v.ok()) << s(v.error);
    EXPECT_EQ(v.horizon, 10);
    EXPECT_DOUBLE_EQ(v.discountRate, 12);
    EXPECT_DOUBLE_EQ(v.productivity, 1000);
    EXPECT_DOUBLE_EQ(v.levelValue, 5);
    EXPECT_NEAR(v.variableCost, 603.90, tight);
    ASSERT_EQ(v.flow.size(), 11u);
    EXPECT_DOUBLE_EQ(v.flow[0].investment, 3000);
    EXPECT_DOUBLE_EQ(v.flow[0].flow, -3000);
    for (std::size_t t = 1; t <= 10; ++t) {
        EXPECT_EQ(v.flow[t].year, static_cast<int>(t));
        EXPECT_EQ(v.flow[t].investment, 0);
        EXPECT_NEAR(v.flow[t].benefit, 2000, tight);
        EXPECT_NEAR(v.flow[t].flow, 1396.10, tight);
        EXPECT_NEAR(v.flow[t].discountedFlow, 1396.10 / std::pow(1.12, t), tight);
    }
    // Bought at 0 with a life of 10, nothing is left at year 10.
    EXPECT_EQ(v.flow[10].residualValue, 0);
    EXPECT_NEAR(v.flow[10].cumulative, -3000 + 13961, tight);
    EXPECT_NEAR(v.npv, 4888.28, money);
    EXPECT_NEAR(v.flow[10].cumulativeDiscounted, v.npv, tight);
    EXPECT_NEAR(v.annualizedNpv, 865.15, money);
    ASSERT_TRUE(v.irr);
    EXPECT_NEAR(*v.irr, 45.4375883830751, 1e-6);
    EXPECT_NEAR(*v.simplePayback, 3000 / 1396.10, tight);
    EXPECT_NEAR(*v.discountedPayback, 2.6445699878, 1e-9);
    EXPECT_NEAR(*v.benefitCost, 1.7623435762, 1e-9);
    EXPECT_FALSE(v.loan);
}

TEST(Investment, ElectricBuysTheNetworkTooAndGetsWhatIsLeftOfIt) {
    // Green tariff, 5 mm/dia, 1000 kg/ha at 100 %: benefit 1000, variable cost 500,3209. Year 0 buys the
    // system (3000) and the network (2000); at H = 10 the network of 20 years has 10 left: 2000 × 10/20.
    const Investment v = investment(worked(), green, settings(100));
    ASSERT_TRUE(v.ok()) << s(v.error);
    EXPECT_DOUBLE_EQ(v.networkPrice, 2000);
    EXPECT_DOUBLE_EQ(v.networkLife, 20);
    EXPECT_DOUBLE_EQ(v.flow[0].investment, 5000);
    EXPECT_NEAR(v.flow[1].operatingCost, 500.3209, 1e-4);
    EXPECT_DOUBLE_EQ(v.flow[10].residualValue, 1000);
    EXPECT_NEAR(v.flow[10].flow, 1000 - v.variableCost + 1000, tight);
}

struct PurchaseCase {
    const char* name;
    double systemLife;
    int horizon;
    std::vector<int> purchases; // years the system is bought in
    double residual;            // of the system at H
};

void PrintTo(const PurchaseCase& c, std::ostream* os) {
    *os << c.name;
}

class InvestmentPurchases : public ::testing::TestWithParam<PurchaseCase> {};

// The system's life is the factor (the diesel motor, which has no network): it is bought again at every
// multiple of its life rounded up that falls before H, and at H its straight-line remaining value is the
// unrounded life less the years since it was last bought, never below 0, over the life.
TEST_P(InvestmentPurchases, FollowTheLifeRoundedUpAndLeaveTheRemainingValue) {
    const PurchaseCase& c = GetParam();
    InvestmentSettings st = settings(100, 1);
    st.horizon = c.horizon;
    const Investment v = investment(worked(Factor::SystemLife, {c.systemLife}), diesel, st);
    ASSERT_TRUE(v.ok()) << s(v.error);
    ASSERT_EQ(v.flow.size(), static_cast<std::size_t>(c.horizon) + 1);
    std::vector<int> bought;
    for (const CashFlowYear& y : v.flow)
        if (y.investment != 0) {
            EXPECT_DOUBLE_EQ(y.investment, 3000) << "year " << y.year;
            bought.push_back(y.year);
        }
    EXPECT_EQ(bought, c.purchases);
    EXPECT_NEAR(v.flow.back().residualValue, c.residual, tight);
    for (std::size_t t = 0; t + 1 < v.flow.size(); ++t)
        EXPECT_EQ(v.flow[t].residualValue, 0);
}

INSTANTIATE_TEST_SUITE_P(Investment, InvestmentPurchases,
                         ::testing::Values(
                             // 7,5 years, bought at 0, used to 8 (its life rounded up): nothing left.
                             PurchaseCase{"seven and a half to eight", 7.5, 8, {0}, 0},
                             // Valued at 5: 2,5 of its 7,5 years left, 3000 × 2,5/7,5.
                             PurchaseCase{"seven and a half to five", 7.5, 5, {0}, 1000},
                             // Bought again at 8; at 10 it has 7,5 − 2 = 5,5 years left: 3000 × 5,5/7,5.
                             PurchaseCase{"seven and a half to ten", 7.5, 10, {0, 8}, 2200},
                             // At 16 the third is bought, at 17 it is 1 year old: 6,5 left.
                             PurchaseCase{"seven and a half to seventeen", 7.5, 17, {0, 8, 16}, 2600},
                             // A purchase falling on H itself is not made: bought at 0 and 10, used to 20.
                             PurchaseCase{"ten to twenty", 10, 20, {0, 10}, 0},
                             PurchaseCase{"ten to twenty-five", 10, 25, {0, 10, 20}, 1500},
                             PurchaseCase{"one year of life", 1, 3, {0, 1, 2}, 0}));

TEST(Investment, TheIncreaseGrowsToItsFullOverKYears) {
    // K = 4 at 80 % over 1000 kg/ha: E_t = 20, 40, 60, 80, 80 ... %, the benefit 200, 400, 600, 800, 800.
    InvestmentSettings st = settings(80);
    st.yearsToFull = 4;
    const Investment v = investment(worked(), diesel, st);
    ASSERT_TRUE(v.ok()) << s(v.error);
    const std::vector<double> expected{0, 200, 400, 600, 800, 800, 800, 800, 800, 800, 800};
    ASSERT_EQ(v.flow.size(), expected.size());
    for (std::size_t t = 0; t < expected.size(); ++t)
        EXPECT_NEAR(v.flow[t].benefit, expected[t], tight) << "year " << t;
}

TEST(Investment, SettingsReplaceTheLevelsDefaults) {
    // The level's life is 10 and its interest 12 %; asked for 15 years at 6 % and 1500 kg/ha.
    InvestmentSettings st = settings(100);
    st.horizon = 15;
    st.discountRate = 6;
    st.productivity = 1500;
    const Investment v = investment(worked(), diesel, st);
    ASSERT_TRUE(v.ok()) << s(v.error);
    EXPECT_EQ(v.horizon, 15);
    EXPECT_DOUBLE_EQ(v.discountRate, 6);
    EXPECT_NEAR(v.flow[1].benefit, 1500, tight);
    // Bought again at 10; at 15 half its life is left.
    EXPECT_DOUBLE_EQ(v.flow[10].investment, 3000);
    EXPECT_DOUBLE_EQ(v.flow[15].residualValue, 1500);
    EXPECT_NEAR(v.npv, netPresentValue(flowOf(v), 6), 1e-9);
    EXPECT_NEAR(v.annualizedNpv, v.npv * FRC(6, 15), 1e-9);
}

TEST(Investment, AtATmaOfZeroTheAnnualizedNpvIsTheAverage) {
    InvestmentSettings st = settings(100);
    st.discountRate = 0;
    const Investment v = investment(worked(), diesel, st);
    ASSERT_TRUE(v.ok()) << s(v.error);
    // −3000 + 10 × (1000 − 603,90) = 961; over 10 years 96,10.
    EXPECT_NEAR(v.npv, 961, 1e-9);
    EXPECT_NEAR(v.annualizedNpv, 96.1, 1e-9);
    EXPECT_NEAR(*v.discountedPayback, *v.simplePayback, 1e-12);
}

TEST(Investment, ThatNeverPaysSaysSo) {
    // 1000 kg/ha at 50 %: 500 a year against a variable cost of 603,90: every year loses.
    const Investment v = investment(worked(), diesel, settings(50));
    ASSERT_TRUE(v.ok()) << s(v.error);
    EXPECT_FALSE(v.simplePayback);
    EXPECT_FALSE(v.discountedPayback);
    EXPECT_FALSE(v.irr);
    EXPECT_EQ(s(v.irrNotDefined),
              "A TIR não é definida: o fluxo de caixa não muda de sinal (não tem ano positivo).");
    const InvestmentTexts t = investmentTexts(v, comma);
    ASSERT_EQ(t.indicators.size(), 6u);
    EXPECT_EQ(s(t.indicators[2].caption), "TIR");
    EXPECT_EQ(s(t.indicators[2].value), "não definida");
    EXPECT_EQ(s(t.indicators[2].note), "o fluxo de caixa não muda de sinal (não tem ano positivo)");
    EXPECT_EQ(s(t.indicators[3].value), "não se paga em 10 anos");
    EXPECT_EQ(s(t.indicators[4].value), "não se paga em 10 anos");
    EXPECT_TRUE(
        t.notes.contains(QString::fromUtf8("O investimento não se paga em 10 anos (payback simples).")));
}

// ---- The equality with "Vale a pena?"

struct EqualityCase {
    const char* name;
    MotorOption option;
    Factor factor;
    std::vector<double> levels;
    double networkLife; // VURED: the system's life for the electric motor
};

void PrintTo(const EqualityCase& c, std::ostream* os) {
    *os << c.name;
}

class InvestmentEqualsPaysOff : public ::testing::TestWithParam<EqualityCase> {};

// With one life for system and network, whole, H equal to it and TMA = JUROS, the flow is −I at year 0 and
// the same B − CVARIAVEL every year after, with nothing left at H, so VPL × FRC(JUROS, H) = B − CVARIAVEL −
// I × FRC = B − CTOTAL: the net annual result of "Vale a pena?". That one subtracts the total cost shown
// (to the cent), the investment the unrounded one, so they agree within half a cent (give or take the
// doubles' last bits), and shown to the cent they are the same wherever the benefit is a whole number of
// cents, as here.
TEST_P(InvestmentEqualsPaysOff, AnnualizedNpvIsTheNetAnnualResult) {
    const EqualityCase& c = GetParam();
    AnalysisInputs in = worked(c.factor, c.levels);
    in.model.VURED = c.networkLife;
    const double expected = 120;
    const PaysOff pays = paysOff(in, c.option, expected);
    ASSERT_TRUE(pays.error.isEmpty()) << s(pays.error);
    for (std::size_t j = 0; j < c.levels.size(); ++j)
        for (std::size_t i = 0; i < pays.productivities.size(); ++i) {
            SCOPED_TRACE("level " + std::to_string(j + 1) + ", productivity " + std::to_string(i + 1));
            InvestmentSettings st = settings(expected, static_cast<int>(j) + 1);
            st.productivity = pays.productivities[i];
            const Investment v = investment(in, c.option, st);
            ASSERT_TRUE(v.ok()) << s(v.error);
            const double net = pays.levels[j].net[i];
            EXPECT_NEAR(v.annualizedNpv, net, 0.005 + 1e-9);
            EXPECT_EQ(s(formatMoney(v.annualizedNpv, comma)), s(formatMoney(net, comma)));
            // The grid says the same.
            EXPECT_NEAR(v.npvByLevel[j][i], v.npv, 1e-9 * std::max(1.0, std::fabs(v.npv)));
        }
}

INSTANTIATE_TEST_SUITE_P(
    Investment, InvestmentEqualsPaysOff,
    ::testing::Values(
        EqualityCase{"diesel over evapotranspiration", diesel, Factor::Evapotranspiration, {4, 5, 6}, 20},
        EqualityCase{
            "green with the network's life the system's", green, Factor::Evapotranspiration, {4, 5, 6}, 10},
        EqualityCase{"diesel over whole system lives", diesel, Factor::SystemLife, {5, 8, 12}, 20},
        EqualityCase{"diesel over interest rates", diesel, Factor::InterestRate, {6, 12, 18}, 20},
        EqualityCase{"green over system prices", green, Factor::SystemPrice, {2000, 3000, 4500}, 10}));

// ---- The grid

TEST(Investment, GridIsEveryLevelAtTheSixProductivitiesWithItsBreakEven) {
    const AnalysisInputs in = worked();
    const Investment v = investment(in, green, settings(100));
    ASSERT_TRUE(v.ok()) << s(v.error);
    EXPECT_EQ(v.productivities, (std::array<double, 6>{1000, 1200, 1400, 1600, 1800, 2000}));
    ASSERT_EQ(v.npvByLevel.size(), 3u);
    ASSERT_EQ(v.breakEvenProductivity.size(), 3u);
    EXPECT_EQ(v.levelValues, (std::vector<double>{4, 5, 6}));
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        for (std::size_t i = 0; i < 6; ++i) {
            InvestmentSettings st = settings(100, level);
            st.productivity = v.productivities[i];
            EXPECT_NEAR(v.npvByLevel[level - 1][i], investment(in, green, st).npv, 1e-8);
        }
        // VPL is 0 at the break-even productivity.
        ASSERT_TRUE(v.breakEvenProductivity[level - 1]);
        InvestmentSettings st = settings(100, level);
        st.productivity = *v.breakEvenProductivity[level - 1];
        EXPECT_NEAR(investment(in, green, st).npv, 0, 1e-8);
    }
    // Water is 60 R$/ha/ano for each mm/dia: each level needs 60 kg/ha more (the benefit is P a year).
    EXPECT_NEAR(*v.breakEvenProductivity[1] - *v.breakEvenProductivity[0], 60, 1e-8);
}

TEST(Investment, GridLevelsTakeTheirOwnDefaultsUnlessSet) {
    // Over the system's life: 5, 8 and 12 years make horizons of 5, 8 and 12.
    const AnalysisInputs in = worked(Factor::SystemLife, {5, 8, 12});
    const Investment byDefault = investment(in, diesel, settings(100, 1));
    ASSERT_TRUE(byDefault.ok()) << s(byDefault.error);
    InvestmentSettings third = settings(100, 3);
    third.productivity = byDefault.productivities[0];
    EXPECT_NEAR(byDefault.npvByLevel[2][0], investment(in, diesel, third).npv, 1e-8);
    EXPECT_EQ(investment(in, diesel, third).horizon, 12);
    // With H set, every level uses it.
    InvestmentSettings set = settings(100, 1);
    set.horizon = 10;
    const Investment setH = investment(in, diesel, set);
    third.horizon = 10;
    EXPECT_NEAR(setH.npvByLevel[2][0], investment(in, diesel, third).npv, 1e-8);
}

// ---- The loan in the investment

TEST(Investment, FinancedShareMakesTheFarmersFlow) {
    // Diesel, 5 mm/dia, 1000 kg/ha at 80 %: 800 − 603,90 = 196,10 a year. Half of the 3000 financed at
    // 10 % over 4 years, 1 of grace, SAC: 1500; instalments 150, 650, 600, 550.
    InvestmentSettings st = settings(80);
    st.financing = Financing{50, 10, 4, 1, Amortization::Sac};
    const Investment v = investment(worked(), diesel, st);
    ASSERT_TRUE(v.ok()) << s(v.error);
    ASSERT_TRUE(v.loan);
    const Loan& loan = *v.loan;
    EXPECT_DOUBLE_EQ(loan.principal, 1500);
    ASSERT_EQ(loan.years.size(), 5u);
    const std::vector<double> instalments{0, 150, 650, 600, 550};
    ASSERT_EQ(loan.farmerFlow.size(), 11u);
    EXPECT_DOUBLE_EQ(loan.farmerFlow[0], -3000 + 1500);
    for (std::size_t t = 1; t < 11; ++t) {
        const double instalment = t < instalments.size() ? instalments[t] : 0;
        if (t < instalments.size()) {
            EXPECT_NEAR(loan.years[t].instalment, instalment, tight);
        }
        EXPECT_NEAR(loan.farmerFlow[t], 196.10 - instalment, tight) << "year " << t;
    }
    // 196,10 covers the 150 of year 1, not the instalments of years 2 to 4.
    EXPECT_EQ(loan.uncoveredYears, (std::vector<int>{2, 3, 4}));
    EXPECT_NEAR(loan.farmerNpv, netPresentValue(loan.farmerFlow, 12), tight);
    const InvestmentTexts t = investmentTexts(v, comma);
    ASSERT_TRUE(t.loanTable);
    EXPECT_TRUE(t.loanTable->notes.contains(
        QString::fromUtf8("O fluxo do projeto não cobre a prestação nos anos 2, 3 e 4.")));
    EXPECT_TRUE(
        t.notes.contains(QString::fromUtf8("O fluxo do projeto não cobre a prestação nos anos 2, 3 e 4.")));
    EXPECT_EQ(s(t.loanTable->rows[2][4]), "650,00");
    EXPECT_EQ(s(t.loanTable->subtitle),
              "50,00 % do investimento inicial (1500,00 R$/ha), juros de 10,00 % a.a., "
              "prazo de 4 anos com 1 ano de carência, SAC");
    st.financing->graceYears = 0;
    EXPECT_TRUE(investmentTexts(investment(worked(), diesel, st), comma)
                    .loanTable->subtitle.endsWith(QString::fromUtf8("prazo de 4 anos sem carência, SAC")));
}

// ---- Refusals

struct RefusalCase {
    const char* name;
    std::function<void(InvestmentSettings&)> change;
    InvestmentField field;
    const char* message;
};

void PrintTo(const RefusalCase& c, std::ostream* os) {
    *os << c.name;
}

class InvestmentRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(InvestmentRefusals, NameTheValue) {
    const RefusalCase& c = GetParam();
    InvestmentSettings st = settings(100);
    st.financing = Financing{50, 10, 4, 1, Amortization::Price};
    c.change(st);
    const std::optional<InvestmentProblem> p = investmentSettingsProblem(worked(), diesel, st);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->field, c.field);
    EXPECT_EQ(s(p->message), c.message);
    // Without the project's values every refusal but the one of the level's own horizon is the same.
    const std::optional<InvestmentProblem> unread = investmentSettingsProblem(st, 3);
    if (std::string_view(c.name) == "term past the default horizon") {
        EXPECT_FALSE(unread);
    } else {
        ASSERT_TRUE(unread);
        EXPECT_EQ(s(unread->message), c.message);
    }
    const Investment v = investment(worked(), diesel, st);
    EXPECT_EQ(s(v.error), c.message);
    EXPECT_EQ(v.problem, c.field);
    EXPECT_TRUE(v.flow.empty());
    EXPECT_EQ(
        s(QString::fromUtf8(investmentJson(v))),
        s(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("erro"), QString::fromUtf8(c.message)}})
                                .toJson(QJsonDocument::Indented))));
}

using F = InvestmentField;
INSTANTIATE_TEST_SUITE_P(
    Investment, InvestmentRefusals,
    ::testing::Values(
        RefusalCase{"level 0", [](InvestmentSettings& s) { s.level = 0; }, F::Level,
                    "Nível deve estar entre 1 e 3."},
        RefusalCase{"level past the last", [](InvestmentSettings& s) { s.level = 4; }, F::Level,
                    "Nível deve estar entre 1 e 3."},
        RefusalCase{"productivity 0", [](InvestmentSettings& s) { s.productivity = 0; }, F::Productivity,
                    "Produtividade de sequeiro (kg/ha) deve ser maior que 0."},
        RefusalCase{"productivity too large", [](InvestmentSettings& s) { s.productivity = 200000; },
                    F::Productivity, "Produtividade de sequeiro (kg/ha) deve estar entre 1 e 100.000."},
        RefusalCase{"no expected increase", [](InvestmentSettings& s) { s.expectedIncrease.reset(); },
                    F::ExpectedIncrease,
                    "Informe o aumento de produção esperado com a irrigação (maior que 0 %) para avaliar o "
                    "investimento."},
        RefusalCase{"expected increase 0", [](InvestmentSettings& s) { s.expectedIncrease = 0; },
                    F::ExpectedIncrease,
                    "Aumento de produção esperado (%) deve ser maior que 0 e no máximo 1000."},
        RefusalCase{"horizon 0", [](InvestmentSettings& s) { s.horizon = 0; }, F::Horizon,
                    "Horizonte (anos) deve estar entre 1 e 50."},
        RefusalCase{"horizon 51", [](InvestmentSettings& s) { s.horizon = 51; }, F::Horizon,
                    "Horizonte (anos) deve estar entre 1 e 50."},
        RefusalCase{"K 0", [](InvestmentSettings& s) { s.yearsToFull = 0; }, F::YearsToFull,
                    "Anos até o aumento pleno deve estar entre 1 e 10."},
        RefusalCase{"K 11", [](InvestmentSettings& s) { s.yearsToFull = 11; }, F::YearsToFull,
                    "Anos até o aumento pleno deve estar entre 1 e 10."},
        RefusalCase{"TMA of -100 %", [](InvestmentSettings& s) { s.discountRate = -100; }, F::DiscountRate,
                    "Taxa mínima de atratividade (% a.a.) deve ser maior que -100 e no máximo 1000."},
        RefusalCase{"TMA above the maximum", [](InvestmentSettings& s) { s.discountRate = 1000.5; },
                    F::DiscountRate,
                    "Taxa mínima de atratividade (% a.a.) deve ser maior que -100 e no máximo 1000."},
        RefusalCase{"share below 0", [](InvestmentSettings& s) { s.financing->sharePercent = -1; },
                    F::FinancedShare, "Parcela financiada (%) deve estar entre 0 e 100."},
        RefusalCase{"share above 100", [](InvestmentSettings& s) { s.financing->sharePercent = 100.01; },
                    F::FinancedShare, "Parcela financiada (%) deve estar entre 0 e 100."},
        RefusalCase{"loan rate of -100 %", [](InvestmentSettings& s) { s.financing->ratePercent = -100; },
                    F::FinancingRate,
                    "Juros do financiamento (% a.a.) deve ser maior que -100 e no máximo 1000."},
        RefusalCase{"term 0", [](InvestmentSettings& s) { s.financing->termYears = 0; }, F::LoanTerm,
                    "Prazo do financiamento (anos) deve estar entre 1 e 50."},
        RefusalCase{"negative grace", [](InvestmentSettings& s) { s.financing->graceYears = -1; },
                    F::GraceYears, "Carência (anos) deve ser 0 ou mais."},
        RefusalCase{"term equal to the grace",
                    [](InvestmentSettings& s) {
                        s.financing->termYears = 3;
                        s.financing->graceYears = 3;
                    },
                    F::LoanTerm, "O prazo do financiamento (3 anos) deve ser maior que a carência (3 anos)."},
        RefusalCase{"a year of term and a year of grace",
                    [](InvestmentSettings& s) {
                        s.financing->termYears = 1;
                        s.financing->graceYears = 1;
                    },
                    F::LoanTerm, "O prazo do financiamento (1 ano) deve ser maior que a carência (1 ano)."},
        RefusalCase{"term past the default horizon",
                    [](InvestmentSettings& s) { s.financing->termYears = 11; }, F::LoanTerm,
                    "O prazo do financiamento (11 anos) deve ser no máximo o horizonte (10 anos)."},
        RefusalCase{"term past the horizon set",
                    [](InvestmentSettings& s) {
                        s.horizon = 3;
                        s.financing->termYears = 4;
                    },
                    F::LoanTerm,
                    "O prazo do financiamento (4 anos) deve ser no máximo o horizonte (3 anos)."}));

TEST(Investment, SettingsAtTheirEdgesAreTaken) {
    InvestmentSettings st = settings(maximumExpectedIncrease);
    st.horizon = maximumHorizon;
    st.yearsToFull = maximumYearsToFull;
    st.discountRate = -99.99;
    st.financing = Financing{0, maximumRatePercent, maximumHorizon, maximumHorizon - 1, Amortization::Price};
    EXPECT_FALSE(investmentSettingsProblem(worked(), diesel, st));
    const Investment v = investment(worked(), diesel, st);
    EXPECT_TRUE(v.ok()) << s(v.error);
    st.discountRate = maximumRatePercent;
    st.financing->sharePercent = 100;
    const Investment w = investment(worked(), diesel, st);
    EXPECT_TRUE(w.ok()) << s(w.error);
    EXPECT_TRUE(std::isfinite(w.npv));
}

// A system life far out of its range (not the chosen factor, so not checked by the settings) is named by
// the range check, with a loan whose term is held to the horizon that life would give: nothing is cast
// out of an int's range on the way.
TEST(Investment, ALifeOutOfItsRangeIsNamedBeforeItIsUsed) {
    for (double life : {1e308, std::numeric_limits<double>::quiet_NaN(), -5.0}) {
        AnalysisInputs in = worked();
        in.model.VUTIL = life;
        InvestmentSettings st = settings(100);
        st.financing = Financing{50, 10, 4, 1, Amortization::Sac};
        const Investment v = investment(in, diesel, st);
        EXPECT_FALSE(v.ok());
        EXPECT_TRUE(v.error.startsWith(QString::fromUtf8("Vida Útil do sistema (anos) deve "))) << s(v.error);
    }
}

TEST(Investment, AnIncompleteOptionIsNamed) {
    AnalysisInputs in = worked();
    in.model.POLEO = 0;
    const Investment v = investment(in, diesel, settings(100));
    EXPECT_FALSE(v.ok());
    EXPECT_FALSE(v.problem);
    EXPECT_EQ(s(v.error), "Valores incompletos: falta Preço do Óleo Diesel na Propriedade.");
}

// ---- The files

TEST(InvestmentWriters, JsonHasTheKeysAndUnroundedNumbers) {
    InvestmentSettings st = settings(200);
    st.financing = Financing{50, 10, 4, 1, Amortization::Price};
    const Investment v = investment(worked(), diesel, st);
    ASSERT_TRUE(v.ok()) << s(v.error);
    const QJsonObject j = QJsonDocument::fromJson(investmentJson(v)).object();
    QStringList keys = j.keys();
    keys.sort();
    EXPECT_EQ(s(keys.join(QLatin1Char(' '))), "beneficioCusto financiamento fluxo paybackDescontado "
                                              "paybackSimples tir vpl vplAnualizado vplPorNivel");
    EXPECT_EQ(j[QStringLiteral("vpl")].toDouble(), v.npv);
    EXPECT_EQ(j[QStringLiteral("tir")].toDouble(), *v.irr);
    const QJsonArray flow = j[QStringLiteral("fluxo")].toArray();
    ASSERT_EQ(flow.size(), 11);
    QStringList yearKeys = flow[3].toObject().keys();
    yearKeys.sort();
    EXPECT_EQ(s(yearKeys.join(QLatin1Char(' '))),
              "acumulado acumuladoDescontado ano beneficio custoOperacional "
              "fluxo fluxoDescontado investimento valorResidual");
    EXPECT_EQ(flow[3].toObject()[QStringLiteral("fluxoDescontado")].toDouble(), v.flow[3].discountedFlow);
    const QJsonArray grid = j[QStringLiteral("vplPorNivel")].toArray();
    ASSERT_EQ(grid.size(), 3);
    EXPECT_EQ(grid[1].toArray().size(), 6);
    const QJsonObject loan = j[QStringLiteral("financiamento")].toObject();
    QStringList loanKeys = loan.keys();
    loanKeys.sort();
    EXPECT_EQ(s(loanKeys.join(QLatin1Char(' '))), "fluxoProdutor parcelas vplProdutor");
    QStringList rowKeys = loan[QStringLiteral("parcelas")].toArray()[1].toObject().keys();
    rowKeys.sort();
    EXPECT_EQ(s(rowKeys.join(QLatin1Char(' '))), "amortizacao ano juros prestacao saldo");
    EXPECT_EQ(loan[QStringLiteral("fluxoProdutor")].toArray().size(), 11);

    // Not defined is null.
    const QJsonObject never =
        QJsonDocument::fromJson(investmentJson(investment(worked(), diesel, settings(50)))).object();
    EXPECT_TRUE(never[QStringLiteral("tir")].isNull());
    EXPECT_TRUE(never[QStringLiteral("paybackSimples")].isNull());
    EXPECT_TRUE(never[QStringLiteral("paybackDescontado")].isNull());
    EXPECT_FALSE(never.contains(QStringLiteral("financiamento")));
}

TEST(InvestmentWriters, TextAndCsvShowMoneyToTheCentAndRatesToTheHundredth) {
    const Investment v = investment(worked(), diesel, settings(200));
    ASSERT_TRUE(v.ok()) << s(v.error);
    const QString text = investmentText(v, comma);
    const QStringList lines = text.split(QLatin1Char('\n'));
    EXPECT_EQ(s(lines[0]), "Vale o investimento?");
    EXPECT_EQ(s(lines[1]),
              "Motor Diesel, nível 2 (5 mm/dia): produtividade de sequeiro de 1.000 kg/ha, aumento "
              "de produção esperado de 200,00 % desde o primeiro ano, horizonte de 10 anos, TMA de "
              "12,00 % a.a.");
    EXPECT_TRUE(lines.contains(QStringLiteral("VPL\t4888,28 R$/ha")));
    EXPECT_TRUE(lines.contains(QStringLiteral("VPL anualizado\t865,15 R$/ha/ano")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TIR\t45,44 % a.a.")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Payback simples\t2,15 anos")));
    EXPECT_TRUE(lines.contains(QStringLiteral("Payback descontado\t2,64 anos")));
    EXPECT_TRUE(lines.contains(QString::fromUtf8("Relação benefício/custo\t1,76")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("0\t3000,00\t0,00\t0,00\t0,00\t-3000,00\t-3000,00\t-3000,00\t-3000,00")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("1\t0,00\t2000,00\t603,90\t0,00\t1396,10\t1246,52\t-1603,90\t-1753,48")));
    const QByteArray csvBytes = investmentCsv(v, QLatin1Char('.'));
    EXPECT_TRUE(csvBytes.startsWith("\xEF\xBB\xBF"));
    const QString csv = QString::fromUtf8(csvBytes);
    EXPECT_TRUE(csv.contains(QStringLiteral("\nTIR;45.44 % a.a.\n")));
    EXPECT_TRUE(
        csv.contains(QStringLiteral("\n1;0.00;2000.00;603.90;0.00;1396.10;1246.52;-1603.90;-1753.48\n")));
}

TEST(InvestmentWriters, GridSentencesSayWhereItPays) {
    const Investment v = investment(worked(), green, settings(100));
    const InvestmentTexts t = investmentTexts(v, comma);
    ASSERT_EQ(t.gridTable.rows.size(), 3u);
    EXPECT_EQ(s(t.gridTable.headings.front()), "Evapotranspiração (mm/dia)");
    EXPECT_EQ(s(t.gridTable.headings[1]), "VPL com 1000,0 kg/ha");
    EXPECT_EQ(s(t.gridTable.rows[0][0]), "4 mm/dia");
    ASSERT_EQ(t.gridTable.notes.size(), 3u);
    EXPECT_EQ(s(t.gridTable.notes[0]),
              s(QString::fromUtf8("Com 4 mm/dia, o investimento se paga (VPL ≥ 0) a partir de %1 kg/ha de "
                                  "produtividade de sequeiro.")
                    .arg(formatProductivityGrouped(*v.breakEvenProductivity[0], comma))));
}

} // namespace
