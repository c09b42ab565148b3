// "Vale o investimento?": the investment in irrigation over the system's life, year by year, for one motor
// option at one level of the chosen factor. Worked out in memory from the project's values like the other
// analyses (analysis.h): nothing is stored. The texts every view shows (the analysis window's view, the
// report, the CSV, JSON and text of the batch command) are made here, so they say the same words.
//
// The cash flow, years 0..H (H the horizon, whole years):
//  - year 0 buys the system (the level's PSISTEMA) and, for the electric motor, the network per hectare
//    (PREDEELET × DISRELETRICA / AREA, the level's AREA);
//  - each is bought again at every multiple of its life rounded up to whole years (the level's VUTIL for
//    the system, VURED for the network) that falls before H;
//  - at year H each adds back its straight-line remaining value, price × remaining / life, where `remaining`
//    is the unrounded life less the years since the last purchase, and never below 0 (a system of 7,5 years
//    bought at year 0 and used to year 8 has nothing left; bought at year 8 and valued at year 10 it has
//    5,5 of its 7,5 years left);
//  - years 1..H earn the benefit of the production increase, P × E_t/100 × PPAL × LUC/100
//    (increaseProfit, economics.h) with E_t = E × min(1, t/K), and pay the level's variable cost CVARIAVEL
//    (the cost model's, as the evaluation record holds it).
// The indicators are worked out at a discount rate TMA (% a.a.).
#pragma once

#include "results/analysis.h"

#include <QByteArray>
#include <QChar>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

// ---- What the investment is worked out with

inline constexpr int minimumHorizon = 1, maximumHorizon = 50;         // years
inline constexpr int minimumYearsToFull = 1, maximumYearsToFull = 10; // years
inline constexpr double maximumRatePercent = 1000;                    // % a.a., a rate is above −100 %
inline constexpr int maximumLoanTerm = 50;                            // years

enum class Amortization {
    Sac,   // constant amortisation (Sistema de Amortização Constante)
    Price, // constant instalment (Tabela Price)
};

// A loan of a share of year 0's investment, paid yearly: during the grace years only the interest, then the
// principal over the remaining term − grace years.
struct Financing {
    double sharePercent = 0; // of year 0's investment, 0..100
    double ratePercent = 0;  // % a.a., above −100
    int termYears = 0;       // 1..maximumLoanTerm, above the grace and at most the horizon
    int graceYears = 0;      // 0 or more
    Amortization system = Amortization::Sac;
};

struct InvestmentSettings {
    int level = 1;                          // 1-based, of the chosen factor's levels
    std::optional<double> productivity;     // dryland productivity, kg/ha; default the table's first
    std::optional<double> expectedIncrease; // E, %; required (above 0, at most maximumExpectedIncrease)
    std::optional<int> horizon;             // H, years; default the level's VUTIL rounded up (at most 50)
    int yearsToFull = 1;                    // K, the years until the full increase
    std::optional<double> discountRate;     // TMA, % a.a.; default the level's JUROS
    std::optional<Financing> financing;     // none: no loan
};

// Which setting a refusal names, so that a window can put the focus in its box.
enum class InvestmentField {
    Level,
    Productivity,
    ExpectedIncrease,
    Horizon,
    YearsToFull,
    DiscountRate,
    FinancedShare,
    FinancingRate,
    LoanTerm,
    GraceYears,
};

struct InvestmentProblem {
    InvestmentField field = InvestmentField::Level;
    QString message; // "Horizonte (anos) deve estar entre 1 e 50."
};

// The caption each setting is named by in the messages and in the window's boxes ("Horizonte (anos)").
QString investmentFieldName(InvestmentField field);

// The first setting the investment cannot be worked out with, in the order of InvestmentField, or nullopt.
// A horizon or rate left to its default is not looked at; the loan's term is held to the horizon the
// investment would use. `in` gives the level count and the level's defaults.
std::optional<InvestmentProblem> investmentSettingsProblem(const AnalysisInputs& in, MotorOption option,
                                                           const InvestmentSettings& settings);
