// The analysis window ("Análise"): the four analyses of the evaluation shown in the results window, for its
// motor and tariff, worked out in memory from the project's values (results/analysis.h) and shown as a
// table and a chart each: "Qual motor compensa", "Composição do custo", "O que mais pesa" and "Vale a pena?";
// and the investment over the system's life, "Vale o investimento?" (investmentview.h).
// Nothing it shows is stored in the project. The program makes one the first time it is asked for, through
// the outputs (it draws with the chart library), and hands it each evaluation while it is open.
#pragma once

#include "results/analysis.h"
#include "results/evaluationrecord.h"
#include "ui/investmentinputs.h"
#include "ui/numberstyle.h"

#include <QWidget>

#include <functional>
#include <optional>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;

namespace jaravel {

class InvestmentView;
class ProjectTables;

class AnalysisWindow : public QWidget {
    Q_OBJECT
public:
    // The views of the window, in the order of its tabs.
    // The first four are the analyses of results/analysis.h, the fifth the investment (results/investment.h).
    enum View { Comparison, Composition, Sensitivity, PaysOff, Investment, ViewCount };

    // `project`: the project open, whose values the analyses read; `expectedIncrease`: the production
    // increase (%) the user typed last (remembered by the program), shown in "Vale a pena?" as it is typed
    // there, with the decimal comma.
    explicit AnalysisWindow(const ProjectTables& project,
                            std::optional<double> expectedIncrease = std::nullopt, QWidget* parent = nullptr);
    ~AnalysisWindow() override;

    // Works the four analyses out for the record's factor, levels, motor and tariff from the project's
    // values as they stand, and shows them, numbers in `numbers`. A record without a factor, or values that
    // cannot be read, show why in every view.
    void showAnalysis(const EvaluationRecord& record, NumberStyle numbers);

    // The size the window opens at on a screen whose free area is `room`: wide enough for the tables of
    // eight levels to need no sideways scroll bar, and within the screen with the window's frame.
    static QSize openingSize(QSize room);

    // What the views show and what they were worked out with.
    const Analysis& analysis() const { return analysis_; }
    AnalysisSettings settings() const { return settings_; }
    // The record's choice the analyses are of.
    FactorChoice choice() const { return choice_; }

    QTabWidget* views() const { return tabs_; }
    // "Vale o investimento?"; its cash-flow table, notes, subtitle and chart are table(), notes(),
    // subtitle() and chart() of Investment.
    InvestmentView* investmentView() const { return investmentView_; }
    // The inputs of "Vale o investimento?" the user typed last (remembered by the program).
    void setInvestmentInputs(const InvestmentInputs& inputs);
    QTableWidget* table(View view) const { return tables_[view]; }
    // The lines under a view's table: the notes of its analysis (sentences, missing inputs, faults).
    QString notes(View view) const;
    QString subtitle(View view) const;
    // The chart of a view; "Vale a pena?" has none (nullptr).
    QChart* chart(View view) const;

signals:
    // The user typed another expected production increase: a number above 0, or none (blank, 0 or less).
    // A text that is no number changes nothing.
    void expectedIncreaseChanged(std::optional<double> percent);
    // The user typed another set of inputs in "Vale o investimento?" that the investment takes.
    void investmentInputsChanged(const InvestmentInputs& inputs);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeView(View view, QWidget* controls);
    void readInputs();
    void updateComparison();
    void updateComposition();
    void updateSensitivity();
    void updatePaysOff();
    void fillView(View view, const AnalysisTable& table);
    void expectedIncreaseEdited(const QString& text);

    const ProjectTables& project_;
    // The style of the last analysis shown.
    NumberStyle numbers_;
    FactorChoice choice_;
    std::optional<AnalysisInputs> inputs_;
    AnalysisSettings settings_;
    Analysis analysis_;

    QLabel* headingLabel_;
    QTabWidget* tabs_;
    QTableWidget* tables_[ViewCount] = {};
    QLabel* subtitles_[ViewCount] = {};
    QLabel* notes_[ViewCount] = {};
    QChartView* chartViews_[ViewCount] = {};
    QSpinBox* percentBox_;
    QComboBox* levelBox_;
    QLineEdit* expectedEdit_;
    QLabel* expectedProblem_;
    QPushButton* closeButton_;
    InvestmentView* investmentView_;
    bool placed_ = false;
    bool filling_ = false;
};

// The analysis window behind the program's QWidget, or nullptr.
inline AnalysisWindow* analysisOf(QWidget* window) {
    return qobject_cast<AnalysisWindow*>(window);
}

} // namespace jaravel
