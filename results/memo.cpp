/*
 * Builds the calculation memo of one evaluation: its inputs, then sections of worked lines, each
 * with a formula in symbols, the same formula in numbers, and the result. The formulas are text
 * that explains values already computed. Within a section a map of operands ties the lines
 * together: a line reads the values set so far, then its own value is stored for later lines, so
 * their order matters. substitute() puts the numbers in and Arithmetic reworks that text to check
 * the written result. calculationMemo() assembles the sections; memoText() flattens them to plain
 * text.
 */
#include "results/memo.h"

#include "costmodel/inputs.h"
#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"
#include "results/evaluationheading.h"

#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>

namespace jaravel {

namespace {

// The memo is Brazilian whatever the language the program runs in, as the report is.
constexpr QChar mark = QLatin1Char(',');

const QChar minusSign(0x2212);

// ---- Numbers as a line writes them

// How a number is written: as typed (general notation), or rounded as its kind is shown everywhere.
enum class Kind { Typed, Money, Factor, Percentage, Productivity, Rate };

// `extra` decimals past the kind's own: the computed operands of a line that need them (see MemoLine).
QString written(double value, Kind kind, int extra = 0) {
    // Typed, Percentage and Productivity ignore `extra`: only Money, Factor and Rate operands can
    // gain decimals when a line doesn't work out as first written.
    switch (kind) {
    case Kind::Typed:
        return formatGeneral(value, mark);
    case Kind::Money:
        if (extra == 0)
            return formatMoney(value, mark);
        // With extra = 2 the picture becomes 0.0000, four decimals instead of two.
        return formatPicture(value, "0.00" + std::string(static_cast<std::size_t>(extra), '0'), mark);
    case Kind::Factor:
        if (extra == 0)
            return formatFactor(value, mark);
        return formatPicture(value, "0.00000" + std::string(static_cast<std::size_t>(extra), '0'), mark);
    case Kind::Percentage:
        return formatPercentage(value, mark);
    // Written like Percentage at extra = 0 but, unlike it, able to gain decimals. TIR needs that
    // as the operand of a sum that has to come out at zero.
    case Kind::Rate:
        if (extra == 0)
            return formatPercentage(value, mark);
        return formatPicture(value, "0.00" + std::string(static_cast<std::size_t>(extra), '0'), mark);
    case Kind::Productivity:
        return formatProductivity(value, mark);
    }
    return {};
}

// A value a formula names by its symbol.
struct Operand {
    // Kept as it was handed over; written() rounds it only when it goes into a formula, so a line
    // can ask for more decimals later.
    double value = 0;
    Kind kind = Kind::Typed;
};
using Operands = std::map<QString, Operand>;

// Only ASCII capitals start a symbol, so signs, parentheses and constants such as 0,92 pass
// through substitute() untouched.
bool isSymbolStart(QChar c) {
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}
bool isSymbolPart(QChar c) {
    return isSymbolStart(c) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

// The formula with each symbol replaced by its operand as written; a negative number in parentheses.
QString substitute(const QString& formula, const Operands& operands, int extra) {
    QString out;
    for (qsizetype i = 0; i < formula.size();) {
        if (!isSymbolStart(formula[i])) {
            out += formula[i++];
            continue;
        }
        // Takes the longest run of capitals and digits, so FRCREDE isn't read as FRC followed by
        // other letters, and SAL13 stays one symbol.
        qsizetype end = i;
        while (end < formula.size() && isSymbolPart(formula[end]))
            ++end;
        const QString symbol = formula.mid(i, end - i);
        const auto found = operands.find(symbol);
        // A symbol without an operand stays as letters. Arithmetic can't read those, so line()
        // then finds no match at any number of decimals.
        if (found == operands.end()) {
            out += symbol;
        } else {
            const Operand& o = found->second;
            // Typed operands are never given extra decimals: they stand for what the user entered.
            const QString text = written(o.value, o.kind, o.kind == Kind::Typed ? 0 : extra);
            // The parentheses keep two signs from meeting: with ACUMULADO at -400, "1 − ACUMULADO"
            // has to become "1 − (-400,00)".
            out += text.startsWith(QLatin1Char('-')) ? QLatin1Char('(') + text + QLatin1Char(')') : text;
        }
        i = end;
    }
    return out;
}

// Works out a substituted formula as a reader would: numbers with the decimal comma, + − × / ^ and
// parentheses, the power first, then × and /, then + and −, each from the left (the power from the right).
class Arithmetic {
public:
    explicit Arithmetic(const QString& text) : text_(text) {}

    // The whole text must be used up: a leftover letter or an unmatched closing parenthesis gives
    // nullopt. The position isn't reset, so one object works out its text once.
    std::optional<double> value() {
        const std::optional<double> v = sum();
        skipBlanks();
        if (!v || at_ != text_.size())
            return std::nullopt;
        return v;
    }

private:
    void skipBlanks() {
        while (at_ < text_.size() && text_[at_].isSpace())
            ++at_;
    }
    bool take(QChar c) {
        skipBlanks();
        if (at_ < text_.size() && text_[at_] == c) {
            ++at_;
            return true;
        }
        return false;
    }
    // The formulas are written with the sign U+2212, while substitute() puts in negative numbers
    // with a plain hyphen, so both must count as minus.
    bool takeMinus() { return take(minusSign) || take(QLatin1Char('-')); }

    // Adds each product as soon as it is read, which gives the order from the left: 10 − 4 − 3 is
    // 6, then 3. A part that can't be read empties v, which ends the loop and passes nullopt up.
    std::optional<double> sum() {
        std::optional<double> v = product();
        while (v) {
            if (take(QLatin1Char('+'))) {
                const std::optional<double> r = product();
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (takeMinus()) {
                const std::optional<double> r = product();
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    // Same scheme as sum(), one level tighter: 12 / 4 × 3 is 3, then 9. Only U+00D7 multiplies; an
    // asterisk or a letter x would be left over and make value() fail.
    std::optional<double> product() {
        std::optional<double> v = power();
        while (v) {
            if (take(QChar(0x00D7))) {
                const std::optional<double> r = power();
                v = r ? std::optional<double>(*v * *r) : std::nullopt;
            } else if (take(QLatin1Char('/'))) {
                const std::optional<double> r = power();
                v = r ? std::optional<double>(*v / *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    // The exponent is read by power() itself, so 2^3^2 is 2^9 = 512 and not 8^2 = 64.
    std::optional<double> power() {
        const std::optional<double> base = unary();
        if (base && take(QLatin1Char('^'))) {
            const std::optional<double> exponent = power();
            return exponent ? std::optional<double>(std::pow(*base, *exponent)) : std::nullopt;
        }
        return base;
    }
    std::optional<double> unary() {
        if (takeMinus()) {
            const std::optional<double> v = unary();
            return v ? std::optional<double>(-*v) : std::nullopt;
        }
        return primary();
    }
    // A parenthesis starts again at sum(), the loosest level, so a full expression may stand
    // inside it. Without the closing one the result is nullopt.
    std::optional<double> primary() {
        if (take(QLatin1Char('('))) {
            const std::optional<double> v = sum();
            return v && take(QLatin1Char(')')) ? v : std::nullopt;
        }
        skipBlanks();
        const qsizetype start = at_;
        while (at_ < text_.size() && (text_[at_].isDigit() || text_[at_] == mark))
            ++at_;
        // The scan above accepts any mix of digits and commas; readTypedNumber() decides whether
        // it makes a number. An unmoved position means there was none, as after an operator with
        // no right-hand side.
        const TypedNumber n = readTypedNumber(text_.mid(start, at_ - start));
        if (at_ == start || n.kind != TypedNumber::Kind::Number)
            return std::nullopt;
        return n.value;
    }

    QString text_;
    // Index of the next character to read. It only moves forward; no rule of the grammar backs up.
    qsizetype at_ = 0;
};

// Decimals added to a line's computed operands, at most, before it is left as it is.
constexpr int mostExtraDecimals = 8;

// The worked line of `formula` whose result is `value` (the record's), written as `kind` is: the computed
// operands get one more decimal at a time until the formula worked out on the numbers as written gives the
// result as written.
MemoLine line(const QString& caption, const QString& symbol, const QString& formula, double value, Kind kind,
              const QString& unit, const Operands& operands) {
    MemoLine out{caption, symbol, formula, QString(), written(value, kind), unit, value};
    // Example: FRC 0.1234567 × PSISTEMA 10000 has the result 1234,57. With FRC at five decimals,
    // 0,12346, the product is 1234,60, which differs. At extra = 1 it is written 0,123457, the
    // product is 1234,57 and the search stops. If no round matches, the text of the last one
    // stays.
    for (int extra = 0; extra <= mostExtraDecimals; ++extra) {
        out.substituted = substitute(formula, operands, extra);
        const std::optional<double> worked = Arithmetic(out.substituted).value();
        // Compared as written text rather than as doubles, because the reader sees only the text:
        // two values that differ far past the last decimal shown still match.
        if (worked && written(*worked, kind) == out.result)
            break;
    }
    return out;
}

// ---- The inputs

// The window (and panel) a group of the record is typed in.
QString whereTyped(const QString& heading, const EvaluationRecord& record) {
    // Groups are recognised by the text of their heading, so the record's headings must come out
    // of the same functions as the ones compared here.
    for (InputGroup g :
         {InputGroup::Production, InputGroup::Profitability, InputGroup::Labour, InputGroup::Maintenance})
        if (heading == groupHeading(g))
            return QStringLiteral("Janela principal");
    if (heading == groupHeading(InputGroup::DieselMotor))
        return QStringLiteral("Dados do Motor Diesel");
    if (heading == groupHeading(InputGroup::ElectricMotor))
        return QStringLiteral("Dados do Motor Elétrico");
    if (heading == uiText(singleValuesHeading))
        return QStringLiteral("Entrada de Variáveis");
    // The panel is named after the tariff, so it can only be given once one is chosen; before that
    // the window alone is named.
    if (record.motor == Motor::Electric && heading == tariffHeading(record.tariff))
        return record.tariff == Tariff::NotChosen
                   ? QStringLiteral("Dados do Motor Elétrico")
                   : QStringLiteral("Dados do Motor Elétrico, painel ") + heading;
    // An empty place makes memoText() leave out the parentheses after the heading.
    return QString();
}

std::vector<MemoInputGroup> memoInputs(const EvaluationRecord& record) {
    std::vector<MemoInputGroup> out;
    for (const RecordInputGroup& g : record.inputGroups) {
        MemoInputGroup group{g.heading, whereTyped(g.heading, record), {}};
        // The green tariff's values the conventional tariff reads too are typed in the green tariff's panel.
        const QString green = groupHeading(InputGroup::GreenTariff);
        MemoInputGroup fromGreen{green, QStringLiteral("Dados do Motor Elétrico, painel ") + green, {}};
        for (const RecordInput& input : g.inputs) {
            // The ending of the caption is what tells these values apart; the record lists them in
            // the same group as the others.
            const MemoInput m{input.caption, uiText(input.column), written(input.value, Kind::Typed),
                              input.unit};
            (input.caption.endsWith(uiText(ofTheGreenTariff)) ? fromGreen : group).inputs.push_back(m);
        }
        // The group goes in before the values split off from it, so the record's order of groups
        // is kept.
        out.push_back(std::move(group));
        if (!fromGreen.inputs.empty())
            out.push_back(std::move(fromGreen));
    }
    // Lists all the levels of the record, even when the options limit the worked sections to one
    // of them.
    if (record.factor && !record.levels.empty()) {
        const QString symbol = uiText(factorInfo(*record.factor).valueColumn);
        MemoInputGroup group{QStringLiteral("Níveis: ") + record.factorCaption(),
                             QStringLiteral("Entrada de Variáveis, Variável com mais de um nível"),
                             {}};
        for (const RecordLevel& level : record.levels)
            group.inputs.push_back(MemoInput{QStringLiteral("Nível %1").arg(level.number), symbol,
                                             written(level.value, Kind::Typed), record.factorUnit()});
        out.push_back(std::move(group));
    }
    return out;
}

// Every input of the record by its symbol, with the chosen factor at `level`'s value.
Operands typedOperands(const EvaluationRecord& record, const RecordLevel* level) {
    // The keys are the column names as uiText() gives them, and they must equal the symbols
    // spelled in the formulas, or substitute() leaves the letters standing.
    Operands out;
    for (const RecordInputGroup& g : record.inputGroups)
        for (const RecordInput& input : g.inputs)
            out[uiText(input.column)] = Operand{input.value, Kind::Typed};
    // Comes after the inputs so that the level's value replaces one the record may list under the
    // same symbol. With a null level nothing is replaced.
    if (record.factor && level)
        out[uiText(factorInfo(*record.factor).valueColumn)] = Operand{level->value, Kind::Typed};
    return out;
}

// ---- The terms of the cost model

const QString recoveryFormula =
    QStringLiteral("JUROS / 100 × (1 + JUROS / 100)^%1 / ((1 + JUROS / 100)^%1 − 1)");

// A term as the memo works it out: its name (CostTerms' field), the Term that holds its value, its formula.
struct TermFormula {
    // Does three jobs: it is the symbol later formulas use, the key for termCaption(), and the
    // name termKind() decides on.
    const char* name;
    Term term;
    QString formula;
};

// The formulas of the model of `record`'s motor and tariff, in the order the model evaluates its terms
// (costmodel.cpp: evaluateCosts, evaluateDieselCosts), each written in the model's own operations.
std::vector<TermFormula> termFormulas(const EvaluationRecord& record) {
    // These five texts serve both motors. That works because the diesel list gives its own terms
    // the plain names: Term::DieselCENERGIA appears as CENERGIA, so CMANUT and CVARIAVEL can read
    // it.
    const QString labour = QStringLiteral("NFUN × SALARIO × (1 + (FERIAS + SAL13 + INSS13 + INSS) / 100)");
    const QString maintenance = QStringLiteral("CENERGIA × MANUT / 100");
    const QString water = QStringLiteral("PAGUA × MESESOP × DIASMES × ETC × 10");
    const QString variable = QStringLiteral("CENERGIA + CMANUT + MOBRA + CUSTOAGUA");
    const QString total = QStringLiteral("CFIXO + CVARIAVEL");
    // The recovery formula takes the life in two places, and arg() fills both. With JUROS 10 and
    // VUTIL 2 it reads 0,1 × 1,21 / (1,21 − 1), which is about 0,57619.
    if (record.motor == Motor::Diesel)
        return {
            {"MOBRA", Term::MOBRA, labour},
            {"CENERGIA", Term::DieselCENERGIA,
             QStringLiteral("POLEO × POTENCIA × CONSESPEC × 1,25 × 0,001 × HDIA × DIASMES × MESESOP")},
            {"CMANUT", Term::CMANUT, maintenance},
            {"FRC", Term::FRC, recoveryFormula.arg(QStringLiteral("VUTIL"))},
            {"CFIXO", Term::DieselCFIXO, QStringLiteral("FRC × PSISTEMA")},
            {"CUSTOAGUA", Term::CUSTOAGUA, water},
            {"CVARIAVEL", Term::CVARIAVEL, variable},
            {"CTOTAL", Term::CTOTAL, total},
        };
    // The tariff's consumption value; without a tariff chosen the model reads the conventional one.
    const bool green = record.tariff == Tariff::Green;
    // The equivalent hours read the green tariff's discount whatever the tariff; the record lists it under
    // the conventional tariff only when it changes the result.
    bool discount = green;
    // With HDIA 20, HDESC 8 and DESC 50 the long form of HEQUIV gives 12 + 8 × 0,5 = 16; with DESC
    // 0 it gives HDIA. So the short form is right when the record leaves DESC out, and it avoids a
    // symbol that would have no operand.
    for (const RecordInputGroup& g : record.inputGroups)
        for (const RecordInput& input : g.inputs)
            discount = discount || input.column == column::DESC;
    // A formula may read only inputs and terms listed above it: DANUAL needs MESESDEM, CANUAL
    // needs TCONSUMO and HEQUIV, CENERGIA needs both annual charges, CREDEELETRICA needs FRCREDE.
    // Moved above its operands, a line would show bare letters. As a number to check by, MESESOP 6
    // gives MESESDEM 6 + 6 × 0,1 = 6,6.
    return {
        {"TCONSUMO", Term::TCONSUMO, green ? QStringLiteral("TCONSUMOV") : QStringLiteral("TCONSUMOA")},
        {"MOBRA", Term::MOBRA, labour},
        {"MESESDEM", Term::MESESDEM, QStringLiteral("MESESOP + (12 − MESESOP) × 0,1")},
        {"DANUAL", Term::DANUAL,
         QStringLiteral("(1 + ICMS / 100) × POTENCIA × 0,73259 × TDEMANDAA × MESESDEM")},
        {"HEQUIV", Term::HEQUIV,
         discount ? QStringLiteral("(HDIA − HDESC) + HDESC × (1 − DESC / 100)") : QStringLiteral("HDIA")},
        {"CANUAL", Term::CANUAL,
         QStringLiteral("(1 + ICMS / 100) × HEQUIV × POTENCIA × 0,73259 × TCONSUMO × DIASMES × MESESOP")},
        {"CENERGIA", Term::CENERGIA, QStringLiteral("(CANUAL + DANUAL) × 0,92 / FPOTENCIA")},
        {"CMANUT", Term::CMANUT, maintenance},
        {"CUSTOAGUA", Term::CUSTOAGUA, water},
        {"CVARIAVEL", Term::CVARIAVEL, variable},
        {"FRCREDE", Term::FRCREDE, recoveryFormula.arg(QStringLiteral("VURED"))},
        {"CREDEELETRICA", Term::CREDEELETRICA, QStringLiteral("PREDEELET × DISRELETRICA / AREA × FRCREDE")},
        {"FRC", Term::FRC, recoveryFormula.arg(QStringLiteral("VUTIL"))},
        {"CFIXO", Term::CFIXO, QStringLiteral("CREDEELETRICA + FRC × PSISTEMA")},
        {"CTOTAL", Term::CTOTAL, total},
    };
}

// How a term's value is written: money to the cent, the recovery factors as factors, the values taken over
// or counted (tariff, months, hours) as they come.
Kind termKind(std::string_view name) {
    // A name that no test here catches is treated as money, so a new term of another kind has to
    // be added to one of them.
    if (name == "FRC" || name == "FRCREDE")
        return Kind::Factor;
    if (name == "TCONSUMO" || name == "MESESDEM" || name == "HEQUIV")
        return Kind::Typed;
    return Kind::Money;
}

QString levelHeading(const EvaluationRecord& record, const RecordLevel& level) {
    QString value = written(level.value, Kind::Typed);
    if (!record.factorUnit().isEmpty())
        value += QLatin1Char(' ') + record.factorUnit();
    // The caption and the value go in with one two-argument arg() call. Chained calls would search
    // the caption's own text too, and a %3 inside it would be replaced.
    return QStringLiteral("Nível %1: %2 = %3").arg(level.number).arg(record.factorCaption(), value);
}

MemoSection levelSection(const EvaluationRecord& record, const RecordLevel& level) {
    MemoSection out{levelHeading(record, level), {}, {}, {}};
    // Starts afresh for each level, so a term computed for one level can't slip into the formulas
    // of the next.
    Operands operands = typedOperands(record, &level);
    for (const TermFormula& f : termFormulas(record)) {
        const Caption& caption = termCaption(f.name, record.motor);
        const Kind kind = termKind(f.name);
        // The result shown comes from the evaluation, not from the formula text. If the model
        // changes and its formula here doesn't, the result stays the evaluation's, but the numbers
        // beside it no longer lead to it.
        const double value = termValue(level.terms, f.term);
        const QString symbol = QString::fromLatin1(f.name);
        out.lines.push_back(
            line(uiText(caption.text), symbol, f.formula, value, kind, uiText(caption.unit), operands));
        // The next terms read this one as it was computed, written as its kind is.
        operands[symbol] = Operand{value, kind};
    }
    return out;
}

// ---- The production increase

const QString perHectareYear = QStringLiteral("R$/ha/ano");

MemoSection increaseSection(const EvaluationRecord& record, const MemoOptions& options) {
    const ProductionIncrease& t = record.increase;
    // A row below the range becomes the first and one above it the last, so the index used on the
    // productivities stays between 0 and productivityRows − 1.
    const int row = std::clamp(options.productivityRow, 0, productivityRows - 1);
    const double productivity = t.productivities[static_cast<std::size_t>(row)];
    MemoSection out;
    out.heading = QStringLiteral("Acréscimo de produção a %1 kg/ha de produtividade de sequeiro")
                      .arg(formatProductivityGrouped(productivity, mark));
    out.notes
        << QStringLiteral(
               "Como na tabela da janela de resultados: a produtividade arredondada a 0,1 kg/ha, o custo "
               "total "
               "anual de cada nível arredondado ao centavo e o acréscimo a 0,01 %. P é a produtividade de "
               "sequeiro "
               "da linha %1 da tabela; a irrigação se paga onde o aumento de produção esperado é maior que o "
               "acréscimo.")
               .arg(row + 1);
    // No level is given, because P and LUCRO are worked out once for the row and shared by its
    // columns. Only CTOTAL changes from column to column.
    Operands operands = typedOperands(record, nullptr);
    // With PRODMI 1000 and PRODMA 2000, row 3 is 1000 + 3 × 1000 × 0,2 = 1600. Row 0 is PRODMI
    // itself, so the step is left out.
    const QString ladder = row == 0 ? QStringLiteral("PRODMI")
                                    : QStringLiteral("PRODMI + %1 × (PRODMA − PRODMI) × 0,2").arg(row);
    out.lines.push_back(line(QStringLiteral("Produtividade de sequeiro"), QStringLiteral("P"), ladder,
                             productivity, Kind::Productivity, QStringLiteral("kg/ha"), operands));
    operands[QStringLiteral("P")] = Operand{productivity, Kind::Productivity};
    IncreaseInputs in;
    for (const RecordInputGroup& g : record.inputGroups)
        for (const RecordInput& input : g.inputs) {
            if (input.column == column::PPAL)
                in.price = input.value;
            else if (input.column == column::LUC)
                in.profitability = input.value;
        }
    // productionProfit() supplies the result and the LUCRO formula below spells it out; the two
    // have to be kept in step.
    const double profit = productionProfit(in, productivity);
    out.lines.push_back(line(QStringLiteral("Lucro da produção de sequeiro"), QStringLiteral("LUCRO"),
                             QStringLiteral("LUC × (PPAL × P × 0,01)"), profit, Kind::Money, perHectareYear,
                             operands));
    operands[QStringLiteral("LUCRO")] = Operand{profit, Kind::Money};
    for (std::size_t c = 0; c < t.columns.size(); ++c) {
        const IncreaseColumn& column = t.columns[c];
        // Columns count from 1 in columnLevel() and in the caption, but from 0 in t.columns.
        const int j = static_cast<int>(c) + 1;
        const RecordLevel* level = record.columnLevel(j);
        // A column without a level, or whose percentages stop before this row, gets no line.
        if (!level || static_cast<std::size_t>(row) >= column.percentages.size())
            continue;
        if (options.level && level->number != *options.level)
            continue;
        // Replaces the cost of the column before, since each line uses the same symbol. A cost of
        // 500 against a LUCRO of 2000 gives 500 / 2000 × 100 = 25 %.
        operands[QStringLiteral("CTOTAL")] = Operand{column.cost, Kind::Money};
        QString value = written(level->value, Kind::Typed);
        if (!record.factorUnit().isEmpty())
            value += QLatin1Char(' ') + record.factorUnit();
        out.lines.push_back(
            line(QStringLiteral("Acréscimo de produção necessário, coluna %1 (%2)").arg(j).arg(value),
                 QStringLiteral("ACRESCIMO"), QStringLiteral("CTOTAL / LUCRO × 100"),
                 column.percentages[static_cast<std::size_t>(row)], Kind::Percentage, QStringLiteral("%"),
                 operands));
    }
    // The columns that did get a percentage keep their lines; the error is added as a note of the
    // section.
    if (t.failed)
        out.notes << t.error;
    return out;
}

// ---- The investment over the system's life

// "F0 / (1 + TMA / 100)^0 + F1 / (1 + TMA / 100)^1 + …" over `symbols` (one per year from 0, "0" for a year
// without a value, left out), at `rate`.
QString discountedSum(const QStringList& symbols, const QString& rate) {
    // For F0, 0, F2 the text has two terms, F0 with exponent 0 and F2 with exponent 2. The
    // exponent is the position in the list, so a year without a value must be passed as "0" and
    // not dropped by the caller.
    QStringList terms;
    for (qsizetype t = 0; t < symbols.size(); ++t)
        if (symbols[t] != QLatin1String("0"))
            terms << QStringLiteral("%1 / (1 + %2 / 100)^%3").arg(symbols[t], rate).arg(t);
    return terms.isEmpty() ? QStringLiteral("0") : terms.join(QStringLiteral(" + "));
}

// The years an item of `life` years is bought in over the horizon: 0, then every life rounded up, before H.
bool boughtIn(int year, double price, double life, int horizon) {
    // An item without a price or a life is never bought, which also keeps it out of the purchase
    // lines.
    if (price == 0 || life <= 0)
        return false;
    // A life of 7.5 years counts as 8, so over a horizon of 20 the purchases fall in years 0, 8
    // and 16. Over a horizon of 16 they are 0 and 8, as nothing is bought in the last year.
    const int every = std::max(1, static_cast<int>(std::ceil(life)));
    return year == 0 || (year % every == 0 && year < horizon);
}

// The last year before H (or 0) an item of `life` years is bought in.
int lastPurchase(double life, int horizon) {
    // The same step as in boughtIn(), so both agree on the schedule. The minimum of 1 also keeps
    // the loop below moving: a step of 0 would never end.
    const int every = std::max(1, static_cast<int>(std::ceil(life)));
    int last = 0;
    for (int year = 0; year < horizon; year += every)
        last = year;
    return last;
}

// The payback's interpolation within the year its cumulative flow turns non-negative, or a note.
void paybackLine(MemoSection& out, const QString& caption, const QString& symbol,
                 const std::optional<double>& payback, const std::vector<double>& cumulative, int horizon) {
    if (!payback) {
        out.notes << QStringLiteral("%1: não se paga em %2 anos.").arg(caption).arg(horizon);
        return;
    }
    std::size_t t = 0;
    // Stops at the first year that isn't negative, even if the cumulative flow falls below zero
    // again afterwards.
    while (t < cumulative.size() && cumulative[t] < 0)
        ++t;
    if (t == 0 || t >= cumulative.size()) {
        out.notes << QStringLiteral("%1: 0 anos (o fluxo do ano 0 já não é negativo).").arg(caption);
        return;
    }
    Operands o;
    // For cumulative flows of -1000, -400 and 200, t is 2 and the payback is 1 − (-400) / 600,
    // about 1,67 years. The divisor can't be zero, because the flow rises from below zero to zero
    // or more within that year.
    o[QStringLiteral("ANO")] = Operand{static_cast<double>(t - 1), Kind::Typed};
    o[QStringLiteral("ACUMULADO")] = Operand{cumulative[t - 1], Kind::Money};
    o[QStringLiteral("FLUXO")] = Operand{cumulative[t] - cumulative[t - 1], Kind::Money};
    out.lines.push_back(line(caption + QStringLiteral(" (o acumulado fica positivo no ano %1)").arg(t),
                             symbol, QStringLiteral("ANO − ACUMULADO / FLUXO"), *payback, Kind::Money,
                             QStringLiteral("anos"), o));
}

MemoSection investmentSection(const EvaluationRecord& record, const Investment& v) {
    const InvestmentTexts texts = investmentTexts(v, mark);
    MemoSection out;
    out.heading = texts.title;
    out.notes << texts.subtitle;
    out.notes << QStringLiteral(
        "Ano 0: o sistema e, com o motor elétrico, a rede elétrica por hectare; cada um é comprado de novo a "
        "cada vida útil arredondada para cima antes do horizonte H, e no ano H volta o valor que resta dele "
        "(preço × anos que restam / vida útil). Anos 1 a H: o benefício do aumento de produção, menos o "
        "custo "
        "variável do nível.");
    // v.level is a position counted from 1, not a level's own number. Outside the list the pointer
    // is null and typedOperands() leaves the factor's symbol as the record has it.
    const RecordLevel* level = v.level >= 1 && static_cast<std::size_t>(v.level) <= record.levels.size()
                                   ? &record.levels[static_cast<std::size_t>(v.level - 1)]
                                   : nullptr;
    Operands o = typedOperands(record, level);
    // Set after the record's inputs, so the price and life the investment was worked out with win
    // over typed values of the same symbols.
    o[QStringLiteral("PSISTEMA")] = Operand{v.systemPrice, Kind::Typed};
    o[QStringLiteral("VUTIL")] = Operand{v.systemLife, Kind::Typed};
    o[QStringLiteral("P")] = Operand{v.productivity, Kind::Typed};
    o[QStringLiteral("E")] = Operand{v.expectedIncrease, Kind::Typed};
    o[QStringLiteral("K")] = Operand{static_cast<double>(v.yearsToFull), Kind::Typed};
    o[QStringLiteral("H")] = Operand{static_cast<double>(v.horizon), Kind::Typed};
    o[QStringLiteral("TMA")] = Operand{v.discountRate, Kind::Typed};
    const QString perHectare = QStringLiteral("R$/ha");
    // Without a network price the REDE line, its purchases and its residual value are all left
    // out, so no formula below mentions REDE.
    const bool network = v.networkPrice != 0;
    const int horizon = v.horizon;

    if (network) {
        o[QStringLiteral("VURED")] = Operand{v.networkLife, Kind::Typed};
        out.lines.push_back(line(QStringLiteral("Investimento na rede elétrica por hectare"),
                                 QStringLiteral("REDE"), QStringLiteral("PREDEELET × DISRELETRICA / AREA"),
                                 v.networkPrice, Kind::Money, perHectare, o));
        o[QStringLiteral("REDE")] = Operand{v.networkPrice, Kind::Money};
    }
    // The purchases, year by year.
    for (const CashFlowYear& y : v.flow) {
        if (y.investment == 0)
            continue;
        QStringList items;
        // The amount comes from the cash flow and the items from boughtIn(). The line works out
        // only while both follow the same schedule.
        if (boughtIn(y.year, v.systemPrice, v.systemLife, horizon))
            items << QStringLiteral("PSISTEMA");
        if (network && boughtIn(y.year, v.networkPrice, v.networkLife, horizon))
            items << QStringLiteral("REDE");
        const QString symbol = QStringLiteral("I%1").arg(y.year);
        out.lines.push_back(line(QStringLiteral("Investimento do ano %1").arg(y.year), symbol,
                                 items.join(QStringLiteral(" + ")), y.investment, Kind::Money, perHectare,
                                 o));
        o[symbol] = Operand{y.investment, Kind::Money};
    }
    // What is left at H of the last purchase of each.
    QStringList residual;
    const auto remaining = [&](const QString& caption, const QString& bought, const QString& symbol,
                               const QString& life, double lifeYears, const QString& price) {
        // With a life of 15 and a horizon of 20 the last purchase is in year 15 and 15 − (20 − 15)
        // = 10 years remain. With a life of 10 it is in year 10 and nothing remains.
        const int last = lastPurchase(lifeYears, horizon);
        const double left = lifeYears - (horizon - last);
        // U is shared by both items and overwritten on each call, so the line that reads it has to
        // be made within the same call.
        o[QStringLiteral("U")] = Operand{static_cast<double>(last), Kind::Typed};
        if (left <= 0) {
            out.notes << QStringLiteral("%1: %2 no ano %3, não resta nada no ano %4.")
                             .arg(caption, bought)
                             .arg(last)
                             .arg(horizon);
            return;
        }
        out.lines.push_back(
            line(QStringLiteral("Vida que resta no ano H: %1, %2 no ano %3").arg(caption, bought).arg(last),
                 symbol, life + QStringLiteral(" − (H − U)"), left, Kind::Typed, QStringLiteral("anos"), o));
        o[symbol] = Operand{left, Kind::Typed};
        // Adds this item's part of VR, such as PSISTEMA × RS / VUTIL: with a price of 30000, 10
        // years left and a life of 15, that is 20000.
        residual << price + QStringLiteral(" × ") + symbol + QStringLiteral(" / ") + life;
    };
    remaining(QStringLiteral("o sistema"), QStringLiteral("comprado"), QStringLiteral("RS"),
              QStringLiteral("VUTIL"), v.systemLife, QStringLiteral("PSISTEMA"));
    if (network)
        remaining(QStringLiteral("a rede elétrica"), QStringLiteral("comprada"), QStringLiteral("RR"),
                  QStringLiteral("VURED"), v.networkLife, QStringLiteral("REDE"));
    // Taken from the last year of the flow, so the flow has to end at the horizon for this to
    // match the formula.
    const double residualValue = v.flow.empty() ? 0 : v.flow.back().residualValue;
    // VR is defined only if at least one item has years left. The flow loop tests the same list
    // before it adds VR to the last year.
    if (!residual.isEmpty()) {
        out.lines.push_back(line(QStringLiteral("Valor residual no ano %1").arg(horizon),
                                 QStringLiteral("VR"), residual.join(QStringLiteral(" + ")), residualValue,
                                 Kind::Money, perHectare, o));
        o[QStringLiteral("VR")] = Operand{residualValue, Kind::Money};
    }
    // The benefit: full from year K on, growing to it before.
    IncreaseInputs in;
    // Read from the operands rather than from the record, so a factor level that replaced PPAL or
    // LUC is used. A symbol not in the map yet is created by this access with the value 0.
    in.price = o[QStringLiteral("PPAL")].value;
    in.profitability = o[QStringLiteral("LUC")].value;
    const double full = increaseProfit(in, v.productivity, v.expectedIncrease);
    out.lines.push_back(line(QStringLiteral("Benefício do aumento de produção pleno"), QStringLiteral("B"),
                             QStringLiteral("P × E / 100 × PPAL × LUC / 100"), full, Kind::Money,
                             QStringLiteral("R$/ha/ano"), o));
    o[QStringLiteral("B")] = Operand{full, Kind::Money};
    // With K = 3 there are two partial lines, B1 at one third of B and B2 at two thirds; year 3
    // already has the full B. For K of 1 or 0 the loop adds nothing.
    for (const CashFlowYear& y : v.flow)
        if (y.year > 0 && y.year < v.yearsToFull) {
            const QString symbol = QStringLiteral("B%1").arg(y.year);
            // T is overwritten each year, so it must be set before that year's line is made.
            o[QStringLiteral("T")] = Operand{static_cast<double>(y.year), Kind::Typed};
            out.lines.push_back(line(QStringLiteral("Benefício do ano %1").arg(y.year), symbol,
                                     QStringLiteral("P × E × T / K / 100 × PPAL × LUC / 100"), y.benefit,
                                     Kind::Money, perHectare, o));
            o[symbol] = Operand{y.benefit, Kind::Money};
        }
    // C is set without a line of its own, so the note below is what explains it to the reader.
    o[QStringLiteral("C")] = Operand{v.variableCost, Kind::Money};
    out.notes << QStringLiteral("C é o custo variável do nível, CVARIAVEL = %1 R$/ha/ano.")
                     .arg(written(v.variableCost, Kind::Money));
    // The flow of each year.
    QStringList flows, benefits, costs;
    // Puts each year together from symbols defined above. With K = 3 and H = 10, a year 5 with a
    // purchase reads "B − I5 − C", and year 10 reads "B + VR − C" if anything is left. Year 0 has
    // neither benefit nor running cost and reads "−I0".
    for (const CashFlowYear& y : v.flow) {
        QStringList plus, minus;
        if (y.year > 0)
            plus << (y.year < v.yearsToFull ? QStringLiteral("B%1").arg(y.year) : QStringLiteral("B"));
        if (y.year == horizon && !residual.isEmpty())
            plus << QStringLiteral("VR");
        if (y.investment != 0)
            minus << QStringLiteral("I%1").arg(y.year);
        if (y.year > 0)
            minus << QStringLiteral("C");
        QString formula = plus.join(QStringLiteral(" + "));
        // Only the sign at the very start is written without blanks around it; Arithmetic reads it
        // as a negation rather than a subtraction.
        for (const QString& m : minus)
            formula += (formula.isEmpty() ? QStringLiteral("−") : QStringLiteral(" − ")) + m;
        if (formula.isEmpty())
            formula = QStringLiteral("0");
        const QString symbol = QStringLiteral("F%1").arg(y.year);
        out.lines.push_back(line(QStringLiteral("Fluxo do ano %1").arg(y.year), symbol, formula, y.flow,
                                 Kind::Money, perHectare, o));
        // Stored because the VPL and TIR lines are sums over these F symbols.
        o[symbol] = Operand{y.flow, Kind::Money};
        flows << symbol;
        // One entry goes in for each year, "0" included, to keep the exponents in discountedSum()
        // right. Sums are put in parentheses because a division is written after them and would
        // otherwise reach only the last part.
        benefits << (plus.isEmpty() ? QStringLiteral("0")
                     : plus.size() == 1
                         ? plus.front()
                         : QLatin1Char('(') + plus.join(QStringLiteral(" + ")) + QLatin1Char(')'));
        costs << (minus.isEmpty() ? QStringLiteral("0")
                  : minus.size() == 1
                      ? minus.front()
                      : QLatin1Char('(') + minus.join(QStringLiteral(" + ")) + QLatin1Char(')'));
    }
    // The indicators.
    out.lines.push_back(line(QStringLiteral("Valor presente líquido (VPL)"), QStringLiteral("VPL"),
                             discountedSum(flows, QStringLiteral("TMA")), v.npv, Kind::Money, perHectare, o));
    // Set before the next line, whose formula starts from VPL.
    o[QStringLiteral("VPL")] = Operand{v.npv, Kind::Money};
    // At a rate of 0 the general formula would divide by 1 − 1, so the VPL is spread evenly: 1000
    // over 2 years is 500. At 10 % the same 1000 gives 1000 × 0,1 × 1,21 / 0,21, about 576,19.
    out.lines.push_back(line(
        QStringLiteral("VPL anualizado"), QStringLiteral("VPLA"),
        v.discountRate == 0 ? QStringLiteral("VPL / H")
                            : QStringLiteral("VPL × TMA / 100 × (1 + TMA / 100)^H / ((1 + TMA / 100)^H − 1)"),
        v.annualizedNpv, Kind::Money, QStringLiteral("R$/ha/ano"), o));
    if (v.irr) {
        // The rate is stored as found, not as the note writes it. The VPLTIR line below expects 0,
        // and TIR gains decimals there until the discounted flows, as written, add up to that.
        o[QStringLiteral("TIR")] = Operand{*v.irr, Kind::Rate};
        out.notes << QStringLiteral(
                         "TIR = %1 % a.a.: a taxa que zera o VPL; a linha do VPL à TIR mostra a conta.")
                         .arg(written(*v.irr, Kind::Percentage));
        out.lines.push_back(line(QStringLiteral("VPL à taxa interna de retorno (TIR)"),
                                 QStringLiteral("VPLTIR"), discountedSum(flows, QStringLiteral("TIR")), 0,
                                 Kind::Money, perHectare, o));
    } else {
        out.notes << v.irrNotDefined;
    }
    // Copies the two running totals out of the flow, since paybackLine() handles both paybacks
    // with the same code and takes a plain list.
    std::vector<double> cumulative, cumulativeDiscounted;
    for (const CashFlowYear& y : v.flow) {
        cumulative.push_back(y.cumulative);
        cumulativeDiscounted.push_back(y.cumulativeDiscounted);
    }
    paybackLine(out, QStringLiteral("Payback simples"), QStringLiteral("PBS"), v.simplePayback, cumulative,
                horizon);
    paybackLine(out, QStringLiteral("Payback descontado"), QStringLiteral("PBD"), v.discountedPayback,
                cumulativeDiscounted, horizon);
    // The present values are summed here to serve as the results of the two lines that follow.
    // Each sum must cover the same amounts as its symbol list: benefits and residual value in one,
    // purchases and running costs in the other.
    if (v.benefitCost) {
        double presentBenefits = 0, presentCosts = 0;
        const double base = 1 + v.discountRate * 0.01;
        for (const CashFlowYear& y : v.flow) {
            // In year 0 this is 1, so the first purchase counts in full.
            const double discount = std::pow(base, y.year);
            presentBenefits += (y.benefit + y.residualValue) / discount;
            presentCosts += (y.investment + y.operatingCost) / discount;
        }
        out.lines.push_back(line(QStringLiteral("Valor presente dos benefícios e valores residuais"),
                                 QStringLiteral("VPB"), discountedSum(benefits, QStringLiteral("TMA")),
                                 presentBenefits, Kind::Money, perHectare, o));
        out.lines.push_back(line(QStringLiteral("Valor presente dos investimentos e custos operacionais"),
                                 QStringLiteral("VPC"), discountedSum(costs, QStringLiteral("TMA")),
                                 presentCosts, Kind::Money, perHectare, o));
        o[QStringLiteral("VPB")] = Operand{presentBenefits, Kind::Money};
        o[QStringLiteral("VPC")] = Operand{presentCosts, Kind::Money};
        // The ratio has no unit, and the empty text makes MemoLine::text() end the line at the
        // number.
        out.lines.push_back(line(QStringLiteral("Relação benefício/custo"), QStringLiteral("BC"),
                                 QStringLiteral("VPB / VPC"), *v.benefitCost, Kind::Money, QString(), o));
    }
    out.tables.push_back(texts.indicatorTable);
    out.tables.push_back(texts.flowTable);
    if (texts.loanTable)
        out.tables.push_back(*texts.loanTable);
    return out;
}

} // namespace

QString MemoLine::text() const {
    QString out = caption + QStringLiteral(": ") + symbol + QStringLiteral(" = ") + formula;
    // Leaves out a step that would only repeat a neighbour. TCONSUMO is a plain copy of TCONSUMOA,
    // so it reads "TCONSUMOA = 0,25 = …" without the same number twice; a formula of "0" has
    // nothing to substitute.
    if (substituted != formula && substituted != result)
        out += QStringLiteral(" = ") + substituted;
    out += QStringLiteral(" = ") + result;
    if (!unit.isEmpty())
        out += QLatin1Char(' ') + unit;
    return out;
}

// options.level narrows the level sections and the production increase, but not the list of
// inputs. The investment section follows the level of its own Investment.
CalculationMemo calculationMemo(const EvaluationRecord& record, const MemoOptions& options) {
    CalculationMemo memo;
    memo.title = QStringLiteral("Memória de cálculo");
    // A fixed locale keeps the date from following the system's language. The quotes around "às"
    // in the pattern keep its letters from being read as date fields.
    const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
    memo.heading.emplace_back(QStringLiteral("Projeto"), record.projectFile);
    memo.heading.emplace_back(
        QStringLiteral("Avaliação feita em"),
        brazil.toString(record.madeAt.toLocalTime(), QStringLiteral("dd/MM/yyyy 'às' HH:mm")));
    memo.heading.emplace_back(QStringLiteral("Motor"), motorHeading(record.motor));
    if (record.motor == Motor::Electric)
        memo.heading.emplace_back(QStringLiteral("Tarifa"), tariffHeading(record.tariff));
    for (const RecordInputGroup& g : record.inputGroups)
        for (const RecordInput& input : g.inputs)
            if (input.column == column::PPAL)
                memo.heading.emplace_back(input.caption,
                                          written(input.value, Kind::Typed) + QLatin1Char(' ') + input.unit);
    if (record.factor) {
        // The word is built from "níve" and an ending: "1 nível", but "3 níveis".
        const int levels = static_cast<int>(record.levels.size());
        QString factor = uiText(factorInfo(*record.factor).choiceText) +
                         QStringLiteral(", %1 níve%2")
                             .arg(levels)
                             .arg(levels == 1 ? QStringLiteral("l") : QStringLiteral("is"));
        if (options.level)
            factor += QStringLiteral("; nesta memória, o nível %1").arg(*options.level);
        memo.heading.emplace_back(QStringLiteral("Fator variável"), factor);
    }
    // These sentences promise the reader what written(), termKind() and line() do. A change to the
    // rounding or to the search for decimals has to be carried over to them.
    memo.notes
        << QStringLiteral(
               "Cada linha dá o nome do valor e seu símbolo, a fórmula em símbolos, a mesma fórmula com os "
               "números "
               "desta avaliação e o resultado com sua unidade, na ordem em que o programa calcula.")
        << QStringLiteral(
               "Os dados aparecem como foram digitados; os valores calculados, arredondados como em "
               "toda parte (dinheiro ao centavo, fatores de recuperação de capital com 4 ou 5 casas). "
               "Onde esse arredondamento mudaria o resultado de uma conta, os valores calculados dessa "
               "linha aparecem com mais casas: cada conta, refeita com os números escritos, dá o "
               "resultado escrito ao centavo.")
        << QStringLiteral(
               "× multiplica, / divide, ^ eleva à potência; a potência vem primeiro, depois a "
               "multiplicação e a divisão, depois a soma e a subtração, da esquerda para a direita.");
    memo.inputs = memoInputs(record);
    // If options.level names a number that no level has, no level section is made and the memo
    // goes on without one.
    for (const RecordLevel& level : record.levels)
        if (!options.level || level.number == *options.level)
            memo.sections.push_back(levelSection(record, level));
    // The columns of the increase belong to levels, so without a factor or levels there is nothing
    // to work out.
    if (record.factor && !record.levels.empty())
        memo.sections.push_back(increaseSection(record, options));
    // An Investment that isn't ok() is left out without a note in the memo.
    if (options.investment && options.investment->ok())
        memo.sections.push_back(investmentSection(record, *options.investment));
    return memo;
}

// Follows the order of the memo, one line of text per item. Table cells are joined by tabs, and
// the text ends with a line break.
QString memoText(const CalculationMemo& memo) {
    QStringList lines{memo.title};
    for (const auto& [label, value] : memo.heading)
        lines << label + QStringLiteral(": ") + value;
    lines << memo.notes;
    for (const MemoInputGroup& g : memo.inputs) {
        lines << (g.where.isEmpty() ? g.heading
                                    : g.heading + QStringLiteral(" (") + g.where + QLatin1Char(')'));
        for (const MemoInput& input : g.inputs)
            lines << input.caption + QStringLiteral(" (") + input.symbol + QStringLiteral("): ") +
                         input.value + (input.unit.isEmpty() ? QString() : QLatin1Char(' ') + input.unit);
    }
    for (const MemoSection& s : memo.sections) {
        lines << s.heading;
        lines << s.notes;
        for (const MemoLine& l : s.lines)
            lines << l.text();
        for (const AnalysisTable& t : s.tables) {
            lines << t.title;
            lines << t.headings.join(QLatin1Char('\t'));
            for (const QStringList& row : t.rows)
                lines << row.join(QLatin1Char('\t'));
            lines << t.notes;
        }
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

std::optional<MemoFileKind> memoFileKind(const QString& fileName) {
    // Only the part after the last dot counts, in either case: "memo.PDF" is a PDF, while
    // "memo.odt.txt" and a name without a dot give nullopt.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("odt"))
        return MemoFileKind::OpenDocument;
    if (suffix == QLatin1String("pdf"))
        return MemoFileKind::Pdf;
    return std::nullopt;
}

QString memoFileKindRefusal(const QString& fileName) {
    // Names both accepted endings, so a kind added to memoFileKind() has to be added to this text
    // as well.
    return QStringLiteral("Não foi possível gravar o arquivo %1: a memória de cálculo é gravada como texto "
                          "OpenDocument (nome terminado em .odt) ou como PDF (.pdf).")
        .arg(fileName);
}

} // namespace jaravel
