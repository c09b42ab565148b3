// The projects opened last, kept in the user's settings (never in the project files): the main window lists
// them in its "Arquivo" menu.
#pragma once

#include <QString>
#include <QStringList>

namespace jaravel {

class RecentProjects {
public:
    static constexpr int Kept = 5;

    // The main files of the projects opened last, the latest first.
    QStringList list() const;
    // A project was created or opened: it goes to the top (once), and the list keeps the last five.
    void add(const QString& mainFile);
    // A project that no longer opens (its file is gone) leaves the list.
    void remove(const QString& mainFile);
};

// The folder the project file dialogs start in: the folder of the project chosen last.
QString lastProjectFolder();
void setLastProjectFolder(const QString& folder);

} // namespace jaravel
