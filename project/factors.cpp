#include "factors.h"

namespace jaravel {

const std::array<FactorInfo, FactorCount> factorTable = {{
    {2, "ETC", "Evapotranspiração (mm/dia)", "Evapotranspiração (mm/dia)", "Evapotranspiração", " mm",
     "Evapotranspiração", 53, 16},
    {3, "MESESOP", "Meses de operação no ano", "Meses de operação por ano", "meses de operação", "meses",
     "Meses de Operação por ano", 86, 47},
    {4, "VUTIL", "Vida Útil do sistema (anos)", "Vida Útil do sistema (anos)", "vida útil (anos)", " anos",
     "Vida Útil do Sistema", 119, 79},
    {5, "POTENCIA", "Potência (cv/ha)", "Potência (cv/ha)", "potência (cv/ha)", " cv/ha", "Potência do motor",
     151, 111},
    {6, "PSISTEMA", "Preço de aquisição do sistema (R$/ha)", "Preço de aquisição do sistema (R$/ha)",
     "preço do sistema (R$/ha)", " R$/ha", "Preço de Aquisição do Sistema", 184, 143},
    {7, "JUROS", "Taxa de Juros (aa)", "taxa de juros (% a.a.)", "juros (a.a.)", " a.a.",
     "Taxa de Juros ao ano", 217, 175},
    {8, "PAGUA", "Custo da água (R$/m3)", "Preço da água (R$/m3)", "preço da água (R$/m3)", " R$/m3",
     "Preço da Água", 250, 202},
    {9, "AREA", "Tamanho da área (ha)", "Tamanho da área (ha)", "área (ha)", " ha", "Área", 283, 233},
    {10, "HDIA", "Horas de funcionamento/dia", "Horas de funcionamento por dia", "horas funcionamento/dia",
     " horas/dia", "Horas de Funcionamento", 315, 266},
}};

} // namespace jaravel
