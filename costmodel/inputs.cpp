/*
 * Joins each value rule to the cost model's double it fills and to the motor and tariff that read
 * it. The table is built once from the value rules, and reading a project then walks it, copying
 * one column at a time into a fresh CostInputs. The sweeps use the same links to put a level's
 * value in a factor's place before they evaluate the model.
 */
#include "costmodel/inputs.h"

#include <array>
#include <cstddef>

namespace jaravel {

namespace {

using namespace column;
using S = RuleScope;

// The value of the cost model each column fills.
struct Field {
    std::string_view column;
    double CostInputs::*member;
};

// A column missing here gets a null member and is skipped when the inputs are read. The count must
// follow the list: too small does not compile, too large leaves entries with an empty name and a
// null member.
constexpr std::array<Field, 29> fields = {{
    {MANUT, &CostInputs::MANUT},
    {SALARIO, &CostInputs::SALARIO},
    {NFUN, &CostInputs::NFUN},
    {INSS, &CostInputs::INSS},
    {FERIAS, &CostInputs::FERIAS},
    {SAL13, &CostInputs::SAL13},
    {INSS13, &CostInputs::INSS13},
    {DIASMES, &CostInputs::DIASMES},
    {TCONSUMOV, &CostInputs::TCONSUMOV},
    {TCONSUMOA, &CostInputs::TCONSUMOA},
    {TDEMANDAA, &CostInputs::TDEMANDAA},
    {DESC, &CostInputs::DESC},
    {HDESC, &CostInputs::HDESC},
    {ICMS, &CostInputs::ICMS},
    {FPOTENCIA, &CostInputs::FPOTENCIA},
    {DISRELETRICA, &CostInputs::DISRELETRICA},
    {PREDEELET, &CostInputs::PREDEELET},
    {VURED, &CostInputs::VURED},
    {ETC, &CostInputs::ETC},
    {MESESOP, &CostInputs::MESESOP},
    {VUTIL, &CostInputs::VUTIL},
    {POTENCIA, &CostInputs::POTENCIA},
    {PSISTEMA, &CostInputs::PSISTEMA},
    {JUROS, &CostInputs::JUROS},
    {PAGUA, &CostInputs::PAGUA},
    {AREA, &CostInputs::AREA},
    {HDIA, &CostInputs::HDIA},
    {POLEO, &CostInputs::POLEO},
    {CONSESPEC, &CostInputs::CONSESPEC},
}};

double CostInputs::*fieldOf(std::string_view name) {
    for (const Field& f : fields)
        if (f.column == name)
            return f.member;
    return nullptr;
}

std::optional<Factor> factorOf(std::string_view name) {
    for (Factor k : allFactors)
        if (factorInfo(k).valueColumn == name)
            return k;
    return std::nullopt;
}

// The input of one value rule: who reads it follows from the window it is typed in; the diesel model does
// not read the area, and the options of the analyses need every input but the profitability.
EvaluationInput inputOf(const ValueRule& rule) {
    // The defaults say that both motors read the input under whichever tariff; the cases below
    // only narrow that.
    EvaluationInput in{rule, fieldOf(rule.column)};
    switch (rule.scope) {
    case S::Base:
        in.optionNeedsIt = rule.column != LUC;
        break;
    case S::ElectricMotor:
        in.diesel = false;
        break;
    case S::GreenTariff:
        in.diesel = false;
        in.tariff = Tariff::Green;
        break;
    case S::ConventionalTariff:
        in.diesel = false;
        in.tariff = Tariff::ConventionalA;
        break;
    case S::DieselMotor:
        in.electric = false;
        break;
    case S::Factor:
        in.factor = factorOf(rule.column);
        in.diesel = rule.column != AREA;
        break;
    }
    return in;
}

} // namespace

// The tariff matters to the electric motor only: a green tariff input is not needed under
// ConventionalA, nor by the diesel motor, whose flag its scope has cleared.
bool EvaluationInput::neededBy(Motor motor, Tariff chosen) const {
    if (motor == Motor::Diesel)
        return diesel;
    return electric && (tariff == Tariff::NotChosen || tariff == chosen);
}

const InputTable& evaluationInputs() {
    static const InputTable table = [] {
        InputTable out;
        for (const ValueRule& r : valueRules())
            out.push_back(inputOf(r));
        return out;
    }();
    return table;
}

double CostInputs::*costInputMember(std::string_view name, const InputTable& inputs) {
    for (const EvaluationInput& in : inputs)
        if (in.column() == name && in.member)
            return in.member;
    return nullptr;
}

// Built from the program's own table, whatever table a caller passes elsewhere. A factor whose
// value column fills nothing would stay nullptr here, and evaluateLevel dereferences the result
// unchecked.
double CostInputs::*factorMember(Factor k) {
    static const std::array<double CostInputs::*, factorCount> members = [] {
        std::array<double CostInputs::*, factorCount> out{};
        for (Factor f : allFactors)
            out[static_cast<std::size_t>(factorIndex(f))] = costInputMember(factorInfo(f).valueColumn);
        return out;
    }();
    return members[static_cast<std::size_t>(factorIndex(k))];
}

// If two inputs fill the same member, the later one in the table wins; a member that no input
// fills keeps its CostInputs default.
CostInputs readCostInputs(const ProjectTables& project, const InputTable& inputs) {
    const Table& m = project.mainTable();
    CostInputs out;
    for (const EvaluationInput& in : inputs) {
        if (!in.member)
            continue;
        const Table& table = in.factor ? project.factorTable(*in.factor) : m;
        out.*in.member = table.asFloat(in.column());
    }
    // MOTOR has no entry in fields, so the loop over the program's table does not set it.
    out.MOTOR = m.asInteger(MOTOR);
    return out;
}

} // namespace jaravel
