// What the evaluation report says besides the record of the evaluation: the analyses of its results and the
// names in its heading. Made by the program that asks for the report (the results window, the batch
// command) and handed to the outputs with the record.
#pragma once

#include "results/analysis.h"
#include "results/investment.h"

#include <QString>

#include <optional>

namespace jaravel {

struct ReportDetails {
    // The analyses of the record's project, for the record's motor and tariff (optionOf(record)): the
    // comparison of the motors, the composition of the cost and what weighs most follow the answer, and
    // the production-increase table is marked against the payback's expected increase when it has one.
    Analysis analysis;
    // Printed in the heading when not blank: the client the report is for, the consultant who made it and
    // the consultant's professional registration.
    QString client;
    QString consultant;
    QString registration;
    // When given, the investment over the system's life follows the answer: its indicators, its cash flow
    // and its loan when it has one (investment.h).
    std::optional<Investment> investment;
    // The comparison of the project's named scenarios (reportScenarioComparison, comparescenarios.h), a
    // section of its own after the analyses; none when the project keeps no scenarios.
    std::optional<AnalysisTable> scenarios;
};

} // namespace jaravel
