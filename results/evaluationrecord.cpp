/*
 * Turns an evaluation into a record that holds its inputs, the cost terms of each level and the
 * production-increase table. runRecordedEvaluation runs the sweep on the project and records the
 * levels it returns, while evaluateInMemory makes the checks itself and has evaluateRecord work
 * the levels out from a project it cannot change. Both paths end in assemble, so their records are
 * built alike. Refusals and arithmetic errors come back as a sweep status without a record.
 */
#include "results/evaluationrecord.h"

#include "costmodel/numberformat.h"
#include "costmodel/valuerules.h"
#include "project/columns.h"
#include "project/errors.h"

#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace jaravel {

namespace {

// ---- Inputs

RecordInput input(const Table& table, const Caption& caption, QString text) {
    return RecordInput{caption.column, std::move(text), uiText(caption.unit), table.asFloat(caption.column)};
}

RecordInputGroup group(const Table& table, InputGroup g, const QString& heading) {
    RecordInputGroup out{heading, {}};
    for (const Caption& c : groupCaptions(g))
        out.inputs.push_back(input(table, c, uiText(c.text)));
    return out;
}

RecordInputGroup group(const Table& table, InputGroup g) {
    return group(table, g, groupHeading(g));
}

// With no tariff chosen the group holds the conventional values under the heading "Tarifa não
// escolhida".
RecordInputGroup tariffGroup(const Table& main, Tariff tariff) {
    if (tariff == Tariff::Green)
        return group(main, InputGroup::GreenTariff, tariffHeading(tariff));
    // Without a tariff chosen the model reads the conventional tariff's consumption value.
    RecordInputGroup g = group(main, InputGroup::ConventionalTariff, tariffHeading(tariff));
    // The green tariff's discount stays in the project and the equivalent hours read it whatever the
    // tariff: with the conventional tariff it still changes the result when both of its values are given.
    if (main.asFloat(column::DESC) * main.asFloat(column::HDESC) != 0)
        for (std::string_view name : {column::DESC, column::HDESC}) {
            // The suffix added to the caption tells these two values apart from the conventional
            // tariff's own in the same group.
            const Caption& c = inputCaption(InputGroup::GreenTariff, name);
            g.inputs.push_back(input(main, c, uiText(c.text) + uiText(ofTheGreenTariff)));
        }
    return g;
}

// Every factor but the chosen one, with the value of its table's current row as the sweep reads it. The
// area only divides the electric network's cost: the diesel model does not read it.
RecordInputGroup singleValues(const ProjectTables& project, std::optional<Factor> chosen, Motor motor) {
    RecordInputGroup g{uiText(singleValuesHeading), {}};
    for (Factor k : allFactors) {
        // An empty `chosen` equals no factor, so without a choice every factor is listed, except
        // the area for the diesel motor.
        if (k == chosen || (motor == Motor::Diesel && k == Factor::Area))
            continue;
        const FactorInfo& info = factorInfo(k);
        g.inputs.push_back(RecordInput{info.valueColumn, uiText(info.caption), uiText(info.unit),
                                       project.factorTable(k).asFloat(info.valueColumn)});
    }
    return g;
}

std::vector<RecordInputGroup> inputGroups(const ProjectTables& project, Motor motor, Tariff tariff,
                                          std::optional<Factor> k) {
    const Table& main = project.mainTable();
    std::vector<RecordInputGroup> out;
    for (InputGroup g :
         {InputGroup::Production, InputGroup::Profitability, InputGroup::Labour, InputGroup::Maintenance})
        out.push_back(group(main, g));
    if (motor == Motor::Diesel) {
        out.push_back(group(main, InputGroup::DieselMotor));
    } else {
        out.push_back(group(main, InputGroup::ElectricMotor));
        out.push_back(tariffGroup(main, tariff));
    }
    out.push_back(singleValues(project, k, motor));
    return out;
}

// Common end of both paths. `levels` must come from the same project values, motor and tariff,
// because the inputs listed are read again from the tables here.
EvaluationRecord assemble(const ProjectTables& project, Motor motor, Tariff tariff,
                          const FactorChoice& choice, const std::vector<LevelTerms>& levels) {
    const Table& main = project.mainTable();
    EvaluationRecord r;
    r.projectFile = QFileInfo(main.fileName()).fileName();
    r.madeAt = QDateTime::currentDateTimeUtc();
    r.motor = motor;
    // The diesel motor has no tariff, whatever the caller passes; makeEvaluationRecord passes the
    // stored one for either motor.
    r.tariff = motor == Motor::Diesel ? Tariff::NotChosen : tariff;
    r.factor = choice.factor;
    r.levelCount = std::max(choice.levels, 0);
    r.inputGroups = inputGroups(project, motor, r.tariff, choice.factor);

    std::vector<double> totals;
    // Without a factor `totals` stays empty, so buildProductionIncrease fills in the
    // productivities and no columns.
    if (choice.factor) {
        for (std::size_t i = 0; i < levels.size(); ++i) {
            r.levels.push_back(RecordLevel{static_cast<int>(i) + 1, levels[i].value, levels[i].terms});
            totals.push_back(levels[i].terms.CTOTAL);
        }
    }
    r.increase = buildProductionIncrease(readIncreaseInputs(main), totals, r.levelCount);
    if (!choice.factor)
        return r;
    // The chart gets its title only when the increase table was worked out to its end.
    if (!r.increase.failed)
        r.chartTitle = uiText(factorInfo(*choice.factor).chartTitle);
    // The last row is the number of finished columns, held to the factor table's last index: with
    // 5 rows, 3 finished columns give 3 and 5 give 4. An empty table gives -1.
    const int rows = project.factorTable(*choice.factor).shownRowCount();
    r.lastRow = rows > 0 ? std::min(r.increase.columnsDone, rows - 1) : -1;
    return r;
}

} // namespace

