/*
 * Runs electric and diesel cost sweeps against test projects and checks what ends up in the result
 * columns. The usual path is to fill a ProjectLayout with level rows, open it as an OpenProject,
 * run the sweep on its container, close the project and read the factor table back from its file.
 * Expected numbers come either from evaluating the whole model once per level or from worked
 * examples with printed decimals. Other groups check that refused or failed sweeps leave rows
 * untouched, how row count and requested level count interact, and how blank or pending values are
 * treated. Edits left pending in the main record are cancelled before the project is closed.
 */
#include "costmodel/sweeps.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <QFile>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace jaravel {
// This overload has to live in the namespace of Motor, because GoogleTest finds PrintTo by
// argument-dependent lookup. Without it, failure messages would show the motor in a generic form
// instead of by name.
void PrintTo(Motor m, std::ostream* os) {
    *os << (m == Motor::Electric ? "Electric" : "Diesel");
}
} // namespace jaravel

namespace {

// One entry point for both motors, so parameterized tests can take the motor as data. The tariff
// flag reaches the electric sweep only; the diesel call has no such argument and ignores it. An
// empty k stands for no factor chosen, and n is the number of levels asked for.
SweepResult runSweep(OpenProject& p, Motor motor, std::optional<Factor> k, int n, bool tariffChosen = true) {
    return motor == Motor::Electric ? runElectricSweep(p.container, k, n, tariffChosen)
                                    : runDieselSweep(p.container, k, n);
}

void setFactor(CostInputs& in, Factor k, double v) {
    // The order of these member pointers must follow factorIndex: 0 is ETC, 1 is MESESOP, up to 8
    // for HDIA. Swapping two entries would put a level into the wrong input and make the expected
    // values wrong without a compile error.
    double CostInputs::*fields[] = {&CostInputs::ETC,      &CostInputs::MESESOP,  &CostInputs::VUTIL,
                                    &CostInputs::POTENCIA, &CostInputs::PSISTEMA, &CostInputs::JUROS,
                                    &CostInputs::PAGUA,    &CostInputs::AREA,     &CostInputs::HDIA};
    in.*fields[factorIndex(k)] = v;
}

// The term a result column holds (the months table calls the water cost CAGUA).
double termOf(const CostTerms& t, const std::string& column) {
    if (column == "DANUAL")
        return t.DANUAL;
    if (column == "CANUAL")
        return t.CANUAL;
    if (column == "CENERGIA")
        return t.CENERGIA;
    if (column == "CMANUT")
        return t.CMANUT;
    if (column == "CAGUA" || column == "CUSTOAGUA")
        return t.CUSTOAGUA;
    if (column == "CVARIAVEL")
        return t.CVARIAVEL;
    if (column == "FRC")
        return t.FRC;
    if (column == "CREDEELETRICA")
        return t.CREDEELETRICA;
    if (column == "CFIXO")
        return t.CFIXO;
    if (column == "CTOTAL")
        return t.CTOTAL;
    // A column name not handled above marks the test as failed without stopping it, so the 0
    // returned next can't let a comparison pass unnoticed.
    ADD_FAILURE() << "unexpected column " << column;
    return 0;
}

// The result columns of a stored row that hold a value.
std::set<std::string> filledResults(const StoredRow& row, Factor k) {
    // Collects names rather than values, so a test can compare the whole set and catch both a
    // missing and an extra column. The row's number and the factor's own value are inputs and are
    // left out. A stored 0 counts as filled, because the test is whether the optional holds a
    // value.
    std::set<std::string> out;
    for (const auto& [column, value] : row)
        if (value && column != "FATOR" && column != factorInfo(k).valueColumn)
            out.insert(column);
    return out;
}

// Every table of the project as stored.
struct Snapshot {
    std::vector<StoredRow> main;
    std::array<std::vector<StoredRow>, factorCount> factors;
};

// Reads from the project's files, not from an open container, so two snapshots compare what was
// stored. The factor tables are indexed by the enum's value, the same index the layouts use for
// their rows.
Snapshot snapshot(const QString& mainFile) {
    Snapshot s;
    s.main = readTable(mainFile, mainTableColumns());
    for (Factor k : allFactors)
        s.factors[static_cast<std::size_t>(k)] = readFactorTable(mainFile, k);
    return s;
}

// Each of the eighteen cases: which columns a level receives. The values are checked against the whole
// model evaluated with the level's value.
struct CaseColumns {
    // The set is compared for equality with the filled columns, so it must be complete: leaving
    // out a column the sweep writes fails the test just as listing one it doesn't write.
    Motor motor;
    Factor k;
    std::set<std::string> written;
};

void PrintTo(const CaseColumns& c, std::ostream* os) {
    *os << (c.motor == Motor::Electric ? "Electric" : "Diesel") << factorIndex(c.k);
}

// The second level tried for each factor, in enum order; the first one comes from
// workedFactorValues. An entry in the wrong place would still compile but would feed, for example,
// a price in as a number of months.
constexpr std::array<double, factorCount> secondLevel = {4, 8, 15, 3, 5000, 10, 0.08, 20, 10};

// One entry per motor and factor. CTOTAL is in all of them, since each table receives a total. The
// diesel entries never list DANUAL, CANUAL or CREDEELETRICA, which the electric sweep alone
// writes. The operating months entries say CAGUA where the others say CUSTOAGUA. A change to what
// a sweep writes has to be made here and in the table layout read by resultColumns.
const std::vector<CaseColumns> caseColumns = {
    {Motor::Electric, Factor::Evapotranspiration, {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"}},
    {Motor::Electric,
     Factor::OperatingMonths,
     {"DANUAL", "CANUAL", "CENERGIA", "CMANUT", "CAGUA", "CVARIAVEL", "CTOTAL"}},
    {Motor::Electric, Factor::SystemLife, {"CREDEELETRICA", "FRC", "CFIXO", "CTOTAL"}},
    {Motor::Electric, Factor::MotorPower, {"DANUAL", "CANUAL", "CENERGIA", "CMANUT", "CVARIAVEL", "CTOTAL"}},
    {Motor::Electric, Factor::SystemPrice, {"CFIXO", "CTOTAL"}},
    {Motor::Electric, Factor::InterestRate, {"FRC", "CFIXO", "CREDEELETRICA", "CTOTAL"}},
    {Motor::Electric, Factor::WaterPrice, {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"}},
    {Motor::Electric, Factor::Area, {"CREDEELETRICA", "CFIXO", "CTOTAL"}},
    {Motor::Electric, Factor::HoursPerDay, {"CANUAL", "CENERGIA", "CMANUT", "CVARIAVEL", "CTOTAL"}},
    {Motor::Diesel, Factor::Evapotranspiration, {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"}},
    {Motor::Diesel, Factor::OperatingMonths, {"CENERGIA", "CMANUT", "CAGUA", "CVARIAVEL", "CTOTAL"}},
    {Motor::Diesel, Factor::SystemLife, {"FRC", "CFIXO", "CTOTAL"}},
    {Motor::Diesel, Factor::MotorPower, {"CENERGIA", "CMANUT", "CVARIAVEL", "CTOTAL"}},
    {Motor::Diesel, Factor::SystemPrice, {"CFIXO", "CTOTAL"}},
    {Motor::Diesel, Factor::InterestRate, {"FRC", "CFIXO", "CTOTAL"}},
    {Motor::Diesel, Factor::WaterPrice, {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"}},
    {Motor::Diesel, Factor::Area, {"CFIXO", "CTOTAL"}},
    {Motor::Diesel, Factor::HoursPerDay, {"CENERGIA", "CMANUT", "CVARIAVEL", "CTOTAL"}},
};

class SweepCases : public ::testing::TestWithParam<CaseColumns> {};

// Checks a sweep from both sides: the chosen table gains exactly the listed columns with the right
// values, while the main table and the other factor tables stay equal to the snapshot taken before
// the run.
TEST_P(SweepCases, WriteTheListedColumnsOfTheChosenTableOnly) {
    const auto& c = GetParam();
    const std::vector<double> levels = {workedFactorValues[static_cast<std::size_t>(c.k)],
                                        secondLevel[static_cast<std::size_t>(c.k)]};
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, levels);
    OpenProject p(layout);
    // Has to be taken before the sweep runs, as it is the reference for everything that must not
    // change.
    const Snapshot before = snapshot(p.mainFile);

    const SweepResult r = runSweep(p, c.motor, c.k, 2);
    ASSERT_EQ(r.status, SweepStatus::Completed) << r.message.toStdString();
    // The project is closed first, so the second snapshot reads the files as the sweep and the
    // close leave them.
    p.close();

    const Snapshot after = snapshot(p.mainFile);
    EXPECT_EQ(after.main, before.main);
    for (Factor other : allFactors) {
        // The swept table is skipped here because it is meant to change; its rows are checked
        // separately below.
        if (other != c.k) {
            EXPECT_EQ(after.factors[static_cast<std::size_t>(other)],
                      before.factors[static_cast<std::size_t>(other)])
                << "table of factor " << factorIndex(other) << " changed";
        }
    }

    const auto& rows = after.factors[static_cast<std::size_t>(c.k)];
    // Fatal on purpose: the loop below indexes levels by row number, so a different row count
    // would make its comparisons meaningless.
    ASSERT_EQ(rows.size(), 2u);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(filledResults(rows[i], c.k), c.written) << "row " << i;
        // FATOR numbers the rows from 1, so row index 0 must still hold 1 and index 1 must hold 2
        // after the sweep.
        EXPECT_EQ(rows[i].at("FATOR"), double(i + 1));
        CostInputs in = workedInputs();
        setFactor(in, c.k, levels[i]);
        // The reference is a full evaluation with just this one input replaced. The sweep may
        // compute fewer terms per level, but those it writes must agree with this within 1e-9.
        const CostTerms expected = c.motor == Motor::Electric ? evaluateCosts(in) : evaluateDieselCosts(in);
        for (const std::string& column : c.written)
            EXPECT_NEAR(*rows[i].at(column), termOf(expected, column), 1e-9) << column << " row " << i;
    }
}

// Exercises the calculation alone: no project is opened, and the levels are passed as plain
// numbers. The 1.5 gives each factor a fractional level too, including those such as months and
// years that a user would normally enter whole.
TEST_P(SweepCases, EvaluateLevelsWithoutTablesGivesTheWholeModel) {
    const auto& c = GetParam();
    const std::vector<double> levels = {secondLevel[static_cast<std::size_t>(c.k)], 1.5};
    const std::vector<CostTerms> terms = evaluateLevels(c.motor, c.k, workedInputs(), levels);
    ASSERT_EQ(terms.size(), levels.size());
    for (std::size_t i = 0; i < levels.size(); ++i) {
        CostInputs in = workedInputs();
        setFactor(in, c.k, levels[i]);
        const CostTerms expected = c.motor == Motor::Electric ? evaluateCosts(in) : evaluateDieselCosts(in);
        for (const std::string& column : c.written)
            EXPECT_NEAR(termOf(terms[i], column), termOf(expected, column), 1e-9) << column << " level " << i;
    }
}

// The sweep hands back every term of every row it used, bit for bit the whole model at the row's value:
// the record of the evaluation is made from them without reading the table again. Three levels over two
// rows: the last row is computed again and listed once.
TEST_P(SweepCases, ReturnEveryTermOfEveryRowUsed) {
    const auto& c = GetParam();
    const std::vector<double> levels = {workedFactorValues[static_cast<std::size_t>(c.k)],
                                        secondLevel[static_cast<std::size_t>(c.k)]};
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, levels);
    OpenProject p(layout);
    // Asks for three levels although the table has two rows, which is why both the count and the
    // list below must stop at 2.
    const SweepResult r = runSweep(p, c.motor, c.k, 3);
    ASSERT_EQ(r.status, SweepStatus::Completed) << r.message.toStdString();
    ASSERT_EQ(r.levelsDone, 2);
    ASSERT_EQ(r.levels.size(), 2u);
    for (std::size_t i = 0; i < levels.size(); ++i) {
        EXPECT_EQ(r.levels[i].value, levels[i]);
        CostInputs in = workedInputs();
        setFactor(in, c.k, levels[i]);
        const CostTerms expected = c.motor == Motor::Electric ? evaluateCosts(in) : evaluateDieselCosts(in);
        // Comparing bytes is stricter than comparing doubles with a tolerance: a different order
        // of operations that changes the last bit fails here. It also covers every member of
        // CostTerms, so the type must not gain padding bytes, whose content is not defined.
        EXPECT_EQ(std::memcmp(&r.levels[i].terms, &expected, sizeof expected), 0) << "level " << i + 1;
        // Reads the rows through the table that is still open and expects exact equality, because
        // the stored number and the returned term should be the same double.
        for (const std::string& column : c.written)
            EXPECT_EQ(p.container.factorTable(c.k).rowValue(static_cast<int>(i), column),
                      termOf(r.levels[i].terms, column))
                << column << " row " << i;
    }
}

// What the table layout says each motor's sweep writes is what it writes.
TEST_P(SweepCases, ResultColumnsStateTheColumnsWritten) {
    // Runs no sweep. It compares the layout's own statement with the same set that the stored rows
    // are compared with in the first test of this group, which ties the layout to the actual
    // writes.
    const auto& c = GetParam();
    std::set<std::string> stated;
    for (const ResultColumn& column : resultColumns(c.k))
        if (column.writtenBy(c.motor))
            stated.insert(std::string(column.column));
    EXPECT_EQ(stated, c.written);
}

// Builds names such as Electric0 and Diesel8 from motor and factor index. GoogleTest needs each
// name to be unique within the suite and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Sweeps, SweepCases, ::testing::ValuesIn(caseColumns), [](const auto& info) {
    return std::string(info.param.motor == Motor::Electric ? "Electric" : "Diesel") +
           std::to_string(factorIndex(info.param.k));
});

// The worked examples of the sweeps, to the printed decimals.
struct WorkedSweep {
    // Levels and expected values run in parallel, one pair per row. The tolerance is half a unit
    // of the last printed decimal: 5e-5 for four decimals, 5e-3 for two.
    const char* name;
    Motor motor;
    int tariff; // MOTOR of the main record
    Factor k;
    std::vector<double> levels;
    std::string column;
    std::vector<double> expected;
    double tolerance;
};

void PrintTo(const WorkedSweep& c, std::ostream* os) {
    *os << c.name;
}

// The examples can be checked against each other. At level 5, water is 5 * 60 = 300; adding
// 200.3209 gives the variable cost 500.3209, and the fixed cost 798.7101 brings the total to
// 1299.0310. Doubling the area from 5 to 10 halves CREDEELETRICA from 535.5151 to 267.7576. For
// diesel at 4 months, 415.90 plus the fixed 530.95 gives 946.85. A MOTOR value of 100 must give
// the same total as 1, which is 1317.6447 at level 5.
const std::vector<WorkedSweep> workedSweeps = {
    {"EtcWater",
     Motor::Electric,
     0,
     Factor::Evapotranspiration,
     {4, 5, 6},
     "CUSTOAGUA",
     {240, 300, 360},
     5e-3},
    {"EtcVariable",
     Motor::Electric,
     0,
     Factor::Evapotranspiration,
     {4, 5, 6},
     "CVARIAVEL",
     {440.3209, 500.3209, 560.3209},
     5e-5},
    {"EtcTotal",
     Motor::Electric,
     0,
     Factor::Evapotranspiration,
     {4, 5, 6},
     "CTOTAL",
     {1239.0310, 1299.0310, 1359.0310},
     5e-5},
    {"AreaNetwork",
     Motor::Electric,
     0,
     Factor::Area,
     {5, 10, 20},
     "CREDEELETRICA",
     {535.5151, 267.7576, 133.8788},
     5e-5},
    {"AreaFixed",
     Motor::Electric,
     0,
     Factor::Area,
     {5, 10, 20},
     "CFIXO",
     {1066.4676, 798.7101, 664.8313},
     5e-5},
    {"AreaTotal",
     Motor::Electric,
     0,
     Factor::Area,
     {5, 10, 20},
     "CTOTAL",
     {1566.7885, 1299.0310, 1165.1522},
     5e-5},
    {"MonthsTotal",
     Motor::Electric,
     0,
     Factor::OperatingMonths,
     {4, 6, 12},
     "CTOTAL",
     {1149.6393, 1299.0310, 1747.2060},
     5e-5},
    {"NoTariffYetUsesTariffA",
     Motor::Electric,
     100,
     Factor::Evapotranspiration,
     {4, 5, 6},
     "CTOTAL",
     {1257.6447, 1317.6447, 1377.6447},
     5e-5},
    {"TariffA", Motor::Electric, 1, Factor::Evapotranspiration, {5}, "CTOTAL", {1317.6447}, 5e-5},
    {"DieselMonthsEnergy",
     Motor::Diesel,
     0,
     Factor::OperatingMonths,
     {4, 6, 8},
     "CENERGIA",
     {160, 240, 320},
     5e-3},
    {"DieselMonthsMaintenance",
     Motor::Diesel,
     0,
     Factor::OperatingMonths,
     {4, 6, 8},
     "CMANUT",
     {16, 24, 32},
     5e-3},
    {"DieselMonthsWater",
     Motor::Diesel,
     0,
     Factor::OperatingMonths,
     {4, 6, 8},
     "CAGUA",
     {200, 300, 400},
     5e-3},
    {"DieselMonthsVariable",
     Motor::Diesel,
     0,
     Factor::OperatingMonths,
     {4, 6, 8},
     "CVARIAVEL",
     {415.90, 603.90, 791.90},
     5e-3},
    {"DieselMonthsTotal",
     Motor::Diesel,
     0,
     Factor::OperatingMonths,
     {4, 6, 8},
     "CTOTAL",
     {946.85, 1134.85, 1322.85},
     5e-3},
};

class WorkedSweeps : public ::testing::TestWithParam<WorkedSweep> {};

TEST_P(WorkedSweeps, StoreThePrintedValues) {
    const auto& c = GetParam();
    ProjectLayout layout;
    // The tariff is part of the layout, so it is already in the main record when the project
    // opens. The test of pending edits further down covers a value typed afterwards.
    layout.main["MOTOR"] = c.tariff;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, c.levels);
    OpenProject p(layout);
    ASSERT_EQ(runSweep(p, c.motor, c.k, static_cast<int>(c.levels.size())).status, SweepStatus::Completed);
    p.close();
    const auto rows = readFactorTable(p.mainFile, c.k);
    ASSERT_EQ(rows.size(), c.expected.size());
    // A result that was not written is read as -1, which is far from all the expected values, so a
    // blank shows up as a failed comparison of its row.
    for (std::size_t i = 0; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i].at(c.column).value_or(-1), c.expected[i], c.tolerance) << "row " << i;
}

INSTANTIATE_TEST_SUITE_P(Sweeps, WorkedSweeps, ::testing::ValuesIn(workedSweeps),
                         [](const auto& info) { return std::string(info.param.name); });

// Refusals of the electric sweep: nothing is written. The inputs are changed in the open record without
// storing it, since the sweep reads the current record as it stands.
struct SweepRefusal {
    // A case either withholds the tariff choice or blanks one column of the main record, never
    // both, so the expected message can be traced to a single cause.
    const char* name;
    const char* column; // main-record column left blank, or null
    bool tariffChosen;
    const char* message;
};

void PrintTo(const SweepRefusal& c, std::ostream* os) {
    *os << c.name;
}

class Refusals : public ::testing::TestWithParam<SweepRefusal> {};

// Leaves the factor's levels complete, so that the refusal can come only from the tariff flag or
// the blanked main-record column.
TEST_P(Refusals, WriteNothing) {
    const auto& c = GetParam();
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    OpenProject p(layout);
    if (c.column)
        p.container.mainTable().setValue(c.column, std::nullopt);
    const SweepResult r = runElectricSweep(p.container, Factor::Evapotranspiration, 2, c.tariffChosen);
    EXPECT_EQ(r.status, SweepStatus::Refused);
    EXPECT_EQ(r.message, QString::fromUtf8(c.message));
    // Drops the blank set above before the project is closed, so that the pending edit isn't
    // carried into the close.
    p.container.mainTable().cancel();
    p.close();
    for (const StoredRow& row : readFactorTable(p.mainFile, Factor::Evapotranspiration))
        EXPECT_TRUE(filledResults(row, Factor::Evapotranspiration).empty());
}

// Messages are compared in full, so a change to the label or unit of a column in the refusal text
// needs the same change here.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, Refusals,
    ::testing::Values(SweepRefusal{"NoTariffButton", nullptr, false, msgEscolhaTarifa},
                      SweepRefusal{"NoPowerFactor", "FPOTENCIA", true,
                                   "Valores Incompletos: falta Fator de potência medido (mínimo "
                                   "0,92)."},
                      SweepRefusal{"NoNetworkCost", "PREDEELET", true,
                                   "Valores Incompletos: falta custo da Rede Elétrica (R$/km)."},
                      SweepRefusal{"NoIcms", "ICMS", true, "Valores Incompletos: falta ICMS (%)."}),
    [](const auto& info) { return std::string(info.param.name); });

// Level 5 totals 1317.6447 with MOTOR 1 and 1299.0310 with MOTOR 0, so the stored total shows that
// the sweep took the typed tariff. Cancelling the main record afterwards must not undo the results
// already in the factor table.
TEST(Sweeps, PendingEditsOfTheMainRecordAreUsed) {
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {5});
    OpenProject p(layout);
    p.container.mainTable().setInteger("MOTOR", 1); // typed, not stored
    ASSERT_EQ(runElectricSweep(p.container, Factor::Evapotranspiration, 1, true).status,
              SweepStatus::Completed);
    p.container.mainTable().cancel();
    p.close();
    EXPECT_NEAR(*readFactorTable(p.mainFile, Factor::Evapotranspiration).at(0).at("CTOTAL"), 1317.6447, 5e-5);
}

