// Deciding on the results: which motor pays, where the money goes, what moves the cost most, and whether
// irrigation pays at the production increase the user expects. Four analyses worked out in memory from the
// project's values (nothing is stored), each a plain structure of numbers with its captions, and the texts
// every view shows them with: the analysis window, the PDF report, the CSV and JSON and the batch command
// all call these functions and format the numbers with numberformat.h, so they say the same words and show
// the same numbers.
//
// Every total annual cost an analysis compares, subtracts or divides is the one shown, to the cent
// (roundedMoney): a difference or a crossing worked out here is the one a person checks on the shown totals.
// The levels are the chosen factor's rows the sweep uses (1..min(N, rows)), each once.
#pragma once

#include "costmodel/costmodel.h"
#include "costmodel/inputs.h"
#include "costmodel/sweeps.h"
#include "project/columns.h"
#include "project/factors.h"
#include "project/projecttables.h"
#include "results/evaluationrecord.h"

#include <QByteArray>
#include <QChar>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

// ---- What the analyses are worked out from

// A motor with its tariff: what "Calcular" of one motor window evaluates. The diesel motor has no tariff.
struct MotorOption {
    Motor motor = Motor::Electric;
    Tariff tariff = Tariff::Green;
    bool operator==(const MotorOption& other) const {
        return motor == other.motor && (motor == Motor::Diesel || tariff == other.tariff);
    }
};

// The options compared, in the order the comparison lists them.
inline constexpr std::array<MotorOption, 3> motorOptions = {{
    {Motor::Electric, Tariff::Green},
    {Motor::Electric, Tariff::ConventionalA},
    {Motor::Diesel, Tariff::NotChosen},
}};

// The option of the record's motor and tariff.
MotorOption optionOf(const EvaluationRecord& record);
// "Motor elétrico (Tarifa Verde)", "Motor elétrico (Tarifa Convencional A)", "Motor Diesel".
QString optionHeading(MotorOption option);

// The project's values the cost models read, the production-increase inputs and the chosen factor's levels.
struct AnalysisInputs {
    CostInputs model; // every single value; MOTOR is set for each option, the factor's field for each level
    IncreaseInputs increase; // PRODMI, PRODMA, PPAL, LUC
    Factor factor = Factor::Evapotranspiration;
    std::vector<double> levels; // the values of level rows 1..n
};

// Reads them as evaluateRecord() does: nothing is written. Throws DatabaseError when no factor is chosen or a
// level the sweep would use is blank (the sweep's refusal text).
AnalysisInputs readAnalysisInputs(const ProjectTables& project, const FactorChoice& choice);

// The first input `option` lacks before it can be evaluated (a value counts as given when it is not 0, as
// everywhere in the program), or nullopt. The inputs of `inputs` (the program's table by default) the
// option's model reads (EvaluationInput::neededBy) and the option needs (optionNeedsIt: not the
// profitability), without the factors' values: first those of the main window in the table's order, then
// the productivity range (the minimum not above the maximum), then the motor's window and its tariff's panel
// in the table's order (none for a tariff not chosen), which tariffValuesComplete() requires. A zero is a
// value where the input's rule lets it be one or lets it be blank (an ICMS of 0, no network to install, no
// discount). For the diesel motor the oil price and the specific consumption, which its sweep does not check,
// are required too: without them the diesel cost has no fuel.
std::optional<std::string_view> firstMissingInput(const AnalysisInputs& in, MotorOption option,
                                                  const InputTable& inputs = evaluationInputs());

// The first input `option` cannot be evaluated with, in the order of firstMissingInput, and how it is said:
// a value of 0 where 0 means nothing is missing ("Valores incompletos: falta Tarifa de Consumo."); any other
// value out of its range is named with the words of the check made where it is typed (valuerules.h:
// "Fator de potência medido (mínimo 0,92) deve ser maior que 0 e no máximo 1.").
struct InputProblem {
    std::string_view column;
    bool missing = true;
    QString message;
};
std::optional<InputProblem> firstInputProblem(const AnalysisInputs& in, MotorOption option,
                                              const InputTable& inputs = evaluationInputs());
// The caption a missing input is named by: the caption of its box (captions.h), the option's tariff panel
// first ("Tarifa de Consumo").
QString missingInputCaption(std::string_view column, MotorOption option);

