// The record of an evaluation and what is written from it (the production-increase grid, the batch
// command's text, the CSV and the JSON), over projects written to disk and evaluated the way "Calcular"
// evaluates them.
#include "costmodel/numberformat.h"
#include "results/evaluationrecord.h"
#include "tests/fixtures/projectfixture.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <limits>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// The decimal marks handed to the writers. A comma can serve as a decimal mark in the CSV because
// its fields are separated by semicolons.
const QChar comma = QLatin1Char(',');
const QChar point = QLatin1Char('.');

// Writes the project, evaluates factor k with n levels as "Calcular" does, and returns the record.
EvaluationRecord evaluate(const ProjectLayout& layout, Motor motor, Factor k, int n) {
    // The project exists only within this call. The record is returned by value and read after p
    // is gone, so it must hold its own data and not point into the container.
    OpenProject p(layout);
    const Evaluation e =
        runRecordedEvaluation(p.container, EvaluationRequest{motor, FactorChoice{k, n}, true});
    // EXPECT rather than ASSERT, because GoogleTest's fatal assertions return without a value and
    // so compile only in functions returning void. A sweep that fails is reported here and the
    // function still goes on to return a record.
    EXPECT_EQ(e.sweep.status, SweepStatus::Completed) << e.sweep.message.toStdString();
    EXPECT_TRUE(e.record.has_value());
    // A missing record becomes an empty one, so the calling test fails on its own checks instead
    // of reading an optional that holds nothing.
    return e.record.value_or(EvaluationRecord{});
}

// A project whose table for factor k holds one row per level, the rest being the fixture's own
// values. The tariff is the stored code: the cases below get "Tarifa Verde" from 0 and "Tarifa
// Convencional A" from 1.
ProjectLayout withLevels(Factor k, const std::vector<double>& levels, int tariff = 0) {
    ProjectLayout layout;
    layout.main["MOTOR"] = tariff;
    layout.rows[static_cast<std::size_t>(k)] = levelRows(k, levels);
    return layout;
}

// Three levels of 4, 5 and 6 mm/dia under the green tariff. Many tests below read the second
// level, 5, which costs 1299,03 with the electric motor and 1134,85 with the diesel one.
EvaluationRecord workedExample(Motor motor) {
    return evaluate(withLevels(Factor::Evapotranspiration, {4, 5, 6}), motor, Factor::Evapotranspiration, 3);
}

// The headings in the record's order. Tests compare the whole list, so a group that is missing,
// added or moved makes them fail.
std::vector<std::string> headings(const EvaluationRecord& r) {
    std::vector<std::string> out;
    for (const RecordInputGroup& g : r.inputGroups)
        out.push_back(g.heading.toStdString());
    return out;
}

// The pointer leads into r, so it is good only while r lives and its groups are unchanged. It is
// null when no group has the heading. Headings are compared as UTF-8 because many carry accents.
const RecordInputGroup* groupNamed(const EvaluationRecord& r, const char* heading) {
    for (const RecordInputGroup& g : r.inputGroups)
        if (g.heading == QString::fromUtf8(heading))
            return &g;
    return nullptr;
}

// The column names in the order the group lists them, so comparing the result with a list checks
// order as well as content.
std::vector<std::string> inputColumns(const RecordInputGroup& g) {
    std::vector<std::string> out;
    for (const RecordInput& input : g.inputs)
        out.emplace_back(input.column);
    return out;
}

