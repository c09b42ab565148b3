// Scenarios evaluated in memory against the same values stored and calculated the usual way, the checks of
// their changes, and the scenarios file.
#include "tests/fixtures/projectfixture.h"

#include "costmodel/inputs.h"
#include "results/evaluationrecord.h"
#include "results/scenarioevaluation.h"
#include "results/scenariofile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>

#include <cmath>
#include <set>

#include <gtest/gtest.h>

namespace jaravel {
namespace {

using namespace jaravel::testing;

// Reads each project file whole, in the order projectFileNames gives, so that two results can be
// compared index by index. Tests call it before and after an operation and compare the lists to
// show that the files on disk did not change.
std::vector<QByteArray> projectBytes(const QString& mainFile) {
    std::vector<QByteArray> out;
    for (const QString& name : ProjectFiles::projectFileNames(mainFile)) {
        QFile f(name);
        // EXPECT and not ASSERT, because a fatal assertion needs a function returning void. A file
        // that cannot be opened fails the test but still adds an empty entry, so the later indexes
        // keep their meaning.
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
        out.push_back(f.readAll());
    }
    return out;
}

// The record's JSON without the moment it was made: what two evaluations of the same values share.
QJsonObject comparable(const EvaluationRecord& record) {
    QJsonObject o = evaluationJsonObject(record);
    o.remove(QStringLiteral("data"));
    return o;
}

// A project whose evapotranspiration table holds three levels, 4, 5 and 6. The requests in these
// tests ask for that factor with 3 levels, so the two counts must change together.
ProjectLayout evapotranspirationLevels(int tariff) {
    ProjectLayout layout;
    layout.main["MOTOR"] = tariff;
    layout.rows[factorIndex(Factor::Evapotranspiration)] = levelRows(Factor::Evapotranspiration, {4, 5, 6});
    return layout;
}

// The same scenario stored into a scratch project's tables (as the boxes store typed values) and
// calculated by "Calcular" (runRecordedEvaluation).
struct StoredThenCalculated {
    EvaluationRecord record;
    AnalysisInputs analysis;
};
// Builds the expected side of the comparison. The scratch project lives until the function
// returns, so what the caller needs is handed back by value.
StoredThenCalculated storeAndCalculate(const ProjectLayout& layout, const Scenario& scenario,
                                       const EvaluationRequest& request) {
    OpenProject scratch(layout);
    for (const ValueChange& c : scenario.changes) {
        // A change goes to the main table unless its column is the value column of a factor:
        // "PPAL" stays here, while "AREA" moves to the table of Factor::Area. Each change is
        // posted on its own before the next one.
        Table* t = &scratch.container.mainTable();
        for (Factor k : allFactors)
            if (factorInfo(k).valueColumn == c.column)
                t = &scratch.container.factorTable(k);
        t->edit();
        t->setValue(c.column, c.value);
        t->post();
    }
    // The scenario's motor, when it has one, replaces that of the request. A copy is altered
    // because the caller evaluates the same request again in memory.
    EvaluationRequest stored = request;
    if (scenario.motor)
        stored.motor = *scenario.motor;
    if (findChange(scenario, column::MOTOR))
        stored.tariffChosen = true;
    // Read before the sweep, which leaves the chosen factor's table on its last level.
    AnalysisInputs analysis = readAnalysisInputs(scratch.container, stored.choice);
    // The two checks that follow report a failed calculation without stopping. The empty record
    // given in its place lets the function return, and the caller's comparison then runs on that.
    Evaluation e = runRecordedEvaluation(scratch.container, stored);
    EXPECT_EQ(e.sweep.status, SweepStatus::Completed) << e.sweep.message.toStdString();
    EXPECT_TRUE(e.record);
    return {e.record.value_or(EvaluationRecord{}), analysis};
}

// Every value the analyses read, compared bit for bit.
bool sameAnalysisInputs(const AnalysisInputs& a, const AnalysisInputs& b) {
    // An input without a member pointer has no field of the model to compare and is passed over.
    // The first difference is reported by its column name and ends the comparison; the fields
    // compared after this loop only give false.
    for (const EvaluationInput& in : evaluationInputs())
        if (in.member && a.model.*in.member != b.model.*in.member) {
            ADD_FAILURE() << std::string(in.column());
            return false;
        }
    return a.model.MOTOR == b.model.MOTOR && a.factor == b.factor && a.levels == b.levels &&
           a.increase.minimumProductivity == b.increase.minimumProductivity &&
           a.increase.maximumProductivity == b.increase.maximumProductivity &&
           a.increase.price == b.increase.price && a.increase.profitability == b.increase.profitability;
}

// The motor here is the one in the request, apart from the optional motor inside the scenario. The
// listed cases leave it electric, so the "Diesel" case shows the scenario's motor taking
// precedence over the request's.
struct Case {
    const char* name;
    Scenario scenario;
    Motor motor = Motor::Electric;
};

class ScenarioInMemory : public ::testing::TestWithParam<Case> {};

// Runs one scenario along two paths, stored in a scratch project and calculated, then evaluated in
// memory on a second project with the same layout. The record, the analysis inputs and the option
// must agree, and the second project's files must stay as they were.
TEST_P(ScenarioInMemory, EqualsTheValuesStoredAndCalculated) {
    const Case& c = GetParam();
    // The project starts on the green tariff, so the case that sets MOTOR to 1 really switches the
    // tariff.
    const ProjectLayout layout = evapotranspirationLevels(storedValue(Tariff::Green));
    const EvaluationRequest request{c.motor, FactorChoice{Factor::Evapotranspiration, 3}, true};
    const StoredThenCalculated expected = storeAndCalculate(layout, c.scenario, request);

    OpenProject p(layout);
    const std::vector<QByteArray> before = projectBytes(p.mainFile);
    ScenarioEvaluator evaluator(p.container);
    // A scenario evaluated after another starts from the project's values again.
    evaluator.evaluate(
        Scenario{QStringLiteral("outro"), {{"PPAL", 7}, {"SALARIO", 900}, {"MOTOR", 1}}, Motor::Diesel},
        request);
    const ScenarioEvaluation got = evaluator.evaluate(c.scenario, request);
    // Fatal, because the next statement dereferences the record, which an evaluation that did not
    // complete may not have.
    ASSERT_TRUE(got.completed()) << got.evaluation.sweep.message.toStdString();
    EXPECT_EQ(QJsonDocument(comparable(*got.evaluation.record)).toJson().toStdString(),
              QJsonDocument(comparable(expected.record)).toJson().toStdString());
    ASSERT_TRUE(got.analysis);
    EXPECT_TRUE(sameAnalysisInputs(*got.analysis, expected.analysis));
    // The option is held in the evaluation beside the record, so it is checked against the one
    // worked out from the stored path's record.
    EXPECT_EQ(got.option, optionOf(expected.record));
    EXPECT_EQ(projectBytes(p.mainFile), before);
}

// The "Nothing" case has no changes and no motor, so it matches only if no trace is left of the
// scenario evaluated before it, which set PPAL 7, SALARIO 900, MOTOR 1 and diesel. The function at
// the end turns each case's name into its test name, so names must be unique and made of
// characters that a test name allows.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, ScenarioInMemory,
    ::testing::Values(
        Case{"PalmHeartPrice", Scenario{QStringLiteral("Preço 10"), {{"PPAL", 10}}, {}}},
        Case{"Diesel", Scenario{QStringLiteral("Diesel"), {}, Motor::Diesel}},
        Case{"ConventionalTariff", Scenario{QStringLiteral("Tarifa Convencional A"), {{"MOTOR", 1}}, {}}},
        Case{"SingleValuesAndLabour",
             Scenario{QStringLiteral("Área e salário"), {{"AREA", 25}, {"SALARIO", 450}, {"HDIA", 10}}, {}}},
        Case{"Nothing", Scenario{QStringLiteral("Base"), {}, {}}}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The copy the changes are made on

TEST(MemoryCopy, ShowsWhatIsTypedAndNeverWritesAFile) {
    OpenProject p(evapotranspirationLevels(0));
    Table& main = p.container.mainTable();
    main.edit();
    main.setValue("PPAL", 4); // typed, not stored
    // Taken while the 4 is still unposted. The comparison at the end therefore also shows that
    // making the copy did not store the pending edit.
    const std::vector<QByteArray> before = projectBytes(p.mainFile);
    ProjectTables copy;
    // The copy takes the current values of the open tables, including an edit in progress: PPAL is
    // 4 in it, not the value last stored.
    copy.openCopyOf(p.container);
    EXPECT_TRUE(copy.mainTable().isMemoryCopy());
    EXPECT_EQ(copy.mainTable().value("PPAL"), 4.0);
    EXPECT_EQ(copy.factorTable(Factor::Evapotranspiration).recordCount(), 3);
    // Edits and posts in a main table and in a factor table of the copy, since both kinds must be
    // cut off from the project. Afterwards PPAL is 9 in the copy and still 4 in the project, and
    // AREA is 99 against 10.
    copy.mainTable().edit();
    copy.mainTable().setValue("PPAL", 9);
    copy.mainTable().post();
    copy.factorTable(Factor::Area).edit();
    copy.factorTable(Factor::Area).setValue("AREA", 99);
    copy.factorTable(Factor::Area).post();
    EXPECT_EQ(copy.mainTable().value("PPAL"), 9.0);
    EXPECT_EQ(main.value("PPAL"), 4.0);
    EXPECT_EQ(p.container.factorTable(Factor::Area).value("AREA"), 10.0);
    EXPECT_EQ(projectBytes(p.mainFile), before);
}

// ---- The checks of the changes

struct RefusedCase {
    // One scenario that must be refused, with the fault expected. The column is empty where the
    // change names something that is not a value column of the project, as with "XYZ"; the message
    // then carries the name.
    const char* name;
    std::vector<ValueChange> changes;
    Motor motor;
    std::string_view column; // the fault's
    QString message;
};

class RefusedChange : public ::testing::TestWithParam<RefusedCase> {};

// Each case must end as Refused, with no analysis, the exact message and the faulty column. The
// motor is given both in the scenario and in the request, so the two agree.
TEST_P(RefusedChange, IsNamedWithTheWordsOfItsBoxAndNothingIsEvaluated) {
    const RefusedCase& c = GetParam();
    OpenProject p(evapotranspirationLevels(0));
    const std::vector<QByteArray> before = projectBytes(p.mainFile);
    ScenarioEvaluator evaluator(p.container);
    const ScenarioEvaluation got =
        evaluator.evaluate(Scenario{QStringLiteral("x"), c.changes, c.motor},
                           EvaluationRequest{c.motor, FactorChoice{Factor::Evapotranspiration, 3}, true});
    EXPECT_FALSE(got.completed());
    EXPECT_FALSE(got.analysis);
    EXPECT_EQ(got.evaluation.sweep.status, SweepStatus::Refused);
    EXPECT_EQ(got.evaluation.sweep.message.toStdString(), c.message.toStdString());
    // Fatal, since the fault is dereferenced right after.
    ASSERT_TRUE(got.evaluation.sweep.fault);
    EXPECT_EQ(got.evaluation.sweep.fault->column, c.column);
    EXPECT_EQ(projectBytes(p.mainFile), before);
    // Refused before anything is set: the copy holds the project's values.
    EXPECT_EQ(evaluator.tables().mainTable().value("PPAL"), 2.0);
}

// Takes the expected words from the check of the typed value itself, so a reworded rule does not
// break these cases. If the rule accepts the value there is no fault, and value() throws instead
// of giving an empty message. The hours are passed for a rule that depends on them, such as HDESC
// 6 against 5 hours per day.
QString boxMessage(RuleScope scope, std::string_view column, double value, std::optional<double> hours = {}) {
    return checkTypedValue(scope, column, value, hours).value().message;
}

// Several cases need two changes read together. PPAL 10 is valid but ICMS 150 is not, and PPAL
// must still be 2 afterwards. HDESC 6 is refused against the HDIA of 5 set in the same scenario.
// MOTOR 1 brings in the conventional tariff's rule for TCONSUMOA although the project is on tariff
// 0. ETC is refused whatever its value, because the request varies that factor.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, RefusedChange,
    ::testing::Values(
        RefusedCase{
            "PriceZero", {{"PPAL", 0}}, Motor::Electric, "PPAL", boxMessage(RuleScope::Base, "PPAL", 0)},
        RefusedCase{"SecondChangeOutOfRange",
                    {{"PPAL", 10}, {"ICMS", 150}},
                    Motor::Electric,
                    "ICMS",
                    boxMessage(RuleScope::ElectricMotor, "ICMS", 150)},
        RefusedCase{"SingleValue",
                    {{"AREA", -1}},
                    Motor::Electric,
                    "AREA",
                    boxMessage(RuleScope::Factor, "AREA", -1)},
        RefusedCase{"DiscountHoursPastTheHoursPerDay",
                    {{"HDIA", 5}, {"HDESC", 6}},
                    Motor::Electric,
                    "HDESC",
                    boxMessage(RuleScope::GreenTariff, "HDESC", 6, 5)},
        RefusedCase{"TariffOfTheConventionalPanel",
                    {{"MOTOR", 1}, {"TCONSUMOA", 0}},
                    Motor::Electric,
                    "TCONSUMOA",
                    boxMessage(RuleScope::ConventionalTariff, "TCONSUMOA", 0)},
        RefusedCase{
            "NoSuchTariff",
            {{"MOTOR", 2}},
            Motor::Electric,
            "MOTOR",
            QString::fromUtf8("MOTOR (a tarifa do motor elétrico) deve ser 0 (Tarifa Verde) ou 1 (Tarifa "
                              "Convencional A).")},
        RefusedCase{"UnknownColumn",
                    {{"XYZ", 1}},
                    Motor::Diesel,
                    "",
                    QString::fromUtf8("XYZ não é uma coluna de valores do projeto.")},
        RefusedCase{"ColumnNothingReads",
                    {{"TPUMIDO", 1}},
                    Motor::Electric,
                    "",
                    QString::fromUtf8("TPUMIDO não é uma coluna de valores do projeto.")},
        RefusedCase{"TheFactorVaried",
                    {{"ETC", 3}},
                    Motor::Electric,
                    "ETC",
                    QString::fromUtf8("Evapotranspiração (mm/dia) é o fator variável desta avaliação: seus "
                                      "valores são os dos níveis.")}),
    [](const auto& info) { return std::string(info.param.name); });

// A change passes its box's check but the evaluation's own checks refuse the values: said as "Calcular"
// says it.
TEST(ScenarioEvaluation, RefusesAsCalcularDoesAfterTheChanges) {
    ProjectLayout layout = evapotranspirationLevels(0);
    // The column is missing from the start but does not matter on tariff 0. Changing MOTOR to 1
    // makes it needed, so the fault names TCONSUMOA although the change itself was to another
    // column.
    layout.main.erase("TCONSUMOA");
    OpenProject p(layout);
    ScenarioEvaluator evaluator(p.container);
    const EvaluationRequest request{Motor::Electric, FactorChoice{Factor::Evapotranspiration, 3}, true};
    const ScenarioEvaluation got = evaluator.evaluate(std::vector<ValueChange>{{"MOTOR", 1}}, request);
    EXPECT_EQ(got.evaluation.sweep.status, SweepStatus::Refused);
    ASSERT_TRUE(got.evaluation.sweep.fault);
    EXPECT_EQ(got.evaluation.sweep.fault->column, "TCONSUMOA");
    // The next scenario starts from the project's values again: the green tariff is complete.
    EXPECT_TRUE(evaluator.evaluate(std::vector<ValueChange>{}, request).completed());
}

// Builds the expected set of columns from the evaluation's inputs and checks isScenarioColumn
// against it in both directions.
TEST(ScenarioColumns, AreTheInputsOfTheEvaluationAndTheTariff) {
    // The tariff is added by hand, because the test counts it as a scenario column beside the
    // inputs listed by evaluationInputs. In a set, a name met twice does no harm.
    std::set<std::string> inputs{"MOTOR"};
    for (const EvaluationInput& in : evaluationInputs())
        inputs.insert(std::string(in.column()));
    // Comparing the two answers, and not just expecting true, also catches a main table column
    // that is accepted without being an input.
    for (const ColumnDef& c : mainTableColumns())
        EXPECT_EQ(isScenarioColumn(c.name), inputs.count(c.name) == 1) << c.name;
    for (Factor k : allFactors)
        EXPECT_TRUE(isScenarioColumn(factorInfo(k).valueColumn));
    for (const std::string& c : inputs)
        EXPECT_TRUE(isScenarioColumn(c)) << c;
    // Names are matched with their case, so "ppal" is not PPAL. CTOTAL is a result and FATOR
    // numbers the levels, so neither can be changed by a scenario.
    EXPECT_FALSE(isScenarioColumn("ppal"));
    EXPECT_FALSE(isScenarioColumn("CTOTAL"));
    EXPECT_FALSE(isScenarioColumn("FATOR"));
}

// "Gravar no projeto": the values stored as the boxes store them, each table once.
TEST(StoreScenarioValues, StoresTheChangedTablesAndRefusesBeforeWriting) {
    OpenProject p(evapotranspirationLevels(0));
    const std::vector<QByteArray> before = projectBytes(p.mainFile);
    // The valid PPAL comes first and the invalid AREA second. Unchanged files show that all the
    // changes are checked before the first table is stored, so a refusal cannot leave half a
    // scenario behind.
    const std::optional<ValueFault> refused =
        storeScenarioValues(p.container, {{"PPAL", 10}, {"AREA", 0}}, Motor::Electric);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->column, "AREA");
    EXPECT_EQ(projectBytes(p.mainFile), before);

