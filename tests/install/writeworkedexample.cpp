// Writes the worked example as a project on disk, for the checks of an installed program:
// jaravel-worked-example FOLDER writes FOLDER/fazenda.jrv and its nine factor tables (evapotranspiration
// varied over 4, 5 and 6 mm/day, green tariff).
#include "tests/fixtures/projectfixture.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: jaravel-worked-example PASTA\n");
        return 2;
    }
    using namespace jaravel;
    using namespace jaravel::testing;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    ProjectLayout layout;
    layout.rows[static_cast<std::size_t>(factorIndex(Factor::Evapotranspiration))] =
        levelRows(Factor::Evapotranspiration, {4, 5, 6});
    writeProject(folder.filePath(QStringLiteral("fazenda.jrv")), layout);
    return 0;
}