// ---- 1. Which motor pays

// Two options' total-cost lines meeting over the levels, walked in increasing order of the level values.
// `subject` is the later of the two in motorOptions, the one the sentence starts with.
struct Meeting {
    enum class Kind {
        Crossing, // the lines cross between two consecutive levels (linear interpolation between them)
        Tie,      // the shown totals are equal at a level, or at consecutive levels
    };
    enum class Cheaper {
        SubjectAbove, // past the meeting the subject is the cheaper one, before it the other
        SubjectBelow, // before the meeting the subject is the cheaper one, past it the other
        Neither,      // a tie that does not change which one is cheaper (or at the first or last level)
    };
    Kind kind = Kind::Crossing;
    Cheaper cheaper = Cheaper::Neither;
    int subject = 0, other = 0; // indices into MotorComparison::options
    // The factor's value where they meet: a crossing's interpolated value (from == to), or the first and
    // last level of a tie.
    double from = 0, to = 0;
    int fromLevel = 0, toLevel = 0; // the level numbers (1-based) around a crossing, or of the tie
    double total = 0;               // the total annual cost where they meet (interpolated for a crossing)
    QString sentence; // "O motor Diesel fica mais barato que o motor elétrico (Tarifa Verde) a partir de ..."
};

// One option of the comparison.
struct OptionCosts {
    enum class State {
        Complete,    // its totals are worked out
        Incomplete,  // an input it needs is missing
        Failed,      // its model met an arithmetic fault, or a factor's value is out of its range
        Implausible, // an input it needs is out of its range
    };
    MotorOption option;
    State state = State::Incomplete;
    std::string_view missingColumn;    // Incomplete: the first missing input
    QString missingCaption;            // and its caption
    std::string_view outOfRangeColumn; // Implausible: the input out of its range
    QString error;                     // Failed and Implausible: the fault's text
    std::vector<double> totals;        // Complete: the total annual cost of each level, to the cent
    // Complete: how much more than the cheapest complete option it costs at each level (0 for the cheapest)
    std::vector<double> differences;

    bool complete() const { return state == State::Complete; }
    // Why there are no totals: "Falta: Tarifa de Consumo (Tarifa Verde)", the fault's text; empty when
    // complete.
    QString note() const;
};

struct MotorComparison {
    Factor factor = Factor::Evapotranspiration;
    std::vector<double> levels;       // level values, rows 1..n
    std::vector<OptionCosts> options; // the three of motorOptions, in that order
    std::vector<int> cheapest;        // at each level the index of the cheapest complete option; -1: none
    std::vector<Meeting> meetings;    // pair by pair (in motorOptions' order), each pair's along the levels
    QString error;                    // a difference or a meeting could not be worked out: no meetings
};

// Every option over the same levels of the chosen factor; an option is complete by the inputs of `inputs`.
MotorComparison compareMotors(const AnalysisInputs& in, const InputTable& inputs = evaluationInputs());

// Where two lines of totals (one value per level, in any order of the levels) meet; `subject` and `other`
// are filled in by the caller, and the sentence is left empty.
std::vector<Meeting> linesMeet(const std::vector<double>& levels, const std::vector<double>& subjectTotals,
                               const std::vector<double>& otherTotals);

// A factor's value in a sentence: to 0,01 from 1 up, to three significant digits below ("5,6", "0,0734").
QString levelValueText(double value, QChar mark);
// The sentence of a meeting; `subject` and `other` are the options' names ("o motor Diesel"), `unit` the
// factor's. Prose is written with the comma.
QString meetingSentence(const Meeting& meeting, MotorOption subject, MotorOption other, const QString& unit);

// ---- 2. Where the money goes

enum class CostPart { Labour, Energy, Maintenance, Water, Network, System };

struct ShownPart {
    CostPart part = CostPart::Labour;
    QString caption;                  // "Mão de obra", "Energia" (the diesel motor's "Combustível"), ...
    double value = 0;                 // R$/ha/ano, as the model computed it
    double shown = 0;                 // to the cent, so that the shown parts add up to the shown total
    std::optional<double> shownShare; // per cent of the total, to 0,01, adding up to 100,00; none at a
                                      // total of 0
};

