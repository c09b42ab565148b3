// Fuzz target: the whole road from a project on disk to the files written for the user. The worked example
// of the cost model is written as ten real Paradox tables with its values replaced by values decoded from
// the input, opened with ProjectFiles as Open opens it, and then, for the electric motor under each tariff
// and for the diesel motor, checked by the value rules, evaluated in memory (evaluateRecord) and analysed
// (analyse) with a few settings, and its investment worked out (investment); every text, CSV and JSON
// written from the record, the analyses and the investment, and every refusal's message, goes through
// outputFaults(). A project the value rules refuse for an option is only required to say so cleanly. A
// crash, a sanitizer report or an output fault is a finding.
//
// The input, read from the front, a byte at a time (an input that runs out reads zeros, so an empty input
// is the worked example unchanged):
//   - for each column of the main table, in its stored order: a value (see decodeValue);
//   - for each of the nine factors: its single value (the one row of its table when it is not chosen);
//   - the chosen factor (byte % 9), the level count (1 + byte % 8), the rows of its table ((byte + 3) % 9);
//   - the value of each of those rows;
//   - two analyses: the motor option (byte % 3, in motorOptions), the level (1 + byte % 9), the
//     percentage moved, the expected increase;
//   - the decimal separator of the texts and CSV (even: the comma, odd: the point).
// A value is a kind byte and, for some kinds, more bytes: the worked example's value, blank, 0, its
// negative, a denormal, a tiny or huge value, a rule's bound or the doubles next to it, a power of ten
// times the worked value, any double, a small whole number, a value inside the rule's range.
//
// Environment:
//   JARAVEL_FUZZ_WRITE_SEEDS=<directory>  writes the seed inputs there and exits.
//   JARAVEL_FUZZ_FINDINGS=<directory>     does not stop at a finding: each distinct one (output, check and
//                                         where) is written there once, as the input (`<id>.input`) and a
//                                         text (`<id>.txt`) with the output at fault and the project's
//                                         values that differ from the worked example, reduced to those
//                                         the finding needs.
//   JARAVEL_FUZZ_EXPLAIN=1                with inputs given as files and -runs=0: prints each input's
//                                         project and its findings (reduced) instead of stopping.
//
// Running it (from build-fuzz, on a scratch copy of the seeds, since libFuzzer adds its inputs there):
//   cp -r ../tests/fuzz/corpus/project_outputs /tmp/po
//   ./tests/fuzz/fuzz_project_outputs -jobs=4 -workers=4 -runs=250000 -max_len=300 -timeout=30
//       -rss_limit_mb=2048 -print_final_stats=1 /tmp/po      (one command line)
// makes 1 000 000 runs: each of the four jobs makes -runs of its own. A job stops at its first finding
// (crash-* in the current folder); with JARAVEL_FUZZ_FINDINGS=<directory> every job goes on to the end and
// collects them. A run takes 10 to 40 ms with the sanitizers (the worked example about 20 ms, eight
// levels about 25 to 40 ms, a project refused at once less): about 75 runs a second per job on average.
#include "costmodel/costmodel.h"
#include "costmodel/sweeps.h"
#include "costmodel/valuerules.h"
#include "project/columns.h"
#include "project/errors.h"
#include "project/factors.h"
#include "project/projectfiles.h"
#include "project/projecttables.h"
#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "results/investment.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace jaravel;

namespace {

// ---- The checks every output must pass

// A fault of one output: which check it fails, where (a JSON key path, or the line's first field), and the
// piece of text at fault.
struct Fault {
    std::string check;
    std::string where;
    std::string text;
};

enum class Format { Text, Csv, Json };

// The JSON keys whose value is null by design when there is nothing to give: the diesel motor's tariff, no
// factor, a column without a level, a share of a total of 0, an area total without an area, a move that
// failed (its error is given beside it), no expected increase, no break-even, an investment's rate of
// return, payback or benefit/cost that is not defined. A null anywhere else stands where a number belongs.
// (A number that is not finite is caught in the object itself, whatever its key.)
bool nullableKey(const QString& key) {
    static const std::set<QString> keys = {
        QStringLiteral("tarifa"),
        QStringLiteral("fator"),
        QStringLiteral("valor"),
        QStringLiteral("percentual"),
        QStringLiteral("custoTotalDaArea"),
        QStringLiteral("variacaoMenor"),
        QStringLiteral("variacaoMaior"),
        QStringLiteral("aumentoEsperado"),
        QStringLiteral("produtividadeMinima"),
        QStringLiteral("tir"),
        QStringLiteral("paybackSimples"),
        QStringLiteral("paybackDescontado"),
        QStringLiteral("beneficioCusto"),
    };
    return keys.contains(key);
}

std::string excerpt(const QString& text, qsizetype at, qsizetype length) {
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at + length);
    if (lineEnd < 0)
        lineEnd = text.size();
    QString line = text.mid(lineStart, lineEnd - lineStart);
    if (line.size() > 300)
        line = text.mid(std::max<qsizetype>(lineStart, at - 120), length + 240);
    return line.toStdString();
}

