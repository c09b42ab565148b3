// The batch command's floor: a QtCore program that does only what any evaluation must do with the disk —
// read the ten tables of a project and replace one of them crash-safely (write beside, flush, rename, flush
// the folder). bench/batch/batch_driver compares jaravel-avaliar against it as whole processes.
//
//   floor_batch PROJECT.jrv
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "uso: floor_batch PROJETO.jrv\n");
        return 2;
    }
    const QFileInfo main(QString::fromLocal8Bit(argv[1]));
    const QString base = main.absolutePath() + QLatin1Char('/') + main.completeBaseName();
    const char* const extensions[] = {"jrv", "jv2", "jv3", "jv4", "jv5", "jv6", "jv7", "jv8", "jv9", "jv0"};
    QByteArray factorTable;
    for (const char* extension : extensions) {
        QFile file(base + QLatin1Char('.') + QLatin1String(extension));
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "não foi possível ler %s\n", qPrintable(file.fileName()));
            return 1;
        }
        const QByteArray bytes = file.readAll();
        if (factorTable.isEmpty() && QLatin1String(extension) == QLatin1String("jv2"))
            factorTable = bytes;
    }
    QSaveFile out(base + QStringLiteral(".jv2"));
    if (!out.open(QIODevice::WriteOnly) || out.write(factorTable) != factorTable.size() || !out.commit()) {
        std::fprintf(stderr, "não foi possível gravar %s\n", qPrintable(out.fileName()));
        return 1;
    }
    const int folder = ::open(QFile::encodeName(main.absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (folder < 0 || ::fsync(folder) != 0) {
        std::fprintf(stderr, "não foi possível gravar a pasta\n");
        return 1;
    }
    ::close(folder);
    return 0;
}
