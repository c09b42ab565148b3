/*
 * Computes the cost terms for the electric and diesel models. Both drivers start from a zeroed
 * CostTerms and call evaluateTerm in a fixed order, each step reading the inputs and the fields
 * earlier steps filled. A term run too early would silently read 0, so the order of the two lists
 * is part of the calculation. Faults leave as ArithmeticError through one helper, which ends the
 * run at the first failing term.
 */
#include "costmodel/costmodel.h"

#include <array>
#include <cmath>
#include <utility>

namespace jaravel {

namespace {

const std::string prefix = "Erro aritmético: ";

[[noreturn]] void fail(const std::string& what) {
    throw ArithmeticError(prefix + what);
}

// Every term passes through here: a value that is not finite is never handed on.
double checked(double v, const char* term) {
    // NaN and infinity are told apart only to word the message: invalid operation or overflow.
    if (std::isnan(v))
        fail(std::string("operação inválida no cálculo de ") + term + ".");
    if (std::isinf(v))
        fail(std::string("estouro no cálculo de ") + term + ".");
    return v;
}

// `which` names the factor in the messages ("do sistema", "da rede elétrica" or empty).
double recoveryFactor(double ratePercent, double lifeYears, const std::string& which, const char* term) {
    // `which` is appended directly, so a caller that passes a name must start it with a space.
    const std::string name = "fator de recuperação de capital" + which;
    const double i = ratePercent * 0.01;
    const double base = i + 1;
    // These two cases are tested before the power so that the message names the cause. A rate of
    // -150 gives base -0.5, which has no real power for a life of 2.5 years; a rate of -100 gives
    // base 0.
    if (base < 0 && std::trunc(lifeYears) != lifeYears)
        fail("operação inválida (potência fracionária de base negativa) no " + name + ".");
    if (base == 0 && lifeYears < 0)
        fail("divisão por zero (potência negativa de zero) no " + name + ".");
    const double p = std::pow(base, lifeYears);
    // Left to go on, an infinite power would make the quotient infinity over infinity, a NaN, and
    // the overflow would be reported as an invalid operation.
    if (std::isinf(p))
        fail("estouro no " + name + ".");
    if (std::isnan(p))
        fail("operação inválida no " + name + ".");
    const double denominator = p - 1;
    // A rate so small that i + 1 rounds to 1 also ends here, not just an exact 0.
    if (denominator == 0)
        fail("divisão por zero no " + name + " (juros ou vida útil igual a 0).");
    // For 10 percent over 2 years: p = 1.21, so 0.1 * 1.21 / 0.21 is about 0.576.
    return checked((i * p) / denominator, term);
}

} // namespace

double FRC(double ratePercent, double lifeYears) {
    return recoveryFactor(ratePercent, lifeYears, "", "FRC");
}

// A failing term throws before its assignment, so its field in `t` keeps the earlier value.
void evaluateTerm(Term term, const CostInputs& in, CostTerms& t) {
    switch (term) {
    case Term::TCONSUMO:
        t.TCONSUMO = in.MOTOR != 0 ? in.TCONSUMOA : in.TCONSUMOV;
        return;
    case Term::MOBRA:
        // The four percentages are added, not compounded: 2 workers at 1000 with charges totalling
        // 50 give 2 * 1000 * 1.5 = 3000.
        t.MOBRA = checked(
            in.NFUN * (in.SALARIO * (((in.FERIAS + in.SAL13) + in.INSS13 + in.INSS) * 0.01 + 1)), "MOBRA");
        return;
    case Term::MESESDEM:
        // Months outside the operating season count one tenth: 8 months give 8 + 4 * 0.1 = 8.4.
        t.MESESDEM = checked(in.MESESOP + (12 - in.MESESOP) * 0.1, "MESESDEM");
        return;
    case Term::DANUAL:
        t.DANUAL =
            checked((in.ICMS * 0.01 + 1) * ((in.POTENCIA * (in.TDEMANDAA * t.MESESDEM)) * 0.73259), "DANUAL");
        return;
    case Term::HEQUIV:
        // Discounted hours are weighted by the share still paid: 20 hours, 8 of them at 75 percent
        // off, give 12 + 8 * 0.25 = 14.
        t.HEQUIV = checked((in.HDIA - in.HDESC) + in.HDESC * (1 - in.DESC * 0.01), "HEQUIV");
        return;
    case Term::CANUAL:
        t.CANUAL =
            checked((in.ICMS * 0.01 + 1) *
                        (t.HEQUIV * ((in.POTENCIA * (t.TCONSUMO * (in.DIASMES * in.MESESOP))) * 0.73259)),
                    "CANUAL");
        return;
    case Term::CENERGIA:
        if (in.FPOTENCIA == 0)
            fail("divisão por zero (fator de potência igual a 0).");
        // A factor below 0.92 raises the cost and one above lowers it: 0.8 multiplies it by 1.15.
        t.CENERGIA = checked((t.CANUAL + t.DANUAL) * (0.92 / in.FPOTENCIA), "CENERGIA");
        return;
    case Term::DieselCENERGIA:
        // Sharing the CENERGIA field lets CMANUT and CVARIAVEL serve both motors unchanged.
        t.CENERGIA =
            checked(in.POLEO * in.POTENCIA * in.CONSESPEC * 1.25 * 0.001 * in.HDIA * in.DIASMES * in.MESESOP,
                    "CENERGIA");
        return;
    case Term::CMANUT:
        t.CMANUT = checked(t.CENERGIA * (in.MANUT * 0.01), "CMANUT");
        return;
    case Term::CUSTOAGUA:
        t.CUSTOAGUA = checked(in.PAGUA * ((in.MESESOP * (in.DIASMES * in.ETC)) * 10), "CUSTOAGUA");
        return;
    case Term::CVARIAVEL:
        t.CVARIAVEL = checked(t.CENERGIA + t.CMANUT + t.MOBRA + t.CUSTOAGUA, "CVARIAVEL");
        return;
    case Term::FRC:
        t.FRC = recoveryFactor(in.JUROS, in.VUTIL, " do sistema", "FRC");
        return;
    case Term::FRCREDE:
        t.FRCREDE = recoveryFactor(in.JUROS, in.VURED, " da rede elétrica", "FRCREDE");
        return;
    case Term::CREDEELETRICA:
        if (in.AREA == 0)
            fail("divisão por zero (área igual a 0).");
        // FRCREDE must already be in `t`. A network of 10000 per unit of distance over 2 units,
        // shared by 50 of area, is 400; a factor of 0.1 makes it 40.
        t.CREDEELETRICA = checked(((in.PREDEELET * in.DISRELETRICA) / in.AREA) * t.FRCREDE, "CREDEELETRICA");
        return;
    case Term::CFIXO:
        t.CFIXO = checked(t.CREDEELETRICA + t.FRC * in.PSISTEMA, "CFIXO");
        return;
    case Term::DieselCFIXO:
        t.CFIXO = checked(t.FRC * in.PSISTEMA, "CFIXO");
        return;
    case Term::CTOTAL:
        t.CTOTAL = checked(t.CFIXO + t.CVARIAVEL, "CTOTAL");
        return;
    }
}

// With several faults in the inputs, the list order decides which one is reported.
CostTerms evaluateCosts(const CostInputs& in) {
    CostTerms t;
    for (Term term : {Term::TCONSUMO, Term::MOBRA, Term::MESESDEM, Term::DANUAL, Term::HEQUIV, Term::CANUAL,
                      Term::CENERGIA, Term::CMANUT, Term::CUSTOAGUA, Term::CVARIAVEL, Term::FRCREDE,
                      Term::CREDEELETRICA, Term::FRC, Term::CFIXO, Term::CTOTAL})
        evaluateTerm(term, in, t);
    return t;
}

// DieselCENERGIA must precede CMANUT, and FRC must precede DieselCFIXO.
CostTerms evaluateDieselCosts(const CostInputs& in) {
    CostTerms t;
    for (Term term : {Term::MOBRA, Term::DieselCENERGIA, Term::CMANUT, Term::FRC, Term::DieselCFIXO,
                      Term::CUSTOAGUA, Term::CVARIAVEL, Term::CTOTAL})
        evaluateTerm(term, in, t);
    return t;
}

double termValue(const CostTerms& t, Term term) {
    switch (term) {
    case Term::TCONSUMO:
        return t.TCONSUMO;
    case Term::MOBRA:
        return t.MOBRA;
    case Term::MESESDEM:
        return t.MESESDEM;
    case Term::DANUAL:
        return t.DANUAL;
    case Term::HEQUIV:
        return t.HEQUIV;
    case Term::CANUAL:
        return t.CANUAL;
    case Term::CENERGIA:
    case Term::DieselCENERGIA:
        return t.CENERGIA;
    case Term::CMANUT:
        return t.CMANUT;
    case Term::CUSTOAGUA:
        return t.CUSTOAGUA;
    case Term::CVARIAVEL:
        return t.CVARIAVEL;
    case Term::FRC:
        return t.FRC;
    case Term::FRCREDE:
        return t.FRCREDE;
    case Term::CREDEELETRICA:
        return t.CREDEELETRICA;
    case Term::CFIXO:
    case Term::DieselCFIXO:
        return t.CFIXO;
    case Term::CTOTAL:
        return t.CTOTAL;
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // about a new term left out of the switch.
    return 0;
}

// The match is exact and case-sensitive. The diesel enumerators have no entry, since their results
// are read through CENERGIA and CFIXO.
std::optional<Term> termNamed(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, Term>, 15> names = {{
        {"TCONSUMO", Term::TCONSUMO},
        {"MOBRA", Term::MOBRA},
        {"MESESDEM", Term::MESESDEM},
        {"DANUAL", Term::DANUAL},
        {"HEQUIV", Term::HEQUIV},
        {"CANUAL", Term::CANUAL},
        {"CENERGIA", Term::CENERGIA},
        {"CMANUT", Term::CMANUT},
        {"CUSTOAGUA", Term::CUSTOAGUA},
        {"CVARIAVEL", Term::CVARIAVEL},
        {"FRC", Term::FRC},
        {"FRCREDE", Term::FRCREDE},
        {"CREDEELETRICA", Term::CREDEELETRICA},
        {"CFIXO", Term::CFIXO},
        {"CTOTAL", Term::CTOTAL},
    }};
    for (const auto& [n, term] : names)
        if (n == name)
            return term;
    return std::nullopt;
}

} // namespace jaravel
