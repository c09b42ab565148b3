// jaravel-avaliar: evaluates a stored project without windows. Opens the project as Open does, runs the
// sweep of the chosen motor, stores the results in the project, and prints the production-increase table
// and the level/total-cost list.
#include "numberformat.h"
#include "productionincrease.h"
#include "projectfiles.h"
#include "sweeps.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>

#include <cstdio>
#include <optional>

using namespace jaravel;

namespace {

constexpr int exitOk = 0;
constexpr int exitRefused = 1;
constexpr int exitUsage = 2;

const char* const usageText =
    "Uso: jaravel-avaliar PROJETO.jrv --fator K --niveis N --motor eletrico|diesel [--separador ,|.]\n"
    "  --fator K       fator variável, de 0 a 8 (0 ETC, 1 MESESOP, 2 VUTIL, 3 POTENCIA, 4 PSISTEMA,\n"
    "                  5 JUROS, 6 PAGUA, 7 AREA, 8 HDIA)\n"
    "  --niveis N      número de níveis, de 1 a 8\n"
    "  --motor M       eletrico ou diesel\n"
    "  --separador S   separador decimal da saída, \",\" ou \".\" (sem ele, o do idioma do sistema)\n";

void write(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

struct Arguments {
    QString project;
    FactorKind factor = NoFactor;
    int levels = 0;
    bool diesel = false;
    QChar separator;
};

std::optional<int> wholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < low || v > high)
        return std::nullopt;
    return v;
}

std::optional<Arguments> parse(const QStringList& args) {
    Arguments a;
    bool haveFactor = false, haveLevels = false, haveMotor = false, haveSeparator = false;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (!arg.startsWith(QLatin1String("--"))) {
            if (!a.project.isEmpty() || arg.isEmpty())
                return std::nullopt;
            a.project = arg;
            continue;
        }
        if (i + 1 >= args.size())
            return std::nullopt;
        const QString value = args[++i];
        if (arg == QLatin1String("--fator") && !haveFactor) {
            const auto v = wholeNumber(value, 0, FactorCount - 1);
            if (!v)
                return std::nullopt;
            a.factor = *v;
            haveFactor = true;
        } else if (arg == QLatin1String("--niveis") && !haveLevels) {
            const auto v = wholeNumber(value, 1, MaxLevels);
            if (!v)
                return std::nullopt;
            a.levels = *v;
            haveLevels = true;
        } else if (arg == QLatin1String("--motor") && !haveMotor) {
            if (value == QLatin1String("eletrico"))
                a.diesel = false;
            else if (value == QLatin1String("diesel"))
                a.diesel = true;
            else
                return std::nullopt;
            haveMotor = true;
        } else if (arg == QLatin1String("--separador") && !haveSeparator) {
            if (value != QLatin1String(",") && value != QLatin1String("."))
                return std::nullopt;
            a.separator = value[0];
            haveSeparator = true;
        } else {
            return std::nullopt;
        }
    }
    if (a.project.isEmpty() || !haveFactor || !haveLevels || !haveMotor)
        return std::nullopt;
    if (!haveSeparator) {
        const QString point = QLocale::system().decimalPoint();
        a.separator = point.isEmpty() ? QLatin1Char('.') : point[0];
    }
    return a;
}

// The command asks nothing: it opens the project named on the command line.
class BatchUi : public ProjectUi {
public:
    std::optional<QString> askNewFileName() override { return std::nullopt; }
    std::optional<QString> askOpenFileName() override { return std::nullopt; }
    std::optional<QString> askDeleteFileName() override { return std::nullopt; }
    void showMessage(const QString& text) override { write(stderr, text + QLatin1Char('\n')); }
    bool confirm(const QString&) override { return false; }
    void showError(const QString& text) override { write(stderr, text + QLatin1Char('\n')); }
    void projectCreated() override {}
    void projectOpened() override {}
};

// Drops the records that were put into editing by the opening and never changed, so that closing stores
// only what the sweep wrote.
void dropUnchangedEdits(TFContainer& c) {
    for (int t = 1; t <= 10; ++t) {
        Table& table = c.table(t);
        if (table.isOpen() && table.isEditing() && !table.isModified())
            table.cancel();
    }
}

int fail(ProjectFiles& files, TFContainer& c, const QString& message) {
    write(stderr, message + QLatin1Char('\n'));
    try {
        dropUnchangedEdits(c);
        files.closeProject();
    } catch (const std::exception& e) {
        write(stderr, QString::fromUtf8(e.what()) + QLatin1Char('\n'));
    }
    return exitRefused;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.contains(QLatin1String("--ajuda")) || args.contains(QLatin1String("--help"))) {
        write(stdout, QString::fromUtf8(usageText));
        return exitOk;
    }
    const std::optional<Arguments> a = parse(args);
    if (!a) {
        write(stderr, QString::fromUtf8(usageText));
        return exitUsage;
    }

    TFContainer c;
    BatchUi ui;
    ProjectFiles files(c, ui);
    try {
        files.openProject(a->project);
    } catch (const ProjectInUseError&) {
        write(stderr, QString::fromUtf8(msgArquivoEmUso) + QLatin1Char('\n'));
        return exitRefused;
    } catch (const DatabaseError&) {
        return fail(files, c, QString::fromUtf8(msgTabelaInapropriada));
    }

    ProductionIncreaseTable grid;
    QString levelLines;
    try {
        // The tariff counts as chosen when the project has one (MOTOR 0 or 1); a new project holds 100.
        const int motor = c.Table1.asInteger("MOTOR");
        const SweepResult r = a->diesel ? DieselSweep(c, a->factor, a->levels)
                                        : ElectricSweep(c, a->factor, a->levels, motor == 0 || motor == 1);
        if (r.status == SweepStatus::Refused || r.status == SweepStatus::Failed)
            return fail(files, c, r.message);

        grid = buildProductionIncreaseTable(c, a->factor, a->levels, a->separator);
        const Table& table = c.factorTable(a->factor);
        const std::string valueColumn(factorInfo(a->factor).valueColumn);
        for (int row = 0; row < table.recordCount(); ++row)
            levelLines +=
                formatGeneral(table.rowValue(row, valueColumn).value_or(0.0), a->separator) +
                QLatin1Char('\t') +
                formatPicture(table.rowValue(row, "CTOTAL").value_or(0.0), pictureTotalCost, a->separator) +
                QLatin1Char('\n');
        dropUnchangedEdits(c);
        files.closeProject();
    } catch (const std::exception& e) {
        return fail(files, c, QString::fromUtf8(e.what()));
    }
    if (grid.failed) {
        write(stderr, grid.error + QLatin1Char('\n'));
        return exitRefused;
    }

    QString out;
    for (int row = 0; row <= productivityRows; ++row) {
        for (std::size_t column = 0; column < grid.cells.size(); ++column) {
            if (column > 0)
                out += QLatin1Char('\t');
            out += grid.cells[column][static_cast<std::size_t>(row)];
        }
        out += QLatin1Char('\n');
    }
    out += QLatin1Char('\n') + levelLines;
    write(stdout, out);
    return exitOk;
}
