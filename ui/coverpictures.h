// The main window's cover pictures, as the build drew them (ui/look/pictures.h has the drawing).
#pragma once

#include <QPixmap>

namespace jaravel {

QPixmap coverTitlePicture();  // 640 x 373: the program's title over a palm field
QPixmap coverFruitPicture();  // the left half: fruit bunches on a palm
QPixmap coverPlantsPicture(); // the right half: young plants with seeds

} // namespace jaravel
