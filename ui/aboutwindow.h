// The About window: the program's title and its authors slide in; it is also the farewell screen of the
// exit command, after which a click ends the program.
#pragma once

#include <QWidget>

class QFrame;
class QLabel;
class QTimer;

namespace jaravel {

class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget* parent = nullptr);

    // Shown by the exit command: a click then ends the program.
    void setEndsProgramOnClick(bool ends) { endsProgramOnClick_ = ends; }
    bool endsProgramOnClick() const { return endsProgramOnClick_; }

public slots:
    // One tick of the slide: the author lines move right and the title left until they rest.
    void slideStep();

signals:
    // A click on the window (not on the frame of the author lines), or Enter, Space or Esc: the main window
    // comes back.
    void dismissed();
    // The window was closed, or clicked after the exit command: the program ends.
    void programEndRequested();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restartSlide();
    void click();

    QLabel* titleLabel_;
    QFrame* authorsFrame_;
    QLabel* firstAuthorLabel_;
    QLabel* secondAuthorLabel_;
    QTimer* slideTimer_;
    bool endsProgramOnClick_ = false;
    bool placed_ = false;
};

} // namespace jaravel