class NoFactorChosen : public ::testing::TestWithParam<Motor> {};

// A missing factor has a status of its own, distinct from a refusal, and is not an error in the
// data. With nothing to sweep, the main table and all factor tables must read back unchanged for
// both motors.
TEST_P(NoFactorChosen, ComputesAndWritesNothing) {
    OpenProject p(ProjectLayout{});
    const Snapshot before = snapshot(p.mainFile);
    EXPECT_EQ(runSweep(p, GetParam(), std::nullopt, 3).status, SweepStatus::NoFactor);
    p.close();
    const Snapshot after = snapshot(p.mainFile);
    EXPECT_EQ(after.main, before.main);
    EXPECT_EQ(after.factors, before.factors);
}

INSTANTIATE_TEST_SUITE_P(Sweeps, NoFactorChosen, ::testing::Values(Motor::Electric, Motor::Diesel));

// The walk over the rows: fewer or more rows than levels, and no levels.
struct Walk {
    // The expected count is the smaller of rows and n, with a negative n taken as 0: 2 rows and 5
    // levels give 2, 4 rows and 2 levels give 2, and n = -1 gives 0.
    const char* name;
    Motor motor;
    int rows;
    int n;
    int computed; // rows that receive results, from the first
};

void PrintTo(const Walk& c, std::ostream* os) {
    *os << c.name;
}