// The same checks without the project's values, for `levelCount` levels: a loan's term is held to the
// horizon only when the horizon is set (the default one is the level's system life).
std::optional<InvestmentProblem> investmentSettingsProblem(const InvestmentSettings& settings,
                                                           int levelCount);

// ---- The results

struct CashFlowYear {
    int year = 0;
    double investment = 0;    // the system's and the network's purchases of the year (0 or more)
    double benefit = 0;       // the profit of the production increase
    double operatingCost = 0; // CVARIAVEL
    double residualValue = 0; // year H: the remaining value of the system and the network
    // benefit + residualValue − investment − operatingCost, and that discounted at TMA to year 0
    double flow = 0, discountedFlow = 0;
    double cumulative = 0, cumulativeDiscounted = 0; // the sums of years 0..year
};

struct LoanYear {
    int year = 0;        // 0: the loan is taken (balance = principal, nothing paid)
    double balance = 0;  // owed after the year's instalment
    double interest = 0; // balance owed at the year's start × rate
    double amortization = 0;
    double instalment = 0; // interest + amortization
};

struct Loan {
    Financing terms;
    double principal = 0;            // share × year 0's investment
    std::vector<LoanYear> years;     // 0..term
    std::vector<double> farmerFlow;  // years 0..H: project flow + loan (year 0) − instalment
    double farmerNpv = 0;            // at TMA
    std::vector<int> uncoveredYears; // years whose project flow is below the instalment
};

struct Investment {
    MotorOption option;
    Factor factor = Factor::Evapotranspiration;
    int level = 1;           // 1-based
    double levelValue = 0;   // the factor's value at the level
    double productivity = 0; // kg/ha
    double expectedIncrease = 0;
    double discountRate = 0; // TMA, % a.a.
    int horizon = 0;         // H
    int yearsToFull = 1;     // K

    // The level's values the flow is made of.
    double systemPrice = 0;  // PSISTEMA, R$/ha
    double systemLife = 0;   // VUTIL, years
    double networkPrice = 0; // PREDEELET × DISRELETRICA / AREA, R$/ha; 0 for the diesel motor
    double networkLife = 0;  // VURED, years; 0 for the diesel motor
    double variableCost = 0; // CVARIAVEL, R$/ha/ano

    std::vector<CashFlowYear> flow; // years 0..H
    double npv = 0;                 // VPL at TMA
    double annualizedNpv = 0;       // VPL × FRC(TMA, H); VPL / H at a TMA of 0
    std::optional<double> irr;      // TIR, % a.a., when the flow changes sign exactly once
    QString irrNotDefined;          // why there is none: "A TIR não é definida: ..."
    std::optional<double> simplePayback, discountedPayback; // years, none when not within H
    std::optional<double> benefitCost;                      // none when the present value of the costs is 0

    std::array<double, productivityRows> productivities{}; // the production-increase table's, to 0,1
    // VPL of every level (rows) × the six productivities, each level with its own defaults of H and TMA when
    // those are left to their defaults, the settings' otherwise.
    std::vector<std::array<double, productivityRows>> npvByLevel;
    std::vector<double> levelValues; // the factor's value of each row of npvByLevel
    // Per level, the dryland productivity from which VPL ≥ 0 (VPL is linear in P); none when the benefit
    // does not grow with P (no increase, price or profitability). At or below 0: any productivity.
    std::vector<std::optional<double>> breakEvenProductivity;

    std::optional<Loan> loan;

    // The settings were refused (`problem` says which), the option is incomplete or its model failed:
    // nothing above the settings is set.
    QString error;
    std::optional<InvestmentField> problem;

    bool ok() const { return error.isEmpty(); }
};

// The investment of `option` with `settings`.
Investment investment(const AnalysisInputs& in, MotorOption option, const InvestmentSettings& settings);
// readAnalysisInputs, then investment; a DatabaseError becomes the error.
Investment investment(const ProjectTables& project, const FactorChoice& choice, MotorOption option,
                      const InvestmentSettings& settings);

// ---- The arithmetic, on its own

