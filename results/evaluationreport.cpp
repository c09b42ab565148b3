/*
 * Gathers the inputs and the stored results of an evaluation from the project's tables into a
 * report, and writes that report as CSV or JSON. collectEvaluationReport reads the level costs
 * back from the rows of the factor's table, so the results must be stored there before it is
 * called. The production-increase table arrives as a grid of texts, and the writers parse its
 * cells back to numbers with the decimal mark kept in the report. Captions and units come from the
 * static lists below, picked by motor, tariff and factor.
 */
#include "evaluationreport.h"

#include "columns.h"
#include "errors.h"
#include "numberformat.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <array>

namespace jaravel {

namespace {

// A caption of the windows and its unit, apart: the windows put the unit in parentheses or beside the box.
struct Caption {
    // The stored column the value is read from; the JSON also gives it as "coluna".
    std::string_view column;
    // UTF-8 text with accents, so it must be converted with QString::fromUtf8, as group does.
    const char* label;
    // An empty string when the value has no unit, as for FPOTENCIA; it is passed to fromUtf8 like
    // the label.
    const char* unit;
};

// Shared by the four labour charges, which are given as a percentage of the salary and not as an
// amount.
const char* const percentOfSalary = "% do salário";

// The boxes of the main window, in the groups the window draws them in.
const std::array<std::pair<const char*, std::vector<Caption>>, 4>& mainWindowGroups() {
    using namespace column;
    // The order of the groups, and of the captions within them, is the order in which the JSON
    // lists the inputs. The outer double braces are those of std::array and of the plain array
    // inside it.
    static const std::array<std::pair<const char*, std::vector<Caption>>, 4> groups = {{
        {"Produção e preço",
         {{PRODMI, "Produtividade mínima", "kg/ha"},
          {PRODMA, "Produtividade máxima", "kg/ha"},
          {PPAL, "Preço do palmito de primeira", "R$/kg"}}},
        {"Lucratividade", {{LUC, "Lucratividade", "%"}}},
        {"Custo da Mão de Obra",
         {{SALARIO, "salário/funcionário", "R$/mês"},
          {NFUN, "número de funcionários/ha", "funcionários/ha"},
          {INSS, "INSS / FGTS", percentOfSalary},
          {FERIAS, "1/3 férias", percentOfSalary},
          {SAL13, "13º salário", percentOfSalary},
          {INSS13, "INSS/FGTS sobre 13º e férias", percentOfSalary}}},
        {"Manutenção e operação",
         {{MANUT, "Custo de Manutenção", "% do Custo de Energia"},
          {DIASMES, "dias de operação/mês", "dias"}}},
    }};
    return groups;
}

// Used for the electric motor alone; collectEvaluationReport puts these inputs after the main
// window's groups and before the tariff's.
const std::vector<Caption>& electricInstallation() {
    using namespace column;
    static const std::vector<Caption> captions = {
        {FPOTENCIA, "Fator de potência medido (mínimo 0,92)", ""},
        {DISRELETRICA, "Distância da Rede Elétrica a instalar", "km"},
        {PREDEELET, "custo da Rede Elétrica", "R$/km"},
        {ICMS, "ICMS", "%"},
        {VURED, "Vida Útil da Rede Elétrica", "anos"},
    };
    return captions;
}

// TDEMANDAA is shared with the conventional tariff, while the consumption price has a column of
// its own for each tariff: TCONSUMOV here, TCONSUMOA there.
const std::vector<Caption>& greenTariff() {
    using namespace column;
    static const std::vector<Caption> captions = {
        {TCONSUMOV, "Tarifa de Consumo", "R$/kWh"},
        {DESC, "Desconto da Portaria 105", "%"},
        {TDEMANDAA, "Tarifa de Demanda", "R$/kW"},
        {HDESC, "horas com desconto", "h/dia"},
    };
    return captions;
}

// Also serves when no tariff is chosen, under the heading that tariffHeading gives for that case.
const std::vector<Caption>& conventionalTariff() {
    using namespace column;
    static const std::vector<Caption> captions = {
        {TCONSUMOA, "Tarifa de consumo", "R$/kWh"},
        {TDEMANDAA, "Tarifa de demanda", "R$/kW"},
    };
    return captions;
}

// The green tariff's discount stays in the project and the equivalent hours read it whatever the tariff:
// with the conventional tariff it still changes the result when both of its values are given.
const std::vector<Caption>& greenDiscountOutsideItsTariff() {
    using namespace column;
    // The same two columns as in greenTariff, with labels that name their tariff, because they are
    // shown under another tariff's heading.
    static const std::vector<Caption> captions = {
        {DESC, "Desconto da Portaria 105 (da Tarifa Verde)", "%"},
        {HDESC, "horas com desconto (da Tarifa Verde)", "h/dia"},
    };
    return captions;
}

const std::vector<Caption>& dieselMotor() {
    using namespace column;
    // The window says US$/litro, but the price enters the costs, all in reais, without conversion.
    static const std::vector<Caption> captions = {
        {POLEO, "Preço do Óleo Diesel na Propriedade", "R$/litro"},
        {CONSESPEC, "Consumo Específico", "g/cv.h"},
    };
    return captions;
}

// The caption of each factor's box in the variable entry window, without the unit, indexed by factor.
constexpr std::array<std::pair<const char*, const char*>, factorCount> factorCaptions = {{
    {"Evapotranspiração", "mm/dia"},
    {"Meses de operação por ano", "meses"},
    {"Vida Útil do sistema", "anos"},
    {"Potência", "cv/ha"},
    {"Preço de aquisição do sistema", "R$/ha"},
    {"taxa de juros", "% a.a."},
    {"Preço da água", "R$/m³"},
    {"Tamanho da área", "ha"},
    {"Horas de funcionamento por dia", "h/dia"},
}};

// isMoney recognises an amount by the "R$" at the start of its unit, so this text must keep that
// beginning or the costs lose their two fixed decimals in the CSV.
const char* const moneyPerYear = "R$/ha/ano";

// The computed columns of a level row; the diesel energy cost is its fuel.
QString costLabel(std::string_view column, bool diesel) {
    using namespace jaravel::column;
    // CUSTOAGUA and CAGUA share a label because the water cost is stored under either name,
    // depending on the factor's table. The array size must match the number of entries: one
    // missing would leave an empty name with a null label.
    static const std::array<std::pair<std::string_view, const char*>, 12> labels = {{
        {DANUAL, "Demanda anual"},
        {CANUAL, "Consumo anual"},
        {CENERGIA, "Energia"},
        {CMANUT, "Manutenção"},
        {CUSTOAGUA, "Água"},
        {CAGUA, "Água"},
        {CVARIAVEL, "Custo variável"},
        {CREDEELETRICA, "Rede elétrica"},
        {FRC, "Fator de recuperação de capital"},
        {CFIXO, "Custo fixo"},
        {CTOTAL, "Custo Total Anual"},
        {MOBRA, "Mão de obra"},
    }};
    // Must come before the search, which would otherwise find CENERGIA and return the electric
    // motor's label.
    if (diesel && column == CENERGIA)
        return QString::fromUtf8("Combustível");
    for (const auto& [name, label] : labels)
        if (name == column)
            return QString::fromUtf8(label);
    // A column without an entry is shown by its stored name, so a new result column still gets a
    // heading.
    return uiText(column);
}

// The columns the sweep of the motor writes in factor k's rows: the table's result columns, less the
// labour column nothing writes and, for the diesel motor, the demand, consumption and network terms it
// does not have.
std::vector<std::string_view> computedColumns(Factor k, bool diesel) {
    using namespace column;
    std::vector<std::string_view> out;
    const std::vector<ColumnDef>& columns = factorTableColumns(k);
    // Starts at 2 because the first two columns of the definition are not results. The order of
    // the remaining ones is kept and becomes the order of the cost columns in the CSV.
    for (std::size_t i = 2; i < columns.size(); ++i) {
        const std::string_view name = columns[i].name;
        if (name == MOBRA)
            continue;
        // CENERGIA is kept for diesel, where costLabel gives it the fuel's label.
        if (diesel && (name == DANUAL || name == CANUAL || name == CREDEELETRICA))
            continue;
        out.push_back(name);
    }
    return out;
}

// One input per caption, in the order given. The heading may be empty when the caller wants just
// the inputs, as tariffGroup does for the discount.
ReportInputGroup group(const Table& table, const QString& heading, const std::vector<Caption>& captions) {
    ReportInputGroup g{heading, {}};
    for (const Caption& c : captions)
        g.inputs.push_back(ReportInput{c.column, QString::fromUtf8(c.label), QString::fromUtf8(c.unit),
                                       table.asFloat(c.column)});
    return g;
}

ReportInputGroup tariffGroup(const Table& main, Tariff tariff) {
    // Only Green is told apart here; ConventionalA and NotChosen share the captions below and
    // differ in their heading.
    if (tariff == Tariff::Green)
        return group(main, tariffHeading(tariff), greenTariff());
    // Without a tariff chosen the model reads the conventional tariff's consumption value.
    ReportInputGroup g = group(main, tariffHeading(tariff), conventionalTariff());
    // A product other than 0 means that both values are given: 10 * 8 = 80 adds the two inputs, 10
    // * 0 = 0 adds none. The loop's range is a member of a temporary group, which lives until the
    // loop ends, so its inputs can be moved out.
    if (main.asFloat(column::DESC) * main.asFloat(column::HDESC) != 0)
        for (ReportInput& input : group(main, QString(), greenDiscountOutsideItsTariff()).inputs)
            g.inputs.push_back(std::move(input));
    return g;
}

// Every factor but the chosen one, with the value of its table's current row as the sweep reads it. The
// area only divides the electric network's cost: the diesel model does not read it.
ReportInputGroup singleValues(const ProjectTables& project, Factor chosen, bool diesel) {
    ReportInputGroup g{QString::fromUtf8("Variáveis de 1 nível"), {}};
    for (Factor k : allFactors) {
        // The chosen factor is left out because its values are listed as the levels.
        if (k == chosen || (diesel && k == Factor::Area))
            continue;
        // The list is indexed by factorIndex, so its entries must stay in that order; a swapped
        // pair would put a wrong caption on a right value.
        const auto& [label, unit] = factorCaptions[static_cast<std::size_t>(factorIndex(k))];
        const std::string_view column = factorInfo(k).valueColumn;
        g.inputs.push_back(ReportInput{column, QString::fromUtf8(label), QString::fromUtf8(unit),
                                       project.factorTable(k).asFloat(column)});
    }
    return g;
}

// ---- CSV

QString csvField(QString text) {
    // Most texts pass unchanged; quotes are needed when the text holds something a CSV reader
    // would take for the end of a field or line, or a quote itself.
    if (!text.contains(QLatin1Char(';')) && !text.contains(QLatin1Char('"')) &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return text;
    // Doubling comes first, so that the enclosing quotes added next stay single.
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Joins the fields after quoting them one by one; joined first, the separators themselves would
// cause the whole line to be quoted as one field.
QString csvLine(const QStringList& fields) {
    QStringList quoted;
    for (const QString& f : fields)
        quoted << csvField(f);
    return quoted.join(QLatin1Char(';')) + QLatin1Char('\n');
}

// The capital recovery factor has an empty unit and so gets its label without parentheses.
QString withUnit(const QString& label, const QString& unit) {
    return unit.isEmpty() ? label : label + QStringLiteral(" (") + unit + QLatin1Char(')');
}

// Fixed decimals with a leading zero ("0,50"), rounded as the windows round.
QString fixed(double value, int decimals, QChar mark) {
    // Builds the picture from the number of decimals: 2 gives "0.00" and 0 gives "0". The picture
    // is written with a point whatever the mark, which is passed separately.
    std::string picture = "0";
    if (decimals > 0)
        picture += "." + std::string(static_cast<std::size_t>(decimals), '0');
    return formatPicture(value, picture, mark);
}

// Goes by the unit's text, since ReportCost as filled here has no flag for money.
bool isMoney(const ReportCost& cost) {
    return cost.unit.startsWith(QStringLiteral("R$"));
}

// Amounts get two decimals. FRC has no unit and goes out in general notation, as two decimals
// would turn 0,1175 into 0,12.
QString costText(const ReportCost& cost, QChar mark) {
    return isMoney(cost) ? fixed(cost.value, 2, mark) : formatGeneral(cost.value, mark);
}

// The number a cell of the production-increase table shows.
double cellValue(const EvaluationReport& report, int column, int row) {
    // The grid is stored as [column][row]: column 0 holds the productivities from row 1 on, and
    // row 0 of the other columns holds the cost.
    const auto& cells = report.increase.cells;
    // An index outside the grid gives 0, as does a text that does not parse, so the callers can
    // loop up to the nominal size.
    if (column < 0 || static_cast<std::size_t>(column) >= cells.size() ||
        static_cast<std::size_t>(row) >= cells[static_cast<std::size_t>(column)].size())
        return 0;
    // Parsed with the mark the texts were written with, not the one wanted for the output; a
    // different mark could misread "12,50" or fail on it.
    return parseNumber(cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)],
                       report.decimalMark)
        .value_or(0.0);
}

// The level value of column j (1-based) of the production-increase table: a table shorter than the level
// count repeats its last row.
std::optional<double> increaseColumnValue(const EvaluationReport& report, int j) {
    if (report.levels.empty())
        return std::nullopt;
    // With two levels, column 1 takes row 0 and column 4 takes min(4, 2) - 1 = row 1. j must be 1
    // or more, since 0 would wrap around in the unsigned subtraction; the callers count from 1.
    const std::size_t row = std::min(static_cast<std::size_t>(j), report.levels.size()) - 1;
    return report.levels[row].value;
}

// ---- JSON

QString columnName(std::string_view column) {
    return uiText(column);
}

} // namespace

// Gives both the heading of the tariff's input group and the tariff's "nome" in the JSON.
QString tariffHeading(Tariff tariff) {
    switch (tariff) {
    case Tariff::Green:
        return QStringLiteral("Tarifa Verde");
    case Tariff::ConventionalA:
        return QStringLiteral("Tarifa Convencional A");
    case Tariff::NotChosen:
        break;
    }
    return QString::fromUtf8("Tarifa não escolhida");
}

EvaluationReport collectEvaluationReport(const ProjectTables& project, const FactorChoice& choice,
                                         bool diesel, QChar decimalMark) {
    // The rest of the function needs a factor, for its table as well as its captions, so it stops
    // here before anything is read.
    if (!choice.factor)
        throw DatabaseError("Escolha um Fator Variável");
    const Factor k = *choice.factor;
    const Table& main = project.mainTable();

    EvaluationReport r;
    r.projectFile = QFileInfo(main.fileName()).fileName();
    // The moment the report is collected, in local time, and not the moment the stored results
    // were computed.
    r.madeAt = QDateTime::currentDateTime();
    r.diesel = diesel;
    // MOTOR holds the tariff's code. It is not read for diesel, so a tariff left in the project
    // does not reach the report.
    r.tariff = diesel ? Tariff::NotChosen : tariffFromStored(main.asInteger(column::MOTOR));
    r.factor = k;
    const auto& [factorLabel, factorUnit] = factorCaptions[static_cast<std::size_t>(factorIndex(k))];
    r.factorLabel = QString::fromUtf8(factorLabel);
    r.factorUnit = QString::fromUtf8(factorUnit);
    // Kept because the cells of r.increase are written with this mark and cellValue needs it to
    // read them.
    r.decimalMark = decimalMark;

    for (const auto& [heading, captions] : mainWindowGroups())
        r.inputGroups.push_back(group(main, QString::fromUtf8(heading), captions));
    if (diesel) {
        r.inputGroups.push_back(group(main, QStringLiteral("Motor Diesel"), dieselMotor()));
    } else {
        r.inputGroups.push_back(group(main, QString::fromUtf8("Motor elétrico"), electricInstallation()));
        r.inputGroups.push_back(tariffGroup(main, r.tariff));
    }
    r.inputGroups.push_back(singleValues(project, k, diesel));

    const Table& table = project.factorTable(k);
    const std::string_view valueColumn = factorInfo(k).valueColumn;
    const std::vector<std::string_view> computed = computedColumns(k, diesel);
    // With 5 levels asked for and 3 rows shown, 3 are read; a negative choice gives 0 and a report
    // without levels.
    const int rows = std::min(std::max(choice.levels, 0), table.shownRowCount());
    for (int row = 0; row < rows; ++row) {
        ReportLevel level;
        level.number = row + 1;
        // A blank cell becomes 0, here and for the costs below, so a 0 in the report may stand for
        // a value that was not stored.
        level.value = table.shownRowValue(row, valueColumn).value_or(0.0);
        for (std::string_view c : computed) {
            const double value = table.shownRowValue(row, c).value_or(0.0);
            // FRC is the one computed column that is not an amount, hence the empty unit that
            // isMoney later tests.
            level.costs.push_back(ReportCost{c, costLabel(c, diesel),
                                             c == column::FRC ? QString() : QString::fromUtf8(moneyPerYear),
                                             value});
            // The total is held in its own field besides its entry in costs, which saves a search
            // by column name.
            if (c == column::CTOTAL)
                level.totalCost = value;
        }
        r.levels.push_back(std::move(level));
    }

    // Takes the choice as given, not the number of rows read above, so the table may have more
    // columns than the report has levels; increaseColumnValue covers the difference.
    r.increase = buildProductionIncreaseTable(project, choice, decimalMark);
    return r;
}

// The mark for the output is independent of report.decimalMark, because the cells are parsed
// before they are formatted again: "12,50" in the report goes out as "12.50" with a point.
QByteArray resultsCsv(const EvaluationReport& report, QChar decimalMark) {
    QString out;
    const ProductionIncreaseTable& t = report.increase;

    out += csvLine({QStringLiteral("Acréscimo de produção (%)")});
    // After a failure the error's text stands in for the table, and the level costs are still
    // written below.
    if (t.failed) {
        out += csvLine({QStringLiteral("Erro"), t.error});
    } else {
        QStringList heading{QStringLiteral("Produção (kg/ha)")};
        for (int j = 1; j <= t.levels; ++j) {
            const std::optional<double> value = increaseColumnValue(report, j);
            // The unit is repeated with each value, as these headings have no other place for it;
            // without levels the cell is empty.
            heading << (value ? formatGeneral(*value, decimalMark) + QLatin1Char(' ') + report.factorUnit
                              : QString());
        }
        out += csvLine(heading);
        for (int i = 1; i <= productivityRows; ++i) {
            // Column 0 of the grid is the productivity, given to one decimal; the percentages
            // after it get two.
            QStringList row{fixed(cellValue(report, 0, i), 1, decimalMark)};
            for (int j = 1; j <= t.levels; ++j)
                row << fixed(cellValue(report, j, i), 2, decimalMark);
            out += csvLine(row);
        }
    }

    out += QLatin1Char('\n');
    QStringList heading{QString::fromUtf8("Nível"), withUnit(report.factorLabel, report.factorUnit)};
    // The first level can supply the headings because the levels share one list of computed
    // columns in the same order. Without levels the line has its first two headings alone.
    if (!report.levels.empty())
        for (const ReportCost& cost : report.levels.front().costs)
            heading << withUnit(cost.label, cost.unit);
    out += csvLine(heading);
    for (const ReportLevel& level : report.levels) {
        QStringList row{QString::number(level.number), formatGeneral(level.value, decimalMark)};
        for (const ReportCost& cost : level.costs)
            row << costText(cost, decimalMark);
        out += csvLine(row);
    }
    // The UTF-8 byte-order mark goes before the converted text, as its first three bytes.
    return QByteArrayLiteral("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray evaluationJson(const EvaluationReport& report) {
    QJsonObject root;
    root[QStringLiteral("arquivo")] = report.projectFile;
    // With the offset, so that the moment is the same read anywhere.
    root[QStringLiteral("data")] =
        report.madeAt.toOffsetFromUtc(report.madeAt.offsetFromUtc()).toString(Qt::ISODate);
    root[QStringLiteral("motor")] = report.diesel ? QStringLiteral("diesel") : QStringLiteral("eletrico");
    // For diesel the key is still written, with null, so a reader finds it for both motors.
    if (report.diesel) {
        root[QStringLiteral("tarifa")] = QJsonValue::Null;
    } else {
        root[QStringLiteral("tarifa")] = QJsonObject{{QStringLiteral("codigo"), storedValue(report.tariff)},
                                                     {QStringLiteral("nome"), tariffHeading(report.tariff)}};
    }
    root[QStringLiteral("fator")] =
        QJsonObject{{QStringLiteral("indice"), factorIndex(report.factor)},
                    {QStringLiteral("coluna"), columnName(factorInfo(report.factor).valueColumn)},
                    {QStringLiteral("rotulo"), report.factorLabel},
                    {QStringLiteral("unidade"), report.factorUnit}};

    QJsonArray groups;
    for (const ReportInputGroup& g : report.inputGroups) {
        QJsonArray inputs;
        for (const ReportInput& input : g.inputs)
            inputs.append(QJsonObject{{QStringLiteral("coluna"), columnName(input.column)},
                                      {QStringLiteral("rotulo"), input.label},
                                      {QStringLiteral("unidade"), input.unit},
                                      {QStringLiteral("valor"), input.value}});
        groups.append(QJsonObject{{QStringLiteral("grupo"), g.heading}, {QStringLiteral("valores"), inputs}});
    }
    root[QStringLiteral("entradas")] = groups;

    QJsonArray levels;
    for (const ReportLevel& level : report.levels) {
        // The costs join "nivel" and "valor" in one object, keyed by column name and not by label,
        // so CENERGIA is the key for both motors although its label differs.
        QJsonObject o{{QStringLiteral("nivel"), level.number}, {QStringLiteral("valor"), level.value}};
        for (const ReportCost& cost : level.costs)
            o[columnName(cost.column)] = cost.value;
        levels.append(o);
    }
    root[QStringLiteral("niveis")] = levels;

    const ProductionIncreaseTable& t = report.increase;
    // Read back from the grid's texts, so these are the productivities as rounded for display.
    QJsonArray productivities;
    for (int i = 1; i <= productivityRows; ++i)
        productivities.append(cellValue(report, 0, i));
    QJsonObject increase{{QStringLiteral("produtividades"), productivities}};
    // "erro" replaces "niveis" after a failure, while the productivities are given either way.
    if (t.failed) {
        increase[QStringLiteral("erro")] = t.error;
    } else {
        QJsonArray columns;
        // Runs to the nominal number of columns; a cell that is absent or does not parse is
        // written as 0 through cellValue.
        for (int j = 1; j <= t.levels; ++j) {
            QJsonArray percentages;
            for (int i = 1; i <= productivityRows; ++i)
                percentages.append(cellValue(report, j, i));
            // Without levels this is empty and is written as null, unlike the cell numbers, which
            // fall back to 0.
            const std::optional<double> value = increaseColumnValue(report, j);
            columns.append(QJsonObject{{QStringLiteral("nivel"), j},
                                       {QStringLiteral("valor"), value ? QJsonValue(*value) : QJsonValue()},
                                       {QStringLiteral("custoTotal"), cellValue(report, j, 0)},
                                       {QStringLiteral("percentuais"), percentages}});
        }
        increase[QStringLiteral("niveis")] = columns;
    }
    root[QStringLiteral("acrescimoProducao")] = increase;
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace jaravel
