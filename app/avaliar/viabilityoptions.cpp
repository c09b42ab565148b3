/*
 * Registers the options of the investment evaluation and turns a parsed line into its settings, or
 * into the first thing wrong with them. readViabilityOptions works through a Reader that records
 * errors in the same ViabilityArguments it returns: `malformed` for a repeated option, `problem`
 * for a value refused. Reading continues after an error, but the settings are checked as a whole
 * only when neither was recorded. A problem found by that check names a field, which is mapped
 * back to its option so that the message speaks of what can be typed.
 */
#include "app/avaliar/viabilityoptions.h"

#include "results/numberformat.h"

#include <QCommandLineOption>
#include <QStringList>

#include <array>

namespace jaravel {

namespace {

// The names serve for registering, reading and messages alike. They carry no dashes; the messages
// add them.
const QString viability = QStringLiteral("viabilidade");
const QString productivity = QStringLiteral("produtividade");
const QString yearsToFull = QStringLiteral("anos-ate-pleno");
const QString discountRate = QStringLiteral("tma");
const QString horizon = QStringLiteral("horizonte");
const QString financed = QStringLiteral("financiado");
const QString loanRate = QStringLiteral("juros-financiamento");
const QString term = QStringLiteral("prazo");
const QString grace = QStringLiteral("carencia");
const QString amortization = QStringLiteral("amortizacao");

// The settings of the investment; any of them asks for it.
const std::array<const QString*, 9> settingOptions = {
    &productivity, &yearsToFull, &discountRate, &horizon, &financed, &loanRate, &term, &grace, &amortization};
// The loan's, which need --financiado.
const std::array<const QString*, 4> loanOptions = {&loanRate, &term, &grace, &amortization};

// An absent option and a refused one both come back as nullopt; only `out` tells them apart. It
// holds references, so it must not outlive the parser or the arguments.
struct Reader {
    const QCommandLineParser& parser;
    ViabilityArguments& out;

    // The single value of `name`, or nullopt (and the line is malformed) when given more than once.
    std::optional<QString> value(const QString& name) {
        // Call this only for an option that is set: an absent one gives an empty list and would be
        // marked malformed as well.
        const QStringList values = parser.values(name);
        if (values.size() != 1) {
            out.malformed = true;
            return std::nullopt;
        }
        return values.front();
    }

    void refuse(const QString& name, const QString& why) {
        // The first problem stays and later ones are dropped: with both --tma and --horizonte
        // unreadable, only --tma is reported, as it is read first. A line already malformed gets
        // no message.
        if (out.problem.isEmpty() && !out.malformed)
            out.problem = QStringLiteral("--") + name + QStringLiteral(": ") + why;
    }

    // A number with the decimal comma or the point.
    std::optional<double> number(const QString& name) {
        if (!parser.isSet(name))
            return std::nullopt;
        const std::optional<QString> text = value(name);
        if (!text)
            return std::nullopt;
        const TypedNumber n = readTypedNumber(*text);
        if (n.kind != TypedNumber::Kind::Number) {
            refuse(name, QString::fromUtf8("informe um número, por exemplo 12 ou 8,5."));
            return std::nullopt;
        }
        return n.value;
    }

