// What jaravel-avaliar prints: the record of one motor's evaluation as before, followed by the analyses when
// they were asked for; or, with --motor ambos, every motor option (its evaluation, or why it has none) and
// the analyses.
#pragma once

#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"

#include <QByteArray>
#include <QChar>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace jaravel {

enum class BatchFormat { Text, Csv, Json };

// One motor option of --motor ambos: its evaluation, or the sentence that says why it has none.
struct OptionEvaluation {
    MotorOption option;
    std::optional<EvaluationRecord> record;
    QString note; // without a record: "Valores incompletos: falta Tarifa de Consumo." or the refusal
    std::string_view missingColumn; // the first missing input, when that is why
    QString missingCaption;
};

// One motor: the record as the command always printed it, then, when `analysis` is given, the four analyses
// (text and CSV after an empty line; JSON under the key "analise"), then, when `investment` is given, "Vale o
// investimento?" (text and CSV after an empty line; JSON under the key "viabilidade").
QByteArray singleMotorOutput(BatchFormat format, const EvaluationRecord& record,
                             const std::optional<Analysis>& analysis, QChar mark,
                             const std::optional<Investment>& investment = std::nullopt);

// --motor ambos: each option under its heading, in the order of motorOptions, then the analyses, then the
// investment when given.
QByteArray everyMotorOutput(BatchFormat format, const QString& projectFile,
                            const std::vector<OptionEvaluation>& options, const Analysis& analysis,
                            QChar mark, const std::optional<Investment>& investment = std::nullopt);

} // namespace jaravel
