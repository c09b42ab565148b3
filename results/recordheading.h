// What an evaluation is, said in the lines that head what is written from it apart from the windows: a
// printed window and the CSV file. A page or a file found later tells by them which project, motor,
// tariff and values it holds.
#pragma once

#include "results/evaluationrecord.h"

#include <QChar>
#include <QString>

namespace jaravel {

// "Projeto: fazenda.jrv — avaliação de 02/01/2027 às 22:40", the time the local one.
QString projectAndDateLine(const EvaluationRecord& record);

// "Motor elétrico, Tarifa Verde", "Motor diesel".
QString motorAndTariffText(const EvaluationRecord& record);

// The CSV file's heading block, each line a label and its value(s), numbers written with `mark` alone in
// their fields so that a spreadsheet reads them as numbers: the title, the project, the date, the motor
// and tariff, the palm-heart price, the factor with its unit and its levels; then "Dados da avaliação":
// every input under its group's heading, "caption (unit)" and its value. Ends with an empty line.
QString csvHeading(const EvaluationRecord& record, QChar mark);

} // namespace jaravel
