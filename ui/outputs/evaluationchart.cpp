#include "ui/outputs/evaluationchart.h"

#include "costmodel/numberformat.h"

#include <QCategoryAxis>
#include <QChart>
#include <QGraphicsLayout>
#include <QLegend>
#include <QLineSeries>
#include <QLocale>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace jaravel {

namespace {

constexpr std::array<QRgb, EvaluationChart::SeriesCount> seriesColours = {
    qRgb(255, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 0, 0),   qRgb(0, 0, 255), qRgb(43, 58, 85),
    qRgb(128, 128, 128), qRgb(255, 0, 255), qRgb(0, 128, 128), qRgb(0, 0, 128), qRgb(255, 255, 0),
};

constexpr std::array<Qt::PenStyle, 5> seriesPenStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                         Qt::DashDotLine, Qt::DashDotDotLine};

} // namespace

EvaluationChart::EvaluationChart(Look look, QObject* parent) : QObject(parent), look_(look) {
    chart_ = new QChart();
    chart_->legend()->setAlignment(Qt::AlignBottom);
    // Each level's mark in the legend is a piece of its line, dashes and points as drawn.
    chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(look == Look::Report ? QLocale(QLocale::Portuguese, QLocale::Brazil) : QLocale());
    chart_->setBackgroundRoundness(0);
    // The background fills the whole control, as the gradient is the chart's own.
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setMargins(QMargins(6, 6, 30, 6)); // room for the last label of the bottom axis
    QLinearGradient gradient(0, 0, 0, 1);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, Qt::white);
    gradient.setColorAt(1, QColor(220, 220, 184));
    chart_->setBackgroundBrush(gradient);
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setStyleHint(QFont::SansSerif);
    titleFont.setPointSize(8);
    titleFont.setBold(true);
    chart_->setTitleFont(titleFont);
    chart_->setTitleBrush(Qt::black);

    axisX_ = new QCategoryAxis();
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_->setTitleText(QStringLiteral("Produção de Palmito de Primeira (kg/ha)"));
    axisY_ = new QValueAxis();
    axisY_->setTitleText(QStringLiteral("Acréscimo de produção (%)"));
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);

    for (int j = 1; j <= SeriesCount; ++j) {
        SeriesData& s = data(j);
        // Owned by this object while inactive; the chart holds only the active ones.
        s.line = new QLineSeries(this);
        s.line->setObjectName(QStringLiteral("series%1").arg(j));
        QPen pen(seriesColour(j));
        pen.setWidth(2);
        pen.setStyle(seriesPenStyle(j));
        s.line->setPen(pen);
        s.line->setPointsVisible(seriesPointsShown(j));
        s.line->setMarkerSize(6);
        s.line->setPointLabelsVisible(false);
    }

    // The legend keeps the height of its row of levels also while it lists none, so that an empty chart
    // has its axes where a drawn one has them. The height is that of a legend listing one series.
    {
        QLineSeries probe;
        probe.setName(QStringLiteral("0"));
        chart_->addSeries(&probe);
        const qreal rowHeight = chart_->legend()->effectiveSizeHint(Qt::PreferredSize).height();
        chart_->removeSeries(&probe);
        chart_->legend()->setMinimumHeight(rowHeight);
    }

    setChartTitle(QString());
    updateAxes();
}

// A chart put in a scene goes with the scene; one that never was goes with this object.
EvaluationChart::~EvaluationChart() {
    if (chart_ && !chart_->scene())
        delete chart_.data();
}

EvaluationChart::SeriesData& EvaluationChart::data(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return series_[static_cast<std::size_t>(j - 1)];
}

const EvaluationChart::SeriesData& EvaluationChart::data(int j) const {
    return const_cast<EvaluationChart*>(this)->data(j);
}

QLineSeries* EvaluationChart::series(int j) const {
    return data(j).line;
}

QColor EvaluationChart::seriesColour(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return QColor(seriesColours[static_cast<std::size_t>(j - 1)]);
}

Qt::PenStyle EvaluationChart::seriesPenStyle(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return seriesPenStyles[static_cast<std::size_t>(j - 1) % seriesPenStyles.size()];
}

bool EvaluationChart::seriesPointsShown(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return j > static_cast<int>(seriesPenStyles.size());
}

void EvaluationChart::activateSeries(int j) {
    SeriesData& s = data(j);
    if (s.active)
        return;
    s.active = true;
    attachActiveSeries();
    updateAxes();
}

bool EvaluationChart::isSeriesActive(int j) const {
    return data(j).active;
}

// The chart draws and lists only the active series, in the order Series1..Series10 whatever the order in
// which they were activated.
void EvaluationChart::attachActiveSeries() {
    for (SeriesData& s : series_) {
        if (s.line->chart()) {
            // The chart hands a removed series back without a parent: keep it owned by this object.
            chart_->removeSeries(s.line);
            s.line->setParent(this);
        }
    }
    for (SeriesData& s : series_) {
        if (!s.active)
            continue;
        chart_->addSeries(s.line);
        s.line->attachAxis(axisX_);
        s.line->attachAxis(axisY_);
    }
}

void EvaluationChart::clearSeries(int j) {
    SeriesData& s = data(j);
    s.line->clear();
    s.labels.clear();
    s.colours.clear();
    updateAxes();
}

