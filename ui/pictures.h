// The program's pictures, drawn in code so that every one of them can be regenerated from source.
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace jaravel {

// The main window's cover: the program's title over a drawn palm field (640 x 373), and the pictures of its
// two halves: fruit bunches (left) and young plants with seeds (right).
QPixmap coverTitlePicture();
QPixmap coverFruitPicture();
QPixmap coverPlantsPicture();

enum class ToolIcon { New, Open, Delete, Exit };
QIcon toolIcon(ToolIcon which);

QPixmap arrowPicture(); // red arrow pointing right (variable entry window)
QIcon windowIcon();
// The window icon drawn on a 32 x 32 square (scale the painter for other sizes, or paint an SVG).
void drawWindowIcon(QPainter& p);

} // namespace jaravel
