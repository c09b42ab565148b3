// Every byte the batch command stores and every character it prints, for a fixed set of projects drawn
// from a seeded generator, against what the command gave when the goldens were written
// (tests/data/evaluations.golden). Every factor with the electric motor under each tariff and with the
// diesel motor, several level counts (one larger than the rows), failing levels, and production-increase
// tables that cannot be built.
//
// To write the goldens again (only when a change of the stored results or of the printed text is meant):
//     JARAVEL_WRITE_GOLDEN=1 build/tests/costmodel/tst_costmodel --gtest_filter='Golden*'
#include "tests/fixtures/projectfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using namespace jaravel;
using namespace jaravel::testing;

namespace {

// Where a Paradox header keeps the time of its last update: the clock, not the data.
constexpr qsizetype updateTimeOffset = 0x60;
constexpr qsizetype updateTimeSize = 4;

QString goldenFile() {
    const QByteArray env = qgetenv("JARAVEL_TEST_DATA");
    return (env.isEmpty() ? QStringLiteral(JARAVEL_TEST_DATA_DEFAULT) : QString::fromLocal8Bit(env)) +
           QStringLiteral("/evaluations.golden");
}

// A number drawn from [low, high] with `decimals` decimals, from the generator's raw output, so that the
// draw is the same with every standard library.
double draw(std::mt19937& rng, double low, double high, int decimals) {
    double scale = 1;
    for (int i = 0; i < decimals; ++i)
        scale *= 10;
    const auto lo = static_cast<std::uint64_t>(low * scale + 0.5);
    const auto hi = static_cast<std::uint64_t>(high * scale + 0.5);
    return static_cast<double>(lo + rng() % (hi - lo + 1)) / scale;
}

struct Range {
    double low, high;
    int decimals;
};

// The ranges of the factors' values, indexed by factor.
const std::array<Range, factorCount> factorRanges = {{
    {1, 10, 1},      // ETC
    {1, 12, 0},      // MESESOP
    {5, 30, 0},      // VUTIL
    {0.5, 10, 1},    // POTENCIA
    {500, 10000, 0}, // PSISTEMA
    {1, 20, 1},      // JUROS
    {0, 0.2, 3},     // PAGUA
    {1, 100, 1},     // AREA
    {1, 24, 0},      // HDIA
}};

Row drawMainRecord(std::mt19937& rng, int tariff) {
    Row m;
    m["PRODMI"] = draw(rng, 500, 3000, 1);
    m["PRODMA"] = m["PRODMI"] + draw(rng, 100, 3000, 1);
    m["PPAL"] = draw(rng, 0.5, 5, 2);
    m["LUC"] = draw(rng, 5, 100, 1);
    m["MANUT"] = draw(rng, 1, 20, 1);
    m["SALARIO"] = draw(rng, 200, 2000, 2);
    m["NFUN"] = draw(rng, 0.01, 1, 2);
    m["INSS"] = draw(rng, 5, 40, 1);
    m["FERIAS"] = draw(rng, 1, 11, 1);
    m["SAL13"] = draw(rng, 5, 10, 1);
    m["INSS13"] = draw(rng, 1, 5, 1);
    m["DIASMES"] = draw(rng, 10, 30, 0);
    m["TCONSUMOV"] = draw(rng, 0.05, 0.5, 3);
    m["TCONSUMOA"] = draw(rng, 0.05, 0.5, 3);
    m["DESC"] = draw(rng, 0, 90, 0);
    m["HDESC"] = draw(rng, 0, 10, 0);
    m["TDEMANDAA"] = draw(rng, 1, 20, 2);
    m["ICMS"] = draw(rng, 5, 30, 1);
    m["FPOTENCIA"] = draw(rng, 0.5, 1, 2);
    m["DISRELETRICA"] = draw(rng, 0, 10, 1);
    m["PREDEELET"] = draw(rng, 1000, 30000, 0);
    m["VURED"] = draw(rng, 5, 40, 0);
    m["POLEO"] = draw(rng, 0.3, 3, 2);
    m["CONSESPEC"] = draw(rng, 100, 300, 0);
    m["MOTOR"] = tariff;
    return m;
}

struct GoldenCase {
    std::string name;
    ProjectLayout layout;
    Factor k = Factor::Evapotranspiration;
    int levels = 1;
    const char* motor = "eletrico";
    const char* separator = ",";
};

void PrintTo(const GoldenCase& c, std::ostream* os) {
    *os << c.name;
}

// A project of random values with `rows` level rows for factor k.
GoldenCase randomCase(std::uint32_t seed, Factor k, int rows, int levels, const char* motor, int tariff) {
    std::mt19937 rng(seed);
    GoldenCase c;
    c.k = k;
    c.levels = levels;
    c.motor = motor;
    c.separator = seed % 2 == 0 ? "," : ".";
    c.layout.main = drawMainRecord(rng, tariff);
    for (Factor f : allFactors) {
        const Range& r = factorRanges[static_cast<std::size_t>(factorIndex(f))];
        std::vector<double> values;
        for (int i = 0; i < (f == k ? rows : 1); ++i)
            values.push_back(draw(rng, r.low, r.high, r.decimals));
        c.layout.rows[static_cast<std::size_t>(factorIndex(f))] = levelRows(f, values);
    }
    // The discounted hours are some of the hours per day (none under the tariff A may be): a draw past
    // the fewest hours per day is brought down to them, after every draw, so the other values stay.
    double fewestHours = 24;
    for (const Row& row : *c.layout.rows[static_cast<std::size_t>(factorIndex(Factor::HoursPerDay))])
        fewestHours = std::min(fewestHours, row.at("HDIA"));
    const double leastDiscounted = std::string(motor) == "eletrico" && tariff == 0 ? 1 : 0;
    c.layout.main["HDESC"] = std::clamp(c.layout.main["HDESC"], leastDiscounted, fewestHours);
    std::ostringstream name;
    name << std::string(motor) << (std::string(motor) == "eletrico" ? "T" + std::to_string(tariff) : "")
         << "_" << factorInfo(k).valueColumn << "_rows" << rows << "_n" << levels;
    c.name = name.str();
    return c;
}

GoldenCase changed(GoldenCase c, const std::string& name, const std::function<void(GoldenCase&)>& change) {
    c.name = name;
    change(c);
    return c;
}

void setLevel(GoldenCase& c, int row, double value) {
    auto& rows = *c.layout.rows[static_cast<std::size_t>(factorIndex(c.k))];
    rows[static_cast<std::size_t>(row)][std::string(factorInfo(c.k).valueColumn)] = value;
}

void setSingle(GoldenCase& c, Factor f, double value) {
    (*c.layout.rows[static_cast<std::size_t>(factorIndex(f))])[0][std::string(factorInfo(f).valueColumn)] =
        value;
}

std::vector<GoldenCase> goldenCases() {
    std::vector<GoldenCase> cases;
    std::uint32_t seed = 1800;
    const std::vector<std::pair<const char*, int>> motors = {{"eletrico", 0}, {"eletrico", 1}, {"diesel", 0}};
    for (Factor k : allFactors) {
        for (const auto& [motor, tariff] : motors) {
            // As many levels as rows, fewer, and more (the last row computed again).
            cases.push_back(randomCase(++seed, k, 3, 3, motor, tariff));
            cases.push_back(randomCase(++seed, k, 8, 5, motor, tariff));
            cases.push_back(randomCase(++seed, k, 2, 6, motor, tariff));
            cases.push_back(randomCase(++seed, k, 1, 1, motor, tariff));
        }
    }

    // Values that once passed the plausibility rules (above 0) and defeated the arithmetic: a rate or a life
    // so small that (1 + juros)^vida is 1 and the recovery factor's divisor 0, an area so small that the
    // network's cost overflows. Each is now below the value's plausible minimum and refused, named, before
    // anything is stored.
    const double tiny = 1e-300;
    cases.push_back(changed(randomCase(++seed, Factor::InterestRate, 4, 4, "eletrico", 0),
                            "fail_eletrico_JUROS_zero_third", [=](GoldenCase& c) { setLevel(c, 2, tiny); }));
    cases.push_back(changed(randomCase(++seed, Factor::InterestRate, 3, 3, "diesel", 0),
                            "fail_diesel_JUROS_zero_second", [=](GoldenCase& c) { setLevel(c, 1, tiny); }));
    cases.push_back(changed(randomCase(++seed, Factor::Area, 3, 3, "eletrico", 1), "fail_eletrico_AREA_zero",
                            [](GoldenCase& c) { setLevel(c, 1, 1e-310); }));
    cases.push_back(changed(randomCase(++seed, Factor::SystemLife, 3, 3, "eletrico", 0),
                            "fail_eletrico_VUTIL_zero_first", [=](GoldenCase& c) { setLevel(c, 0, tiny); }));
    cases.push_back(changed(randomCase(++seed, Factor::SystemLife, 3, 3, "eletrico", 0),
                            "fail_eletrico_VUTIL_with_JUROS_zero",
                            [=](GoldenCase& c) { setSingle(c, Factor::InterestRate, tiny); }));
    cases.push_back(changed(randomCase(++seed, Factor::Evapotranspiration, 3, 3, "eletrico", 0),
                            "fail_eletrico_ETC_with_JUROS_zero",
                            [=](GoldenCase& c) { setSingle(c, Factor::InterestRate, tiny); }));
    cases.push_back(changed(randomCase(++seed, Factor::Evapotranspiration, 3, 3, "diesel", 0),
                            "fail_diesel_ETC_with_VUTIL_zero",
                            [=](GoldenCase& c) { setSingle(c, Factor::SystemLife, tiny); }));
    cases.push_back(changed(randomCase(++seed, Factor::HoursPerDay, 3, 3, "eletrico", 0),
                            "refused_eletrico_HDIA_level_out_of_range",
                            [](GoldenCase& c) { setLevel(c, 1, 1e307); }));

    // Production-increase tables that cannot be built. (No profitability and productivities down to 0 or
    // below are refused before anything is computed; so is a palm-heart price so small that a percentage
    // would be too large to hold.)
    cases.push_back(changed(randomCase(++seed, Factor::Evapotranspiration, 3, 3, "eletrico", 0),
                            "increase_no_profitability", [](GoldenCase& c) { c.layout.main.erase("LUC"); }));
    cases.push_back(changed(randomCase(++seed, Factor::WaterPrice, 3, 3, "diesel", 0),
                            "increase_zero_productivity_row", [](GoldenCase& c) {
                                c.layout.main["PRODMI"] = -200;
                                c.layout.main["PRODMA"] = 300;
                            }));
    cases.push_back(changed(randomCase(++seed, Factor::SystemPrice, 3, 3, "eletrico", 1), "increase_overflow",
                            [](GoldenCase& c) { c.layout.main["PPAL"] = 1e-306; }));
    // System prices far past their plausible edge are refused, named.
    cases.push_back(changed(randomCase(++seed, Factor::SystemPrice, 3, 3, "eletrico", 0), "huge_costs",
                            [](GoldenCase& c) {
                                setLevel(c, 0, 1e17);
                                setLevel(c, 1, 123456789012345678.0);
                                setLevel(c, 2, 9.87654321e22);
                            }));
    cases.push_back(changed(randomCase(++seed, Factor::Evapotranspiration, 3, 3, "diesel", 0),
                            "negative_costs", [](GoldenCase& c) {
                                setLevel(c, 1, -3.5);
                                c.layout.main["PRODMI"] = -900;
                                c.layout.main["PRODMA"] = -100;
                            }));

    // Refusals: nothing stored.
    cases.push_back(changed(randomCase(++seed, Factor::Area, 3, 3, "eletrico", 0), "refused_no_tariff",
                            [](GoldenCase& c) { c.layout.main["MOTOR"] = 100; }));
    cases.push_back(changed(randomCase(++seed, Factor::Area, 3, 3, "eletrico", 1), "refused_no_power_factor",
                            [](GoldenCase& c) { c.layout.main.erase("FPOTENCIA"); }));
    cases.push_back(changed(randomCase(++seed, Factor::OperatingMonths, 3, 3, "diesel", 0),
                            "refused_blank_level",
                            [](GoldenCase& c) { (*c.layout.rows[1])[1].erase("MESESOP"); }));

    // Numbers far past what the pictures usually show are written in full, without an exponent: a level of
    // 0,0000015 mm/dia, and a power factor just above 0 whose energy cost has some 300 digits.
    cases.push_back(changed(randomCase(++seed, Factor::Evapotranspiration, 3, 3, "eletrico", 0),
                            "numbers_written_in_full", [](GoldenCase& c) {
                                setLevel(c, 0, 0.0000015);
                                c.layout.main["FPOTENCIA"] = 1e-300;
                            }));
    return cases;
}

// The bytes of a file with its header's update time blanked.
QByteArray maskedBytes(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<missing>");
    QByteArray bytes = f.readAll();
    if (bytes.size() >= updateTimeOffset + updateTimeSize)
        bytes.replace(updateTimeOffset, updateTimeSize, QByteArray(updateTimeSize, '\0'));
    return bytes;
}

std::string hex(double value) {
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx",
                  static_cast<unsigned long long>(std::bit_cast<std::uint64_t>(value)));
    return buf;
}