// The CSV without its byte-order mark, as lines (the last newline ends the last line).
QStringList csvLines(const QByteArray& csv) {
    // The mark is three bytes, so it must come off the byte array before decoding; cutting three
    // characters from the decoded text would remove more than the mark.
    QString text = QString::fromUtf8(csv.mid(3));
    // Without this the split would give an empty line at the end, and tests that count lines or
    // index from the end would be off by one. A quoted field with a line break would still be
    // split in two, which is why the quoting test does not use this helper.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// Parses what evaluationJson writes. Text that does not parse is reported with the parser's
// message, and the empty object then returned makes the caller's lookups fail rather than crash.
QJsonObject parsedJson(const EvaluationRecord& r) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(evaluationJson(r), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    EXPECT_TRUE(doc.isObject());
    return doc.object();
}

// Compares bytes, which is stricter than == on doubles: 0.0 and -0.0 differ, and a NaN equals one
// with the same bits. It holds only while CostTerms is plain data without padding, whose bytes
// could differ between equal values.
bool sameTerms(const CostTerms& a, const CostTerms& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The groups both motors list, in order. It must be defined before the heading lists built from it
// below, since globals of one source file are initialised in the order they are written.
const std::vector<std::string> baseHeadings = {"Produção e preço", "Lucratividade", "Custo da Mão de Obra",
                                               "Manutenção e operação"};

// Takes a by value and appends to that copy, so baseHeadings stays as it is for the next list.
std::vector<std::string> plus(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// ---- The record of evaluations of each motor, tariff and kind of factor.

struct RecordCase {
    // Becomes part of the test's name, so it must be unique within the suite and free of blanks
    // and punctuation.
    const char* name;
    Motor motor;
    int tariff; // MOTOR of the main record
    Factor k;
    // Their count is also the number of levels asked for, so these cases have a row for each
    // level.
    std::vector<double> levels;
    std::vector<std::string> headings;
    // Written as in the file, with a decimal comma and two decimals, because the test compares it
    // with the end of a line of text.
    const char* secondTotal; // the CSV's total cost of level 2, worked out by hand
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failure would print the case as raw bytes; the other PrintTo functions below
// serve the same end.
void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

class EvaluationRecords : public ::testing::TestWithParam<RecordCase> {};

// Runs one evaluation through a project on disk and checks the record in three ways: its inputs
// against the factor table, its terms against a direct run of the model, and its total against a
// figure that does not come from the code.
TEST_P(EvaluationRecords, HoldTheInputsTheMotorUsesAndEveryTermOfEveryLevel) {
    const RecordCase& c = GetParam();
    const int n = static_cast<int>(c.levels.size());
    const EvaluationRecord r = evaluate(withLevels(c.k, c.levels, c.tariff), c.motor, c.k, n);
    EXPECT_EQ(headings(r), c.headings);
    EXPECT_EQ(r.motor, c.motor);
    EXPECT_EQ(r.factor, c.k);
    EXPECT_EQ(r.levelCount, n);
    // MOTOR holds a tariff code in the diesel cases too, but their record must say that no tariff
    // was chosen.
    EXPECT_EQ(r.tariff, c.motor == Motor::Diesel ? Tariff::NotChosen : tariffFromStored(c.tariff));

    // The single values: every factor but the chosen one; the diesel model does not read the area.
    const RecordInputGroup* single = groupNamed(r, "Variáveis de 1 nível");
    // Fatal, because the pointer is dereferenced below.
    ASSERT_NE(single, nullptr);
    std::vector<std::string> expectedSingle;
    // The expected list follows the order of allFactors, so the test also fixes the order in which
    // the record lists the single values.
    for (Factor k : allFactors)
        if (k != c.k && !(c.motor == Motor::Diesel && k == Factor::Area))
            expectedSingle.emplace_back(factorInfo(k).valueColumn);
    EXPECT_EQ(inputColumns(*single), expectedSingle);
    for (const RecordInput& input : single->inputs)
        for (Factor k : allFactors) {
            // Finds the input's factor by its column name to look up the worked value. An input
            // that matches no factor would pass unnoticed here, but the comparison of columns
            // above has already ruled that out.
            if (input.column == factorInfo(k).valueColumn) {
                EXPECT_EQ(input.value, workedFactorValues[static_cast<std::size_t>(factorIndex(k))])
                    << input.column;
            }
        }

    // Every term of every level, bit for bit the model's.
    CostInputs in = workedInputs();
    // The direct run must use the same tariff code as the one written to the project, or the two
    // sets of terms would differ for the conventional cases.
    in.MOTOR = c.tariff;
    // This run takes its inputs from memory, while the record's went through the project's files.
    // Equal bits therefore also show that storing and reading back loses nothing.
    const std::vector<CostTerms> model = evaluateLevels(c.motor, c.k, in, c.levels);
    ASSERT_EQ(r.levels.size(), c.levels.size());
    for (std::size_t i = 0; i < c.levels.size(); ++i) {
        // Levels are numbered from 1 though the vector is indexed from 0.
        EXPECT_EQ(r.levels[i].number, static_cast<int>(i + 1));
        EXPECT_EQ(r.levels[i].value, c.levels[i]);
        EXPECT_TRUE(sameTerms(r.levels[i].terms, model[i])) << "level " << i + 1;
    }
    EXPECT_FALSE(r.increase.failed) << r.increase.error.toStdString();
    EXPECT_EQ(r.increase.columnsDone, n);

    const QStringList lines = csvLines(resultsCsv(r, comma));
    ASSERT_GE(lines.size(), 3);
    EXPECT_TRUE(lines[lines.size() - n + 1].endsWith(QLatin1Char(';') + QString::fromUtf8(c.secondTotal)))
        << lines[lines.size() - n + 1].toStdString();
}

// The group for the tariff stands between the motor's group and the single values. The diesel list
// further down has no such group.
const std::vector<std::string> electricHeadings =
    plus(baseHeadings, {"Motor elétrico", "Tarifa Verde", "Variáveis de 1 nível"});
const std::vector<std::string> conventionalHeadings =
    plus(baseHeadings, {"Motor elétrico", "Tarifa Convencional A", "Variáveis de 1 nível"});
const std::vector<std::string> dieselHeadings = plus(baseHeadings, {"Motor Diesel", "Variáveis de 1 nível"});

// Most cases put the worked value second: 5 mm/dia, 12 % a.a. and 6 months all lead to the same
// 1299,03. The two diesel cases share 1134,85 even though one varies the area, since the diesel
// model does not read it.
INSTANTIATE_TEST_SUITE_P(
    Record, EvaluationRecords,
    ::testing::Values(
        RecordCase{"ElectricGreenEvapotranspiration",
                   Motor::Electric,
                   0,
                   Factor::Evapotranspiration,
                   {4, 5, 6},
                   electricHeadings,
                   "1299,03"},
        RecordCase{"ElectricConventionalArea",
                   Motor::Electric,
                   1,
                   Factor::Area,
                   {5, 10, 20},
                   conventionalHeadings,
                   "1317,64"},
        RecordCase{"ElectricGreenInterest",
                   Motor::Electric,
                   0,
                   Factor::InterestRate,
                   {10, 12},
                   electricHeadings,
                   "1299,03"},
        RecordCase{"ElectricGreenMonths",
                   Motor::Electric,
                   0,
                   Factor::OperatingMonths,
                   {4, 6},
                   electricHeadings,
                   "1299,03"},
        RecordCase{
            "DieselMonths", Motor::Diesel, 0, Factor::OperatingMonths, {4, 6, 8}, dieselHeadings, "1134,85"},
        RecordCase{"DieselArea", Motor::Diesel, 0, Factor::Area, {5, 10}, dieselHeadings, "1134,85"}),
    [](const auto& info) { return std::string(info.param.name); });

// The terms each motor's outputs list for every level, with their captions: money in reais per hectare per
// year, the capital recovery factors without a unit, the diesel motor's energy is its fuel.
struct TermsCase {
    Motor motor;
    // In the order the outputs write them; the test compares the whole list.
    std::vector<std::string> names;
};

class ShownTermsOf : public ::testing::TestWithParam<TermsCase> {};

// Walks through shownTerms for one motor and checks each term's caption, unit and source field,
// then the list as a whole. The CSV columns and the JSON keys tested further down follow this same
// list.
TEST_P(ShownTermsOf, ListEveryCostOfTheModel) {
    const TermsCase& c = GetParam();
    // Every field a value of its own, to tell which one a term reads.
    const std::vector<std::pair<std::string_view, double CostTerms::*>> fields = {
        {"MOBRA", &CostTerms::MOBRA},         {"DANUAL", &CostTerms::DANUAL},
        {"CANUAL", &CostTerms::CANUAL},       {"CENERGIA", &CostTerms::CENERGIA},
        {"CMANUT", &CostTerms::CMANUT},       {"CUSTOAGUA", &CostTerms::CUSTOAGUA},
        {"CVARIAVEL", &CostTerms::CVARIAVEL}, {"FRC", &CostTerms::FRC},
        {"FRCREDE", &CostTerms::FRCREDE},     {"CREDEELETRICA", &CostTerms::CREDEELETRICA},
        {"CFIXO", &CostTerms::CFIXO},         {"CTOTAL", &CostTerms::CTOTAL}};
    CostTerms terms;
    double v = 1;
    // Numbers the fields 1 to 12 in the order of the table above, so CENERGIA holds 4 and CTOTAL
    // 12. A term wired to the wrong field then shows a wrong number.
    for (const auto& [name, field] : fields)
        terms.*field = v++;
    std::vector<std::string> names;
    for (const ShownTerm& term : shownTerms(c.motor)) {
        names.emplace_back(term.name);
        const Caption& caption = termCaption(term.name, c.motor);
        // The unit and the money flag must agree: a money term has the unit of reais, the others
        // an empty one.
        EXPECT_EQ(caption.unit, term.money ? std::string_view("R$/ha/ano") : std::string_view()) << term.name;
        EXPECT_EQ(term.money, term.name != "FRC" && term.name != "FRCREDE") << term.name;
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == term.name; });
        // Fatal, because the iterator is dereferenced on the next line. It fails when a shown term
        // is missing from the table of fields above.
        ASSERT_NE(field, fields.end()) << term.name;
        EXPECT_EQ(shownValue(terms, term), terms.*(field->second)) << term.name;
    }
    EXPECT_EQ(names, c.names);
    // The same stored term is captioned by motor, so termCaption needs the motor here to tell fuel
    // from electricity.
    EXPECT_EQ(
        withUnit(termCaption("CENERGIA", c.motor)),
        QString::fromUtf8(c.motor == Motor::Diesel ? "Combustível (R$/ha/ano)" : "Energia (R$/ha/ano)"));
    // Called without a motor, and a caption without a unit must come out without empty
    // parentheses.
    EXPECT_EQ(withUnit(termCaption("FRC")), QString::fromUtf8("Fator de recuperação de capital do sistema"));
}

// Diesel leaves out DANUAL, CANUAL, FRCREDE and CREDEELETRICA, which takes the twelve terms down
// to eight. The JSON cases below count on the same 12 and 8.
INSTANTIATE_TEST_SUITE_P(Record, ShownTermsOf,
                         ::testing::Values(TermsCase{Motor::Electric,
                                                     {"MOBRA", "DANUAL", "CANUAL", "CENERGIA", "CMANUT",
                                                      "CUSTOAGUA", "CVARIAVEL", "FRC", "FRCREDE",
                                                      "CREDEELETRICA", "CFIXO", "CTOTAL"}},
                                           TermsCase{Motor::Diesel,
                                                     {"MOBRA", "CENERGIA", "CMANUT", "CUSTOAGUA", "CVARIAVEL",
                                                      "FRC", "CFIXO", "CTOTAL"}}),
                         [](const auto& info) {
                             // The motor alone names the case, which works only with one case per
                             // motor; GoogleTest stops on duplicate test names.
                             return std::string(info.param.motor == Motor::Electric ? "Electric" : "Diesel");
                         });

// Each result column the table layout says the motor's sweep writes holds the record's term; the others
// keep what they held.
class StoredColumns : public ::testing::TestWithParam<std::tuple<Motor, Factor>> {};

// Fills the result columns with a marker, runs the sweep and reads the table back. A column the
// layout assigns to the motor must now hold the record's term, and any other must still hold the
// marker.
TEST_P(StoredColumns, HoldTheRecordsTerms) {
    const auto [motor, k] = GetParam();
    const double value = workedFactorValues[static_cast<std::size_t>(factorIndex(k))];
    ProjectLayout layout;
    // The second row has twice the worked value, so the rows differ and a result written to the
    // wrong row can be noticed.
    std::vector<Row> rows = levelRows(k, {value, value * 2});
    // A whole number, which a double holds exactly, so it can be compared with == after going
    // through the file.
    constexpr double untouched = -123456;
    // The marker also goes into the columns the sweep should write. One it skipped would still
    // hold the marker and fail the comparison with the term.
    for (Row& row : rows)
        for (const ResultColumn& c : resultColumns(k))
            row[std::string(c.column)] = untouched;
    layout.rows[static_cast<std::size_t>(k)] = rows;

    OpenProject p(layout);
    const Evaluation e =
        runRecordedEvaluation(p.container, EvaluationRequest{motor, FactorChoice{k, 2}, true});
    ASSERT_EQ(e.sweep.status, SweepStatus::Completed) << e.sweep.message.toStdString();
    ASSERT_TRUE(e.record);
    ASSERT_EQ(e.record->levels.size(), 2u);
    for (int row = 0; row < 2; ++row) {
        const CostTerms& terms = e.record->levels[static_cast<std::size_t>(row)].terms;
        for (const ResultColumn& c : resultColumns(k)) {
            // Reads the project's table, not the record. An empty cell gives an empty optional,
            // which equals no number, so it fails the check below instead of being taken as 0.
            const std::optional<double> stored = p.container.factorTable(k).rowValue(row, c.column);
            // The column's own term name leads to the value, because the two names can differ: the
            // months' table keeps CUSTOAGUA in a column named CAGUA.
            if (c.writtenBy(motor))
                EXPECT_EQ(stored, termValue(terms, *termNamed(c.term))) << c.column << " row " << row;
            else
                EXPECT_EQ(stored, untouched) << c.column << " row " << row;
        }
    }
}

// Pairs both motors with each factor, so a factor added to allFactors is tested without a change
// here.
INSTANTIATE_TEST_SUITE_P(Record, StoredColumns,
                         ::testing::Combine(::testing::Values(Motor::Electric, Motor::Diesel),
                                            ::testing::ValuesIn(allFactors)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param) == Motor::Electric ? "Electric"
                                                                                           : "Diesel") +
                                    std::string(factorInfo(std::get<1>(info.param)).valueColumn);
                         });

