// Test helper: stores two table images over one file, alternately, until it is killed.
// Usage: paradox_store_writer TARGET IMAGE_A IMAGE_B
// Prints one line once the first store is done, so the test knows that storing is under way.
#include "paradox.h"

#include <QFile>

#include <cstdio>

namespace {

QByteArray readAll(const char* path) {
    QFile f(QString::fromLocal8Bit(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return 2;
    const QString target = QString::fromLocal8Bit(argv[1]);
    const QByteArray images[2] = {readAll(argv[2]), readAll(argv[3])};
    if (images[0].isEmpty() || images[1].isEmpty())
        return 2;
    try {
        for (unsigned long n = 0;; ++n) {
            jaravel::paradox::storeFileAtomically(target, images[n % 2]);
            if (n == 0) {
                std::puts("storing");
                std::fflush(stdout);
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
}
