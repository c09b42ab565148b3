// "Qual motor compensa": every motor and tariff over the same levels, where their totals meet, and its table.
#include "results/analysis.h"

#include "costmodel/numberformat.h"
#include "project/errors.h"
#include "results/analysiscommon.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace jaravel {

using namespace analysiscommon;

namespace {

// "o motor elétrico (Tarifa Verde)", "o motor Diesel": an option inside a sentence.
QString optionName(MotorOption option) {
    // The Diesel option is named without a tariff; only the electric motor's name carries the
    // tariff heading in parentheses.
    if (option.motor == Motor::Diesel)
        return QStringLiteral("o motor Diesel");
    return QString::fromUtf8("o motor elétrico (%1)").arg(tariffHeading(option.tariff));
}

// Works on its own copy of the text. The empty check comes first because an empty text has no
// first character to replace.
QString capitalized(QString text) {
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

QString factorHeading(Factor k) {
    const FactorInfo& info = factorInfo(k);
    return withUnit(uiText(info.caption), uiText(info.unit));
}

// Used inside sentences, so the number takes the decimal comma whatever mark the table's caller
// chose. A factor without unit leaves no trailing space.
QString valueWithUnit(double value, const QString& unit) {
    const QString text = levelValueText(value, brazilianDecimalMark);
    return unit.isEmpty() ? text : text + QLatin1Char(' ') + unit;
}

} // namespace

// ---- 1. Which motor pays

QString OptionCosts::note() const {
    switch (state) {
    case State::Complete:
        return {};
    case State::Incomplete:
        return QString::fromUtf8("Valores incompletos: falta %1.").arg(missingCaption);
    case State::Failed:
    case State::Implausible:
        return error;
    }
    // Reached only by a state that has no case above; it then reads like a complete option, with
    // an empty note.
    return {};
}

// Finds where two cost lines meet, taking each as straight between neighbouring levels. The three
// vectors are parallel: position i is the same level in all of them. The meetings come out in
// increasing order of level value, but fromLevel and toLevel are 1-based positions in the order
// the levels were given.
std::vector<Meeting> linesMeet(const std::vector<double>& levels, const std::vector<double>& subjectTotals,
                               const std::vector<double>& otherTotals) {
    const std::size_t n = std::min({levels.size(), subjectTotals.size(), otherTotals.size()});
    // The levels in increasing order of their values; a repeated value is the same point of both lines.
    std::vector<std::size_t> order(n);
    // Positions are sorted instead of values, so each level keeps its two totals and its original
    // number. The stable sort leaves equal levels in the order given, and unique then keeps the
    // first: levels 20, 10, 20 become positions 1, 0.
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return levels[a] < levels[b]; });
    order.erase(std::unique(order.begin(), order.end(),
                            [&](std::size_t a, std::size_t b) { return levels[a] == levels[b]; }),
                order.end());

    // Which is cheaper at each level: -1 the subject, +1 the other, 0 both the same.
    auto sign = [&](std::size_t at) {
        // Exact comparison is meant here: compareMotors passes totals already rounded as money, so
        // equal numbers are equal amounts as shown.
        const double s = subjectTotals[at], o = otherTotals[at];
        return s < o ? -1 : (s > o ? 1 : 0);
    };
    std::vector<Meeting> out;
    for (std::size_t i = 0; i < order.size();) {
        const std::size_t at = order[i];
        if (sign(at) == 0) {
            // Neighbouring levels with equal totals make one tie. With the subject cheaper at 10,
            // equal at 20 and 30, and dearer at 40, a single meeting runs from 20 to 30.
            std::size_t last = i;
            while (last + 1 < order.size() && sign(order[last + 1]) == 0)
                ++last;
            Meeting m;
            m.kind = Meeting::Kind::Tie;
            m.from = levels[at];
            m.to = levels[order[last]];
            m.fromLevel = static_cast<int>(at) + 1;
            m.toLevel = static_cast<int>(order[last]) + 1;
            // The total is the one at the tie's first level; the common cost may differ at the
            // later levels of the run.
            m.total = subjectTotals[at];
            // Only a tie with a level on both sides can separate a cheaper side from a dearer one.
            // Both neighbours have a nonzero sign, or they would belong to the run, so different
            // signs mean the order really turned. A tie at an end, or one where the lines touch
            // and part again, gets no cheaper side.
            if (i > 0 && last + 1 < order.size()) {
                const int before = sign(order[i - 1]), after = sign(order[last + 1]);
                if (before != after)
                    m.cheaper = before < 0 ? Meeting::Cheaper::SubjectBelow : Meeting::Cheaper::SubjectAbove;
            }
            out.push_back(m);
            i = last + 1;
            continue;
        }
        if (i + 1 < order.size()) {
            const std::size_t next = order[i + 1];
            // A tie at the next level is left for the next pass, so a meeting that falls exactly
            // on a level is not also reported as a crossing.
            if (sign(next) != 0 && sign(next) != sign(at)) {
                // The differences have opposite signs, so d0 - d1 is not zero and t falls between
                // 0 and 1. Subject 100 against 110 at level 10, then 130 against 120 at level 20,
                // gives d0 = -10, d1 = 10 and t = 0.5: they meet at 15 with a total of 115.
                const double d0 = subjectTotals[at] - otherTotals[at];
                const double d1 = subjectTotals[next] - otherTotals[next];
                const double t = d0 / (d0 - d1);
                Meeting m;
                m.kind = Meeting::Kind::Crossing;
                m.cheaper = sign(at) < 0 ? Meeting::Cheaper::SubjectBelow : Meeting::Cheaper::SubjectAbove;
                m.from = m.to = levels[at] + t * (levels[next] - levels[at]);
                m.fromLevel = static_cast<int>(at) + 1;
                // The two levels are neighbours by value, so their numbers need not be consecutive
                // when the levels were given out of order.
                m.toLevel = static_cast<int>(next) + 1;
                m.total = subjectTotals[at] + t * (subjectTotals[next] - subjectTotals[at]);
                out.push_back(m);
            }
        }
        // Advances one level even after a crossing, because the level just reached may begin the
        // next one.
        ++i;
    }
    return out;
}