// ---- Captions, units and values as the windows show them.

TEST(EvaluationRecord, WorkedExampleElectric) {
    // Checks the record of the worked example from its header down to one cell of the grid, so
    // that a wrong figure can be traced to the stage where it first appears.
    const EvaluationRecord r = workedExample(Motor::Electric);
    // The file's name alone, without its folder.
    EXPECT_EQ(r.projectFile, QStringLiteral("campo.jrv"));
    EXPECT_TRUE(r.madeAt.isValid());
    EXPECT_LE(r.madeAt, QDateTime::currentDateTime());
    EXPECT_EQ(r.tariff, Tariff::Green);
    EXPECT_EQ(r.factorCaption(), QString::fromUtf8("Evapotranspiração"));
    EXPECT_EQ(r.factorUnit(), QStringLiteral("mm/dia"));
    EXPECT_EQ(r.chartTitle, QString::fromUtf8("Evapotranspiração"));

    struct Expected {
        const char* group;
        std::string column;
        const char* caption;
        const char* unit;
        double value;
    };
    // A selection from each group, not the full list; the loop below looks each one up by group
    // and column, so the order here does not matter.
    const std::vector<Expected> expected = {
        {"Produção e preço", "PRODMI", "Produtividade mínima", "kg/ha", 1000},
        {"Produção e preço", "PPAL", "Preço do palmito de primeira", "R$/kg", 2},
        {"Lucratividade", "LUC", "Lucratividade", "%", 50},
        {"Custo da Mão de Obra", "SALARIO", "salário anual/funcionário", "R$/ano", 300},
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
        // As the variable entry window writes it.
        {"Variáveis de 1 nível", "PAGUA", "Preço da água", "R$/m3", 0.05},
        {"Variáveis de 1 nível", "HDIA", "Horas de funcionamento por dia", "h/dia", 8},
    };
    for (const Expected& e : expected) {
        const RecordInputGroup* g = groupNamed(r, e.group);
        // Fatal, since g is used at once. It also covers the "Tarifa Verde" group, which is
        // dereferenced after the loop without another check.
        ASSERT_NE(g, nullptr) << e.group;
        const auto it = std::find_if(g->inputs.begin(), g->inputs.end(),
                                     [&](const RecordInput& input) { return input.column == e.column; });
        ASSERT_NE(it, g->inputs.end()) << e.column;
        EXPECT_EQ(it->caption, QString::fromUtf8(e.caption)) << e.column;
        EXPECT_EQ(it->unit, QString::fromUtf8(e.unit)) << e.column;
        EXPECT_DOUBLE_EQ(it->value, e.value) << e.column;
    }
    // The green tariff is chosen: the conventional tariff's consumption value is not among the inputs.
    EXPECT_EQ(inputColumns(*groupNamed(r, "Tarifa Verde")),
              (std::vector<std::string>{"TCONSUMOV", "DESC", "TDEMANDAA", "HDESC"}));
    // Looks through all groups, not only the tariff's, so that the conventional consumption price
    // and the two diesel inputs cannot turn up under another heading.
    for (const RecordInputGroup& g : r.inputGroups)
        for (const RecordInput& input : g.inputs)
            EXPECT_TRUE(input.column != "TCONSUMOA" && input.column != "POLEO" && input.column != "CONSESPEC")
                << input.column;

    ASSERT_EQ(r.levels.size(), 3u);
    const RecordLevel& second = r.levels[1];
    EXPECT_EQ(second.value, 5);
    // Water costs 60 per mm/dia here, so level 5 costs 300. The diesel cases show the same steps
    // of 240, 300 and 360.
    EXPECT_NEAR(second.terms.CUSTOAGUA, 300, 1e-9);
    EXPECT_NEAR(second.terms.CVARIAVEL, 500.32, 0.005);
    EXPECT_NEAR(second.terms.MOBRA, 39.9, 1e-9);
    // The capital recovery factor for 12 % over 10 years: 1,12^10 is 3,105848, and 0,12 × 3,105848
    // / 2,105848 = 0,176984. The tolerance is half of the last digit given.
    EXPECT_NEAR(second.terms.FRC, 0.176984, 5e-7);
    EXPECT_NEAR(second.terms.CTOTAL, 1299.031, 5e-4);
    // The column keeps the cost rounded to two decimals, 1299.03 from 1299.031, so == is right
    // here while the term above needs a tolerance.
    EXPECT_EQ(r.increase.columns.at(1).cost, 1299.03);
    // The third productivity is 1000 + 2 × 200 = 1400 kg/ha, whose profit is 1400, and 1299,03 /
    // 1400 × 100 = 92,788 is rounded to 92,79.
    EXPECT_EQ(r.increase.columns.at(1).percentages.at(2), 92.79);
    // The same cell with both indices one higher: the grid's first entry holds the productivities,
    // and the first text of each later entry is the level's cost.
    EXPECT_EQ(increaseGridTexts(r, comma).at(2).at(3), QStringLiteral("92,79"));
}

TEST(EvaluationRecord, WorkedExampleDiesel) {
    const EvaluationRecord r = workedExample(Motor::Diesel);
    EXPECT_EQ(r.tariff, Tariff::NotChosen);
    const RecordInputGroup* motor = groupNamed(r, "Motor Diesel");
    ASSERT_NE(motor, nullptr);
    // Fatal, so that the two inputs can be indexed below. It also fixes their order.
    ASSERT_EQ(inputColumns(*motor), (std::vector<std::string>{"POLEO", "CONSESPEC"}));
    EXPECT_EQ(motor->inputs[0].caption, QString::fromUtf8("Preço do Óleo Diesel na Propriedade"));
    EXPECT_EQ(motor->inputs[0].unit, QStringLiteral("R$/litro"));
    EXPECT_EQ(motor->inputs[0].value, 0.5);
    EXPECT_EQ(motor->inputs[1].caption, QString::fromUtf8("Consumo Específico"));
    EXPECT_EQ(motor->inputs[1].unit, QStringLiteral("g/cv.h"));
    EXPECT_EQ(motor->inputs[1].value, 200);
    // Nothing of the electric motor or its tariffs.
    for (const RecordInputGroup& g : r.inputGroups)
        for (const RecordInput& input : g.inputs)
            for (std::string_view electric : {"FPOTENCIA", "ICMS", "TCONSUMOV", "TDEMANDAA", "DESC", "VURED"})
                EXPECT_NE(input.column, electric);
    ASSERT_EQ(r.levels.size(), 3u);
    // The levels differ only by water: 240 at 4 mm/dia and 360 at 6, so the totals lie 120 apart.
    EXPECT_NEAR(r.levels[0].terms.CTOTAL, 1074.85, 0.005);
    EXPECT_NEAR(r.levels[2].terms.CTOTAL, 1194.85, 0.005);
}

// With the conventional tariff the green tariff's discount still enters the equivalent hours: it is listed
// when it changes the result (both values given), and only then.
struct GreenDiscount {
    const char* name;
    double discount;
    double hours;
    // Whether DESC and HDESC are expected in the conventional tariff's group.
    bool listed;
};

void PrintTo(const GreenDiscount& c, std::ostream* os) {
    *os << c.name;
}

class ConventionalTariff : public ::testing::TestWithParam<GreenDiscount> {};

// Stores the tariff code 1 and one level of the factor, then varies only the discount and its
// hours. What changes in the group is therefore due to those two values.
TEST_P(ConventionalTariff, ListsTheGreenDiscountWhenItCounts) {
    const GreenDiscount& c = GetParam();
    ProjectLayout layout = withLevels(Factor::Evapotranspiration, {5}, 1);
    layout.main["DESC"] = c.discount;
    layout.main["HDESC"] = c.hours;
    const EvaluationRecord r = evaluate(layout, Motor::Electric, Factor::Evapotranspiration, 1);
    const RecordInputGroup* g = groupNamed(r, "Tarifa Convencional A");
    ASSERT_NE(g, nullptr);
    std::vector<std::string> expected = {"TCONSUMOA", "TDEMANDAA"};
    // The pair comes after the tariff's own two values, which puts it at positions 2 and 3 as read
    // below.
    if (c.listed)
        expected.insert(expected.end(), {"DESC", "HDESC"});
    EXPECT_EQ(inputColumns(*g), expected);
    EXPECT_EQ(g->inputs[0].caption, QStringLiteral("Tarifa de consumo"));
    EXPECT_EQ(g->inputs[0].value, 0.12);
    if (c.listed) {
        // The caption names the green tariff because the value is shown under the conventional
        // one; in its own group it is plain "Desconto da Portaria 105".
        EXPECT_EQ(g->inputs[2].caption, QStringLiteral("Desconto da Portaria 105 (da Tarifa Verde)"));
        EXPECT_EQ(g->inputs[2].value, c.discount);
        EXPECT_EQ(g->inputs[3].value, c.hours);
    }
}

