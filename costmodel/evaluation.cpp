#include "costmodel/evaluation.h"

namespace jaravel {

std::optional<std::string_view> firstMissingBaseInput(const ProjectTables& project) {
    const Table& main = project.mainTable();
    for (std::string_view column : baseInputColumns)
        if (!main.isOpen() || main.asFloat(column) == 0.0)
            return column;
    return std::nullopt;
}

bool tariffValuesComplete(const Table& main, Tariff tariff) {
    if (!main.isOpen())
        return false;
    using namespace column;
    switch (tariff) {
    case Tariff::Green:
        return main.asFloat(TCONSUMOV) != 0 && main.asFloat(DESC) != 0 && main.asFloat(HDESC) != 0 &&
               main.asFloat(TDEMANDAA) != 0;
    case Tariff::ConventionalA:
        return main.asFloat(TCONSUMOA) != 0 && main.asFloat(TDEMANDAA) != 0;
    case Tariff::NotChosen:
        break;
    }
    return false;
}

void storeTariff(Table& main, Tariff tariff) {
    main.edit();
    main.setInteger(column::MOTOR, storedValue(tariff));
    main.storeAndEdit();
}

std::optional<Factor> firstFactorWithoutValue(const ProjectTables& project) {
    for (Factor k : allFactors) {
        if (k == Factor::WaterPrice)
            continue;
        const Table& table = project.factorTable(k);
        if (!table.isOpen() || table.asFloat(factorInfo(k).valueColumn) == 0)
            return k;
    }
    return std::nullopt;
}

bool hasTypedLevels(const ProjectTables& project, Factor k) {
    const Table& table = project.factorTable(k);
    if (!table.isOpen())
        return false;
    for (int row = 0; row < table.shownRowCount(); ++row)
        if (table.shownRowValue(row, factorInfo(k).valueColumn))
            return true;
    return false;
}

// The table is read afresh from its file (a pending edit is dropped), its rows are replaced in memory and the
// file is replaced once, with the new rows. Should that store fail, the table is left as its file holds it.
void prepareLevelRows(ProjectTables& project, Factor k, int levels) {
    Table& table = project.factorTable(k);
    table.close();
    table.open();
    table.beginBatch();
    try {
        while (table.recordCount() > 0) {
            table.first();
            table.deleteRecord();
        }
        for (int n = 1; n <= levels; ++n) {
            table.append();
            table.setFloat(column::FATOR, n);
        }
        table.first();
        table.endBatch();
    } catch (...) {
        // Closing drops the batch and the rows not stored; the file still holds the old rows.
        table.close();
        try {
            table.open();
        } catch (const std::exception&) {
        }
        throw;
    }
}

SweepResult runEvaluation(ProjectTables& project, const EvaluationRequest& request) {
    const int levels = request.choice.levels;
    switch (request.motor) {
    case Motor::Electric:
        return runElectricSweep(project, request.choice.factor, levels, request.tariffChosen);
    case Motor::Diesel:
        return runDieselSweep(project, request.choice.factor, levels);
    }
    return {SweepStatus::Failed, QString()};
}

} // namespace jaravel
