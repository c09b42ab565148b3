/*
 * Shows up to ten line series in a window whose picture can be copied or printed. A series can
 * take points at any time, but it enters the chart and the axis ranges only once it is activated.
 * Each line holds its points, while their label texts sit in a parallel list under the same index,
 * so the two must change together. Adding or clearing points and activating a series all end by
 * recalculating both axes from the active series. A global pointer names the current window, and
 * replacing that window discards its series with it.
 */
#include "grafico.h"

#include "printing.h"
#include "uistyle.h"

#include <QAction>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QFrame>
#include <QGraphicsLayout>
#include <QGuiApplication>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

namespace jaravel {

TFGrafico* FGrafico = nullptr;

namespace {

// Entry j - 1 belongs to series j, so series 1 is red. If SeriesCount grew without new entries
// here, the added ones would be zero and drawn black.
constexpr std::array<QRgb, TFGrafico::SeriesCount> seriesColours = {
    qRgb(255, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 0, 0),   qRgb(0, 0, 255), qRgb(43, 58, 85),
    qRgb(128, 128, 128), qRgb(255, 0, 255), qRgb(0, 128, 128), qRgb(0, 0, 128), qRgb(255, 255, 0),
};

QPushButton* button(QWidget* parent, const QString& text, int left, int top) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(left, top, 75, 25);
    return b;
}

} // namespace

// CustomizeWindowHint turns off the default title bar hints, so only the title, system menu and
// close button asked for here remain, with no minimise or maximise.
TFGrafico::TFGrafico(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint) {
    setWindowTitle(QStringLiteral("Gráfico"));
    setFont(sansFont());
    fixClientSize(this, 632, 453);

    chart_ = new QChart();
    chart_->legend()->setAlignment(Qt::AlignBottom);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(QLocale());
    chart_->setBackgroundRoundness(0);
    // The background fills the whole control, as the gradient is the chart's own.
    chart_->layout()->setContentsMargins(0, 0, 0, 0);
    chart_->setMargins(QMargins(6, 6, 30, 6)); // room for the last label of the bottom axis
    QLinearGradient gradient(0, 0, 0, 1);
    // In object mode the coordinates run from 0 to 1 over the painted area, so the gradient spans
    // the full height whatever the size.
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
    // Puts each label at its category's end value, which updateAxes sets to the point's x, instead
    // of midway between two values.
    axisX_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axisX_->setTitleText(QStringLiteral("Produção de Palmito de Primeira (kg/ha)"));
    axisY_ = new QValueAxis();
    axisY_->setTitleText(QStringLiteral("Acréscimo de produção (%)"));
    chart_->addAxis(axisX_, Qt::AlignBottom);
    chart_->addAxis(axisY_, Qt::AlignLeft);

    // All ten lines exist from the start, so series(j) is never null for a valid j, active or not.
    for (int j = 1; j <= SeriesCount; ++j) {
        SeriesData& s = data(j);
        // Owned by this window while inactive; the chart holds only the active ones.
        s.line = new QLineSeries(this);
        s.line->setObjectName(QStringLiteral("Series%1").arg(j));
        QPen pen(seriesColour(j));
        pen.setWidth(2);
        s.line->setPen(pen);
        s.line->setPointsVisible(false);
        s.line->setPointLabelsVisible(false);
    }

    Chart1 = new QChartView(chart_, this);
    Chart1->setObjectName(QStringLiteral("Chart1"));
    Chart1->setGeometry(4, 8, 624, 393);
    Chart1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Chart1->setLineWidth(1);
    Chart1->setRenderHint(QPainter::Antialiasing);
    Chart1->setFocusPolicy(Qt::StrongFocus);

    Bevel1 = new QFrame(this);
    Bevel1->setObjectName(QStringLiteral("Bevel1"));
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    Bevel1->setGeometry(8, 408, 617, 41);

    Button3 = button(this, QStringLiteral("Copiar"), 152, 416);
    Button1 = button(this, QStringLiteral("Imprimir"), 276, 416);
    Button2 = button(this, QStringLiteral("Fechar"), 400, 416);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2->setObjectName(QStringLiteral("Button2"));
    // The Tab key goes from the chart to Imprimir, Fechar and then Copiar, which differs from the
    // left-to-right order of the buttons.
    setTabOrder(Chart1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    PopupMenu1 = new QMenu(this);
    Copiar1 = PopupMenu1->addAction(QStringLiteral("Copiar"));
    Imprimir1 = PopupMenu1->addAction(QStringLiteral("Imprimir"));
    Chart1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Chart1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu1->popup(Chart1->mapToGlobal(at)); });

    connect(Button3, &QPushButton::clicked, this, &TFGrafico::Copiar1Click);
    connect(Copiar1, &QAction::triggered, this, &TFGrafico::Copiar1Click);
    connect(Button1, &QPushButton::clicked, this, &TFGrafico::Imprimir1Click);
    connect(Imprimir1, &QAction::triggered, this, &TFGrafico::Imprimir1Click);
    connect(Button2, &QPushButton::clicked, this, &TFGrafico::Button2Click);

    updateAxes();
}

