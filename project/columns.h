// The names of the project tables' columns, declared once for every layer, exactly as they are stored,
// the values the main table's MOTOR column holds for the tariff, and the two motors.
#pragma once

#include <string_view>

namespace jaravel {

namespace column {

// The main table (one record of base inputs).
inline constexpr std::string_view PRODMI = "PRODMI";
inline constexpr std::string_view PRODMA = "PRODMA";
inline constexpr std::string_view PPAL = "PPAL";
inline constexpr std::string_view MANUT = "MANUT";
inline constexpr std::string_view SALARIO = "SALARIO";
inline constexpr std::string_view INSS = "INSS";
inline constexpr std::string_view NFUN = "NFUN";
inline constexpr std::string_view FERIAS = "FERIAS";
inline constexpr std::string_view SAL13 = "SAL13";
inline constexpr std::string_view INSS13 = "INSS13";
inline constexpr std::string_view DIASMES = "DIASMES";
inline constexpr std::string_view TPUMIDO = "TPUMIDO";
inline constexpr std::string_view TPSECO = "TPSECO";
inline constexpr std::string_view TCONSUMOV = "TCONSUMOV";
inline constexpr std::string_view DESC = "DESC";
inline constexpr std::string_view TCONSUMOA = "TCONSUMOA";
inline constexpr std::string_view TDEMANDAA = "TDEMANDAA";
inline constexpr std::string_view ICMS = "ICMS";
inline constexpr std::string_view FPOTENCIA = "FPOTENCIA";
inline constexpr std::string_view DISRELETRICA = "DISRELETRICA";
inline constexpr std::string_view POLEO = "POLEO";
inline constexpr std::string_view CONSESPEC = "CONSESPEC";
inline constexpr std::string_view PREDEELET = "PREDEELET";
inline constexpr std::string_view HDESC = "HDESC";
inline constexpr std::string_view MOTOR = "MOTOR";
inline constexpr std::string_view LUC = "LUC";
inline constexpr std::string_view VURED = "VURED";

// The factor tables: the level number, the factor's own value column (one per table), and the costs a
// sweep writes.
inline constexpr std::string_view FATOR = "FATOR";
inline constexpr std::string_view ETC = "ETC";
inline constexpr std::string_view MESESOP = "MESESOP";
inline constexpr std::string_view VUTIL = "VUTIL";
inline constexpr std::string_view POTENCIA = "POTENCIA";
inline constexpr std::string_view PSISTEMA = "PSISTEMA";
inline constexpr std::string_view JUROS = "JUROS";
inline constexpr std::string_view PAGUA = "PAGUA";
inline constexpr std::string_view AREA = "AREA";
inline constexpr std::string_view HDIA = "HDIA";
inline constexpr std::string_view MOBRA = "MOBRA";
inline constexpr std::string_view DANUAL = "DANUAL";
inline constexpr std::string_view CANUAL = "CANUAL";
inline constexpr std::string_view CENERGIA = "CENERGIA";
inline constexpr std::string_view CMANUT = "CMANUT";
inline constexpr std::string_view CUSTOAGUA = "CUSTOAGUA";
inline constexpr std::string_view CAGUA = "CAGUA";
inline constexpr std::string_view CVARIAVEL = "CVARIAVEL";
inline constexpr std::string_view FRC = "FRC";
inline constexpr std::string_view CREDEELETRICA = "CREDEELETRICA";
inline constexpr std::string_view CFIXO = "CFIXO";
inline constexpr std::string_view CTOTAL = "CTOTAL";

} // namespace column

// The motor an evaluation is made for: the electric one (with its tariff) or the diesel one.
enum class Motor { Electric, Diesel };

// The tariff of the electric motor, as the main table's MOTOR column stores it. A new project holds 100:
// no tariff chosen yet.
enum class Tariff {
    Green = 0,         // "Tarifa Verde"
    ConventionalA = 1, // "Tarifa Convencional A"
    NotChosen = 100,
};

constexpr int storedValue(Tariff tariff) {
    return static_cast<int>(tariff);
}

// The tariff a stored MOTOR value stands for: any value but 0 and 1 means none was chosen.
constexpr Tariff tariffFromStored(int motor) {
    switch (motor) {
    case storedValue(Tariff::Green):
        return Tariff::Green;
    case storedValue(Tariff::ConventionalA):
        return Tariff::ConventionalA;
    default:
        return Tariff::NotChosen;
    }
}

} // namespace jaravel