void EvaluationChart::setSeriesTitle(int j, const QString& title) {
    data(j).line->setName(title);
}

void EvaluationChart::addPoint(int j, double x, double y, const QString& label, const QColor& colour) {
    SeriesData& s = data(j);
    const QList<QPointF> points = s.line->points();
    // After the last point of equal x, so that equal x values keep the order in which they came.
    const auto at = std::upper_bound(points.begin(), points.end(), x,
                                     [](double value, const QPointF& p) { return value < p.x(); });
    const auto index = static_cast<std::size_t>(at - points.begin());
    s.line->insert(static_cast<int>(index), QPointF(x, y));
    s.labels.insert(s.labels.begin() + static_cast<std::ptrdiff_t>(index), label);
    s.colours.insert(s.colours.begin() + static_cast<std::ptrdiff_t>(index), colour);
    updateAxes();
}

QStringList EvaluationChart::pointLabels(int j) const {
    const SeriesData& s = data(j);
    return QStringList(s.labels.begin(), s.labels.end());
}

void EvaluationChart::setChartTitle(const QString& title) {
    title_ = title;
    // Without a title the chart keeps the room of one, so that the plot stays where a titled one has it.
    chart_->setTitle(title.isEmpty() ? QStringLiteral(" ") : title);
}

// Both axes follow the points shown; the bottom axis shows the points' label texts at their x positions.
void EvaluationChart::updateAxes() {
    std::map<double, QString> labels;
    double minY = 0, maxY = 0;
    bool any = false;
    for (const SeriesData& s : series_) {
        if (!s.active)
            continue;
        const QList<QPointF> points = s.line->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF& p = points[i];
            labels.emplace(p.x(), s.labels[static_cast<std::size_t>(i)]);
            minY = any ? std::min(minY, p.y()) : p.y();
            maxY = any ? std::max(maxY, p.y()) : p.y();
            any = true;
        }
    }

    for (const QString& label : axisX_->categoriesLabels())
        axisX_->remove(label);
    if (labels.empty()) {
        // The chart lays out a bottom axis only when it has a category: without one the axis line is not
        // drawn and its title stays in the top left corner. One blank category keeps the axis in place.
        axisX_->setStartValue(0);
        axisX_->append(QStringLiteral(" "), 1);
        axisX_->setRange(0, 1);
        axisY_->setRange(0, 1);
        return;
    }
    const double minX = labels.begin()->first;
    const double maxX = labels.rbegin()->first;
    axisX_->setStartValue(minX);
    QStringList used;
    for (const auto& [x, label] : labels) {
        // An axis category needs a label of its own; a repeated text is shown once.
        if (used.contains(label))
            continue;
        used << label;
        axisX_->append(label, x);
    }
    if (minX < maxX)
        axisX_->setRange(minX, maxX);
    else
        axisX_->setRange(minX - 1, maxX + 1);
    if (minY < maxY) {
        axisY_->setRange(minY, maxY);
        axisY_->applyNiceNumbers();
    } else {
        const double margin = std::max(1.0, std::abs(minY) * 0.1);
        axisY_->setRange(minY - margin, maxY + margin);
    }
}

// The whole chart at once: the series the table reached attached in one go, each filled with one call, the
// axes set once at the end (adding points one by one would lay the axes out again for every point).
void EvaluationChart::draw(const EvaluationRecord& record, NumberStyle numbers) {
    const ProductionIncrease& table = record.increase;
    const int done = record.factor ? std::min(table.columnsDone, SeriesCount) : 0;
    // The chart lists the levels this table reached and no others: what an earlier drawing of the same
    // evaluation drew goes, also when this one failed.
    bool changed = false;
    for (int j = 1; j <= SeriesCount; ++j) {
        SeriesData& s = data(j);
        changed = changed || s.active != (j <= done);
        s.active = j <= done;
        s.labels.clear();
        s.colours.clear();
    }
    if (changed)
        attachActiveSeries();
    for (int j = 1; j <= SeriesCount; ++j) {
        SeriesData& s = data(j);
        if (j > done) {
            s.line->clear();
            continue;
        }
        s.line->setName(seriesTitle(record, j, numbers.mark));
        if (table.failed) {
            s.line->clear();
            continue;
        }
        // Kept sorted by x; equal x values keep the order in which they came.
        const std::vector<double>& percentages = table.columns[static_cast<std::size_t>(j - 1)].percentages;
        std::vector<std::pair<double, double>> points;
        for (std::size_t i = 0; i < percentages.size() && i < table.productivities.size(); ++i)
            points.emplace_back(table.productivities[i], percentages[i]);
        std::stable_sort(points.begin(), points.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        QList<QPointF> line;
        line.reserve(static_cast<qsizetype>(points.size()));
        for (const auto& [x, y] : points) {
            line.append(QPointF(x, y));
            s.labels.push_back(look_ == Look::Report
                                   ? formatProductivityGrouped(x, numbers.mark)
                                   : formatProductivity(x, numbers.mark, LeadingZero::Left));
            s.colours.push_back(seriesColour(j));
        }
        s.line->replace(line);
    }
    setChartTitle(record.chartTitle);
    updateAxes();
}

} // namespace jaravel