INSTANTIATE_TEST_SUITE_P(Record, ConventionalTariff,
                         ::testing::Values(GreenDiscount{"BothGiven", 70, 6, true},
                                           GreenDiscount{"NoDiscountHours", 70, 0, false},
                                           GreenDiscount{"NoDiscount", 0, 6, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The factor captions are the variable entry window's labels without the unit, which that window shows in
// parentheses (but for the months and the hours per day).
TEST(EvaluationRecord, FactorCaptionsAreTheEntryWindowsLabels) {
    // Joins caption and unit the way the window writes them and compares the result with the
    // window's own label, so a change to one of the texts without the other is noticed.
    for (Factor k : allFactors) {
        const FactorInfo& info = factorInfo(k);
        const QString label = uiText(info.entryLabel);
        const QString withItsUnit = uiText(info.caption) + QStringLiteral(" (") + uiText(info.unit) + u')';
        EXPECT_TRUE(label == withItsUnit || (label == uiText(info.caption) &&
                                             (k == Factor::OperatingMonths || k == Factor::HoursPerDay)))
            << label.toStdString();
        // The unit must be there even for the two factors whose label does not show it, since the
        // results write it after the value.
        EXPECT_FALSE(info.unit.empty());
    }
}

// Fewer rows than levels: the record holds the rows computed, the table repeats the last one.
TEST(EvaluationRecord, FewerRowsThanLevels) {
    // Two rows are stored but three levels are asked for. The sweep still completes, and the two
    // counts part: levels holds what was computed, levelCount what was asked for.
    const EvaluationRecord r = evaluate(withLevels(Factor::Evapotranspiration, {4, 5}), Motor::Electric,
                                        Factor::Evapotranspiration, 3);
    ASSERT_EQ(r.levels.size(), 2u);
    EXPECT_EQ(r.levelCount, 3);
    ASSERT_EQ(r.increase.columns.size(), 3u);
    // Columns are counted from 1. Column 3 has no level of its own, so it gives the address of the
    // last one, not a copy.
    EXPECT_EQ(r.columnLevel(3), &r.levels[1]);
    EXPECT_EQ(seriesTitle(r, 3, comma), QStringLiteral(" 5 mm"));
    const QStringList lines = csvLines(resultsCsv(r, comma));
    EXPECT_EQ(lines[1], QString::fromUtf8("Produção (kg/ha);4 mm/dia;5 mm/dia;5 mm/dia"));
    // 1239,03 / 1000 × 100 = 123,90 for the first level. The third column repeats the second, cost
    // and percentage alike.
    EXPECT_EQ(lines[2], QStringLiteral("1000,0;123,90;129,90;129,90"));
    // Title and heading, six productivities, a blank line, the heading of the costs and two
    // levels. The repeated column appears in the table above but gets no line of its own among the
    // costs.
    EXPECT_EQ(lines.size(), 2 + 6 + 1 + 1 + 2);
}

// The record worked out from the project's values alone, without a sweep, for a motor and a tariff: the
// record the sweep gives, and nothing written.
struct WithoutSweep {
    const char* name;
    Motor motor;
    Tariff tariff;
    Factor k;
    std::vector<double> levels;
    // The levels asked for. It may differ from the rows stored: one case below asks for more than
    // there are and one for fewer.
    int n;
};

void PrintTo(const WithoutSweep& c, std::ostream* os) {
    *os << c.name;
}

class RecordWithoutSweep : public ::testing::TestWithParam<WithoutSweep> {};

// Works out the record from one copy of the project and sweeps another copy with the same layout,
// then compares the two. The time of making is left out, since the two are made at different
// moments.
TEST_P(RecordWithoutSweep, IsTheSweepsRecord) {
    const WithoutSweep& c = GetParam();
    const ProjectLayout layout = withLevels(c.k, c.levels, storedValue(c.tariff));
    EvaluationRecord alone;
    {
        // The block closes this project before evaluate writes and opens its own.
        OpenProject p(layout);
        const auto names = ProjectFiles::projectFileNames(p.mainFile);
        // Reads each of the project's files whole, so the comparison covers any change of bytes
        // and not only the result columns.
        const auto bytes = [&names] {
            std::vector<QByteArray> out;
            for (const QString& name : names) {
                QFile f(name);
                EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
                out.push_back(f.readAll());
            }
            return out;
        };
        // Taken after the project is opened, so whatever opening does to the files is not blamed
        // on evaluateRecord.
        const std::vector<QByteArray> before = bytes();
        // The tariff is an argument here, while the sweep below takes it from MOTOR in the main
        // record. The two agree because the layout stores the same tariff.
        alone = evaluateRecord(p.container, c.motor, c.tariff, FactorChoice{c.k, c.n});
        EXPECT_EQ(bytes(), before);
    }
    const EvaluationRecord swept = evaluate(layout, c.motor, c.k, c.n);
    EXPECT_EQ(alone.tariff, swept.tariff);
    EXPECT_EQ(headings(alone), headings(swept));
    ASSERT_EQ(alone.levels.size(), swept.levels.size());
    for (std::size_t i = 0; i < alone.levels.size(); ++i) {
        EXPECT_EQ(alone.levels[i].value, swept.levels[i].value);
        EXPECT_TRUE(sameTerms(alone.levels[i].terms, swept.levels[i].terms)) << "level " << i + 1;
    }
    // The grids cover the repeated columns too, such as columns 3 and 4 of the case with two rows
    // and four levels.
    EXPECT_EQ(increaseGridTexts(alone, comma), increaseGridTexts(swept, comma));
    EXPECT_EQ(evaluationText(alone, comma), evaluationText(swept, comma));
    EXPECT_EQ(alone.lastRow, swept.lastRow);
}

INSTANTIATE_TEST_SUITE_P(
    Record, RecordWithoutSweep,
    ::testing::Values(
        WithoutSweep{"ElectricGreen", Motor::Electric, Tariff::Green, Factor::SystemLife, {5, 10, 20}, 3},
        WithoutSweep{
            "ElectricConventional", Motor::Electric, Tariff::ConventionalA, Factor::HoursPerDay, {6, 8}, 4},
        WithoutSweep{"Diesel", Motor::Diesel, Tariff::NotChosen, Factor::OperatingMonths, {4, 6, 8}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EvaluationRecord, WithoutSweepRefusesABlankLevelAndNoFactor) {
    ProjectLayout layout;
    // The second row has its number but no ETC. Asking for two levels makes the reading reach that
    // blank, which must be an error and not a level of 0.
    layout.rows[0] = std::vector<Row>{{{"FATOR", 1}, {"ETC", 4}}, {{"FATOR", 2}}};
    OpenProject p(layout);
    EXPECT_THROW(evaluateRecord(p.container, Motor::Electric, Tariff::Green,
                                FactorChoice{Factor::Evapotranspiration, 2}),
                 DatabaseError);
    // Here a missing factor throws. runRecordedEvaluation answers the same lack with a record of
    // the productivities only, as a test further down shows.
    EXPECT_THROW(evaluateRecord(p.container, Motor::Electric, Tariff::Green, FactorChoice{std::nullopt, 2}),
                 DatabaseError);
}

// ---- The batch command's text

TEST(EvaluationText, WorkedExample) {
    // The whole text is compared, tabs and last newline included, since other programs may read
    // it. Each column is a level headed by its cost, and a blank line parts the table from the
    // list of level and cost. For example 1239,03 / 1200 × 100 = 103,25.
    const EvaluationRecord r = workedExample(Motor::Electric);
    EXPECT_EQ(evaluationText(r, comma).toStdString(), "Prod./Custo\t1239,03\t1299,03\t1359,03\n"
                                                      "1000,0\t123,90\t129,90\t135,90\n"
                                                      "1200,0\t103,25\t108,25\t113,25\n"
                                                      "1400,0\t88,50\t92,79\t97,07\n"
                                                      "1600,0\t77,44\t81,19\t84,94\n"
                                                      "1800,0\t68,84\t72,17\t75,50\n"
                                                      "2000,0\t61,95\t64,95\t67,95\n"
                                                      "\n"
                                                      "4\t1239,03\n"
                                                      "5\t1299,03\n"
                                                      "6\t1359,03\n");
}

// ---- CSV

struct CsvCase {
    const char* name;
    Motor motor;
    QChar mark;
    // Compared whole, so spacing, the order of the columns and the last newline all count.
    std::string text; // after the byte-order mark
};

void PrintTo(const CsvCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultsCsv : public ::testing::TestWithParam<CsvCase> {};

TEST_P(ResultsCsv, WorkedExample) {
    const CsvCase& c = GetParam();
    const QByteArray csv = resultsCsv(workedExample(c.motor), c.mark);
    // Fatal, because the next check drops these three bytes without looking at them.
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    // Lines end in a bare newline on each platform.
    EXPECT_FALSE(csv.contains('\r'));
    EXPECT_EQ(csv.mid(3).toStdString(), c.text);
}

// In the diesel text 39,90 + 240,00 + 24,00 + 240,00 = 543,90, and with 530,95 fixed the first
// level costs 1074,85. At 1000 kg/ha that is 107,485 %, written 107,49. Money has two decimals and
// the recovery factor five.
INSTANTIATE_TEST_SUITE_P(
    Record, ResultsCsv,
    ::testing::Values(CsvCase{"ElectricComma", Motor::Electric, comma, workedElectricCsv(',')},
                      CsvCase{"ElectricPoint", Motor::Electric, point, workedElectricCsv('.')},
                      CsvCase{
                          "DieselComma", Motor::Diesel, comma,
                          "Acréscimo de produção (%)\n"
                          "Produção (kg/ha);4 mm/dia;5 mm/dia;6 mm/dia\n"
                          "1000,0;107,49;113,49;119,49\n"
                          "1200,0;89,57;94,57;99,57\n"
                          "1400,0;76,78;81,06;85,35\n"
                          "1600,0;67,18;70,93;74,68\n"
                          "1800,0;59,71;63,05;66,38\n"
                          "2000,0;53,74;56,74;59,74\n"
                          "\n"
                          "Nível;Evapotranspiração (mm/dia);Mão de obra (R$/ha/ano);Combustível (R$/ha/ano);"
                          "Manutenção (R$/ha/ano);Água (R$/ha/ano);Custo variável (R$/ha/ano);"
                          "Fator de recuperação de capital do sistema;Custo fixo (R$/ha/ano);"
                          "Custo Total Anual (R$/ha/ano)\n"
                          "1;4;39,90;240,00;24,00;240,00;543,90;0,17698;530,95;1074,85\n"
                          "2;5;39,90;240,00;24,00;300,00;603,90;0,17698;530,95;1134,85\n"
                          "3;6;39,90;240,00;24,00;360,00;663,90;0,17698;530,95;1194,85\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers that are not money are written as factors; a level value with decimals takes the mark.
TEST(ResultsCsvNumbers, FactorsAndFractionalLevels) {
    const EvaluationRecord r =
        evaluate(withLevels(Factor::InterestRate, {10.5, 12}), Motor::Electric, Factor::InterestRate, 2);
    const QStringList lines = csvLines(resultsCsv(r, comma));
    EXPECT_EQ(lines[1], QString::fromUtf8("Produção (kg/ha);10,5 % a.a.;12 % a.a."));
    const QStringList heading = lines[9].split(QLatin1Char(';'));
    // The level's number, the factor's value and the twelve terms of the electric motor. FRC is
    // the eighth term, hence field 9, and CTOTAL the last, field 13.
    ASSERT_EQ(heading.size(), 14);
    EXPECT_EQ(heading[1], QString::fromUtf8("taxa de juros (% a.a.)"));
    EXPECT_EQ(heading[9], QString::fromUtf8("Fator de recuperação de capital do sistema"));
    EXPECT_EQ(heading[10], QString::fromUtf8("Fator de recuperação de capital da rede elétrica"));
    const QStringList second = lines[11].split(QLatin1Char(';'));
    ASSERT_EQ(second.size(), 14);
    // A whole level is written without decimals, while its neighbour above is "10,5".
    EXPECT_EQ(second[1], QStringLiteral("12"));
    // FRC at 12 % in 10 years is 0,176984..., FRCREDE at 12 % in 20 years 0,133878...
    EXPECT_EQ(second[9], QStringLiteral("0,17698"));
    EXPECT_EQ(second[10], QStringLiteral("0,13388"));
    EXPECT_EQ(second[13], QStringLiteral("1299,03"));
}

// Small and large numbers are written in full in every file: a water price of 0,00001 R$/m3 is "0,00001" in
// the CSV and 0.00001 in the JSON (not 1e-05), and the JSON reads back the same doubles.
TEST(EvaluationFiles, NumbersWithoutExponents) {
    const EvaluationRecord r =
        evaluate(withLevels(Factor::WaterPrice, {0.00001, 0.05}), Motor::Electric, Factor::WaterPrice, 2);
    const QStringList lines = csvLines(resultsCsv(r, comma));
    EXPECT_EQ(lines[1], QString::fromUtf8("Produção (kg/ha);0,00001 R$/m3;0,05 R$/m3"));
    const QByteArray json = evaluationJson(r);
    // The newline after the number makes sure no digit or exponent follows. It also relies on
    // "valor" being the last key of its object, as the keys are sorted.
    EXPECT_TRUE(json.contains("\"valor\": 0.00001\n")) << json.toStdString();
    // Searches the whole text for an e or E between digits, so a number with an exponent is found
    // wherever it stands, not only in the levels.
    EXPECT_FALSE(QString::fromUtf8(json).contains(QRegularExpression(QStringLiteral("[0-9][eE][-+]?[0-9]"))))
        << json.toStdString();
    const QJsonObject o = parsedJson(r);
    EXPECT_EQ(o[QStringLiteral("niveis")][0][QStringLiteral("valor")].toDouble(), 0.00001);
    // Exact equality: the digits written must be enough to give back the same double.
    EXPECT_EQ(o[QStringLiteral("niveis")][0][QStringLiteral("CTOTAL")].toDouble(), r.levels[0].terms.CTOTAL);
}

// A field is quoted only when it holds the separator, a quote or a line break; quotes inside are doubled.
struct Quoting {
    const char* name;
    const char* text;
    // The field as it must stand in the file, with the enclosing quotes where they are needed.
    const char* field;
};

void PrintTo(const Quoting& c, std::ostream* os) {
    *os << c.name;
}

class CsvQuoting : public ::testing::TestWithParam<Quoting> {};

TEST_P(CsvQuoting, OnlyWhenNeeded) {
    // A record with a failed table writes its error text into a field, which makes it a way to
    // send any text through the writer. Only this copy is changed; the levels stay valid.
    EvaluationRecord r = workedExample(Motor::Electric);
    r.increase.failed = true;
    r.increase.error = QString::fromUtf8(GetParam().text);
    const QString text = QString::fromUtf8(resultsCsv(r, comma).mid(3));
    // The newline after the field shows that it ended there. The text is matched as a whole
    // because two of the cases have a line break inside the field.
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("Acréscimo de produção (%)\nErro;") +
                                QString::fromUtf8(GetParam().field) + QLatin1Char('\n')))
        << text.toStdString();
}

// A comma needs no quotes, as it does not separate fields here. In the "Quote" case the two inner
// quotes are doubled and one more is put at each end, so the field ends in three.
INSTANTIATE_TEST_SUITE_P(Record, CsvQuoting,
                         ::testing::Values(Quoting{"Plain", "Erro bruto", "Erro bruto"},
                                           Quoting{"Comma", "Erro, bruto", "Erro, bruto"},
                                           Quoting{"Separator", "Erro; bruto", "\"Erro; bruto\""},
                                           Quoting{"Quote", "Erro \"bruto\"", "\"Erro \"\"bruto\"\"\""},
                                           Quoting{"LineBreak", "Erro\nbruto", "\"Erro\nbruto\""},
                                           Quoting{"CarriageReturn", "Erro\rbruto", "\"Erro\rbruto\""}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- JSON

struct JsonCase {
    const char* name;
    Motor motor;
    const char* motorText;
    // Rounded to two decimals: it is compared exactly with the table's cost, but with a tolerance
    // with the full CTOTAL.
    double secondTotal;
    int terms; // the terms of the model the motor has
};

void PrintTo(const JsonCase& c, std::ostream* os) {
    *os << c.name;
}

class EvaluationJson : public ::testing::TestWithParam<JsonCase> {};

// Reads the file's text back with Qt's own parser and compares it with the record, part by part:
// the header, the inputs, the terms of the levels and the table. Numbers are checked for type too,
// since a number in quotes would still read well to the eye.
TEST_P(EvaluationJson, ParsesBackWithNumbersAsNumbers) {
    const JsonCase& c = GetParam();
    const EvaluationRecord r = workedExample(c.motor);
    const QJsonObject o = parsedJson(r);
    EXPECT_EQ(o.value(QStringLiteral("arquivo")).toString(), QStringLiteral("campo.jrv"));
    const QDateTime date = QDateTime::fromString(o.value(QStringLiteral("data")).toString(), Qt::ISODate);
    ASSERT_TRUE(date.isValid()) << o.value(QStringLiteral("data")).toString().toStdString();
    // Compared in whole seconds, because the date is written without milliseconds while madeAt may
    // have them.
    EXPECT_EQ(date.toSecsSinceEpoch(), r.madeAt.toSecsSinceEpoch());
    EXPECT_EQ(o.value(QStringLiteral("motor")).toString(), QString::fromUtf8(c.motorText));
    if (c.motor == Motor::Diesel) {
        // The key must be there with the value null. A missing key would give an undefined value,
        // for which isNull is false.
        EXPECT_TRUE(o.value(QStringLiteral("tarifa")).isNull());
    } else {
        const QJsonObject tariff = o.value(QStringLiteral("tarifa")).toObject();
        // The default of -1 tells a missing code from the real code 0, which toInt alone would
        // also return for a key that is not there.
        EXPECT_EQ(tariff.value(QStringLiteral("codigo")).toInt(-1), 0);
        EXPECT_EQ(tariff.value(QStringLiteral("nome")).toString(), QStringLiteral("Tarifa Verde"));
    }
    const QJsonObject factor = o.value(QStringLiteral("fator")).toObject();
    EXPECT_TRUE(factor.value(QStringLiteral("indice")).isDouble());
    EXPECT_EQ(factor.value(QStringLiteral("indice")).toInt(-1), 0);
    EXPECT_EQ(factor.value(QStringLiteral("coluna")).toString(), QStringLiteral("ETC"));
    EXPECT_EQ(factor.value(QStringLiteral("unidade")).toString(), QStringLiteral("mm/dia"));

    // The inputs, group by group, exactly as the record holds them.
    const QJsonArray groups = o.value(QStringLiteral("entradas")).toArray();
    // The sizes are checked fatally, here and for each group's inputs, before the loops index the
    // record's vectors by the JSON's positions.
    ASSERT_EQ(groups.size(), static_cast<qsizetype>(r.inputGroups.size()));
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const RecordInputGroup& expected = r.inputGroups[static_cast<std::size_t>(g)];
        const QJsonObject group = groups[g].toObject();
        EXPECT_EQ(group.value(QStringLiteral("grupo")).toString(), expected.heading);
        const QJsonArray inputs = group.value(QStringLiteral("valores")).toArray();
        ASSERT_EQ(inputs.size(), static_cast<qsizetype>(expected.inputs.size()));
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            const RecordInput& input = expected.inputs[static_cast<std::size_t>(i)];
            const QJsonObject value = inputs[i].toObject();
            EXPECT_EQ(value.value(QStringLiteral("coluna")).toString().toStdString(), input.column);
            EXPECT_EQ(value.value(QStringLiteral("rotulo")).toString(), input.caption);
            EXPECT_EQ(value.value(QStringLiteral("unidade")).toString(), input.unit);
            EXPECT_TRUE(value.value(QStringLiteral("valor")).isDouble()) << input.column;
            EXPECT_EQ(value.value(QStringLiteral("valor")).toDouble(), input.value) << input.column;
        }
    }

    // Every term of the model, by its name.
    const QJsonArray levels = o.value(QStringLiteral("niveis")).toArray();
    ASSERT_EQ(levels.size(), 3);
    const QJsonObject second = levels[1].toObject();
    EXPECT_EQ(second.value(QStringLiteral("nivel")).toInt(-1), 2);
    EXPECT_EQ(second.value(QStringLiteral("valor")).toDouble(), 5);
    // The number, the value and one key per term: 14 for electric, 10 for diesel. A term that does
    // not belong to the motor would raise the count.
    EXPECT_EQ(second.keys().size(), 2 + c.terms);
    for (const ShownTerm& term : shownTerms(c.motor)) {
        const QJsonValue value = second.value(uiText(term.name));
        EXPECT_TRUE(value.isDouble()) << term.name;
        EXPECT_EQ(value.toDouble(), shownValue(r.levels[1].terms, term)) << term.name;
    }
    // CTOTAL is the unrounded term, so half a cent of tolerance is allowed. The table's
    // "custoTotal" below is the rounded cost and must match exactly.
    EXPECT_NEAR(second.value(QStringLiteral("CTOTAL")).toDouble(), c.secondTotal, 0.005);
    EXPECT_EQ(second.value(QStringLiteral("CUSTOAGUA")).toDouble(-1), 300);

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
    EXPECT_EQ(column.value(QStringLiteral("custoTotal")).toDouble(), c.secondTotal);
    const QJsonArray percentages = column.value(QStringLiteral("percentuais")).toArray();
    ASSERT_EQ(percentages.size(), 6);
    // Each number is the one the grid shows.
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    for (int i = 0; i < 6; ++i) {
        EXPECT_TRUE(percentages[i].isDouble());
        // Formats the JSON's number the way the grid does and compares the texts. The grid's index
        // 2 is the second level, and i + 1 steps over the cost at the start of its texts.
        EXPECT_EQ(formatPercentage(percentages[i].toDouble(), comma, LeadingZero::Left),
                  grid.at(2).at(static_cast<std::size_t>(i + 1)));
    }
}

INSTANTIATE_TEST_SUITE_P(Record, EvaluationJson,
                         ::testing::Values(JsonCase{"Electric", Motor::Electric, "eletrico", 1299.03, 12},
                                           JsonCase{"Diesel", Motor::Diesel, "diesel", 1134.85, 8}),
                         [](const auto& info) { return std::string(info.param.name); });

// The record keeps the moment; the JSON gives it in the user's local time with its offset.
TEST(EvaluationJsonKeys, DateInLocalTimeWithItsOffset) {
    const QByteArray previous = qgetenv("TZ");
    // Asked apart from the value, because qgetenv returns an empty array both for a variable that
    // is unset and for one that is empty.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/Sao_Paulo"); // three hours behind UTC, no daylight saving since 2019
    EvaluationRecord r =
        evaluate(withLevels(Factor::OperatingMonths, {4, 6}), Motor::Electric, Factor::OperatingMonths, 2);
    EXPECT_EQ(r.madeAt.timeSpec(), Qt::UTC);
    // Replaces the time of making with a fixed one in UTC: 12:30 less three hours is the 09:30
    // expected below.
    r.madeAt = QDateTime(QDate(2026, 12, 17), QTime(12, 30), Qt::UTC);
    // The JSON must be written before the zone is put back, since the local time is worked out
    // while writing.
    const QString date = parsedJson(r).value(QStringLiteral("data")).toString();
    // The environment belongs to the whole process, so the zone is restored, or removed if there
    // was none, before the check and before other tests run.
    if (hadZone)
        qputenv("TZ", previous);
    else
        qunsetenv("TZ");
    EXPECT_EQ(date, QStringLiteral("2026-12-17T09:30:00-03:00"));
}

// The months' table stores the water cost as CAGUA: the JSON gives it under that name too.
TEST(EvaluationJsonKeys, StoredNamesBesidesTheTerms) {
    const EvaluationRecord r =
        evaluate(withLevels(Factor::OperatingMonths, {4, 6}), Motor::Electric, Factor::OperatingMonths, 2);
    const QJsonObject level = parsedJson(r).value(QStringLiteral("niveis")).toArray().at(0).toObject();
    EXPECT_EQ(level.value(QStringLiteral("CAGUA")).toDouble(-1), r.levels[0].terms.CUSTOAGUA);
    EXPECT_EQ(level.value(QStringLiteral("CUSTOAGUA")).toDouble(-1), r.levels[0].terms.CUSTOAGUA);
    // The number, the value, the twelve terms and the extra CAGUA. Both names for the water cost
    // stay, so a reader may use either.
    EXPECT_EQ(level.keys().size(), 2 + 12 + 1);
}

// ---- A production-increase table that cannot be worked out: the costs are still there, the percentages
// are not.

TEST(EvaluationRecord, FailedProductionIncreaseTable) {
    ProjectLayout layout = withLevels(Factor::Evapotranspiration, {4, 5});
    // The field is absent from the main record, not 0. The table's failure below shows that it
    // then counts as 0 in the division.
    layout.main.erase("LUC"); // profitability left empty
    OpenProject p(layout);
    const FactorChoice choice{Factor::Evapotranspiration, 2};
    // "Calcular" names the missing profitability before anything is computed ...
    EXPECT_EQ(runEvaluation(p.container, EvaluationRequest{Motor::Electric, choice, true}).status,
              SweepStatus::Refused);
    // ... and the record still copes with a table that cannot be worked out (the sweep run on its own).
    const SweepResult sweep = runElectricSweep(p.container, choice.factor, 2, true);
    ASSERT_EQ(sweep.status, SweepStatus::Completed);
    // Built from the sweep's levels directly, since the usual way refuses this project before it
    // computes anything.
    const EvaluationRecord r = makeEvaluationRecord(p.container, Motor::Electric, choice, sweep.levels);
    ASSERT_TRUE(r.increase.failed);
    EXPECT_TRUE(r.increase.error.contains(QString::fromUtf8("divisão por zero")))
        << r.increase.error.toStdString();
    // The chart's title goes with the table, so it stays empty when the table fails.
    EXPECT_TRUE(r.chartTitle.isEmpty());
    ASSERT_EQ(r.levels.size(), 2u);

    const QStringList lines = csvLines(resultsCsv(r, comma));
    // Title and error, a blank line, the heading of the costs and two levels. The error takes the
    // place of the table's heading and its six rows.
    ASSERT_EQ(lines.size(), 2 + 1 + 1 + 2);
    EXPECT_EQ(lines[0], QString::fromUtf8("Acréscimo de produção (%)"));
    EXPECT_EQ(lines[1], QStringLiteral("Erro;") + r.increase.error);
    EXPECT_EQ(lines[2], QString());
    EXPECT_TRUE(lines[3].startsWith(QString::fromUtf8("Nível;"))) << lines[3].toStdString();
    EXPECT_TRUE(lines[5].endsWith(QStringLiteral(";1299,03"))) << lines[5].toStdString();

    // A failed table has "erro" in place of its levels. The productivities remain, as they come
    // from the two bounds and do not need the profitability.
    const QJsonObject increase = parsedJson(r).value(QStringLiteral("acrescimoProducao")).toObject();
    EXPECT_EQ(increase.value(QStringLiteral("erro")).toString(), r.increase.error);
    EXPECT_FALSE(increase.contains(QStringLiteral("niveis")));
    EXPECT_EQ(increase.value(QStringLiteral("produtividades")).toArray().size(), 6);
    EXPECT_EQ(parsedJson(r).value(QStringLiteral("niveis")).toArray().size(), 2);
}

// No factor chosen: "Calcular" runs no sweep and the record holds the productivities only.
TEST(EvaluationRecord, NoFactorHoldsTheProductivitiesOnly) {
    OpenProject p(ProjectLayout{});
    const Evaluation e = runRecordedEvaluation(
        p.container, EvaluationRequest{Motor::Diesel, FactorChoice{std::nullopt, 3}, true});
    // This is a status of its own and not a refusal: the evaluation still returns a record.
    EXPECT_EQ(e.sweep.status, SweepStatus::NoFactor);
    ASSERT_TRUE(e.record);
    EXPECT_FALSE(e.record->factor);
    EXPECT_TRUE(e.record->levels.empty());
    EXPECT_TRUE(e.record->increase.columns.empty());
    // There is no row to stand on, hence -1 and not 0, which would be the first row.
    EXPECT_EQ(e.record->lastRow, -1);
    const std::vector<std::vector<QString>> grid = increaseGridTexts(*e.record, comma);
    // The productivities and the three columns asked for. The columns are there in the grid
    // although the record has none, so the table keeps its shape.
    ASSERT_EQ(grid.size(), 4u);
    EXPECT_EQ(grid[0][0], QStringLiteral("Prod./Custo"));
    EXPECT_EQ(grid[0][6], QStringLiteral("2000,0"));
    // Seven empty texts: one for the cost and six for the percentages.
    EXPECT_EQ(grid[1], std::vector<QString>(7));
}

// ---- The production-increase table from its numbers

const IncreaseInputs workedIncrease{1000, 2000, 2, 50};

// Builds a grid entry from UTF-8 literals, so that a test can compare a whole entry in one check.
std::vector<QString> texts(std::initializer_list<const char*> list) {
    std::vector<QString> out;
    for (const char* s : list)
        out.push_back(QString::fromUtf8(s));
    return out;
}

// A record of factor k whose levels have the given values and total costs, with the table built for n
// columns.
EvaluationRecord recordOf(Factor k, const std::vector<std::pair<double, double>>& levels, int n,
                          const IncreaseInputs& in = workedIncrease) {
    EvaluationRecord r;
    r.factor = k;
    r.levelCount = n;
    std::vector<double> totals;
    for (std::size_t i = 0; i < levels.size(); ++i) {
        // Only the total is set, because the table is built from totals alone. Inputs and chart
        // title stay empty, so these records are fit for testing the table and the series titles,
        // not the whole output.
        CostTerms terms;
        terms.CTOTAL = levels[i].second;
        r.levels.push_back(RecordLevel{static_cast<int>(i) + 1, levels[i].first, terms});
        totals.push_back(levels[i].second);
    }
    // There may be fewer totals than n; the table then repeats the last one.
    r.increase = buildProductionIncrease(in, totals, n);
    return r;
}

TEST(ProductionIncrease, WorkedExample) {
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{5, 500}}, 1);
    const ProductionIncrease& t = r.increase;
    ASSERT_FALSE(t.failed) << t.error.toStdString();
    EXPECT_EQ(t.columnsDone, 1);
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    ASSERT_EQ(grid.size(), 2u);
    EXPECT_EQ(grid[0], texts({"Prod./Custo", "1000,0", "1200,0", "1400,0", "1600,0", "1800,0", "2000,0"}));
    // At 1200 kg/ha the profit is 1200, and 500 / 1200 × 100 = 41,67. The cost stands first,
    // followed by the percentages from the lowest productivity to the highest.
    EXPECT_EQ(grid[1], texts({"500,00", "50,00", "41,67", "35,71", "31,25", "27,78", "25,00"}));
    EXPECT_EQ(t.productivities[1], 1200.0);
    // The stored number is itself rounded, not only its text.
    EXPECT_EQ(t.columns[0].percentages[1], 41.67);
    EXPECT_EQ(seriesTitle(r, 1, comma), QStringLiteral(" 5 mm"));
}

// The numbers that enter a percentage are those the texts show.
struct Rounding {
    const char* name;
    IncreaseInputs in;
    double cost;
    const char* costText;
    const char* productivityText;
    const char* percentageText;
    double percentage;
};

void PrintTo(const Rounding& c, std::ostream* os) {
    *os << c.name;
}

class Roundings : public ::testing::TestWithParam<Rounding> {};

// Takes one level and checks the first cell. In the first case the unrounded cost would give
// 12345,67 instead of 12345,70. In the second a productivity of 100,04 would give about 12340,06
// instead of 12345,00.
TEST_P(Roundings, ShownNumbersEnterThePercentage) {
    const auto& c = GetParam();
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{5, c.cost}}, 1, c.in);
    ASSERT_FALSE(r.increase.failed) << r.increase.error.toStdString();
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    EXPECT_EQ(grid[1][0], QString::fromUtf8(c.costText));
    EXPECT_EQ(grid[0][1], QString::fromUtf8(c.productivityText));
    EXPECT_EQ(grid[1][1], QString::fromUtf8(c.percentageText));
    EXPECT_EQ(r.increase.columns[0].percentages[0], c.percentage);
}

// With LUC 10, PPAL 1 and productivity 100 the percentage is ten times the cost, so the cost's third
// decimal would show if the unrounded cost were used; likewise a productivity of 100.04.
INSTANTIATE_TEST_SUITE_P(ProductionIncrease, Roundings,
                         ::testing::Values(Rounding{"CostRoundedToTwoDecimals",
                                                    {100, 100, 1, 10},
                                                    1234.567,
                                                    "1234,57",
                                                    "100,0",
                                                    "12345,70",
                                                    12345.70},
                                           Rounding{"ProductivityRoundedToOneDecimal",
                                                    {100.04, 100.04, 1, 10},
                                                    1234.5,
                                                    "1234,50",
                                                    "100,0",
                                                    "12345,00",
                                                    12345.00}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ProductionIncrease, FallingLadderWhenMaximumIsBelowMinimum) {
    // The step is the difference of the bounds over five, here -200, so the ladder runs downwards
    // and needs no special case. The last row is 1000 kg/ha, where 500 needs 50 %.
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{5, 500}}, 1, {2000, 1000, 2, 50});
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    EXPECT_EQ(grid[0], texts({"Prod./Custo", "2000,0", "1800,0", "1600,0", "1400,0", "1200,0", "1000,0"}));
    EXPECT_EQ(grid[1][6], QStringLiteral("50,00"));
}

TEST(ProductionIncrease, EqualBoundsGiveEqualRows) {
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{5, 500}}, 1, {1500, 1500, 2, 50});
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    // With equal bounds the step is 0. Six rows remain, each the same as the first; they are not
    // merged into one.
    for (std::size_t i = 2; i <= 6; ++i) {
        EXPECT_EQ(grid[0][i], QStringLiteral("1500,0"));
        EXPECT_EQ(grid[1][i], grid[1][1]);
    }
}