class Walks : public ::testing::TestWithParam<Walk> {};

// Levels start at 3 and rise by 1, so the rows differ and a result written to the wrong row is
// noticed. The row count is checked after closing, which catches a sweep that appends rows to
// reach n.
TEST_P(Walks, ComputeTheFirstRowsAndAddNone) {
    const auto& c = GetParam();
    std::vector<double> levels;
    for (int i = 0; i < c.rows; ++i)
        levels.push_back(3 + i);
    ProjectLayout layout;
    layout.rows[0] = levelRows(Factor::Evapotranspiration, levels);
    OpenProject p(layout);
    const SweepResult r = runSweep(p, c.motor, Factor::Evapotranspiration, c.n);
    // Asking for zero or a negative number of levels also counts as completed, with no rows
    // computed.
    ASSERT_EQ(r.status, SweepStatus::Completed);
    EXPECT_EQ(r.levelsDone, c.computed);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::Evapotranspiration);
    ASSERT_EQ(static_cast<int>(rows.size()), c.rows);
    for (int i = 0; i < c.rows; ++i) {
        // Water cost is the level times 60 here, for both motors: the first row, level 3, must
        // hold 180. Rows past the computed ones must have no result at all, not a 0.
        if (i < c.computed)
            EXPECT_NEAR(rows[static_cast<std::size_t>(i)].at("CUSTOAGUA").value_or(-1),
                        levels[static_cast<std::size_t>(i)] * 60, 1e-9)
                << "row " << i;
        else
            EXPECT_TRUE(filledResults(rows[static_cast<std::size_t>(i)], Factor::Evapotranspiration).empty())
                << "row " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, Walks,
                         ::testing::Values(Walk{"OneLevelOneRow", Motor::Electric, 1, 1, 1},
                                           Walk{"FewerRowsThanLevels", Motor::Electric, 2, 5, 2},
                                           Walk{"DieselFewerRowsThanLevels", Motor::Diesel, 3, 8, 3},
                                           Walk{"MoreRowsThanLevels", Motor::Electric, 4, 2, 2},
                                           Walk{"DieselMoreRowsThanLevels", Motor::Diesel, 4, 3, 3},
                                           Walk{"ZeroLevels", Motor::Electric, 2, 0, 0},
                                           Walk{"NegativeLevels", Motor::Diesel, 2, -1, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A level that makes the model fail stops the sweep there; earlier levels keep their results and the
// failing level and those after it are left as they were.
struct ZeroLevel {
    // The failing row is counted from 0, so it equals the number of levels finished before it. The
    // message is matched by a part of its text, not in full.
    const char* name;
    Motor motor;
    Factor k;
    std::vector<double> levels;
    int failingRow;
    const char* messagePart;
};

void PrintTo(const ZeroLevel& c, std::ostream* os) {
    *os << c.name;
}

class ZeroLevels : public ::testing::TestWithParam<ZeroLevel> {};

TEST_P(ZeroLevels, FailAtThatLevel) {
    const auto& c = GetParam();
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(c.k)] = levelRows(c.k, c.levels);
    OpenProject p(layout);
    const SweepResult r = runSweep(p, c.motor, c.k, static_cast<int>(c.levels.size()));
    EXPECT_EQ(r.status, SweepStatus::Failed);
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.messagePart))) << r.message.toStdString();
    // For the levels 12, 10, 0 the failing row is 2: two levels are reported as done, and CTOTAL
    // must be present in rows 0 and 1 and absent in row 2.
    EXPECT_EQ(r.levelsDone, c.failingRow);
    p.close();
    const auto rows = readFactorTable(p.mainFile, c.k);
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        EXPECT_EQ(rows[static_cast<std::size_t>(i)].at("CTOTAL").has_value(), i < c.failingRow)
            << "row " << i;
}

