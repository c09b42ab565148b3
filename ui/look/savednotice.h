// The line a window shows after it has saved a file: where the file went, with a link that opens its
// folder, until the user dismisses it or another file is saved. No modal box: the window goes on working.
#pragma once

#include <QFrame>
#include <QString>

#include <functional>

class QLabel;
class QToolButton;

namespace jaravel {

class SavedNotice : public QFrame {
    Q_OBJECT
public:
    // Opens a folder in the desktop's file manager (the windows hand over their dialogs' openFolder).
    using FolderOpener = std::function<void(const QString& folder)>;

    // Shows the notice of `path` at the foot of `window` (or, given `over`, at the foot of that control of
    // the window, inside its frame), over what lies there, in place of the one shown before. The notice
    // follows the window's size and is left out of a printed picture of the window.
    static SavedNotice* show(QWidget* window, const QString& path, FolderOpener openFolder,
                             const QWidget* over = nullptr);
    // Where the notices of `window` stand from now on: at the foot of `over`, a control of the window (a
    // window whose foot holds buttons). Nothing is shown yet.
    static void placeOver(QWidget* window, const QWidget* over);
    // The notice `window` shows now, or nullptr.
    static SavedNotice* of(const QWidget* window);

    const QString& path() const { return path_; }
    // The folder the file went into, as "Abrir pasta" opens it.
    QString folder() const;
    // What the line reads, without the link's markup: "Salvo em /home/ana/fazenda.pdf — Abrir pasta".
    QString text() const;
    // What the link and the close button do.
    void openFolder();
    void dismiss();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SavedNotice(QWidget* window, FolderOpener opener);
    void setPath(const QString& path);
    void fitToWindow();

    QLabel* line_;
    QToolButton* closeButton_;
    QString path_;
    FolderOpener openFolder_;
    const QWidget* over_ = nullptr;
};

// The words of the line: "Salvo em %1" (%1 the path), and the link's.
QString savedInText(const QString& path);
QString openFolderText(); // "Abrir pasta"

// The notice of `path` at the foot of `window`, whose folder the dialogs of the window open
// (WindowDialogs::openFolder).
template <typename Dialogs>
SavedNotice* showSaved(QWidget* window, const QString& path, Dialogs& dialogs,
                       const QWidget* over = nullptr) {
    return SavedNotice::show(
        window, path, [&dialogs](const QString& folder) { dialogs.openFolder(folder); }, over);
}

} // namespace jaravel
