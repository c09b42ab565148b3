// The evaluation report: one A4 document in Portuguese to hand to a farmer, the answer first. The first page
// holds the heading (project, client, consultant, motor and tariff), the level/cost grid, the
// production-increase table (marked as paying or not against an expected increase) and the chart; then the
// comparison of the motors, the composition of the cost and what weighs most; every cost of every level;
// the evaluation's inputs last. All vector: text that can be selected, the chart drawn as lines.
#pragma once

#include <QByteArray>

namespace jaravel {

struct EvaluationRecord;
struct ReportDetails;

// The report of an evaluation's record with its analyses and heading names as the bytes of a PDF file, its
// numbers written with the formatters of numberformat.h and the decimal comma. Empty for a record without a
// factor. Needs a QApplication (the chart is drawn by Qt Charts).
QByteArray evaluationReportPdf(const EvaluationRecord& record, const ReportDetails& details);

// The line under the chart that says how to read the percentages.
QString howToReadText();

} // namespace jaravel