// The zero is placed first, in the middle and last, to cover a failure with no earlier results and
// one with levels still to come. There is no diesel case for area, because the diesel sweep
// accepts an area of 0, as a later test shows.
INSTANTIATE_TEST_SUITE_P(
    Sweeps, ZeroLevels,
    ::testing::Values(
        ZeroLevel{"ElectricArea", Motor::Electric, Factor::Area, {5, 0, 20}, 1, "área igual a 0"},
        ZeroLevel{"ElectricRate", Motor::Electric, Factor::InterestRate, {12, 10, 0}, 2, "divisão por zero"},
        ZeroLevel{"ElectricLife", Motor::Electric, Factor::SystemLife, {0, 10}, 0, "do sistema"},
        ZeroLevel{"DieselLife", Motor::Diesel, Factor::SystemLife, {10, 0, 5}, 1, "do sistema"},
        ZeroLevel{"DieselRate", Motor::Diesel, Factor::InterestRate, {12, 0}, 1, "divisão por zero"}),
    [](const auto& info) { return std::string(info.param.name); });

// Opening a project starts inserting a record in an empty table. That blank record is not a level: the sweep
// refuses, and the table still has no row afterwards.
TEST(Sweeps, EmptyTableIsRefusedAndGetsNoRow) {
    ProjectLayout layout;
    // An explicit empty list gives the project a table without rows, which is the state in which
    // opening it begins an insertion.
    layout.rows[0] = std::vector<Row>{};
    OpenProject p(layout);
    const SweepResult r = runElectricSweep(p.container, Factor::Evapotranspiration, 3, true);
    EXPECT_EQ(r.status, SweepStatus::Refused);
    EXPECT_EQ(r.message, QString::fromUtf8("O nível 1 de Evapotranspiração (mm/dia) está vazio."));
    p.close();
    EXPECT_TRUE(readFactorTable(p.mainFile, Factor::Evapotranspiration).empty());
}

