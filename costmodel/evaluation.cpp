#include "costmodel/evaluation.h"

#include "costmodel/valuerules.h"
#include <algorithm>

namespace jaravel {

std::optional<std::string_view> firstMissingBaseInput(const ProjectTables& project,
                                                      const InputTable& inputs) {
    if (const std::optional<ValueFault> fault = firstImplausibleBaseInput(project.mainTable(), inputs))
        return fault->column;
    return std::nullopt;
}

bool tariffValuesComplete(const Table& main, Tariff tariff) {
    if (!main.isOpen() || tariff == Tariff::NotChosen)
        return false;
    return !firstImplausibleTariffValue(main, tariff).has_value();
}

void storeTariff(Table& main, Tariff tariff) {
    main.edit();
    main.setInteger(column::MOTOR, storedValue(tariff));
    main.storeAndEdit();
}

bool levelsDroppedBy(const ProjectTables& project, Factor k, int levels) {
    const Table& table = project.factorTable(k);
    if (!table.isOpen())
        return false;
    for (int row = std::max(levels, 0); row < table.shownRowCount(); ++row)
        if (table.shownRowValue(row, factorInfo(k).valueColumn))
            return true;
    return false;
}

void fitLevelRows(ProjectTables& project, Factor k, int levels) {
    Table& table = project.factorTable(k);
    // The rows change in memory and the file is replaced once at the end: a crash on the way leaves the
    // file as it was, and should that store fail, the table is left as its file holds it.
    table.beginBatch();
    try {
        // A pending edit is stored first: what was typed into the current record is one of the rows. A row
        // being inserted into an empty table and left blank is no row.
        if (table.mode() == Table::Mode::Insert && !table.isModified())
            table.cancel();
        table.first();
        while (table.recordCount() > levels) {
            table.moveTo(levels);
            table.deleteRecord();
        }
        for (int row = 0; row < table.recordCount(); ++row) {
            table.moveTo(row);
            if (table.value(column::FATOR) == std::optional<double>(row + 1))
                continue;
            table.edit();
            table.setFloat(column::FATOR, row + 1);
            table.post();
        }
        while (table.recordCount() < levels) {
            const int number = table.recordCount() + 1;
            table.append();
            table.setFloat(column::FATOR, number);
            table.post();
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

std::optional<SweepResult> evaluationRefusal(const ProjectTables& project, const EvaluationRequest& request,
                                             const InputTable& inputs) {
    if (!request.choice.factor)
        return std::nullopt;
    if (request.motor == Motor::Electric && !request.tariffChosen)
        return SweepResult{SweepStatus::Refused, QString::fromUtf8(msgEscolhaTarifa)};
    const Table& main = project.mainTable();
    const Tariff tariff = request.motor == Motor::Electric && main.isOpen()
                              ? tariffFromStored(main.asInteger(column::MOTOR))
                              : Tariff::NotChosen;
    if (std::optional<ValueFault> fault =
            firstImplausibleValue(project, request.motor, tariff, request.choice, inputs)) {
        SweepResult refused{SweepStatus::Refused, fault->message};
        refused.fault = std::move(fault);
        return refused;
    }
    return std::nullopt;
}

SweepResult runEvaluation(ProjectTables& project, const EvaluationRequest& request,
                          const InputTable& inputs) {
    // Every value is checked before anything is computed: a blank one or one out of its range is named.
    // Without a factor nothing is checked here: the sweep refuses a missing tariff or installation value
    // first, then says that no factor was chosen.
    if (std::optional<SweepResult> refused = evaluationRefusal(project, request, inputs))
        return std::move(*refused);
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
