// The user's settings (the recent projects, the last folder chosen): one INI file of QSettings,
// `<config folder>/Jaravel/Jaravel.conf` (~/.config unless XDG_CONFIG_HOME says otherwise). Every use of
// QSettings in the program goes through this class.
//
// The file is read only when it is a regular file (a link to one counts) or not there yet: a FIFO in its
// place would block the start for good in open(), a device could be read without end, and a store would
// replace either with a regular file. Such a name is left alone: nothing is read from it (the defaults serve)
// and nothing is written over it. Stores also need QSettings' lock file beside it (`Jaravel.conf.lock`) to be
// a regular file or absent, for the same reasons.
#pragma once

#include "ui/investmentinputs.h"

#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

class QSettings;

namespace jaravel {

class UserSettings {
public:
    // Looks at the file and reads it when it may be read.
    UserSettings();
    ~UserSettings(); // writes what was set, when it may be written
    UserSettings(const UserSettings&) = delete;
    UserSettings& operator=(const UserSettings&) = delete;

    // The stored value, or an invalid QVariant when there is none (or the file is not read).
    QVariant value(const QString& key) const;
    // Kept for this object and stored when the file may be written; otherwise dropped.
    void setValue(const QString& key, const QVariant& value);

    // Whether the file was read (a regular file, or none yet) and whether it will be written.
    bool isReadable() const { return settings_ != nullptr; }
    bool isWritable() const { return writable_; }

    // The settings file of this application (organisation and application names as set at start).
    static QString fileName();

private:
    std::unique_ptr<QSettings> settings_;
    bool writable_ = false;
};

// The production increase (%) the user expects from irrigation, typed last in the analysis window's "Vale a
// pena?": remembered from one run to the next. None when nothing (or no number above 0) was kept.
std::optional<double> rememberedExpectedIncrease();
// Keeps `percent` (a blank or a value not above 0 forgets it).
void rememberExpectedIncrease(std::optional<double> percent);

// The inputs of "Vale o investimento?" typed last (investmentinputs.h); the defaults when none were kept.
// A value edited by hand into the file that is no number, or one out of its range, is left to its default.
InvestmentInputs rememberedInvestmentInputs();
void rememberInvestmentInputs(const InvestmentInputs& inputs);

// The consultant's name and professional registration the report's heading last had: offered again in
// "Dados do relatório" and stored back when the user confirms it.
struct ReportAuthor {
    QString consultant;
    QString registration;
};
ReportAuthor storedReportAuthor();
void storeReportAuthor(const ReportAuthor& author);

} // namespace jaravel
