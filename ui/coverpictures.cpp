#include "ui/coverpictures.h"

#include <QImage>
#include <QPainter>
#include <QResource>
#include <QtEndian>

namespace jaravel {

namespace {

// A picture as the build stored it (ui/look/drawcovers.cpp): width, height, then plain RGB32 pixels, not
// compressed, so that the image reads them where the program's file is mapped. Null when the data is not
// whole.
QImage storedImage(const QString& name) {
    const QResource resource(name);
    if (resource.compressionAlgorithm() != QResource::NoCompression || resource.size() < 8)
        return {};
    const uchar* data = resource.data();
    const qint64 width = qFromLittleEndian<quint32>(data);
    const qint64 height = qFromLittleEndian<quint32>(data + 4);
    if (width <= 0 || height <= 0 || width > 4096 || height > 4096 ||
        resource.size() != 8 + width * height * 4)
        return {};
    return QImage(data + 8, int(width), int(height), QImage::Format_RGB32);
}

QPixmap storedPicture(const QString& name) {
    return QPixmap::fromImage(storedImage(name));
}

} // namespace

QImage coverTitleImage() {
    return storedImage(QStringLiteral(":/covers/title.rgb"));
}

QPixmap coverFruitPicture() {
    return storedPicture(QStringLiteral(":/covers/fruit.rgb"));
}

QPixmap coverPlantsPicture() {
    return storedPicture(QStringLiteral(":/covers/plants.rgb"));
}

StoredImageLabel::StoredImageLabel(const QImage& image, QWidget* parent) : QLabel(parent), image_(image) {}

void StoredImageLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), image_);
}

} // namespace jaravel
