// The calculation memo checked as a bank's analyst checks it: every substituted formula read back from the
// line's text and worked out, by an arithmetic of this test's own, must give the line's result to its last
// decimal; every term's result must be the record's; the formula in symbols, worked out on the record's
// unrounded values, must give the model's value.
#include "costmodel/costmodel.h"
#include "costmodel/numberformat.h"
#include "results/investment.h"
#include "results/memo.h"
#include "tests/fixtures/projectfixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

const QChar comma = QLatin1Char(',');

// ---- An arithmetic of the test's own over a line's text

// A formula as a reader works it out: numbers with the decimal comma or symbols looked up in `symbols`,
// + − × / ^, parentheses; the usual precedence, ^ from the right.
class Reader {
public:
    Reader(const QString& text, const std::map<QString, double>* symbols = nullptr)
        : text_(text), symbols_(symbols) {}

    std::optional<double> value() {
        std::optional<double> v = expression();
        blanks();
        if (at_ != text_.size())
            return std::nullopt;
        return v;
    }

private:
    void blanks() {
        while (at_ < text_.size() && text_[at_] == QLatin1Char(' '))
            ++at_;
    }
    QChar peek() {
        blanks();
        return at_ < text_.size() ? text_[at_] : QChar();
    }
    std::optional<double> expression() {
        std::optional<double> v = term();
        for (QChar c = peek(); v && (c == QLatin1Char('+') || c == QChar(0x2212)); c = peek()) {
            ++at_;
            const std::optional<double> r = term();
            if (!r)
                return std::nullopt;
            v = c == QLatin1Char('+') ? *v + *r : *v - *r;
        }
        return v;
    }
    std::optional<double> term() {
        std::optional<double> v = factor();
        for (QChar c = peek(); v && (c == QChar(0x00D7) || c == QLatin1Char('/')); c = peek()) {
            ++at_;
            const std::optional<double> r = factor();
            if (!r)
                return std::nullopt;
            v = c == QLatin1Char('/') ? *v / *r : *v * *r;
        }
        return v;
    }
    std::optional<double> factor() {
        const std::optional<double> base = atom();
        if (base && peek() == QLatin1Char('^')) {
            ++at_;
            const std::optional<double> exponent = factor();
            if (!exponent)
                return std::nullopt;
            return std::pow(*base, *exponent);
        }
        return base;
    }
    std::optional<double> atom() {
        const QChar c = peek();
        if (c == QLatin1Char('-') || c == QChar(0x2212)) {
            ++at_;
            const std::optional<double> v = atom();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        if (c == QLatin1Char('(')) {
            ++at_;
            const std::optional<double> v = expression();
            if (peek() != QLatin1Char(')'))
                return std::nullopt;
            ++at_;
            return v;
        }
        const qsizetype start = at_;
        if (c.isLetter()) {
            while (at_ < text_.size() && text_[at_].isLetterOrNumber())
                ++at_;
            const QString name = text_.mid(start, at_ - start);
            if (!symbols_ || !symbols_->count(name))
                return std::nullopt;
            return symbols_->at(name);
        }
        while (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == comma))
            ++at_;
        if (at_ == start)
            return std::nullopt;
        QString number = text_.mid(start, at_ - start);
        number.replace(comma, QLatin1Char('.'));
        bool ok = false;
        const double v = number.toDouble(&ok);
        return ok ? std::optional<double>(v) : std::nullopt;
    }

    QString text_;
    const std::map<QString, double>* symbols_;
    qsizetype at_ = 0;
};

// A worked line read back from its text: "Caption: SYMBOL = formula [= substituted] = result unit".
struct ReadLine {
    QString symbol;
    QString formula;
    QString substituted; // the result itself when the line leaves it out (a value taken over)
    QString result;      // the number, without its unit
};

