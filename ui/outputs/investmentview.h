// "Vale o investimento?", the analysis window's fifth view: the investment in irrigation over the system's
// life for the window's motor option at one level (results/investment.h), worked out in memory from the
// project's values the window read. Its inputs are typed here (Brazilian numbers; blank: the level's own
// value, shown in grey), the indicators are shown in large type, then the cash flow with a chart of the
// cumulative discounted flow (the zero line and the discounted payback marked), the VPL of every level and
// productivity, and the loan when one is asked for. A change of an input works the investment out again and
// fills the same tables and chart; an input the investment cannot take is said beside the inputs and changes
// nothing else.
#pragma once

#include "results/investment.h"
#include "ui/investmentinputs.h"

#include <QList>
#include <QWidget>

#include <array>
#include <optional>

class QChart;
class QChartView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QLineSeries;
class QScatterSeries;
class QScrollArea;
class QSpinBox;
class QTableWidget;
class QValueAxis;

namespace jaravel {

class InvestmentView : public QWidget {
    Q_OBJECT
public:
    explicit InvestmentView(QWidget* parent = nullptr);
    ~InvestmentView() override;

    // The project's values the investment is worked out from (none: `error` says why, in every part of the
    // view), the motor option, the levels' names for the level chooser, and the expected increase (%).
    void setAnalysis(const AnalysisInputs* inputs, const QString& error, MotorOption option, QChar mark);
    // The production increase expected (%) as the window has it; `typed`, the text of the box it was typed
    // in, is shown in this view's box too.
    void setExpectedIncrease(std::optional<double> percent, const QString& typed);
    // The expected increase typed (`typed`) cannot be taken: `problem` says why; the figures stay.
    void setExpectedIncreaseProblem(const QString& problem, const QString& typed);
    // The user's inputs, shown in the boxes (the remembered ones), and the investment worked out again.
    void setInputs(const InvestmentInputs& inputs);

    // The inputs the figures shown were worked out with, and the figures.
    InvestmentInputs inputs() const { return inputs_; }
    InvestmentSettings settings() const;
    const Investment& investment() const { return investment_; }

    QTableWidget* flowTable() const { return flowTable_; }
    QTableWidget* gridTable() const { return gridTable_; }
    QTableWidget* loanTable() const { return loanTable_; }
    QChartView* chartView() const { return chartView_; }
    QChart* chart() const;
    QLabel* subtitleLabel() const { return subtitle_; }
    QLabel* notesLabel() const { return notes_; }
    QLabel* loanNotesLabel() const { return loanNotes_; }
    // What is wrong with an input typed (empty when nothing is).
    QString problem() const;
    // The six indicators' shown values, in investmentTexts' order.
    QString indicatorText(int i) const;
    // The point marking the discounted payback on the chart (empty when not within the horizon).
    QScatterSeries* paybackPoint() const { return payback_; }
    QLineSeries* cumulativeLine() const { return cumulative_; }

    // The controls of the view in their Tab order, for the window's.
    QList<QWidget*> controls() const;

signals:
    // The user typed another set of inputs that the investment takes.
    void inputsChanged(const InvestmentInputs& inputs);
    // The user typed in this view's expected increase box.
    void expectedIncreaseTyped(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Reads the boxes; the investment worked out again when they can be taken. `typed`: the user changed a
    // box (the new inputs are handed on).
    void inputsEdited(bool typed);
    void recompute();
    void fill();
    void fillChart();
    void showProblem(const QString& text);
    void fillLevels();

    const AnalysisInputs* analysisInputs_ = nullptr;
    QString error_;
    MotorOption option_;
    QChar mark_ = QLatin1Char(',');
    std::optional<double> expected_;
    std::optional<double> productivity_;
    InvestmentInputs inputs_;
    Investment investment_;
    bool filling_ = false;

    QWidget* inputsPanel_;
    QScrollArea* inputsArea_;
    QComboBox* levelBox_;
    QLineEdit* productivityEdit_;
    QLineEdit* expectedEdit_;
    QSpinBox* yearsToFullBox_;
    QLineEdit* rateEdit_;
    QSpinBox* horizonBox_;
    QCheckBox* financedBox_;
    QLineEdit* shareEdit_;
    QLineEdit* loanRateEdit_;
    QSpinBox* termBox_;
    QSpinBox* graceBox_;
    QComboBox* systemBox_;
    QLabel* problem_;
    QLabel* subtitle_;
    std::array<QLabel*, 6> indicatorValues_{};
    std::array<QLabel*, 6> indicatorCaptions_{};
    QTableWidget* flowTable_;
    QTableWidget* gridTable_;
    QTableWidget* loanTable_;
    QWidget* loanPanel_;
    QLabel* loanNotes_;
    QLabel* notes_;
    QChartView* chartView_;
    QLineSeries* cumulative_;
    QLineSeries* zero_;
    QScatterSeries* payback_;
    QValueAxis* axisX_;
    QValueAxis* axisY_;
};

} // namespace jaravel
