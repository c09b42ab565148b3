/*
 * Builds the column layouts of the ten project tables and the container that owns those tables
 * with one data source each. The layouts are made on first use and kept in function-local statics,
 * so callers can hold the returned references. The constructor gives each table its layout and
 * each data source its table, then records their addresses for lookup by number. Table 1 holds the
 * base inputs, so factor k, counted from 0, has table k + 2.
 */
#include "container.h"

namespace jaravel {

// Null until it is assigned: constructing a TFContainer does not register it here.
TFContainer* FContainer = nullptr;

namespace {

ColumnDef floatColumn(const char* name) {
    return ColumnDef{name, FieldClass::Float, paradox::Number, false};
}

std::vector<ColumnDef> floats(std::initializer_list<const char*> names) {
    std::vector<ColumnDef> out;
    for (const char* n : names)
        out.push_back(floatColumn(n));
    return out;
}

std::vector<ColumnDef> makeMainColumns() {
    auto cols = floats({"PRODMI",    "PRODMA",       "PPAL",  "MANUT",     "SALARIO",   "INSS",
                        "NFUN",      "FERIAS",       "SAL13", "INSS13",    "DIASMES",   "TPUMIDO",
                        "TPSECO",    "TCONSUMOV",    "DESC",  "TCONSUMOA", "TDEMANDAA", "ICMS",
                        "FPOTENCIA", "DISRELETRICA", "POLEO", "CONSESPEC", "PREDEELET", "HDESC"});
    // The one integer column of this table, since it holds a tariff code (0, 1 or 100) and not a
    // measured amount.
    cols.push_back(ColumnDef{"MOTOR", FieldClass::Integer, paradox::LongInt, false});
    cols.push_back(floatColumn("LUC"));
    cols.push_back(floatColumn("VURED"));
    return cols;
}

// FATOR, the value column, then the result columns.
std::vector<ColumnDef> makeFactorColumns(const char* value, std::initializer_list<const char*> results) {
    // Level numbers are whole numbers: stored as Number, and tables that store them as Short or Long
    // Integer are read as well.
    std::vector<ColumnDef> cols{ColumnDef{"FATOR", FieldClass::Float, paradox::Number, true},
                                floatColumn(value)};
    // With "JUROS" the finished order is FATOR, JUROS, FRC, CFIXO, CREDEELETRICA, CTOTAL.
    for (const char* r : results)
        cols.push_back(floatColumn(r));
    return cols;
}

// The place in this array is the factor's number, so the entries must keep the order of the factor
// list. A missing entry would still compile and leave an empty layout at the end.
const std::array<std::vector<ColumnDef>, FactorCount>& allFactorColumns() {
    static const std::array<std::vector<ColumnDef>, FactorCount> cols = {
        makeFactorColumns("ETC", {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"}),
        makeFactorColumns("MESESOP",
                          {"DANUAL", "CANUAL", "CENERGIA", "CMANUT", "CAGUA", "CVARIAVEL", "CTOTAL"}),
        makeFactorColumns("VUTIL", {"CREDEELETRICA", "FRC", "CFIXO", "CTOTAL"}),
        makeFactorColumns("POTENCIA", {"DANUAL", "CANUAL", "CENERGIA", "CMANUT", "CVARIAVEL", "CTOTAL"}),
        makeFactorColumns("PSISTEMA", {"CFIXO", "CTOTAL"}),
        makeFactorColumns("JUROS", {"FRC", "CFIXO", "CREDEELETRICA", "CTOTAL"}),
        makeFactorColumns("PAGUA", {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"}),
        makeFactorColumns("AREA", {"MOBRA", "CREDEELETRICA", "CFIXO", "CTOTAL"}),
        makeFactorColumns("HDIA", {"CANUAL", "CENERGIA", "CMANUT", "CVARIAVEL", "CTOTAL"}),
    };
    return cols;
}

} // namespace

const std::vector<ColumnDef>& mainTableColumns() {
    static const std::vector<ColumnDef> cols = makeMainColumns();
    return cols;
}

// A k outside the array makes at() throw std::out_of_range.
const std::vector<ColumnDef>& factorTableColumns(FactorKind k) {
    return allFactorColumns().at(static_cast<std::size_t>(k));
}

// Members are initialised in the order the class declares them: tables, then the data sources that
// refer to them, then the pointer arrays. The arrays point into this very object, which is why it
// cannot be copied.
TFContainer::TFContainer()
    : Table1("Table1", mainTableColumns()), Table2("Table2", factorTableColumns(0)),
      Table3("Table3", factorTableColumns(1)), Table4("Table4", factorTableColumns(2)),
      Table5("Table5", factorTableColumns(3)), Table6("Table6", factorTableColumns(4)),
      Table7("Table7", factorTableColumns(5)), Table8("Table8", factorTableColumns(6)),
      Table9("Table9", factorTableColumns(7)), Table10("Table10", factorTableColumns(8)),
      DataSource1("DataSource1", Table1), DataSource2("DataSource2", Table2),
      DataSource3("DataSource3", Table3), DataSource4("DataSource4", Table4),
      DataSource5("DataSource5", Table5), DataSource6("DataSource6", Table6),
      DataSource7("DataSource7", Table7), DataSource8("DataSource8", Table8),
      DataSource9("DataSource9", Table9),
      DataSource10("DataSource10", Table10), tables_{&Table1, &Table2, &Table3, &Table4, &Table5,
                                                     &Table6, &Table7, &Table8, &Table9, &Table10},
      sources_{&DataSource1, &DataSource2, &DataSource3, &DataSource4, &DataSource5,
               &DataSource6, &DataSource7, &DataSource8, &DataSource9, &DataSource10} {}

// Numbers start at 1, so table(7) reads slot 6. A number of 0 wraps to a huge index when cast, and
// at() throws std::out_of_range as it does for 11.
Table& TFContainer::table(int number) {
    return *tables_.at(static_cast<std::size_t>(number - 1));
}
DataSource& TFContainer::dataSource(int number) {
    return *sources_.at(static_cast<std::size_t>(number - 1));
}

} // namespace jaravel