TEST(ProductionIncrease, ShortTableRepeatsItsLastLevel) {
    const EvaluationRecord r = recordOf(Factor::SystemLife, {{5, 1000}, {10, 800}, {20, 700}}, 5);
    ASSERT_FALSE(r.increase.failed);
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    ASSERT_EQ(grid.size(), 6u);
    EXPECT_EQ(grid[1][0], QStringLiteral("1000,00"));
    EXPECT_EQ(grid[3][0], QStringLiteral("700,00"));
    // The third level is the last one stored, so columns 4 and 5 are copies of column 3, cost
    // included.
    EXPECT_EQ(grid[4], grid[3]);
    EXPECT_EQ(grid[5], grid[3]);
    EXPECT_EQ(seriesTitle(r, 4, comma), QStringLiteral(" 20 anos"));
    EXPECT_EQ(seriesTitle(r, 5, comma), QStringLiteral(" 20 anos"));
    // Repeated columns count as done: five, though there are three levels.
    EXPECT_EQ(r.increase.columnsDone, 5);
}

// A level that costs nothing needs no increase.
TEST(ProductionIncrease, ZeroCostNeedsNoIncrease) {
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{0, 0}}, 2);
    ASSERT_FALSE(r.increase.failed);
    // The second column repeats the only level. Zero cost over a profit that is not zero gives 0,
    // written ",00" without a leading zero.
    EXPECT_EQ(increaseGridTexts(r, comma)[2], texts({",00", ",00", ",00", ",00", ",00", ",00", ",00"}));
    EXPECT_EQ(seriesTitle(r, 2, comma), QStringLiteral(" 0 mm"));
}