struct LevelComposition {
    int number = 0;                  // 1-based
    double value = 0;                // the level's value
    double total = 0;                // the total annual cost, to the cent
    std::vector<ShownPart> parts;    // the electric motor's six, the diesel motor's five (it has no network)
    double area = 0;                 // ha, at this level
    std::optional<double> areaTotal; // the shown total × the area, to the cent; none without an area
};

struct CostComposition {
    MotorOption option;
    Factor factor = Factor::Evapotranspiration;
    std::vector<LevelComposition> levels;
    QString error; // the option is incomplete, or its model failed: no levels
};

CostComposition costComposition(const AnalysisInputs& in, MotorOption option);

// Rounds `parts` to `decimals` places so that they add up to `shownTotal` (a number with that many places):
// each part is cut down to its places and the units left over go, one each, to the parts that lost the
// largest remainders (the earlier part first on equal remainders); a negative count left over takes units
// back from the smallest remainders. Parts too large to count in units are rounded on their own.
std::vector<double> roundedToTotal(const std::vector<double>& parts, double shownTotal, int decimals);

// ---- 3. What weighs most

inline constexpr double defaultMovePercent = 20;
inline constexpr double minimumMovePercent = 1;
inline constexpr double maximumMovePercent = 90;

// A move that would take a value out of its range is cut at the edge ("limitado a 1"); the discounted
// hours stay within the hours per day and those above the discounted hours where the tariff reads them.
// The edges of `column` for `option` at the level: [low, high].
struct MoveLimits {
    double low, high;
};
MoveLimits moveLimits(const CostInputs& atLevel, std::string_view column, MotorOption option);

struct InputEffect {
    std::string_view column; // the stored column (`PAGUA`, `SALARIO`, ...)
    QString caption;         // without the unit
    QString unit;
    double value = 0;               // as the model read it at the level
    double lowered = 0, raised = 0; // value × (1 − P/100), value × (1 + P/100), kept within the value's range
    // The move would have left the value's range (valuerules.h): it stops at the edge, `lowered` or `raised`.
    bool loweredLimited = false, raisedLimited = false;
    // The change of the level's total annual cost, moved − unmoved, to the cent; none when that move met
    // an arithmetic fault.
    std::optional<double> loweredChange, raisedChange;
    QString error; // the fault of a move ("Erro aritmético: estouro ..."); empty when both went through

    // The larger of the two changes, in absolute value (0 when neither went through).
    double largestChange() const;
};

struct Sensitivity {
    MotorOption option;
    Factor factor = Factor::Evapotranspiration;
    int level = 0; // 1-based
    double levelValue = 0;
    double percent = defaultMovePercent;
    double total = 0; // the level's total annual cost, to the cent
    // Every input whose move changes the total (or fails), the largest change first; equal changes in the
    // order the inputs are listed (the factors, labour, maintenance, motor, tariff); the inputs whose moves
    // failed last.
    std::vector<InputEffect> effects;
    QString error; // no level, a percentage out of 1..90, an incomplete option, or the unmoved model failed
};

// Every input of `option`'s model moved by −P % and +P % alone, at level `level` (1-based): the nine factors
// (the chosen one at that level), labour, maintenance, the motor's values and its tariff's. An input whose
// moves leave the total exactly as it is (one that model does not read, or a value of 0) is left out.
Sensitivity sensitivity(const AnalysisInputs& in, MotorOption option, int level,
                        double percent = defaultMovePercent);

// ---- 4. Does it pay

// The production increase expected from irrigation is above 0 and at most this (%).
inline constexpr double maximumExpectedIncrease = 1000;
// What is wrong with an expected increase above 0 (%): nullopt when it is at most the maximum
// ("O aumento de produção esperado deve ser no máximo 1000 %.").
std::optional<QString> expectedIncreaseProblem(double percent);

struct PaysOffLevel {
    int number = 0;             // 1-based
    double value = 0;           // the level's value
    double cost = 0;            // its total annual cost, to the cent, as the production-increase table
    std::vector<double> needed; // the table's percentages of the six productivities (fewer on a fault)
    std::vector<bool> pays;     // marked: needed ≤ expected; empty when the marking is off
    // The dryland productivity from which irrigation pays: where the needed increase equals the expected
    // one, cost × 100 / (LUC × PPAL × 0,01 × expected) kg/ha. None when the marking is off or LUC × PPAL is
    // 0.
    std::optional<double> breakEven;
    // Marked: the net annual result of each productivity, productivity × expected/100 × PPAL × LUC/100 −
    // cost, R$/ha/ano; empty when the marking is off.
    std::vector<double> net;
};