QString levelValueText(double value, QChar mark) {
    // Zero has no logarithm and a non-finite value has no usable number of decimals, so both skip
    // the rounding below.
    if (!std::isfinite(value) || value == 0)
        return formatGeneral(value, mark);
    const double magnitude = std::fabs(value);
    // Two decimals from 1 up; below 1, enough decimals for three significant digits. For 0.01234
    // the logarithm's floor is -2, so 4 decimals are kept and the text is 0,0123.
    const int decimals = magnitude >= 1 ? 2 : 2 - static_cast<int>(std::floor(std::log10(magnitude)));
    return formatGeneral(roundedAsShown(value, decimals), mark);
}

QString meetingSentence(const Meeting& m, MotorOption subjectOption, MotorOption otherOption,
                        const QString& unit) {
    const QString subject = capitalized(optionName(subjectOption));
    const QString other = optionName(otherOption);
    const QString from = valueWithUnit(m.from, unit);
    const QString to = valueWithUnit(m.to, unit);
    const bool range = m.from != m.to;
    // In a range the first number goes without its unit, which is then written once, after the
    // second.
    const QString sameCost =
        range ? QString::fromUtf8("de %1 a %2").arg(levelValueText(m.from, brazilianDecimalMark), to)
              : QString::fromUtf8("com %1").arg(from);
    if (m.kind == Meeting::Kind::Tie && m.cheaper == Meeting::Cheaper::Neither)
        return QString::fromUtf8("%1 e %2 custam o mesmo %3.").arg(subject, other, sameCost);
    const QString tie = m.kind == Meeting::Kind::Tie
                            ? QString::fromUtf8(" (%1, os dois custam o mesmo)").arg(sameCost)
                            : QString();
    // The subject becomes cheaper only after the whole tie, hence its end here, while the sentence
    // below stops at its start. For a tie from 20 to 30 that is "a partir de 30" here and "até 20"
    // there. Passing all texts in one arg call keeps a % inside a unit from being taken as a
    // placeholder.
    if (m.cheaper == Meeting::Cheaper::SubjectAbove)
        return QString::fromUtf8("%1 fica mais barato que %2 a partir de %3%4.").arg(subject, other, to, tie);
    return QString::fromUtf8("%1 é mais barato que %2 até %3%4.").arg(subject, other, from, tie);
}

