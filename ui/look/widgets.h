// The few kinds of control the fixed windows are built from, made in one place, and the placing of a
// window's controls from one table of positions.
#pragma once

#include <QFont>
#include <QFrame>
#include <QRect>
#include <QString>
#include <QToolButton>

#include <initializer_list>

class QLabel;
class QPushButton;
class QShortcut;
class QWidget;

namespace jaravel {

// A control and where it stands, in client-area pixels of its parent. A width and height of 0 keep the
// control's own size (labels take the size of their text).
struct Placement {
    QWidget* widget;
    QRect rect;
};
void place(std::initializer_list<Placement> placements);

// The Tab order of a window, in the order given: Tab goes from each control to the next, Shift+Tab back.
// Controls hidden, disabled or out of the keyboard's reach are skipped by Tab as always.
void chainTabOrder(std::initializer_list<QWidget*> controls);

// Esc anywhere in `window` (whichever of its controls has the focus): the caller connects what it does,
// the same as the window's close button.
QShortcut* makeEscapeKey(QWidget* window);

// A label in the program's sans-serif face.
QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text, const QFont& font);
QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text);
// A bevel: a frame drawn around a group of controls.
QFrame* makeBevel(QWidget* parent, const QString& objectName, QFrame::Shadow shadow = QFrame::Sunken);
// A raised or sunken panel, optionally filled with the light grey of the old panels.
QFrame* makePanel(QWidget* parent, const QString& objectName, QFrame::Shadow shadow, bool grey = false);
// A push button that never becomes the default button of its window.
QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& text);
// A button that stays down when pressed (the tariff buttons). A style sheet draws its face; with the focus it
// shows a dotted frame inside its border, as the push buttons show theirs.
class ToggleButton : public QToolButton {
    Q_OBJECT
public:
    explicit ToggleButton(QWidget* parent = nullptr);
    // Whether the focus frame is drawn now (the button has the focus).
    bool showsFocusFrame() const { return hasFocus(); }

protected:
    void paintEvent(QPaintEvent* event) override;
};
QToolButton* makeToggleButton(QWidget* parent, const QString& objectName, const QString& text);

} // namespace jaravel
