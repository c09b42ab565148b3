#include "ui/usersettings.h"

#include <QCoreApplication>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace jaravel {

namespace {

const char* const expectedIncreaseKey = "analise/aumentoEsperado";

enum class Kind { Absent, Regular, Other };

// What stands at `path`, links followed. A name that cannot be looked at (no permission, a file where a
// folder should be) counts as Other: it is not touched.
Kind kindOf(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    if (::stat(native.constData(), &st) == 0)
        return S_ISREG(st.st_mode) ? Kind::Regular : Kind::Other;
    return errno == ENOENT ? Kind::Absent : Kind::Other;
}

} // namespace

QString UserSettings::fileName() {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty())
        return {};
    // The names QSettings itself would use for the user's file of this application.
    QString organization = QCoreApplication::organizationName();
    if (organization.isEmpty())
        organization = QStringLiteral("Unknown Organization");
    return folder + QLatin1Char('/') + organization + QLatin1Char('/') + QCoreApplication::applicationName() +
           QStringLiteral(".conf");
}

UserSettings::UserSettings() {
    const QString file = fileName();
    if (file.isEmpty() || kindOf(file) == Kind::Other)
        return;
    // A file name (rather than the organisation and application) reads this one file, not the system-wide
    // ones beside it.
    settings_ = std::make_unique<QSettings>(file, QSettings::IniFormat);
    // A store takes QSettings' lock file, reading it when it is there: it must be a regular file too.
    writable_ = kindOf(file + QStringLiteral(".lock")) != Kind::Other;
}

UserSettings::~UserSettings() = default;

QVariant UserSettings::value(const QString& key) const {
    return settings_ ? settings_->value(key) : QVariant();
}

void UserSettings::setValue(const QString& key, const QVariant& value) {
    if (settings_ && writable_)
        settings_->setValue(key, value);
}

std::optional<double> rememberedExpectedIncrease() {
    const QVariant stored = UserSettings().value(QString::fromLatin1(expectedIncreaseKey));
    bool ok = false;
    const double percent = stored.toDouble(&ok);
    // A value edited by hand into the file that is no number, or none above 0, is no expected increase.
    if (!ok || !std::isfinite(percent) || percent <= 0)
        return std::nullopt;
    return percent;
}

void rememberExpectedIncrease(std::optional<double> percent) {
    UserSettings settings;
    if (percent && std::isfinite(*percent) && *percent > 0)
        settings.setValue(QString::fromLatin1(expectedIncreaseKey), *percent);
    else
        settings.setValue(QString::fromLatin1(expectedIncreaseKey), QString());
}

namespace {

// A whole number kept under `key` within [low, high], or none.
std::optional<int> storedWhole(const UserSettings& settings, const char* key, int low, int high) {
    bool ok = false;
    const double v = settings.value(QString::fromLatin1(key)).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v != std::floor(v) || v < low || v > high)
        return std::nullopt;
    return static_cast<int>(v);
}

// A number kept under `key` within (low, high] (`low` itself when `withLow`), or none.
std::optional<double> storedNumber(const UserSettings& settings, const char* key, double low, double high,
                                   bool withLow) {
    bool ok = false;
    const double v = settings.value(QString::fromLatin1(key)).toDouble(&ok);
    if (!ok || !std::isfinite(v) || v > high || v < low || (v == low && !withLow))
        return std::nullopt;
    return v;
}

constexpr const char* yearsToFullKey = "investimento/anosAtePleno";
constexpr const char* horizonKey = "investimento/horizonte";
constexpr const char* discountRateKey = "investimento/tma";
constexpr const char* financedKey = "investimento/financiado";
constexpr const char* shareKey = "investimento/parcelaFinanciada";
constexpr const char* loanRateKey = "investimento/jurosFinanciamento";
constexpr const char* termKey = "investimento/prazo";
constexpr const char* graceKey = "investimento/carencia";
constexpr const char* systemKey = "investimento/amortizacao";

} // namespace

InvestmentInputs rememberedInvestmentInputs() {
    const UserSettings settings;
    InvestmentInputs in;
    in.yearsToFull = storedWhole(settings, yearsToFullKey, minimumYearsToFull, maximumYearsToFull)
                         .value_or(in.yearsToFull);
    in.horizon = storedWhole(settings, horizonKey, minimumHorizon, maximumHorizon);
    in.discountRate = storedNumber(settings, discountRateKey, -100, maximumRatePercent, false);
    in.financed = settings.value(QString::fromLatin1(financedKey)).toString() == QLatin1String("true");
    in.loan.sharePercent = storedNumber(settings, shareKey, 0, 100, true).value_or(in.loan.sharePercent);
    in.loan.ratePercent =
        storedNumber(settings, loanRateKey, -100, maximumRatePercent, false).value_or(in.loan.ratePercent);
    in.loan.termYears = storedWhole(settings, termKey, 1, maximumLoanTerm).value_or(in.loan.termYears);
    in.loan.graceYears = storedWhole(settings, graceKey, 0, maximumLoanTerm - 1).value_or(in.loan.graceYears);
    const QString system = settings.value(QString::fromLatin1(systemKey)).toString();
    if (system == QLatin1String("price"))
        in.loan.system = Amortization::Price;
    else if (system == QLatin1String("sac"))
        in.loan.system = Amortization::Sac;
    return in;
}

void rememberInvestmentInputs(const InvestmentInputs& in) {
    UserSettings settings;
    const auto keep = [&](const char* key, const QVariant& value) {
        settings.setValue(QString::fromLatin1(key), value);
    };
    keep(yearsToFullKey, in.yearsToFull);
    keep(horizonKey, in.horizon ? QVariant(*in.horizon) : QVariant(QString()));
    keep(discountRateKey, in.discountRate ? QVariant(*in.discountRate) : QVariant(QString()));
    keep(financedKey, in.financed ? QStringLiteral("true") : QStringLiteral("false"));
    keep(shareKey, in.loan.sharePercent);
    keep(loanRateKey, in.loan.ratePercent);
    keep(termKey, in.loan.termYears);
    keep(graceKey, in.loan.graceYears);
    keep(systemKey, in.loan.system == Amortization::Price ? QStringLiteral("price") : QStringLiteral("sac"));
}

namespace {

constexpr const char* consultantKey = "relatorio/consultor";
constexpr const char* registrationKey = "relatorio/registro";

} // namespace

ReportAuthor storedReportAuthor() {
    const UserSettings settings;
    return {settings.value(QString::fromLatin1(consultantKey)).toString(),
            settings.value(QString::fromLatin1(registrationKey)).toString()};
}

void storeReportAuthor(const ReportAuthor& author) {
    UserSettings settings;
    settings.setValue(QString::fromLatin1(consultantKey), author.consultant);
    settings.setValue(QString::fromLatin1(registrationKey), author.registration);
}

} // namespace jaravel