// Σ flow[t] / (1 + rate/100)^t, t = 0..; rate above −100 %.
double netPresentValue(const std::vector<double>& flow, double ratePercent);

// The rate (%) at which netPresentValue is 0, to 1e-10, when the flow (its non-zero values) changes sign
// exactly once; otherwise nullopt and `whyNot` (when given) says why in a sentence.
std::optional<double> internalRateOfReturn(const std::vector<double>& flow, QString* whyNot = nullptr);

// The years until `cumulative` (one value per year from 0) turns non-negative for the first time,
// interpolated linearly within that year; 0 when year 0 is already non-negative; nullopt when it never does.
std::optional<double> paybackYears(const std::vector<double>& cumulative);

// The loan table, years 0..term: interest on the balance owed at the year's start; grace years pay the
// interest alone; then SAC amortises principal / (term − grace) a year, Price pays principal × FRC(rate,
// term − grace) a year (principal / (term − grace) at a rate of 0). The last balance is 0.
std::vector<LoanYear> loanSchedule(double principal, const Financing& terms);

// ---- The texts every view shows

inline constexpr std::string_view investmentTitle = "Vale o investimento?";

// One indicator as the window shows it in large type.
struct InvestmentIndicator {
    QString caption; // "VPL", "VPL anualizado", "TIR", "Payback simples", ...
    QString value;   // "12.345,67" style number with `mark` and its unit ("R$/ha", "% a.a.", "anos"), or
                     // "não definida", "não se paga em 8 anos"
    QString note;    // why a value is missing ("o fluxo de caixa muda de sinal 3 vezes"), or empty
};

struct InvestmentTexts {
    QString title;    // investmentTitle
    QString subtitle; // the option, the level, productivity, E, K, H and TMA the figures are for
    std::vector<InvestmentIndicator> indicators; // VPL, VPL anualizado, TIR, the two paybacks, B/C
    AnalysisTable indicatorTable; // the indicators as a table (Indicador | Valor), the notes under it
    AnalysisTable flowTable;      // Ano | Investimento | Benefício | Custo operacional | Valor residual |
                                  // Fluxo | Fluxo descontado | Acumulado | Acumulado descontado
    AnalysisTable gridTable;      // Nível | the six productivities; the break-even sentences in the notes
    std::optional<AnalysisTable> loanTable; // Ano | Saldo | Juros | Amortização | Prestação | Fluxo do
                                            // produtor; the farmer's VPL and uncovered years in the notes
    QStringList notes; // the sentences: paybacks not within H, why no TIR, the years not covered
};

// The texts of `investment`; with an error, the title, the subtitle and the error as the only note.
InvestmentTexts investmentTexts(const Investment& investment, QChar mark);
// The tables in the order the files write them: indicators, cash flow, grid, loan (when there is one).
std::vector<AnalysisTable> investmentTables(const Investment& investment, QChar mark);

// ---- Written out (investmentwriters.cpp)

// The tables as CSV for Brazilian spreadsheets, as analysisCsv.
QByteArray investmentCsv(const Investment& investment, QChar mark);
// The tables as text for the batch command: fields separated by tabs, an empty line between tables.
QString investmentText(const Investment& investment, QChar mark);
// The investment as JSON (the batch command's key "viabilidade"): `fluxo` (per year `ano`, `investimento`,
// `beneficio`, `custoOperacional`, `valorResidual`, `fluxo`, `fluxoDescontado`, `acumulado`,
// `acumuladoDescontado`), `vpl`, `vplAnualizado`, `tir` (null when not defined), `paybackSimples`,
// `paybackDescontado` (null when not within H), `beneficioCusto`, `vplPorNivel` (levels × the six
// productivities) and, with a loan, `financiamento` (`parcelas`: `ano`, `saldo`, `juros`, `amortizacao`,
// `prestacao`; `fluxoProdutor`; `vplProdutor`). Numbers unrounded; an error as `erro`.
QJsonObject investmentJsonObject(const Investment& investment);
QByteArray investmentJson(const Investment& investment);

} // namespace jaravel
