// Build tool: draws the main window's three cover pictures into image files, which the build compiles into
// the window library. Drawing them at every start would cost the user tens of milliseconds and the fonts of
// the title. They are kept as plain pixels (writeRaw), not PNG: decoding a PNG of the title picture takes
// longer than the rest of the window, while plain pixels are used where the program maps them.
// Usage: jaravel-covers OUTPUT_FOLDER. Not installed.
#include "ui/look/pictures.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QtEndian>

#include <cstdio>

namespace {

// Width and height (little-endian 32-bit), then the rows of 32-bit pixels as QImage::Format_RGB32 holds
// them on this machine.
bool writeRaw(const QPixmap& picture, const QString& file) {
    const QImage image = picture.toImage().convertToFormat(QImage::Format_RGB32);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const quint32 size[2] = {qToLittleEndian(quint32(image.width())),
                             qToLittleEndian(quint32(image.height()))};
    if (out.write(reinterpret_cast<const char*>(size), sizeof size) != sizeof size)
        return false;
    for (int y = 0; y < image.height(); ++y) {
        const qint64 bytes = qint64(image.width()) * 4;
        if (out.write(reinterpret_cast<const char*>(image.constScanLine(y)), bytes) != bytes)
            return false;
    }
    return out.flush();
}

} // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: jaravel-covers PASTA\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    const bool written = writeRaw(jaravel::drawCoverTitle(), out.filePath(QStringLiteral("title.rgb"))) &&
                         writeRaw(jaravel::drawCoverFruit(), out.filePath(QStringLiteral("fruit.rgb"))) &&
                         writeRaw(jaravel::drawCoverPlants(), out.filePath(QStringLiteral("plants.rgb")));
    return written ? 0 : 1;
}
