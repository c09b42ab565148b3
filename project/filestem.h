// The naming rule the ten files of a project share, apart from the file commands and the lock that both
// name files by it.
#pragma once

#include <QString>

namespace jaravel {

// The part of the file names the ten files share: the file-name part of `mainFile` less its last three
// characters, followed by "jv" ("fazenda.jv" for ".../fazenda.jrv").
QString projectFileStem(const QString& mainFile);

} // namespace jaravel
