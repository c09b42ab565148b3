#include "recentprojects.h"

#include <QFileInfo>
#include <QSettings>

namespace jaravel {

namespace {

const char* const recentKey = "projetos/recentes";
const char* const folderKey = "projetos/pasta";

QString canonical(const QString& mainFile) {
    return QFileInfo(mainFile).absoluteFilePath();
}

} // namespace

QStringList RecentProjects::list() const {
    return QSettings().value(QString::fromLatin1(recentKey)).toStringList().mid(0, Kept);
}

void RecentProjects::add(const QString& mainFile) {
    QStringList projects = list();
    const QString path = canonical(mainFile);
    projects.removeAll(path);
    projects.prepend(path);
    QSettings().setValue(QString::fromLatin1(recentKey), projects.mid(0, Kept));
}

void RecentProjects::remove(const QString& mainFile) {
    QStringList projects = list();
    projects.removeAll(canonical(mainFile));
    QSettings().setValue(QString::fromLatin1(recentKey), projects);
}

QString lastProjectFolder() {
    return QSettings().value(QString::fromLatin1(folderKey)).toString();
}

void setLastProjectFolder(const QString& folder) {
    QSettings().setValue(QString::fromLatin1(folderKey), folder);
}

} // namespace jaravel
