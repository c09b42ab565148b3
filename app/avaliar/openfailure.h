// What jaravel-avaliar says when a project cannot be opened.
#pragma once

#include "projectfiles.h"

#include <QString>

namespace jaravel {

// A table file that cannot be used says "Tabela inapropriada!" with its cause on the next line, as Open
// does; a project name the system cannot take, or a project that cannot be locked, says so in its own
// words.
inline QString openFailureText(const DatabaseError& e) {
    if (dynamic_cast<const ProjectInUseError*>(&e) || dynamic_cast<const ProjectNameError*>(&e) ||
        dynamic_cast<const ProjectLockError*>(&e))
        return QString::fromUtf8(e.what());
    QString text = QString::fromUtf8(msgTabelaInapropriada);
    if (const auto* table = dynamic_cast<const TableOpenError*>(&e))
        text += QLatin1Char('\n') + QString::fromUtf8(table->causeLine());
    return text;
}

} // namespace jaravel
