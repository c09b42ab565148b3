// The evaluation report: one A4 document in Portuguese to hand to a farmer, with the evaluation's inputs,
// its production-increase table, the level/cost grid and the chart, all vector (text that can be selected,
// the chart drawn as lines).
#pragma once

#include <QByteArray>

namespace jaravel {

struct EvaluationReport;

// The report as the bytes of a PDF file. Needs a QApplication (the chart is drawn by Qt Charts).
QByteArray evaluationReportPdf(const EvaluationReport& report);

// The line under the chart that says how to read the percentages.
QString howToReadText();

} // namespace jaravel
