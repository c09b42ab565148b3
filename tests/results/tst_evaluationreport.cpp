// The record of an evaluation and its CSV and JSON texts, over projects written to disk and swept the way
// "Calcular" sweeps them.
#include "evaluation.h"
#include "evaluationreport.h"
#include "projectfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// The two decimal marks the tests switch between. Fields in the CSV are separated by semicolons,
// so a comma inside a number does not split a field.
const QChar comma = QLatin1Char(',');
const QChar point = QLatin1Char('.');

// Writes the project, runs the sweep of the motor for factor k and n levels, and collects the record.
EvaluationReport evaluate(const ProjectLayout& layout, Motor motor, Factor k, int n, QChar mark = comma) {
    // The project is open only for the length of this call. The record goes back by value and is
    // read after the project is gone, so whatever a test needs from the tables themselves must be
    // read while its own OpenProject is alive, as the ComputedColumns test does.
    OpenProject p(layout);
    const FactorChoice choice{k, n};
    const SweepResult r = runEvaluation(p.container, EvaluationRequest{motor, choice, true});
    // The ASSERT macros return without a value and cannot be used in a function that returns a
    // record, so a sweep that does not complete is noted here with its message and the collection
    // still runs.
    EXPECT_EQ(r.status, SweepStatus::Completed) << r.message.toStdString();
    return collectEvaluationReport(p.container, choice, motor == Motor::Diesel, mark);
}

// Builds a layout with one row per level in the table of factor k. The tariff goes to MOTOR of the
// main record, where 0 is the green tariff and 1 the conventional one; left out, it is the green
// one. The remaining values are the layout's own defaults.
ProjectLayout withLevels(Factor k, const std::vector<double>& levels, int tariff = 0) {
    ProjectLayout layout;
    layout.main["MOTOR"] = tariff;
    layout.rows[static_cast<std::size_t>(k)] = levelRows(k, levels);
    return layout;
}

// Levels 4, 5 and 6 of evapotranspiration with the green tariff. Many expected numbers below are
// tied to these levels, above all to level 2 (value 5), so changing them means working those
// numbers out again.
EvaluationReport workedExample(Motor motor, QChar mark = comma) {
    return evaluate(withLevels(Factor::Evapotranspiration, {4, 5, 6}), motor, Factor::Evapotranspiration, 3,
                    mark);
}

std::vector<std::string> headings(const EvaluationReport& r) {
    std::vector<std::string> out;
    for (const ReportInputGroup& g : r.inputGroups)
        out.push_back(g.heading.toStdString());
    return out;
}

// Gives a pointer into the record's own list, so it is valid only while the record lives and its
// groups are not changed. A heading that is not there gives a null pointer, which callers check
// before they read through it. The heading is decoded as UTF-8 because many headings have accents.
const ReportInputGroup* groupNamed(const EvaluationReport& r, const char* heading) {
    for (const ReportInputGroup& g : r.inputGroups)
        if (g.heading == QString::fromUtf8(heading))
            return &g;
    return nullptr;
}

// Keeps the order of the group, so comparing the result with a list checks the order of the inputs
// as well as their presence.
std::vector<std::string> inputColumns(const ReportInputGroup& g) {
    std::vector<std::string> out;
    for (const ReportInput& input : g.inputs)
        out.emplace_back(input.column);
    return out;
}

std::vector<std::string> costColumns(const ReportLevel& level) {
    std::vector<std::string> out;
    for (const ReportCost& cost : level.costs)
        out.emplace_back(cost.column);
    return out;
}

