// The calculation memo ("Memória de cálculo") of an evaluation: a document a bank's analyst can check by
// hand. It lists the inputs with their units and the window each was typed in, then every term of the cost
// model in the order the model computes it, one line each: the caption and the symbol, the formula in
// symbols, the same formula with the evaluation's numbers, and the result with its unit; then the
// production-increase table worked out for one productivity; when asked, the investment over the system's
// life (investment.h), its cash flow and indicators with their formulas.
//
// Everything here is made from the evaluation's record (evaluationrecord.h): the results are the record's
// values, written with the formatters of numberformat.h. Each line is arithmetically true as written: the
// substituted formula, worked out on the numbers exactly as they are written, gives the result as written.
// A line whose computed operands, rounded as they are shown, would miss the result by a cent shows those
// operands with more decimals, one at a time, until it does not (see MemoLine).
#pragma once

#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace jaravel {

// One input as the memo lists it.
struct MemoInput {
    QString caption; // "Preço do palmito de primeira"
    QString symbol;  // the name the formulas give it ("PPAL")
    QString value;   // as typed, in general notation with the decimal comma
    QString unit;    // "R$/kg"; empty when the value has none
};

// The inputs typed in one place: the group's heading and the window (and panel) it is in.
struct MemoInputGroup {
    QString heading; // "Produção e preço"
    QString where;   // "Janela principal"
    std::vector<MemoInput> inputs;
};

// One worked formula: "Custo Total Anual: CTOTAL = CFIXO + CVARIAVEL = 798,71 + 500,32 = 1299,03 R$/ha/ano".
struct MemoLine {
    QString caption;     // "Custo Total Anual"
    QString symbol;      // "CTOTAL"
    QString formula;     // "CFIXO + CVARIAVEL": symbols, numbers, + − × / ^ and parentheses
    QString substituted; // the formula with each symbol replaced by its number as written
    QString result;      // the result as written ("1299,03")
    QString unit;        // "R$/ha/ano"; empty for a factor without unit
    double value = 0;    // the value the result writes: the record's

    // The whole line; the substituted formula is left out where it is the result itself (a value taken
    // over as it is).
    QString text() const;
};

// A part of the memo: a heading, lines of explanation, worked formulas, and tables of what they add up.
struct MemoSection {
    QString heading;
    QStringList notes;
    std::vector<MemoLine> lines;
    std::vector<AnalysisTable> tables; // after the lines
};

struct CalculationMemo {
    QString title;                                    // "Memória de cálculo"
    std::vector<std::pair<QString, QString>> heading; // label and value: project, date, motor, tariff, price
    QStringList notes;                                // how the memo is written and may be checked
    std::vector<MemoInputGroup> inputs;               // the record's groups, then the chosen factor's levels
    std::vector<MemoSection> sections;                // one per level shown, then the production increase
};

struct MemoOptions {
    // The level shown (1-based); none: every level of the record.
    std::optional<int> level;
    // The row of the production-increase table worked out (0-based, 0..5): the first productivity unless
    // another is asked for.
    int productivityRow = 0;
    // The investment of the record's motor and tariff (investment.h), worked out by the caller with its
    // settings: its section follows the production increase. None, or one with an error: no such section.
    std::optional<Investment> investment;
};

// The memo of `record`. A record without levels (no factor) lists its inputs only; a level outside the
// record's levels shows none. The investment's section, when given, is worked out from the investment's own
// values (its level's prices and lives, its cash flow), the typed inputs of its level from the record.
CalculationMemo calculationMemo(const EvaluationRecord& record, const MemoOptions& options = {});

// The whole memo as plain text, one line per heading, note, input and worked formula (what a test or a
// reader of the document's text finds).
QString memoText(const CalculationMemo& memo);

// The kinds of file the memo is saved as, told by the name's ending (any case): ".odt" an OpenDocument
// text, ".pdf" a PDF file; nullopt for any other name.
enum class MemoFileKind { OpenDocument, Pdf };
std::optional<MemoFileKind> memoFileKind(const QString& fileName);
// Why a name with another ending is refused ("Não foi possível gravar o arquivo … : …").
QString memoFileKindRefusal(const QString& fileName);

} // namespace jaravel
