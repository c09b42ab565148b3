#include "project/filestem.h"

#include <algorithm>

namespace jaravel {

QString projectFileStem(const QString& mainFile) {
    // The dot stays in the stem only when the extension has exactly three characters.
    const QString name = mainFile.mid(mainFile.lastIndexOf(QLatin1Char('/')) + 1);
    return name.left(std::max<qsizetype>(0, name.size() - 3)) + QStringLiteral("jv");
}

} // namespace jaravel
