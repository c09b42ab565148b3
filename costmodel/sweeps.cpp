#include "sweeps.h"

#include "columns.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace jaravel {

namespace {

struct Write {
    std::string_view target; // the column written
    Term term;
};

// One sweep case: the terms that do not depend on the level (evaluated once before the walk, in this order),
// the terms evaluated for every level (in this order), and the columns written per level (in this order).
struct SweepCase {
    std::vector<Term> once;
    std::vector<Term> perLevel;
    std::vector<Write> writes;
};

using T = Term;

// MESESDEM, HEQUIV and FRCREDE are intermediate terms: each sits just before the first term that needs it.
const std::array<SweepCase, factorCount>& electricCases() {
    static const std::array<SweepCase, factorCount> cases = {{
        // 0 ETC
        {{T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::FRCREDE, T::CREDEELETRICA,
          T::FRC, T::CFIXO},
         {T::CUSTOAGUA, T::CVARIAVEL, T::CTOTAL},
         {{column::CUSTOAGUA, T::CUSTOAGUA}, {column::CVARIAVEL, T::CVARIAVEL}, {column::CTOTAL, T::CTOTAL}}},
        // 1 MESESOP: the months table names the water cost CAGUA
        {{T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CFIXO, T::HEQUIV},
         {T::MESESDEM, T::DANUAL, T::CANUAL, T::CENERGIA, T::CMANUT, T::CUSTOAGUA, T::CVARIAVEL, T::CTOTAL},
         {{column::DANUAL, T::DANUAL},
          {column::CANUAL, T::CANUAL},
          {column::CENERGIA, T::CENERGIA},
          {column::CMANUT, T::CMANUT},
          {column::CAGUA, T::CUSTOAGUA},
          {column::CVARIAVEL, T::CVARIAVEL},
          {column::CTOTAL, T::CTOTAL}}},
        // 2 VUTIL: the network cost does not depend on the level but is written in every row
        {{T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CFIXO, T::CTOTAL},
         {{column::CREDEELETRICA, T::CREDEELETRICA},
          {column::FRC, T::FRC},
          {column::CFIXO, T::CFIXO},
          {column::CTOTAL, T::CTOTAL}}},
        // 3 POTENCIA
        {{T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CUSTOAGUA, T::CFIXO, T::MESESDEM, T::HEQUIV},
         {T::DANUAL, T::CANUAL, T::CENERGIA, T::CMANUT, T::CVARIAVEL, T::CTOTAL},
         {{column::DANUAL, T::DANUAL},
          {column::CANUAL, T::CANUAL},
          {column::CENERGIA, T::CENERGIA},
          {column::CMANUT, T::CMANUT},
          {column::CVARIAVEL, T::CVARIAVEL},
          {column::CTOTAL, T::CTOTAL}}},
        // 4 PSISTEMA
        {{T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL,
          T::CENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::CFIXO, T::CTOTAL},
         {{column::CFIXO, T::CFIXO}, {column::CTOTAL, T::CTOTAL}}},
        // 5 JUROS
        {{T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::FRCREDE, T::CREDEELETRICA, T::FRC, T::CFIXO, T::CTOTAL},
         {{column::FRC, T::FRC},
          {column::CFIXO, T::CFIXO},
          {column::CREDEELETRICA, T::CREDEELETRICA},
          {column::CTOTAL, T::CTOTAL}}},
        // 6 PAGUA
        {{T::FRCREDE, T::CREDEELETRICA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT,
          T::FRC, T::CFIXO},
         {T::CUSTOAGUA, T::CVARIAVEL, T::CTOTAL},
         {{column::CUSTOAGUA, T::CUSTOAGUA}, {column::CVARIAVEL, T::CVARIAVEL}, {column::CTOTAL, T::CTOTAL}}},
        // 7 AREA: the table's MOBRA column is never written
        {{T::FRC, T::CUSTOAGUA, T::MESESDEM, T::DANUAL, T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT,
          T::CVARIAVEL},
         {T::FRCREDE, T::CREDEELETRICA, T::CFIXO, T::CTOTAL},
         {{column::CREDEELETRICA, T::CREDEELETRICA}, {column::CFIXO, T::CFIXO}, {column::CTOTAL, T::CTOTAL}}},
        // 8 HDIA
        {{T::FRCREDE, T::CREDEELETRICA, T::MESESDEM, T::DANUAL, T::FRC, T::CUSTOAGUA, T::CFIXO},
         {T::HEQUIV, T::CANUAL, T::CENERGIA, T::CMANUT, T::CVARIAVEL, T::CTOTAL},
         {{column::CANUAL, T::CANUAL},
          {column::CENERGIA, T::CENERGIA},
          {column::CMANUT, T::CMANUT},
          {column::CVARIAVEL, T::CVARIAVEL},
          {column::CTOTAL, T::CTOTAL}}},
    }};
    return cases;
}

// The diesel model has no demand, consumption or network terms: DANUAL, CANUAL and CREDEELETRICA are never
// written.
const std::array<SweepCase, factorCount>& dieselCases() {
    static const std::array<SweepCase, factorCount> cases = {{
        // 0 ETC
        {{T::DieselCENERGIA, T::CMANUT, T::FRC, T::DieselCFIXO},
         {T::CUSTOAGUA, T::CVARIAVEL, T::CTOTAL},
         {{column::CUSTOAGUA, T::CUSTOAGUA}, {column::CVARIAVEL, T::CVARIAVEL}, {column::CTOTAL, T::CTOTAL}}},
        // 1 MESESOP: the level enters both the fuel and the water cost
        {{T::FRC, T::DieselCFIXO},
         {T::DieselCENERGIA, T::CMANUT, T::CUSTOAGUA, T::CVARIAVEL, T::CTOTAL},
         {{column::CENERGIA, T::DieselCENERGIA},
          {column::CMANUT, T::CMANUT},
          {column::CAGUA, T::CUSTOAGUA},
          {column::CVARIAVEL, T::CVARIAVEL},
          {column::CTOTAL, T::CTOTAL}}},
        // 2 VUTIL
        {{T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::FRC, T::DieselCFIXO, T::CTOTAL},
         {{column::FRC, T::FRC}, {column::CFIXO, T::DieselCFIXO}, {column::CTOTAL, T::CTOTAL}}},
        // 3 POTENCIA
        {{T::FRC, T::CUSTOAGUA, T::DieselCFIXO},
         {T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL, T::CTOTAL},
         {{column::CENERGIA, T::DieselCENERGIA},
          {column::CMANUT, T::CMANUT},
          {column::CVARIAVEL, T::CVARIAVEL},
          {column::CTOTAL, T::CTOTAL}}},
        // 4 PSISTEMA
        {{T::FRC, T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::DieselCFIXO, T::CTOTAL},
         {{column::CFIXO, T::DieselCFIXO}, {column::CTOTAL, T::CTOTAL}}},
        // 5 JUROS
        {{T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::FRC, T::DieselCFIXO, T::CTOTAL},
         {{column::FRC, T::FRC}, {column::CFIXO, T::DieselCFIXO}, {column::CTOTAL, T::CTOTAL}}},
        // 6 PAGUA
        {{T::DieselCENERGIA, T::CMANUT, T::FRC, T::DieselCFIXO},
         {T::CUSTOAGUA, T::CVARIAVEL, T::CTOTAL},
         {{column::CUSTOAGUA, T::CUSTOAGUA}, {column::CVARIAVEL, T::CVARIAVEL}, {column::CTOTAL, T::CTOTAL}}},
        // 7 AREA: nothing depends on the level, every row gets the same fixed and total cost
        {{T::FRC, T::CUSTOAGUA, T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL},
         {T::DieselCFIXO, T::CTOTAL},
         {{column::CFIXO, T::DieselCFIXO}, {column::CTOTAL, T::CTOTAL}}},
        // 8 HDIA
        {{T::FRC, T::CUSTOAGUA, T::DieselCFIXO},
         {T::DieselCENERGIA, T::CMANUT, T::CVARIAVEL, T::CTOTAL},
         {{column::CENERGIA, T::DieselCENERGIA},
          {column::CMANUT, T::CMANUT},
          {column::CVARIAVEL, T::CVARIAVEL},
          {column::CTOTAL, T::CTOTAL}}},
    }};
    return cases;
}

// The input field that holds factor k's value, indexed by the factor's place in the list.
constexpr std::array<double CostInputs::*, factorCount> factorField = {
    &CostInputs::ETC,      &CostInputs::MESESOP,  &CostInputs::VUTIL,
    &CostInputs::POTENCIA, &CostInputs::PSISTEMA, &CostInputs::JUROS,
    &CostInputs::PAGUA,    &CostInputs::AREA,     &CostInputs::HDIA,
};

// The level-dependent terms of one level, from the terms evaluated once.
CostTerms evaluateLevel(const SweepCase& c, Factor k, CostInputs& in, double level, const CostTerms& once) {
    in.*factorField[static_cast<std::size_t>(factorIndex(k))] = level;
    CostTerms row = once;
    for (Term t : c.perLevel)
        evaluateTerm(t, in, row);
    return row;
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

// `done` counts the level rows stored so far (in memory while the batch lasts).
void walkRows(Table& table, int levelCount, const SweepCase& sweepCase, Factor k, CostInputs& in,
              const CostTerms& terms, int& done) {
    table.first();
    // The rows were checked before the walk; a table without rows has no level to compute.
    if (table.recordCount() == 0)
        return;
    for (int level = 0; level < levelCount; ++level) {
        table.edit();
        const CostTerms row = evaluateLevel(sweepCase, k, in, table.asFloat(valueColumn(k)), terms);
        for (const Write& w : sweepCase.writes)
            table.setFloat(w.target, termValue(row, w.term));
        // When the table has fewer rows than levels, the remaining levels compute the last row again.
        if (!table.eof()) {
            table.next();
            done = std::min(level + 1, table.recordCount());
        }
    }
}

// The walk shared by both motors. A level's terms are all evaluated before any of its columns is set, so a
// level that fails leaves its row as it was; the levels before it keep their new results (each was stored
// by the move to the next row).
SweepResult walk(ProjectTables& project, Factor k, int levelCount, const SweepCase& sweepCase, CostInputs in,
                 CostTerms terms) {
    for (Term t : sweepCase.once)
        evaluateTerm(t, in, terms);

    Table& table = project.factorTable(k);
    // The rows are stored as the walk moves on, and the file is written once at the end: what the levels
    // before a failing one computed is written all the same. When that write fails, the StorageError
    // leaves here and nothing was written.
    table.beginBatch();
    int done = 0;
    std::optional<QString> failure;
    try {
        walkRows(table, levelCount, sweepCase, k, in, terms, done);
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
        return {SweepStatus::Failed, *failure, done};
    return {SweepStatus::Completed, {}, done};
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

const SweepCase& sweepCase(Motor motor, Factor k) {
    return (motor == Motor::Electric ? electricCases()
                                     : dieselCases())[static_cast<std::size_t>(factorIndex(k))];
}

// The checks both motors make after their own, then the walk.
SweepResult walkChecked(ProjectTables& project, Motor motor, std::optional<Factor> factor, int levelCount,
                        const CostInputs& in, const CostTerms& terms) {
    if (!factor)
        return {SweepStatus::NoFactor, {}};
    const Factor k = *factor;
    if (const std::optional<int> level = firstBlankLevel(project.factorTable(k), k, levelCount))
        return {SweepStatus::Refused, blankLevelMessage(k, *level)};
    return walk(project, k, levelCount, sweepCase(motor, k), in, terms);
}

// The terms every case evaluates before the case is chosen.
CostTerms commonTerms(Motor motor, const CostInputs& in) {
    CostTerms terms;
    evaluateTerm(Term::MOBRA, in, terms);
    if (motor == Motor::Electric)
        evaluateTerm(Term::TCONSUMO, in, terms);
    return terms;
}

} // namespace

QString blankLevelMessage(Factor k, int level) {
    return QString::fromUtf8("O nível %1 de %2 está vazio.")
        .arg(QString::number(level), uiText(factorInfo(k).choiceText));
}

std::vector<CostTerms> evaluateLevels(Motor motor, Factor k, const CostInputs& base,
                                      const std::vector<double>& levels) {
    const SweepCase& c = sweepCase(motor, k);
    CostInputs in = base;
    CostTerms terms = commonTerms(motor, in);
    for (Term t : c.once)
        evaluateTerm(t, in, terms);
    std::vector<CostTerms> out;
    out.reserve(levels.size());
    for (double level : levels)
        out.push_back(evaluateLevel(c, k, in, level, terms));
    return out;
}

CostInputs readCostInputs(const ProjectTables& project) {
    using namespace column;
    const Table& m = project.mainTable();
    CostInputs in;
    in.MANUT = m.asFloat(MANUT);
    in.SALARIO = m.asFloat(SALARIO);
    in.NFUN = m.asFloat(NFUN);
    in.INSS = m.asFloat(INSS);
    in.FERIAS = m.asFloat(FERIAS);
    in.SAL13 = m.asFloat(SAL13);
    in.INSS13 = m.asFloat(INSS13);
    in.DIASMES = m.asFloat(DIASMES);
    in.TCONSUMOV = m.asFloat(TCONSUMOV);
    in.TCONSUMOA = m.asFloat(TCONSUMOA);
    in.TDEMANDAA = m.asFloat(TDEMANDAA);
    in.DESC = m.asFloat(DESC);
    in.HDESC = m.asFloat(HDESC);
    in.ICMS = m.asFloat(ICMS);
    in.FPOTENCIA = m.asFloat(FPOTENCIA);
    in.DISRELETRICA = m.asFloat(DISRELETRICA);
    in.PREDEELET = m.asFloat(PREDEELET);
    in.VURED = m.asFloat(VURED);
    in.MOTOR = m.asInteger(MOTOR);
    in.POLEO = m.asFloat(POLEO);
    in.CONSESPEC = m.asFloat(CONSESPEC);
    for (Factor k : allFactors)
        in.*factorField[static_cast<std::size_t>(factorIndex(k))] =
            project.factorTable(k).asFloat(valueColumn(k));
    return in;
}

SweepResult runElectricSweep(ProjectTables& project, std::optional<Factor> k, int levelCount,
                             bool tariffChosen) {
    if (!tariffChosen)
        return {SweepStatus::Refused, QString::fromUtf8(msgEscolhaTarifa)};
    return guarded([&]() -> SweepResult {
        const Table& m = project.mainTable();
        if (m.asFloat(column::FPOTENCIA) == 0 || m.asFloat(column::PREDEELET) == 0 ||
            m.asFloat(column::ICMS) == 0)
            return {SweepStatus::Refused, QString::fromUtf8(msgValoresIncompletos)};
        const CostInputs in = readCostInputs(project);
        const CostTerms terms = commonTerms(Motor::Electric, in);
        return walkChecked(project, Motor::Electric, k, levelCount, in, terms);
    });
}

SweepResult runDieselSweep(ProjectTables& project, std::optional<Factor> k, int levelCount) {
    return guarded([&]() -> SweepResult {
        const CostInputs in = readCostInputs(project);
        const CostTerms terms = commonTerms(Motor::Diesel, in);
        return walkChecked(project, Motor::Diesel, k, levelCount, in, terms);
    });
}

} // namespace jaravel