    // A whole number of years.
    std::optional<int> years(const QString& name) {
        if (!parser.isSet(name))
            return std::nullopt;
        const std::optional<QString> text = value(name);
        if (!text)
            return std::nullopt;
        bool ok = false;
        // "2,5" fails here, as does a number too large for an int. "-3" passes, since no range is
        // checked at this point.
        const int v = text->toInt(&ok);
        if (!ok) {
            refuse(name, QString::fromUtf8("informe um número inteiro de anos."));
            return std::nullopt;
        }
        return v;
    }
};

// The option that holds `field`, to name it in the message.
QString optionOf(InvestmentField field) {
    // The level and the expected increase belong to options that are not registered here, hence
    // their literal names. A field without a case gets an empty name and its message would begin
    // "--: ", so a new field needs its case.
    switch (field) {
    case InvestmentField::Level:
        return QStringLiteral("nivel");
    case InvestmentField::Productivity:
        return productivity;
    case InvestmentField::ExpectedIncrease:
        return QStringLiteral("aumento-esperado");
    case InvestmentField::Horizon:
        return horizon;
    case InvestmentField::YearsToFull:
        return yearsToFull;
    case InvestmentField::DiscountRate:
        return discountRate;
    case InvestmentField::FinancedShare:
        return financed;
    case InvestmentField::FinancingRate:
        return loanRate;
    case InvestmentField::LoanTerm:
        return term;
    case InvestmentField::GraceYears:
        return grace;
    }
    return {};
}

} // namespace

void addViabilityOptions(QCommandLineParser& parser) {
    // Having no value name makes this one a plain switch; the others take a value.
    parser.addOption(QCommandLineOption(viability));
    parser.addOption(QCommandLineOption(productivity, QString(), QStringLiteral("P")));
    parser.addOption(QCommandLineOption(yearsToFull, QString(), QStringLiteral("K")));
    parser.addOption(QCommandLineOption(discountRate, QString(), QStringLiteral("T")));
    parser.addOption(QCommandLineOption(horizon, QString(), QStringLiteral("H")));
    parser.addOption(QCommandLineOption(financed, QString(), QStringLiteral("PCT")));
    parser.addOption(QCommandLineOption(loanRate, QString(), QStringLiteral("R")));
    parser.addOption(QCommandLineOption(term, QString(), QStringLiteral("N")));
    parser.addOption(QCommandLineOption(grace, QString(), QStringLiteral("C")));
    parser.addOption(QCommandLineOption(amortization, QString(), QStringLiteral("sac|price")));
}

// The level and the expected increase come already read from the caller. The settings are fit for
// use only when `asked` is set, `malformed` is not and `problem` is empty; otherwise they may be
// partly filled.
ViabilityArguments readViabilityOptions(const QCommandLineParser& parser, int levelCount, int level,
                                        std::optional<double> expectedIncrease) {
    ViabilityArguments out;
    out.asked = parser.isSet(viability);
    // A setting alone is enough: --tma 8 asks for the evaluation without --viabilidade.
    for (const QString* name : settingOptions)
        out.asked = out.asked || parser.isSet(*name);
    if (!out.asked)
        return out;
    Reader read{parser, out};
    InvestmentSettings& s = out.settings;
    s.level = level;
    s.expectedIncrease = expectedIncrease;
    s.productivity = read.number(productivity);
    // Assigned only when given, so the default of the settings survives; the rate and the horizon
    // below become nullopt instead.
    if (const std::optional<int> k = read.years(yearsToFull))
        s.yearsToFull = *k;
    s.discountRate = read.number(discountRate);
    s.horizon = read.years(horizon);
    if (parser.isSet(financed)) {
        Financing f;
        if (const std::optional<double> share = read.number(financed))
            f.sharePercent = *share;
        // Comes after the share is read, so an unreadable share is reported before a missing rate
        // or term.
        if (!parser.isSet(loanRate) || !parser.isSet(term))
            read.refuse(financed, QString::fromUtf8("informe também --juros-financiamento e --prazo."));
        if (const std::optional<double> rate = read.number(loanRate))
            f.ratePercent = *rate;
        if (const std::optional<int> n = read.years(term))
            f.termYears = *n;
        if (const std::optional<int> c = read.years(grace))
            f.graceYears = *c;
        if (parser.isSet(amortization)) {
            const std::optional<QString> system = read.value(amortization);
            // The match is exact, so "SAC" is refused. A repeated option gives no value and no
            // message here, because it has already marked the line malformed.
            if (system && *system == QLatin1String("sac"))
                f.system = Amortization::Sac;
            else if (system && *system == QLatin1String("price"))
                f.system = Amortization::Price;
            else if (system)
                read.refuse(amortization, QString::fromUtf8("o sistema de amortização é sac ou price."));
        }
        s.financing = f;
    } else {
        // Without a loan these would have no effect, so they are refused, the first set one in the
        // order of loanOptions being named.
        for (const QString* name : loanOptions)
            if (parser.isSet(*name))
                read.refuse(*name, QString::fromUtf8("vale só com --financiado."));
    }
    // Asked for only once everything typed has been read without error, so a mistake in a given
    // option is reported ahead of this missing one.
    if (!out.malformed && out.problem.isEmpty() && !expectedIncrease)
        read.refuse(viability,
                    QString::fromUtf8("informe também --aumento-esperado: o investimento é avaliado "
                                      "com o aumento de produção esperado com a irrigação."));
    // A refused value was never stored, so checking after an error would judge settings that lack
    // it.
    if (!out.malformed && out.problem.isEmpty())
        if (const std::optional<InvestmentProblem> p = investmentSettingsProblem(s, levelCount))
            read.refuse(optionOf(p->field), p->message);
    return out;
}

// Gives the same form as Reader::refuse, such as "--tma: " and the reason, for a caller that holds
// an InvestmentProblem of its own.
QString viabilityProblemText(const InvestmentProblem& problem) {
    return QStringLiteral("--") + optionOf(problem.field) + QStringLiteral(": ") + problem.message;
}

} // namespace jaravel