ReadLine readBack(const QString& text) {
    const QStringList parts = text.split(QStringLiteral(" = "));
    EXPECT_GE(parts.size(), 3) << text.toStdString();
    if (parts.size() < 3)
        return {};
    ReadLine out;
    out.symbol = parts[0].section(QStringLiteral(": "), -1);
    out.formula = parts[1];
    out.result = parts.back().section(QLatin1Char(' '), 0, 0);
    out.substituted = parts.size() > 3 ? parts[2] : out.result;
    return out;
}

int decimalsOf(const QString& number) {
    const qsizetype at = number.indexOf(comma);
    return at < 0 ? 0 : static_cast<int>(number.size() - at - 1);
}

// The substituted formula of `text`, worked out, against its result: equal to the result's last decimal
// (half a cent for money). The failure names the line.
void expectArithmeticallyTrue(const QString& text) {
    const ReadLine l = readBack(text);
    const std::optional<double> worked = Reader(l.substituted).value();
    ASSERT_TRUE(worked.has_value()) << "not a formula of numbers: " << text.toStdString();
    const std::optional<double> shown = Reader(l.result).value();
    ASSERT_TRUE(shown.has_value()) << text.toStdString();
    const double halfLastDecimal = 0.5 * std::pow(10.0, -decimalsOf(l.result));
    EXPECT_LE(std::abs(*worked - *shown), halfLastDecimal * (1 + 1e-9))
        << text.toStdString() << "\n  worked out: " << formatGeneral(*worked, comma).toStdString();
}

// ---- Records

EvaluationRecord evaluated(const ProjectLayout& layout, Motor motor, Tariff tariff, Factor k, int n) {
    OpenProject p(layout);
    return evaluateRecord(p.container, motor, tariff, FactorChoice{k, n});
}

ProjectLayout withLevels(Factor k, const std::vector<double>& levels, int tariff) {
    ProjectLayout layout;
    layout.main["MOTOR"] = tariff;
    layout.rows[static_cast<std::size_t>(k)] = levelRows(k, levels);
    return layout;
}

// The help's worked example: the green tariff, evapotranspiration 4, 5 and 6 mm/dia.
EvaluationRecord workedExample(Motor motor = Motor::Electric, Tariff tariff = Tariff::Green) {
    return evaluated(withLevels(Factor::Evapotranspiration, {4, 5, 6}, storedValue(tariff)), motor, tariff,
                     Factor::Evapotranspiration, 3);
}

const std::vector<std::string> electricOrder = {
    "TCONSUMO",  "MOBRA",     "MESESDEM", "DANUAL",        "HEQUIV", "CANUAL", "CENERGIA", "CMANUT",
    "CUSTOAGUA", "CVARIAVEL", "FRCREDE",  "CREDEELETRICA", "FRC",    "CFIXO",  "CTOTAL"};
const std::vector<std::string> dieselOrder = {"MOBRA", "CENERGIA",  "CMANUT",    "FRC",
                                              "CFIXO", "CUSTOAGUA", "CVARIAVEL", "CTOTAL"};

// The record's value of a term by its name, and its text as every output writes it.
double recordValue(const CostTerms& t, Motor motor, const std::string& name) {
    if (motor == Motor::Diesel && name == "CENERGIA")
        return termValue(t, Term::DieselCENERGIA);
    if (motor == Motor::Diesel && name == "CFIXO")
        return termValue(t, Term::DieselCFIXO);
    return termValue(t, *termNamed(name));
}

QString recordText(double value, const std::string& name) {
    if (name == "FRC" || name == "FRCREDE")
        return formatFactor(value, comma);
    if (name == "TCONSUMO" || name == "MESESDEM" || name == "HEQUIV")
        return formatGeneral(value, comma);
    return formatMoney(value, comma);
}

