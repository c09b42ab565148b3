#include "costmodel/sweeps.h"

#include "costmodel/inputs.h"
#include "costmodel/valuerules.h"

#include "project/columns.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jaravel {

namespace {

using T = Term;

// The terms that do not depend on the level, evaluated once before the walk in this order: one of them that
// fails stops the sweep before anything is written. Each level is then evaluated whole (evaluateCosts,
// evaluateDieselCosts); the model is pure, so these terms come out the same at every level. MESESDEM,
// HEQUIV and FRCREDE are intermediate terms: each sits just before the first term that needs it.
const std::array<std::vector<Term>, factorCount>& electricLevelIndependent() {
    static const std::array<std::vector<Term>, factorCount> cases = {{
        // 0 ETC
        {T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::FRCREDE, T::CREDEELETRICA,
         T::FRC, T::CFIXO},
        // 1 MESESOP
        {T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CFIXO, T::HEQUIV},
        // 2 VUTIL: the network cost does not depend on the level either; it fails at the first level
        {T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::CVARIAVEL},
        // 3 POTENCIA
        {T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CUSTOAGUA, T::CFIXO, T::MESESDEM, T::HEQUIV},
        // 4 PSISTEMA
        {T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL,
         T::CENERGIA, T::CMANUT, T::CVARIAVEL},
        // 5 JUROS
        {T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::CVARIAVEL},
        // 6 PAGUA
        {T::FRCREDE, T::CREDEELETRICA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT,
         T::FRC, T::CFIXO},
        // 7 AREA
        {T::FRC, T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT,
         T::CVARIAVEL},
        // 8 HDIA
        {T::FRCREDE, T::CREDEELETRICA, T::MESESDEM, T::DANUAL, T::FRC, T::CUSTOAGUA, T::CFIXO},
    }};
    return cases;
}

const std::array<std::vector<Term>, factorCount>& dieselLevelIndependent() {
    static const std::array<std::vector<Term>, factorCount> cases = {{
        // 0 ETC
        {T::DieselCENERGIA, T::CMANUT, T::FRC, T::DieselCFIXO},
        // 1 MESESOP: the level enters both the fuel and the water cost
        {T::FRC, T::DieselCFIXO},
        // 2 VUTIL
        {T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
        // 3 POTENCIA
        {T::FRC, T::CUSTOAGUA, T::DieselCFIXO},
        // 4 PSISTEMA
        {T::FRC, T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
        // 5 JUROS
        {T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
        // 6 PAGUA
        {T::DieselCENERGIA, T::CMANUT, T::FRC, T::DieselCFIXO},
        // 7 AREA: nothing depends on the level, every row gets the same fixed and total cost
        {T::FRC, T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
        // 8 HDIA
        {T::FRC, T::CUSTOAGUA, T::DieselCFIXO},
    }};
    return cases;
}

// The whole model of `motor`, all of its terms.
CostTerms wholeModel(Motor motor, const CostInputs& in) {
    return motor == Motor::Electric ? evaluateCosts(in) : evaluateDieselCosts(in);
}

// Every term of one level: the model evaluated with the level's value in factor k's place.
CostTerms evaluateLevel(Motor motor, Factor k, CostInputs& in, double level) {
    in.*factorMember(k) = level;
    return wholeModel(motor, in);
}

std::string_view valueColumn(Factor k) {
    return factorInfo(k).valueColumn;
}

// The level rows the walk uses, 1..min(levelCount, rows), as the user sees them.
int usedRows(const Table& table, int levelCount) {
    return std::min(levelCount, table.shownRowCount());
}

// A blank level would be computed as level 0, a result nobody asked for; so would the row that opening the
// project starts to insert into an empty table. The first such level, or nullopt when every used row holds
// a value (a typed 0 is a value).
std::optional<int> firstBlankLevel(const Table& table, Factor k, int levelCount) {
    if (table.shownRowCount() == 0)
        return 1;
    for (int row = 0; row < usedRows(table, levelCount); ++row)
        if (!table.shownRowValue(row, valueColumn(k)))
            return row + 1;
    return std::nullopt;
}

// The columns of factor k's table the sweep of `motor` writes, and the terms they hold.
struct Write {
    std::string_view column;
    Term term;
};

std::vector<Write> writes(Motor motor, Factor k) {
    std::vector<Write> out;
    for (const ResultColumn& c : resultColumns(k))
        if (c.writtenBy(motor))
            out.push_back(Write{c.column, *termNamed(c.term)});
    return out;
}

// `done` counts the level rows stored so far (in memory while the batch lasts); `levels` gets the terms of
// each row as it is computed.
void walkRows(Table& table, int levelCount, Motor motor, Factor k, CostInputs& in, int& done,
              std::vector<LevelTerms>& levels) {
    table.first();
    // The rows were checked before the walk; a table without rows has no level to compute.
    if (table.recordCount() == 0)
        return;
    const std::vector<Write> columns = writes(motor, k);
    for (int level = 0; level < levelCount; ++level) {
        table.edit();
        const double value = table.asFloat(valueColumn(k));
        const CostTerms row = evaluateLevel(motor, k, in, value);
        for (const Write& w : columns)
            table.setFloat(w.column, termValue(row, w.term));
        // When the table has fewer rows than levels, the remaining levels compute the last row again.
        const auto index = static_cast<std::size_t>(table.currentIndex());
        if (index >= levels.size())
            levels.resize(index + 1);
        levels[index] = LevelTerms{value, row};
        if (!table.eof()) {
            table.next();
            done = std::min(level + 1, table.recordCount());
        }
    }
}

// The terms every sweep evaluates before its factor is looked at: a fault in one of them stops the sweep
// before the levels are checked.
CostTerms commonTerms(Motor motor, const CostInputs& in) {
    CostTerms terms;
    evaluateTerm(Term::MOBRA, in, terms);
    if (motor == Motor::Electric)
        evaluateTerm(Term::TCONSUMO, in, terms);
    return terms;
}

// Then the terms of factor k that do not depend on the level, in the case's order: a fault in one of them
// stops the sweep before anything is written, and names the same term whichever level would meet it first.
void checkLevelIndependentTerms(Motor motor, Factor k, const CostInputs& in) {
    CostTerms terms = commonTerms(motor, in);
    const auto& cases = motor == Motor::Electric ? electricLevelIndependent() : dieselLevelIndependent();
    for (Term t : cases[static_cast<std::size_t>(factorIndex(k))])
        evaluateTerm(t, in, terms);
}

// The walk shared by both motors. A level's terms are all evaluated before any of its columns is set, so a
// level that fails leaves its row as it was; the levels before it keep their new results (each was stored
// by the move to the next row).
SweepResult walk(ProjectTables& project, Motor motor, Factor k, int levelCount, CostInputs in) {
    checkLevelIndependentTerms(motor, k, in);

    Table& table = project.factorTable(k);
    // The rows are stored as the walk moves on, and the file is written once at the end: what the levels
    // before a failing one computed is written all the same. When that write fails, the StorageError
    // leaves here and nothing was written.
    table.beginBatch();
    int done = 0;
    std::vector<LevelTerms> levels;
    std::optional<QString> failure;
    try {
        walkRows(table, levelCount, motor, k, in, done, levels);
    } catch (const ArithmeticError& e) {
        failure = QString::fromUtf8(e.what());
    } catch (const DatabaseError& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        table.endBatch();
        throw;
    }
    table.endBatch();
    if (failure)
        return {SweepStatus::Failed, *failure, done, {}};
    levels.resize(static_cast<std::size_t>(done));
    return {SweepStatus::Completed, {}, done, std::move(levels)};
}

template <typename Body> SweepResult guarded(Body body) {
    try {
        return body();
    } catch (const ArithmeticError& e) {
        return {SweepStatus::Failed, QString::fromUtf8(e.what())};
    } catch (const DatabaseError& e) {
        return {SweepStatus::Failed, QString::fromUtf8(e.what())};
    }
}

// The checks both motors make after their own, then the walk.
SweepResult walkChecked(ProjectTables& project, Motor motor, std::optional<Factor> factor, int levelCount,
                        const CostInputs& in) {
    if (std::optional<SweepResult> refused = refusalBeforeWalk(project, motor, factor, levelCount, in))
        return std::move(*refused);
    return walk(project, motor, *factor, levelCount, in);
}

} // namespace

std::optional<SweepResult> refusalBeforeWalk(const ProjectTables& project, Motor motor,
                                             std::optional<Factor> factor, int levelCount,
                                             const CostInputs& in) {
    // A fault in the labour cost or the consumption tariff is said before the levels are looked at.
    commonTerms(motor, in);
    if (!factor)
        return SweepResult{SweepStatus::NoFactor, {}};
    const Factor k = *factor;
    if (const std::optional<int> level = firstBlankLevel(project.factorTable(k), k, levelCount))
        return SweepResult{SweepStatus::Refused, blankLevelMessage(k, *level)};
    return std::nullopt;
}

QString blankLevelMessage(Factor k, int level) {
    return QString::fromUtf8("O nível %1 de %2 está vazio.")
        .arg(QString::number(level), uiText(factorInfo(k).choiceText));
}

std::vector<CostTerms> evaluateLevels(Motor motor, Factor k, const CostInputs& base,
                                      const std::vector<double>& levels) {
    CostInputs in = base;
    checkLevelIndependentTerms(motor, k, in);
    std::vector<CostTerms> out;
    out.reserve(levels.size());
    for (double level : levels)
        out.push_back(evaluateLevel(motor, k, in, level));
    return out;
}

std::vector<double> levelValues(const Table& table, Factor k, int levelCount) {
    if (const std::optional<int> level = firstBlankLevel(table, k, levelCount))
        throw DatabaseError(blankLevelMessage(k, *level).toStdString());
    std::vector<double> out;
    for (int row = 0; row < usedRows(table, levelCount); ++row)
        out.push_back(table.shownRowValue(row, valueColumn(k)).value_or(0.0));
    return out;
}

SweepResult runElectricSweep(ProjectTables& project, std::optional<Factor> k, int levelCount,
                             bool tariffChosen) {
    if (!tariffChosen)
        return {SweepStatus::Refused, QString::fromUtf8(msgEscolhaTarifa)};
    return guarded([&]() -> SweepResult {
        // The installation values the model cannot do without; a zero is a value where their rule lets it
        // be one (an ICMS of 0: an exempt farm).
        const Table& m = project.mainTable();
        for (std::string_view name : {column::FPOTENCIA, column::PREDEELET, column::ICMS})
            if (m.isBlank(name) ||
                (m.asFloat(name) == 0 && !findRule(RuleScope::ElectricMotor, name)->zeroAllowed))
                return {SweepStatus::Refused, missingValueMessage(valueName(RuleScope::ElectricMotor, name))};
        const CostInputs in = readCostInputs(project);
        return walkChecked(project, Motor::Electric, k, levelCount, in);
    });
}

SweepResult runDieselSweep(ProjectTables& project, std::optional<Factor> k, int levelCount) {
    return guarded([&]() -> SweepResult {
        const CostInputs in = readCostInputs(project);
        return walkChecked(project, Motor::Diesel, k, levelCount, in);
    });
}

} // namespace jaravel
