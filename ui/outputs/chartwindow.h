// The chart window: the evaluation's chart (evaluationchart.h) with "Copiar", "Imprimir" and "Salvar imagem".
// The program makes a fresh one after every sweep and draws the evaluation's record in it.
#pragma once

#include "results/evaluationrecord.h"
#include "ui/numberstyle.h"
#include "ui/outputs/evaluationchart.h"

#include <QColor>
#include <QString>
#include <QWidget>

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
    static constexpr int SeriesCount = EvaluationChart::SeriesCount;

    // `project`: the project open, whose files a picture or a printed page is never written over;
    // `printers`: where "Imprimir" puts its page.
    ChartWindow(const ProjectTables& project, WindowDialogs& dialogs, Printers& printers,
                QWidget* parent = nullptr);
    ~ChartWindow() override;

    // Draws an evaluation's record (EvaluationChart::draw), each point labelled with its productivity as the
    // results window writes it, in `numbers`.
    void showResults(const EvaluationRecord& record, NumberStyle numbers);

    // Series1..Series10; j counts from 1, series j belongs to level j.
    QLineSeries* series(int j) const { return evaluation_->series(j); }
    static QColor seriesColour(int j) { return EvaluationChart::seriesColour(j); }
    static Qt::PenStyle seriesPenStyle(int j) { return EvaluationChart::seriesPenStyle(j); }
    static bool seriesPointsShown(int j) { return EvaluationChart::seriesPointsShown(j); }

    // What the results window asks of the chart.
    void activateSeries(int j) { evaluation_->activateSeries(j); }
    bool isSeriesActive(int j) const { return evaluation_->isSeriesActive(j); }
    void clearSeries(int j) { evaluation_->clearSeries(j); }
    void setSeriesTitle(int j, const QString& title) { evaluation_->setSeriesTitle(j, title); }
    // Inserted at its x position: a series keeps its points sorted by x.
    void addPoint(int j, double x, double y, const QString& label, const QColor& colour) {
        evaluation_->addPoint(j, x, y, label, colour);
    }
    // The label texts of series j's points, in x order.
    QStringList pointLabels(int j) const { return evaluation_->pointLabels(j); }
    void setChartTitle(const QString& title) { evaluation_->setChartTitle(title); }
    QString chartTitle() const { return evaluation_->chartTitle(); }
    void repaintChart();
    // Shows the window, in front, not modal.
    void showChart();

    QChart* chart() const { return evaluation_->chart(); }
    QCategoryAxis* bottomAxis() const { return evaluation_->bottomAxis(); }
    QValueAxis* leftAxis() const { return evaluation_->leftAxis(); }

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
    const ProjectTables& project_;
    WindowDialogs& dialogs_;
    Printers& printers_;
    // A child of the window, with its inactive series; its chart belongs to the view's scene.
    EvaluationChart* evaluation_;
    QChartView* chartView_;
    QFrame* buttonFrame_;
    QPushButton* copyButton_;
    QPushButton* printButton_;
    QPushButton* closeButton_;
    QMenu* contextMenu_;
    // The line a printed page is headed by: the project and the evaluation's date.
    QString printHeading_;
    bool placed_ = false;
};

// The chart window behind Program::chartWindow(), or nullptr.
inline ChartWindow* chartOf(QWidget* window) {
    return qobject_cast<ChartWindow*>(window);
}

} // namespace jaravel
