#include "coverpictures.h"

namespace jaravel {

QPixmap coverTitlePicture() {
    return QPixmap(QStringLiteral(":/covers/title.png"));
}

QPixmap coverFruitPicture() {
    return QPixmap(QStringLiteral(":/covers/fruit.png"));
}

QPixmap coverPlantsPicture() {
    return QPixmap(QStringLiteral(":/covers/plants.png"));
}

} // namespace jaravel
