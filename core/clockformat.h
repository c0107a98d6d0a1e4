#pragma once

// The status bar's clock and date texts.

#include <QDate>
#include <QDateTime>
#include <QString>

struct LocaleTimeSettings;

namespace ClockFormat {

// Renders a date-and-time format of the classic formatter as the clock uses
// it: letters without regard to case, "HH"/"H" hours (24-hour clock, as the
// format has no AM/PM part), "NN"/"N" minutes, "SS"/"S" seconds, ":" the
// system's time separator, anything else as it stands. An empty format gives
// the general date-and-time rendering.
QString render(const QString &format, const QDateTime &now, const LocaleTimeSettings &locale);

// Day/month/year without leading zeros, always with "/".
QString datePanel(const QDate &date);

} // namespace ClockFormat
