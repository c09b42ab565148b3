/*
 * Holds the Portuguese wording for the inputs and for the terms of the cost model, and finds it by
 * column or term name. Inputs are looked up inside one group, because the same column can appear
 * in two groups with different wording; terms sit in a single list, with one replacement for the
 * diesel motor. Captions are returned as references to constant data that lasts as long as the
 * program. A name without a caption ends in std::out_of_range, not in a blank text.
 */
#include "project/captions.h"

#include "project/columns.h"
#include "project/factors.h"

#include <array>
#include <stdexcept>
#include <string>

namespace jaravel {

namespace {

using namespace column;

const char* const percentOfSalary = "% do salário";
const char* const moneyPerYear = "R$/ha/ano";

// The heading is UTF-8 text that groupHeading decodes. The captions keep the order in which
// groupCaptions hands them out.
struct Group {
    const char* heading;
    std::vector<Caption> captions;
};

// Indexed by InputGroup.
const std::array<Group, 8>& groups() {
    // Position is the one link between an entry and its enumerator, so both orders must change
    // together: swapped entries would show the wrong heading and captions without raising an
    // error.
    static const std::array<Group, 8> table = {{
        {"Produção e preço",
         {{PRODMI, "Produtividade mínima", "kg/ha", "Mínimo"},
          {PRODMA, "Produtividade máxima", "kg/ha", "Máximo"},
          {PPAL, "Preço do palmito de primeira", "R$/kg", "Preço do palmito de primeira"}}},
        {"Lucratividade", {{LUC, "Lucratividade", "%", "Lucratividade (1 a 100%)"}}},
        {"Custo da Mão de Obra",
         // The model adds the labour cost once a year and never multiplies it by 12: the salary is the
         // amount paid to one employee in a year.
         {{SALARIO, "salário anual/funcionário", "R$/ano", "salário anual/funcionário"},
          {NFUN, "número de funcionários/ha", "funcionários/ha", "número de funcionários/ha"},
          {INSS, "INSS / FGTS", percentOfSalary, "INSS / FGTS"},
          {FERIAS, "1/3 férias", percentOfSalary, "1/3 férias"},
          // The window writes the ordinal as a raised "o" of its own.
          {SAL13, "13º salário", percentOfSalary, ""},
          {INSS13, "INSS/FGTS sobre 13º e férias", percentOfSalary, ""}}},
        {"Manutenção e operação",
         {{MANUT, "Custo de Manutenção", "% do Custo de Energia", "Custo de Manutenção ="},
          {DIASMES, "dias de operação/mês", "dias", "dias de operação/mês"}}},
        {"Motor elétrico",
         {{FPOTENCIA, "Fator de potência medido (mínimo 0,92)", "", "Fator de potência medido (mínimo 0,92)"},
          {DISRELETRICA, "Distância da Rede Elétrica a instalar", "km",
           "Distância da Rede Elétrica (km) a instalar"},
          {PREDEELET, "custo da Rede Elétrica", "R$/km", "custo da Rede Elétrica (R$/km)"},
          {ICMS, "ICMS", "%", "ICMS (%)"},
          {VURED, "Vida Útil da Rede Elétrica", "anos", "Vida Útil da Rede Elétrica (anos)"}}},
        {"Tarifa Verde",
         {{TCONSUMOV, "Tarifa de Consumo", "R$/kWh", "Tarifa de Consumo (R$/kWh)"},
          {DESC, "Desconto da Portaria 105", "%", "Desconto da Portaria 105 (%)"},
          {TDEMANDAA, "Tarifa de Demanda", "R$/kW", "Tarifa de Demanda (R$/kW)"},
          {HDESC, "horas com desconto", "h/dia", "horas com desconto"}}},
        {"Tarifa Convencional A",
         {{TCONSUMOA, "Tarifa de consumo", "R$/kWh", "Tarifa de consumo (R$/kWh)"},
          {TDEMANDAA, "Tarifa de demanda", "R$/kW", "Tarifa de demanda (R$/kW)"}}},
        {"Motor Diesel",
         {{POLEO, "Preço do Óleo Diesel na Propriedade", "R$/litro",
           "Preço do Óleo Diesel na Propriedade (R$/litro) :"},
          {CONSESPEC, "Consumo Específico", "g/cv.h", "Consumo Específico (g/cv.h) :"}}},
    }};
    return table;
}

const Group& group(InputGroup g) {
    // at() checks the index, so a value beyond the eight entries throws instead of reading past
    // the array.
    return groups().at(static_cast<std::size_t>(g));
}

// The terms of the cost model, in the order the model evaluates them.
const std::vector<Caption>& terms() {
    // termCaption compares these names as text, so the ones written out as literals must match
    // exactly what callers pass. CENERGIA has the electric wording here; dieselFuel replaces it
    // for the diesel motor.
    static const std::vector<Caption> table = {
        {"TCONSUMO", "Tarifa de consumo aplicada", "R$/kWh", ""},
        {MOBRA, "Mão de obra", moneyPerYear, ""},
        {"MESESDEM", "Meses de demanda", "meses", ""},
        {DANUAL, "Demanda anual", moneyPerYear, ""},
        {"HEQUIV", "Horas equivalentes", "h/dia", ""},
        {CANUAL, "Consumo anual", moneyPerYear, ""},
        {CENERGIA, "Energia", moneyPerYear, ""},
        {CMANUT, "Manutenção", moneyPerYear, ""},
        {CUSTOAGUA, "Água", moneyPerYear, ""},
        {CVARIAVEL, "Custo variável", moneyPerYear, ""},
        {FRC, "Fator de recuperação de capital do sistema", "", ""},
        {"FRCREDE", "Fator de recuperação de capital da rede elétrica", "", ""},
        {CREDEELETRICA, "Rede elétrica", moneyPerYear, ""},
        {CFIXO, "Custo fixo", moneyPerYear, ""},
        // The title of the results window's level grid.
        {CTOTAL, "Custo Total Anual", moneyPerYear, "Custo Total Anual"},
    };
    return table;
}

const Caption dieselFuel{CENERGIA, "Combustível", moneyPerYear, ""};

} // namespace

QString groupHeading(InputGroup g) {
    return QString::fromUtf8(group(g).heading);
}

const std::vector<Caption>& groupCaptions(InputGroup g) {
    return group(g).captions;
}

// Searches just the given group: TDEMANDAA gives "Tarifa de Demanda" under the green tariff and
// "Tarifa de demanda" under the conventional one. DESC and HDESC are listed under the green tariff
// alone, so asking the conventional group for them throws.
const Caption& inputCaption(InputGroup g, std::string_view column) {
    for (const Caption& c : group(g).captions)
        if (c.column == column)
            return c;
    throw std::out_of_range("no caption for " + std::string(column));
}

// The diesel case has to come before the search, since terms() also contains CENERGIA and would
// give "Energia" where "Combustível" is meant. The other terms read the same for both motors.
const Caption& termCaption(std::string_view term, Motor motor) {
    if (motor == Motor::Diesel && term == CENERGIA)
        return dieselFuel;
    for (const Caption& c : terms())
        if (c.column == term)
            return c;
    throw std::out_of_range("no caption for the term " + std::string(term));
}

// ICMS with its unit % becomes "ICMS (%)". A caption without a unit gives its text alone, so no
// empty brackets appear.
QString withUnit(const Caption& caption) {
    return caption.unit.empty()
               ? uiText(caption.text)
               : uiText(caption.text) + QStringLiteral(" (") + uiText(caption.unit) + QLatin1Char(')');
}

} // namespace jaravel
