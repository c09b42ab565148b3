/*
 * Turns a failed open into the message the user reads, chosen by the exception's dynamic type:
 * three kinds speak for themselves, the others share a general line.
 */
#include "project/openfailure.h"

namespace jaravel {

QString openFailureText(const DatabaseError& e) {
    if (dynamic_cast<const ProjectInUseError*>(&e) || dynamic_cast<const ProjectNameError*>(&e) ||
        dynamic_cast<const ProjectLockError*>(&e))
        return QString::fromUtf8(e.what());
    QString text = QString::fromUtf8(msgTabelaInapropriada);
    if (const auto* table = dynamic_cast<const TableOpenError*>(&e))
        text += QLatin1Char('\n') + QString::fromStdString(table->causeLine());
    return text;
}

} // namespace jaravel