// The row a walk in step with the columns ends on: one past the last level while there are rows; on a
// failure, the failing level's row.
struct LastRowCase {
    const char* name;
    std::vector<double> rows; // the level values stored
    // The levels asked for, which may be more or fewer than the rows.
    int levels;
    double price;
    // Counted from 0, as the table's rows are.
    int lastRow;
};

void PrintTo(const LastRowCase& c, std::ostream* os) {
    *os << c.name;
}

class LastRow : public ::testing::TestWithParam<LastRowCase> {};

TEST_P(LastRow, FollowsTheLevels) {
    const LastRowCase& c = GetParam();
    ProjectLayout layout = withLevels(Factor::SystemLife, c.rows);
    layout.main["PPAL"] = c.price;
    OpenProject p(layout);
    std::vector<LevelTerms> levels;
    // Stops at the rows stored or the levels asked for, whichever is fewer, as a sweep would give
    // them.
    for (std::size_t i = 0; i < c.rows.size() && static_cast<int>(i) < c.levels; ++i) {
        CostTerms terms;
        terms.CTOTAL = 1000 - 100.0 * static_cast<double>(i);
        levels.push_back(LevelTerms{c.rows[i], terms});
    }
    const EvaluationRecord r = makeEvaluationRecord(p.container, Motor::Electric,
                                                    FactorChoice{Factor::SystemLife, c.levels}, levels);
    EXPECT_EQ(r.lastRow, c.lastRow);
}

