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