struct PaysOff {
    MotorOption option;
    Factor factor = Factor::Evapotranspiration;
    std::array<double, productivityRows> productivities{}; // to 0,1, as the table shows them
    std::optional<double> expected; // the production increase expected from irrigation (%), when above 0
    std::vector<PaysOffLevel> levels;
    QString tableError; // the production-increase table's fault, when it stopped
    QString error;      // the option is incomplete or its model failed: no levels

    bool marked() const { return expected.has_value(); }
};

// The production-increase table of `option` marked against `expectedIncrease` (%). An expected increase that
// is blank or not above 0 turns the marking off: the needed percentages alone, no break-even and no net
// result; one above maximumExpectedIncrease is refused (the error names it).
PaysOff paysOff(const AnalysisInputs& in, MotorOption option, std::optional<double> expectedIncrease);

// ---- All four

struct AnalysisSettings {
    MotorOption option; // the motor and tariff of the composition, the sensitivity, the payback
    int level = 1;      // the level (1-based) of the sensitivity
    double movePercent = defaultMovePercent;
    std::optional<double> expectedIncrease; // %
};

struct Analysis {
    MotorComparison comparison;
    CostComposition composition;
    Sensitivity sensitivity;
    PaysOff paysOff;
    QString error; // the project's values could not be read (no factor, a blank level): nothing else is set
};

Analysis analyse(const AnalysisInputs& in, const AnalysisSettings& settings);
// readAnalysisInputs, then analyse; a DatabaseError becomes the analysis's error.
Analysis analyse(const ProjectTables& project, const FactorChoice& choice, const AnalysisSettings& settings);

// ---- The texts every view shows

inline constexpr std::string_view comparisonTitle = "Qual motor compensa";
inline constexpr std::string_view compositionTitle = "Composição do custo";
inline constexpr std::string_view sensitivityTitle = "O que mais pesa";
inline constexpr std::string_view paysOffTitle = "Vale a pena?";
// What "Vale a pena?" says when no expected increase was given.
inline constexpr std::string_view noExpectedIncrease =
    "Informe o aumento de produção esperado com a irrigação (maior que 0 %) para marcar onde ela paga.";

// One analysis as a table of texts: the title, the column headings, the rows (numbers with `mark`) and the
// sentences under the table. Prose is written with the comma whatever the mark.
struct AnalysisTable {
    QString title;
    QString subtitle; // the option, the level, the percentage or the expected increase the table is for
    QStringList headings;
    std::vector<QStringList> rows;
    QStringList notes;
};

// Level | factor (unit) | the total of each complete option | "Mais barato" | the difference of each
// complete option; the notes: the options without totals, then the meetings.
AnalysisTable comparisonTable(const MotorComparison& comparison, QChar mark);
// Part | for each level: R$/ha/ano and %; then the total and the whole area's total.
AnalysisTable compositionTable(const CostComposition& composition, QChar mark);
// Input (unit) | value | lowered | raised | change lowered | change raised; the faults in the notes.
AnalysisTable sensitivityTable(const Sensitivity& sensitivity, QChar mark);
// Productivity | for each level: needed %, pays, net result; the break-even of each level in the notes.
AnalysisTable paysOffTable(const PaysOff& paysOff, QChar mark);
// The four, in that order (none but a note when the analysis has an error).
std::vector<AnalysisTable> analysisTables(const Analysis& analysis, QChar mark);

// The four tables as CSV the way Brazilian spreadsheets read it (as resultsCsv): UTF-8 with a byte-order
// mark, `;` between fields, each table its title, subtitle, heading row, rows and notes, an empty line
// between tables.
QByteArray analysisCsv(const Analysis& analysis, QChar mark);
// The four tables as text for the batch command: fields separated by tabs, an empty line between tables.
QString analysisText(const Analysis& analysis, QChar mark);
// The four analyses as JSON, numbers as JSON numbers, UTF-8.
QByteArray analysisJson(const Analysis& analysis);
// The same as a JSON object, for a document that holds it among other things.
QJsonObject analysisJsonObject(const Analysis& analysis);

} // namespace jaravel