// With 3 rows and 3 levels the walk stays on the last row, 2, as there is none after it. With 5
// rows it goes on to row 3. Two rows for four levels end on row 1. A price of 0 makes the first
// division fail, so the walk stays on row 0.
INSTANTIATE_TEST_SUITE_P(ProductionIncrease, LastRow,
                         ::testing::Values(LastRowCase{"AsManyRowsAsLevels", {5, 10, 20}, 3, 2, 2},
                                           LastRowCase{"MoreRows", {5, 10, 20, 30, 40}, 3, 2, 3},
                                           LastRowCase{"OneLevelOfTwoRows", {5, 10}, 1, 2, 1},
                                           LastRowCase{"FewerRows", {5, 10}, 4, 2, 1},
                                           LastRowCase{"FailedAtTheFirstLevel", {5, 10, 20}, 3, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Series titles: a blank, the level value in general notation, the unit suffix (no blank for months).
struct TitleCase {
    Factor k;
    double level;
    const char* title;
    const char* chartTitle;
};

class Titles : public ::testing::TestWithParam<TitleCase> {};

// The titles come from the factor and the level, so one level with an arbitrary total of 900 is
// enough, provided the table can be built.
TEST_P(Titles, NameTheLevelAndFactor) {
    const auto& c = GetParam();
    OpenProject p(withLevels(c.k, {c.level}));
    CostTerms terms;
    terms.CTOTAL = 900;
    const EvaluationRecord r = makeEvaluationRecord(p.container, Motor::Electric, FactorChoice{c.k, 1},
                                                    {LevelTerms{c.level, terms}});
    EXPECT_EQ(seriesTitle(r, 1, comma), QString::fromUtf8(c.title));
    EXPECT_EQ(r.chartTitle, QString::fromUtf8(c.chartTitle));
}

// The series suffix is not the factor's unit: evapotranspiration is in mm/dia elsewhere but "mm"
// here. The chart title may differ from the caption too, as in "Preço da Água" against "Preço da
// água".
INSTANTIATE_TEST_SUITE_P(
    ProductionIncrease, Titles,
    ::testing::Values(TitleCase{Factor::OperatingMonths, 6, " 6meses", "Meses de Operação por ano"},
                      TitleCase{Factor::Evapotranspiration, 4.5, " 4,5 mm", "Evapotranspiração"},
                      TitleCase{Factor::WaterPrice, 0.05, " 0,05 R$/m3", "Preço da Água"},
                      TitleCase{Factor::HoursPerDay, 10, " 10 horas/dia", "Horas de Funcionamento"}));

// The mark given must reach productivities, costs and level values alike.
TEST(ProductionIncrease, DotSeparator) {
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{4.5, 1234.567}}, 1);
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, point);
    EXPECT_EQ(grid[0][1], QStringLiteral("1000.0"));
    EXPECT_EQ(grid[1][0], QStringLiteral("1234.57"));
    EXPECT_EQ(seriesTitle(r, 1, point), QStringLiteral(" 4.5 mm"));
}

