// The record of an evaluation written out: the grid texts, the batch command's text, the CSV, the JSON.
#include "results/evaluationrecord.h"

#include "costmodel/numberformat.h"
#include "project/captions.h"
#include "project/columns.h"
#include "project/factors.h"
#include "results/csv.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <optional>
#include <utility>

namespace jaravel {

namespace {

// ---- CSV

QString withUnit(const QString& text, const QString& unit) {
    return unit.isEmpty() ? text : text + QStringLiteral(" (") + unit + QLatin1Char(')');
}

// The term itself says whether it is money or a plain factor, and that picks the number format;
// the CSV's level rows take their term texts from here.
QString termText(const CostTerms& terms, const ShownTerm& term, QChar mark) {
    const double value = shownValue(terms, term);
    return term.money ? formatMoney(value, mark) : formatFactor(value, mark);
}

} // namespace

// ---- Views

std::vector<std::vector<QString>> increaseGridTexts(const EvaluationRecord& record, QChar mark) {
    // Cells are addressed [column][row]. Column 0 holds the productivities and row 0 the costs, so
    // levelCount 3 gives 4 columns of 7 texts. A negative count is taken as 0, which leaves the
    // productivity column alone.
    const ProductionIncrease& t = record.increase;
    const int n = std::max(record.levelCount, 0);
    std::vector<std::vector<QString>> cells(static_cast<std::size_t>(n) + 1,
                                            std::vector<QString>(productivityRows + 1));
    cells[0][0] = QString::fromUtf8(cornerText);
    for (int i = 1; i <= productivityRows; ++i)
        cells[0][static_cast<std::size_t>(i)] =
            formatProductivity(t.productivities[static_cast<std::size_t>(i - 1)], mark, LeadingZero::Left);
    // The grid keeps its full width even when the record has fewer computed columns: with 3 levels
    // and 1 column computed, columns 2 and 3 stay blank. Taking the smaller count also keeps the
    // index inside t.columns.
    const int reached = std::min(n, static_cast<int>(t.columns.size()));
    for (int j = 1; j <= reached; ++j) {
        const IncreaseColumn& column = t.columns[static_cast<std::size_t>(j - 1)];
        std::vector<QString>& cell = cells[static_cast<std::size_t>(j)];
        cell[0] = formatMoney(column.cost, mark, LeadingZero::Left);
        // A column may hold fewer percentages than there are productivities; the remaining cells
        // stay empty. The index shifts by one because cell 0 is the cost.
        for (std::size_t i = 0; i < column.percentages.size() && i < productivityRows; ++i)
            cell[i + 1] = formatPercentage(column.percentages[i], mark, LeadingZero::Left);
    }
    return cells;
}

// The grid is stored by column but text is written by row, so the outer loop runs over rows.
// Fields are separated by tabs, with none after the last. After an empty line comes one line per
// level: its value and its total cost.
QString evaluationText(const EvaluationRecord& record, QChar mark) {
    const std::vector<std::vector<QString>> cells = increaseGridTexts(record, mark);
    QString out;
    for (int row = 0; row <= productivityRows; ++row) {
        for (std::size_t column = 0; column < cells.size(); ++column) {
            if (column > 0)
                out += QLatin1Char('\t');
            out += cells[column][static_cast<std::size_t>(row)];
        }
        out += QLatin1Char('\n');
    }
    out += QLatin1Char('\n');
    for (const RecordLevel& level : record.levels)
        out += formatGeneral(level.value, mark) + QLatin1Char('\t') +
               formatMoney(level.terms.CTOTAL, mark, LeadingZero::Left) + QLatin1Char('\n');
    return out;
}

// Two blocks separated by an empty line: the production increase, then the cost terms of each
// level. A failed increase replaces only the first block with its error line; the levels are still
// written.
QByteArray resultsCsv(const EvaluationRecord& record, QChar mark) {
    QString out;
    const ProductionIncrease& t = record.increase;

    out += csvLine({QStringLiteral("Acréscimo de produção (%)")});
    if (t.failed) {
        out += csvLine({QStringLiteral("Erro"), t.error});
    } else {
        QStringList heading{QStringLiteral("Produção (kg/ha)")};
        // Heading and rows both run to levelCount, not to the number of computed columns, so every
        // line of this block has the same number of fields. A column without a level gets an empty
        // heading.
        for (int j = 1; j <= record.levelCount; ++j) {
            const RecordLevel* level = record.columnLevel(j);
            heading << (level ? formatGeneral(level->value, mark) + QLatin1Char(' ') + record.factorUnit()
                              : QString());
        }
        out += csvLine(heading);
        for (int i = 1; i <= productivityRows; ++i) {
            QStringList row{formatProductivity(t.productivities[static_cast<std::size_t>(i - 1)], mark)};
            for (int j = 1; j <= record.levelCount; ++j) {
                const auto column = static_cast<std::size_t>(j - 1);
                const auto at = static_cast<std::size_t>(i - 1);
                // Both indexes are checked before reading: a percentage that was not computed
                // becomes an empty field, which keeps the later ones under their own level.
                row << (column < t.columns.size() && at < t.columns[column].percentages.size()
                            ? formatPercentage(t.columns[column].percentages[at], mark)
                            : QString());
            }
            out += csvLine(row);
        }
    }

    out += QLatin1Char('\n');
    // One list of terms, picked by the motor, drives both the heading and the rows, so each value
    // falls under its caption.
    const std::vector<ShownTerm>& terms = shownTerms(record.motor);
    QStringList heading{QString::fromUtf8("Nível"), withUnit(record.factorCaption(), record.factorUnit())};
    for (const ShownTerm& term : terms)
        heading << withUnit(termCaption(term.name, record.motor));
    out += csvLine(heading);
    for (const RecordLevel& level : record.levels) {
        QStringList row{QString::number(level.number), formatGeneral(level.value, mark)};
        for (const ShownTerm& term : terms)
            row << termText(level.terms, term, mark);
        out += csvLine(row);
    }
    return csvFile(out);
}

// Numbers go in as JSON numbers, not as formatted text, so no decimal mark is needed here. The
// keys at the top level are present in every case; a missing tariff or factor is null.
QJsonObject evaluationJsonObject(const EvaluationRecord& record) {
    QJsonObject root;
    root[QStringLiteral("arquivo")] = record.projectFile;
    // In local time with its offset, so that the moment is the same read anywhere.
    const QDateTime local = record.madeAt.toLocalTime();
    // Qt writes a plain local time in ISO form without any offset. Converting to a fixed offset
    // from UTC first makes the text end in one, such as -03:00.
    root[QStringLiteral("data")] = local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
    root[QStringLiteral("motor")] =
        record.motor == Motor::Diesel ? QStringLiteral("diesel") : QStringLiteral("eletrico");
    // A tariff belongs to the electric motor only, so diesel gives null whatever record.tariff
    // holds.
    if (record.motor == Motor::Diesel) {
        root[QStringLiteral("tarifa")] = QJsonValue::Null;
    } else {
        root[QStringLiteral("tarifa")] = QJsonObject{{QStringLiteral("codigo"), storedValue(record.tariff)},
                                                     {QStringLiteral("nome"), tariffHeading(record.tariff)}};
    }
    if (record.factor)
        root[QStringLiteral("fator")] =
            QJsonObject{{QStringLiteral("indice"), factorIndex(*record.factor)},
                        {QStringLiteral("coluna"), uiText(factorInfo(*record.factor).valueColumn)},
                        {QStringLiteral("rotulo"), record.factorCaption()},
                        {QStringLiteral("unidade"), record.factorUnit()}};
    else
        root[QStringLiteral("fator")] = QJsonValue::Null;

    QJsonArray groups;
    for (const RecordInputGroup& g : record.inputGroups) {
        QJsonArray inputs;
        for (const RecordInput& input : g.inputs)
            inputs.append(QJsonObject{{QStringLiteral("coluna"), uiText(input.column)},
                                      {QStringLiteral("rotulo"), input.caption},
                                      {QStringLiteral("unidade"), input.unit},
                                      {QStringLiteral("valor"), input.value}});
        groups.append(QJsonObject{{QStringLiteral("grupo"), g.heading}, {QStringLiteral("valores"), inputs}});
    }
    root[QStringLiteral("entradas")] = groups;

    // Every term by its name; a column that stores a term under another name (the months' table keeps the
    // water cost as CAGUA) is given under that name too.
    std::vector<std::pair<std::string_view, Term>> storedUnderOtherNames;
    // Collected once, before the loop over the levels, since the pairs depend only on the factor
    // and the motor. A column is taken only if its name differs from its term's, this motor writes
    // it and the term is known. Without a factor the list stays empty.
    if (record.factor)
        for (const ResultColumn& c : resultColumns(*record.factor))
            if (c.column != c.term && c.writtenBy(record.motor))
                if (const std::optional<Term> term = termNamed(c.term))
                    storedUnderOtherNames.emplace_back(c.column, *term);
    QJsonArray levels;
    for (const RecordLevel& level : record.levels) {
        QJsonObject o{{QStringLiteral("nivel"), level.number}, {QStringLiteral("valor"), level.value}};
        for (const ShownTerm& term : shownTerms(record.motor))
            o[uiText(term.name)] = shownValue(level.terms, term);
        // These go in after the shown terms, read from the same level's terms, so the second name
        // carries that level's own figure.
        for (const auto& [column, term] : storedUnderOtherNames)
            o[uiText(column)] = termValue(level.terms, term);
        levels.append(o);
    }
    root[QStringLiteral("niveis")] = levels;

    const ProductionIncrease& t = record.increase;
    QJsonArray productivities;
    for (double p : t.productivities)
        productivities.append(p);
    // The productivities are given even after a failure; then "erro" stands in place of "niveis",
    // so a reader can tell the two cases apart by the key.
    QJsonObject increase{{QStringLiteral("produtividades"), productivities}};
    if (t.failed) {
        increase[QStringLiteral("erro")] = t.error;
    } else {
        QJsonArray columns;
        for (int j = 1; j <= static_cast<int>(t.columns.size()); ++j) {
            const IncreaseColumn& column = t.columns[static_cast<std::size_t>(j - 1)];
            QJsonArray percentages;
            for (double p : column.percentages)
                percentages.append(p);
            // "nivel" is the column's position counted from 1. When no level belongs to it,
            // "valor" is null, while the cost and the percentages are still given.
            const RecordLevel* level = record.columnLevel(j);
            columns.append(
                QJsonObject{{QStringLiteral("nivel"), j},
                            {QStringLiteral("valor"), level ? QJsonValue(level->value) : QJsonValue()},
                            {QStringLiteral("custoTotal"), column.cost},
                            {QStringLiteral("percentuais"), percentages}});
        }
        increase[QStringLiteral("niveis")] = columns;
    }
    root[QStringLiteral("acrescimoProducao")] = increase;
    return root;
}

QByteArray evaluationJson(const EvaluationRecord& record) {
    return jsonWithoutExponents(evaluationJsonObject(record));
}

} // namespace jaravel
