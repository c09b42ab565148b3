/*
 * Draws a widget comparing scenarios as lines: cost upwards, the levels of one factor across, a
 * legend at the right. showComparison stores the comparison and asks for a repaint; paintEvent
 * then works out the whole drawing again from the stored data and the widget's current size.
 * costAxis gives the range of costs and lineNames the legend's texts, both needed before the plot
 * rectangle can be placed. A scenario's place in the comparison picks its colour, dash style and
 * mark.
 */
#include "ui/comparisonchart.h"

#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace jaravel {

namespace {

constexpr std::array<QRgb, 8> lineColours = {qRgb(0, 0, 0),     qRgb(255, 0, 0),    qRgb(0, 128, 0),
                                             qRgb(0, 0, 255),   qRgb(128, 0, 0),    qRgb(255, 0, 255),
                                             qRgb(0, 128, 128), qRgb(128, 128, 128)};
constexpr std::array<Qt::PenStyle, 5> lineStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                                    Qt::DashDotDotLine};

QPen linePen(std::size_t i) {
    QPen pen(QColor(lineColours[i % lineColours.size()]), 2);
    pen.setStyle(lineStyles[i % lineStyles.size()]);
    return pen;
}

// A point's mark: a square, a circle, a triangle, a diamond, one after the other.
void drawMark(QPainter& p, QPointF at, std::size_t i) {
    const double r = 3.5;
    // A solid pen rather than linePen(), as dashes would break up an outline only 7 pixels wide.
    // The caller's pen is replaced and must be set again afterwards.
    p.setPen(QPen(QColor(lineColours[i % lineColours.size()]), 1.5));
    switch (i % 4) {
    case 0:
        p.drawRect(QRectF(at.x() - r, at.y() - r, 2 * r, 2 * r));
        break;
    case 1:
        p.drawEllipse(at, r, r);
        break;
    case 2:
        p.drawPolygon(QPolygonF({at + QPointF(0, -r), at + QPointF(r, r), at + QPointF(-r, r)}));
        break;
    default:
        p.drawPolygon(
            QPolygonF({at + QPointF(0, -r), at + QPointF(r, 0), at + QPointF(0, r), at + QPointF(-r, 0)}));
        break;
    }
}

} // namespace

ComparisonChart::ComparisonChart(QChar mark, QWidget* parent) : QWidget(parent), mark_(mark) {
    setObjectName(QStringLiteral("comparisonChart"));
    setMinimumHeight(150);
    setAutoFillBackground(true);
    // paintEvent paints no background of its own; the automatic fill with this role does it.
    setBackgroundRole(QPalette::Base);
}

void ComparisonChart::showComparison(const ScenarioComparison& comparison) {
    comparison_ = comparison;
    update();
}

QStringList ComparisonChart::lineNames() const {
    QStringList out;
    // The same test as in paintEvent's drawing loop: the legend's width is measured from these
    // names, so the two must agree.
    for (const ComparedScenario& s : comparison_.scenarios)
        if (s.done() && !s.totals.empty())
            out << s.name;
    return out;
}

std::optional<std::pair<double, double>> ComparisonChart::costAxis() const {
    double low = 0, high = 0;
    bool any = false;
    for (const ComparedScenario& s : comparison_.scenarios)
        for (double t : s.totals) {
            low = any ? std::min(low, t) : t;
            high = any ? std::max(high, t) : t;
            any = true;
        }
    if (!any)
        return std::nullopt;
    // Costs are drawn from zero (or from the lowest, when one is below it), so that a small difference
    // between two scenarios looks as small as it is.
    low = std::min(low, 0.0);
    high = std::max(high, 0.0);
    // Keeps the range above zero, since paintEvent divides by it: with every total 0 the axis runs
    // from 0 to 1 before the margin.
    if (high - low < 0.01)
        high = low + 1;
    // Totals of 100 and 200 give 0 to 216: the margin of 16 goes on top only, and zero stays on
    // the bottom edge. Totals of -50 and 100 give -62 to 112.
    const double margin = (high - low) * 0.08;
    if (low < 0)
        low -= margin;
    return std::pair{low, high + margin};
}

void ComparisonChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const std::vector<double>& levels = comparison_.levels;
    const std::optional<std::pair<double, double>> axis = costAxis();
    if (!axis || levels.empty()) {
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Nenhum cenário para desenhar."));
        return;
    }
    const double low = axis->first, high = axis->second;
    const QFontMetrics fm = fontMetrics();
    const QString highText = formatMoney(high, mark_);
    const int left = fm.horizontalAdvance(highText) + 12;
    // The 40 pixels beyond the widest name hold the sample line and the gaps around it; the name
    // starts 34 pixels right of the plot.
    const int legendWidth = [&] {
        int w = 0;
        for (const QString& name : lineNames())
            w = std::max(w, fm.horizontalAdvance(name));
        return w + 40;
    }();
    // Two text lines are kept free below the plot, for the levels and the factor's caption. In a
    // narrow widget the plot stays 40 pixels wide and the legend may run past the edge.
    const QRectF plot(left, 10, std::max(40, width() - left - legendWidth - 10),
                      height() - 20 - 2 * fm.height());
    p.setPen(palette().color(QPalette::Text));
    p.drawRect(plot);
    // The axes' numbers: the costs at the bottom, the middle and the top; every level's value.
    for (double f : {0.0, 0.5, 1.0}) {
        const double y = plot.bottom() - f * plot.height();
        p.drawText(QRectF(0, y - fm.height() / 2.0, left - 6, fm.height()), Qt::AlignRight | Qt::AlignVCenter,
                   formatMoney(low + f * (high - low), mark_));
    }
    const auto xOf = [&](std::size_t i) {
        // A single level goes in the centre, where the division would be by zero. Levels are
        // spaced evenly by position, whatever their values: three fall at the left, middle and
        // right.
        return levels.size() == 1 ? plot.center().x()
                                  : plot.left() + plot.width() * static_cast<double>(i) /
                                                      static_cast<double>(levels.size() - 1);
    };
    const auto yOf = [&](double total) {
        // Subtracted from the bottom because y grows downwards.
        return plot.bottom() - (total - low) / (high - low) * plot.height();
    };
    for (std::size_t i = 0; i < levels.size(); ++i)
        p.drawText(QRectF(xOf(i) - 40, plot.bottom() + 2, 80, fm.height()), Qt::AlignHCenter,
                   formatGeneral(levels[i], mark_));
    const FactorInfo& info = factorInfo(comparison_.factor);
    p.drawText(QRectF(plot.left(), plot.bottom() + fm.height() + 2, plot.width(), fm.height()),
               Qt::AlignHCenter,
               uiText(info.caption) +
                   (info.unit.empty() ? QString() : QStringLiteral(" (%1)").arg(uiText(info.unit))));
    int legendRow = 0;
    for (std::size_t s = 0; s < comparison_.scenarios.size(); ++s) {
        const ComparedScenario& sc = comparison_.scenarios[s];
        if (!sc.done() || sc.totals.empty())
            continue;
        QPainterPath path;
        // Stops at the shorter of the two lists, so a scenario with fewer totals than levels gets
        // a shorter line.
        for (std::size_t i = 0; i < sc.totals.size() && i < levels.size(); ++i) {
            const QPointF at(xOf(i), yOf(sc.totals[i]));
            if (i == 0)
                path.moveTo(at);
            else
                path.lineTo(at);
        }
        p.setPen(linePen(s));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        for (std::size_t i = 0; i < sc.totals.size() && i < levels.size(); ++i)
            drawMark(p, QPointF(xOf(i), yOf(sc.totals[i])), s);
        const double y = plot.top() + 6 + legendRow * (fm.height() + 4);
        // Set again because drawMark left its own pen.
        p.setPen(linePen(s));
        p.drawLine(QPointF(plot.right() + 8, y + fm.height() / 2.0),
                   QPointF(plot.right() + 30, y + fm.height() / 2.0));
        drawMark(p, QPointF(plot.right() + 19, y + fm.height() / 2.0), s);
        p.setPen(palette().color(QPalette::Text));
        p.drawText(QPointF(plot.right() + 34, y + fm.ascent()), sc.name);
        // Counts only the scenarios drawn, so a skipped one leaves no gap in the legend, while
        // colours still follow s.
        ++legendRow;
    }
}

} // namespace jaravel
