// The data module: the ten project tables and their data sources. The program has exactly one, FContainer,
// created at start-up; the windows bind their controls to its data sources and the computations read and
// write its tables by column name.
#pragma once

#include "factors.h"
#include "table.h"

#include <array>
#include <memory>

namespace jaravel {

// Column lists, in creation order.
const std::vector<ColumnDef>& mainTableColumns();
const std::vector<ColumnDef>& factorTableColumns(FactorKind k);

class TFContainer {
public:
    TFContainer();
    TFContainer(const TFContainer&) = delete;
    TFContainer& operator=(const TFContainer&) = delete;

    Table Table1, Table2, Table3, Table4, Table5, Table6, Table7, Table8, Table9, Table10;
    DataSource DataSource1, DataSource2, DataSource3, DataSource4, DataSource5, DataSource6, DataSource7,
        DataSource8, DataSource9, DataSource10;

    // Table1..Table10 by number 1..10.
    Table& table(int number);
    DataSource& dataSource(int number);
    // The table and data source of factor k (0..8).
    Table& factorTable(FactorKind k) { return table(factorInfo(k).table); }
    DataSource& factorDataSource(FactorKind k) { return dataSource(factorInfo(k).table); }

private:
    std::array<Table*, 10> tables_;
    std::array<DataSource*, 10> sources_;
};

// The program's single data module (set by start-up; tests may create their own TFContainer).
extern TFContainer* FContainer;

} // namespace jaravel
