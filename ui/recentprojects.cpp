/*
 * Keeps the recent projects and the last folder in the user's settings. Nothing is cached: each
 * call reads the stored value afresh, and a change is written back at once.
 */
#include "ui/recentprojects.h"

#include "ui/usersettings.h"

#include <QFileInfo>

namespace jaravel {

namespace {

const char* const recentKey = "projetos/recentes";
const char* const folderKey = "projetos/pasta";

// A project is listed by its absolute name: one opened as "fazenda.jrv" from its folder opens again from
// anywhere.
QString canonical(const QString& mainFile) {
    return QFileInfo(mainFile).absoluteFilePath();
}

QStringList storedList(const UserSettings& settings) {
    // Cut on reading as well, so a longer stored list never shows more than Kept entries.
    return settings.value(QString::fromLatin1(recentKey)).toStringList().mid(0, RecentProjects::Kept);
}

} // namespace

QStringList RecentProjects::list() const {
    return storedList(UserSettings());
}

void RecentProjects::add(const QString& mainFile) {
    UserSettings settings;
    QStringList projects = storedList(settings);
    const QString path = canonical(mainFile);
    // Removing before prepending moves a known project to the top instead of listing it twice.
    // With five stored, a new sixth pushes out the oldest in the cut below.
    projects.removeAll(path);
    projects.prepend(path);
    settings.setValue(QString::fromLatin1(recentKey), projects.mid(0, Kept));
}

void RecentProjects::remove(const QString& mainFile) {
    UserSettings settings;
    QStringList projects = storedList(settings);
    projects.removeAll(canonical(mainFile));
    settings.setValue(QString::fromLatin1(recentKey), projects);
}

QString lastProjectFolder() {
    return UserSettings().value(QString::fromLatin1(folderKey)).toString();
}

void setLastProjectFolder(const QString& folder) {
    UserSettings().setValue(QString::fromLatin1(folderKey), folder);
}

} // namespace jaravel
