/*
 * Builds the column lists of the ten tables and, from them, the set of Table and DataSource
 * objects. A factor's full column list is derived from its result columns, so a result column
 * added there also reaches the files that are created. The lists are function-local statics, built
 * on first use and then handed out by reference. Table n sits in slot n - 1 of both arrays, and
 * the data source in the same slot is bound to it, so the tables have to exist before the sources.
 */
#include "project/projecttables.h"

#include "project/columns.h"

namespace jaravel {

namespace {

// Without the whole-numbers flag, a file that stores such a column as Short or Long Integer is
// refused when it is opened.
ColumnDef floatColumn(std::string_view name) {
    return ColumnDef{std::string(name), FieldClass::Float, paradox::Number, false};
}

// Order counts here for new files: Table::create lays the fields down as listed. Table::open finds
// them by name, so a file with another order still opens.
std::vector<ColumnDef> makeMainColumns() {
    using namespace column;
    std::vector<ColumnDef> cols;
    for (std::string_view name :
         {PRODMI,    PRODMA, PPAL,      MANUT,        SALARIO, INSS,      NFUN,      FERIAS,
          SAL13,     INSS13, DIASMES,   TPUMIDO,      TPSECO,  TCONSUMOV, DESC,      TCONSUMOA,
          TDEMANDAA, ICMS,   FPOTENCIA, DISRELETRICA, POLEO,   CONSESPEC, PREDEELET, HDESC})
        cols.push_back(floatColumn(name));
    // Of the Integer class, so opening accepts Long Integer, Short or autoincrement for it, but
    // not Number.
    cols.push_back(ColumnDef{std::string(MOTOR), FieldClass::Integer, paradox::LongInt, false});
    cols.push_back(floatColumn(LUC));
    cols.push_back(floatColumn(VURED));
    return cols;
}

// Indexed by the factor's place in the list.
const std::array<std::vector<ResultColumn>, factorCount>& allResultColumns() {
    using namespace column;
    // Written by both motors, by the electric one only, by none.
    const auto b = [](std::string_view c, std::string_view term = {}) {
        // The result keeps views, not copies, so the names passed must outlive the static list.
        // With no term given the column names itself: b(CTOTAL) has the term CTOTAL.
        return ResultColumn{c, term.empty() ? c : term, ColumnWriters::BothMotors};
    };
    const auto e = [](std::string_view c) { return ResultColumn{c, c, ColumnWriters::ElectricOnly}; };
    // Row i belongs to the factor whose factorIndex is i. A forgotten row would still compile and
    // leave an empty list at the end, so a new factor needs its row here at the matching place.
    static const std::array<std::vector<ResultColumn>, factorCount> columns = {{
        {b(CUSTOAGUA), b(CVARIAVEL), b(CTOTAL)},
        {e(DANUAL), e(CANUAL), b(CENERGIA), b(CMANUT), b(CAGUA, CUSTOAGUA), b(CVARIAVEL), b(CTOTAL)},
        {e(CREDEELETRICA), b(FRC), b(CFIXO), b(CTOTAL)},
        {e(DANUAL), e(CANUAL), b(CENERGIA), b(CMANUT), b(CVARIAVEL), b(CTOTAL)},
        {b(CFIXO), b(CTOTAL)},
        {b(FRC), b(CFIXO), e(CREDEELETRICA), b(CTOTAL)},
        {b(CUSTOAGUA), b(CVARIAVEL), b(CTOTAL)},
        {ResultColumn{MOBRA, MOBRA, ColumnWriters::None}, e(CREDEELETRICA), b(CFIXO), b(CTOTAL)},
        {e(CANUAL), b(CENERGIA), b(CMANUT), b(CVARIAVEL), b(CTOTAL)},
    }};
    return columns;
}

// FATOR, the value column, then the result columns.
std::vector<ColumnDef> makeFactorColumns(Factor k) {
    // Level numbers are whole numbers: stored as Number, and tables that store them as Short or Long
    // Integer are read as well.
    std::vector<ColumnDef> cols{
        ColumnDef{std::string(column::FATOR), FieldClass::Float, paradox::Number, true},
        floatColumn(factorInfo(k).valueColumn)};
    for (const ResultColumn& r : resultColumns(k))
        cols.push_back(floatColumn(r.column));
    return cols;
}

const std::array<std::vector<ColumnDef>, factorCount>& allFactorColumns() {
    static const std::array<std::vector<ColumnDef>, factorCount> cols = [] {
        std::array<std::vector<ColumnDef>, factorCount> out;
        for (Factor k : allFactors)
            out[static_cast<std::size_t>(factorIndex(k))] = makeFactorColumns(k);
        // Placed by index, so the result does not depend on the order in which allFactors runs.
        return out;
    }();
    return cols;
}

} // namespace

const std::vector<ColumnDef>& mainTableColumns() {
    static const std::vector<ColumnDef> cols = makeMainColumns();
    return cols;
}

const std::vector<ResultColumn>& resultColumns(Factor k) {
    return allResultColumns()[static_cast<std::size_t>(factorIndex(k))];
}

const std::vector<ColumnDef>& factorTableColumns(Factor k) {
    return allFactorColumns()[static_cast<std::size_t>(factorIndex(k))];
}

// Tables and data sources keep the names the data module always gave them ("Table1", "DataSource1", ...):
// they appear in the table layer's error texts.
ProjectTables::ProjectTables(StoreSync& sync) : sync_(sync) {
    tables_[0] = std::make_unique<Table>("Table1", mainTableColumns(), sync);
    for (Factor k : allFactors) {
        const int number = factorInfo(k).tableNumber;
        // The factor's table number, not its turn in the loop, picks the slot: number 2 goes to
        // slot 1, just after the main table.
        tables_[static_cast<std::size_t>(number - 1)] =
            std::make_unique<Table>("Table" + std::to_string(number), factorTableColumns(k), sync);
    }
    // Has to follow the loop above, because table(number) dereferences the slot.
    for (int number = 1; number <= 10; ++number)
        sources_[static_cast<std::size_t>(number - 1)] =
            std::make_unique<DataSource>("DataSource" + std::to_string(number), table(number));
}

// Members are destroyed in reverse order of declaration, so the data sources go before the tables
// they were built on.
ProjectTables::~ProjectTables() = default;

void ProjectTables::openCopyOf(const ProjectTables& source) {
    // Table::openCopyOf throws when the table here is already open; the copies made before that
    // stay open.
    for (int number = 1; number <= 10; ++number)
        if (source.table(number).isOpen())
            table(number).openCopyOf(source.table(number));
}

Table& ProjectTables::table(int number) {
    // A number outside 1..10 ends in std::out_of_range: 0 - 1 converts to a huge unsigned index,
    // and 11 gives 10, one past the last slot.
    return *tables_.at(static_cast<std::size_t>(number - 1));
}
const Table& ProjectTables::table(int number) const {
    return *tables_.at(static_cast<std::size_t>(number - 1));
}
DataSource& ProjectTables::dataSource(int number) {
    return *sources_.at(static_cast<std::size_t>(number - 1));
}

} // namespace jaravel