// The terms in the order they are shown. Diesel reads its own energy and fixed-cost terms but
// keeps the names CENERGIA and CFIXO, and leaves out the electric-only ones. The lists are static,
// so the reference stays valid after the call.
const std::vector<ShownTerm>& shownTerms(Motor motor) {
    using T = Term;
    static const std::vector<ShownTerm> electric = {
        {T::MOBRA, "MOBRA", true},         {T::DANUAL, "DANUAL", true},
        {T::CANUAL, "CANUAL", true},       {T::CENERGIA, "CENERGIA", true},
        {T::CMANUT, "CMANUT", true},       {T::CUSTOAGUA, "CUSTOAGUA", true},
        {T::CVARIAVEL, "CVARIAVEL", true}, {T::FRC, "FRC", false},
        {T::FRCREDE, "FRCREDE", false},    {T::CREDEELETRICA, "CREDEELETRICA", true},
        {T::CFIXO, "CFIXO", true},         {T::CTOTAL, "CTOTAL", true},
    };
    static const std::vector<ShownTerm> diesel = {
        {T::MOBRA, "MOBRA", true},         {T::DieselCENERGIA, "CENERGIA", true}, {T::CMANUT, "CMANUT", true},
        {T::CUSTOAGUA, "CUSTOAGUA", true}, {T::CVARIAVEL, "CVARIAVEL", true},     {T::FRC, "FRC", false},
        {T::DieselCFIXO, "CFIXO", true},   {T::CTOTAL, "CTOTAL", true},
    };
    return motor == Motor::Diesel ? diesel : electric;
}

double shownValue(const CostTerms& terms, const ShownTerm& term) {
    return termValue(terms, term.term);
}

QString EvaluationRecord::factorCaption() const {
    return factor ? uiText(factorInfo(*factor).caption) : QString();
}

QString EvaluationRecord::factorUnit() const {
    return factor ? uiText(factorInfo(*factor).unit) : QString();
}

// `j` counts from 1. A column past the last level gets the last level, the same clamp
// buildProductionIncrease uses for the costs, so a column's level and cost agree. Null without
// levels or below 1.
const RecordLevel* EvaluationRecord::columnLevel(int j) const {
    if (levels.empty() || j < 1)
        return nullptr;
    return &levels[std::min(static_cast<std::size_t>(j), levels.size()) - 1];
}

QString seriesTitle(Factor k, double levelValue, QChar mark) {
    return QLatin1Char(' ') + formatGeneral(levelValue, mark) + uiText(factorInfo(k).unitSuffix);
}

