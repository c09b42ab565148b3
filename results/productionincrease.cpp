#include "productionincrease.h"

#include "columns.h"
#include "numberformat.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace jaravel {

namespace {

// Every number that enters a later step is the one its text shows: parse what was just written.
double shown(const QString& text, QChar separator) {
    return parseNumber(text, separator).value_or(0.0);
}

} // namespace

QString seriesTitle(Factor k, double levelValue, QChar decimalSeparator) {
    return QLatin1Char(' ') + formatGeneral(levelValue, decimalSeparator) + uiText(factorInfo(k).unitSuffix);
}

ProductionIncreaseTable buildProductionIncreaseTable(const ProjectTables& project, const FactorChoice& choice,
                                                     QChar decimalSeparator) {
    ProductionIncreaseTable r;
    r.levels = std::max(choice.levels, 0);
    r.cells.assign(static_cast<std::size_t>(r.levels) + 1,
                   std::vector<QString>(static_cast<std::size_t>(productivityRows) + 1));
    auto cell = [&](int column, int row) -> QString& {
        return r.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    };

    const Table& main = project.mainTable();
    const double prodMin = main.asFloat(column::PRODMI);
    const double prodMax = main.asFloat(column::PRODMA);
    const double price = main.asFloat(column::PPAL);
    const double profitability = main.asFloat(column::LUC);

    // The ladder: each row from PRODMI and its own multiple of the unrounded step.
    cell(0, 0) = QString::fromUtf8(cornerText);
    const double step = (prodMax - prodMin) * 0.2;
    cell(0, 1) = formatPicture(prodMin, pictureProductivity, decimalSeparator);
    for (int i = 2; i <= productivityRows; ++i)
        cell(0, i) = formatPicture(prodMin + (i - 1) * step, pictureProductivity, decimalSeparator);
    if (!choice.factor)
        return r;
    const Factor k = *choice.factor;

    r.series.resize(static_cast<std::size_t>(r.levels));
    const Table& table = project.factorTable(k);
    const std::string_view valueColumn = factorInfo(k).valueColumn;
    // Level j reads row j; a table shorter than the level count repeats its last row. Rows are read as the
    // user sees them, a value typed and not yet stored included, and no cursor moves.
    const int rows = table.shownRowCount();
    auto rowOf = [rows](int j) { return std::min(j - 1, rows - 1); };
    auto rowValue = [&](int j, std::string_view column) {
        return rows > 0 ? table.shownRowValue(rowOf(j), column).value_or(0.0) : 0.0;
    };
    for (int j = 1; j <= r.levels; ++j) {
        r.lastRow = rows > 0 ? rowOf(j) : -1;
        cell(j, 0) = formatPicture(rowValue(j, column::CTOTAL), pictureCost, decimalSeparator);
        const double cost = shown(cell(j, 0), decimalSeparator);
        for (int i = 1; i <= productivityRows; ++i) {
            const double productivity = shown(cell(0, i), decimalSeparator);
            const double income = price * productivity * 0.01;
            const double denominator = profitability * income;
            if (denominator == 0) {
                r.failed = true;
                r.error = cost == 0
                              ? QStringLiteral("Erro de ponto flutuante: operação inválida (0/0) no "
                                               "aumento de produção.")
                              : QStringLiteral("Erro de ponto flutuante: divisão por zero no aumento de "
                                               "produção (lucratividade, preço ou produtividade igual a 0).");
                return r;
            }
            const double percentage = cost / denominator * 100;
            if (!std::isfinite(percentage)) {
                r.failed = true;
                r.error = QStringLiteral("Erro de ponto flutuante: estouro no aumento de produção.");
                return r;
            }
            cell(j, i) = formatPicture(percentage, picturePercentage, decimalSeparator);
        }
        r.series[static_cast<std::size_t>(j - 1)].title =
            seriesTitle(k, rowValue(j, valueColumn), decimalSeparator);
        r.columnsDone = j;
        // A walk of the rows in step with the columns would now stand on the next row, when there is one.
        if (rows > 0)
            r.lastRow = std::min(j, rows - 1);
    }

    r.chartTitle = uiText(factorInfo(k).chartTitle);
    for (int j = 1; j <= r.levels; ++j) {
        auto& points = r.series[static_cast<std::size_t>(j - 1)].points;
        for (int i = 1; i <= productivityRows; ++i)
            points.push_back(SeriesPoint{shown(cell(0, i), decimalSeparator),
                                         shown(cell(j, i), decimalSeparator), cell(0, i)});
    }
    return r;
}

} // namespace jaravel