// The CSV without its byte-order mark, as lines (the last newline ends the last line).
QStringList csvLines(const QByteArray& csv) {
    // Drops the three bytes of the mark without looking at them; the ResultsCsv test is the one
    // that checks they are the right ones.
    QString text = QString::fromUtf8(csv.mid(3));
    // Without this, the split would give an extra empty line at the end and every index counted
    // back from the end would be off by one. One newline at most is removed, so a stray blank line
    // at the end would still show up in the counts.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Text that does not parse is reported here and gives an empty object, so the caller's look-ups
// then find missing values instead of stopping.
QJsonObject parsedJson(const EvaluationReport& r) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(evaluationJson(r), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

// Headings that come first for either motor, in the order of the record. The lists of headings
// further down are built from this one when the program starts, and objects of one source file are
// initialized in the order they are defined, so this must stay above them.
const std::vector<std::string> baseHeadings = {"Produção e preço", "Lucratividade", "Custo da Mão de Obra",
                                               "Manutenção e operação"};

// The first list is taken by value, so the shared base list is copied and stays as it was.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- The record of evaluations of each motor, tariff and kind of factor.

struct ReportCase {
    // Also becomes the last part of the test's name, so it must be unique in the suite and hold
    // only letters, digits and underscores.
    const char* name;
    Motor motor;
    int tariff; // MOTOR of the main record
    Factor k;
    // The number of levels asked of the sweep is the size of this list. The test looks at level 2
    // of the CSV, so a case needs at least two values.
    std::vector<double> levels;
    std::vector<std::string> headings;
    std::vector<std::string> costs; // the computed columns of each level, in order
    const char* secondTotal;        // the CSV's total cost of level 2, worked out by hand
};

// Found by GoogleTest through the namespace of the type; without it a failing case would be shown
// as a dump of its bytes instead of its name.
void PrintTo(const ReportCase& c, std::ostream* os) {
    *os << c.name;
}

class EvaluationReports : public ::testing::TestWithParam<ReportCase> {};

// Checks one record from two sides: its inputs against the values of the fixture, and its costs
// against the model run directly on the same inputs, without the project's tables in between. The
// CSV total worked out by hand is a third check that depends on neither.
TEST_P(EvaluationReports, HoldTheInputsTheMotorUsesAndTheSweepsColumns) {
    const ReportCase& c = GetParam();
    const int n = static_cast<int>(c.levels.size());
    const EvaluationReport r = evaluate(withLevels(c.k, c.levels, c.tariff), c.motor, c.k, n);
    EXPECT_EQ(headings(r), c.headings);
    EXPECT_EQ(r.diesel, c.motor == Motor::Diesel);
    EXPECT_EQ(r.factor, c.k);
    // The diesel cases store 0 in MOTOR, which would read as the green tariff; the record must
    // report no tariff for them all the same.
    EXPECT_EQ(r.tariff, c.motor == Motor::Diesel ? Tariff::NotChosen : tariffFromStored(c.tariff));

    // The single values: every factor but the chosen one; the diesel model does not read the area.
    const ReportInputGroup* single = groupNamed(r, "Variáveis de 1 nível");
    ASSERT_NE(single, nullptr);
    // Filled in the order of allFactors, so the comparison fixes the order of the single values
    // too.
    std::vector<std::string> expectedSingle;
    for (Factor k : allFactors)
        if (k != c.k && !(c.motor == Motor::Diesel && k == Factor::Area))
            expectedSingle.emplace_back(factorInfo(k).valueColumn);
    EXPECT_EQ(inputColumns(*single), expectedSingle);
    // Pairs inputs and factors by column name rather than by position, since the chosen factor,
    // and the area for diesel, leave gaps in the list. The names themselves were already compared
    // above.
    for (Factor k : allFactors) {
        for (const ReportInput& input : single->inputs) {
            if (input.column == factorInfo(k).valueColumn) {
                EXPECT_EQ(input.value, workedFactorValues[static_cast<std::size_t>(factorIndex(k))])
                    << input.column;
            }
        }
    }

    // The direct run must see the same tariff as the stored project, so MOTOR is replaced just as
    // withLevels writes it.
    CostInputs in = workedInputs();
    in.MOTOR = c.tariff;
    const std::vector<CostTerms> model = evaluateLevels(c.motor, c.k, in, c.levels);
    // Stops the test on a wrong count, because the loop indexes the record by the levels of the
    // case.
    ASSERT_EQ(r.levels.size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        const ReportLevel& level = r.levels[i];
        // Levels are numbered from 1, while their place in the list starts at 0.
        EXPECT_EQ(level.number, static_cast<int>(i + 1));
        EXPECT_EQ(level.value, c.levels[i]);
        EXPECT_EQ(costColumns(level), c.costs);
        // The record's total has been through the project's table and the model's has not, hence a
        // small tolerance here, while the level value above must match exactly.
        EXPECT_NEAR(level.totalCost, model[i].CTOTAL, 1e-9) << "level " << i + 1;
        // Taking the last element of an empty list is undefined, so the test must stop before the
        // lines below.
        ASSERT_FALSE(level.costs.empty());
        EXPECT_EQ(level.costs.back().column, "CTOTAL");
        // The total is held twice, as a field of the level and as its last cost column, and the
        // two must stay equal.
        EXPECT_EQ(level.costs.back().value, level.totalCost);
        EXPECT_EQ(level.costs.back().label, QStringLiteral("Custo Total Anual"));
        // FRC is a plain factor without a unit; the other computed columns are yearly costs per
        // hectare.
        for (const ReportCost& cost : level.costs)
            EXPECT_EQ(cost.unit, cost.column == "FRC" ? QString() : QStringLiteral("R$/ha/ano"))
                << cost.column;
    }
    EXPECT_FALSE(r.increase.failed) << r.increase.error.toStdString();
    EXPECT_EQ(r.increase.levels, n);

    const QStringList lines = csvLines(resultsCsv(r, comma));
    ASSERT_GE(lines.size(), 3);
    // The levels are the last n lines, so size - n is level 1 and one more is level 2. With 3
    // levels the CSV has 13 lines, and 13 - 3 + 1 = 11 is the line of level 2. The semicolon in
    // front makes the whole last field count: 11299,03 would not pass for 1299,03.
    EXPECT_TRUE(lines[lines.size() - n + 1].endsWith(QLatin1Char(';') + QString::fromUtf8(c.secondTotal)))
        << lines[lines.size() - n + 1].toStdString();
}

// For the electric motor a tariff group stands between the motor and the single values; the diesel
// list has no such group.
const std::vector<std::string> electricHeadings =
    plus(baseHeadings, {"Motor elétrico", "Tarifa Verde", "Variáveis de 1 nível"});
const std::vector<std::string> conventionalHeadings =
    plus(baseHeadings, {"Motor elétrico", "Tarifa Convencional A", "Variáveis de 1 nível"});
const std::vector<std::string> dieselHeadings = plus(baseHeadings, {"Motor Diesel", "Variáveis de 1 nível"});

// Level 2 repeats the value the factor has in the worked example, such as 12 for the interest
// rate. That is why the three green cases share the total 1299,03 and both diesel cases 1134,85,
// whichever factor is varied. Only the conventional tariff gives another total, 1317,64.
INSTANTIATE_TEST_SUITE_P(Report, EvaluationReports,
                         ::testing::Values(ReportCase{"ElectricGreenEvapotranspiration",
                                                      Motor::Electric,
                                                      0,
                                                      Factor::Evapotranspiration,
                                                      {4, 5, 6},
                                                      electricHeadings,
                                                      {"CUSTOAGUA", "CVARIAVEL", "CTOTAL"},
                                                      "1299,03"},
                                           ReportCase{"ElectricConventionalArea",
                                                      Motor::Electric,
                                                      1,
                                                      Factor::Area,
                                                      {5, 10, 20},
                                                      conventionalHeadings,
                                                      {"CREDEELETRICA", "CFIXO", "CTOTAL"},
                                                      "1317,64"},
                                           ReportCase{"ElectricGreenInterest",
                                                      Motor::Electric,
                                                      0,
                                                      Factor::InterestRate,
                                                      {10, 12},
                                                      electricHeadings,
                                                      {"FRC", "CFIXO", "CREDEELETRICA", "CTOTAL"},
                                                      "1299,03"},
                                           ReportCase{"ElectricGreenMonths",
                                                      Motor::Electric,
                                                      0,
                                                      Factor::OperatingMonths,
                                                      {4, 6},
                                                      electricHeadings,
                                                      {"DANUAL", "CANUAL", "CENERGIA", "CMANUT", "CAGUA",
                                                       "CVARIAVEL", "CTOTAL"},
                                                      "1299,03"},
                                           ReportCase{"DieselMonths",
                                                      Motor::Diesel,
                                                      0,
                                                      Factor::OperatingMonths,
                                                      {4, 6, 8},
                                                      dieselHeadings,
                                                      {"CENERGIA", "CMANUT", "CAGUA", "CVARIAVEL", "CTOTAL"},
                                                      "1134,85"},
                                           ReportCase{"DieselArea",
                                                      Motor::Diesel,
                                                      0,
                                                      Factor::Area,
                                                      {5, 10},
                                                      dieselHeadings,
                                                      {"CFIXO", "CTOTAL"},
                                                      "1134,85"}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- The computed columns are exactly those the sweep writes: every result column of the table starts
// with a mark the sweep would never write, and the columns that lose it are the record's.

class ComputedColumns : public ::testing::TestWithParam<std::tuple<Motor, Factor>> {};

// Compares the record with the table itself instead of a list written by hand, so a column added
// to the sweep but not to the record, or the other way round, fails here.
TEST_P(ComputedColumns, AreThoseTheSweepWrites) {
    const auto [motor, k] = GetParam();
    const double value = workedFactorValues[static_cast<std::size_t>(factorIndex(k))];
    ProjectLayout layout;
    // Two different levels, the worked value and its double, so that each row is checked on its
    // own.
    std::vector<Row> rows = levelRows(k, {value, value * 2});
    const std::vector<ColumnDef>& columns = factorTableColumns(k);
    // A whole number that a double holds exactly, so the test for inequality after the trip
    // through the table is reliable.
    constexpr double untouched = -123456;
    // Results start at the third column; the first two stay as levelRows left them. The loop that
    // reads the table back must start at the same index.
    for (Row& row : rows)
        for (std::size_t i = 2; i < columns.size(); ++i)
            row[columns[i].name] = untouched;
    layout.rows[static_cast<std::size_t>(k)] = rows;

    // The steps of evaluate are written out here because the table has to be read after the sweep,
    // while the project is still open.
    OpenProject p(layout);
    const FactorChoice choice{k, 2};
    ASSERT_EQ(runEvaluation(p.container, EvaluationRequest{motor, choice, true}).status,
              SweepStatus::Completed);
    const EvaluationReport r = collectEvaluationReport(p.container, choice, motor == Motor::Diesel, comma);
    ASSERT_EQ(r.levels.size(), 2u);
    for (int row = 0; row < 2; ++row) {
        // Collected in the order of the table's columns, so the record must list its costs in that
        // order as well.
        std::vector<std::string> written;
        for (std::size_t i = 2; i < columns.size(); ++i)
            if (p.container.factorTable(k).rowValue(row, columns[i].name) != untouched)
                written.push_back(columns[i].name);
        EXPECT_EQ(costColumns(r.levels[static_cast<std::size_t>(row)]), written) << "row " << row;
    }
}

// Runs each motor with each factor, so a factor added to allFactors is covered without a change
// here.
INSTANTIATE_TEST_SUITE_P(Report, ComputedColumns,
                         ::testing::Combine(::testing::Values(Motor::Electric, Motor::Diesel),
                                            ::testing::ValuesIn(allFactors)),
                         [](const auto& info) {
                             // The motor is put in front of the column name because each factor
                             // appears once per motor and test names must differ.
                             return std::string(std::get<0>(info.param) == Motor::Electric ? "Electric"
                                                                                           : "Diesel") +
                                    std::string(factorInfo(std::get<1>(info.param)).valueColumn);
                         });

// ---- Labels, units and values as the windows show them.

TEST(EvaluationReport, WorkedExampleElectric) {
    const EvaluationReport r = workedExample(Motor::Electric);
    // The record holds the bare file name, without a folder.
    EXPECT_EQ(r.projectFile, QStringLiteral("campo.jrv"));
    EXPECT_TRUE(r.madeAt.isValid());
    // The time is taken while the record is collected, so it cannot be later than a clock read
    // afterwards.
    EXPECT_LE(r.madeAt, QDateTime::currentDateTime());
    EXPECT_EQ(r.tariff, Tariff::Green);
    EXPECT_EQ(r.factorLabel, QString::fromUtf8("Evapotranspiração"));
    EXPECT_EQ(r.factorUnit, QStringLiteral("mm/dia"));

    struct Expected {
        const char* group;
        std::string column;
        const char* label;
        const char* unit;
        double value;
    };
    // A selection of the inputs, not the full list: the area, for one, is a single value here and
    // has no row. Each is looked up by group and column, so the order of these rows does not
    // matter.
    const std::vector<Expected> expected = {
        {"Produção e preço", "PRODMI", "Produtividade mínima", "kg/ha", 1000},
        {"Produção e preço", "PPAL", "Preço do palmito de primeira", "R$/kg", 2},
        {"Lucratividade", "LUC", "Lucratividade", "%", 50},
        {"Custo da Mão de Obra", "SALARIO", "salário/funcionário", "R$/mês", 300},
        {"Custo da Mão de Obra", "NFUN", "número de funcionários/ha", "funcionários/ha", 0.1},
        {"Custo da Mão de Obra", "SAL13", "13º salário", "% do salário", 8},
        {"Manutenção e operação", "MANUT", "Custo de Manutenção", "% do Custo de Energia", 10},
        {"Manutenção e operação", "DIASMES", "dias de operação/mês", "dias", 20},
        {"Motor elétrico", "FPOTENCIA", "Fator de potência medido (mínimo 0,92)", "", 0.85},
        {"Motor elétrico", "DISRELETRICA", "Distância da Rede Elétrica a instalar", "km", 2},
        {"Motor elétrico", "VURED", "Vida Útil da Rede Elétrica", "anos", 20},
        {"Tarifa Verde", "TCONSUMOV", "Tarifa de Consumo", "R$/kWh", 0.1},
        {"Tarifa Verde", "DESC", "Desconto da Portaria 105", "%", 70},
        {"Tarifa Verde", "TDEMANDAA", "Tarifa de Demanda", "R$/kW", 5},
        {"Tarifa Verde", "HDESC", "horas com desconto", "h/dia", 6},
        {"Variáveis de 1 nível", "JUROS", "taxa de juros", "% a.a.", 12},
        {"Variáveis de 1 nível", "PAGUA", "Preço da água", "R$/m³", 0.05},
        {"Variáveis de 1 nível", "HDIA", "Horas de funcionamento por dia", "h/dia", 8},
    };
    for (const Expected& e : expected) {
        const ReportInputGroup* g = groupNamed(r, e.group);
        // A missing group ends the test here, with its name, before the pointer is used.
        ASSERT_NE(g, nullptr) << e.group;
        const auto it = std::find_if(g->inputs.begin(), g->inputs.end(),
                                     [&](const ReportInput& input) { return input.column == e.column; });
        ASSERT_NE(it, g->inputs.end()) << e.column;
        EXPECT_EQ(it->label, QString::fromUtf8(e.label)) << e.column;
        EXPECT_EQ(it->unit, QString::fromUtf8(e.unit)) << e.column;
        // Allows a difference of a few units in the last place, for values such as 0.05 that have
        // no exact binary form.
        EXPECT_DOUBLE_EQ(it->value, e.value) << e.column;
    }
    // The green tariff is chosen: the conventional tariff's consumption value is not among the inputs.
    EXPECT_EQ(inputColumns(*groupNamed(r, "Tarifa Verde")),
              (std::vector<std::string>{"TCONSUMOV", "DESC", "TDEMANDAA", "HDESC"}));
    // Goes through all the groups, so a conventional or diesel input that had strayed into another
    // group would be found too.
    for (const ReportInputGroup& g : r.inputGroups)
        for (const ReportInput& input : g.inputs)
            EXPECT_TRUE(input.column != "TCONSUMOA" && input.column != "POLEO" && input.column != "CONSESPEC")
                << input.column;

    ASSERT_EQ(r.levels.size(), 3u);
    const ReportLevel& second = r.levels[1];
    EXPECT_EQ(second.value, 5);
    ASSERT_EQ(second.costs.size(), 3u);
    EXPECT_EQ(second.costs[0].label, QString::fromUtf8("Água"));
    // Water costs 60 for each mm/dia in this example, so level 2 gives 5 × 60 = 300.
    EXPECT_NEAR(second.costs[0].value, 300, 1e-9);
    EXPECT_EQ(second.costs[1].label, QString::fromUtf8("Custo variável"));
    EXPECT_NEAR(second.costs[1].value, 500.32, 0.005);
    EXPECT_NEAR(second.totalCost, 1299.031, 5e-4);
    // Column 0 of the cells holds the productivities and row 0 the headings, so this is level 2 at
    // the third productivity, 1400 kg/ha. The total 1299.031 is 92.79 percent of 1400, written
    // with the comma that workedExample uses by default.
    EXPECT_EQ(r.increase.cells.at(2).at(3), QStringLiteral("92,79"));
}

TEST(EvaluationReport, WorkedExampleDiesel) {
    const EvaluationReport r = workedExample(Motor::Diesel);
    EXPECT_EQ(r.tariff, Tariff::NotChosen);
    const ReportInputGroup* motor = groupNamed(r, "Motor Diesel");
    ASSERT_NE(motor, nullptr);
    // Stops the test unless both inputs are there, in this order, because the lines below read
    // them by position.
    ASSERT_EQ(inputColumns(*motor), (std::vector<std::string>{"POLEO", "CONSESPEC"}));
    EXPECT_EQ(motor->inputs[0].label, QString::fromUtf8("Preço do Óleo Diesel na Propriedade"));
    EXPECT_EQ(motor->inputs[0].unit, QStringLiteral("R$/litro"));
    EXPECT_EQ(motor->inputs[0].value, 0.5);
    EXPECT_EQ(motor->inputs[1].label, QString::fromUtf8("Consumo Específico"));
    EXPECT_EQ(motor->inputs[1].unit, QStringLiteral("g/cv.h"));
    EXPECT_EQ(motor->inputs[1].value, 200);
    // Nothing of the electric motor or its tariffs.
    for (const ReportInputGroup& g : r.inputGroups)
        for (const ReportInput& input : g.inputs)
            for (std::string_view electric : {"FPOTENCIA", "ICMS", "TCONSUMOV", "TDEMANDAA", "DESC", "VURED"})
                EXPECT_NE(input.column, electric);
    ASSERT_EQ(r.levels.size(), 3u);
    // The first and last levels lie 60 below and 60 above the 1134.85 of level 2: one mm/dia more
    // or less changes the water cost by that much and nothing else in the total.
    EXPECT_NEAR(r.levels[0].totalCost, 1074.85, 0.005);
    EXPECT_NEAR(r.levels[2].totalCost, 1194.85, 0.005);
}

// With the conventional tariff the green tariff's discount still enters the equivalent hours: it is listed
// when it changes the result (both values given), and only then.
struct GreenDiscount {
    const char* name;
    // Goes to DESC of the main record, in percent; the next field goes to HDESC, in hours per day.
    double discount;
    double hours;
    bool listed;
};

void PrintTo(const GreenDiscount& c, std::ostream* os) {
    *os << c.name;
}

class ConventionalTariff : public ::testing::TestWithParam<GreenDiscount> {};

TEST_P(ConventionalTariff, ListsTheGreenDiscountWhenItCounts) {
    const GreenDiscount& c = GetParam();
    // Tariff 1 selects the conventional tariff; a single level is enough because only the inputs
    // are looked at.
    ProjectLayout layout = withLevels(Factor::Evapotranspiration, {5}, 1);
    layout.main["DESC"] = c.discount;
    layout.main["HDESC"] = c.hours;
    const EvaluationReport r = evaluate(layout, Motor::Electric, Factor::Evapotranspiration, 1);
    const ReportInputGroup* g = groupNamed(r, "Tarifa Convencional A");
    ASSERT_NE(g, nullptr);
    std::vector<std::string> expected = {"TCONSUMOA", "TDEMANDAA"};
    // The two inputs come and go together, after the tariff's own two, so they are at positions 2
    // and 3 below.
    if (c.listed)
        expected.insert(expected.end(), {"DESC", "HDESC"});
    EXPECT_EQ(inputColumns(*g), expected);
    EXPECT_EQ(g->inputs[0].label, QStringLiteral("Tarifa de consumo"));
    EXPECT_EQ(g->inputs[0].value, 0.12);
    if (c.listed) {
        // The label names the green tariff as its source, which the same input does not do when
        // listed under Tarifa Verde itself.
        EXPECT_EQ(g->inputs[2].label, QStringLiteral("Desconto da Portaria 105 (da Tarifa Verde)"));
        EXPECT_EQ(g->inputs[2].value, c.discount);
        EXPECT_EQ(g->inputs[3].value, c.hours);
    }
}

// A zero in either value is enough to drop both: 70 % over 0 hours and 0 % over 6 hours each leave
// the equivalent hours as they were.
INSTANTIATE_TEST_SUITE_P(Report, ConventionalTariff,
                         ::testing::Values(GreenDiscount{"BothGiven", 70, 6, true},
                                           GreenDiscount{"NoDiscountHours", 70, 0, false},
                                           GreenDiscount{"NoDiscount", 0, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The factor captions are the variable entry window's, without the unit it shows in parentheses.
TEST(EvaluationReport, FactorLabelsAreTheEntryWindowsCaptions) {
    // Each factor is evaluated in a project of its own, with its worked value as the one level.
    for (Factor k : allFactors) {
        ProjectLayout layout;
        const double value = workedFactorValues[static_cast<std::size_t>(factorIndex(k))];
        layout.rows[static_cast<std::size_t>(k)] = levelRows(k, {value});
        const EvaluationReport r = evaluate(layout, Motor::Electric, k, 1);
        const QString caption = uiText(factorInfo(k).entryLabel);
        // The caption goes on with the unit in parentheses, so the label can only be its
        // beginning.
        EXPECT_TRUE(caption.startsWith(r.factorLabel)) << caption.toStdString();
        EXPECT_FALSE(r.factorUnit.isEmpty());
        // The check on the beginning would also accept a label cut just before the parenthesis,
        // with the space still on it; this one rules that out.
        EXPECT_FALSE(r.factorLabel.endsWith(QLatin1Char(' ')));
    }
}

// Fewer rows than levels: the record holds the rows computed, the table repeats the last one.
TEST(EvaluationReport, FewerRowsThanLevels) {
    const EvaluationReport r = evaluate(withLevels(Factor::Evapotranspiration, {4, 5}), Motor::Electric,
                                        Factor::Evapotranspiration, 3);
    ASSERT_EQ(r.levels.size(), 2u);
    // The number of levels is the one asked for, 3, not the 2 rows found, and so the table below
    // has three columns.
    EXPECT_EQ(r.increase.levels, 3);
    const QStringList lines = csvLines(resultsCsv(r, comma));
    // The third column repeats the last row, 5 mm/dia, and its percentages repeat with it.
    EXPECT_EQ(lines[1], QString::fromUtf8("Produção (kg/ha);4 mm/dia;5 mm/dia;5 mm/dia"));
    EXPECT_EQ(lines[2], QStringLiteral("1000,0;123,90;129,90;129,90"));
    // Title, level headings, six productivities, a blank line, the cost headings and two levels
    // make 12 lines. The cost part does not repeat the last row as the table does.
    EXPECT_EQ(lines.size(), 2 + 6 + 1 + 1 + 2);
}

// ---- CSV

struct CsvCase {
    const char* name;
    Motor motor;
    // Mark given to the CSV writer. The record is collected with the opposite one.
    QChar mark;
    std::string text; // after the byte-order mark
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultsCsv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(ResultsCsv, WorkedExample) {
    const CsvCase& c = GetParam();
    // The table's texts are built with the other mark: the CSV takes the numbers, not the texts.
    const EvaluationReport r = workedExample(c.motor, c.mark == comma ? point : comma);
    const QByteArray csv = resultsCsv(r, c.mark);
    // Must hold before the three bytes are cut off below, or the comparison would lose real text.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Lines end with a bare newline on every platform, so the text can be compared byte for byte.
    EXPECT_FALSE(csv.contains('\r'));
    EXPECT_EQ(csv.mid(3).toStdString(), c.text);
}

// Productivities take one decimal and percentages two, while level numbers and values are written
// without padding. For example, 1134,85 at 1400 kg/ha gives 81,06, and the same total stands as
// the last field of level 2.
INSTANTIATE_TEST_SUITE_P(
    Report, ResultsCsv,
    ::testing::Values(CsvCase{"ElectricComma", Motor::Electric, comma, workedElectricCsv(',')},
                      CsvCase{"ElectricPoint", Motor::Electric, point, workedElectricCsv('.')},
                      CsvCase{"DieselComma", Motor::Diesel, comma,
                              "Acréscimo de produção (%)\n"
                              "Produção (kg/ha);4 mm/dia;5 mm/dia;6 mm/dia\n"
                              "1000,0;107,49;113,49;119,49\n"
                              "1200,0;89,57;94,57;99,57\n"
                              "1400,0;76,78;81,06;85,35\n"
                              "1600,0;67,18;70,93;74,68\n"
                              "1800,0;59,71;63,05;66,38\n"
                              "2000,0;53,74;56,74;59,74\n"
                              "\n"
                              "Nível;Evapotranspiração (mm/dia);Água (R$/ha/ano);Custo variável (R$/ha/ano);"
                              "Custo Total Anual (R$/ha/ano)\n"
                              "1;4;240,00;543,90;1074,85\n"
                              "2;5;300,00;603,90;1134,85\n"
                              "3;6;360,00;663,90;1194,85\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers that are not money are written exactly; a level value with decimals takes the mark.
TEST(ResultsCsvNumbers, FactorsAndFractionalLevels) {
    const EvaluationReport r =
        evaluate(withLevels(Factor::InterestRate, {10.5, 12}), Motor::Electric, Factor::InterestRate, 2);
    const QStringList lines = csvLines(resultsCsv(r, comma));
    // The decimals are those the value needs: 10,5 keeps one and 12 gets none.
    EXPECT_EQ(lines[1], QString::fromUtf8("Produção (kg/ha);10,5 % a.a.;12 % a.a."));
    EXPECT_EQ(lines[9], QString::fromUtf8("Nível;taxa de juros (% a.a.);Fator de recuperação de capital;"
                                          "Custo fixo (R$/ha/ano);Rede elétrica (R$/ha/ano);"
                                          "Custo Total Anual (R$/ha/ano)"));
    const QStringList second = lines[11].split(QLatin1Char(';'));
    // Level number, level value and four computed columns; the fields below are read by position.
    ASSERT_EQ(second.size(), 6);
    EXPECT_EQ(second[1], QStringLiteral("12"));
    // FRC at 12 % in 10 years, 0,176984..., in full rather than rounded to the cent.
    EXPECT_TRUE(second[2].startsWith(QStringLiteral("0,176984"))) << second[2].toStdString();
    // The start checked above is 8 characters long, so a longer field shows that more digits
    // follow. The value is 0.12 × 1.12^10 / (1.12^10 - 1).
    EXPECT_GT(second[2].size(), 10);
    EXPECT_EQ(second[5], QStringLiteral("1299,03"));
}

// A field is quoted only when it holds the separator, a quote or a line break; quotes inside are doubled.
struct Quoting {
    const char* name;
    // Put in the record in place of the label of the first cost column.
    const char* label;
    // The field as it must stand in the CSV: the unit is added to the label first, and the quotes
    // go around the whole.
    const char* field;
};

void PrintTo(const Quoting& c, std::ostream* os) {
    *os << c.name;
}

class CsvQuoting : public ::testing::TestWithParam<Quoting> {};

TEST_P(CsvQuoting, OnlyWhenNeeded) {
    EvaluationReport r = workedExample(Motor::Electric);
    // Changed in every level, so the result does not depend on which level the writer takes its
    // headings from.
    for (ReportLevel& level : r.levels)
        level.costs[0].label = QString::fromUtf8(GetParam().label);
    // Searched as one text and not through csvLines, which would cut the heading in two when the
    // label itself holds a line break.
    const QString text = QString::fromUtf8(resultsCsv(r, comma).mid(3));
    // The newlines at both ends make this a whole line, so an unexpected quote or an extra column
    // would not go unnoticed.
    const QString heading = QString::fromUtf8("\nNível;Evapotranspiração (mm/dia);") +
                            QString::fromUtf8(GetParam().field) +
                            QStringLiteral(";Custo variável (R$/ha/ano);Custo Total Anual (R$/ha/ano)\n");
    EXPECT_TRUE(text.contains(heading)) << text.toStdString();
}

// A comma needs no quotes because the separator is the semicolon. A lone carriage return does,
// although the writer ends its lines with a newline. In the Quote case each inner quote becomes
// two and the field gets one more at each end, so the second quote of the label is written as two.
INSTANTIATE_TEST_SUITE_P(
    Report, CsvQuoting,
    ::testing::Values(Quoting{"Plain", "Água bruta", "Água bruta (R$/ha/ano)"},
                      Quoting{"Comma", "Água, bruta", "Água, bruta (R$/ha/ano)"},
                      Quoting{"Separator", "Água; bruta", "\"Água; bruta (R$/ha/ano)\""},
                      Quoting{"Quote", "Água \"bruta\"", "\"Água \"\"bruta\"\" (R$/ha/ano)\""},
                      Quoting{"LineBreak", "Água\nbruta", "\"Água\nbruta (R$/ha/ano)\""},
                      Quoting{"CarriageReturn", "Água\rbruta", "\"Água\rbruta (R$/ha/ano)\""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- JSON

struct JsonCase {
    const char* name;
    Motor motor;
    // The motor's name in the JSON, written without accents as a code rather than as a label for
    // the windows.
    const char* motorText;
    // Rounded to the cent, so comparisons with the full total need a tolerance of half a cent.
    double secondTotal;
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class EvaluationJson : public ::testing::TestWithParam<JsonCase> {};

TEST_P(EvaluationJson, ParsesBackWithNumbersAsNumbers) {
    const JsonCase& c = GetParam();
    const EvaluationReport r = workedExample(c.motor);
    const QJsonObject o = parsedJson(r);
    EXPECT_EQ(o.value(QStringLiteral("arquivo")).toString(), QStringLiteral("campo.jrv"));
    const QDateTime date = QDateTime::fromString(o.value(QStringLiteral("data")).toString(), Qt::ISODate);
    ASSERT_TRUE(date.isValid()) << o.value(QStringLiteral("data")).toString().toStdString();
    // The ISO text has no fractions of a second, so the two times can be compared only to the
    // second.
    EXPECT_EQ(date.toSecsSinceEpoch(), r.madeAt.toSecsSinceEpoch());
    EXPECT_EQ(o.value(QStringLiteral("motor")).toString(), QString::fromUtf8(c.motorText));
    if (c.motor == Motor::Diesel) {
        // The key must be there with a null value; a missing key would be undefined, which does
        // not count as null.
        EXPECT_TRUE(o.value(QStringLiteral("tarifa")).isNull());
    } else {
        const QJsonObject tariff = o.value(QStringLiteral("tarifa")).toObject();
        // The green tariff's code is 0, which is also what toInt gives by default for a missing
        // value. The default of -1 keeps the two apart, here and for the factor's index below.
        EXPECT_EQ(tariff.value(QStringLiteral("codigo")).toInt(-1), 0);
        EXPECT_EQ(tariff.value(QStringLiteral("nome")).toString(), QStringLiteral("Tarifa Verde"));
    }
    const QJsonObject factor = o.value(QStringLiteral("fator")).toObject();
    EXPECT_TRUE(factor.value(QStringLiteral("indice")).isDouble());
    EXPECT_EQ(factor.value(QStringLiteral("indice")).toInt(-1), 0);
    EXPECT_EQ(factor.value(QStringLiteral("coluna")).toString(), QStringLiteral("ETC"));

    // The inputs, group by group, exactly as the record holds them.
    const QJsonArray groups = o.value(QStringLiteral("entradas")).toArray();
    // The counts are compared first, because the loops index the record's lists by the places in
    // the arrays.
    ASSERT_EQ(groups.size(), static_cast<qsizetype>(r.inputGroups.size()));
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const ReportInputGroup& expected = r.inputGroups[static_cast<std::size_t>(g)];
        const QJsonObject group = groups[g].toObject();
        EXPECT_EQ(group.value(QStringLiteral("grupo")).toString(), expected.heading);
        const QJsonArray inputs = group.value(QStringLiteral("valores")).toArray();
        ASSERT_EQ(inputs.size(), static_cast<qsizetype>(expected.inputs.size()));
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            const ReportInput& input = expected.inputs[static_cast<std::size_t>(i)];
            const QJsonObject value = inputs[i].toObject();
            EXPECT_EQ(value.value(QStringLiteral("coluna")).toString().toStdString(), input.column);
            EXPECT_EQ(value.value(QStringLiteral("rotulo")).toString(), input.label);
            EXPECT_EQ(value.value(QStringLiteral("unidade")).toString(), input.unit);
            EXPECT_TRUE(value.value(QStringLiteral("valor")).isDouble()) << input.column;
            // Exact equality is meant: the number must come back from the text as the same double,
            // not as a rounded one.
            EXPECT_EQ(value.value(QStringLiteral("valor")).toDouble(), input.value) << input.column;
        }
    }

    const QJsonArray levels = o.value(QStringLiteral("niveis")).toArray();
    ASSERT_EQ(levels.size(), 3);
    const QJsonObject second = levels[1].toObject();
    EXPECT_EQ(second.value(QStringLiteral("nivel")).toInt(-1), 2);
    EXPECT_EQ(second.value(QStringLiteral("valor")).toDouble(), 5);
    EXPECT_TRUE(second.value(QStringLiteral("CTOTAL")).isDouble());
    EXPECT_EQ(second.value(QStringLiteral("CTOTAL")).toDouble(), r.levels[1].totalCost);
    EXPECT_NEAR(second.value(QStringLiteral("CTOTAL")).toDouble(), c.secondTotal, 0.005);
    EXPECT_EQ(second.value(QStringLiteral("CUSTOAGUA")).toDouble(-1), 300);
    EXPECT_TRUE(second.value(QStringLiteral("CVARIAVEL")).isDouble());
    // The level's number and value plus three cost columns, so no further key may appear in the
    // object.
    EXPECT_EQ(second.keys().size(), 2 + 3);

    const QJsonObject increase = o.value(QStringLiteral("acrescimoProducao")).toObject();
    EXPECT_FALSE(increase.contains(QStringLiteral("erro")));
    const QJsonArray productivities = increase.value(QStringLiteral("produtividades")).toArray();
    ASSERT_EQ(productivities.size(), 6);
    EXPECT_EQ(productivities[0].toDouble(), 1000);
    EXPECT_EQ(productivities[5].toDouble(), 2000);
    const QJsonArray columns = increase.value(QStringLiteral("niveis")).toArray();
    ASSERT_EQ(columns.size(), 3);
    const QJsonObject column = columns[1].toObject();
    EXPECT_EQ(column.value(QStringLiteral("valor")).toDouble(), 5);
    // Compared closely with the total in cents, unlike CTOTAL above: this table holds 1299.03
    // where the level holds 1299.031, so the two must not be expected to be equal.
    EXPECT_NEAR(column.value(QStringLiteral("custoTotal")).toDouble(), c.secondTotal, 1e-9);
    const QJsonArray percentages = column.value(QStringLiteral("percentuais")).toArray();
    ASSERT_EQ(percentages.size(), 6);
    // The JSON numbers must be the percentages the table shows, already rounded. Column 2 of the
    // cells is level 2, and i + 1 steps over the heading in row 0. The text is copied before its
    // comma becomes a point because replace changes the string it is called on; 92,79 is thus read
    // as 92.79.
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(percentages[i].isDouble());
        const QString shown = r.increase.cells.at(2).at(static_cast<std::size_t>(i + 1));
        EXPECT_EQ(percentages[i].toDouble(), QString(shown).replace(comma, point).toDouble())
            << shown.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Report, EvaluationJson,
                         ::testing::Values(JsonCase{"Electric", Motor::Electric, "eletrico", 1299.03},
                                           JsonCase{"Diesel", Motor::Diesel, "diesel", 1134.85}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- A production-increase table that cannot be built: the costs are still there, the percentages are not.

TEST(EvaluationReport, FailedProductionIncreaseTable) {
    ProjectLayout layout = withLevels(Factor::Evapotranspiration, {4, 5});
    // The table divides by a product that includes the profitability, and an empty one counts as
    // zero. The costs do not use it, so the sweep still completes.
    layout.main.erase("LUC"); // profitability left empty
    const EvaluationReport r = evaluate(layout, Motor::Electric, Factor::Evapotranspiration, 2, point);
    ASSERT_TRUE(r.increase.failed);
    EXPECT_TRUE(r.increase.error.contains(QString::fromUtf8("divisão por zero")))
        << r.increase.error.toStdString();
    ASSERT_EQ(r.levels.size(), 2u);

    const QStringList lines = csvLines(resultsCsv(r, comma));
    // Title, error line, blank line, cost headings and two levels: the error takes the place of
    // the level headings and the six productivities, and the cost part keeps its form.
    ASSERT_EQ(lines.size(), 2 + 1 + 1 + 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("Acréscimo de produção (%)"));
    EXPECT_EQ(lines[1], QStringLiteral("Erro;") + r.increase.error);
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[3].startsWith(QString::fromUtf8("Nível;"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral(";1299,03"))) << lines[5].toStdString();

    const QJsonObject increase = parsedJson(r).value(QStringLiteral("acrescimoProducao")).toObject();
    EXPECT_EQ(increase.value(QStringLiteral("erro")).toString(), r.increase.error);
    // This is the list inside the production-increase object. The list of the same name at the top
    // of the document holds the costs and must still have both levels, as checked below.
    EXPECT_FALSE(increase.contains(QStringLiteral("niveis")));
    EXPECT_EQ(increase.value(QStringLiteral("produtividades")).toArray().size(), 6);
    EXPECT_EQ(parsedJson(r).value(QStringLiteral("niveis")).toArray().size(), 2);
}

// Without a chosen factor there is no evaluation to report.
TEST(EvaluationReport, NoFactorIsRefused) {
    // No sweep is run: the missing factor alone must make the collection throw instead of giving
    // back an empty record.
    OpenProject p(ProjectLayout{});
    EXPECT_THROW(collectEvaluationReport(p.container, FactorChoice{std::nullopt, 1}, false, comma),
                 DatabaseError);
}

} // namespace