// Every input of the record by its symbol, the chosen factor at the level's value.
std::map<QString, double> inputValues(const EvaluationRecord& r, const RecordLevel& level) {
    std::map<QString, double> out;
    for (const RecordInputGroup& g : r.inputGroups)
        for (const RecordInput& input : g.inputs)
            out[QString::fromUtf8(input.column.data(), qsizetype(input.column.size()))] = input.value;
    out[uiText(factorInfo(*r.factor).valueColumn)] = level.value;
    return out;
}

// Walks every level section of `memo` against the record: the model's terms in the model's order, each
// result the record's value as every output writes it, each line arithmetically true as written, each
// formula in symbols the model's (worked out on the unrounded values, it gives the record's value).
void expectLevelsMatchTheRecord(const CalculationMemo& memo, const EvaluationRecord& r,
                                const std::vector<int>& levelsShown) {
    const std::vector<std::string>& order = r.motor == Motor::Diesel ? dieselOrder : electricOrder;
    ASSERT_GE(memo.sections.size(), levelsShown.size());
    for (std::size_t s = 0; s < levelsShown.size(); ++s) {
        const MemoSection& section = memo.sections[s];
        const RecordLevel& level = r.levels.at(static_cast<std::size_t>(levelsShown[s] - 1));
        SCOPED_TRACE(section.heading.toStdString());
        EXPECT_TRUE(section.heading.startsWith(QStringLiteral("Nível %1:").arg(level.number)));
        ASSERT_EQ(section.lines.size(), order.size());
        std::map<QString, double> exact = inputValues(r, level);
        for (std::size_t i = 0; i < order.size(); ++i) {
            const MemoLine& line = section.lines[i];
            const QString text = line.text();
            const ReadLine read = readBack(text);
            EXPECT_EQ(read.symbol.toStdString(), order[i]) << text.toStdString();
            const double value = recordValue(level.terms, r.motor, order[i]);
            EXPECT_EQ(line.value, value) << text.toStdString();
            EXPECT_EQ(read.result, recordText(value, order[i])) << text.toStdString();
            expectArithmeticallyTrue(text);
            const std::optional<double> model = Reader(read.formula, &exact).value();
            ASSERT_TRUE(model.has_value()) << "a symbol the memo does not define: " << text.toStdString();
            EXPECT_NEAR(*model, value, std::abs(value) * 1e-12 + 1e-12) << text.toStdString();
            exact[read.symbol] = value;
        }
    }
}

// The production-increase section (the last): the productivity of the row, the profit, and one line per
// column shown whose result is the record's percentage.
void expectIncreaseMatchesTheRecord(const CalculationMemo& memo, const EvaluationRecord& r, int row,
                                    const std::vector<int>& columns) {
    ASSERT_FALSE(memo.sections.empty());
    const MemoSection& section = memo.sections.back();
    SCOPED_TRACE(section.heading.toStdString());
    ASSERT_EQ(section.lines.size(), columns.size() + 2);
    EXPECT_EQ(readBack(section.lines[0].text()).result,
              formatProductivity(r.increase.productivities[static_cast<std::size_t>(row)], comma));
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const IncreaseColumn& column = r.increase.columns.at(static_cast<std::size_t>(columns[i] - 1));
        EXPECT_EQ(readBack(section.lines[i + 2].text()).result,
                  formatPercentage(column.percentages.at(static_cast<std::size_t>(row)), comma));
    }
    for (const MemoLine& line : section.lines)
        expectArithmeticallyTrue(line.text());
}

QStringList allLines(const CalculationMemo& memo) {
    QStringList out;
    for (const MemoSection& s : memo.sections)
        for (const MemoLine& l : s.lines)
            out << l.text();
    return out;
}

// ---- The help's worked example, line by line

TEST(CalculationMemo, WorkedExampleEveryLineIsTheRecordsAndArithmeticallyTrue) {
    const EvaluationRecord r = workedExample();
    const CalculationMemo memo = calculationMemo(r);
    ASSERT_EQ(memo.sections.size(), 4u); // three levels and the production increase
    expectLevelsMatchTheRecord(memo, r, {1, 2, 3});
    expectIncreaseMatchesTheRecord(memo, r, 0, {1, 2, 3});
}

