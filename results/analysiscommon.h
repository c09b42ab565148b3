// What the analyses share and no caller needs: the model of an option, its terms at every level or why
// there are none, the check of a result, and the captions of a value or a level in their tables.
#pragma once

#include "costmodel/costmodel.h"
#include "project/factors.h"
#include "results/analysis.h"

#include <QChar>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace jaravel::analysiscommon {

// The member of CostInputs that holds `column`, or nullptr.
double CostInputs::*memberOf(std::string_view column);

// The model of `option` reads these inputs: the tariff set, the rest as the project holds them.
CostInputs optionModel(const AnalysisInputs& in, MotorOption option);

// A result of an analysis that is not a finite number is never handed on: the analysis stops and names
// it, as the cost model does with its terms. `ofWhat` names the result ("da diferença para o mais barato").
double checkedResult(double v, const QString& ofWhat);

// The first factor value out of its range, said as the evaluation says it (checkValue, checkLevelValue of
// valuerules.h): the single values and the chosen factor's levels, in the order of `inputs`, of the factors
// the option's model reads (the diesel model does not read the area).
std::optional<QString> factorValueProblem(const AnalysisInputs& in, MotorOption option,
                                          const InputTable& inputs = evaluationInputs());

// The terms of every level of `option`, or why there are none: firstInputProblem, factorValueProblem, then
// the model.
struct OptionTerms {
    std::vector<CostTerms> levels;
    std::optional<InputProblem> input;
    QString error;

    bool ok() const { return !input && error.isEmpty(); }
    QString problem() const { return input ? input->message : error; }
};

OptionTerms optionTerms(const AnalysisInputs& in, MotorOption option,
                        const InputTable& inputs = evaluationInputs());

// "Caption (unit)", or the caption alone without a unit.
QString withUnit(const QString& text, const QString& unit);

// "5 mm/dia": a level as the column headings name it.
QString levelLabel(Factor k, double value, QChar mark);

} // namespace jaravel::analysiscommon
