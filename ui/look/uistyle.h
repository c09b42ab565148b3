// Fonts and window geometry shared by every window.
#pragma once

#include <QFont>
#include <QString>
#include <Qt>

class QApplication;
class QWidget;

namespace jaravel {

// Stands in for "MS Sans Serif": a face and pixel size that fit the fixed layouts (8 pt = 11 px high).
QFont sansFont(int points = 8, bool bold = false);
// Stands in for "Times New Roman" (10 pt = 13 px high).
QFont serifFont(int points = 10);
// Application font, window icon and palette.
void applyApplicationLook(QApplication& app);
// Fixed single border, client area width x height.
void fixClientSize(QWidget* window, int width, int height);

// The title bar of most of the program's windows: the system menu and the close box.
inline constexpr Qt::WindowFlags closableWindow = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
// One of the program's fixed windows: its object name, title, title-bar buttons (`flags`), the program's face
// and a fixed client area of width x height.
void setUpFixedWindow(QWidget* window, const QString& objectName, const QString& title, Qt::WindowFlags flags,
                      int width, int height);

} // namespace jaravel
