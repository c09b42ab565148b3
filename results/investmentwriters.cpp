// The investment written out: the CSV for spreadsheets, the batch command's text, the JSON.
#include "results/investment.h"

#include "results/csv.h"
#include "results/numberformat.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace jaravel {

namespace {

// Walks the tables of investmentTables once for both the CSV and the plain text, so the two share
// order and content and differ only in `line`. That callable turns the fields of one line into
// text and must add the line end itself, since nothing here does.
template <class LineWriter> QString tablesText(const Investment& investment, QChar mark, LineWriter line) {
    QString out;
    bool first = true;
    for (const AnalysisTable& t : investmentTables(investment, mark)) {
        // The separator goes before every table but the first, so the output neither starts nor
        // ends with an extra empty line.
        if (!first)
            out += QLatin1Char('\n');
        first = false;
        out += line(QStringList{t.title});
        // An empty subtitle or heading row is skipped, as writing it would give a blank line that
        // reads like the gap between two tables.
        if (!t.subtitle.isEmpty())
            out += line(QStringList{t.subtitle});
        if (!t.headings.isEmpty())
            out += line(t.headings);
        for (const QStringList& row : t.rows)
            out += line(row);
        for (const QString& note : t.notes)
            out += line(QStringList{note});
    }
    return out;
}

// Tests whether a value is present, not its size: a payback of 0 years is written as 0, and only a
// missing one becomes null. The key stays in the object either way.
QJsonValue optional(const std::optional<double>& value) {
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonArray numbers(const std::vector<double>& values) {
    QJsonArray out;
    for (double v : values)
        out.append(v);
    return out;
}

} // namespace

QByteArray investmentCsv(const Investment& investment, QChar mark) {
    return csvFile(tablesText(investment, mark, csvLine));
}

QString investmentText(const Investment& investment, QChar mark) {
    return tablesText(investment, mark, [](const QStringList& fields) {
        return fields.join(QLatin1Char('\t')) + QLatin1Char('\n');
    });
}

QJsonObject investmentJsonObject(const Investment& v) {
    QJsonObject root;
    // Returns before any figure is written, so the zeros an investment with an error still holds
    // can't be taken for results.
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
    root[QStringLiteral("tir")] = optional(v.irr);
    root[QStringLiteral("paybackSimples")] = optional(v.simplePayback);
    root[QStringLiteral("paybackDescontado")] = optional(v.discountedPayback);
    root[QStringLiteral("beneficioCusto")] = optional(v.benefitCost);
    QJsonArray grid;
    // Neither the level values nor the productivities are written, so position is the only link:
    // the first row is level 1, and the columns follow `productivities`.
    for (const auto& row : v.npvByLevel) {
        QJsonArray values;
        for (double npv : row)
            values.append(npv);
        grid.append(values);
    }
    root[QStringLiteral("vplPorNivel")] = grid;
    // Without a loan the key is left out, not set to null as `tir` is.
    if (v.loan) {
        QJsonArray rows;
        for (const LoanYear& y : v.loan->years)
            rows.append(QJsonObject{{QStringLiteral("ano"), y.year},
                                    {QStringLiteral("saldo"), y.balance},
                                    {QStringLiteral("juros"), y.interest},
                                    {QStringLiteral("amortizacao"), y.amortization},
                                    {QStringLiteral("prestacao"), y.instalment}});
        // The two arrays can differ in length: `parcelas` covers years 0..term and `fluxoProdutor`
        // years 0..H, so a 5-year loan over a horizon of 10 gives 6 rows and 11 values.
        root[QStringLiteral("financiamento")] =
            QJsonObject{{QStringLiteral("parcelas"), rows},
                        {QStringLiteral("fluxoProdutor"), numbers(v.loan->farmerFlow)},
                        {QStringLiteral("vplProdutor"), v.loan->farmerNpv}};
    }
    return root;
}

// An investment with an error still gives a JSON document, holding `erro` alone.
QByteArray investmentJson(const Investment& investment) {
    return jsonWithoutExponents(investmentJsonObject(investment));
}

} // namespace jaravel