// Printed text on one line: tabs, line ends and backslashes escaped.
std::string escaped(const QByteArray& bytes) {
    std::string out;
    for (char c : bytes) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\t')
            out += "\\t";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

// What one run of the command leaves: its exit code and outputs, the factor table's records value by value
// (every bit of every number), and a digest of the ten files.
std::string runCase(const GoldenCase& c) {
    QTemporaryDir dir;
    const QString main = dir.filePath(QStringLiteral("fazenda.jrv"));
    writeProject(main, c.layout);
    QProcess process;
    process.start(QStringLiteral(JARAVEL_AVALIAR),
                  {main, QStringLiteral("--fator"), QString::number(factorIndex(c.k)),
                   QStringLiteral("--niveis"), QString::number(c.levels), QStringLiteral("--motor"),
                   QString::fromLatin1(c.motor), QStringLiteral("--separador"),
                   QString::fromLatin1(c.separator)});
    EXPECT_TRUE(process.waitForFinished(60000));
    std::ostringstream out;
    out << "exit " << (process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1) << "\n";
    out << "out " << escaped(process.readAllStandardOutput()) << "\n";
    out << "err " << escaped(process.readAllStandardError()) << "\n";

    const std::vector<ColumnDef>& columns = factorTableColumns(c.k);
    const std::vector<StoredRow> rows = readFactorTable(main, c.k);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out << "row " << i + 1;
        for (const ColumnDef& column : columns) {
            const std::optional<double> v = rows[i].at(column.name);
            out << " " << column.name << "=" << (v ? hex(*v) : std::string("-"));
        }
        out << "\n";
    }
    QCryptographicHash digest(QCryptographicHash::Sha256);
    for (const QString& file : ProjectFiles::projectFileNames(main))
        digest.addData(maskedBytes(file));
    out << "files " << digest.result().toHex().toStdString() << "\n";
    return out.str();
}

