#include "ui/outputs/chartwindow.h"

#include "project/outputdestination.h"
#include "results/numberformat.h"
#include "ui/look/uistyle.h"
#include "ui/look/widgets.h"
#include "ui/outputs/printing.h"
#include "ui/windowdialogs.h"

#include <QAction>
#include <QBuffer>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QGuiApplication>
#include <QImageWriter>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSvgGenerator>
#include <QValueAxis>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <stdexcept>

namespace jaravel {

namespace {

constexpr std::array<QRgb, ChartWindow::SeriesCount> seriesColours = {
    qRgb(255, 0, 0),     qRgb(0, 128, 0),   qRgb(128, 0, 0),   qRgb(0, 0, 255), qRgb(43, 58, 85),
    qRgb(128, 128, 128), qRgb(255, 0, 255), qRgb(0, 128, 128), qRgb(0, 0, 128), qRgb(255, 255, 0),
};

constexpr std::array<Qt::PenStyle, 5> seriesPenStyles = {Qt::SolidLine, Qt::DashLine, Qt::DotLine,
                                                         Qt::DashDotLine, Qt::DashDotDotLine};

} // namespace

ChartWindow::ChartWindow(const ProjectTables& project, WindowDialogs& dialogs, Printers& printers,
                         QWidget* parent)
    : QWidget(parent), project_(project), dialogs_(dialogs), printers_(printers) {
    setUpFixedWindow(this, QStringLiteral("chartWindow"), QStringLiteral("Gráfico"), closableWindow, 632,
                     453);

    chart_ = new QChart();
    chart_->legend()->setAlignment(Qt::AlignBottom);
    // Each level's mark in the legend is a piece of its line, dashes and points as drawn.
    chart_->legend()->setMarkerShape(QLegend::MarkerShapeFromSeries);
    chart_->setLocalizeNumbers(true);
    chart_->setLocale(QLocale());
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
        // Owned by this window while inactive; the chart holds only the active ones.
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

    chartView_ = new QChartView(chart_, this);
    chartView_->setObjectName(QStringLiteral("chartView"));
    chartView_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    chartView_->setLineWidth(1);
    chartView_->setRenderHint(QPainter::Antialiasing);
    chartView_->setFocusPolicy(Qt::StrongFocus);

    buttonFrame_ = makeBevel(this, QStringLiteral("buttonFrame"));
    copyButton_ = makeButton(this, QStringLiteral("copyButton"), QStringLiteral("Copiar"));
    printButton_ = makeButton(this, QStringLiteral("printButton"), QStringLiteral("Imprimir"));
    closeButton_ = makeButton(this, QStringLiteral("closeButton"), QStringLiteral("Fechar"));
    place({
        {chartView_, {4, 8, 624, 393}},
        {buttonFrame_, {8, 408, 617, 41}},
        {copyButton_, {152, 416, 75, 25}},
        {printButton_, {276, 416, 75, 25}},
        {closeButton_, {400, 416, 75, 25}},
    });
    setTabOrder(chartView_, printButton_);
    setTabOrder(printButton_, closeButton_);
    setTabOrder(closeButton_, copyButton_);

    contextMenu_ = new QMenu(this);
    contextMenu_->setObjectName(QStringLiteral("contextMenu"));
    QAction* copyAction = contextMenu_->addAction(QStringLiteral("Copiar"));
    copyAction->setObjectName(QStringLiteral("copyAction"));
    QAction* printAction = contextMenu_->addAction(QStringLiteral("Imprimir"));
    printAction->setObjectName(QStringLiteral("printAction"));
    // Ctrl+P prints the chart from anywhere in the window; the menu shows the key.
    printAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    printAction->setShortcutContext(Qt::WindowShortcut);
    addAction(printAction);
    QAction* saveAction = contextMenu_->addAction(QStringLiteral("Salvar imagem…"));
    saveAction->setObjectName(QStringLiteral("saveImageAction"));
    chartView_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(chartView_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { contextMenu_->popup(chartView_->mapToGlobal(at)); });

    connect(copyButton_, &QPushButton::clicked, this, &ChartWindow::copyChart);
    connect(copyAction, &QAction::triggered, this, &ChartWindow::copyChart);
    connect(printButton_, &QPushButton::clicked, this, &ChartWindow::printChart);
    connect(printAction, &QAction::triggered, this, &ChartWindow::printChart);
    connect(saveAction, &QAction::triggered, this, &ChartWindow::saveChartImage);
    connect(closeButton_, &QPushButton::clicked, this, &QWidget::hide);

    setChartTitle(QString());
    updateAxes();
}

ChartWindow::~ChartWindow() = default;

ChartWindow::SeriesData& ChartWindow::data(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return series_[static_cast<std::size_t>(j - 1)];
}

const ChartWindow::SeriesData& ChartWindow::data(int j) const {
    return const_cast<ChartWindow*>(this)->data(j);
}

QLineSeries* ChartWindow::series(int j) const {
    return data(j).line;
}

QColor ChartWindow::seriesColour(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return QColor(seriesColours[static_cast<std::size_t>(j - 1)]);
}

Qt::PenStyle ChartWindow::seriesPenStyle(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return seriesPenStyles[static_cast<std::size_t>(j - 1) % seriesPenStyles.size()];
}

bool ChartWindow::seriesPointsShown(int j) {
    if (j < 1 || j > SeriesCount)
        throw std::out_of_range("chart series number out of range");
    return j > static_cast<int>(seriesPenStyles.size());
}

void ChartWindow::activateSeries(int j) {
    SeriesData& s = data(j);
    if (s.active)
        return;
    s.active = true;
    attachActiveSeries();
    updateAxes();
}

bool ChartWindow::isSeriesActive(int j) const {
    return data(j).active;
}

// The chart draws and lists only the active series, in the order Series1..Series10 whatever the order in
// which they were activated.
void ChartWindow::attachActiveSeries() {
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

void ChartWindow::clearSeries(int j) {
    SeriesData& s = data(j);
    s.line->clear();
    s.labels.clear();
    s.colours.clear();
    updateAxes();
}

void ChartWindow::setSeriesTitle(int j, const QString& title) {
    data(j).line->setName(title);
}

void ChartWindow::addPoint(int j, double x, double y, const QString& label, const QColor& colour) {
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

QStringList ChartWindow::pointLabels(int j) const {
    const SeriesData& s = data(j);
    return QStringList(s.labels.begin(), s.labels.end());
}

void ChartWindow::setChartTitle(const QString& title) {
    title_ = title;
    // Without a title the chart keeps the room of one, so that the plot stays where a titled one has it.
    chart_->setTitle(title.isEmpty() ? QStringLiteral(" ") : title);
}

QString ChartWindow::chartTitle() const {
    return title_;
}

// Both axes follow the points shown; the bottom axis shows the points' label texts at their x positions.
void ChartWindow::updateAxes() {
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

void ChartWindow::repaintChart() {
    updateAxes();
    chartView_->viewport()->repaint();
}

void ChartWindow::showChart() {
    show();
    raise();
    activateWindow();
}

void ChartWindow::showEvent(QShowEvent* event) {
    if (!placed_) {
        placed_ = true;
        if (QScreen* s = screen())
            move(s->availableGeometry().center() - rect().center());
    }
    QWidget::showEvent(event);
}

QImage ChartWindow::chartImage() const {
    return chartView_->grab().toImage();
}

void ChartWindow::copyChart() {
    QGuiApplication::clipboard()->setImage(chartImage());
}

void ChartWindow::printChart() {
    printWindow(this, {printButton_, closeButton_, copyButton_, buttonFrame_}, project_, dialogs_, printers_);
}

QByteArray ChartWindow::chartSvg() const {
    // The chart's own items drawn into the generator: lines as paths, texts as text, at the size shown.
    const QRectF source = chart_->sceneBoundingRect();
    const QSize size = source.size().toSize();
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setTitle(title_.isEmpty() ? windowTitle() : title_);
    QPainter painter;
    if (!painter.begin(&generator))
        return {};
    painter.setRenderHint(QPainter::Antialiasing);
    chart_->scene()->render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    painter.end();
    return buffer.data();
}

ChartWindow::ImageFile ChartWindow::imageFileFor(const QString& chosen) {
    const QString suffix = QFileInfo(chosen).suffix();
    if (suffix.compare(QStringLiteral("svg"), Qt::CaseInsensitive) == 0)
        return {chosen, true};
    if (suffix.compare(QStringLiteral("png"), Qt::CaseInsensitive) == 0)
        return {chosen, false};
    // "grafico." becomes "grafico.png", not "grafico..png".
    return {chosen.endsWith(QLatin1Char('.')) ? chosen + QStringLiteral("png")
                                              : chosen + QStringLiteral(".png"),
            false};
}

void ChartWindow::saveChartImage() {
    const std::optional<QString> chosen = dialogs_.askSaveFileName(
        {QStringLiteral("Salvar imagem"),
         {QStringLiteral("Imagem PNG (*.png)"), QStringLiteral("Imagem SVG (*.svg)")},
         QStringLiteral("grafico.png")});
    if (!chosen || chosen->isEmpty())
        return;
    const ImageFile file = imageFileFor(*chosen);
    // Refused before the question below: replacing a file that may not be replaced is not offered.
    if (const std::optional<QString> refused = outputDestinationRefusal(file.path, project_)) {
        dialogs_.showMessage(*refused);
        return;
    }
    // The dialog asked before overwriting the name chosen, not the one with ".png" added.
    if (file.path != *chosen && QFileInfo::exists(file.path) &&
        !dialogs_.confirm(QStringLiteral("O arquivo %1 já existe. Deseja substituí-lo?")
                              .arg(QDir::toNativeSeparators(file.path))))
        return;

    // Made whole in memory first, then stored as the tables are: a failed store leaves no torn picture.
    QByteArray bytes;
    if (file.svg) {
        bytes = chartSvg();
    } else {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "png");
        if (!writer.write(chartImage()))
            bytes.clear();
    }
    if (bytes.isEmpty()) {
        dialogs_.showMessage(
            QStringLiteral("Não foi possível gravar o arquivo %1: a imagem não pôde ser gerada")
                .arg(QDir::toNativeSeparators(file.path)));
        return;
    }
    try {
        storeOutputFile(file.path, bytes, project_);
    } catch (const std::exception& e) {
        dialogs_.showMessage(QString::fromUtf8(e.what()));
    }
}

// The whole chart at once: the series the table reached attached in one go, each filled with one call, the
// axes set once at the end (adding points one by one would lay the axes out again for every point).
void ChartWindow::showResults(const EvaluationRecord& record, QChar mark, ProductivityLabels labels) {
    const ProductionIncrease& table = record.increase;
    const int done = record.factor ? std::min(table.columnsDone, SeriesCount) : 0;
    // The chart lists the levels this table reached and no others: what an earlier chart of the same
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
        s.line->setName(seriesTitle(record, j, mark));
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
            s.labels.push_back(labels == ProductivityLabels::Grouped
                                   ? formatProductivityGrouped(x, mark)
                                   : formatProductivity(x, mark, LeadingZero::Left));
            s.colours.push_back(seriesColour(j));
        }
        s.line->replace(line);
    }
    setChartTitle(record.chartTitle);
    repaintChart();
}

} // namespace jaravel
