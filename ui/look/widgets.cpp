/*
 * Builds the controls of the fixed windows and puts them in position. Each maker creates its
 * control as a child of the given parent, which then owns it, and names it so that it can be found
 * later. The makers set no position, so a window creates its controls first and then hands them to
 * place and chainTabOrder.
 */
#include "ui/look/widgets.h"

#include "ui/look/uistyle.h"

#include <QLabel>
#include <QPainter>
#include <QPen>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>

namespace jaravel {

void place(std::initializer_list<Placement> placements) {
    for (const Placement& p : placements) {
        // Both must be 0 to keep the size: QRect(10, 20, 0, 0) only moves the control, while
        // QRect(10, 20, 80, 0) goes to setGeometry with its height of 0.
        if (p.rect.width() == 0 && p.rect.height() == 0)
            p.widget->move(p.rect.topLeft());
        else
            p.widget->setGeometry(p.rect);
    }
}

void chainTabOrder(std::initializer_list<QWidget*> controls) {
    QWidget* previous = nullptr;
    for (QWidget* control : controls) {
        // Links are made in pairs, front to back: A, B, C gives A to B, then B to C.
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }
}

QShortcut* makeEscapeKey(QWidget* window) {
    auto* key = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    key->setObjectName(QStringLiteral("escapeShortcut"));
    key->setContext(Qt::WindowShortcut);
    return key;
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    // Measured after the font is set, since the text's size depends on it.
    label->adjustSize();
    return label;
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text) {
    return makeLabel(parent, objectName, text, sansFont());
}

QFrame* makeBevel(QWidget* parent, const QString& objectName, QFrame::Shadow shadow) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(objectName);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(shadow);
    return frame;
}

QFrame* makePanel(QWidget* parent, const QString& objectName, QFrame::Shadow shadow, bool grey) {
    auto* panel = new QFrame(parent);
    panel->setObjectName(objectName);
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(shadow);
    if (grey) {
        // Without this the Window colour set below would not be painted.
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, QColor(206, 206, 206));
        panel->setPalette(palette);
    }
    return panel;
}

QPushButton* makeButton(QWidget* parent, const QString& objectName, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    // In a dialog, an auto-default button with the focus would answer Enter.
    button->setAutoDefault(false);
    return button;
}

// Tab reaches the button; a click does not take the focus from the box the user is in.
ToggleButton::ToggleButton(QWidget* parent) : QToolButton(parent) {
    setFocusPolicy(Qt::TabFocus);
}

void ToggleButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    if (!showsFocusFrame())
        return;
    // The face's border is one or two pixels wide (pressed): the frame stands inside both.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::WindowText), 1, Qt::DotLine);
    painter.setPen(pen);
    // A one-pixel pen draws one pixel beyond the rectangle's width and height, so -5 leaves 4
    // pixels free at right and bottom, matching left and top.
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

QToolButton* makeToggleButton(QWidget* parent, const QString& objectName, const QString& text) {
    auto* button = new ToggleButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace jaravel
