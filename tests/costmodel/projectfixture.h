// Writes projects as real Paradox files in a temporary directory and reads their tables back, for the
// sweep, results and batch-command tests.
#pragma once

#include "container.h"
#include "costmodel.h"
#include "projectfiles.h"

#include <QTemporaryDir>

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace jaravel::testing {

using Row = std::map<std::string, double>;

// The worked example of the cost model as one set of inputs (green tariff; diesel data included).
inline CostInputs workedInputs() {
    CostInputs in;
    in.ETC = 5;
    in.MESESOP = 6;
    in.VUTIL = 10;
    in.POTENCIA = 2;
    in.PSISTEMA = 3000;
    in.JUROS = 12;
    in.PAGUA = 0.05;
    in.AREA = 10;
    in.HDIA = 8;
    in.DIASMES = 20;
    in.MANUT = 10;
    in.SALARIO = 300;
    in.NFUN = 0.1;
    in.INSS = 20;
    in.FERIAS = 3;
    in.SAL13 = 8;
    in.INSS13 = 2;
    in.TCONSUMOV = 0.1;
    in.TCONSUMOA = 0.12;
    in.DESC = 70;
    in.HDESC = 6;
    in.TDEMANDAA = 5;
    in.ICMS = 17;
    in.FPOTENCIA = 0.85;
    in.DISRELETRICA = 2;
    in.PREDEELET = 10000;
    in.VURED = 20;
    in.MOTOR = 0;
    in.POLEO = 0.5;
    in.CONSESPEC = 200;
    return in;
}

// The values of the worked example of the cost model, electric motor with the green tariff.
inline Row workedMainRecord() {
    return {
        {"DIASMES", 20},     {"MANUT", 10},        {"SALARIO", 300}, {"NFUN", 0.1},      {"INSS", 20},
        {"FERIAS", 3},       {"SAL13", 8},         {"INSS13", 2},    {"TCONSUMOV", 0.1}, {"TCONSUMOA", 0.12},
        {"DESC", 70},        {"HDESC", 6},         {"TDEMANDAA", 5}, {"ICMS", 17},       {"FPOTENCIA", 0.85},
        {"DISRELETRICA", 2}, {"PREDEELET", 10000}, {"VURED", 20},    {"MOTOR", 0},       {"POLEO", 0.5},
        {"CONSESPEC", 200},  {"PRODMI", 1000},     {"PRODMA", 2000}, {"PPAL", 2},        {"LUC", 50}};
}

// The single value of each factor in the worked example, indexed by FactorKind.
inline constexpr std::array<double, FactorCount> workedFactorValues = {5, 6, 10, 2, 3000, 12, 0.05, 10, 8};

struct ProjectLayout {
    Row main = workedMainRecord();
    // Rows of each factor table; none given means one row with the worked example's value.
    std::array<std::optional<std::vector<Row>>, FactorCount> rows;
};

// Rows with FATOR 1..n and the given values in factor k's value column.
inline std::vector<Row> levelRows(FactorKind k, const std::vector<double>& values) {
    std::vector<Row> rows;
    for (std::size_t i = 0; i < values.size(); ++i)
        rows.push_back({{"FATOR", double(i + 1)}, {std::string(factorInfo(k).valueColumn), values[i]}});
    return rows;
}

inline void writeTable(const QString& fileName, const std::vector<ColumnDef>& columns,
                       const std::vector<Row>& rows) {
    Table t("Fixture", columns);
    t.setFileName(fileName);
    t.create();
    t.open();
    for (const Row& row : rows) {
        t.append();
        for (const auto& [column, value] : row)
            t.setFloat(column, value);
        t.post();
    }
    t.close();
}

inline void writeProject(const QString& mainFile, const ProjectLayout& layout) {
    const auto names = ProjectFiles::projectFileNames(mainFile);
    writeTable(names[0], mainTableColumns(), {layout.main});
    for (FactorKind k = 0; k < FactorCount; ++k) {
        const std::vector<Row> rows = layout.rows[static_cast<std::size_t>(k)].value_or(
            levelRows(k, {workedFactorValues[static_cast<std::size_t>(k)]}));
        writeTable(names[static_cast<std::size_t>(factorInfo(k).table - 1)], factorTableColumns(k), rows);
    }
}

using StoredRow = std::map<std::string, std::optional<double>>;

// Every row of a table file as stored, column by column.
inline std::vector<StoredRow> readTable(const QString& fileName, const std::vector<ColumnDef>& columns) {
    Table t("Reader", columns);
    t.setFileName(fileName);
    t.open();
    std::vector<StoredRow> rows;
    for (int i = 0; i < t.recordCount(); ++i) {
        StoredRow row;
        for (const ColumnDef& c : columns)
            row[c.name] = t.rowValue(i, c.name);
        rows.push_back(row);
    }
    t.close();
    return rows;
}

inline std::vector<StoredRow> readFactorTable(const QString& mainFile, FactorKind k) {
    return readTable(
        ProjectFiles::projectFileNames(mainFile)[static_cast<std::size_t>(factorInfo(k).table - 1)],
        factorTableColumns(k));
}

// A user interface that is never asked anything (the tests open projects by name).
class SilentUi : public ProjectUi {
public:
    std::optional<QString> askNewFileName() override { return std::nullopt; }
    std::optional<QString> askOpenFileName() override { return std::nullopt; }
    std::optional<QString> askDeleteFileName() override { return std::nullopt; }
    void showMessage(const QString&) override {}
    bool confirm(const QString&) override { return false; }
    void showError(const QString&) override {}
    void projectCreated() override {}
    void projectOpened() override {}
};

// A project written to a temporary directory and opened the way Open opens it.
class OpenProject {
public:
    explicit OpenProject(const ProjectLayout& layout) : mainFile(dir.filePath(QStringLiteral("campo.jrv"))) {
        writeProject(mainFile, layout);
        files.openProject(mainFile);
    }
    ~OpenProject() {
        if (!closed)
            files.closeProject();
    }
    void close() {
        files.closeProject();
        closed = true;
    }

    QTemporaryDir dir;
    QString mainFile;
    TFContainer container;
    SilentUi ui;
    ProjectFiles files{container, ui};
    bool closed = false;
};

} // namespace jaravel::testing
