// The charts of two analyses, drawn into a chart given to them: the cost's parts as stacked bars and what
// weighs most as a tornado. The analysis window draws them in its views and the report on its pages, so
// both show the same bars.
#pragma once

#include "results/analysis.h"

#include "ui/numberstyle.h"

#include <QChar>
#include <QLocale>

class QChart;

namespace jaravel {

// Empties `chart` (its series and axes go) and draws each level's total split in its parts, stacked, the
// level values on the x axis written with `mark`, the axis of R$/ha/ano from 0 unless a part is below it.
// Nothing is drawn for a composition without levels.
void drawCompositionChart(QChart* chart, const CostComposition& composition, QChar mark);

// Empties `chart` and draws the tornado: for each input the change of the level's total when it is
// lowered and when it is raised, the largest change on top, at most chartedEffects inputs (the title says
// so when the table lists more). Nothing but the title for a sensitivity without effects.
void drawSensitivityChart(QChart* chart, const Sensitivity& sensitivity, QChar mark);

// The tornado draws the inputs that weigh most; the table lists every one.
inline constexpr std::size_t chartedEffects = 10;

// The locale a chart writes its axis numbers with: the decimal mark of the tables beside it.
QLocale chartLocale(NumberStyle numbers);
// The chart emptied for another drawing: its series and axes go.
void clearChart(QChart* chart);

// A factor's level as a chart's category: "4 mm/dia".
QString levelCategory(Factor k, double value, QChar mark);
// A factor's axis title: "Evapotranspiração (mm/dia)".
QString factorAxisTitle(Factor k);

} // namespace jaravel
