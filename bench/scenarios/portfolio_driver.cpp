// A portfolio of scenarios: N scenarios of 8 levels through the whole command (jaravel-avaliar --cenarios,
// its output to /dev/null), against the bare evaluation loop over the same scenarios in this process
// (ScenarioEvaluator::evaluate on each, no file read or written, nothing formatted), each with 1 thread,
// 2 and every core. Prints scenarios per second, the wall times (median of the runs) and the ratios.
//
//   bench_portfolio_driver [--scenarios N] [--runs R] [--avaliar PROGRAM] [--keep DIR]
#include "results/scenarioevaluation.h"
#include "results/scenarioportfolio.h"
#include "tests/fixtures/projectfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace jaravel;
using namespace jaravel::testing;
using Clock = std::chrono::steady_clock;

namespace {

double seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// Takes its own copy so the caller's order survives the sort. An even count yields the upper of
// the two middle values, not their mean: for 4 runs, index 2. An empty vector gives 0.
double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The worked example with evapotranspiration over 8 levels.
ProjectLayout portfolioProject() {
    ProjectLayout layout;
    layout.rows[factorIndex(Factor::Evapotranspiration)] =
        levelRows(Factor::Evapotranspiration, {3, 4, 5, 6, 7, 8, 9, 10});
    return layout;
}

// N scenarios changing the price, the salary, the tariff and the area, the numbers with the decimal comma.
QByteArray portfolioCsv(int n) {
    // The fixed seed makes repeated runs of one build draw the same numbers, so timings compare
    // like with like.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> price(1, 10);
    std::uniform_int_distribution<int> salary(200, 900), area(5, 50);
    QByteArray csv = "cenario;PPAL;SALARIO;MOTOR;AREA\n";
    // Fields are split by semicolons, so a price such as 3,14 stays one field. MOTOR alternates 0,
    // 1, 0, 1 from row to row.
    for (int i = 0; i < n; ++i)
        csv += "c" + QByteArray::number(i) + ";" +
               QByteArray::number(price(random), 'f', 2).replace('.', ',') + ";" +
               QByteArray::number(salary(random)) + ";" + QByteArray::number(i % 2) + ";" +
               QByteArray::number(area(random)) + "\n";
    return csv;
}

// The bare loop: every scenario evaluated, on `threads` threads, each with its own evaluator.
double bareLoop(const ProjectTables& project, const Portfolio& portfolio, int threads, long* completed) {
    // Built before the clock starts, so the cost of constructing evaluators stays out of the
    // measured time.
    std::vector<std::unique_ptr<ScenarioEvaluator>> evaluators;
    for (int t = 0; t < threads; ++t)
        evaluators.push_back(std::make_unique<ScenarioEvaluator>(project));
    const EvaluationRequest request{Motor::Electric, FactorChoice{Factor::Evapotranspiration, 8}, true};
    // Index of the first scenario nobody has taken yet; the threads share it and need no lock.
    std::atomic<std::size_t> next{0};
    std::atomic<long> done{0};
    const auto work = [&](ScenarioEvaluator& evaluator) {
        long mine = 0;
        // Threads claim blocks of 64, which keeps traffic on the shared counter low and evens out
        // the load. With 100 scenarios the claims return 0 (rows 0 to 63), 64 (rows 64 to 99, cut
        // by the min), then 128, which ends the loop.
        for (std::size_t i; (i = next.fetch_add(64)) < portfolio.scenarios.size();)
            for (std::size_t j = i; j < std::min(i + 64, portfolio.scenarios.size()); ++j)
                mine += evaluator.evaluate(portfolio.scenarios[j].scenario, request).completed();
        // Added once per thread, so the inner loop touches no shared count.
        done += mine;
    };
    const Clock::time_point start = Clock::now();
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread does its share with evaluator 0; with one thread no
    // other is started.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work, std::ref(*evaluators[static_cast<std::size_t>(t)]));
    work(*evaluators[0]);
    for (std::thread& t : pool)
        t.join();
    // Read after the joins, so the time runs to the slowest thread and `done` holds every thread's
    // count.
    const double s = seconds(Clock::now() - start);
    *completed = done;
    return s;
}

// The whole command, its standard output to /dev/null; the wall time.
double wholeCommand(const std::string& program, const std::vector<std::string>& args) {
    // Taken before the fork, so process start and the command's own file reading are part of the
    // time.
    const Clock::time_point start = Clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        // Standard error is left alone, so the command's messages still reach the terminal.
        dup2(null, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(program.c_str(), argv.data());
        // Reached only when execv fails; the parent then sees status 127. Unlike exit, _exit does
        // not flush the stdio buffers copied from the parent, which would print pending text
        // twice.
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A command killed by a signal counts as failed too, since a time from an incomplete run would
    // distort the median.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s failed (status %d)\n", program.c_str(), status);
        std::exit(1);
    }
    return seconds(Clock::now() - start);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int n = 100000;
    int runs = 3;
    // execv does not search PATH, so a name without a slash means a file in the current directory.
    std::string program =
#ifdef JARAVEL_AVALIAR
        JARAVEL_AVALIAR;
#else
        "jaravel-avaliar";
#endif
    QString keep;
    // Options are read in pairs: an unknown one is skipped along with its value, and a last
    // argument without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--scenarios"))
            n = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--runs"))
            runs = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--avaliar"))
            program = argv[i + 1];
        else if (!std::strcmp(argv[i], "--keep"))
            keep = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir dir;
    // The temporary directory is removed when main returns; files written to the --keep folder
    // stay.
    const QString folder = keep.isEmpty() ? dir.path() : keep;
    const QString mainFile = folder + QStringLiteral("/carteira.jrv");
    const QString csvFile = folder + QStringLiteral("/carteira.csv");
    writeProject(mainFile, portfolioProject());
    const QByteArray csv = portfolioCsv(n);
    {
        // The block closes the file, and so flushes it, before any command reads it.
        QFile f(csvFile);
        if (!f.open(QIODevice::WriteOnly) || f.write(csv) != csv.size())
            return 1;
    }
    // hardware_concurrency may return 0 when the count is unknown.
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    std::printf("portfolio: %d scenarios of 8 levels, electric motor (Tarifa Verde/Convencional A by row), "
                "%d cores, %d runs (median)\n",
                n, cores, runs);

    // Gives {1, 2, 8} on 8 cores and {1, 2} on one or two. The speed-up lines at the end rely on
    // these positions.
    std::vector<int> threadCounts{1, 2};
    if (cores > 2)
        threadCounts.push_back(cores);
    // Both run parallel to threadCounts: entry i is the median for threadCounts[i].
    std::vector<double> bare, whole;
    {
        ProjectTables tables;
        SilentUi ui;
        ProjectFiles files(tables, ui);
        files.openProjectFile(mainFile);
        const Clock::time_point parseStart = Clock::now();
        // Parsed once from the bytes in memory and timed separately, so the bare loop's figures
        // exclude it.
        const Portfolio portfolio = parsePortfolio(csv, csvFile);
        std::printf("reading the CSV in memory (parsePortfolio, one thread): %.3f s\n",
                    seconds(Clock::now() - parseStart));
        for (int threads : threadCounts) {
            std::vector<double> times;
            long completed = 0;
            for (int r = 0; r < runs; ++r)
                times.push_back(bareLoop(tables, portfolio, threads, &completed));
            // Checks the last run's count; a loop that left scenarios unfinished would give a time
            // not worth comparing.
            if (completed != n) {
                std::fprintf(stderr, "only %ld of %d scenarios completed\n", completed, n);
                return 1;
            }
            bare.push_back(median(times));
        }
        // Closed before the commands below open the same project.
        files.closeProject();
    }
    // Levels and motor match the request in bareLoop, so both sides do the same evaluations.
    const std::vector<std::string> common{
        mainFile.toStdString(), "--fator", "0", "--niveis", "8", "--motor", "eletrico", "--cenarios",
        csvFile.toStdString()};
    for (int threads : threadCounts) {
        std::vector<std::string> args = common;
        args.push_back("--processos");
        args.push_back(std::to_string(threads));
        std::vector<double> times;
        for (int r = 0; r < runs; ++r)
            times.push_back(wholeCommand(program, args));
        whole.push_back(median(times));
    }
    std::printf("%-8s %14s %14s %14s %14s %10s\n", "threads", "bare loop s", "bare scen/s", "command s",
                "command scen/s", "cmd/bare");
    // The last column divides times, so above 1 the command is slower: for 100000 scenarios, 2 s
    // bare and 3 s for the command print 50000 and 33333 per second and 1.50x.
    for (std::size_t i = 0; i < threadCounts.size(); ++i)
        std::printf("%-8d %14.3f %14.0f %14.3f %14.0f %9.2fx\n", threadCounts[i], bare[i], n / bare[i],
                    whole[i], n / whole[i], whole[i] / bare[i]);
    // One-thread time over two-thread time: 4 s against 2.5 s prints 1.60x.
    std::printf("speed-up with 2 threads: bare loop %.2fx, command %.2fx\n", bare[0] / bare[1],
                whole[0] / whole[1]);
    // Entry 2 exists only on machines with more than two cores.
    if (threadCounts.size() > 2)
        std::printf("speed-up with %d threads: bare loop %.2fx, command %.2fx\n", cores, bare[0] / bare[2],
                    whole[0] / whole[2]);
    return 0;
}