// Empty for a column that was not finished, so a table that stopped early names no series it has
// no full data for.
QString seriesTitle(const EvaluationRecord& record, int j, QChar mark) {
    const RecordLevel* level = record.columnLevel(j);
    if (!record.factor || !level || j > record.increase.columnsDone)
        return {};
    return seriesTitle(*record.factor, level->value, mark);
}

QString tariffHeading(Tariff tariff) {
    switch (tariff) {
    case Tariff::Green:
        return groupHeading(InputGroup::GreenTariff);
    case Tariff::ConventionalA:
        return groupHeading(InputGroup::ConventionalTariff);
    case Tariff::NotChosen:
        break;
    }
    return QString::fromUtf8("Tarifa não escolhida");
}

// Works out, for each column, the increase that pays its level's cost at each productivity of the
// ladder. It stops at the first number it cannot work out, with `failed` and `error` set and the
// finished columns kept.
ProductionIncrease buildProductionIncrease(const IncreaseInputs& in, const std::vector<double>& levelTotals,
                                           int columns) {
    ProductionIncrease r;
    // The ladder: each row from the minimum and its own multiple of the unrounded step.
    const double step = (in.maximumProductivity - in.minimumProductivity) * 0.2;
    // From 1000 to 2000 kg/ha the step is 200 and the rows are 1000, 1200, 1400, 1600, 1800 and
    // 2000. Taking each row from the minimum keeps one row's rounding out of the next.
    r.productivities[0] = roundedProductivity(in.minimumProductivity);
    for (int i = 2; i <= productivityRows; ++i)
        r.productivities[static_cast<std::size_t>(i - 1)] =
            roundedProductivity(in.minimumProductivity + (i - 1) * step);
    // The ladder is filled in before this return, so a record without levels still has its
    // productivities.
    if (levelTotals.empty())
        return r;
    // A ladder or a cost that is not a finite number stops the table, named, as the cost model stops at a
    // term: nothing is worked out from it.
    if (!std::all_of(r.productivities.begin(), r.productivities.end(),
                     [](double p) { return std::isfinite(p); })) {
        r.failed = true;
        r.error =
            QString::fromUtf8("Erro de ponto flutuante: estouro nas produtividades do aumento de produção.");
        return r;
    }

    // When `columns` exceeds the number of totals, the last total is repeated: with 3 totals and 5
    // columns, columns 4 and 5 repeat the third.
    for (int j = 1; j <= columns; ++j) {
        IncreaseColumn column;
        // The cost is rounded to the cent first, so the percentages follow from the cost shown and
        // not from the hidden digits.
        column.cost =
            roundedMoney(levelTotals[std::min(static_cast<std::size_t>(j), levelTotals.size()) - 1]);
        // The column is not stored here, unlike the failures below, since it has no usable cost to
        // show.
        if (!std::isfinite(column.cost)) {
            r.failed = true;
            r.error =
                QString::fromUtf8("Erro de ponto flutuante: estouro no custo total anual do nível %1 no "
                                  "aumento de produção.")
                    .arg(j);
            return r;
        }
        const double cost = column.cost;
        for (int i = 1; i <= productivityRows; ++i) {
            const double productivity = r.productivities[static_cast<std::size_t>(i - 1)];
            const double denominator = productionProfit(in, productivity);
            // The profit is 0 when the price, the profitability or the productivity is 0. The
            // column is still stored with its cost and the percentages reached so far, but
            // columnsDone does not count it, so `columns` may hold one more than columnsDone.
            if (denominator == 0) {
                r.failed = true;
                r.error = cost == 0
                              ? QStringLiteral("Erro de ponto flutuante: operação inválida (0/0) no "
                                               "aumento de produção.")
                              : QStringLiteral("Erro de ponto flutuante: divisão por zero no aumento de "
                                               "produção (lucratividade, preço ou produtividade igual a 0).");
                r.columns.push_back(std::move(column));
                return r;
            }
            // With a price of 10, a profitability of 50 and 1000 kg/ha the profit is 50 × (10 ×
            // 1000 × 0,01) = 5000, so a cost of 250 needs an increase of 250 / 5000 × 100 = 5 %.
            const double percentage = increasePaying(cost, denominator);
            if (!std::isfinite(percentage)) {
                r.failed = true;
                r.error = QStringLiteral("Erro de ponto flutuante: estouro no aumento de produção.");
                r.columns.push_back(std::move(column));
                return r;
            }
            column.percentages.push_back(roundedPercentage(percentage));
        }
        r.columns.push_back(std::move(column));
        r.columnsDone = j;
    }
    return r;
}