    EXPECT_FALSE(storeScenarioValues(p.container, {{"PPAL", 10}, {"AREA", 25}}, Motor::Electric));
    const std::vector<QByteArray> after = projectBytes(p.mainFile);
    for (std::size_t i = 0; i < after.size(); ++i) {
        // The list counts from 0 and the table numbers from 1, so the file at index i belongs to
        // table i + 1. Index 0 is the main table, which holds PPAL; the other file expected to
        // differ is the Area table's, and the rest must keep their bytes.
        const bool changed = i == 0 || static_cast<int>(i) + 1 == factorInfo(Factor::Area).tableNumber;
        EXPECT_EQ(after[i] != before[i], changed) << i;
    }
    // Storing leaves the main record in edit mode, ready for further typing.
    EXPECT_TRUE(p.container.mainTable().isEditing());
    // The project is closed first, so the values below are read back from the files and not from
    // its open tables.
    p.close();
    EXPECT_EQ(readTable(ProjectFiles::projectFileNames(p.mainFile)[0], mainTableColumns())[0]["PPAL"], 10.0);
    EXPECT_EQ(readFactorTable(p.mainFile, Factor::Area)[0]["AREA"], 25.0);
}

// ---- The scenarios file

std::vector<Scenario> someScenarios() {
    // Chosen to strain the round trip: accented letters, quotes inside a name, a very small
    // number, a scenario with no changes, and a motor that is left out, diesel or electric. A
    // motor left out must not come back as a chosen one.
    return {Scenario{QString::fromUtf8("Preço 10"), {{"PPAL", 10}}, {}},
            Scenario{QStringLiteral("Diesel"), {}, Motor::Diesel},
            Scenario{QStringLiteral("Tarifa Convencional A"), {{"MOTOR", 1}}, Motor::Electric},
            Scenario{QString::fromUtf8("Água \"barata\""), {{"ETC", 4.5}, {"PAGUA", 0.00001}}, {}}};
}

// A file that cannot be opened gives "missing" and not an empty array. Otherwise a deleted file
// would look the same as the empty one of the damaged cases.
QByteArray fileBytes(const QString& name) {
    QFile f(name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("missing");
}

TEST(ScenarioFile, IsKeptAndReopenedBesideTheProject) {
    ProjectLayout layout = evapotranspirationLevels(0);
    OpenProject p(layout);
    // A project without a scenarios file has an empty list; this is not an error.
    EXPECT_TRUE(readProjectScenarios(p.container).empty());
    const std::vector<QByteArray> tables = projectBytes(p.mainFile);
    storeProjectScenarios(p.container, someScenarios());
    EXPECT_EQ(projectBytes(p.mainFile), tables);
    const QString file = scenarioFileName(p.mainFile);
    ASSERT_TRUE(file.endsWith("/campo.cenarios.json"));
    const QByteArray bytes = fileBytes(file);
    // The small number must be written in plain decimals, not as 1e-05.
    EXPECT_TRUE(bytes.contains("\"PAGUA\": 0.00001")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("\"versao\": 1"));
    p.close();

    OpenProject again(layout);
    // Carries the file over to a second project, so the list read next can come only from the
    // file. QFile::copy does not overwrite, so this also needs the new project to have no
    // scenarios file yet.
    ASSERT_TRUE(QFile::copy(file, scenarioFileName(again.mainFile)));
    EXPECT_EQ(readProjectScenarios(again.container), someScenarios());
}

TEST(ScenarioFile, IsReadAndStoredOnlyWithTheProjectOpen) {
    // These tables were never opened on a project, so both calls must throw DatabaseError and not
    // return an empty list or do nothing.
    ProjectTables closed;
    EXPECT_THROW(readProjectScenarios(closed), DatabaseError);
    EXPECT_THROW(storeProjectScenarios(closed, someScenarios()), DatabaseError);
}

struct DamagedCase {
    const char* name;
    QByteArray bytes;
    // Written without the final full stop, which the expected message adds.
    const char* why; // the end of the message
};

class DamagedScenarioFile : public ::testing::TestWithParam<DamagedCase> {};

// Puts the damaged bytes at the scenarios file's name, then tries to read and to store. Both must
// throw with the full message, and both the file and the tables must keep their bytes.
TEST_P(DamagedScenarioFile, IsRefusedNamingItAndNeitherItNorTheTablesAreTouched) {
    const DamagedCase& c = GetParam();
    OpenProject p(evapotranspirationLevels(0));
    const QString file = scenarioFileName(p.mainFile);
    {
        // The block ends the life of the QFile, which closes it and writes out its buffer before
        // the file is read.
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
    }
    const std::vector<QByteArray> tables = projectBytes(p.mainFile);
    const std::string expected =
        QString::fromUtf8("O arquivo de cenários %1 está danificado ou não é um arquivo de cenários: %2.")
            .arg(QDir::toNativeSeparators(file), QString::fromUtf8(c.why))
            .toStdString();
    // Caught by hand and not with EXPECT_THROW, because the text is compared as well. The failure
    // inside the try block is reached only when nothing was thrown.
    try {
        readProjectScenarios(p.container);
        ADD_FAILURE() << "read";
    } catch (const ScenarioFileError& e) {
        EXPECT_EQ(e.what(), expected);
    }
    // Storing also refuses when the file already there is damaged, even though the new list is
    // valid, so content that could not be understood is not overwritten. The message is the
    // reading one plus a second line.
    try {
        storeProjectScenarios(p.container, someScenarios());
        ADD_FAILURE() << "stored";
    } catch (const ScenarioFileError& e) {
        EXPECT_EQ(e.what(), expected + "\nOs cenários não foram gravados; o arquivo ficou como estava.");
    }
    EXPECT_EQ(fileBytes(file), c.bytes);
    EXPECT_EQ(projectBytes(p.mainFile), tables);
}

// Wraps the text in a valid header and list, so that the fault lies in the scenario alone. The
// text may hold several scenarios separated by commas, as in the case of two with one name.
QByteArray withScenario(const char* scenario) {
    return QByteArray(R"({"formato": "jaravel-cenarios", "versao": 1, "cenarios": [)") + scenario + "]}";
}

// In the "Truncated" case the wrapper's opening has 58 characters and the scenario 35. Cutting the
// closing "]}" leaves 93, so the error is expected at 93, the end of the text; changing the header
// or the scenario moves that number. Cases with a fault inside a scenario name it in the message,
// or give its place counted from 1 when it has no name.
INSTANTIATE_TEST_SUITE_P(
    Scenarios, DamagedScenarioFile,
    ::testing::Values(
        DamagedCase{"Empty", "", "não é JSON válido (erro no caractere 0)"},
        DamagedCase{"Truncated", withScenario(R"({"nome": "a", "valores": {"PPAL": 1)").chopped(2),
                    "não é JSON válido (erro no caractere 93)"},
        DamagedCase{"AList", "[]", "não é um objeto JSON"},
        DamagedCase{"Foreign", R"({"formato": "outro", "versao": 1, "cenarios": []})",
                    "falta \"formato\": \"jaravel-cenarios\""},
        DamagedCase{"NewerVersion", R"({"formato": "jaravel-cenarios", "versao": 2, "cenarios": []})",
                    "é da versão 2, mais nova que a que este programa lê (1)"},
        DamagedCase{"VersionNotAWholeNumber",
                    R"({"formato": "jaravel-cenarios", "versao": 1.5, "cenarios": []})",
                    "\"versao\" não é um número inteiro"},
        DamagedCase{"UnknownKey", R"({"formato": "jaravel-cenarios", "versao": 1, "cenarios": [], "x": 1})",
                    "chave desconhecida \"x\""},
        DamagedCase{"UnknownColumn", withScenario(R"({"nome": "a", "valores": {"PPALL": 1}})"),
                    "no cenário \"a\", PPALL não é uma coluna de valores do projeto"},
        DamagedCase{"AResultColumn", withScenario(R"({"nome": "a", "valores": {"CTOTAL": 1}})"),
                    "no cenário \"a\", CTOTAL não é uma coluna de valores do projeto"},
        DamagedCase{"ANumberAsText", withScenario(R"({"nome": "a", "valores": {"PPAL": "10"}})"),
                    "no cenário \"a\", PPAL não é um número"},
        DamagedCase{"NoName", withScenario(R"({"valores": {}})"), "o cenário 1 da lista não tem nome"},
        DamagedCase{"BlankName", withScenario(R"({"nome": " ", "valores": {}})"), "um cenário sem nome"},
        DamagedCase{"TwoOfOneName",
                    withScenario(R"({"nome": "a", "valores": {}}, {"nome": "a", "valores": {}})"),
                    "dois cenários com o nome \"a\""},
        DamagedCase{"UnknownMotor", withScenario(R"({"nome": "a", "motor": "gasolina", "valores": {}})"),
                    "no cenário \"a\", o motor não é \"eletrico\" nem \"diesel\""}),
    [](const auto& info) { return std::string(info.param.name); });

// Something other than a regular file at that name gets its own message, apart from the one for
// damaged content, and storing must refuse it too.
TEST(ScenarioFile, AFolderAtItsNameIsRefused) {
    OpenProject p(evapotranspirationLevels(0));
    ASSERT_TRUE(QDir().mkdir(scenarioFileName(p.mainFile)));
    try {
        readProjectScenarios(p.container);
        ADD_FAILURE();
    } catch (const ScenarioFileError& e) {
        EXPECT_EQ(e.what(),
                  QString::fromUtf8("O arquivo de cenários %1 não pode ser lido: não é um arquivo comum.")
                      .arg(QDir::toNativeSeparators(scenarioFileName(p.mainFile)))
                      .toStdString());
    }
    EXPECT_THROW(storeProjectScenarios(p.container, someScenarios()), ScenarioFileError);
}

// Writing applies the same rules as reading: an unknown column, a repeated name or a value that is
// not a number throws before there is any text. NaN has no form in JSON, so it could not be read
// back as a number.
TEST(ScenarioFile, WritesNoScenarioItWouldRefuse) {
    EXPECT_THROW(scenariosJson({Scenario{QStringLiteral("a"), {{"XYZ", 1}}, {}}}), ScenarioFileError);
    EXPECT_THROW(
        scenariosJson({Scenario{QStringLiteral("a"), {}, {}}, Scenario{QStringLiteral("a"), {}, {}}}),
        ScenarioFileError);
    EXPECT_THROW(scenariosJson({Scenario{QStringLiteral("a"), {{"PPAL", std::nan("")}}, {}}}),
                 ScenarioFileError);
    // The counterpart of the refusals: a valid list must come back equal after being written and
    // parsed, without passing through a file.
    EXPECT_EQ(parseScenarios(scenariosJson(someScenarios()), "x"), someScenarios());
}

} // namespace
} // namespace jaravel