// Level rows left blank. A blank is not level 0: the sweep refuses before it writes anything and names the
// level; a typed 0 is a level, and rows beyond the levels used are not looked at. The rows are taken as the
// user sees them, with what was typed and not yet stored.
struct BlankLevels {
    // The cases fill this type by position, so a new field belongs at the end, with a default. The
    // typed value has a meaning only when typedRow is 0 or more; otherwise the empty value in a
    // case is just a placeholder.
    const char* name;
    Factor k;
    std::vector<std::optional<double>> stored; // the factor's column of each stored row; nullopt is blank
    int n;
    int typedRow = -1;                             // a row whose value the user changed without storing it
    std::optional<double> typedValue;              // what was typed there (nullopt: the value was erased)
    bool newRow = false;                           // a row being inserted at the end, nothing typed in it
    const char* refusal = nullptr;                 // the refusal text; null when the sweep computes
    std::vector<std::optional<double>> water = {}; // CUSTOAGUA of each row afterwards (factor 0 only)
};

void PrintTo(const BlankLevels& c, std::ostream* os) {
    *os << c.name;
}

const char* const etcLevel1 = "O nível 1 de Evapotranspiração (mm/dia) está vazio.";
const char* const etcLevel2 = "O nível 2 de Evapotranspiração (mm/dia) está vazio.";
const char* const etcLevel3 = "O nível 3 de Evapotranspiração (mm/dia) está vazio.";