// A zero denominator stops the build in the first level column: the cost is worked out, no percentage of
// the failing row, no title.
struct DivisionCase {
    const char* name;
    IncreaseInputs in;
    double cost;
    // Only a part of the message, the words that tell the kinds of failure apart.
    const char* messagePart;
    int percentagesBefore; // in the first column, before the failing row
};

void PrintTo(const DivisionCase& c, std::ostream* os) {
    *os << c.name;
}

class Divisions : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(Divisions, StopTheBuild) {
    const auto& c = GetParam();
    // The second level has a valid cost of 600, so its empty column below is due to the stop in
    // the first one.
    const EvaluationRecord r = recordOf(Factor::Evapotranspiration, {{5, c.cost}, {6, 600}}, 2, c.in);
    EXPECT_TRUE(r.increase.failed);
    EXPECT_TRUE(r.increase.error.contains(QString::fromUtf8(c.messagePart)))
        << r.increase.error.toStdString();
    // The column that failed is kept with what it had, yet it is not counted as done. Code that
    // reads the columns must therefore go by columnsDone, or expect a short list of percentages.
    EXPECT_EQ(r.increase.columnsDone, 0);
    ASSERT_EQ(r.increase.columns.size(), 1u);
    EXPECT_EQ(r.increase.columns[0].percentages.size(), static_cast<std::size_t>(c.percentagesBefore));
    const std::vector<std::vector<QString>> grid = increaseGridTexts(r, comma);
    EXPECT_FALSE(grid[1][0].isEmpty());
    // Rows up to the failure hold a text and those from it on are empty. With two percentages
    // before the failure, rows 1 and 2 are filled and 3 to 6 blank.
    for (int row = 1; row <= 6; ++row)
        EXPECT_EQ(grid[1][static_cast<std::size_t>(row)].isEmpty(), row > c.percentagesBefore) << row;
    EXPECT_TRUE(grid[2][0].isEmpty());
    // The ladder is worked out before the columns, so its six productivities are shown in full.
    EXPECT_FALSE(grid[0][6].isEmpty());
    EXPECT_TRUE(seriesTitle(r, 1, comma).isEmpty());
}

// A productivity of 0,04 rounds to 0,0 and so divides by zero. From -200 to 300 the step is 100,
// which puts 0 third. A cost of 0 over 0 is an invalid operation, not a division by zero. With a
// price of 1e-307 the profit is 5e-305, and 500 × 100 over it is 1e309, beyond the largest double.
INSTANTIATE_TEST_SUITE_P(
    ProductionIncrease, Divisions,
    ::testing::Values(DivisionCase{"ZeroProfitability", {1000, 2000, 2, 0}, 500, "divisão por zero", 0},
                      DivisionCase{"ZeroPrice", {1000, 2000, 0, 50}, 500, "divisão por zero", 0},
                      DivisionCase{
                          "ProductivityShownAsZero", {0.04, 2000, 2, 50}, 500, "divisão por zero", 0},
                      DivisionCase{"ZeroOverZero", {1000, 2000, 2, 0}, 0, "operação inválida", 0},
                      // The third productivity of -200 to 300 is 0.
                      DivisionCase{"ThirdRowZero", {-200, 300, 2, 50}, 500, "divisão por zero", 2},
                      DivisionCase{"Overflow", {1000, 2000, 1e-307, 50}, 500, "estouro", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A cost or a productivity that is not a finite number is not counted as 0: the table stops and names it,
// and no column holds a number that is not finite.
TEST(ProductionIncrease, ANumberThatIsNotFiniteStopsTheTableNamed) {
    const double inf = std::numeric_limits<double>::infinity();
    // The first total is good and the second infinite. The bad total is refused before its column
    // is added, so one column remains, unlike a failed division, which leaves its part of a column
    // behind.
    const ProductionIncrease cost = buildProductionIncrease(workedIncrease, {1239.03, inf}, 2);
    EXPECT_TRUE(cost.failed);
    EXPECT_EQ(cost.columnsDone, 1);
    EXPECT_EQ(cost.columns.size(), 1u);
    EXPECT_EQ(cost.error.toStdString(),
              "Erro de ponto flutuante: estouro no custo total anual do nível 2 no aumento de produção.");
    // Each bound is finite, but the distance between them, 2e308, is more than a double can hold.
    // The ladder fails first, so there is no column at all.
    const ProductionIncrease ladder = buildProductionIncrease({-1e308, 1e308, 2, 50}, {1239.03}, 1);
    EXPECT_TRUE(ladder.failed);
    EXPECT_TRUE(ladder.columns.empty());
    EXPECT_EQ(ladder.error.toStdString(),
              "Erro de ponto flutuante: estouro nas produtividades do aumento de produção.");
}

TEST(ProductionIncrease, NoLevelsWorkOutOnlyTheLadder) {
    // Two columns are asked for, but there is no last level to repeat, so none is made. This is
    // not a failure, and the ladder still reaches its upper bound.
    const ProductionIncrease t = buildProductionIncrease(workedIncrease, {}, 2);
    EXPECT_FALSE(t.failed);
    EXPECT_TRUE(t.columns.empty());
    EXPECT_EQ(t.productivities[5], 2000.0);
}

} // namespace
