// The evaluation report: one A4 document in Portuguese to hand to a farmer, the answer first. The first page
// holds the heading (project, client, consultant, motor and tariff, palm-heart price), the level/cost grid,
// the production-increase table (marked as paying or not against an expected increase) and the chart; then,
// with an expected increase, "Vale a pena?" in words (the productivity from which irrigation pays and the
// net result at each level); the comparison of the motors (the options as rows, the levels as columns), the
// composition of the cost and what weighs most, each with its chart; every cost of every level; the
// evaluation's inputs last. Table headings break only at their spaces; a heading stays with what it heads,
// and a last page that would hold a few lines is pulled back by a smaller face. All vector: text that can
// be selected, the charts drawn as lines and bars.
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