// Several cases form pairs. Levels 4 and 5 with n = 5 complete, but the same two rows plus a new
// blank row are refused at level 3, since the row being inserted counts as a level. A blank third
// row is harmless when n is 2. A typed 0 yields a water cost of 0, which is a value and must not
// be stored as blank.
const std::vector<BlankLevels> blankLevelCases = {
    {"BlankSecondOfThree", Factor::Evapotranspiration, {4, std::nullopt, 6}, 3, -1, {}, false, etcLevel2},
    {"BlankFirst", Factor::Evapotranspiration, {std::nullopt, 5}, 2, -1, {}, false, etcLevel1},
    {"EmptyTable", Factor::Evapotranspiration, {}, 3, -1, {}, false, etcLevel1},
    {"BlankLastOfFewerRowsThanLevels",
     Factor::Evapotranspiration,
     {4, std::nullopt},
     5,
     -1,
     {},
     false,
     etcLevel2},
    {"AreaNamesItsFactor",
     Factor::Area,
     {5, std::nullopt, 20},
     3,
     -1,
     {},
     false,
     "O nível 2 de Tamanho da área (ha) está vazio."},
    {"ValueErasedNotYetStored", Factor::Evapotranspiration, {4, 5, 6}, 3, 1, std::nullopt, false, etcLevel2},
    {"NewRowLeftBlank", Factor::Evapotranspiration, {4, 5}, 3, -1, {}, true, etcLevel3},
    {"TypedZeroIsALevel", Factor::Evapotranspiration, {4, 0, 6}, 3, -1, {}, false, nullptr, {240, 0, 360}},
    {"FewerRowsThanLevelsAllFilled",
     Factor::Evapotranspiration,
     {4, 5},
     5,
     -1,
     {},
     false,
     nullptr,
     {240, 300}},
    {"BlankRowBeyondTheLevels",
     Factor::Evapotranspiration,
     {4, 5, std::nullopt},
     2,
     -1,
     {},
     false,
     nullptr,
     {240, 300, std::nullopt}},
    {"ValueTypedNotYetStored",
     Factor::Evapotranspiration,
     {4, std::nullopt, 6},
     3,
     1,
     5,
     false,
     nullptr,
     {240, 300, 360}},
};

