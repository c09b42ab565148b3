// Fuzz target: opening a project directory whose ten files are untrusted bytes. Open either fails with a
// DatabaseError or gives ten tables whose every column reads and which store; what was stored opens again
// with the same values. Anything else (a crash, a sanitizer report, another exception) is a finding.
//
// Input: the ten table images, the main table's first, each as a 4-byte little-endian length followed by
// that many bytes (cut short at the end of the input). A table whose length is missing gets no file.
//
// With JARAVEL_FUZZ_WRITE_SEEDS=<directory> the target writes its seed inputs there and exits: a new
// project, and one with a few stored rows.
#include "project/projectfiles.h"
#include "project/projecttables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

using namespace jaravel;

namespace {

constexpr int tableCount = 10;
using Images = std::array<std::optional<QByteArray>, tableCount>;

// Answers no dialog and shows nothing.
struct SilentUi final : UserDialogs {
    QString newFileName;
    std::optional<QString> askNewFileName() override { return newFileName; }
    std::optional<QString> askOpenFileName() override { return std::nullopt; }
    std::optional<QString> askDeleteFileName() override { return std::nullopt; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void showError(const QString&) override {}
};

[[noreturn]] void finding(const char* what) {
    std::fprintf(stderr, "fuzz_project_open: %s\n", what);
    std::abort();
}

Images unpack(const std::uint8_t* data, std::size_t size) {
    Images images;
    std::size_t at = 0;
    for (std::optional<QByteArray>& image : images) {
        if (size - at < 4)
            break;
        const std::uint32_t length = static_cast<std::uint32_t>(data[at]) |
                                     (static_cast<std::uint32_t>(data[at + 1]) << 8) |
                                     (static_cast<std::uint32_t>(data[at + 2]) << 16) |
                                     (static_cast<std::uint32_t>(data[at + 3]) << 24);
        at += 4;
        const std::size_t taken = std::min<std::size_t>(length, size - at);
        image = QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(taken));
        at += taken;
    }
    return images;
}

QByteArray pack(const Images& images) {
    QByteArray out;
    for (const std::optional<QByteArray>& image : images) {
        const auto length = static_cast<std::uint32_t>(image->size());
        for (int shift = 0; shift < 32; shift += 8)
            out.append(static_cast<char>((length >> shift) & 0xFF));
        out.append(*image);
    }
    return out;
}

// Stores flush to disk; a directory in memory keeps the flushes from setting the pace of the run.
QString scratchBase() {
    static const QString base = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    }();
    return base;
}

// Every declared column of every stored row, table by table.
using Values = std::vector<std::vector<std::vector<std::optional<double>>>>;

Values readEverything(ProjectTables& c) {
    Values values;
    for (int t = 1; t <= tableCount; ++t) {
        Table& table = c.table(t);
        for (const ColumnDef& column : table.columns())
            (void)table.value(column.name); // the record in edit or insert
        std::vector<std::vector<std::optional<double>>> rows;
        for (int r = 0; r < table.recordCount(); ++r) {
            std::vector<std::optional<double>> row;
            for (const ColumnDef& column : table.columns())
                row.push_back(table.rowValue(r, column.name));
            rows.push_back(std::move(row));
        }
        values.push_back(std::move(rows));
    }
    return values;
}

void closeQuietly(ProjectFiles& files) {
    try {
        files.closeProject();
    } catch (const DatabaseError&) {
    }
}

Images projectImages(const QString& mainFile) {
    Images images;
    const auto names = ProjectFiles::projectFileNames(mainFile);
    for (int t = 0; t < tableCount; ++t) {
        QFile f(names[static_cast<std::size_t>(t)]);
        if (!f.open(QIODevice::ReadOnly))
            finding("a seed project file cannot be read");
        images[static_cast<std::size_t>(t)] = f.readAll();
    }
    return images;
}

void writeSeeds(const QString& directory) {
    QDir().mkpath(directory);
    const auto save = [&](const char* name, const Images& images) {
        QFile f(QDir(directory).filePath(QString::fromLatin1(name)));
        if (!f.open(QIODevice::WriteOnly) || f.write(pack(images)) < 0)
            finding("a seed cannot be written");
    };
    QTemporaryDir dir(scratchBase() + QStringLiteral("/fuzz-seed-XXXXXX"));
    ProjectTables c;
    SilentUi ui;
    ui.newFileName = dir.filePath(QStringLiteral("p.jrv"));
    ProjectFiles files(c, ui);
    if (!files.newProject())
        finding("a new project cannot be created");
    save("new_project", projectImages(ui.newFileName));

    c.mainTable().setFloat("PRODMI", 1200.5);
    c.mainTable().setFloat("SALARIO", -3.25);
    c.mainTable().post();
    for (int t = 2; t <= tableCount; t += 3) {
        Table& factor = c.table(t);
        factor.cancel();
        for (int level = 1; level <= 3; ++level) {
            factor.append();
            factor.setFloat("FATOR", level);
            factor.setFloat("CTOTAL", level * 10.5);
        }
        factor.post();
    }
    save("few_rows", projectImages(ui.newFileName));
    files.closeProject();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("JARAVEL_FUZZ_WRITE_SEEDS")) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Images images = unpack(data, size);
    QTemporaryDir dir(scratchBase() + QStringLiteral("/fuzz-project-XXXXXX"));
    if (!dir.isValid())
        finding("no scratch directory");
    const QString mainFile = dir.filePath(QStringLiteral("p.jrv"));
    const auto names = ProjectFiles::projectFileNames(mainFile);
    for (int t = 0; t < tableCount; ++t) {
        const std::optional<QByteArray>& image = images[static_cast<std::size_t>(t)];
        if (!image)
            continue;
        QFile f(names[static_cast<std::size_t>(t)]);
        if (!f.open(QIODevice::WriteOnly) || f.write(*image) != image->size())
            finding("a table file cannot be written");
    }

    ProjectTables c;
    SilentUi ui;
    ProjectFiles files(c, ui);
    Values before;
    try {
        files.openProjectFile(mainFile);
        before = readEverything(c);
        for (int t = 1; t <= tableCount; ++t) {
            Table& table = c.table(t);
            table.edit();
            table.post();
        }
        files.closeProject();
    } catch (const DatabaseError&) {
        closeQuietly(files);
        return 0;
    }

    try {
        files.openProjectFile(mainFile);
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        finding("a project this program stored does not open again");
    }
    const Values after = readEverything(c);
    for (std::size_t t = 0; t < before.size(); ++t) {
        // A table opened empty was inserting; its store added one blank row.
        if (before[t].empty()) {
            if (after[t].size() != 1)
                finding("storing an empty table's insert did not add exactly one row");
            for (const std::optional<double>& v : after[t][0])
                if (v)
                    finding("the stored blank row holds a value");
        } else if (after[t] != before[t]) {
            finding("the values read after storing differ from those read before");
        }
    }
    files.closeProject();
    return 0;
}
