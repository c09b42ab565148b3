// The line that says what an evaluation shows: its motor, the electric motor's tariff and the palm-heart
// price, in the words of the captions' table (project/captions.h). The results window shows it over its
// tables; the CSV and the calculation memo write the same parts.
#pragma once

#include "results/evaluationrecord.h"

#include <QChar>
#include <QString>

#include <vector>

namespace jaravel {

// The motor as the windows head its values: "Motor elétrico", "Motor Diesel".
QString motorHeading(Motor motor);

// The parts of the heading in order: the motor ("Motor elétrico", "Motor Diesel"), the tariff of the
// electric motor when one is chosen ("Tarifa Verde", "Tarifa Convencional A"), and the palm-heart price with
// its caption and unit ("Preço do palmito de primeira: 2,50 R$/kg", the money formatter's text with `mark`)
// when the record holds it.
std::vector<QString> evaluationHeadingParts(const EvaluationRecord& record, QChar mark);

// The parts joined by " · " on one line: "Motor elétrico · Tarifa Verde · Preço do palmito de primeira:
// 2,50 R$/kg".
QString evaluationHeading(const EvaluationRecord& record, QChar mark);

} // namespace jaravel
