// The analyses' tables written out: the CSV for spreadsheets, the batch command's text, the JSON.
#include "results/analysis.h"

#include "costmodel/numberformat.h"
#include "project/factors.h"
#include "results/csv.h"
#include "results/tablewriters.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace jaravel {

namespace {

// The tariff goes in as the number storedValue gives, and only for an electric motor; a diesel
// option's object has just "motor" and "nome". Each section that names an option uses this form,
// so a reader can match options between sections.
QJsonObject optionJson(MotorOption option) {
    QJsonObject o{{QStringLiteral("motor"),
                   option.motor == Motor::Diesel ? QStringLiteral("diesel") : QStringLiteral("eletrico")},
                  {QStringLiteral("nome"), optionHeading(option)}};
    if (option.motor == Motor::Electric)
        o[QStringLiteral("tarifa")] = storedValue(option.tariff);
    return o;
}

} // namespace

// The CSV and the plain text are laid out from the same analysisTables, so a change to those
// tables reaches both, while the JSON is built from the Analysis itself and has to be changed
// separately.
QByteArray analysisCsv(const Analysis& analysis, QChar mark) {
    return tablesCsv(analysisTables(analysis, mark));
}

QString analysisText(const Analysis& analysis, QChar mark) {
    return tablesPlainText(analysisTables(analysis, mark));
}

