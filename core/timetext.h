#pragma once

// The reminder time text and what the program does with it: the conversion
// of the text to a time of day, and the long time rendering.
// Pure functions of their arguments and the locale time settings; the time
// field's own text rules are timefield.h, the field itself maskedit.h.

#include "core/localetimesettings.h"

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

// The time in the long time format: the hour as the settings have it,
// minutes and seconds always ("h:mm:ss AMPM", "hh:mm:ss", ...); milliseconds
// are dropped, never rounded.
QString FormatLongTime(const TimeOfDay &time, const LocaleTimeSettings &settings);
