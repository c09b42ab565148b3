/*
 * Ties a box's `left` signal to a check of the value its table column holds at that moment, and
 * answers a fault with a message, then focus.
 */
#include "ui/valuecheck.h"

#include "ui/boundcontrols.h"

namespace jaravel {

void showValueFault(UserDialogs& dialogs, BoundEdit* box, const QString& message) {
    dialogs.showMessage(message);
    if (!box)
        return;
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

void checkValueOnLeaving(UserDialogs& dialogs, BoundEdit* box, RuleScope scope,
                         std::function<std::optional<double>()> hoursPerDay) {
    // `dialogs` is held by reference and must outlive the box, whose destruction ends the
    // connection.
    QObject::connect(box, &BoundEdit::left, box, [&dialogs, box, scope, hoursPerDay] {
        const Table* table = box->dataSource() ? &box->dataSource()->dataSet() : nullptr;
        if (!table || !table->isOpen())
            return;
        // Called at each leaving, not once at connection, so a changed limit counts.
        const std::optional<double> limit = hoursPerDay ? hoursPerDay() : std::nullopt;
        if (const std::optional<ValueFault> fault =
                checkTypedValue(scope, box->dataField(), table->value(box->dataField()), limit)) {
            box->refuseValue();
            showValueFault(dialogs, box, fault->message);
        }
    });
}

} // namespace jaravel
