// The chart of an evaluation: one line per level of the chosen factor, the production increase (%) against
// the base productivity. The chart window shows one, the report draws one on its first page; both make it
// and draw the record in it here, so that they draw the same chart.
#pragma once

#include "results/evaluationrecord.h"
#include "ui/numberstyle.h"

#include <QChart>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class QCategoryAxis;
class QLineSeries;
class QValueAxis;

namespace jaravel {

class EvaluationChart : public QObject {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 10;

    // Where the chart is shown. The window writes the axis numbers in the language the program runs in and
    // labels the productivities as the results window's grid does; the report is Brazilian whatever the
    // language, and labels the productivities as a reader writes them ("1.000").
    enum class Look { Window, Report };

    // An empty chart: its title's room, both axes and the legend's row laid out as a drawn chart has them.
    // The chart belongs to this object until it is put in a scene (a QChartView's), which then owns it.
    explicit EvaluationChart(Look look, QObject* parent = nullptr);
    ~EvaluationChart() override;

    // Draws an evaluation's record: series j for column j of its production-increase table, titled, with its
    // points (the productivities and the percentages the record holds; each point labelled with its
    // productivity, in `numbers`) when the table was worked out completely. A failed table leaves the
    // columns done titled and empty, no title and no points: the chart keeps its layout (title room, axes,
    // legend row), empty. A record without a factor draws nothing.
    void draw(const EvaluationRecord& record, NumberStyle numbers);

    QChart* chart() const { return chart_; }
    QCategoryAxis* bottomAxis() const { return axisX_; }
    QValueAxis* leftAxis() const { return axisY_; }

    // Series1..Series10; j counts from 1, series j belongs to level j.
    QLineSeries* series(int j) const;
    static QColor seriesColour(int j);
    // Lines told apart by more than their colour: series 1..5 solid, dashed, dotted, dash-dot and
    // dash-dot-dot, series 6..10 the same five with their points drawn; the legend draws each line's style.
    static Qt::PenStyle seriesPenStyle(int j);
    static bool seriesPointsShown(int j);

    void activateSeries(int j);
    bool isSeriesActive(int j) const;
    void clearSeries(int j);
    void setSeriesTitle(int j, const QString& title);
    // Inserted at its x position: a series keeps its points sorted by x.
    void addPoint(int j, double x, double y, const QString& label, const QColor& colour);
    // The label texts of series j's points, in x order.
    QStringList pointLabels(int j) const;
    void setChartTitle(const QString& title);
    QString chartTitle() const { return title_; }
    // Both axes laid out again for the points shown.
    void updateAxes();

private:
    struct SeriesData {
        QLineSeries* line = nullptr;
        bool active = false;
        std::vector<QString> labels; // parallel to the line's points
        std::vector<QColor> colours; // parallel to the line's points
    };
    SeriesData& data(int j);
    const SeriesData& data(int j) const;
    void attachActiveSeries();

    const Look look_;
    QPointer<QChart> chart_;
    QCategoryAxis* axisX_;
    QValueAxis* axisY_;
    std::array<SeriesData, SeriesCount> series_;
    QString title_;
};

} // namespace jaravel
