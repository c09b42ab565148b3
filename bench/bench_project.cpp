// What the file commands and the table stores cost, on a real directory.
#include "project/projectfiles.h"
#include "project/projecttables.h"

#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

using namespace jaravel;

namespace {

struct SilentUi : UserDialogs {
    QString name;
    std::optional<QString> askNewFileName() override { return name; }
    std::optional<QString> askOpenFileName() override { return name; }
    std::optional<QString> askDeleteFileName() override { return name; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return true; }
    void showError(const QString& text) override { throw std::runtime_error(text.toStdString()); }
};

// A project in a directory beside the build (not a RAM disk), so that the flushes cost what they cost for a
// user; created with New unless asked not to.
struct BenchProject {
    explicit BenchProject(bool create = true) {
        ui.name = dir.filePath("fazenda.jrv");
        if (create)
            files.newProject();
    }
    QTemporaryDir dir{QStringLiteral("./bench-XXXXXX")};
    ProjectTables c;
    SilentUi ui;
    ProjectFiles files{c, ui};
};

void BM_NewProject(benchmark::State& state) {
    BenchProject p(false);
    for (auto _ : state)
        if (!p.files.newProject())
            state.SkipWithError("New did not create the project");
}
BENCHMARK(BM_NewProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
    BenchProject p;
    for (auto _ : state)
        if (!p.files.openProject())
            state.SkipWithError("Open did not open the project");
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

// One store of the main record, as leaving an edit box does.
void BM_StoreMainRecord(benchmark::State& state) {
    BenchProject p;
    double v = 0;
    for (auto _ : state) {
        p.c.mainTable().setFloat("PRODMI", ++v);
        p.c.mainTable().post();
        p.c.mainTable().edit();
    }
}
BENCHMARK(BM_StoreMainRecord)->Unit(benchmark::kMillisecond);

// Walking the eight level rows of a factor table and storing each, as a sweep does.
void BM_WalkAndStoreEightRows(benchmark::State& state) {
    BenchProject p;
    Table& t = p.c.table(2);
    for (int n = 1; n <= 8; ++n) {
        t.append();
        t.setFloat("FATOR", n);
    }
    t.first();
    double v = 0;
    for (auto _ : state) {
        t.first();
        for (int n = 0; n < 8; ++n) {
            t.edit();
            t.setFloat("CTOTAL", ++v);
            if (!t.eof())
                t.next();
        }
    }
}
BENCHMARK(BM_WalkAndStoreEightRows)->Unit(benchmark::kMillisecond);

// The floor a store is measured against: one write of a main-table file's bytes and one flush, in place.
void BM_FloorOneWriteOneFlush(benchmark::State& state) {
    BenchProject p;
    p.c.mainTable().post();
    QFile f(p.ui.name);
    f.open(QIODevice::ReadOnly);
    const QByteArray bytes = f.readAll();
    const int fd =
        ::open(QFile::encodeName(p.dir.filePath("floor.db")).constData(), O_WRONLY | O_CREAT, 0644);
    for (auto _ : state) {
        benchmark::DoNotOptimize(::pwrite(fd, bytes.constData(), static_cast<size_t>(bytes.size()), 0));
        ::fdatasync(fd);
    }
    ::close(fd);
}
BENCHMARK(BM_FloorOneWriteOneFlush)->Unit(benchmark::kMillisecond);

} // namespace