// The first field of the line holding `at`, its digits and signs made '#', to tell apart where a fault is.
std::string lineLabel(const QString& text, qsizetype at, Format format) {
    const qsizetype lineStart = text.lastIndexOf(QLatin1Char('\n'), at) + 1;
    qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), at);
    if (lineEnd < 0)
        lineEnd = text.size();
    const QString line = text.mid(lineStart, lineEnd - lineStart);
    const QChar separator = format == Format::Csv ? QLatin1Char(';') : QLatin1Char('\t');
    const qsizetype fieldIndex = line.left(at - lineStart).count(separator);
    QString first = line.section(separator, 0, 0).left(60);
    static const QRegularExpression number(QStringLiteral("[-+0-9.,]+(E[-+]?[0-9]+)?"));
    first.replace(number, QStringLiteral("#"));
    return first.toStdString() + " / field " + std::to_string(fieldIndex);
}

// Non-numbers and exponents in prose, grids and CSV: "inf", "INF", "-INF", "nan", "NaN", "infinity" as
// words (not inside "Informe"), the infinity sign, and a digit followed by an exponent ("1E308",
// "9.99e-311", "1,5E-7").
void textFaults(const QString& text, Format format, std::vector<Fault>& out) {
    static const QRegularExpression notANumber(
        QStringLiteral("(?<![[:alpha:]])(inf|infinity|nan)(?![[:alpha:]])"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    static const QRegularExpression exponent(QStringLiteral("[0-9][eE][-+]?[0-9]"));
    static const QRegularExpression infinitySign(QStringLiteral("\u221E"));
    const std::array<std::pair<const char*, const QRegularExpression*>, 3> checks = {{
        {"not a number", &notANumber},
        {"exponent", &exponent},
        {"infinity sign", &infinitySign},
    }};
    for (const auto& [check, pattern] : checks) {
        QRegularExpressionMatchIterator it = pattern->globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            std::string name = check;
            if (name == "not a number")
                name += " (" + m.captured(1).toLower().toStdString() + ")";
            out.push_back({name, lineLabel(text, m.capturedStart(), format),
                           excerpt(text, m.capturedStart(), m.capturedLength())});
        }
    }
}

// A number that is not finite in the object an output is written from (QJsonDocument writes it as null),
// whatever its key; `path` is the key path with arrays as "[]".
void nonFiniteFaults(const QJsonValue& v, const QString& key, const std::string& path,
                     std::vector<Fault>& out) {
    if (v.isDouble() && !std::isfinite(v.toDouble())) {
        out.push_back({"not finite", path, "\"" + key.toStdString() + "\": " + std::to_string(v.toDouble())});
    } else if (v.isArray()) {
        const QJsonArray a = v.toArray();
        for (const QJsonValue& item : a)
            nonFiniteFaults(item, key, path + "[]", out);
    } else if (v.isObject()) {
        const QJsonObject o = v.toObject();
        for (auto it = o.begin(); it != o.end(); ++it)
            nonFiniteFaults(it.value(), it.key(), path + "." + it.key().toStdString(), out);
    }
}

// The JSON text as written, token by token: a null where a number belongs, a number written with an
// exponent, and the checks of prose on every string. The text has been read as JSON already.
void jsonTextFaults(const QByteArray& b, std::vector<Fault>& out) {
    struct Frame {
        bool array;
        QString key;      // the key of the container (its elements' key)
        std::string path; // "[]" for arrays
    };
    std::vector<Frame> frames;
    QString key; // the key of the value that comes next in an object
    bool expectKey = false;
    const auto valuePath = [&]() {
        if (frames.empty())
            return std::string();
        return frames.back().array ? frames.back().path + "[]" : frames.back().path + "." + key.toStdString();
    };
    const auto valueKey = [&]() { return frames.empty() || !frames.back().array ? key : frames.back().key; };
    for (qsizetype i = 0; i < b.size();) {
        const char c = b[i];
        if (c == '{' || c == '[') {
            frames.push_back({c == '[', valueKey(), valuePath()});
            expectKey = c == '{';
            ++i;
        } else if (c == '}' || c == ']') {
            frames.pop_back();
            ++i;
        } else if (c == ',') {
            expectKey = !frames.empty() && !frames.back().array;
            ++i;
        } else if (c == '"') {
            qsizetype j = i + 1;
            while (j < b.size() && b[j] != '"')
                j += b[j] == '\\' ? 2 : 1;
            const QByteArray token = b.mid(i, j + 1 - i);
            const QString text = QJsonDocument::fromJson("[" + token + "]").array().at(0).toString();
            if (expectKey) {
                key = text;
                expectKey = false;
            } else {
                std::vector<Fault> inText;
                textFaults(text, Format::Text, inText);
                for (Fault& f : inText) {
                    f.where = valuePath();
                    out.push_back(std::move(f));
                }
            }
            i = j + 1;
        } else if (c == '-' || (c >= '0' && c <= '9')) {
            qsizetype j = i;
            while (j < b.size() && std::strchr("+-0123456789.eE", b[j]) != nullptr)
                ++j;
            const QByteArray token = b.mid(i, j - i);
            if (token.contains('e') || token.contains('E'))
                out.push_back({"exponent", valuePath(),
                               "\"" + valueKey().toStdString() + "\": " + token.toStdString()});
            i = j;
        } else if (b.mid(i, 4) == "null") {
            if (!nullableKey(valueKey()))
                out.push_back({"null", valuePath(), "\"" + valueKey().toStdString() + "\": null"});
            i += 4;
        } else {
            ++i; // blanks, ':', true, false
        }
    }
}

// One output: its name, its format, the bytes written and, for JSON, the object it was written from.
struct Output {
    std::string name;
    Format format = Format::Text;
    QByteArray bytes;
    const QJsonObject* object = nullptr;
};

// Every check of the target, in one place: the faults of `output`.
std::vector<Fault> outputFaults(const Output& output) {
    std::vector<Fault> out;
    if (output.format != Format::Json) {
        textFaults(QString::fromUtf8(output.bytes), output.format, out);
        return out;
    }
    // The text as written reads back as JSON.
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(output.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        out.push_back({"not JSON", "", error.errorString().toStdString()});
        return out;
    }
    jsonTextFaults(output.bytes, out);
    if (output.object)
        nonFiniteFaults(*output.object, QString(), "", out);
    return out;
}

// ---- The project decoded from the input

// The main table's values, the single value of each factor, the chosen factor and its rows, the settings
// of the analyses.
struct AnalysisCase {
    int option = 0; // in motorOptions; an option the rules refuse gives way to the first one evaluated
    int level = 1;
    double percent = defaultMovePercent;
    std::optional<double> expected;
};

struct Case {
    std::map<std::string, std::optional<double>> main; // every column of the main table
    std::array<std::optional<double>, factorCount> single{};
    Factor factor = Factor::Evapotranspiration;
    int levelCount = 3;
    std::vector<std::optional<double>> rows; // the chosen factor's rows 1..n
    std::array<AnalysisCase, 2> analyses{};
    char mark = ','; // the decimal separator of the texts and CSV
};

// The worked example of the cost model (the values the results tests are checked against).
const std::map<std::string, double>& workedMain() {
    static const std::map<std::string, double> values = {
        {"DIASMES", 20},     {"MANUT", 10},        {"SALARIO", 300}, {"NFUN", 0.1},      {"INSS", 20},
        {"FERIAS", 3},       {"SAL13", 8},         {"INSS13", 2},    {"TCONSUMOV", 0.1}, {"TCONSUMOA", 0.12},
        {"DESC", 70},        {"HDESC", 6},         {"TDEMANDAA", 5}, {"ICMS", 17},       {"FPOTENCIA", 0.85},
        {"DISRELETRICA", 2}, {"PREDEELET", 10000}, {"VURED", 20},    {"MOTOR", 0},       {"POLEO", 0.5},
        {"CONSESPEC", 200},  {"PRODMI", 1000},     {"PRODMA", 2000}, {"PPAL", 2},        {"LUC", 50}};
    return values;
}
constexpr std::array<double, factorCount> workedFactorValues = {5, 6, 10, 2, 3000, 12, 0.05, 10, 8};

std::optional<double> workedMainValue(const std::string& column) {
    const auto it = workedMain().find(column);
    return it == workedMain().end() ? std::nullopt : std::optional<double>(it->second);
}
// The worked example's level i (0-based): 80 %, 100 %, 120 %, ... of the factor's value.
double workedLevel(Factor k, std::size_t i) {
    return workedFactorValues[static_cast<std::size_t>(factorIndex(k))] * static_cast<double>(4 + i) / 5;
}

Case workedCase() {
    Case c;
    for (const ColumnDef& column : mainTableColumns())
        c.main[column.name] = workedMainValue(column.name);
    for (Factor k : allFactors)
        c.single[static_cast<std::size_t>(factorIndex(k))] =
            workedFactorValues[static_cast<std::size_t>(factorIndex(k))];
    for (std::size_t i = 0; i < 3; ++i)
        c.rows.push_back(workedLevel(c.factor, i));
    return c;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    std::uint64_t bits64() {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i)
            v |= static_cast<std::uint64_t>(byte()) << (8 * i);
        return v;
    }
    double fraction() { return static_cast<double>(bits64() >> 11) * 0x1p-53; } // [0, 1)

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

struct Bounds {
    double min = 0, max = noUpperBound;
};

// The bounds of every rule of `column` (the discount and its hours have one under each tariff).
std::vector<Bounds> boundsOf(std::string_view column) {
    std::vector<Bounds> out;
    for (const ValueRule& r : valueRules())
        if (r.column == column)
            out.push_back({r.min, r.max});
    if (out.empty())
        out.push_back({0, noUpperBound});
    return out;
}

double fromBits(std::uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

constexpr int valueKinds = 18;

std::optional<double> decodeValue(Reader& in, std::string_view column, std::optional<double> worked) {
    const double base = worked.value_or(1);
    const std::vector<Bounds> bounds = boundsOf(column);
    const auto pickBounds = [&]() { return bounds[in.byte() % bounds.size()]; };
    const auto pick = [&](std::initializer_list<double> values) {
        return *(values.begin() + in.byte() % values.size());
    };
    constexpr double huge = std::numeric_limits<double>::max();
    constexpr double up = std::numeric_limits<double>::infinity();
    switch (in.byte() % valueKinds) {
    case 0:
        return worked;
    case 1:
        return std::nullopt;
    case 2:
        return 0.0;
    case 3:
        return -base;
    case 4: // denormals
        return pick({std::numeric_limits<double>::denorm_min(), 1e-310, 9.99e-311, 2.2e-308,
                     fromBits(in.bits64() & 0x000FFFFFFFFFFFFFull)});
    case 5: // tiny normals
        return pick({std::numeric_limits<double>::min(), 1e-300, 1e-100, 1e-20, 1e-15, 1e-6, 1e-5, 0.001});
    case 6: // huge
        return pick({huge, 1e308, 1e300, 1e200, 1e100, 1e20, 1e16, 1e15, 9.99e14, 123456789012345.0});
    case 7:
        return pickBounds().min;
    case 8:
        return std::nextafter(pickBounds().min, up);
    case 9:
        return std::nextafter(pickBounds().min, -up);
    case 10: {
        const Bounds b = pickBounds();
        return std::isfinite(b.max) ? b.max : huge;
    }
    case 11: {
        const Bounds b = pickBounds();
        return std::nextafter(std::isfinite(b.max) ? b.max : huge, -up);
    }
    case 12: {
        const Bounds b = pickBounds();
        return std::isfinite(b.max) ? std::nextafter(b.max, up) : huge;
    }
    case 13:
        return base * std::pow(10.0, static_cast<int>(in.byte() % 41) - 20);
    case 14: {
        const double d = fromBits(in.bits64());
        return std::isfinite(d) ? d : base;
    }
    case 15:
        return static_cast<double>(in.byte());
    case 16: {
        const Bounds b = pickBounds();
        const double top = std::isfinite(b.max) ? b.max : std::max(b.min, 0.0) + 1e6;
        return b.min + (top - b.min) * in.fraction();
    }
    case 17:
        return pick({-huge, -1e300, -1e20, -1e15, -1e-300, -std::numeric_limits<double>::denorm_min()});
    }
    return worked;
}

double decodePercent(Reader& in) {
    switch (in.byte() % 8) {
    case 0:
        return defaultMovePercent;
    case 1:
        return minimumMovePercent;
    case 2:
        return maximumMovePercent;
    case 3:
        return 12.5;
    case 4:
        return std::nextafter(minimumMovePercent, maximumMovePercent);
    case 5:
        return std::nextafter(maximumMovePercent, minimumMovePercent);
    case 6:
        return 33.333333333333336;
    default:
        return minimumMovePercent + (maximumMovePercent - minimumMovePercent) * in.fraction();
    }
}

std::optional<double> decodeExpected(Reader& in) {
    switch (in.byte() % 12) {
    case 0:
        return std::nullopt;
    case 1:
        return 15.0;
    case 2:
        return 0.0;
    case 3:
        return -5.0;
    case 4:
        return std::numeric_limits<double>::denorm_min();
    case 5:
        return 1e-300;
    case 6:
        return 1e300;
    case 7:
        return std::numeric_limits<double>::max();
    case 8:
        return 0.01;
    case 9:
        return 100.0;
    case 10:
        return 1e6;
    default:
        return 1000 * in.fraction();
    }
}

Case decodeCase(const std::uint8_t* data, std::size_t size) {
    Reader in(data, size);
    Case c;
    for (const ColumnDef& column : mainTableColumns()) {
        const std::optional<double> worked = workedMainValue(column.name);
        if (column.name == column::MOTOR) {
            constexpr std::array<double, 6> codes = {0, 1, 100, 2, -1, 0};
            c.main[column.name] = codes[in.byte() % codes.size()];
        } else {
            c.main[column.name] = decodeValue(in, column.name, worked);
        }
    }
    for (Factor k : allFactors)
        c.single[static_cast<std::size_t>(factorIndex(k))] = decodeValue(
            in, factorInfo(k).valueColumn, workedFactorValues[static_cast<std::size_t>(factorIndex(k))]);
    c.factor = *factorAt(in.byte() % factorCount);
    c.levelCount = 1 + in.byte() % maxLevels;
    const int rows = (in.byte() + 3) % (maxLevels + 1);
    c.rows.clear();
    for (int i = 0; i < rows; ++i)
        c.rows.push_back(decodeValue(in, factorInfo(c.factor).valueColumn,
                                     workedLevel(c.factor, static_cast<std::size_t>(i))));
    for (AnalysisCase& a : c.analyses) {
        a.option = in.byte() % static_cast<int>(motorOptions.size());
        a.level = 1 + in.byte() % (maxLevels + 1);
        a.percent = decodePercent(in);
        a.expected = decodeExpected(in);
    }
    c.mark = in.byte() % 2 == 0 ? ',' : '.';
    return c;
}

// ---- Writing the project and taking the road

struct SilentUi final : UserDialogs {
    std::optional<QString> askNewFileName() override { return std::nullopt; }
    std::optional<QString> askOpenFileName() override { return std::nullopt; }
    std::optional<QString> askDeleteFileName() override { return std::nullopt; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void showError(const QString&) override {}
};

[[noreturn]] void stop(const char* what) {
    std::fprintf(stderr, "fuzz_project_outputs: %s\n", what);
    std::abort();
}

// One folder in memory for the whole run of this process, written over by each input.
const QString& projectFile() {
    static const QString base = [] {
        const QFileInfo shm(QStringLiteral("/dev/shm"));
        return shm.isDir() && shm.isWritable() ? shm.filePath() : QDir::tempPath();
    }();
    // Removed with what it holds when the process ends normally (a finding's abort leaves it).
    static const QTemporaryDir dir(base + QStringLiteral("/fuzz-outputs-XXXXXX"));
    if (!dir.isValid())
        stop("no scratch directory");
    static const QString file = dir.filePath(QStringLiteral("campo.jrv"));
    return file;
}

using Values = std::vector<std::map<std::string, std::optional<double>>>;

void writeTable(const QString& fileName, const std::vector<ColumnDef>& columns, const Values& rows) {
    Table t("Fuzz", columns);
    t.setFileName(fileName);
    t.create();
    t.open();
    t.beginBatch();
    for (const auto& row : rows) {
        t.append();
        for (const auto& [column, value] : row)
            if (value)
                t.setFloat(column, *value);
        t.post();
    }
    t.endBatch();
    t.close();
}

void writeProject(const Case& c) {
    const auto names = ProjectFiles::projectFileNames(projectFile());
    writeTable(names[0], mainTableColumns(), {c.main});
    for (Factor k : allFactors) {
        const std::string valueColumn(factorInfo(k).valueColumn);
        Values rows;
        if (k == c.factor) {
            for (std::size_t i = 0; i < c.rows.size(); ++i)
                rows.push_back({{std::string(column::FATOR), double(i + 1)}, {valueColumn, c.rows[i]}});
        } else {
            rows.push_back({{std::string(column::FATOR), 1.0},
                            {valueColumn, c.single[static_cast<std::size_t>(factorIndex(k))]}});
        }
        writeTable(names[static_cast<std::size_t>(factorInfo(k).tableNumber - 1)], factorTableColumns(k),
                   rows);
    }
}

// A finding: the output, the check it failed, where, and the text at fault.
struct Finding {
    std::string output;
    Fault fault;
    std::string signature() const { return output + " | " + fault.check + " | " + fault.where; }
};

void check(const Output& output, std::vector<Finding>& findings) {
    for (Fault& f : outputFaults(output))
        findings.push_back({output.name, std::move(f)});
}

void checkMessage(const std::string& name, const QString& message, std::vector<Finding>& findings) {
    check(Output{name, Format::Text, message.toUtf8(), nullptr}, findings);
}

std::string optionName(MotorOption o) {
    if (o.motor == Motor::Diesel)
        return "diesel";
    return o.tariff == Tariff::Green ? "electric/green" : "electric/conventional A";
}

std::string number(std::optional<double> v) {
    if (!v)
        return "blank";
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", *v);
    return buf;
}

bool explaining() {
    static const bool on = std::getenv("JARAVEL_FUZZ_EXPLAIN") != nullptr;
    return on;
}

// What the road did with each option, told when explaining.
void trace(const std::string& line) {
    if (explaining())
        std::fprintf(stderr, "   %s\n", line.c_str());
}

// Every output of the project's evaluations and analyses, each checked.
std::vector<Finding> takeTheRoad(const Case& c) {
    writeProject(c);
    std::vector<Finding> findings;
    ProjectTables tables;
    SilentUi ui;
    ProjectFiles files(tables, ui);
    try {
        files.openProjectFile(projectFile());
    } catch (const DatabaseError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        stop("the project written does not open");
    }
    const FactorChoice choice{c.factor, c.levelCount};
    const QChar mark = QLatin1Char(c.mark);
    const std::string m = std::string(" (mark ") + c.mark + ")";
    std::vector<int> evaluated; // the options that went through, in motorOptions
    for (int o = 0; o < static_cast<int>(motorOptions.size()); ++o) {
        const MotorOption option = motorOptions[static_cast<std::size_t>(o)];
        const std::string name = optionName(option);
        if (const std::optional<ValueFault> fault =
                firstImplausibleValue(tables, option.motor, option.tariff, choice)) {
            checkMessage(name + ": the value rules' refusal", fault->message, findings);
            trace(name + ": refused by the value rules: " + fault->message.toStdString());
            continue;
        }
        std::optional<EvaluationRecord> record;
        try {
            record = evaluateRecord(tables, option.motor, option.tariff, choice);
        } catch (const std::exception& e) {
            checkMessage(name + ": the evaluation's refusal", QString::fromUtf8(e.what()), findings);
            trace(name + ": the evaluation refused: " + e.what());
            continue;
        }
        if (record->increase.failed) {
            checkMessage(name + ": the production-increase table's refusal", record->increase.error,
                         findings);
            trace(name + ": the production-increase table refused: " + record->increase.error.toStdString());
            continue;
        }
        evaluated.push_back(o);
        check(Output{name + ": evaluationText" + m, Format::Text, evaluationText(*record, mark).toUtf8(),
                     nullptr},
              findings);
        check(Output{name + ": resultsCsv" + m, Format::Csv, resultsCsv(*record, mark), nullptr}, findings);
        trace(name + ": evaluated, " + std::to_string(record->levels.size()) +
              " level(s), total of level 1 " +
              number(record->levels.empty() ? std::nullopt
                                            : std::optional<double>(record->levels[0].terms.CTOTAL)));
        const QJsonObject recordJson = evaluationJsonObject(*record);
        check(Output{name + ": evaluationJson", Format::Json, evaluationJson(*record), &recordJson},
              findings);
    }
    // The analyses of an option evaluated, as the results window and the batch command make them.
    if (!evaluated.empty())
        for (const AnalysisCase& a : c.analyses) {
            const bool asked = std::find(evaluated.begin(), evaluated.end(), a.option) != evaluated.end();
            const MotorOption option =
                motorOptions[static_cast<std::size_t>(asked ? a.option : evaluated.front())];
            const Analysis analysis =
                analyse(tables, choice, AnalysisSettings{option, a.level, a.percent, a.expected});
            const std::string an = optionName(option) + ": analysis";
            check(Output{an + "Text" + m, Format::Text, analysisText(analysis, mark).toUtf8(), nullptr},
                  findings);
            check(Output{an + "Csv" + m, Format::Csv, analysisCsv(analysis, mark), nullptr}, findings);
            const QJsonObject analysisObject = analysisJsonObject(analysis);
            check(Output{an + "Json", Format::Json, analysisJson(analysis), &analysisObject}, findings);
            // "Vale o investimento?" at the analysis's level and expected increase, the second one with a
            // loan at the percentage's rate: its refusals are outputs too.
            InvestmentSettings settings;
            settings.level = a.level;
            settings.expectedIncrease = a.expected;
            if (&a == &c.analyses[1])
                settings.financing = Financing{50, a.percent, 5, 1, Amortization::Price};
            const Investment v = investment(tables, choice, option, settings);
            const std::string in = optionName(option) + ": investment";
            check(Output{in + "Text" + m, Format::Text, investmentText(v, mark).toUtf8(), nullptr}, findings);
            check(Output{in + "Csv" + m, Format::Csv, investmentCsv(v, mark), nullptr}, findings);
            const QJsonObject investmentObject = investmentJsonObject(v);
            check(Output{in + "Json", Format::Json, investmentJson(v), &investmentObject}, findings);
        }
    // Nothing was changed: the edits the opening began are dropped, and closing stores nothing.
    for (int t = 1; t <= 10; ++t)
        if (tables.table(t).isOpen() && tables.table(t).isEditing())
            tables.table(t).cancel();
    files.closeProject();
    return findings;
}

// ---- Telling a finding

std::string fieldName(Factor k) {
    return std::string(factorInfo(k).valueColumn);
}

// The values of `c` that differ from the worked example, and the choice and settings.
std::string describe(const Case& c) {
    std::string out;
    const Case w = workedCase();
    for (const auto& [column, value] : c.main)
        if (value != w.main.at(column))
            out += "  " + column + " = " + number(value) + "\n";
    for (Factor k : allFactors)
        if (k != c.factor && c.single[static_cast<std::size_t>(factorIndex(k))] !=
                                 w.single[static_cast<std::size_t>(factorIndex(k))])
            out += "  " + fieldName(k) +
                   " (single value) = " + number(c.single[static_cast<std::size_t>(factorIndex(k))]) + "\n";
    out += "  factor " + std::to_string(factorIndex(c.factor)) + " (" + fieldName(c.factor) + "), " +
           std::to_string(c.levelCount) + " level(s), rows:";
    for (const std::optional<double>& r : c.rows)
        out += " " + number(r);
    out += "\n";
    for (const AnalysisCase& a : c.analyses)
        out += "  analysis of " + optionName(motorOptions[static_cast<std::size_t>(a.option)]) + ": level " +
               std::to_string(a.level) + ", " + number(a.percent) + " %, expected increase " +
               number(a.expected) + "\n";
    out += std::string("  decimal separator ") + c.mark + "\n";
    return out;
}

bool stillFound(const Case& c, const std::string& signature) {
    for (const Finding& f : takeTheRoad(c))
        if (f.signature() == signature)
            return true;
    return false;
}

// The finding's case with every value that it does not need put back to the worked example's.
Case reduce(Case c, const std::string& signature) {
    const Case w = workedCase();
    for (auto& [column, value] : c.main) {
        if (value == w.main.at(column))
            continue;
        const std::optional<double> kept = value;
        value = w.main.at(column);
        if (!stillFound(c, signature))
            value = kept;
    }
    for (std::size_t k = 0; k < c.single.size(); ++k) {
        if (c.single[k] == w.single[k])
            continue;
        const std::optional<double> kept = c.single[k];
        c.single[k] = w.single[k];
        if (!stillFound(c, signature))
            c.single[k] = kept;
    }
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
        const std::optional<double> kept = c.rows[i];
        const double worked = workedLevel(c.factor, i);
        if (kept == worked)
            continue;
        c.rows[i] = worked;
        if (!stillFound(c, signature))
            c.rows[i] = kept;
    }
    for (AnalysisCase& a : c.analyses) {
        const AnalysisCase kept = a;
        a = AnalysisCase{};
        if (!stillFound(c, signature))
            a = kept;
    }
    return c;
}

// The finding as the reduced case makes it: the text at fault is the one of the values told.
std::string report(const Finding& found, const Case& reduced) {
    Finding f = found;
    for (Finding& again : takeTheRoad(reduced))
        if (again.signature() == found.signature()) {
            f = std::move(again);
            break;
        }
    return "output:  " + f.output + "\ncheck:   " + f.fault.check + "\nwhere:   " + f.fault.where +
           "\ntext:    " + f.fault.text + "\nproject (what differs from the worked example):\n" +
           describe(reduced);
}

void writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        stop("a file cannot be written");
}

// ---- Seeds

// The bytes of one value of decodeValue: its kind, and the byte choosing the rule for the kinds that read
// a rule's bound.
std::vector<std::uint8_t> kind(std::uint8_t k) {
    if ((k >= 7 && k <= 12) || k == 16)
        return {k, 0};
    return {k};
}

// Bytes that choose, in the layout above: the kinds of the main table's columns (by column; the others
// keep the worked example's), of the factors' single values (by factor), then the choice, the rows and the
// settings.
QByteArray seed(const std::map<std::string_view, std::uint8_t>& main,
                const std::map<Factor, std::uint8_t>& single, const std::vector<std::uint8_t>& rest) {
    QByteArray out;
    const auto append = [&](const std::vector<std::uint8_t>& bytes) {
        for (std::uint8_t b : bytes)
            out.append(static_cast<char>(b));
    };
    for (const ColumnDef& column : mainTableColumns()) {
        const auto it = main.find(column.name);
        const std::uint8_t k = it == main.end() ? 0 : it->second;
        append(column.name == column::MOTOR ? std::vector<std::uint8_t>{k} : kind(k));
    }
    for (Factor k : allFactors) {
        const auto it = single.find(k);
        append(kind(it == single.end() ? 0 : it->second));
    }
    append(rest);
    return out;
}

void writeSeeds(const QString& directory) {
    QDir().mkpath(directory);
    const auto save = [&](const QString& name, const QByteArray& bytes) {
        writeFile(QDir(directory).filePath(name), bytes);
    };
    save(QStringLiteral("worked_example"), QByteArray());
    // Each factor chosen, 8 levels over 8 rows of the worked example's values; the analyses of the green
    // tariff at level 8, 12,5 % moved, 15 % expected, and of the diesel motor at level 1 with the
    // defaults; the decimal point.
    for (Factor k : allFactors) {
        std::vector<std::uint8_t> rest{static_cast<std::uint8_t>(factorIndex(k)), 7, 5};
        rest.insert(rest.end(), 8, 0);
        rest.insert(rest.end(), {0, 7, 3, 1, 2, 0, 0, 0, 1});
        save(QStringLiteral("factor_%1_eight_levels").arg(factorIndex(k)), seed({}, {}, rest));
    }
    // The conventional tariff A stored (MOTOR 1), its discount and hours left blank.
    save(QStringLiteral("conventional_tariff"),
         seed({{column::MOTOR, 1}, {column::DESC, 1}, {column::HDESC, 1}}, {}, {}));
    // Values at their rules' upper bounds: the profitability and the ICMS at 100, the hours per day at 24.
    save(QStringLiteral("at_the_bounds"),
         seed({{column::LUC, 10}, {column::ICMS, 10}}, {{Factor::HoursPerDay, 10}}, {}));
    // No maintenance and free water, with two rows for three levels.
    save(QStringLiteral("zeros_fewer_rows"),
         seed({{column::MANUT, 2}}, {{Factor::WaterPrice, 2}}, {0, 2, 8}));
}

const char* findingsDirectory() {
    static const char* dir = std::getenv("JARAVEL_FUZZ_FINDINGS");
    return dir;
}

} // namespace

