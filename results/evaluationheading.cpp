/*
 * Builds the heading from the record alone, so it tells what was evaluated even if the project has
 * changed since. evaluationHeadingParts decides which parts appear and in what order, and
 * evaluationHeading only joins them.
 */
#include "results/evaluationheading.h"

#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"

#include <QStringList>

namespace jaravel {

namespace {

// Gives the first input stored under `column`, in group order, or null. The pointer leads into
// `record` and must not outlive it.
const RecordInput* recordInput(const EvaluationRecord& record, std::string_view column) {
    for (const RecordInputGroup& group : record.inputGroups)
        for (const RecordInput& input : group.inputs)
            if (input.column == column)
                return &input;
    return nullptr;
}

} // namespace

QString motorHeading(Motor motor) {
    return groupHeading(motor == Motor::Diesel ? InputGroup::DieselMotor : InputGroup::ElectricMotor);
}

std::vector<QString> evaluationHeadingParts(const EvaluationRecord& record, QChar mark) {
    std::vector<QString> parts;
    parts.push_back(motorHeading(record.motor));
    // A motor with no tariff chosen gets no tariff part, so the "not chosen" text of tariffHeading
    // does not reach this line.
    if (record.motor == Motor::Electric && record.tariff != Tariff::NotChosen)
        parts.push_back(tariffHeading(record.tariff));
    if (const RecordInput* price = recordInput(record, column::PPAL)) {
        QString text = price->caption + QStringLiteral(": ") + formatMoney(price->value, mark);
        if (!price->unit.isEmpty())
            text += QLatin1Char(' ') + price->unit;
        parts.push_back(text);
    }
    return parts;
}

QString evaluationHeading(const EvaluationRecord& record, QChar mark) {
    QStringList parts;
    for (const QString& part : evaluationHeadingParts(record, mark))
        parts << part;
    return parts.join(QStringLiteral(" · "));
}

} // namespace jaravel