// Works in stages that depend on each other: the totals of each option, the cheapest option per
// level, then differences and meetings. An option that can't be costed stays in the list with its
// state and reason, so the others can still be compared.
MotorComparison compareMotors(const AnalysisInputs& in, const InputTable& inputs) {
    MotorComparison c;
    c.factor = in.factor;
    c.levels = in.levels;
    const std::size_t n = in.levels.size();
    for (MotorOption option : motorOptions) {
        OptionCosts costs;
        costs.option = option;
        const OptionTerms terms = optionTerms(in, option, inputs);
        // A missing input is reported before an out-of-range one, and both before a failed
        // calculation. Totals are filled only in the last branch, so check complete() before
        // indexing them.
        if (terms.input && terms.input->missing) {
            costs.state = OptionCosts::State::Incomplete;
            costs.missingColumn = terms.input->column;
            costs.missingCaption = missingInputCaption(terms.input->column, option);
        } else if (terms.input) {
            costs.state = OptionCosts::State::Implausible;
            costs.outOfRangeColumn = terms.input->column;
            costs.error = terms.input->message;
        } else if (!terms.error.isEmpty()) {
            costs.state = OptionCosts::State::Failed;
            costs.error = terms.error;
        } else {
            costs.state = OptionCosts::State::Complete;
            for (const CostTerms& t : terms.levels)
                costs.totals.push_back(roundedMoney(t.CTOTAL));
        }
        c.options.push_back(std::move(costs));
    }

    // -1 stands for no complete option at that level. The comparison is strict, so at equal totals
    // the option that comes first in motorOptions is kept.
    c.cheapest.assign(n, -1);
    for (std::size_t level = 0; level < n; ++level) {
        for (std::size_t i = 0; i < c.options.size(); ++i) {
            const OptionCosts& o = c.options[i];
            const int best = c.cheapest[level];
            if (o.complete() &&
                (best < 0 || o.totals[level] < c.options[static_cast<std::size_t>(best)].totals[level]))
                c.cheapest[level] = static_cast<int>(i);
        }
    }
    try {
        for (OptionCosts& o : c.options) {
            if (!o.complete())
                continue;
            for (std::size_t level = 0; level < n; ++level) {
                // The index can't be -1 here: this option is itself complete, so the stage above
                // found a cheapest one for each level.
                const double cheapest = c.options[static_cast<std::size_t>(c.cheapest[level])].totals[level];
                // Rounded again because subtracting two rounded amounts in binary can leave a tiny
                // residue.
                o.differences.push_back(roundedMoney(
                    checkedResult(o.totals[level] - cheapest,
                                  QString::fromUtf8("da diferença para o mais barato (%1, nível %2)")
                                      .arg(optionHeading(o.option))
                                      .arg(level + 1))));
            }
        }

        const QString unit = uiText(factorInfo(in.factor).unit);
        // Each pair is taken once, with the later option as the subject of the sentence and the
        // earlier one as the other.
        for (std::size_t other = 0; other < c.options.size(); ++other)
            for (std::size_t subject = other + 1; subject < c.options.size(); ++subject) {
                if (!c.options[other].complete() || !c.options[subject].complete())
                    continue;
                for (Meeting m : linesMeet(c.levels, c.options[subject].totals, c.options[other].totals)) {
                    const QString where =
                        QString::fromUtf8("do ponto onde %1 e %2 custam o mesmo")
                            .arg(optionName(c.options[subject].option), optionName(c.options[other].option));
                    // The interpolated values are new results that were not checked with the
                    // totals, so they are checked before a sentence is written from them.
                    checkedResult(m.from, where);
                    checkedResult(m.to, where);
                    checkedResult(m.total, where);
                    m.subject = static_cast<int>(subject);
                    m.other = static_cast<int>(other);
                    m.sentence = meetingSentence(m, c.options[subject].option, c.options[other].option, unit);
                    c.meetings.push_back(std::move(m));
                }
            }
    } catch (const ArithmeticError& e) {
        c.error = QString::fromUtf8(e.what());
        // Drops whatever was half done. Complete options get one zero per level because
        // comparisonTable indexes differences by level; the error text tells the reader the
        // figures are not there. Totals and cheapest were found earlier and stay valid.
        c.meetings.clear();
        for (OptionCosts& o : c.options)
            o.differences.assign(o.complete() ? n : 0, 0.0);
    }
    return c;
}

AnalysisTable comparisonTable(const MotorComparison& c, QChar mark) {
    AnalysisTable t;
    t.title = uiText(comparisonTitle);
    t.subtitle = QString::fromUtf8("Custo total anual (R$/ha/ano) de cada motor em cada nível de %1")
                     .arg(uiText(factorInfo(c.factor).caption));
    std::vector<std::size_t> complete;
    for (std::size_t i = 0; i < c.options.size(); ++i) {
        if (c.options[i].complete())
            complete.push_back(i);
        else
            t.notes << optionHeading(c.options[i].option) + QStringLiteral(": ") + c.options[i].note();
    }
    // With no complete option the table has notes only. Going on would use the -1 in cheapest as
    // an index.
    if (complete.empty())
        return t;
    // The headings are added in the same order as the cells of each row below: number, value,
    // totals, cheapest, differences. Change both together.
    t.headings << QString::fromUtf8("Nível") << factorHeading(c.factor);
    for (std::size_t i : complete)
        t.headings << optionHeading(c.options[i].option);
    t.headings << QStringLiteral("Mais barato");
    for (std::size_t i : complete)
        t.headings << optionHeading(c.options[i].option) + QString::fromUtf8(": a mais que o mais barato");
    for (std::size_t level = 0; level < c.levels.size(); ++level) {
        QStringList row{QString::number(level + 1), formatGeneral(c.levels[level], mark)};
        for (std::size_t i : complete)
            row << formatMoney(c.options[i].totals[level], mark);
        row << optionHeading(c.options[static_cast<std::size_t>(c.cheapest[level])].option);
        for (std::size_t i : complete)
            row << formatMoney(c.options[i].differences[level], mark);
        t.rows.push_back(row);
    }
    for (const Meeting& m : c.meetings)
        t.notes << m.sentence;
    // After an error the meetings were cleared, so their absence proves nothing and the
    // no-crossing note must not appear. It also needs at least two complete options to compare.
    if (!c.error.isEmpty())
        t.notes << c.error;
    else if (complete.size() > 1 && c.meetings.empty())
        t.notes << QString::fromUtf8("Os custos totais não se cruzam entre os níveis calculados.");
    return t;
}

} // namespace jaravel
