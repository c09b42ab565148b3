#include "costmodel/evaluation.h"

#include "costmodel/valuerules.h"

namespace jaravel {

std::optional<std::string_view> firstMissingBaseInput(const ProjectTables& project) {
    if (const std::optional<ValueFault> fault = firstImplausibleBaseInput(project.mainTable()))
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

std::optional<Factor> firstFactorWithoutValue(const ProjectTables& project) {
    for (Factor k : allFactors) {
        const Table& table = project.factorTable(k);
        const std::string_view column = factorInfo(k).valueColumn;
        if (!table.isOpen() || table.isBlank(column) ||
            (table.asFloat(column) == 0 && !findRule(RuleScope::Factor, column)->zeroAllowed))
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

void prepareLevelRows(ProjectTables& project, Factor k, int levels) {
    Table& table = project.factorTable(k);
    table.close();
    table.emptyTable();
    table.open();
    for (int n = 1; n <= levels; ++n) {
        table.append();
        table.edit();
        table.setFloat(column::FATOR, n);
    }
    table.first();
}

SweepResult runEvaluation(ProjectTables& project, const EvaluationRequest& request) {
    const int levels = request.choice.levels;
    // Every value is checked before anything is computed: a blank one or one out of its range is named.
    // Without a factor nothing is computed; without a tariff the electric sweep says so first.
    const bool tariffAsked = request.motor == Motor::Electric && !request.tariffChosen;
    if (request.choice.factor && !tariffAsked) {
        const Table& main = project.mainTable();
        const Tariff tariff = request.motor == Motor::Electric && main.isOpen()
                                  ? tariffFromStored(main.asInteger(column::MOTOR))
                                  : Tariff::NotChosen;
        if (const std::optional<ValueFault> fault =
                firstImplausibleValue(project, request.motor, tariff, request.choice))
            return {SweepStatus::Refused, fault->message};
    }
    switch (request.motor) {
    case Motor::Electric:
        return runElectricSweep(project, request.choice.factor, levels, request.tariffChosen);
    case Motor::Diesel:
        return runDieselSweep(project, request.choice.factor, levels);
    }
    return {SweepStatus::Failed, QString()};
}

} // namespace jaravel