// The motor is a separate parameter, so each case runs for both motors with the same expected text
// and water costs.
class BlankLevelCases : public ::testing::TestWithParam<std::tuple<Motor, BlankLevels>> {};

// Uses a non-fatal check because GoogleTest's ASSERT macros can't be used in a function that
// returns a value.
QByteArray fileBytes(const QString& fileName) {
    QFile f(fileName);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << fileName.toStdString();
    return f.readAll();
}

TEST_P(BlankLevelCases, AreRefusedBeforeAnythingIsWritten) {
    const auto& [motor, c] = GetParam();
    const std::string column(factorInfo(c.k).valueColumn);
    std::vector<Row> rows;
    for (std::size_t i = 0; i < c.stored.size(); ++i) {
        Row row{{"FATOR", double(i + 1)}};
        // A blank level is made by leaving the column out of the row, not by storing 0, which
        // would be a level.
        if (c.stored[i])
            row[column] = *c.stored[i];
        rows.push_back(row);
    }
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(c.k)] = rows;
    OpenProject p(layout);
    Table& table = p.container.factorTable(c.k);
    // Types or erases a value and leaves the row in edit mode. Nothing is posted, so the file
    // still has the old value while the table shows the new one.
    if (c.typedRow >= 0) {
        table.moveTo(c.typedRow);
        table.edit();
        table.setValue(column, c.typedValue);
    }
    if (c.newRow)
        table.append();
    const QString fileName = table.fileName();
    // The bytes, the mode and the cursor are recorded after the edits above, so any difference
    // found later comes from the sweep and not from the preparation.
    const QByteArray before = fileBytes(fileName);
    const Table::Mode mode = table.mode();
    const int current = table.currentIndex();

    const SweepResult r = runSweep(p, motor, c.k, c.n);
    if (c.refusal) {
        EXPECT_EQ(r.status, SweepStatus::Refused);
        EXPECT_EQ(r.message, QString::fromUtf8(c.refusal));
        EXPECT_EQ(r.levelsDone, 0);
        // Comparing raw bytes also catches a write that puts back the same values, which reading
        // the rows again would miss.
        EXPECT_EQ(fileBytes(fileName), before);
        // The cursor and what the user typed stay where they were.
        EXPECT_EQ(table.mode(), mode);
        EXPECT_EQ(table.currentIndex(), current);
        if (c.typedRow >= 0) {
            // The user's typed value, or the erasure, must still be what the table shows after a
            // refusal, so the user can correct the blank and go on.
            EXPECT_EQ(table.shownRowValue(c.typedRow, column), c.typedValue);
        }
        return;
    }
    ASSERT_EQ(r.status, SweepStatus::Completed) << r.message.toStdString();
    // The typed cases change an existing row, and no computing case inserts one, so the stored row
    // count is the right limit: 5 levels over 2 rows give 2, and 2 levels over 3 rows give 2.
    EXPECT_EQ(r.levelsDone, std::min<int>(c.n, static_cast<int>(c.stored.size())));
    p.close();
    const auto after = readFactorTable(p.mainFile, c.k);
    ASSERT_EQ(after.size(), c.water.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        const std::optional<double> water = after[i].at("CUSTOAGUA");
        // Fatal, so that the expected value below is not read when one side is blank and the other
        // is not.
        ASSERT_EQ(water.has_value(), c.water[i].has_value()) << "row " << i;
        if (water) {
            EXPECT_NEAR(*water, *c.water[i], 1e-9) << "row " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sweeps, BlankLevelCases,
                         ::testing::Combine(::testing::Values(Motor::Electric, Motor::Diesel),
                                            ::testing::ValuesIn(blankLevelCases)),
                         [](const auto& info) {
                             // Names join motor and case, for example ElectricBlankFirst; the
                             // motor is needed because each case appears twice in the suite.
                             return std::string(std::get<0>(info.param) == Motor::Electric ? "Electric"
                                                                                           : "Diesel") +
                                    std::get<1>(info.param).name;
                         });

// The checks made before this one come first: an electric sweep without a tariff is refused for that.
TEST(Sweeps, TariffIsCheckedBeforeBlankLevels) {
    // The same empty table is used for three calls, each of which would be refused for a blank
    // level 1 if nothing else came first. The tariff is reported first, then the blank ICMS, and
    // with no factor chosen the levels don't matter at all.
    ProjectLayout layout;
    layout.rows[0] = std::vector<Row>{};
    OpenProject p(layout);
    EXPECT_EQ(runElectricSweep(p.container, Factor::Evapotranspiration, 2, false).message,
              QString::fromUtf8(msgEscolhaTarifa));
    p.container.mainTable().setValue("ICMS", std::nullopt);
    EXPECT_EQ(runElectricSweep(p.container, Factor::Evapotranspiration, 2, true).message,
              QString::fromUtf8("Valores Incompletos: falta ICMS (%)."));
    // Restores ICMS, so that the last call has a complete main record and its result depends only
    // on the absent factor.
    p.container.mainTable().cancel();
    EXPECT_EQ(runElectricSweep(p.container, std::nullopt, 2, true).status, SweepStatus::NoFactor);
}

// The zero is in a factor that is not being swept, so it affects all levels alike. It is a typed
// value and not a blank, hence a failure instead of a refusal, and even the first level must get
// no results.
TEST(Sweeps, ZeroSingleValueFailsBeforeAnyRowIsWritten) {
    ProjectLayout layout;
    layout.rows[5] = levelRows(Factor::InterestRate, {0}); // JUROS
    layout.rows[0] = levelRows(Factor::Evapotranspiration, {4, 5});
    OpenProject p(layout);
    EXPECT_EQ(runDieselSweep(p.container, Factor::Evapotranspiration, 2).status, SweepStatus::Failed);
    p.close();
    for (const StoredRow& row : readFactorTable(p.mainFile, Factor::Evapotranspiration))
        EXPECT_TRUE(filledResults(row, Factor::Evapotranspiration).empty());
}

// MOBRA is in the area table but is not among the columns a sweep writes. One row starts with 77
// and the other without a value, so the test catches both overwriting the number and filling the
// blank with 0.
TEST(Sweeps, AreaLeavesTheLabourColumnAlone) {
    ProjectLayout layout;
    layout.rows[7] = {{{"FATOR", 1}, {"AREA", 5}, {"MOBRA", 77}}, {{"FATOR", 2}, {"AREA", 10}}};
    OpenProject p(layout);
    ASSERT_EQ(runElectricSweep(p.container, Factor::Area, 2, true).status, SweepStatus::Completed);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::Area);
    EXPECT_EQ(rows[0].at("MOBRA"), 77.0);
    EXPECT_FALSE(rows[1].at("MOBRA").has_value());
}

