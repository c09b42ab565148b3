// The project's ten tables and their data sources: the main table (one record of base inputs) and one table
// per variable factor. The program has one, owned by the Program; the windows bind their controls to its
// data sources and the computations read and write its tables by column name.
#pragma once

#include "project/columns.h"
#include "project/factors.h"
#include "project/table.h"

#include <array>
#include <memory>
#include <string_view>
#include <vector>

namespace jaravel {

// Column lists, in creation order.
const std::vector<ColumnDef>& mainTableColumns();
const std::vector<ColumnDef>& factorTableColumns(Factor k);

// The motors whose sweeps write a result column: the diesel model has no column of its own.
enum class ColumnWriters { None, ElectricOnly, BothMotors };

// A result column of a factor table: the term of the cost model it holds, and which motors' sweeps write it.
struct ResultColumn {
    std::string_view column; // as stored
    std::string_view term;   // the term's name (the months' table keeps the water cost CUSTOAGUA as CAGUA)
    ColumnWriters writers = ColumnWriters::None;

    bool writtenBy(Motor motor) const {
        return writers == ColumnWriters::BothMotors ||
               (writers == ColumnWriters::ElectricOnly && motor == Motor::Electric);
    }
};

// Factor k's result columns in their stored order, after FATOR and the factor's own column: the one
// statement of what each factor's table holds and what each motor's sweep writes there. The area's table
// has a labour column that no sweep writes; the diesel model has no demand, consumption or network terms.
const std::vector<ResultColumn>& resultColumns(Factor k);

class ProjectTables {
public:
    // Every store of the ten tables, and of the files written for the user beside the project
    // (outputdestination.h), is flushed through `sync`.
    explicit ProjectTables(StoreSync& sync = systemStoreSync());
    ~ProjectTables();
    ProjectTables(const ProjectTables&) = delete;
    ProjectTables& operator=(const ProjectTables&) = delete;

    Table& mainTable() { return *tables_[0]; }
    const Table& mainTable() const { return *tables_[0]; }
    DataSource& mainSource() { return *sources_[0]; }
    Table& factorTable(Factor k) { return table(factorInfo(k).tableNumber); }
    const Table& factorTable(Factor k) const { return table(factorInfo(k).tableNumber); }
    DataSource& factorSource(Factor k) { return dataSource(factorInfo(k).tableNumber); }

    // The ten tables by number: 1 the main table, 2..10 the factor tables in the order of the factors.
    Table& table(int number);
    const Table& table(int number) const;
    DataSource& dataSource(int number);

    StoreSync& storeSync() const { return sync_; }

    // Makes each closed table of this set an in-memory copy of the open table of the same number of
    // `source` (Table::openCopyOf); a table closed in `source` stays closed here. What the copies store
    // never reaches a file: an evaluation of changed values works on them.
    void openCopyOf(const ProjectTables& source);

private:
    StoreSync& sync_;
    std::array<std::unique_ptr<Table>, 10> tables_;
    std::array<std::unique_ptr<DataSource>, 10> sources_;
};

} // namespace jaravel
