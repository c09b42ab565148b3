// The main window's cover pictures, as the build drew them (ui/look/pictures.h has the drawing).
#pragma once

#include <QImage>
#include <QLabel>
#include <QPixmap>

namespace jaravel {

// The title picture (640 x 373: the program's title over a palm field) as the program's file holds it: the
// image reads its pixels where they are mapped, without a copy.
QImage coverTitleImage();
QPixmap coverFruitPicture();  // the left half: fruit bunches on a palm
QPixmap coverPlantsPicture(); // the right half: young plants with seeds

// A label showing such an image at its top-left corner, painting it straight from where it is mapped.
class StoredImageLabel : public QLabel {
    Q_OBJECT
public:
    explicit StoredImageLabel(const QImage& image, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage image_;
};

} // namespace jaravel
