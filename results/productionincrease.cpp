#include "productionincrease.h"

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

QString fromView(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

QString seriesTitle(FactorKind k, double levelValue, QChar decimalSeparator) {
    return QLatin1Char(' ') + formatGeneral(levelValue, decimalSeparator) +
           fromView(factorInfo(k).unitSuffix);
}

ProductionIncreaseTable buildProductionIncreaseTable(TFContainer& project, FactorKind k, int levelCount,
                                                     QChar decimalSeparator) {
    ProductionIncreaseTable r;
    r.levels = std::max(levelCount, 0);
    r.cells.assign(static_cast<std::size_t>(r.levels) + 1,
                   std::vector<QString>(static_cast<std::size_t>(productivityRows) + 1));
    auto cell = [&](int column, int row) -> QString& {
        return r.cells[static_cast<std::size_t>(column)][static_cast<std::size_t>(row)];
    };

    const Table& main = project.Table1;
    const double prodMin = main.asFloat("PRODMI");
    const double prodMax = main.asFloat("PRODMA");
    const double price = main.asFloat("PPAL");
    const double profitability = main.asFloat("LUC");

    // The ladder: each row from PRODMI and its own multiple of the unrounded step.
    cell(0, 0) = QString::fromUtf8(cornerText);
    const double step = (prodMax - prodMin) * 0.2;
    cell(0, 1) = formatPicture(prodMin, pictureProductivity, decimalSeparator);
    for (int i = 2; i <= productivityRows; ++i)
        cell(0, i) = formatPicture(prodMin + (i - 1) * step, pictureProductivity, decimalSeparator);
    if (!isFactor(k))
        return r;

    r.series.resize(static_cast<std::size_t>(r.levels));
    Table& table = project.factorTable(k);
    const std::string valueColumn(factorInfo(k).valueColumn);
    table.first();
    for (int j = 1; j <= r.levels; ++j) {
        cell(j, 0) = formatPicture(table.asFloat("CTOTAL"), pictureCost, decimalSeparator);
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
            seriesTitle(k, table.asFloat(valueColumn), decimalSeparator);
        r.columnsDone = j;
        // Moving from the last record marks the end and keeps that record: the remaining columns repeat it.
        if (!table.eof())
            table.next();
    }

    r.chartTitle = fromView(factorInfo(k).chartTitle);
    for (int j = 1; j <= r.levels; ++j) {
        auto& points = r.series[static_cast<std::size_t>(j - 1)].points;
        for (int i = 1; i <= productivityRows; ++i)
            points.push_back(SeriesPoint{shown(cell(0, i), decimalSeparator),
                                         shown(cell(j, i), decimalSeparator), cell(0, i)});
    }
    return r;
}

} // namespace jaravel
