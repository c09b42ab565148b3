// Build tool: draws the main window's three cover pictures into PNG files, which the build compiles into the
// window library. Drawing them at every start would cost the user tens of milliseconds and the fonts of
// the title; an image decodes in a fraction of that.
// Usage: jaravel-covers OUTPUT_FOLDER. Not installed.
#include "pictures.h"

#include <QDir>
#include <QGuiApplication>

#include <cstdio>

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
    const bool written = jaravel::drawCoverTitle().save(out.filePath(QStringLiteral("title.png"))) &&
                         jaravel::drawCoverFruit().save(out.filePath(QStringLiteral("fruit.png"))) &&
                         jaravel::drawCoverPlants().save(out.filePath(QStringLiteral("plants.png")));
    return written ? 0 : 1;
}
