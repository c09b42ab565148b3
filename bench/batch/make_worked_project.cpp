// Writes the worked example as a project on disk, with three evapotranspiration levels, for the batch
// command's whole-process comparison:  make_worked_project FOLDER  →  FOLDER/faz.jrv and its nine tables.
#include "tests/fixtures/projectfixture.h"

#include <QDir>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "uso: make_worked_project PASTA\n");
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    if (!QDir().mkpath(folder)) {
        std::fprintf(stderr, "não foi possível criar %s\n", argv[1]);
        return 1;
    }
    jaravel::testing::ProjectLayout layout;
    layout.rows[0] = jaravel::testing::levelRows(jaravel::Factor::Evapotranspiration, {4, 5, 6});
    jaravel::testing::writeProject(QDir(folder).filePath(QStringLiteral("faz.jrv")), layout);
    return 0;
}
