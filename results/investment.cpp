// "Vale o investimento?": the cash flow of the investment over the system's life, its indicators, the grid
// of levels × productivities and the loan.
#include "results/investment.h"

#include "costmodel/inputs.h"
#include "costmodel/valuerules.h"
#include "project/errors.h"
#include "results/analysiscommon.h"
#include "results/economics.h"
#include "results/numberformat.h"

#include <algorithm>
#include <cmath>

namespace jaravel {

using namespace analysiscommon;

namespace {

// ---- The settings' rules

// "1 ano", "8 anos".
QString yearsText(int years) {
    return years == 1 ? QStringLiteral("1 ano") : QStringLiteral("%1 anos").arg(years);
}

// Numbers inside messages take a decimal comma: the settings checks have no mark parameter, so a
// problem reads the same whatever mark the tables are written with.
QString number(double v) {
    return formatGeneral(v, QLatin1Char(','));
}

// The field's name is the subject, so `problem` has to start with the verb and carry no full stop:
// "deve ser 0 ou mais" becomes "Carência (anos) deve ser 0 ou mais."
QString sentence(InvestmentField field, const QString& problem) {
    return investmentFieldName(field) + QLatin1Char(' ') + problem + QLatin1Char('.');
}

// A whole number of years from `low` to `high`.
std::optional<InvestmentProblem> yearsProblem(InvestmentField field, int value, int low, int high) {
    // Both limits are allowed values.
    if (value >= low && value <= high)
        return std::nullopt;
    return InvestmentProblem{
        field, sentence(field, QString::fromUtf8("deve estar entre %1 e %2").arg(number(low), number(high)))};
}

// A rate: above −100 % (at −100 % nothing is worth anything a year later) and at most maximumRatePercent.
std::optional<InvestmentProblem> rateProblem(InvestmentField field, double value) {
    // The strict lower limit keeps the discount base 1 + rate/100 above zero. At −100 the base
    // would be 0, and year 1 of a flow would be divided by 0.
    if (std::isfinite(value) && value > -100 && value <= maximumRatePercent)
        return std::nullopt;
    return InvestmentProblem{field, sentence(field, QString::fromUtf8("deve ser maior que %1 e no máximo %2")
                                                        .arg(number(-100), number(maximumRatePercent)))};
}

// Shared by the two settings checks, so that a term past a horizon the user gave and one past a
// horizon derived from the system's life are refused in the same words.
InvestmentProblem termPastHorizon(int term, int horizon) {
    return InvestmentProblem{
        InvestmentField::LoanTerm,
        QString::fromUtf8("O prazo do financiamento (%1) deve ser no máximo o horizonte (%2).")
            .arg(yearsText(term), yearsText(horizon))};
}

// ---- The level's values

struct LevelValues {
    // Price and life of the network stay 0 for a diesel motor; addPurchases() skips an item whose
    // price is 0, so the cash flow needs no test of the motor.
    double value = 0;
    double systemPrice = 0, systemLife = 0;
    double networkPrice = 0, networkLife = 0;
    double variableCost = 0;
    double interestRate = 0; // JUROS
};

// Gathers what one level (1-based, already checked against the number of levels) puts into the
// cash flow. `terms` must be the completed terms of the same option, as the variable cost is taken
// from them and not computed again. Throws ArithmeticError when the area is 0 with an electric
// motor.
LevelValues levelValues(const AnalysisInputs& in, MotorOption option, const OptionTerms& terms, int level) {
    const std::size_t j = static_cast<std::size_t>(level - 1);
    CostInputs m = optionModel(in, option);
    // The level's value replaces the factor's in a copy of the option's inputs before anything is
    // read from it. When the chosen factor is itself one of the members read below, each level
    // thus gets its own price, life or rate.
    m.*factorMember(in.factor) = in.levels[j];
    LevelValues v;
    v.value = in.levels[j];
    v.systemPrice = m.PSISTEMA;
    v.systemLife = m.VUTIL;
    if (option.motor == Motor::Electric) {
        // A floating-point division by 0 raises no exception in C++ by itself, so the case is
        // tested and reported here.
        if (m.AREA == 0)
            throw ArithmeticError("Erro aritmético: divisão por zero (área igual a 0).");
        // The network's cost is its price times the distance, spread over the irrigated area:
        // 20000 × 2 / 50 gives 800 per hectare, comparable with the system's price.
        v.networkPrice = checkedResult(m.PREDEELET * m.DISRELETRICA / m.AREA,
                                       QString::fromUtf8("do investimento na rede elétrica"));
        v.networkLife = m.VURED;
    }
    v.variableCost = terms.levels[j].CVARIAVEL;
    v.interestRate = m.JUROS;
    return v;
}

// The life rounded up, kept within the horizons allowed (a life not yet checked against its range, even one
// that is not a number, gives one of them).
int defaultHorizon(double systemLife) {
    // Written as a negation so that NaN, for which `<` is false, also takes this branch. What
    // reaches the cast below is therefore under maximumHorizon.
    if (!(systemLife < maximumHorizon))
        return maximumHorizon;
    // A life of 7,2 years gives 8 when that lies within the limits; a very short one is lifted to
    // minimumHorizon.
    return std::max(minimumHorizon, static_cast<int>(std::ceil(systemLife)));
}

// The purchases of one item (the system, the network) over years 0..H and what is left of it at H.
void addPurchases(std::vector<CashFlowYear>& flow, double price, double life) {
    // Besides skipping an item that costs nothing, this guarantees a positive life for the
    // division at the end; a life that is NaN is turned away as well.
    if (price == 0 || !(life > 0))
        return;
    // The flow holds years 0 to H, one entry more than the horizon.
    const int horizon = static_cast<int>(flow.size()) - 1;
    // A life past the horizon is bought once (and is never cast past what an int holds).
    const int every = life >= horizon ? horizon + 1 : std::max(1, static_cast<int>(std::ceil(life)));
    int last = 0;
    // Nothing is bought in the last year itself, as the item would serve no year of the flow. With
    // a life of 7,5 and a horizon of 20 the step is 8 and the purchases fall in years 0, 8 and 16.
    // The test for year 0 keeps the first purchase whatever the horizon.
    for (int year = 0; year < horizon || year == 0; year += every) {
        flow[static_cast<std::size_t>(year)].investment += price;
        last = year;
    }
    // Straight-line: what is left of the unrounded life after the years used since the last purchase.
    const double remaining = std::max(0.0, life - (horizon - last));
    // Added, not assigned, because the system and the network both return value in the last year.
    // Life 7,5 last bought in year 16 of 20 leaves 3,5 years, so price × 3,5 / 7,5. With a horizon
    // of 8 the difference is −0,5, and the maximum above makes the residual 0.
    flow.back().residualValue += price * remaining / life;
}

// The increase and the discount rate are percentages. `yearsToFull` is a divisor in
// increaseOfYear(), so it must not be 0; the settings check enforces its lower limit before a flow
// is built. The order of the members matters to investment(), which fills them by position.
struct FlowInputs {
    double productivity = 0, expectedIncrease = 0, discountRate = 0;
    int horizon = 1, yearsToFull = 1;
};

// The increase of year t (%): E × min(1, t/K).
double increaseOfYear(double expected, int year, int yearsToFull) {
    // With 40 % expected and 4 years to the full increase, year 1 gets 10 %, year 2 gets 20 %, and
    // year 4 and later 40 %. The cast avoids an integer division, which would give 0 until year 4.
    return expected * std::min(1.0, static_cast<double>(year) / yearsToFull);
}

// Builds the flow in two passes: the purchases first, which may fall in several years and leave a
// residual in the last, then one pass in year order that adds benefit and cost, discounts and
// accumulates. Entry t is year t, and callers index the vector by year.
std::vector<CashFlowYear> cashFlow(const LevelValues& level, const IncreaseInputs& x, const FlowInputs& f) {
    std::vector<CashFlowYear> flow(static_cast<std::size_t>(f.horizon) + 1);
    for (std::size_t t = 0; t < flow.size(); ++t)
        flow[t].year = static_cast<int>(t);
    // The purchases have to be in place before the loop below, since it turns each year's
    // investment and residual value into that year's flow.
    addPurchases(flow, level.systemPrice, level.systemLife);
    addPurchases(flow, level.networkPrice, level.networkLife);
    const double base = 1 + f.discountRate * 0.01;
    double cumulative = 0, cumulativeDiscounted = 0;
    for (CashFlowYear& y : flow) {
        // Year 0 holds the purchase alone; irrigation brings benefit and costs from year 1 on.
        if (y.year > 0) {
            y.benefit =
                increaseProfit(x, f.productivity, increaseOfYear(f.expectedIncrease, y.year, f.yearsToFull));
            y.operatingCost = level.variableCost;
        }
        // The residual value counts as money received. The text given with each checked result
        // says which quantity and which year is at fault.
        y.flow = checkedResult(y.benefit + y.residualValue - y.investment - y.operatingCost,
                               QString::fromUtf8("do fluxo de caixa do ano %1").arg(y.year));
        y.discountedFlow = checkedResult(y.flow / std::pow(base, y.year),
                                         QString::fromUtf8("do fluxo descontado do ano %1").arg(y.year));
        // The running sums are kept outside the entries and stored year by year, because
        // paybackYears() looks for the first year in which they reach 0.
        cumulative += y.flow;
        cumulativeDiscounted += y.discountedFlow;
        y.cumulative = checkedResult(cumulative, QString::fromUtf8("do fluxo acumulado"));
        y.cumulativeDiscounted = checkedResult(cumulativeDiscounted, QString::fromUtf8("do fluxo acumulado"));
    }
    return flow;
}

// The flows were discounted by cashFlow(), so a plain sum is the present value; discounting here
// again would count the rate twice.
double npvOf(const std::vector<CashFlowYear>& flow) {
    double sum = 0;
    for (const CashFlowYear& y : flow)
        sum += y.discountedFlow;
    return sum;
}

// VPL = a + b × P for one level: a at P = 0, b the present value of the benefit of 1 kg/ha.
struct LinearNpv {
    // The split needs increaseProfit() to be proportional to the productivity, as purchases,
    // residual value and variable cost do not depend on it. Two numbers per level then give the
    // net present value at any productivity, and the productivity where it is 0.
    double atZero = 0, perKg = 0;
};

// `f` is taken by value, so that setting its productivity to 0 does not reach the caller's
// settings.
LinearNpv linearNpv(const LevelValues& level, const IncreaseInputs& x, FlowInputs f) {
    f.productivity = 0;
    const double atZero = npvOf(cashFlow(level, x, f));
    const double base = 1 + f.discountRate * 0.01;
    double perKg = 0;
    // The sum starts at year 1 and uses the same ramp and discount base as cashFlow(). The two
    // have to change together, or the grid would disagree with the chosen level's own net present
    // value.
    for (int t = 1; t <= f.horizon; ++t)
        perKg +=
            increaseProfit(x, 1, increaseOfYear(f.expectedIncrease, t, f.yearsToFull)) / std::pow(base, t);
    return {atZero, perKg};
}

// The reason the flow has no internal rate of return, or empty when it changes sign exactly once.
QString signChangeProblem(const std::vector<double>& flow) {
    // `last` is the sign of the latest year that was not 0. Years of 0 are passed over, so −5, 0,
    // 3 has one change, while −5, 3, −1 has two.
    int changes = 0, last = 0;
    bool positive = false, negative = false;
    for (double v : flow) {
        const int s = v > 0 ? 1 : v < 0 ? -1 : 0;
        if (s == 0)
            continue;
        positive = positive || s > 0;
        negative = negative || s < 0;
        if (last != 0 && s != last)
            ++changes;
        last = s;
    }
    // One change is the case in which exactly one rate brings the net present value to 0, so no
    // reason is returned.
    if (changes == 1)
        return {};
    // This test has to come first: a flow of zeros has no negative year either and would otherwise
    // be described by the next sentence.
    if (!positive && !negative)
        return QString::fromUtf8("o fluxo de caixa é 0 em todos os anos");
    if (!negative)
        return QString::fromUtf8("o fluxo de caixa não muda de sinal (não tem ano negativo)");
    if (!positive)
        return QString::fromUtf8("o fluxo de caixa não muda de sinal (não tem ano positivo)");
    return QString::fromUtf8("o fluxo de caixa muda de sinal %1 vezes, e mais de uma taxa pode zerar o VPL")
        .arg(changes);
}

// Σ flow[t] x^t scaled by a positive number so that it cannot overflow: as it is for x ≤ 1, divided by
// x^n (n the last year) above. Only its sign is used.
double scaledPolynomial(const std::vector<double>& flow, double x) {
    // Horner's rule from the last year down. Above 1 the years are taken in the other order with y
    // = 1/x, which yields the sum divided by x^n. For −100, 110 at x = 2 that is −100 × 0,5 + 110
    // = 60, against 120 unscaled: the same sign.
    double sum = 0;
    if (x <= 1) {
        for (auto it = flow.rbegin(); it != flow.rend(); ++it)
            sum = sum * x + *it;
        return sum;
    }
    const double y = 1 / x;
    for (double v : flow)
        sum = sum * y + v;
    return sum;
}

int signOf(double v) {
    return v > 0 ? 1 : v < 0 ? -1 : 0;
}

} // namespace

// ---- The settings

QString investmentFieldName(InvestmentField field) {
    // These names open the messages made by sentence(), so changing one changes the text of the
    // problems too.
    switch (field) {
    case InvestmentField::Level:
        return QString::fromUtf8("Nível");
    case InvestmentField::Productivity:
        return QString::fromUtf8("Produtividade de sequeiro (kg/ha)");
    case InvestmentField::ExpectedIncrease:
        return QString::fromUtf8("Aumento de produção esperado (%)");
    case InvestmentField::Horizon:
        return QString::fromUtf8("Horizonte (anos)");
    case InvestmentField::YearsToFull:
        return QString::fromUtf8("Anos até o aumento pleno");
    case InvestmentField::DiscountRate:
        return QString::fromUtf8("Taxa mínima de atratividade (% a.a.)");
    case InvestmentField::FinancedShare:
        return QString::fromUtf8("Parcela financiada (%)");
    case InvestmentField::FinancingRate:
        return QString::fromUtf8("Juros do financiamento (% a.a.)");
    case InvestmentField::LoanTerm:
        return QString::fromUtf8("Prazo do financiamento (anos)");
    case InvestmentField::GraceYears:
        return QString::fromUtf8("Carência (anos)");
    }
    return {};
}

// Adds to the check of the settings alone the one rule that needs the option's values: a loan's
// term against a horizon left to its default.
std::optional<InvestmentProblem> investmentSettingsProblem(const AnalysisInputs& in, MotorOption option,
                                                           const InvestmentSettings& s) {
    // Runs first because it also proves the level lies within the list, which the index below
    // relies on.
    if (std::optional<InvestmentProblem> p = investmentSettingsProblem(s, static_cast<int>(in.levels.size())))
        return p;
    // Without a loan nothing here depends on the horizon, and a horizon the user gave has just
    // been compared with the term.
    if (!s.financing || s.horizon)
        return std::nullopt;
    // The horizon the investment would use: the level's system life.
    CostInputs m = optionModel(in, option);
    // The level's value goes in before the life is read, as in levelValues(), so that this check
    // and the evaluation arrive at the same default horizon.
    m.*factorMember(in.factor) = in.levels[static_cast<std::size_t>(s.level - 1)];
    const int horizon = defaultHorizon(m.VUTIL);
    if (s.financing->termYears > horizon)
        return termPastHorizon(s.financing->termYears, horizon);
    return std::nullopt;
}

// Returns the first problem found, so the order of the tests decides which field is named.
// Optional settings are checked when given. With 0 levels any level is refused.
std::optional<InvestmentProblem> investmentSettingsProblem(const InvestmentSettings& s, int levels) {
    if (s.level < 1 || s.level > levels)
        return InvestmentProblem{
            InvestmentField::Level,
            levels == 1
                ? QString::fromUtf8("Nível deve ser 1 (há um só nível).")
                : sentence(InvestmentField::Level, QString::fromUtf8("deve estar entre 1 e %1").arg(levels))};
    if (s.productivity) {
        // The range is stated as a value rule so that rangeProblem() words the fault; its text is
        // then placed after the field's name like the others.
        const ValueRule rule{RuleScope::Base, column::PRODMI, 1, 100000, true, false, false, true};
        if (const std::optional<QString> problem = rangeProblem(rule, *s.productivity))
            return InvestmentProblem{InvestmentField::Productivity,
                                     sentence(InvestmentField::Productivity, *problem)};
    }
    // This setting has no default, unlike the productivity, the horizon and the discount rate.
    // investment() reads it without a test of its own and depends on this refusal.
    if (!s.expectedIncrease)
        return InvestmentProblem{InvestmentField::ExpectedIncrease,
                                 QString::fromUtf8("Informe o aumento de produção esperado com a irrigação "
                                                   "(maior que 0 %) para avaliar o investimento.")};
    // 0 is refused and maximumExpectedIncrease itself is accepted.
    if (!std::isfinite(*s.expectedIncrease) || *s.expectedIncrease <= 0 ||
        *s.expectedIncrease > maximumExpectedIncrease)
        return InvestmentProblem{InvestmentField::ExpectedIncrease,
                                 sentence(InvestmentField::ExpectedIncrease,
                                          QString::fromUtf8("deve ser maior que 0 e no máximo %1")
                                              .arg(number(maximumExpectedIncrease)))};
    // A horizon left empty needs no test here, because defaultHorizon() keeps the derived one
    // within the same limits.
    if (s.horizon)
        if (auto p = yearsProblem(InvestmentField::Horizon, *s.horizon, minimumHorizon, maximumHorizon))
            return p;
    if (auto p =
            yearsProblem(InvestmentField::YearsToFull, s.yearsToFull, minimumYearsToFull, maximumYearsToFull))
        return p;
    if (s.discountRate)
        if (auto p = rateProblem(InvestmentField::DiscountRate, *s.discountRate))
            return p;
    // What follows concerns the loan alone.
    if (!s.financing)
        return std::nullopt;
    const Financing& f = *s.financing;
    // A share of 0 % is accepted; it gives a loan with a principal of 0.
    if (!std::isfinite(f.sharePercent) || f.sharePercent < 0 || f.sharePercent > 100)
        return InvestmentProblem{
            InvestmentField::FinancedShare,
            sentence(InvestmentField::FinancedShare, QString::fromUtf8("deve estar entre 0 e 100"))};
    if (auto p = rateProblem(InvestmentField::FinancingRate, f.ratePercent))
        return p;
    if (auto p = yearsProblem(InvestmentField::LoanTerm, f.termYears, 1, maximumLoanTerm))
        return p;
    if (f.graceYears < 0)
        return InvestmentProblem{
            InvestmentField::GraceYears,
            sentence(InvestmentField::GraceYears, QString::fromUtf8("deve ser 0 ou mais"))};
    // At least one year must remain to repay in, since loanSchedule() divides the principal by
    // term minus grace. A term of 5 with a grace of 4 leaves one payment; a grace of 5 is refused.
    if (f.termYears <= f.graceYears)
        return InvestmentProblem{
            InvestmentField::LoanTerm,
            QString::fromUtf8("O prazo do financiamento (%1) deve ser maior que a carência (%2).")
                .arg(yearsText(f.termYears), yearsText(f.graceYears))};
    // With the horizon left to its default this comparison has to wait for the level's system
    // life, which the other overload has.
    if (s.horizon && f.termYears > *s.horizon)
        return termPastHorizon(f.termYears, *s.horizon);
    return std::nullopt;
}

// ---- The arithmetic

double netPresentValue(const std::vector<double>& flow, double ratePercent) {
    // Year 0 is not discounted, as its power is 1. At 10 % the flow −100, 121 gives −100 + 121 /
    // 1,1 = 10.
    const double base = 1 + ratePercent * 0.01;
    double sum = 0;
    for (std::size_t t = 0; t < flow.size(); ++t)
        sum += flow[t] / std::pow(base, static_cast<double>(t));
    return sum;
}

// The result is a percentage per year. `whyNot` may be null; it is written when no rate is
// returned and left alone otherwise. The flows must be undiscounted, since the discounting is what
// is being solved for.
std::optional<double> internalRateOfReturn(const std::vector<double>& flow, QString* whyNot) {
    const QString problem = signChangeProblem(flow);
    if (!problem.isEmpty()) {
        // investmentTexts() strips this opening and the final stop to get the short reason, so the
        // wording must stay the same in both places.
        if (whyNot)
            *whyNot = QString::fromUtf8("A TIR não é definida: ") + problem + QLatin1Char('.');
        return std::nullopt;
    }
    // With one change of sign the polynomial Σ flow[t] x^t, x = 1/(1 + r), has exactly one positive root
    // (Descartes): it has the sign of the first non-zero value near x = 0 and of the last one for large x.
    // The root is bracketed and bisected in u = ln x, which covers every rate above −100 % evenly.
    int first = 0, last = 0;
    // With exactly one change of sign, `first` and `last` end up opposite, which is what makes
    // them usable as the signs at the two ends of the bracket.
    for (double v : flow)
        if (v != 0) {
            last = signOf(v);
            if (first == 0)
                first = last;
        }
    auto at = [&](double u) { return signOf(scaledPolynomial(flow, std::exp(u))); };
    // u within ±700: every rate from just above −100 % to about 1e306 % a.a. is a finite double.
    constexpr double reach = 700;
    const auto outOfReach = [&] {
        if (whyNot)
            *whyNot = QString::fromUtf8("A TIR não é definida: a taxa que zera o VPL está fora de qualquer "
                                        "valor representável.");
        return std::nullopt;
    };
    // Turns u back into a percentage. expm1 keeps the digits of rates near 0. For a large u it
    // rounds to exactly −1, which would be −100 %, so such a root is reported as out of reach.
    const auto rateAt = [&](double u) -> std::optional<double> {
        const double rate = std::expm1(-u) * 100;
        if (!std::isfinite(rate) || rate <= -100)
            return outOfReach();
        return rate;
    };
    // The starting bracket spans rates from about 172 % (u = −1) down to about −63 % (u = 1): a
    // larger u is a lower rate. For −100, 110 the root is u ≈ −0,0953, a rate of 10 %.
    double lo = -1, hi = 1;
    // Doubles the distance (−1, −2, −4, ...) until the sign is that of the first flow, with the
    // last step cut to −700.
    while (at(lo) != first && at(lo) != 0 && lo > -reach)
        lo = std::max(lo * 2, -reach);
    while (at(hi) != last && at(hi) != 0 && hi < reach)
        hi = std::min(hi * 2, reach);
    // A sign of 0 at an end is already the root. It matches neither expected sign, so it has to be
    // taken before the test of the bracket below.
    if (at(lo) == 0)
        return rateAt(lo);
    if (at(hi) == 0)
        return rateAt(hi);
    // One end still lacks its expected sign at the limit, so there is no bracket to bisect.
    if (at(lo) != first || at(hi) != last)
        return outOfReach();
    for (int i = 0; i < 400; ++i) {
        // When no double is left between the ends, the midpoint falls on one of them and further
        // halving would change nothing.
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        // A midpoint with the first flow's sign lies below the root and becomes the new `lo`;
        // otherwise it becomes `hi`. The root thus stays between the two throughout.
        const int s = at(mid);
        if (s == 0)
            return rateAt(mid);
        (s == first ? lo : hi) = mid;
        // The rate r = e^(−u) − 1 to far better than 1e-10 (relative above 1).
        const double rLo = std::expm1(-lo), rHi = std::expm1(-hi);
        // The lower end in u has the higher rate, so the difference is not negative. The maximum
        // makes the tolerance absolute for rates up to 100 % and relative above: at 500 % it is
        // 5e-14.
        if (rLo - rHi <= 1e-14 * std::max(1.0, std::fabs(rHi)))
            break;
    }
    return rateAt(lo + (hi - lo) / 2);
}

// Expects accumulated values with year 0 first, discounted or not. The answer is the first time
// they reach 0, even if a later repurchase takes them below it again.
std::optional<double> paybackYears(const std::vector<double>& cumulative) {
    if (cumulative.empty())
        return std::nullopt;
    // Nothing is left to recover when year 0 is not negative.
    if (cumulative[0] >= 0)
        return 0.0;
    // The crossing is interpolated within the year. For −100, −40, 20 it is 1 + 40 / 60, about
    // 1,67 years. The previous value is below 0 and this one is not, so the divisor is positive.
    for (std::size_t t = 1; t < cumulative.size(); ++t)
        if (cumulative[t] >= 0)
            return static_cast<double>(t - 1) + -cumulative[t - 1] / (cumulative[t] - cumulative[t - 1]);
    return std::nullopt;
}

// Returns one row per year, with year 0 holding the principal before any payment, so that the
// index is the year. `terms` must have passed the settings check; without a paying year, year 0 is
// the whole schedule.
std::vector<LoanYear> loanSchedule(double principal, const Financing& terms) {
    std::vector<LoanYear> out;
    out.push_back(LoanYear{0, principal, 0, 0, 0});
    const int paying = terms.termYears - terms.graceYears;
    if (paying <= 0)
        return out;
    const double rate = terms.ratePercent * 0.01;
    // The constant instalment of the Price system over the paying years. At a rate of 0 it is the
    // principal split evenly: 1000 over 4 years gives 250.
    const double priceInstalment =
        terms.ratePercent == 0 ? principal / paying : principal * FRC(terms.ratePercent, paying);
    double balance = principal;
    for (int year = 1; year <= terms.termYears; ++year) {
        LoanYear y;
        y.year = year;
        // Interest is due on the balance before this year's repayment and is paid during the grace
        // years too, so the debt does not grow. For 1000 at 10 %, 3 years with 1 of grace in SAC:
        // year 1 pays 100, year 2 pays 100 + 500, year 3 pays 50 + 500.
        y.interest = balance * rate;
        if (year <= terms.graceYears)
            y.amortization = 0;
        else if (year == terms.termYears)
            y.amortization = balance; // the last closes the loan exactly
        else if (terms.system == Amortization::Sac)
            y.amortization = principal / paying;
        else
            y.amortization = priceInstalment - y.interest;
        // Updated after the interest and the amortization, both of which use the opening balance.
        balance = year == terms.termYears ? 0 : balance - y.amortization;
        y.balance = balance;
        y.instalment = y.interest + y.amortization;
        out.push_back(y);
    }
    return out;
}

// ---- The investment

Investment investment(const AnalysisInputs& in, MotorOption option, const InvestmentSettings& s) {
    // Faults come back in the result and are not thrown: a bad setting gives the message and its
    // field, a bad value or a failed calculation the message alone. Callers look at ok() before
    // using the numbers.
    Investment r;
    r.option = option;
    r.factor = in.factor;
    r.level = s.level;
    r.yearsToFull = s.yearsToFull;
    // With no totals and 0 columns the table's builder works out just the ladder of
    // productivities. It is done before the checks so that a refused evaluation carries them as
    // well.
    r.productivities = buildProductionIncrease(in.increase, {}, 0).productivities;
    // The settings on their own, then the option's values, then the settings against those values (a
    // loan's term against the level's system life), so that a value out of its range is named as such.
    if (const std::optional<InvestmentProblem> p =
            investmentSettingsProblem(s, static_cast<int>(in.levels.size()))) {
        r.error = p->message;
        r.problem = p->field;
        return r;
    }
    const OptionTerms terms = optionTerms(in, option);
    if (!terms.ok()) {
        r.error = terms.problem();
        return r;
    }
    if (const std::optional<InvestmentProblem> p = investmentSettingsProblem(in, option, s)) {
        r.error = p->message;
        r.problem = p->field;
        return r;
    }
    try {
        const LevelValues level = levelValues(in, option, terms, s.level);
        r.levelValue = level.value;
        // Left empty, the productivity is the first of the ladder, its minimum.
        r.productivity = s.productivity.value_or(r.productivities[0]);
        r.expectedIncrease = *s.expectedIncrease;
        r.horizon = s.horizon.value_or(defaultHorizon(level.systemLife));
        r.discountRate = s.discountRate.value_or(level.interestRate);
        r.systemPrice = level.systemPrice;
        r.systemLife = level.systemLife;
        r.networkPrice = level.networkPrice;
        r.networkLife = level.networkLife;
        r.variableCost = level.variableCost;
        // Filled by position: productivity, increase, discount rate, horizon, years to the full
        // increase.
        const FlowInputs f{r.productivity, r.expectedIncrease, r.discountRate, r.horizon, r.yearsToFull};
        r.flow = cashFlow(level, in.increase, f);
        r.npv = checkedResult(npvOf(r.flow), QString::fromUtf8("do VPL"));
        // Spreads the net present value over the horizon as equal yearly amounts. At a rate of 0
        // that is a plain division: 1000 over 10 years gives 100 a year.
        r.annualizedNpv =
            checkedResult(r.discountRate == 0 ? r.npv / r.horizon : r.npv * FRC(r.discountRate, r.horizon),
                          QString::fromUtf8("do VPL anualizado"));
        std::vector<double> flows, cumulative, cumulativeDiscounted;
        double benefits = 0, costs = 0;
        const double base = 1 + r.discountRate * 0.01;
        for (const CashFlowYear& y : r.flow) {
            flows.push_back(y.flow);
            cumulative.push_back(y.cumulative);
            cumulativeDiscounted.push_back(y.cumulativeDiscounted);
            const double discount = std::pow(base, y.year);
            // The residual value is counted with the benefits, not taken off the costs. The two
            // sums then differ by the net present value, so with positive costs the ratio passes 1
            // just where that value passes 0.
            benefits += (y.benefit + y.residualValue) / discount;
            costs += (y.investment + y.operatingCost) / discount;
        }
        // Takes the flows before discounting and leaves the reason in the record when there is no
        // rate.
        r.irr = internalRateOfReturn(flows, &r.irrNotDefined);
        r.simplePayback = paybackYears(cumulative);
        r.discountedPayback = paybackYears(cumulativeDiscounted);
        // With no costs the ratio stays empty, and the texts show it as not defined.
        if (costs != 0)
            r.benefitCost = checkedResult(benefits / costs, QString::fromUtf8("da relação benefício/custo"));

        // The grid: every level with the settings, each its own defaults where they are left to them.
        for (int j = 1; j <= static_cast<int>(in.levels.size()); ++j) {
            const LevelValues other = levelValues(in, option, terms, j);
            // Starts from the chosen level's inputs, then replaces horizon and discount rate,
            // since a default of either comes from the level's own life and interest.
            FlowInputs g = f;
            g.horizon = s.horizon.value_or(defaultHorizon(other.systemLife));
            g.discountRate = s.discountRate.value_or(other.interestRate);
            const LinearNpv line = linearNpv(other, in.increase, g);
            std::array<double, productivityRows> row{};
            for (std::size_t i = 0; i < row.size(); ++i)
                row[i] = checkedResult(line.atZero + line.perKg * r.productivities[i],
                                       QString::fromUtf8("do VPL no nível %1").arg(j));
            // The three lists grow together, one entry per level, because the grid's texts read
            // them with one index.
            r.levelValues.push_back(other.value);
            r.npvByLevel.push_back(row);
            // Where a + b × P is 0: with a = −6000 and b = 2 the productivity is 3000 kg/ha. A
            // result of 0 or less means the investment pays at any productivity. When b is not
            // positive, more productivity does not help and there is no such point.
            r.breakEvenProductivity.push_back(
                line.perKg > 0 ? std::optional<double>(checkedResult(
                                     -line.atZero / line.perKg,
                                     QString::fromUtf8("da produtividade a partir da qual o VPL é positivo")))
                               : std::nullopt);
        }

        if (s.financing) {
            Loan loan;
            loan.terms = *s.financing;
            // The loan covers a share of the purchases of year 0, system and network together;
            // later repurchases are not financed. 60 % of 10000 is 6000.
            loan.principal = r.flow[0].investment * s.financing->sharePercent * 0.01;
            loan.years = loanSchedule(loan.principal, loan.terms);
            for (const CashFlowYear& y : r.flow) {
                const std::size_t t = static_cast<std::size_t>(y.year);
                // The schedule may end before the horizon, and from then on there is no
                // instalment. In year 0 the instalment is 0 and the principal comes in.
                const double instalment = t < loan.years.size() ? loan.years[t].instalment : 0;
                loan.farmerFlow.push_back(checkedResult(y.flow + (t == 0 ? loan.principal : 0) - instalment,
                                                        QString::fromUtf8("do fluxo do produtor")));
                // Compares the project's own flow with the instalment, year by year: a surplus
                // from earlier years is not carried over. Year 0 is left out, as nothing is paid
                // then.
                if (t > 0 && t < loan.years.size() && y.flow < instalment)
                    loan.uncoveredYears.push_back(y.year);
            }
            // Discounted at the investment's discount rate, not at the loan's, so that it can be
            // compared with the project's net present value.
            loan.farmerNpv = checkedResult(netPresentValue(loan.farmerFlow, r.discountRate),
                                           QString::fromUtf8("do VPL do produtor"));
            r.loan = std::move(loan);
        }
    } catch (const ArithmeticError& e) {
        // The calculation may have stopped halfway, so the record is started afresh and just the
        // settings and the productivities are put back. No half-filled indicator or table can then
        // be shown beside the error.
        const Investment settingsOnly = r;
        r = Investment{};
        r.option = settingsOnly.option;
        r.factor = settingsOnly.factor;
        r.level = settingsOnly.level;
        r.yearsToFull = settingsOnly.yearsToFull;
        r.productivities = settingsOnly.productivities;
        r.error = QString::fromUtf8(e.what());
    }
    return r;
}

Investment investment(const ProjectTables& project, const FactorChoice& choice, MotorOption option,
                      const InvestmentSettings& settings) {
    // Reading the inputs can fail before there is a factor or a level to speak of; the result then
    // carries the option, the settings and the message.
    try {
        return investment(readAnalysisInputs(project, choice), option, settings);
    } catch (const DatabaseError& e) {
        Investment r;
        r.option = option;
        r.level = settings.level;
        r.yearsToFull = settings.yearsToFull;
        r.error = QString::fromUtf8(e.what());
        return r;
    }
}

// ---- The texts

namespace {

// Sentences and subtitles use the comma; `mark` governs the cells and headings that show results.
const QChar comma = QLatin1Char(',');

// A payback or any other count of years with its fraction: to 0,01 year, as money is shown.
QString fractionalYears(double years, QChar mark) {
    return formatMoney(years, mark) + QStringLiteral(" anos");
}

QString moneyPerHectare(double value, QChar mark) {
    return formatMoney(value, mark) + QStringLiteral(" R$/ha");
}

QString ratePerYear(double percent, QChar mark) {
    return formatPercentage(percent, mark) + QStringLiteral(" % a.a.");
}

QString notWithin(int horizon) {
    return QString::fromUtf8("não se paga em %1").arg(yearsText(horizon));
}

// "1, 2 e 3".
QString yearList(const std::vector<int>& years) {
    QStringList parts;
    for (int y : years)
        parts << QString::number(y);
    // One year, or none, has no "e" to put before the last.
    if (parts.size() <= 1)
        return parts.join(QString());
    const QString last = parts.takeLast();
    return parts.join(QStringLiteral(", ")) + QStringLiteral(" e ") + last;
}

QString amortizationName(Amortization system) {
    return system == Amortization::Sac ? QStringLiteral("SAC") : QStringLiteral("Price");
}

QString subtitleOf(const Investment& v) {
    QString s = optionHeading(v.option) + QString::fromUtf8(", nível %1").arg(v.level);
    // After a failure the level's value and the indicators were not worked out, so the subtitle
    // ends with the option and the level.
    if (!v.ok())
        return s;
    s += QStringLiteral(" (") + levelLabel(v.factor, v.levelValue, comma) + QStringLiteral(")");
    s += QString::fromUtf8(": produtividade de sequeiro de %1, aumento de produção esperado de %2 %")
             .arg(formatProductivityGrouped(v.productivity, comma) + QStringLiteral(" kg/ha"),
                  formatPercentage(v.expectedIncrease, comma));
    s += v.yearsToFull == 1 ? QString::fromUtf8(" desde o primeiro ano")
                            : QString::fromUtf8(", pleno em %1").arg(yearsText(v.yearsToFull));
    s += QString::fromUtf8(", horizonte de %1, TMA de %2")
             .arg(yearsText(v.horizon), ratePerYear(v.discountRate, comma));
    return s;
}

} // namespace

// Turns the numbers into texts without computing any indicator again. The tables and the notes
// share the same strings, so they cannot disagree.
InvestmentTexts investmentTexts(const Investment& v, QChar mark) {
    InvestmentTexts t;
    t.title = uiText(investmentTitle);
    t.subtitle = subtitleOf(v);
    t.indicatorTable.title = t.title;
    t.indicatorTable.subtitle = t.subtitle;
    // A failed evaluation gives the error as the sole note and leaves the other tables empty;
    // investmentTables() returns the indicators' table alone for the same reason.
    if (!v.ok()) {
        t.notes << v.error;
        t.indicatorTable.notes << v.error;
        return t;
    }

    // The indicators and the sentences of those that are not there.
    QString irrReason = v.irrNotDefined;
    const QString prefix = QString::fromUtf8("A TIR não é definida: ");
    // The indicator's reason is a fragment beside "não definida", so the opening and the closing
    // full stop come off; the notes keep the whole sentence.
    if (irrReason.startsWith(prefix))
        irrReason = irrReason.mid(prefix.size()).chopped(1);
    t.indicators = {
        {QStringLiteral("VPL"), moneyPerHectare(v.npv, mark), {}},
        {QStringLiteral("VPL anualizado"),
         formatMoney(v.annualizedNpv, mark) + QStringLiteral(" R$/ha/ano"),
         {}},
        {QStringLiteral("TIR"), v.irr ? ratePerYear(*v.irr, mark) : QString::fromUtf8("não definida"),
         v.irr ? QString() : irrReason},
        {QStringLiteral("Payback simples"),
         v.simplePayback ? fractionalYears(*v.simplePayback, mark) : notWithin(v.horizon),
         {}},
        {QStringLiteral("Payback descontado"),
         v.discountedPayback ? fractionalYears(*v.discountedPayback, mark) : notWithin(v.horizon),
         {}},
        {QString::fromUtf8("Relação benefício/custo"),
         v.benefitCost ? formatMoney(*v.benefitCost, mark) : QString::fromUtf8("não definida"),
         v.benefitCost ? QString() : QString::fromUtf8("sem investimento nem custo operacional")},
    };
    t.indicatorTable.headings << QStringLiteral("Indicador") << QStringLiteral("Valor");
    // The short reasons are not put in this table; the full sentences in its notes take their
    // place.
    for (const InvestmentIndicator& i : t.indicators)
        t.indicatorTable.rows.push_back({i.caption, i.value});
    if (!v.irr)
        t.notes << v.irrNotDefined;
    // When even the simple payback is missing, a second sentence about the discounted one would
    // add nothing, so at most one of the two is written.
    if (!v.simplePayback)
        t.notes << QString::fromUtf8("O investimento não se paga em %1 (payback simples).")
                       .arg(yearsText(v.horizon));
    else if (!v.discountedPayback)
        t.notes << QString::fromUtf8(
                       "Descontado à TMA, o investimento não se paga em %1 (payback descontado).")
                       .arg(yearsText(v.horizon));
    if (!v.benefitCost)
        t.notes << QString::fromUtf8(
            "A relação benefício/custo não é definida: não há investimento nem custo "
            "operacional.");
    // Copied before the loan is handled, so the sentence on whether the instalments are covered,
    // added to the general notes later, does not appear under the indicators.
    t.indicatorTable.notes = t.notes;

    // The cash flow.
    AnalysisTable& f = t.flowTable;
    f.title = QStringLiteral("Fluxo de caixa");
    f.subtitle = t.subtitle;
    f.headings << QStringLiteral("Ano") << QStringLiteral("Investimento (R$/ha)")
               << QString::fromUtf8("Benefício (R$/ha)") << QStringLiteral("Custo operacional (R$/ha)")
               << QStringLiteral("Valor residual (R$/ha)") << QStringLiteral("Fluxo (R$/ha)")
               << QStringLiteral("Fluxo descontado (R$/ha)") << QStringLiteral("Acumulado (R$/ha)")
               << QStringLiteral("Acumulado descontado (R$/ha)");
    // The cells follow the order of the headings above; a column added to one must be added to the
    // other.
    for (const CashFlowYear& y : v.flow)
        f.rows.push_back({QString::number(y.year), formatMoney(y.investment, mark),
                          formatMoney(y.benefit, mark), formatMoney(y.operatingCost, mark),
                          formatMoney(y.residualValue, mark), formatMoney(y.flow, mark),
                          formatMoney(y.discountedFlow, mark), formatMoney(y.cumulative, mark),
                          formatMoney(y.cumulativeDiscounted, mark)});
    // The part about the network is left out when its price is 0, as with a diesel motor.
    f.notes << QString::fromUtf8("Investimento: sistema de %1 (vida útil de %2 anos)")
                       .arg(moneyPerHectare(v.systemPrice, comma), formatGeneral(v.systemLife, comma)) +
                   (v.networkPrice > 0 ? QString::fromUtf8(" e rede elétrica de %1 (vida útil de %2 anos)")
                                             .arg(moneyPerHectare(v.networkPrice, comma),
                                                  formatGeneral(v.networkLife, comma))
                                       : QString()) +
                   QString::fromUtf8(", comprados de novo ao fim de cada vida útil arredondada para cima; no "
                                     "último ano volta o valor residual linear.");
    f.notes << QString::fromUtf8("Custo operacional: o custo variável do nível, %1 R$/ha/ano.")
                   .arg(formatMoney(v.variableCost, comma));

    // The grid.
    AnalysisTable& g = t.gridTable;
    g.title = QString::fromUtf8("VPL por nível e produtividade (R$/ha)");
    g.subtitle = optionHeading(v.option);
    g.headings << uiText(factorInfo(v.factor).caption) +
                      (uiText(factorInfo(v.factor).unit).isEmpty()
                           ? QString()
                           : QStringLiteral(" (") + uiText(factorInfo(v.factor).unit) + QLatin1Char(')'));
    // One column per productivity, in the order in which investment() filled each row of the grid.
    for (double p : v.productivities)
        g.headings << QString::fromUtf8("VPL com %1 kg/ha").arg(formatProductivity(p, mark));
    g.headings << QString::fromUtf8("VPL ≥ 0 a partir de (kg/ha)");
    for (std::size_t j = 0; j < v.npvByLevel.size(); ++j) {
        QStringList row{levelLabel(v.factor, v.levelValues[j], mark)};
        for (double npv : v.npvByLevel[j])
            row << formatMoney(npv, mark);
        const std::optional<double>& b = v.breakEvenProductivity[j];
        // Three cases: empty when there is no such productivity, "qualquer" when it is 0 or less,
        // otherwise the number.
        row << (!b ? QString() : *b <= 0 ? QStringLiteral("qualquer") : formatProductivity(*b, mark));
        g.rows.push_back(row);
    }
    for (std::size_t j = 0; j < v.npvByLevel.size(); ++j) {
        const QString at = levelLabel(v.factor, v.levelValues[j], comma);
        const std::optional<double>& b = v.breakEvenProductivity[j];
        if (!b)
            g.notes << QString::fromUtf8("Com %1, o VPL não cresce com a produtividade.").arg(at);
        else if (*b <= 0)
            g.notes << QString::fromUtf8(
                           "Com %1, o investimento se paga em qualquer produtividade de sequeiro.")
                           .arg(at);
        else
            g.notes << QString::fromUtf8("Com %1, o investimento se paga (VPL ≥ 0) a partir de %2 kg/ha de "
                                         "produtividade de sequeiro.")
                           .arg(at, formatProductivityGrouped(*b, comma));
    }

    // The loan.
    if (v.loan) {
        const Loan& loan = *v.loan;
        AnalysisTable l;
        l.title = QStringLiteral("Financiamento");
        const QString grace =
            loan.terms.graceYears == 0
                ? QString::fromUtf8("sem carência")
                : QString::fromUtf8("com %1 de carência").arg(yearsText(loan.terms.graceYears));
        l.subtitle =
            QString::fromUtf8("%1 % do investimento inicial (%2), juros de %3, prazo de %4 %5, %6")
                .arg(formatPercentage(loan.terms.sharePercent, comma), moneyPerHectare(loan.principal, comma),
                     ratePerYear(loan.terms.ratePercent, comma), yearsText(loan.terms.termYears), grace,
                     amortizationName(loan.terms.system));
        l.headings << QStringLiteral("Ano") << QStringLiteral("Saldo devedor (R$/ha)")
                   << QStringLiteral("Juros (R$/ha)") << QString::fromUtf8("Amortização (R$/ha)")
                   << QString::fromUtf8("Prestação (R$/ha)") << QStringLiteral("Fluxo do projeto (R$/ha)")
                   << QStringLiteral("Fluxo do produtor (R$/ha)");
        // The rows run over the whole horizon, not just the loan's term. With a horizon of 10 and
        // a term of 5, years 6 to 10 have no loan figures but still show both flows.
        for (std::size_t t2 = 0; t2 < loan.farmerFlow.size(); ++t2) {
            QStringList row{QString::number(t2)};
            if (t2 < loan.years.size()) {
                const LoanYear& y = loan.years[t2];
                row << formatMoney(y.balance, mark) << formatMoney(y.interest, mark)
                    << formatMoney(y.amortization, mark) << formatMoney(y.instalment, mark);
            } else {
                // Four blanks, one for each loan column, keep the flows under their headings.
                row << QString() << QString() << QString() << QString();
            }
            row << formatMoney(v.flow[t2].flow, mark) << formatMoney(loan.farmerFlow[t2], mark);
            l.rows.push_back(row);
        }
        l.notes << QString::fromUtf8("VPL do produtor, com o financiamento: %1.")
                       .arg(moneyPerHectare(loan.farmerNpv, comma));
        QString covered;
        if (loan.uncoveredYears.empty())
            covered =
                QString::fromUtf8("O fluxo do projeto cobre a prestação em todos os anos do financiamento.");
        else if (loan.uncoveredYears.size() == 1)
            covered = QString::fromUtf8("O fluxo do projeto não cobre a prestação no ano %1.")
                          .arg(loan.uncoveredYears.front());
        else
            covered = QString::fromUtf8("O fluxo do projeto não cobre a prestação nos anos %1.")
                          .arg(yearList(loan.uncoveredYears));
        l.notes << covered;
        // The sentence is repeated in the general notes so that it is seen without opening the
        // loan's table.
        t.notes << covered;
        t.loanTable = std::move(l);
    }
    return t;
}

// The order is fixed: indicators, cash flow, grid, then the loan when there is one.
std::vector<AnalysisTable> investmentTables(const Investment& investment, QChar mark) {
    const InvestmentTexts t = investmentTexts(investment, mark);
    if (!investment.ok())
        return {t.indicatorTable};
    std::vector<AnalysisTable> out{t.indicatorTable, t.flowTable, t.gridTable};
    if (t.loanTable)
        out.push_back(*t.loanTable);
    return out;
}

} // namespace jaravel