// Builds four sections in turn: "qualMotor", "composicao", "oQueMaisPesa" and "valeAPena". Each
// carries its own "erro" when its part failed, so one failed part leaves the others readable.
QJsonObject analysisJsonObject(const Analysis& a) {
    QJsonObject root;
    // An error of the whole analysis replaces everything: the object then holds "erro" alone, and
    // a reader must test for it before looking for a section.
    if (!a.error.isEmpty()) {
        root[QStringLiteral("erro")] = a.error;
        return root;
    }

    const MotorComparison& c = a.comparison;
    QJsonArray options;
    for (const OptionCosts& o : c.options) {
        QJsonObject j = optionJson(o.option);
        j[QStringLiteral("completo")] = o.complete();
        // A complete option has its totals and differences; any other has "nota" in their place.
        // The keys for the column at fault are added only for the two states tested below, so a
        // reader must not count on them.
        if (o.complete()) {
            j[QStringLiteral("custosTotais")] = jsonNumbers(o.totals);
            j[QStringLiteral("aMaisQueOMaisBarato")] = jsonNumbers(o.differences);
        } else {
            if (o.state == OptionCosts::State::Incomplete)
                j[QStringLiteral("falta")] = QJsonObject{{QStringLiteral("coluna"), uiText(o.missingColumn)},
                                                         {QStringLiteral("rotulo"), o.missingCaption}};
            // The missing input came with its caption, but the out-of-range one brings only its
            // column, so its caption is looked up here for this option.
            if (o.state == OptionCosts::State::Implausible)
                j[QStringLiteral("foraDaFaixa")] = QJsonObject{
                    {QStringLiteral("coluna"), uiText(o.outOfRangeColumn)},
                    {QStringLiteral("rotulo"), missingInputCaption(o.outOfRangeColumn, o.option)}};
            j[QStringLiteral("nota")] = o.note();
        }
        options.append(j);
    }
    QJsonArray cheapest;
    for (int i : c.cheapest)
        cheapest.append(i);
    QJsonArray meetings;
    for (const Meeting& m : c.meetings)
        meetings.append(QJsonObject{{QStringLiteral("tipo"), m.kind == Meeting::Kind::Crossing
                                                                 ? QStringLiteral("cruzamento")
                                                                 : QStringLiteral("empate")},
                                    {QStringLiteral("opcao"), m.subject},
                                    {QStringLiteral("outra"), m.other},
                                    {QStringLiteral("de"), m.from},
                                    {QStringLiteral("ate"), m.to},
                                    {QStringLiteral("nivelDe"), m.fromLevel},
                                    {QStringLiteral("nivelAte"), m.toLevel},
                                    {QStringLiteral("custoTotal"), m.total},
                                    {QStringLiteral("frase"), m.sentence}});
    QJsonObject which{{QStringLiteral("fator"), uiText(factorInfo(c.factor).valueColumn)},
                      {QStringLiteral("niveis"), jsonNumbers(c.levels)},
                      {QStringLiteral("opcoes"), options},
                      {QStringLiteral("maisBarato"), cheapest},
                      {QStringLiteral("cruzamentos"), meetings}};
    // The error is added beside the lists, not in their place, so the options and their notes are
    // still written when the comparison failed.
    if (!c.error.isEmpty())
        which[QStringLiteral("erro")] = c.error;
    root[QStringLiteral("qualMotor")] = which;

    const CostComposition& k = a.composition;
    QJsonObject composition{{QStringLiteral("opcao"), optionJson(k.option)}};
    // Here the error excludes the list: with "erro" there is no "niveis" key at all, not an empty
    // array.
    if (!k.error.isEmpty()) {
        composition[QStringLiteral("erro")] = k.error;
    } else {
        QJsonArray levels;
        for (const LevelComposition& level : k.levels) {
            QJsonArray parts;
            // The parts are written with their shown value and shown share, the figures meant for
            // display. The share may be absent and so goes through jsonOptional, as the area's
            // total does below.
            for (const ShownPart& p : level.parts)
                parts.append(QJsonObject{{QStringLiteral("parte"), p.caption},
                                         {QStringLiteral("valor"), p.shown},
                                         {QStringLiteral("percentual"), jsonOptional(p.shownShare)}});
            levels.append(QJsonObject{{QStringLiteral("nivel"), level.number},
                                      {QStringLiteral("valor"), level.value},
                                      {QStringLiteral("custoTotal"), level.total},
                                      {QStringLiteral("partes"), parts},
                                      {QStringLiteral("area"), level.area},
                                      {QStringLiteral("custoTotalDaArea"), jsonOptional(level.areaTotal)}});
        }
        composition[QStringLiteral("niveis")] = levels;
    }
    root[QStringLiteral("composicao")] = composition;

    const Sensitivity& s = a.sensitivity;
    // The option, the level and the percentage are set before the error is tested, so a failed
    // result still says what it was asked for; the level's value, the total and the effects follow
    // only on success.
    QJsonObject weighs{{QStringLiteral("opcao"), optionJson(s.option)},
                       {QStringLiteral("nivel"), s.level},
                       {QStringLiteral("variacaoPercentual"), s.percent}};
    if (!s.error.isEmpty()) {
        weighs[QStringLiteral("erro")] = s.error;
    } else {
        weighs[QStringLiteral("valorDoNivel")] = s.levelValue;
        weighs[QStringLiteral("custoTotal")] = s.total;
        QJsonArray effects;
        for (const InputEffect& e : s.effects) {
            QJsonObject j{{QStringLiteral("coluna"), uiText(e.column)},
                          {QStringLiteral("rotulo"), e.caption},
                          {QStringLiteral("unidade"), e.unit},
                          {QStringLiteral("valor"), e.value},
                          {QStringLiteral("valorMenor"), e.lowered},
                          {QStringLiteral("valorMaior"), e.raised},
                          {QStringLiteral("variacaoMenor"), jsonOptional(e.loweredChange)},
                          {QStringLiteral("variacaoMaior"), jsonOptional(e.raisedChange)}};
            // An input that failed keeps its entry and gets its own "erro"; the other inputs are
            // not affected.
            if (!e.error.isEmpty())
                j[QStringLiteral("erro")] = e.error;
            // The two limit flags are written only when true, so a missing key means the value was
            // not limited on that side.
            if (e.loweredLimited)
                j[QStringLiteral("limitadoMenor")] = true;
            if (e.raisedLimited)
                j[QStringLiteral("limitadoMaior")] = true;
            effects.append(j);
        }
        weighs[QStringLiteral("entradas")] = effects;
    }
    root[QStringLiteral("oQueMaisPesa")] = weighs;

    const PaysOff& p = a.paysOff;
    QJsonArray productivities;
    for (double v : p.productivities)
        productivities.append(v);
    QJsonObject pays{{QStringLiteral("opcao"), optionJson(p.option)},
                     {QStringLiteral("aumentoEsperado"), jsonOptional(p.expected)},
                     {QStringLiteral("produtividades"), productivities}};
    // Two separate errors, and both can be present. Neither stops the writing: the productivities
    // and whatever levels exist are still given.
    if (!p.error.isEmpty())
        pays[QStringLiteral("erro")] = p.error;
    if (!p.tableError.isEmpty())
        pays[QStringLiteral("erroDaTabela")] = p.tableError;
    QJsonArray levels;
    for (const PaysOffLevel& level : p.levels) {
        QJsonObject j{{QStringLiteral("nivel"), level.number},
                      {QStringLiteral("valor"), level.value},
                      {QStringLiteral("custoTotal"), level.cost},
                      {QStringLiteral("acrescimoNecessario"), jsonNumbers(level.needed)}};
        // The test is on the whole result, not on the level, so either every level has "paga",
        // "produtividadeMinima" and "resultadoLiquido" or none has. "acrescimoNecessario" is there
        // in both cases.
        if (p.marked()) {
            QJsonArray marks;
            for (bool b : level.pays)
                marks.append(b);
            j[QStringLiteral("paga")] = marks;
            j[QStringLiteral("produtividadeMinima")] = jsonOptional(level.breakEven);
            j[QStringLiteral("resultadoLiquido")] = jsonNumbers(level.net);
        }
        levels.append(j);
    }
    pays[QStringLiteral("niveis")] = levels;
    root[QStringLiteral("valeAPena")] = pays;
    return root;
}

// Serialises the object of analysisJsonObject unchanged, so a key added there appears here too.
QByteArray analysisJson(const Analysis& a) {
    return jsonWithoutExponents(analysisJsonObject(a));
}

} // namespace jaravel
