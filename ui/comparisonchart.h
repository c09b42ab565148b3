// The chart of a comparison of scenarios: the total annual cost of each scenario over the chosen factor's
// levels, a line a scenario told apart by its colour, its dashes and its points, with a legend. Drawn with
// the painter alone, so Simular needs none of the chart libraries.
#pragma once

#include "results/comparescenarios.h"

#include <QWidget>

#include <optional>
#include <utility>

namespace jaravel {

class ComparisonChart : public QWidget {
    Q_OBJECT
public:
    explicit ComparisonChart(QChar mark, QWidget* parent = nullptr);

    void showComparison(const ScenarioComparison& comparison);
    // The lines drawn: a scenario's name, for every scenario evaluated.
    QStringList lineNames() const;
    // The cost axis, bottom and top (R$/ha/ano): from zero, or from below the lowest total when one is
    // negative, to a little above the highest. Empty without totals.
    std::optional<std::pair<double, double>> costAxis() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QChar mark_;
    ScenarioComparison comparison_;
};

} // namespace jaravel
