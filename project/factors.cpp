/*
 * Holds the fixed facts of the nine factors as a compile-time table and hands out one row by
 * factor. The rows stand in the order of the Factor enumerators, because the enumerator's value is
 * the index; moving one without the other would give a factor another's column and texts. Table
 * numbers run from 2 to 10, one row after the other.
 */
#include "project/factors.h"

#include "project/columns.h"

namespace jaravel {

namespace {

// Indexed by the factor's place in the list.
constexpr std::array<FactorInfo, factorCount> factorTable = {{
    {2, column::ETC, "Evapotranspiração (mm/dia)", "Evapotranspiração (mm/dia)", "Evapotranspiração", " mm",
     "Evapotranspiração", "Evapotranspiração", "mm/dia"},
    {3, column::MESESOP, "Meses de operação no ano", "Meses de operação por ano", "meses de operação",
     "meses", "Meses de Operação por ano", "Meses de operação por ano", "meses"},
    {4, column::VUTIL, "Vida Útil do sistema (anos)", "Vida Útil do sistema (anos)", "vida útil (anos)",
     " anos", "Vida Útil do Sistema", "Vida Útil do sistema", "anos"},
    {5, column::POTENCIA, "Potência (cv/ha)", "Potência (cv/ha)", "potência (cv/ha)", " cv/ha",
     "Potência do motor", "Potência", "cv/ha"},
    {6, column::PSISTEMA, "Preço de aquisição do sistema (R$/ha)", "Preço de aquisição do sistema (R$/ha)",
     "preço do sistema (R$/ha)", " R$/ha", "Preço de Aquisição do Sistema", "Preço de aquisição do sistema",
     "R$/ha"},
    {7, column::JUROS, "Taxa de Juros (aa)", "taxa de juros (% a.a.)", "juros (a.a.)", " a.a.",
     "Taxa de Juros ao ano", "taxa de juros", "% a.a."},
    {8, column::PAGUA, "Custo da água (R$/m3)", "Preço da água (R$/m3)", "preço da água (R$/m3)", " R$/m3",
     "Preço da Água", "Preço da água", "R$/m3"},
    {9, column::AREA, "Tamanho da área (ha)", "Tamanho da área (ha)", "área (ha)", " ha", "Área",
     "Tamanho da área", "ha"},
    {10, column::HDIA, "Horas de funcionamento/dia", "Horas de funcionamento por dia",
     "horas funcionamento/dia", " horas/dia", "Horas de Funcionamento", "Horas de funcionamento por dia",
     "h/dia"},
}};

} // namespace

// Factor::InterestRate has index 5 and so yields the row for table 7, column JUROS. The index is
// not checked here: a Factor made from a number should come through factorAt, which gives nullopt
// outside 0..8. The returned row lives as long as the program.
const FactorInfo& factorInfo(Factor k) {
    return factorTable[static_cast<std::size_t>(factorIndex(k))];
}

} // namespace jaravel
