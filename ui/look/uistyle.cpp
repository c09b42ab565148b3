#include "ui/look/uistyle.h"

#include "ui/look/pictures.h"

#include <QApplication>
#include <QStyle>
#include <QWidget>

namespace jaravel {

namespace {

// The layouts are given in pixels at 96 dots per inch; fonts are sized in pixels so that they keep to
// them whatever the screen's resolution.
int pixelsFor(int points) {
    return (points * 96 + 36) / 72;
}

} // namespace

QFont sansFont(int points, bool bold) {
    // Liberation Sans has Arial's metrics, which at 11 pixels are closest to the old 8-point system face.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelsFor(points));
    font.setBold(bold);
    return font;
}

QFont serifFont(int points) {
    // Liberation Serif is metric-compatible with Times New Roman.
    QFont font(QStringLiteral("Liberation Serif"));
    font.setStyleHint(QFont::Serif);
    font.setPixelSize(pixelsFor(points));
    return font;
}

void applyApplicationLook(QApplication& app) {
    app.setFont(sansFont());
    app.setWindowIcon(windowIcon());
}

void fixClientSize(QWidget* window, int width, int height) {
    window->setFixedSize(width, height);
    if (!window->isWindow())
        return;
    // A fixed border cannot be maximized; the other title-bar buttons are the window's own choice.
    Qt::WindowFlags flags = window->windowFlags();
    flags &= ~Qt::WindowMaximizeButtonHint;
    flags |= Qt::MSWindowsFixedSizeDialogHint;
    if (flags != window->windowFlags())
        window->setWindowFlags(flags);
}

} // namespace jaravel

namespace jaravel {

void setUpFixedWindow(QWidget* window, const QString& objectName, const QString& title, Qt::WindowFlags flags,
                      int width, int height) {
    window->setObjectName(objectName);
    window->setWindowTitle(title);
    window->setWindowFlags(flags);
    window->setFont(sansFont());
    fixClientSize(window, width, height);
}

} // namespace jaravel
