#pragma once

// The reminder time text and what the program does with it: the conversion
// of the text to a time of day, the long time rendering and the due test.
// Pure functions of their arguments and the locale time settings; the time
// field's own text rules are timefield.h, the field itself maskedit.h.

#include "time/localetimesettings.h"

#include <QString>

// A time of day without a date; milliseconds only for the current time.
struct TimeOfDay
{
    int hours = 0, minutes = 0, seconds = 0;
    int milliseconds = 0;

    int secondOfDay() const { return (hours * 60 + minutes) * 60 + seconds; }

    friend bool operator==(const TimeOfDay &, const TimeOfDay &) = default;
};

// A text read as a time of day: hours, then optionally the separator and
// minutes, the separator and seconds, an AM/PM suffix. Throws EConvertError
// "'<text>' is not a valid time".
TimeOfDay ParseTimeOfDay(const QString &text, const LocaleTimeSettings &settings);

// The time in the long time format (settings.longTimeFormat()); milliseconds
// are dropped, never rounded.
QString FormatLongTime(const TimeOfDay &time, const LocaleTimeSettings &settings);

// True during the one second of the day that the reminder time text names.
// Throws EConvertError when the text is not a time.
bool IsReminderDue(const TimeOfDay &now, const QString &reminderTimeText,
                   const LocaleTimeSettings &settings);
