// Build tool: draws the program's window icon into the PNG sizes and the SVG of the desktop's icon theme.
// Usage: jaravel-icons OUTPUT_FOLDER. Not installed; the build runs it.
#include "ui/look/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include <cstdio>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: jaravel-icons PASTA\n");
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256}) {
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.scale(size / 32.0, size / 32.0);
        jaravel::drawWindowIcon(p);
        p.end();
        if (!image.save(out.filePath(QStringLiteral("jaravel-%1.png").arg(size))))
            return 1;
    }
    QSvgGenerator svg;
    svg.setFileName(out.filePath(QStringLiteral("jaravel.svg")));
    svg.setSize(QSize(32, 32));
    svg.setViewBox(QRect(0, 0, 32, 32));
    svg.setTitle(QStringLiteral("Jaravel"));
    QPainter p;
    if (!p.begin(&svg))
        return 1;
    jaravel::drawWindowIcon(p);
    return p.end() ? 0 : 1;
}