// The lines of the help's worked example as worked out by hand there.
TEST(CalculationMemo, WorkedExampleReadsAsTheHelpWorksItOut) {
    const QStringList lines = allLines(calculationMemo(workedExample()));
    for (const char* expected : {
             "Mão de obra: MOBRA = NFUN × SALARIO × (1 + (FERIAS + SAL13 + INSS13 + INSS) / 100) = 0,1 × 300 "
             "× "
             "(1 + (3 + 8 + 2 + 20) / 100) = 39,90 R$/ha/ano",
             "Meses de demanda: MESESDEM = MESESOP + (12 − MESESOP) × 0,1 = 6 + (12 − 6) × 0,1 = 6,6 meses",
             "Horas equivalentes: HEQUIV = (HDIA − HDESC) + HDESC × (1 − DESC / 100) = (8 − 6) + 6 × (1 − 70 "
             "/ "
             "100) = 3,8 h/dia",
             "Custo variável: CVARIAVEL = CENERGIA + CMANUT + MOBRA + CUSTOAGUA = 145,84 + 14,58 + 39,90 + "
             "300,00 = 500,32 R$/ha/ano",
             "Custo Total Anual: CTOTAL = CFIXO + CVARIAVEL = 798,71 + 500,32 = 1299,03 R$/ha/ano",
             "Tarifa de consumo aplicada: TCONSUMO = TCONSUMOV = 0,1 R$/kWh",
             "Acréscimo de produção necessário, coluna 2 (5 mm/dia): ACRESCIMO = CTOTAL / LUCRO × 100 = "
             "1299,03 "
             "/ 1000,00 × 100 = 129,90 %",
         })
        EXPECT_TRUE(lines.contains(QString::fromUtf8(expected))) << expected;
}

// ---- Each motor and tariff with its own lines, and rounding that needs more decimals

struct MemoCase {
    const char* name;
    Motor motor;
    Tariff tariff;
    int storedTariff; // MOTOR of the main record
    Factor factor;
    std::vector<double> levels;
    Row changes;                    // over the worked example's main record
    const char* consumptionFormula; // electric: TCONSUMO's
    const char* hoursFormula;       // electric: HEQUIV's
};

