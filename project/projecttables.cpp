#include "projecttables.h"

#include "columns.h"

namespace jaravel {

namespace {

ColumnDef floatColumn(std::string_view name) {
    return ColumnDef{std::string(name), FieldClass::Float, paradox::Number, false};
}

std::vector<ColumnDef> makeMainColumns() {
    using namespace column;
    std::vector<ColumnDef> cols;
    for (std::string_view name :
         {PRODMI,    PRODMA, PPAL,      MANUT,        SALARIO, INSS,      NFUN,      FERIAS,
          SAL13,     INSS13, DIASMES,   TPUMIDO,      TPSECO,  TCONSUMOV, DESC,      TCONSUMOA,
          TDEMANDAA, ICMS,   FPOTENCIA, DISRELETRICA, POLEO,   CONSESPEC, PREDEELET, HDESC})
        cols.push_back(floatColumn(name));
    cols.push_back(ColumnDef{std::string(MOTOR), FieldClass::Integer, paradox::LongInt, false});
    cols.push_back(floatColumn(LUC));
    cols.push_back(floatColumn(VURED));
    return cols;
}

// FATOR, the value column, then the result columns.
std::vector<ColumnDef> makeFactorColumns(std::string_view value,
                                         std::initializer_list<std::string_view> results) {
    // Level numbers are whole numbers: stored as Number, and tables that store them as Short or Long
    // Integer are read as well.
    std::vector<ColumnDef> cols{
        ColumnDef{std::string(column::FATOR), FieldClass::Float, paradox::Number, true}, floatColumn(value)};
    for (std::string_view r : results)
        cols.push_back(floatColumn(r));
    return cols;
}

const std::array<std::vector<ColumnDef>, factorCount>& allFactorColumns() {
    using namespace column;
    static const std::array<std::vector<ColumnDef>, factorCount> cols = {
        makeFactorColumns(ETC, {CUSTOAGUA, CVARIAVEL, CTOTAL}),
        makeFactorColumns(MESESOP, {DANUAL, CANUAL, CENERGIA, CMANUT, CAGUA, CVARIAVEL, CTOTAL}),
        makeFactorColumns(VUTIL, {CREDEELETRICA, FRC, CFIXO, CTOTAL}),
        makeFactorColumns(POTENCIA, {DANUAL, CANUAL, CENERGIA, CMANUT, CVARIAVEL, CTOTAL}),
        makeFactorColumns(PSISTEMA, {CFIXO, CTOTAL}),
        makeFactorColumns(JUROS, {FRC, CFIXO, CREDEELETRICA, CTOTAL}),
        makeFactorColumns(PAGUA, {CUSTOAGUA, CVARIAVEL, CTOTAL}),
        makeFactorColumns(AREA, {MOBRA, CREDEELETRICA, CFIXO, CTOTAL}),
        makeFactorColumns(HDIA, {CANUAL, CENERGIA, CMANUT, CVARIAVEL, CTOTAL}),
    };
    return cols;
}

} // namespace

const std::vector<ColumnDef>& mainTableColumns() {
    static const std::vector<ColumnDef> cols = makeMainColumns();
    return cols;
}

const std::vector<ColumnDef>& factorTableColumns(Factor k) {
    return allFactorColumns()[static_cast<std::size_t>(factorIndex(k))];
}

// Tables and data sources keep the names the data module always gave them ("Table1", "DataSource1", ...):
// they appear in the table layer's error texts.
ProjectTables::ProjectTables() {
    tables_[0] = std::make_unique<Table>("Table1", mainTableColumns());
    for (Factor k : allFactors) {
        const int number = factorInfo(k).tableNumber;
        tables_[static_cast<std::size_t>(number - 1)] =
            std::make_unique<Table>("Table" + std::to_string(number), factorTableColumns(k));
    }
    for (int number = 1; number <= 10; ++number)
        sources_[static_cast<std::size_t>(number - 1)] =
            std::make_unique<DataSource>("DataSource" + std::to_string(number), table(number));
}

ProjectTables::~ProjectTables() = default;

Table& ProjectTables::table(int number) {
    return *tables_.at(static_cast<std::size_t>(number - 1));
}
const Table& ProjectTables::table(int number) const {
    return *tables_.at(static_cast<std::size_t>(number - 1));
}
DataSource& ProjectTables::dataSource(int number) {
    return *sources_.at(static_cast<std::size_t>(number - 1));
}

} // namespace jaravel
