/*
 * Turns a date and time into the clock's text in one left-to-right pass over the format. An empty
 * format bypasses that pass and joins the system locale's short date with FormatLongTime's text.
 * The date panel uses neither format nor locale.
 */
#include "core/clockformat.h"

#include "core/localetimesettings.h"
#include "core/timetext.h"

#include <QLocale>

namespace {

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The general rendering: the short date, then the long time unless it is
// exactly midnight.
QString general(const QDateTime &now, const LocaleTimeSettings &locale)
{
    QString text = QLocale::system().toString(now.date(), QLocale::ShortFormat);
    const QTime time = now.time();
    // Milliseconds don't count: 00:00:00.500 still shows the date alone.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0) {
        const TimeOfDay t{time.hour(), time.minute(), time.second(), 0};
        text += QLatin1Char(' ') + FormatLongTime(t, locale);
    }
    return text;
}

} // namespace

namespace ClockFormat {

QString render(const QString &format, const QDateTime &now, const LocaleTimeSettings &locale)
{
    if (format.isEmpty())
        return general(now, locale);
    const QTime time = now.time();
    QString out;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format.at(i).toUpper();
        // Pairs are taken from the left, so at 9 o'clock "HHH" gives "099".
        const bool doubled = i + 1 < format.size() && format.at(i + 1).toUpper() == c;
        // -1 marks a character that is no field, since 0 is a valid hour, minute or second.
        int value = -1;
        if (c == QLatin1Char('H'))
            value = time.hour();
        else if (c == QLatin1Char('N'))
            value = time.minute();
        else if (c == QLatin1Char('S'))
            value = time.second();
        if (value >= 0) {
            out += doubled ? twoDigits(value) : QString::number(value);
            i += doubled ? 2 : 1;
            continue;
        }
        // Taken from format, not from the upper-cased c, so literals keep their case.
        out += c == QLatin1Char(':') ? locale.timeSeparator : format.at(i);
        ++i;
    }
    return out;
}

QString datePanel(const QDate &date)
{
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

} // namespace ClockFormat
