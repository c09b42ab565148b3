// The program's pictures, drawn in code so that every one of them can be regenerated from source.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace jaravel {

QPixmap coverTitlePicture();  // 640 x 373: the program's title over a drawn palm field (Image1)
QPixmap coverFruitPicture();  // fruit bunches (Image2)
QPixmap coverPlantsPicture(); // young plants with seeds (Image3)

enum class ToolIcon { New, Open, Delete, Exit };
QIcon toolIcon(ToolIcon which);

QPixmap arrowPicture(); // red arrow pointing right (variable entry window)
QIcon windowIcon();

} // namespace jaravel
