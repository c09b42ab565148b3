// The evaluation report: one A4 document in Portuguese to hand to a farmer, with the evaluation's inputs,
// its production-increase table, the level/cost grid and the chart, all vector (text that can be selected,
// the chart drawn as lines).
#pragma once

#include <QByteArray>

namespace jaravel {

struct EvaluationRecord;

// The report of an evaluation's record as the bytes of a PDF file, its numbers written with the formatters
// of numberformat.h and the decimal comma. Needs a QApplication (the chart is drawn by Qt Charts).
QByteArray evaluationReportPdf(const EvaluationRecord& record);

// The line under the chart that says how to read the percentages.
QString howToReadText();

} // namespace jaravel
