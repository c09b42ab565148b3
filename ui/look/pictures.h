// The program's pictures, drawn in code so that every one of them can be regenerated from source. The three
// cover pictures are drawn once, when the program is built (the build keeps them as images, see
// ui/coverpictures.h); the small ones are drawn as they are needed.
#pragma once

#include <QIcon>
#include <QPixmap>

class QPainter;

namespace jaravel {

// The main window's cover: the program's title over a drawn palm field (640 x 373), and the pictures of its
// two halves: fruit bunches (left) and young plants with seeds (right).
QPixmap drawCoverTitle();
QPixmap drawCoverFruit();
QPixmap drawCoverPlants();

enum class ToolIcon { New, Open, Reopen, Delete, Exit };
QIcon toolIcon(ToolIcon which);

QPixmap arrowPicture(); // red arrow pointing right (variable entry window)
QIcon windowIcon();
// The window icon drawn on a 32 x 32 square (scale the painter for other sizes, or paint an SVG).
void drawWindowIcon(QPainter& p);

} // namespace jaravel