// AddressSanitizer keeps the stack of every allocation it has seen; the stacks it takes through the Qt
// libraries (built without frame pointers) are new ones run after run, so that the process would grow by
// tens of kilobytes a run and a long run would end at the memory limit. The stacks of allocations are left
// out; ASAN_OPTIONS=malloc_context_size=30 brings them back to replay a crash.
extern "C" const char* __asan_default_options() {
    return "malloc_context_size=0";
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* seeds = std::getenv("JARAVEL_FUZZ_WRITE_SEEDS")) {
        writeSeeds(QString::fromLocal8Bit(seeds));
        std::exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Case c = decodeCase(data, size);
    const std::vector<Finding> findings = takeTheRoad(c);
    if (findings.empty())
        return 0;

    if (explaining()) {
        std::fprintf(stderr, "== project:\n%s", describe(c).c_str());
        std::set<std::string> told;
        for (const Finding& f : findings)
            if (told.insert(f.signature()).second)
                std::fprintf(stderr, "== finding\n%s", report(f, reduce(c, f.signature())).c_str());
        return 0;
    }

    if (const char* dir = findingsDirectory()) {
        // Each distinct finding once, across the workers sharing the folder.
        static std::set<std::string> seen;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        for (const Finding& f : findings) {
            const std::string signature = f.signature();
            if (!seen.insert(signature).second)
                continue;
            const QString id = QString::fromLatin1(
                QCryptographicHash::hash(QByteArray::fromStdString(signature), QCryptographicHash::Sha1)
                    .toHex()
                    .left(12));
            const QString base = QDir(QString::fromLocal8Bit(dir)).filePath(id);
            if (QFileInfo::exists(base + QStringLiteral(".txt")))
                continue;
            writeFile(base + QStringLiteral(".input"),
                      QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
            writeFile(base + QStringLiteral(".txt"),
                      QByteArray::fromStdString(report(f, reduce(c, signature))));
            std::fprintf(stderr, "fuzz_project_outputs: new finding %s: %s\n", qPrintable(id),
                         signature.c_str());
        }
        return 0;
    }

    const Finding& f = findings.front();
    std::fprintf(stderr, "fuzz_project_outputs: an output at fault\n%s", report(f, c).c_str());
    std::abort();
}
