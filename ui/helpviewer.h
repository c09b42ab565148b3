// The help window: a simple browser over the Portuguese help document shipped with the program. The program
// owns one viewer; the windows ask for help through it, by their "Ajuda" commands and by F1.
#pragma once

#include <QPointer>
#include <QSize>
#include <QString>

#include <memory>
#include <vector>

class QShortcut;
class QTextBrowser;
class QWidget;

namespace jaravel {

// The help contexts of the windows: F1 (and "Ajuda") in a window opens the help at the window's own
// section. The main window's and the variable entry's numbers are those of the old help file.
namespace helpcontext {
inline constexpr int contents = 0;
inline constexpr int mainWindow = 1;
inline constexpr int variables = 16;
inline constexpr int electricMotor = 20;
inline constexpr int dieselMotor = 21;
inline constexpr int results = 22;
inline constexpr int chart = 23;
inline constexpr int formulas = 24;
inline constexpr int analysis = 25;
inline constexpr int simulation = 26;
} // namespace helpcontext

// The anchor of the document shown for a help context ("" for the contents page).
QString helpAnchor(int context);

class HelpViewer {
public:
    // The title of the help window, whatever help file was asked for.
    static QString windowTitle();
    // The size the help window opens at when the screen has room for it (its client area, without the
    // frame); a smaller screen gets a smaller window.
    static constexpr QSize readingSize{720, 640};

    HelpViewer();
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // The application's help file name, set at start-up ("Help.hlp" beside the program).
    const QString& applicationHelpFile() const { return applicationHelpFile_; }
    void setApplicationHelpFile(const QString& name) { applicationHelpFile_ = name; }

    // Opens the help window at the contents page of the help file named (an empty name means the
    // application's help file; every name stands for the one document shipped with the program), at the
    // section of `context`. Never blocks, and is never blocked: over a modal window (the variable entry) it
    // stays beside it, so that the user can read and type at once. One window is created and reused. The
    // window opens on the screen of `from` (centred in its available area the first time) and is always
    // brought back inside the available area of its screen.
    void showContents(QWidget* from, const QString& helpFile = QString(), int context = 0);

    // Makes F1 anywhere in `window` (the focus in any of its controls, a modal window too) open the help
    // as its "Ajuda" does: showContents(window, helpFile, context). The shortcut belongs to the window;
    // attaching the same window again replaces it. The viewer disarms its shortcuts when it goes first.
    void attachF1(QWidget* window, const QString& helpFile = QString(), int context = 0);

    // The help window, or nullptr before the first request.
    QTextBrowser* window() const { return window_.get(); }

private:
    void fitOnScreen(QWidget* from, bool centre);

    QString applicationHelpFile_ = QStringLiteral("Help.hlp");
    std::unique_ptr<QTextBrowser> window_;
    std::vector<QPointer<QShortcut>> shortcuts_;
};

} // namespace jaravel
