// The chart window: one line per level of the chosen factor, the production increase (%) against the base
// productivity. The program makes a fresh one after every sweep and draws the evaluation's record in it.
#pragma once

#include "results/evaluationrecord.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QCategoryAxis;
class QChart;
class QChartView;
class QFrame;
class QLineSeries;
class QMenu;
class QPushButton;
class QValueAxis;

namespace jaravel {

class Printers;
class ProjectTables;
class WindowDialogs;

class ChartWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 10;

    // `project`: the project open, whose files a picture or a printed page is never written over;
    // `printers`: where "Imprimir" puts its page.
    ChartWindow(const ProjectTables& project, WindowDialogs& dialogs, Printers& printers,
                QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Draws an evaluation's record: series j for column j of its production-increase table, titled, with its
    // points (the productivities and the percentages the record holds; each point labelled with its
    // productivity as the results window writes it, with `mark`) when the table was worked out completely.
    // A failed table leaves the columns done titled and empty, no title and no points: the chart keeps its
    // layout (title room, axes, legend row), empty. A record without a factor draws nothing.
    // The report labels the productivities as a reader writes them ("1.000"), the window as its grid does.
    enum class ProductivityLabels { AsTheGrid, Grouped };
    void showResults(const EvaluationRecord& record, QChar mark,
                     ProductivityLabels labels = ProductivityLabels::AsTheGrid);

    // Series1..Series10; j counts from 1, series j belongs to level j.
    QLineSeries* series(int j) const;
    static QColor seriesColour(int j);
    // Lines told apart by more than their colour: series 1..5 solid, dashed, dotted, dash-dot and
    // dash-dot-dot, series 6..10 the same five with their points drawn; the legend draws each line's style.
    static Qt::PenStyle seriesPenStyle(int j);
    static bool seriesPointsShown(int j);

    // What the results window asks of the chart.
    void activateSeries(int j);
    bool isSeriesActive(int j) const;
    void clearSeries(int j);
    void setSeriesTitle(int j, const QString& title);
    // Inserted at its x position: a series keeps its points sorted by x.
    void addPoint(int j, double x, double y, const QString& label, const QColor& colour);
    // The label texts of series j's points, in x order.
    QStringList pointLabels(int j) const;
    void setChartTitle(const QString& title);
    QString chartTitle() const;
    void repaintChart();
    // Shows the window, in front, not modal.
    void showChart();

    QChart* chart() const { return chart_; }
    QCategoryAxis* bottomAxis() const { return axisX_; }
    QValueAxis* leftAxis() const { return axisY_; }

    // The chart as a picture of its size on screen (what copy puts on the clipboard).
    QImage chartImage() const;
    // The chart drawn as lines and text, an SVG document of its size on screen.
    QByteArray chartSvg() const;

    // The file "Salvar imagem" writes for the name chosen, and whether it is SVG: a name ending in .svg is
    // an SVG document and one ending in .png a PNG picture (either in any case); to any other name ".png"
    // is added, as PNG is what the dialog offers first.
    struct ImageFile {
        QString path;
        bool svg = false;
    };
    static ImageFile imageFileFor(const QString& chosen);

public slots:
    // The chart as a picture on the clipboard.
    void copyChart();
    // One page with the window's image, without its buttons.
    void printChart();
    // Asks for a file name and writes the chart there as a PNG picture or an SVG document. A name that
    // outputdestination.h refuses (a file of the project, a link, a device) and a failure are told to the
    // user and leave no file behind.
    void saveChartImage();

protected:
    void showEvent(QShowEvent* event) override;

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
    void updateAxes();

    const ProjectTables& project_;
    WindowDialogs& dialogs_;
    Printers& printers_;
    QChartView* chartView_;
    QFrame* buttonFrame_;
    QPushButton* copyButton_;
    QPushButton* printButton_;
    QPushButton* closeButton_;
    QMenu* contextMenu_;
    QChart* chart_;
    QCategoryAxis* axisX_;
    QValueAxis* axisY_;
    std::array<SeriesData, SeriesCount> series_;
    QString title_;
    bool placed_ = false;
};

// The chart window behind Program::chartWindow(), or nullptr.
inline ChartWindow* chartOf(QWidget* window) {
    return qobject_cast<ChartWindow*>(window);
}

} // namespace jaravel