// The goldens by case name.
std::map<std::string, std::string> readGoldens() {
    std::map<std::string, std::string> out;
    QFile f(goldenFile());
    if (!f.open(QIODevice::ReadOnly))
        return out;
    std::string name;
    std::string block;
    for (const QByteArray& line : f.readAll().split('\n')) {
        const std::string text = line.toStdString();
        if (text.rfind("case ", 0) == 0) {
            name = text.substr(5);
            block.clear();
        } else if (text == "end") {
            out[name] = block;
        } else if (!text.empty() && text.front() != '#') {
            block += text + "\n";
        }
    }
    return out;
}

bool writing() {
    return !qgetenv("JARAVEL_WRITE_GOLDEN").isEmpty();
}

class GoldenEvaluations : public ::testing::TestWithParam<GoldenCase> {
public:
    static void TearDownTestSuite() {
        if (!writing())
            return;
        QFile f(goldenFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        std::string text =
            "# What jaravel-avaliar stores and prints for the projects of tst_golden.cpp; each "
            "number of the\n# factor table as the bits of its double, the ten files as a "
            "digest with the header's update time blanked.\n";
        for (const GoldenCase& c : goldenCases())
            text += "case " + c.name + "\n" + written()[c.name] + "end\n";
        f.write(QByteArray::fromStdString(text));
    }

protected:
    static std::map<std::string, std::string>& written() {
        static std::map<std::string, std::string> blocks;
        return blocks;
    }
};

TEST_P(GoldenEvaluations, StoreAndPrintWhatTheyAlwaysDid) {
    const GoldenCase& c = GetParam();
    const std::string got = runCase(c);
    if (writing()) {
        written()[c.name] = got;
        return;
    }
    static const std::map<std::string, std::string> goldens = readGoldens();
    const auto golden = goldens.find(c.name);
    ASSERT_NE(golden, goldens.end()) << "no golden for " << c.name << " in " << goldenFile().toStdString();
    EXPECT_EQ(got, golden->second);
}

INSTANTIATE_TEST_SUITE_P(Golden, GoldenEvaluations, ::testing::ValuesIn(goldenCases()),
                         [](const auto& info) { return info.param.name; });

} // namespace
