// The investment written out: the CSV for spreadsheets, the batch command's text, the JSON.
#include "results/investment.h"

#include "costmodel/numberformat.h"
#include "results/csv.h"
#include "results/tablewriters.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace jaravel {

QByteArray investmentCsv(const Investment& investment, QChar mark) {
    return tablesCsv(investmentTables(investment, mark));
}

QString investmentText(const Investment& investment, QChar mark) {
    return tablesPlainText(investmentTables(investment, mark));
}

QJsonObject investmentJsonObject(const Investment& v) {
    QJsonObject root;
    if (!v.ok()) {
        root[QStringLiteral("erro")] = v.error;
        return root;
    }
    QJsonArray flow;
    for (const CashFlowYear& y : v.flow)
        flow.append(QJsonObject{{QStringLiteral("ano"), y.year},
                                {QStringLiteral("investimento"), y.investment},
                                {QStringLiteral("beneficio"), y.benefit},
                                {QStringLiteral("custoOperacional"), y.operatingCost},
                                {QStringLiteral("valorResidual"), y.residualValue},
                                {QStringLiteral("fluxo"), y.flow},
                                {QStringLiteral("fluxoDescontado"), y.discountedFlow},
                                {QStringLiteral("acumulado"), y.cumulative},
                                {QStringLiteral("acumuladoDescontado"), y.cumulativeDiscounted}});
    root[QStringLiteral("fluxo")] = flow;
    root[QStringLiteral("vpl")] = v.npv;
    root[QStringLiteral("vplAnualizado")] = v.annualizedNpv;
    root[QStringLiteral("tir")] = jsonOptional(v.irr);
    root[QStringLiteral("paybackSimples")] = jsonOptional(v.simplePayback);
    root[QStringLiteral("paybackDescontado")] = jsonOptional(v.discountedPayback);
    root[QStringLiteral("beneficioCusto")] = jsonOptional(v.benefitCost);
    QJsonArray grid;
    for (const auto& row : v.npvByLevel) {
        QJsonArray values;
        for (double npv : row)
            values.append(npv);
        grid.append(values);
    }
    root[QStringLiteral("vplPorNivel")] = grid;
    if (v.loan) {
        QJsonArray rows;
        for (const LoanYear& y : v.loan->years)
            rows.append(QJsonObject{{QStringLiteral("ano"), y.year},
                                    {QStringLiteral("saldo"), y.balance},
                                    {QStringLiteral("juros"), y.interest},
                                    {QStringLiteral("amortizacao"), y.amortization},
                                    {QStringLiteral("prestacao"), y.instalment}});
        root[QStringLiteral("financiamento")] =
            QJsonObject{{QStringLiteral("parcelas"), rows},
                        {QStringLiteral("fluxoProdutor"), jsonNumbers(v.loan->farmerFlow)},
                        {QStringLiteral("vplProdutor"), v.loan->farmerNpv}};
    }
    return root;
}

QByteArray investmentJson(const Investment& investment) {
    return jsonWithoutExponents(investmentJsonObject(investment));
}

} // namespace jaravel
