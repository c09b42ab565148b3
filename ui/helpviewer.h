// The help window: a simple browser over the Portuguese help document shipped with the program. The program
// owns one viewer; the windows ask for help through it.
#pragma once

#include <QPointer>
#include <QString>

#include <memory>

class QTextBrowser;
class QWidget;

namespace jaravel {

// The anchor of the document shown for a help context ("" for the contents page): context 1 (main window)
// and 16 (variable entry) select sections of the same document.
QString helpAnchor(int context);

class HelpViewer {
public:
    HelpViewer();
    ~HelpViewer();
    HelpViewer(const HelpViewer&) = delete;
    HelpViewer& operator=(const HelpViewer&) = delete;

    // The application's help file name, set at start-up ("Help.hlp" beside the program).
    const QString& applicationHelpFile() const { return applicationHelpFile_; }
    void setApplicationHelpFile(const QString& name) { applicationHelpFile_ = name; }

    // Opens the help window at the contents page of the help file named (an empty name means the
    // application's help file; every name stands for the one document shipped with the program), at the
    // section of `context`. Never blocks; one window is created and reused.
    void showContents(QWidget* from, const QString& helpFile = QString(), int context = 0);

    // The help window, or nullptr before the first request.
    QTextBrowser* window() const { return window_.get(); }

private:
    QString applicationHelpFile_ = QStringLiteral("Help.hlp");
    std::unique_ptr<QTextBrowser> window_;
};

} // namespace jaravel