// CREDEELETRICA must be 267.7576 for the lives 5, 10 and 20 alike: the same value as in the worked
// example for an area of 10. FRC and CFIXO do follow the level, which shows that the rows were
// computed separately.
TEST(Sweeps, LifeLevelsShareTheNetworkCost) {
    ProjectLayout layout;
    layout.rows[2] = levelRows(Factor::SystemLife, {5, 10, 20});
    OpenProject p(layout);
    ASSERT_EQ(runElectricSweep(p.container, Factor::SystemLife, 3, true).status, SweepStatus::Completed);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::SystemLife);
    for (const StoredRow& row : rows)
        EXPECT_NEAR(*row.at("CREDEELETRICA"), 267.7576, 5e-5);
    EXPECT_NE(rows[0].at("FRC"), rows[1].at("FRC"));
    EXPECT_NE(rows[1].at("CFIXO"), rows[2].at("CFIXO"));
}

// The 11 and 22 are put in the row beforehand as recognizable values. A diesel sweep must neither
// clear nor replace them, while its own total for 4 months, 946.85, is written beside them.
TEST(Sweeps, DieselKeepsWhatAnElectricSweepWroteInColumnsItDoesNotWrite) {
    ProjectLayout layout;
    layout.rows[1] = {{{"FATOR", 1}, {"MESESOP", 4}, {"DANUAL", 11}, {"CANUAL", 22}}};
    OpenProject p(layout);
    ASSERT_EQ(runDieselSweep(p.container, Factor::OperatingMonths, 1).status, SweepStatus::Completed);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::OperatingMonths);
    EXPECT_EQ(rows[0].at("DANUAL"), 11.0);
    EXPECT_EQ(rows[0].at("CANUAL"), 22.0);
    EXPECT_NEAR(*rows[0].at("CTOTAL"), 946.85, 5e-3);
}

// The third level is an area of 0, which makes the electric sweep fail, yet the diesel sweep
// completes. Each row gets the same fixed cost of 530.95 and, with the variable 603.90, the same
// total of 1134.85.
TEST(Sweeps, DieselAreaLevelsChangeNothing) {
    ProjectLayout layout;
    layout.rows[7] = levelRows(Factor::Area, {5, 10, 0});
    OpenProject p(layout);
    ASSERT_EQ(runDieselSweep(p.container, Factor::Area, 3).status, SweepStatus::Completed);
    p.close();
    const auto rows = readFactorTable(p.mainFile, Factor::Area);
    for (const StoredRow& row : rows) {
        EXPECT_NEAR(*row.at("CFIXO"), 530.95, 5e-3);
        EXPECT_NEAR(*row.at("CTOTAL"), 1134.85, 5e-3);
    }
}

} // namespace