// The tariff is read from the main table's MOTOR column at this moment, so call it before that
// column changes after the sweep.
EvaluationRecord makeEvaluationRecord(const ProjectTables& project, Motor motor, const FactorChoice& choice,
                                      const std::vector<LevelTerms>& levels) {
    return assemble(project, motor, tariffFromStored(project.mainTable().asInteger(column::MOTOR)), choice,
                    levels);
}

// Evaluates with the tariff passed in, which for the electric motor replaces the stored one in the
// cost inputs. It makes none of the refusal checks itself: evaluateInMemory runs them first.
// Throws DatabaseError without a factor.
EvaluationRecord evaluateRecord(const ProjectTables& project, Motor motor, Tariff tariff,
                                const FactorChoice& choice) {
    if (!choice.factor)
        throw DatabaseError("Escolha um Fator Variável");
    const Factor k = *choice.factor;
    const std::vector<double> values = levelValues(project.factorTable(k), k, choice.levels);
    CostInputs in = readCostInputs(project);
    if (motor == Motor::Electric)
        in.MOTOR = storedValue(tariff);
    const std::vector<CostTerms> terms = evaluateLevels(motor, k, in, values);
    std::vector<LevelTerms> levels;
    // Pairs each value with the terms at the same index; evaluateLevels must keep the order of
    // `values`.
    for (std::size_t i = 0; i < values.size(); ++i)
        levels.push_back(LevelTerms{values[i], terms[i]});
    return assemble(project, motor, tariff, choice, levels);
}

// The record is made after the run, from the levels the sweep returns. A run without a factor is
// recorded too, with its inputs and ladder only; any other status leaves `record` empty.
Evaluation runRecordedEvaluation(ProjectTables& project, const EvaluationRequest& request) {
    Evaluation e{runEvaluation(project, request), std::nullopt};
    if (e.sweep.status == SweepStatus::Completed || e.sweep.status == SweepStatus::NoFactor)
        e.record = makeEvaluationRecord(project, request.motor, request.choice, e.sweep.levels);
    return e;
}

// A missing factor is thrown here as a DatabaseError, where runRecordedEvaluation records the
// NoFactor status. A refusal comes back as its sweep result with no record.
Evaluation evaluateInMemory(const ProjectTables& project, const EvaluationRequest& request,
                            const InputTable& inputs) {
    if (!request.choice.factor)
        throw DatabaseError("Escolha um Fator Variável");
    // The checks of runEvaluation, then those of its sweep, in their order. With a factor and a tariff
    // chosen the value checks hold the electric sweep's own (the installation values) too.
    if (std::optional<SweepResult> refused = evaluationRefusal(project, request, inputs))
        return Evaluation{std::move(*refused), std::nullopt};
    const Table& main = project.mainTable();
    const Tariff tariff = request.motor == Motor::Electric ? tariffFromStored(main.asInteger(column::MOTOR))
                                                           : Tariff::NotChosen;
    try {
        // These inputs serve the check before the walk; evaluateRecord reads its own from the
        // project.
        const CostInputs in = readCostInputs(project, inputs);
        if (std::optional<SweepResult> refused =
                refusalBeforeWalk(project, request.motor, request.choice.factor, request.choice.levels, in))
            return Evaluation{std::move(*refused), std::nullopt};
        return Evaluation{SweepResult{SweepStatus::Completed, {}},
                          evaluateRecord(project, request.motor, tariff, request.choice)};
    } catch (const ArithmeticError& e) {
        // Only arithmetic errors become a Failed result with their message; a DatabaseError passes
        // on to the caller.
        return Evaluation{SweepResult{SweepStatus::Failed, QString::fromUtf8(e.what())}, std::nullopt};
    }
}

} // namespace jaravel