void PrintTo(const MemoCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoCases : public ::testing::TestWithParam<MemoCase> {};

TEST_P(MemoCases, EveryLineIsTheRecordsAndArithmeticallyTrue) {
    const MemoCase& c = GetParam();
    ProjectLayout layout = withLevels(c.factor, c.levels, c.storedTariff);
    for (const auto& [column, value] : c.changes)
        layout.main[column] = value;
    const EvaluationRecord r = evaluated(layout, c.motor, c.tariff, c.factor, int(c.levels.size()));
    std::vector<int> levels;
    for (std::size_t i = 1; i <= c.levels.size(); ++i)
        levels.push_back(int(i));
    for (int row = 0; row < productivityRows; ++row) {
        SCOPED_TRACE(row);
        MemoOptions options;
        options.productivityRow = row;
        const CalculationMemo memo = calculationMemo(r, options);
        ASSERT_EQ(memo.sections.size(), c.levels.size() + 1);
        expectLevelsMatchTheRecord(memo, r, levels);
        expectIncreaseMatchesTheRecord(memo, r, row, levels);
        if (c.motor == Motor::Electric) {
            EXPECT_EQ(memo.sections[0].lines[0].formula.toStdString(), c.consumptionFormula);
            EXPECT_EQ(memo.sections[0].lines[4].formula.toStdString(), c.hoursFormula);
        }
    }
}

const char* const discountHours = "(HDIA − HDESC) + HDESC × (1 − DESC / 100)";

INSTANTIATE_TEST_SUITE_P(
    CalculationMemo, MemoCases,
    ::testing::Values(
        MemoCase{"Green",
                 Motor::Electric,
                 Tariff::Green,
                 0,
                 Factor::Evapotranspiration,
                 {4, 5, 6},
                 {},
                 "TCONSUMOV",
                 discountHours},
        // The conventional tariff reads its own consumption value; the green tariff's discount still
        // counts when both of its values are given, and drops out when one is 0.
        MemoCase{"ConventionalWithDiscount",
                 Motor::Electric,
                 Tariff::ConventionalA,
                 1,
                 Factor::HoursPerDay,
                 {6, 8.5, 11},
                 {},
                 "TCONSUMOA",
                 discountHours},
        MemoCase{"ConventionalWithoutDiscount",
                 Motor::Electric,
                 Tariff::ConventionalA,
                 1,
                 Factor::MotorPower,
                 {1.5, 2, 3.25},
                 {{"DESC", 0}},
                 "TCONSUMOA",
                 "HDIA"},
        MemoCase{"TariffNotChosen",
                 Motor::Electric,
                 Tariff::NotChosen,
                 100,
                 Factor::Area,
                 {3, 10, 37},
                 {{"HDESC", 0}},
                 "TCONSUMOA",
                 "HDIA"},
        MemoCase{
            "Diesel", Motor::Diesel, Tariff::NotChosen, 0, Factor::Evapotranspiration, {4, 5, 6}, {}, "", ""},
        MemoCase{"DieselInterest",
                 Motor::Diesel,
                 Tariff::NotChosen,
                 0,
                 Factor::InterestRate,
                 {6, 9.75, 13.3},
                 {{"POLEO", 5.87}, {"CONSESPEC", 187.3}},
                 "",
                 ""},
        // Prices whose rounded recovery factors and costs, multiplied out, would miss the results by more
        // than a cent.
        MemoCase{"LargePrices",
                 Motor::Electric,
                 Tariff::Green,
                 0,
                 Factor::SystemPrice,
                 {3000, 31234.57, 987654.32},
                 {{"PREDEELET", 123456.78}, {"DISRELETRICA", 7.3}, {"PRODMI", 987.6}},
                 "TCONSUMOV",
                 discountHours},
        MemoCase{"OddValues",
                 Motor::Electric,
                 Tariff::Green,
                 0,
                 Factor::SystemLife,
                 {3.3, 7.77, 23.1},
                 {{"SALARIO", 14321.17},
                  {"NFUN", 0.37},
                  {"TCONSUMOV", 0.4217},
                  {"FPOTENCIA", 0.93},
                  {"PPAL", 3.17},
                  {"LUC", 37.5},
                  {"PRODMA", 3333.3}},
                 "TCONSUMOV",
                 discountHours}),
    [](const ::testing::TestParamInfo<MemoCase>& info) { return std::string(info.param.name); });

// Where the rounded operands would not give the result, the line writes them with more decimals: a system
// price of 987654,32 R$/ha needs the recovery factor to more than five decimals.
TEST(CalculationMemo, OperandsGetTheDecimalsTheResultNeeds) {
    const EvaluationRecord r = evaluated(withLevels(Factor::SystemPrice, {987654.32}, 0), Motor::Electric,
                                         Tariff::Green, Factor::SystemPrice, 1);
    const CalculationMemo memo = calculationMemo(r);
    const MemoLine& fixed = memo.sections.at(0).lines.at(13);
    ASSERT_EQ(fixed.symbol, QStringLiteral("CFIXO"));
    const QString systemFactor = formatFactor(r.levels[0].terms.FRC, comma);
    EXPECT_FALSE(fixed.substituted.contains(systemFactor + QStringLiteral(" × ")))
        << fixed.text().toStdString();
    EXPECT_TRUE(fixed.substituted.contains(QStringLiteral(" × 987654,32"))) << fixed.text().toStdString();
    expectArithmeticallyTrue(fixed.text());
}

// ---- One level, one productivity

TEST(CalculationMemo, OneLevelShowsThatLevelOnly) {
    const EvaluationRecord r = workedExample();
    MemoOptions options;
    options.level = 2;
    options.productivityRow = 2;
    const CalculationMemo memo = calculationMemo(r, options);
    ASSERT_EQ(memo.sections.size(), 2u);
    expectLevelsMatchTheRecord(memo, r, {2});
    expectIncreaseMatchesTheRecord(memo, r, 2, {2});
    // The help's reading example: 1400 kg/ha at 5 mm/dia.
    EXPECT_EQ(memo.sections[1].lines.back().result, QStringLiteral("92,79"));
    EXPECT_EQ(
        memo.sections[1].lines[0].text(),
        QStringLiteral("Produtividade de sequeiro: P = PRODMI + 2 × (PRODMA − PRODMI) × 0,2 = 1000 + 2 × "
                       "(2000 − 1000) × 0,2 = 1400,0 kg/ha"));
}

// ---- The inputs, where each was typed

TEST(CalculationMemo, InputsNameTheirWindowSymbolAndUnit) {
    const CalculationMemo memo = calculationMemo(workedExample());
    std::map<QString, QString> where;
    std::map<QString, QString> value;
    for (const MemoInputGroup& g : memo.inputs)
        for (const MemoInput& input : g.inputs) {
            where[input.symbol + input.caption] = g.where;
            value[input.symbol + input.caption] = input.value + QLatin1Char(' ') + input.unit;
        }
    EXPECT_EQ(where[QStringLiteral("PPALPreço do palmito de primeira")], QStringLiteral("Janela principal"));
    EXPECT_EQ(value[QStringLiteral("PPALPreço do palmito de primeira")], QStringLiteral("2 R$/kg"));
    EXPECT_EQ(where[QStringLiteral("TCONSUMOVTarifa de Consumo")],
              QStringLiteral("Dados do Motor Elétrico, painel Tarifa Verde"));
    EXPECT_EQ(where[QStringLiteral("FPOTENCIAFator de potência medido (mínimo 0,92)")],
              QStringLiteral("Dados do Motor Elétrico"));
    EXPECT_EQ(where[QStringLiteral("JUROStaxa de juros")], QStringLiteral("Entrada de Variáveis"));
    EXPECT_EQ(value[QStringLiteral("ETCNível 3")], QStringLiteral("6 mm/dia"));
    for (const MemoInputGroup& g : memo.inputs)
        EXPECT_FALSE(g.where.isEmpty()) << g.heading.toStdString();
    const QString text = memoText(memo);
    EXPECT_TRUE(text.contains(QStringLiteral("Projeto: campo.jrv\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Preço do palmito de primeira: 2 R$/kg\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Tarifa: Tarifa Verde\n")));
}

// Under the conventional tariff the green tariff's discount, which its equivalent hours read, is listed as
// typed in the green tariff's panel.
TEST(CalculationMemo, ConventionalTariffListsTheGreenDiscountWhereItIsTyped) {
    const CalculationMemo memo = calculationMemo(workedExample(Motor::Electric, Tariff::ConventionalA));
    std::map<QString, QString> where;
    for (const MemoInputGroup& g : memo.inputs)
        for (const MemoInput& input : g.inputs)
            where[input.symbol] = g.where;
    EXPECT_EQ(where[QStringLiteral("TCONSUMOA")],
              QStringLiteral("Dados do Motor Elétrico, painel Tarifa Convencional A"));
    EXPECT_EQ(where[QStringLiteral("TDEMANDAA")],
              QStringLiteral("Dados do Motor Elétrico, painel Tarifa Convencional A"));
    EXPECT_EQ(where[QStringLiteral("DESC")], QStringLiteral("Dados do Motor Elétrico, painel Tarifa Verde"));
    EXPECT_EQ(where[QStringLiteral("HDESC")], QStringLiteral("Dados do Motor Elétrico, painel Tarifa Verde"));
    EXPECT_EQ(where.count(QStringLiteral("TCONSUMOV")), 0u);
}

TEST(CalculationMemo, DieselListsTheDieselWindowAndNoTariff) {
    const CalculationMemo memo = calculationMemo(workedExample(Motor::Diesel, Tariff::NotChosen));
    bool dieselWindow = false;
    for (const MemoInputGroup& g : memo.inputs)
        dieselWindow = dieselWindow || g.where == QStringLiteral("Dados do Motor Diesel");
    EXPECT_TRUE(dieselWindow);
    const QString text = memoText(memo);
    EXPECT_FALSE(text.contains(QStringLiteral("Tarifa:")));
    EXPECT_TRUE(text.contains(QStringLiteral("Motor: Motor Diesel\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("Custo Total Anual: CTOTAL = CFIXO + CVARIAVEL = ")));
    EXPECT_TRUE(text.contains(QStringLiteral("= 1134,85 R$/ha/ano\n")));
}

// ---- The file's kind, by the name's ending

TEST(CalculationMemo, FileKindByTheNamesEnding) {
    EXPECT_EQ(memoFileKind(QStringLiteral("memoria.odt")), MemoFileKind::OpenDocument);
    EXPECT_EQ(memoFileKind(QStringLiteral("/tmp/MEMORIA.ODT")), MemoFileKind::OpenDocument);
    EXPECT_EQ(memoFileKind(QStringLiteral("a.b/memoria.pdf")), MemoFileKind::Pdf);
    EXPECT_EQ(memoFileKind(QStringLiteral("memoria.Pdf")), MemoFileKind::Pdf);
    for (const char* refused : {"memoria", "memoria.txt", "memoria.odt.bak", "memoria.docx", "odt", ".pdf/x"})
        EXPECT_EQ(memoFileKind(QString::fromUtf8(refused)), std::nullopt) << refused;
    EXPECT_EQ(memoFileKindRefusal(QStringLiteral("m.txt")),
              QStringLiteral("Não foi possível gravar o arquivo m.txt: a memória de cálculo é gravada como "
                             "texto OpenDocument (nome terminado em .odt) ou como PDF (.pdf)."));
}

// ---- The investment over the system's life

struct InvestmentCase {
    const char* name;
    Motor motor;
    Tariff tariff;
    InvestmentSettings settings;
    bool irr;     // the flow changes sign once
    bool payback; // the simple payback falls within H
    int tables;   // indicators, cash flow, and the loan's when financed
};

void PrintTo(const InvestmentCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoInvestment : public ::testing::TestWithParam<InvestmentCase> {};

// The section of the investment: every purchase, remaining life, benefit and yearly flow, and each indicator
// worked out with the numbers as written; each result the investment's own.
TEST_P(MemoInvestment, EveryLineIsTheInvestmentsAndArithmeticallyTrue) {
    const InvestmentCase& c = GetParam();
    OpenProject p(withLevels(Factor::Evapotranspiration, {4, 5, 6}, storedValue(c.tariff)));
    const FactorChoice choice{Factor::Evapotranspiration, 3};
    const EvaluationRecord r = evaluateRecord(p.container, c.motor, c.tariff, choice);
    const Investment v = investment(p.container, choice, optionOf(r), c.settings);
    ASSERT_TRUE(v.ok()) << v.error.toStdString();
    EXPECT_EQ(v.irr.has_value(), c.irr);
    EXPECT_EQ(v.simplePayback.has_value(), c.payback);
    MemoOptions options;
    options.investment = v;
    const CalculationMemo memo = calculationMemo(r, options);
    ASSERT_EQ(memo.sections.size(), 5u); // three levels, the production increase, the investment
    const MemoSection& section = memo.sections.back();
    EXPECT_EQ(section.heading, QStringLiteral("Vale o investimento?"));
    EXPECT_EQ(int(section.tables.size()), c.tables);
    std::map<QString, QString> results;
    for (const MemoLine& line : section.lines) {
        expectArithmeticallyTrue(line.text());
        results[line.symbol] = line.result;
    }
    for (const CashFlowYear& y : v.flow) {
        EXPECT_EQ(results[QStringLiteral("F%1").arg(y.year)], formatMoney(y.flow, comma)) << y.year;
        if (y.investment != 0) {
            EXPECT_EQ(results[QStringLiteral("I%1").arg(y.year)], formatMoney(y.investment, comma)) << y.year;
        }
    }
    EXPECT_EQ(results[QStringLiteral("VPL")], formatMoney(v.npv, comma));
    EXPECT_EQ(results[QStringLiteral("VPLA")], formatMoney(v.annualizedNpv, comma));
    EXPECT_EQ(results.count(QStringLiteral("VPLTIR")), c.irr ? 1u : 0u);
    if (c.irr) {
        EXPECT_EQ(results[QStringLiteral("VPLTIR")], QStringLiteral("0,00"));
    }
    EXPECT_EQ(results.count(QStringLiteral("PBS")), c.payback ? 1u : 0u);
    if (v.simplePayback) {
        EXPECT_EQ(results[QStringLiteral("PBS")], formatMoney(*v.simplePayback, comma));
    }
    if (v.discountedPayback) {
        EXPECT_EQ(results[QStringLiteral("PBD")], formatMoney(*v.discountedPayback, comma));
    }
    ASSERT_TRUE(v.benefitCost.has_value());
    EXPECT_EQ(results[QStringLiteral("BC")], formatMoney(*v.benefitCost, comma));
    if (v.flow.back().residualValue != 0) {
        EXPECT_EQ(results[QStringLiteral("VR")], formatMoney(v.flow.back().residualValue, comma));
    } else {
        EXPECT_EQ(results.count(QStringLiteral("VR")), 0u);
    }
    // Without the investment, no such section.
    EXPECT_EQ(calculationMemo(r).sections.size(), 4u);
}

InvestmentSettings settings(double expected, int yearsToFull = 1, std::optional<int> horizon = std::nullopt,
                            std::optional<double> rate = std::nullopt,
                            std::optional<Financing> financing = std::nullopt) {
    InvestmentSettings s;
    s.level = 2;
    s.expectedIncrease = expected;
    s.yearsToFull = yearsToFull;
    s.horizon = horizon;
    s.discountRate = rate;
    s.financing = financing;
    return s;
}

INSTANTIATE_TEST_SUITE_P(
    CalculationMemo, MemoInvestment,
    ::testing::Values(
        // The system's one life, the network half used: its remaining value comes back at H.
        InvestmentCase{"GreenDefaults", Motor::Electric, Tariff::Green, settings(150), true, true, 2},
        // The system bought again at years 10 and 20, the network at 20, both partly left at 25; the increase
        // full from year 3. The flow changes sign five times: no rate of return.
        InvestmentCase{"RepurchasesAndRampUp", Motor::Electric, Tariff::Green, settings(120, 3, 25, 8.5),
                       false, true, 2},
        // Seven of the system's ten years: 3/10 of its price comes back; not paid back within them.
        InvestmentCase{"DieselNoDiscount", Motor::Diesel, Tariff::NotChosen, settings(95, 2, 7, 0.0), true,
                       false, 2},
        // An increase that never pays the operating cost: only the remaining value of year H is positive, a
        // negative rate of return, no payback.
        InvestmentCase{"NeverPays", Motor::Electric, Tariff::ConventionalA, settings(10), true, false, 2},
        InvestmentCase{
            "Financed", Motor::Electric, Tariff::Green,
            settings(150, 1, std::nullopt, std::nullopt, Financing{60, 7.5, 6, 1, Amortization::Price}), true,
            true, 3}),
    [](const ::testing::TestParamInfo<InvestmentCase>& info) { return std::string(info.param.name); });

} // namespace
