#pragma once

// The system's regional time settings as the program uses them: they shape the
// time field, the long time format of the due test and the clock. Read from
// the system locale at first use and again when the system announces a locale
// change; tests construct them directly.

#include <QChar>
#include <QString>

#include <functional>

class QLocale;
class QObject;

struct LocaleTimeSettings
{
    QChar timeSeparator = QLatin1Char(':');
    QString amDesignator = QStringLiteral("am");
    QString pmDesignator = QStringLiteral("pm");
    bool hourLeadingZero = false;
    bool twelveHour = true;

    // The settings a locale gives, taken from its long time format and its
    // AM/PM texts; what the format does not tell keeps the defaults above.
    static LocaleTimeSettings fromLocale(const QLocale &locale);

    // The settings in force: read from the system locale at first use.
    static const LocaleTimeSettings &current();
    // Replaces the settings in force and tells everyone who asked (onChange).
    static void setCurrent(const LocaleTimeSettings &settings);

    // Re-reads the settings in force from the system locale whenever the
    // application receives a locale-change event, for as long as `context`
    // lives.
    static void watchSystemChanges(QObject *context);
    // Calls `callback` after every change of the settings in force, for as
    // long as `context` lives.
    static void onChange(QObject *context, std::function<void()> callback);

    friend bool operator==(const LocaleTimeSettings &, const LocaleTimeSettings &) = default;
};
