/*
 * Creates the labels, frames and buttons of the fixed windows and sets their positions. The make
 * functions name each control and hand it to its parent, which deletes it; a caller then positions
 * it, by itself or with others through place().
 */
#include "ui/look/widgets.h"

#include "ui/look/uistyle.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace jaravel {

void place(std::initializer_list<Placement> placements) {
    for (const Placement& p : placements) {
        // Both must be 0: a rect with only one of them 0 is still applied as a size.
        if (p.rect.width() == 0 && p.rect.height() == 0)
            p.widget->move(p.rect.topLeft());
        else
            p.widget->setGeometry(p.rect);
    }
}

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text, const QFont& font) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    label->setFont(font);
    // This has to follow setFont, since the size depends on the font. Callers such as
    // MainWindow::buildInputs read width() at once to place the next caption.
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
        // Without this the panel would not paint its own background and the grey would not show.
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
    // In a QDialog push buttons are auto-default from the start, and Enter could press one.
    button->setAutoDefault(false);
    return button;
}

QToolButton* makeToggleButton(QWidget* parent, const QString& objectName, const QString& text) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(text);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

} // namespace jaravel
