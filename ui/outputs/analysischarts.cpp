/*
 * Fills a QChart handed in by the caller with one of two pictures of the annual cost: its parts
 * stacked for each level of a factor, or the change each input causes when lowered and raised.
 * Both drawings run the same course: empty the chart, set locale and title, stop there if there is
 * no data, then build bar sets, series and axes while tracking the lowest and highest value for
 * the value axis. No state is kept between calls, so a chart can be redrawn with other data or
 * another decimal mark.
 */
#include "ui/outputs/analysischarts.h"

#include "costmodel/numberformat.h"
#include "project/factors.h"
#include "ui/look/uistyle.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QHorizontalBarSeries>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>
#include <array>
#include <cmath>

namespace jaravel {

namespace {

// The parts of the cost, one colour each in the stacked bars.
constexpr std::array<QRgb, 6> partColours = {
    qRgb(70, 130, 180), qRgb(230, 159, 0),   qRgb(0, 158, 115),
    qRgb(86, 180, 233), qRgb(204, 121, 167), qRgb(128, 128, 128),
};

// A value axis over [low, high] with some room, never a flat range.
void setRange(QValueAxis* axis, double low, double high) {
    // An axis is only ever given finite numbers: what an analysis could not work out is not drawn.
    if (!std::isfinite(low) || !std::isfinite(high) || !(low <= high)) {
        // NaN, infinite or reversed bounds fall back to 0..1, so the arithmetic below works on
        // finite numbers.
        low = 0;
        high = 1;
    }
    // 0..200 gets 10 of room on each side, giving -10..210 before the rounding to nice ticks.
    double room = (high - low) * 0.05;
    // Equal bounds leave no room to scale: 0..0 becomes -1..1, and 100..100 becomes 95..105.
    if (room <= 0)
        room = std::max(std::abs(high) * 0.05, 1.0);
    axis->setRange(low - room, high + room);
    axis->applyNiceNumbers();
}

} // namespace

// Only the comma selects the Brazilian locale; any other mark gets the C locale, which writes a
// point.
QLocale chartLocale(NumberStyle numbers) {
    return numbers.mark == brazilianNumbers.mark ? QLocale(QLocale::Portuguese, QLocale::Brazil)
                                                 : QLocale::c();
}

// The series go first, while their axes still exist. removeAxis hands ownership back to the
// caller, hence the delete.
void clearChart(QChart* chart) {
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
}

QString factorAxisTitle(Factor k) {
    const QString unit = uiText(factorInfo(k).unit);
    const QString caption = uiText(factorInfo(k).caption);
    return unit.isEmpty() ? caption : caption + QStringLiteral(" (") + unit + QLatin1Char(')');
}

QString levelCategory(Factor k, double value, QChar mark) {
    const QString unit = uiText(factorInfo(k).unit);
    const QString shown = formatGeneral(value, mark);
    return unit.isEmpty() ? shown : shown + QLatin1Char(' ') + unit;
}

// Parts are matched between levels by position: caption and colour come from the first level, so
// every level must list its parts in the same order. Without levels the chart keeps its title
// alone.
void drawCompositionChart(QChart* chart, const CostComposition& c, QChar mark) {
    clearChart(chart);
    chart->setLocale(chartLocale(mark));
    chart->setTitle(uiText(compositionTitle));
    if (c.levels.empty())
        return;
    auto* series = new QStackedBarSeries();
    QStringList categories;
    for (const LevelComposition& level : c.levels)
        categories << levelCategory(c.factor, level.value, mark);
    double low = 0, high = 0;
    for (std::size_t p = 0; p < c.levels.front().parts.size(); ++p) {
        auto* set = new QBarSet(c.levels.front().parts[p].caption);
        // The part's enum value indexes partColours, so a new part needs a colour there too.
        set->setColor(QColor(partColours[static_cast<std::size_t>(c.levels.front().parts[p].part)]));
        // A level with fewer parts adds 0, which keeps each set as long as the category list.
        for (const LevelComposition& level : c.levels)
            set->append(p < level.parts.size() ? level.parts[p].shown : 0);
        series->append(set);
    }
    // Negative parts stack downwards from zero and the others upwards, so each sign is summed
    // apart: 100, 50 and -20 reach from -20 to 150.
    for (const LevelComposition& level : c.levels) {
        double below = 0, above = 0;
        for (const ShownPart& part : level.parts)
            (part.shown < 0 ? below : above) += part.shown;
        low = std::min(low, below);
        high = std::max(high, above);
    }
    chart->addSeries(series);
    auto* axisX = new QBarCategoryAxis();
    // The axis holds each category once, so levels need distinct texts to stay aligned with their
    // bars.
    axisX->append(categories);
    axisX->setTitleText(factorAxisTitle(c.factor));
    auto* axisY = new QValueAxis();
    axisY->setTitleText(QStringLiteral("R$/ha/ano"));
    chart->addAxis(axisX, Qt::AlignBottom);
    chart->addAxis(axisY, Qt::AlignLeft);
    series->attachAxis(axisX);
    series->attachAxis(axisY);
    // Parts are costs: the axis starts at 0 unless a part is below it.
    const double top = high * 1.05;
    // A top of 150 becomes 157.5; when all parts are 0 the axis runs 0..1 instead of being flat.
    axisY->setRange(low, high > low && std::isfinite(top) ? top : low + 1);
    axisY->applyNiceNumbers();
}

// Expects the effects sorted with the largest change first, since it charts the leading ones.
void drawSensitivityChart(QChart* chart, const Sensitivity& s, QChar mark) {
    clearChart(chart);
    chart->setLocale(chartLocale(mark));
    chart->setTitle(
        s.effects.size() > chartedEffects
            ? QStringLiteral("Variação do custo total anual: os %1 valores que mais pesam (a tabela traz "
                             "todos)")
                  .arg(chartedEffects)
            : QStringLiteral("Variação do custo total anual"));
    if (s.effects.empty())
        return;
    const QString percent = formatGeneral(s.percent, mark);
    auto* lowered = new QBarSet(QStringLiteral("Valor reduzido em %1 %").arg(percent));
    auto* raised = new QBarSet(QStringLiteral("Valor aumentado em %1 %").arg(percent));
    lowered->setColor(QColor(70, 130, 180));
    raised->setColor(QColor(230, 159, 0));
    // The category axis draws its first category at the bottom: the largest change goes last, on top.
    QStringList categories;
    double low = 0, high = 0;
    const std::size_t charted = std::min(s.effects.size(), chartedEffects);
    // Walks the leading effects backwards: with three charted out of five, it visits indexes 2, 1,
    // 0.
    for (auto e = s.effects.rend() - static_cast<std::ptrdiff_t>(charted); e != s.effects.rend(); ++e) {
        categories << e->caption;
        // A change that has no value is drawn as 0, so both sets keep one entry per category.
        const double down = e->loweredChange.value_or(0);
        const double up = e->raisedChange.value_or(0);
        lowered->append(down);
        raised->append(up);
        low = std::min({low, down, up});
        high = std::max({high, down, up});
    }
    auto* series = new QHorizontalBarSeries();
    series->append(lowered);
    series->append(raised);
    chart->addSeries(series);
    auto* axisY = new QBarCategoryAxis();
    axisY->append(categories);
    // The inputs are named whole, in a smaller face, one a bar.
    axisY->setTruncateLabels(false);
    axisY->setLabelsFont(sansFont(7));
    auto* axisX = new QValueAxis();
    axisX->setTitleText(QStringLiteral("R$/ha/ano"));
    chart->addAxis(axisY, Qt::AlignLeft);
    chart->addAxis(axisX, Qt::AlignBottom);
    series->attachAxis(axisY);
    series->attachAxis(axisX);
    setRange(axisX, low, high);
}

} // namespace jaravel
