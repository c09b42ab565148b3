// Fuzz target: the two scenario files the program reads from elsewhere. The first byte of the input says
// which (even: a project's scenarios file, parseScenarios; odd: a portfolio for jaravel-avaliar --cenarios,
// parsePortfolio), the rest is the file. A file either is refused with a message or is read; a scenarios
// file read is written again (scenariosJson) and reads back the same; the first rows of a portfolio read are
// evaluated over the worked example (portfolioLines), each giving at least one whole line. A crash, a
// sanitizer report or a broken check is a finding.
#include "results/scenariofile.h"
#include "results/scenarioportfolio.h"
#include "tests/fixtures/projectfixture.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

void check(bool holds, const char* what) {
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_scenario_files: %s\n", what);
    std::abort();
}

// The worked example with three evapotranspiration levels, opened once for every run.
struct Project {
    QTemporaryDir dir;
    ProjectTables tables;
    SilentUi ui;
    ProjectFiles files{tables, ui};
    std::unique_ptr<ScenarioEvaluator> evaluator;

    Project() {
        ProjectLayout layout;
        layout.rows[factorIndex(Factor::Evapotranspiration)] =
            levelRows(Factor::Evapotranspiration, {4, 5, 6});
        const QString main = dir.filePath(QStringLiteral("campo.jrv"));
        writeProject(main, layout);
        files.openProjectFile(main);
        evaluator = std::make_unique<ScenarioEvaluator>(tables);
    }
};

Project& project() {
    static Project p;
    return p;
}

void scenariosFile(const QByteArray& bytes) {
    std::vector<Scenario> read;
    try {
        read = parseScenarios(bytes, QStringLiteral("campo.cenarios.json"));
    } catch (const ScenarioFileError& e) {
        check(std::string(e.what()).find("campo.cenarios.json") != std::string::npos,
              "a refusal without the file");
        return;
    }
    for (const Scenario& s : read)
        for (const ValueChange& c : s.changes)
            check(isScenarioColumn(c.column) && std::isfinite(c.value), "a change read that cannot be");
    check(parseScenarios(scenariosJson(read), QStringLiteral("x")) == read, "written again, reads otherwise");
}

void portfolioFile(const QByteArray& bytes) {
    Portfolio read;
    try {
        read = parsePortfolio(bytes, QStringLiteral("carteira.csv"));
    } catch (const ScenarioFileError& e) {
        check(std::string(e.what()).find("carteira.csv") != std::string::npos, "a refusal without the file");
        return;
    }
    const PortfolioRequest request{
        EvaluationRequest{Motor::Electric, FactorChoice{Factor::Evapotranspiration, 3}, true},
        bytes.size() % 2 == 0, bytes.size() % 3 == 0 ? std::optional<double>(25) : std::nullopt,
        QLatin1Char(',')};
    for (std::size_t i = 0; i < std::min<std::size_t>(read.scenarios.size(), 8); ++i) {
        const PortfolioScenario& s = read.scenarios[i];
        if (s.error.isEmpty())
            for (const ValueChange& c : s.scenario.changes)
                check(isScenarioColumn(c.column) && std::isfinite(c.value), "a change read that cannot be");
        const QString lines = portfolioLines(*project().evaluator, s, request);
        check(!lines.isEmpty() && lines.endsWith(QLatin1Char('\n')), "a scenario without a whole line");
    }
}

} // namespace

extern "C" const char* __asan_default_options() {
    return "malloc_context_size=0";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<qsizetype>(size - 1));
    if (data[0] % 2 == 0)
        scenariosFile(bytes);
    else
        portfolioFile(bytes);
    return 0;
}
