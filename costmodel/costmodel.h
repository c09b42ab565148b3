// The annual cost model of one irrigated hectare: a pure computation from the project's values to the cost
// terms, all in reais per hectare per year (FRC and FRCREDE are factors).
//
// Each term is evaluated in the order of operations of its formula. Divisors are checked before dividing and
// every result is checked for finiteness, so a zero divisor, an invalid operation or an overflow surfaces as
// an ArithmeticError and no infinite or not-a-number value ever leaves this module.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace jaravel {

struct CostInputs {
    // Main record.
    double MANUT = 0, SALARIO = 0, NFUN = 0, INSS = 0, FERIAS = 0, SAL13 = 0, INSS13 = 0, DIASMES = 0,
           TCONSUMOV = 0, TCONSUMOA = 0, TDEMANDAA = 0, DESC = 0, HDESC = 0, ICMS = 0, FPOTENCIA = 0,
           DISRELETRICA = 0, PREDEELET = 0, VURED = 0;
    int MOTOR = 0;
    // The nine variable factors.
    double ETC = 0, MESESOP = 0, VUTIL = 0, POTENCIA = 0, PSISTEMA = 0, JUROS = 0, PAGUA = 0, AREA = 0,
           HDIA = 0;
    // Diesel motor (main record); the electric model does not read them.
    double POLEO = 0, CONSESPEC = 0;
};

struct CostTerms {
    double TCONSUMO = 0, MOBRA = 0, MESESDEM = 0, DANUAL = 0, HEQUIV = 0, CANUAL = 0, CENERGIA = 0,
           CMANUT = 0, CUSTOAGUA = 0, CVARIAVEL = 0, FRC = 0, FRCREDE = 0, CREDEELETRICA = 0, CFIXO = 0,
           CTOTAL = 0;
};

// A zero divisor, an invalid operation or an overflow in the cost model; what() is a Portuguese sentence
// naming the fault.
class ArithmeticError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The terms one by one, so that a sweep can evaluate the level-independent ones once and the others per
// level. Diesel terms replace the electric energy and fixed costs and are stored in the same fields.
enum class Term {
    TCONSUMO,
    MOBRA,
    MESESDEM,
    DANUAL,
    HEQUIV,
    CANUAL,
    CENERGIA,
    CMANUT,
    CUSTOAGUA,
    CVARIAVEL,
    FRC,
    FRCREDE,
    CREDEELETRICA,
    CFIXO,
    CTOTAL,
    DieselCENERGIA, // fuel cost, stored in CENERGIA
    DieselCFIXO,    // fixed cost without the network, stored in CFIXO
};

// Capital recovery factor for a rate in percent and a life in years (not necessarily whole).
double FRC(double ratePercent, double lifeYears);

// Evaluates one term from the inputs and the terms it builds on (already in `terms`) and stores it there.
void evaluateTerm(Term term, const CostInputs& in, CostTerms& terms);

// All terms of the electric model, in dependency order (the network's recovery factor and cost before the
// system's recovery factor).
CostTerms evaluateCosts(const CostInputs& in);
// All terms of the diesel model (TCONSUMO, MESESDEM, DANUAL, HEQUIV, CANUAL, FRCREDE and CREDEELETRICA stay
// 0).
CostTerms evaluateDieselCosts(const CostInputs& in);

// The value of a term held in `terms` (the diesel terms read CENERGIA and CFIXO).
double termValue(const CostTerms& terms, Term term);

// The term of the electric model named `name` (the name of its field in CostTerms, `MOBRA` ... `CTOTAL`),
// or nullopt. Its value in `terms` is also the diesel model's term of that name.
std::optional<Term> termNamed(std::string_view name);

} // namespace jaravel