TFGrafico::~TFGrafico() {
    // Clears the global only if it names this window, so destroying another instance leaves the
    // current one registered.
    if (FGrafico == this)
        FGrafico = nullptr;
}

TFGrafico::SeriesData& TFGrafico::data(int j) {
    // Checked before the subtraction below: j = 0 would otherwise wrap to a huge unsigned index.
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return series_[static_cast<std::size_t>(j - 1)];
}

const TFGrafico::SeriesData& TFGrafico::data(int j) const {
    // The cast only reuses the range check; the other overload changes nothing itself.
    return const_cast<TFGrafico*>(this)->data(j);
}

QLineSeries* TFGrafico::series(int j) const {
    return data(j).line;
}

QColor TFGrafico::seriesColour(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return QColor(seriesColours[static_cast<std::size_t>(j - 1)]);
}

void TFGrafico::activateSeries(int j) {
    SeriesData& s = data(j);
    if (s.active)
        return;
    // The flag must be set first, as both calls below read it to decide which series count.
    s.active = true;
    attachActiveSeries();
    updateAxes();
}

bool TFGrafico::isSeriesActive(int j) const {
    return data(j).active;
}

// The chart draws and lists only the active series, in the order Series1..Series10 whatever the order in
// which they were activated.
void TFGrafico::attachActiveSeries() {
    // Removes all lines before adding any, because addSeries appends. With series 3 shown and
    // series 1 just activated, re-adding in array order gives 1, 3.
    for (SeriesData& s : series_) {
        if (s.line->chart()) {
            // The chart hands a removed series back without a parent: keep it owned by the window.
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

void TFGrafico::clearSeries(int j) {
    SeriesData& s = data(j);
    // The points and both parallel lists are emptied before updateAxes, which looks up a label for
    // every point.
    s.line->clear();
    s.labels.clear();
    s.colours.clear();
    updateAxes();
}

void TFGrafico::setSeriesTitle(int j, const QString& title) {
    data(j).line->setName(title);
}

void TFGrafico::addPoint(int j, double x, double y, const QString& label, const QColor& colour) {
    SeriesData& s = data(j);
    const QList<QPointF> points = s.line->points();
    // After the last point of equal x, so that equal x values keep the order in which they came.
    const auto at = std::upper_bound(points.begin(), points.end(), x,
                                     [](double value, const QPointF& p) { return value < p.x(); });
    // With x values 10, 20, 20, 30, a new point at 20 gets index 3, just before 30. The same index
    // serves all three inserts, which keeps them parallel.
    const auto index = static_cast<std::size_t>(at - points.begin());
    s.line->insert(static_cast<int>(index), QPointF(x, y));
    s.labels.insert(s.labels.begin() + static_cast<std::ptrdiff_t>(index), label);
    s.colours.insert(s.colours.begin() + static_cast<std::ptrdiff_t>(index), colour);
    updateAxes();
}

QStringList TFGrafico::pointLabels(int j) const {
    const SeriesData& s = data(j);
    return QStringList(s.labels.begin(), s.labels.end());
}

void TFGrafico::setChartTitle(const QString& title) {
    chart_->setTitle(title);
}

QString TFGrafico::chartTitle() const {
    return chart_->title();
}

// Both axes follow the points shown; the bottom axis shows the points' label texts at their x positions.
void TFGrafico::updateAxes() {
    // Sorted by x, which gives the lowest and highest x directly and the ascending order that
    // append needs below.
    std::map<double, QString> labels;
    double minY = 0, maxY = 0;
    bool any = false;
    for (const SeriesData& s : series_) {
        if (!s.active)
            continue;
        const QList<QPointF> points = s.line->points();
        for (qsizetype i = 0; i < points.size(); ++i) {
            const QPointF& p = points[i];
            // emplace keeps an existing entry, so where several points share an x, the label of
            // the lowest-numbered active series is shown.
            labels.emplace(p.x(), s.labels[static_cast<std::size_t>(i)]);
            // The first point sets both limits, so the initial zeros never count: values 12 and 30
            // give 12 to 30, not 0 to 30.
            minY = any ? std::min(minY, p.y()) : p.y();
            maxY = any ? std::max(maxY, p.y()) : p.y();
            any = true;
        }
    }

    // Iterates over a returned copy of the list, so removing categories inside the loop is fine.
    // The old ones must go before setStartValue, which acts differently once categories exist.
    for (const QString& label : axisX_->categoriesLabels())
        axisX_->remove(label);
    // Without points in an active series, as at construction, both axes fall back to 0 to 1.
    if (labels.empty()) {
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
    // A single x has no width, so it gets one unit on either side: 30 gives 29 to 31.
    if (minX < maxX)
        axisX_->setRange(minX, maxX);
    else
        axisX_->setRange(minX - 1, maxX + 1);
    if (minY < maxY) {
        axisY_->setRange(minY, maxY);
        // Widens the range to round tick values, so the axis may extend past the extreme points.
        axisY_->applyNiceNumbers();
    } else {
        // A flat line gets a tenth of its value as margin, but at least 1: 50 gives 45 to 55, and
        // 0 gives -1 to 1.
        const double margin = std::max(1.0, std::abs(minY) * 0.1);
        axisY_->setRange(minY - margin, maxY + margin);
    }
}

void TFGrafico::repaintChart() {
    updateAxes();
    // Paints at once instead of waiting for the event loop.
    Chart1->viewport()->repaint();
}

void TFGrafico::showChart() {
    show();
    raise();
    activateWindow();
}

void TFGrafico::showEvent(QShowEvent* event) {
    // Centres the window on its first showing only; later ones keep the place the user gave it. On
    // a 1920 by 1080 area at the origin, a 632 by 453 window goes to (644, 313).
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

QImage TFGrafico::chartImage() const {
    return Chart1->grab().toImage();
}

void TFGrafico::Copiar1Click() {
    QGuiApplication::clipboard()->setImage(chartImage());
}

void TFGrafico::Imprimir1Click() {
    printWindow(this, {Button1, Button2, Button3, Bevel1});
}

void TFGrafico::Button2Click() {
    // Hiding keeps the series and the position, so showChart can bring the same window back.
    hide();
}

TFGrafico* recreateChartWindow() {
    // Pointers to the old window or its series are invalid after this. The destructor resets
    // FGrafico to null, and deleting null on the first call does nothing.
    delete FGrafico;
    FGrafico = new TFGrafico();
    return FGrafico;
}

} // namespace jaravel
