// The About window: the program's title and its authors slide in; it is also the farewell screen of the
// exit command, after which a click ends the program.
#pragma once

#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QTimer;

namespace jaravel {

class TFSobre : public QWidget {
    Q_OBJECT
public:
    explicit TFSobre(QWidget* parent = nullptr);

    QLabel* Label1; // title
    QFrame* Bevel1; // frame of the author labels
    QLabel* Label3; // first author line
    QLabel* Label4; // second author line
    QTimer* Timer1;

    void FormActivate();
    void Timer1Timer();
    void FormClick();
    void FormClose();

    // Ends the program. Tests set quitHook to observe it; when unset, QCoreApplication::quit().
    static std::function<void()> quitHook;

signals:
    void applicationEnding();

protected:
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void endApplication();
};

extern TFSobre* FSobre;

} // namespace jaravel
