// The chart window: one line per level of the chosen factor, the production increase (%) against the base
// productivity. A motor window creates a fresh one after every sweep; the results window fills it.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <array>
#include <vector>

class QAction;
class QCategoryAxis;
class QChart;
class QChartView;
class QFrame;
class QLineSeries;
class QMenu;
class QPushButton;
class QValueAxis;

namespace jaravel {

class TFGrafico : public QWidget {
    Q_OBJECT
public:
    static constexpr int SeriesCount = 10;

    explicit TFGrafico(QWidget* parent = nullptr);
    ~TFGrafico() override;

    QChartView* Chart1;
    QFrame* Bevel1;
    QPushButton* Button3; // "Copiar"
    QPushButton* Button1; // "Imprimir"
    QPushButton* Button2; // "Fechar"
    QMenu* PopupMenu1;
    QAction* Copiar1;
    QAction* Imprimir1;

    // Series1..Series10; j counts from 1, series j belongs to level j.
    QLineSeries* series(int j) const;
    static QColor seriesColour(int j);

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

    void Copiar1Click();
    void Imprimir1Click();
    void Button2Click();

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

    QChart* chart_;
    QCategoryAxis* axisX_;
    QValueAxis* axisY_;
    std::array<SeriesData, SeriesCount> series_;
    bool placed_ = false;
};

// The chart window of the last sweep, or nullptr before the first one.
extern TFGrafico* FGrafico;

// Replaces FGrafico with a new, empty chart window (hidden); the old one is destroyed.
TFGrafico* recreateChartWindow();

} // namespace jaravel
