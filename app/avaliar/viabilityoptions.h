// The options of jaravel-avaliar for "Vale o investimento?" (--viabilidade and its settings): added to the
// command's parser and read back as the investment's settings.
#pragma once

#include "results/investment.h"

#include <QCommandLineParser>
#include <QString>

#include <optional>

namespace jaravel {

// --viabilidade, --produtividade, --anos-ate-pleno, --tma, --horizonte, --financiado,
// --juros-financiamento, --prazo, --carencia, --amortizacao.
void addViabilityOptions(QCommandLineParser& parser);

struct ViabilityArguments {
    bool asked = false;          // --viabilidade, or one of its settings
    InvestmentSettings settings; // the level and the expected increase are the caller's
    bool malformed = false;      // an option given twice or without its value: the usage text alone
    QString problem;             // a value refused, named: "--tma: Taxa mínima ... deve ser ..."
};

// Reads the options after parser.parse(): `level` is --nivel's (1 without it), `expectedIncrease`
// --aumento-esperado's, `levelCount` --niveis'. The investment needs the expected increase; a value out of
// its range is refused with the words of investmentSettingsProblem.
ViabilityArguments readViabilityOptions(const QCommandLineParser& parser, int levelCount, int level,
                                        std::optional<double> expectedIncrease);

// A refusal of the investment's settings named by its option: "--prazo: O prazo do financiamento ...".
QString viabilityProblemText(const InvestmentProblem& problem);

} // namespace jaravel
