/*
 * Converts between text and a time of day. Parsing makes one left-to-right pass in which the small
 * readers share a single position: each moves it past what it accepts, and whatever is left at the
 * end makes the text invalid. Formatting builds the long form directly from the fields, and both
 * directions take the separator and the AM/PM designators from the settings passed in.
 */
#include "core/timetext.h"

#include "core/exceptions.h"

#include <QStringView>

namespace {

// Reads a time of day from the start of a text. Every failure is the same
// conversion error, so the reader only says whether it got through.
class TimeReader
{
public:
    TimeReader(QStringView text, const LocaleTimeSettings &settings)
        : m_text(text), m_settings(settings)
    {
    }

    bool read(TimeOfDay &time)
    {
        int hours = 0;
        if (!readNumber(hours))
            return false;
        int minutes = 0;
        int seconds = 0;
        // Without a separator the minutes stay 0, so "7" reads as 7:00:00; once a separator is
        // taken a number must follow, so "7:" fails.
        if (takeSeparator() && !readNumber(minutes))
            return false;
        if (takeSeparator() && !readNumber(seconds))
            return false;

        skipBlanks();
        const Suffix suffix = takeSuffix();
        if (suffix != Suffix::None) {
            // With a suffix the hour must be 1 to 12. Twelve counts as 0 before the PM half is
            // added: 12 AM gives 0, 12 PM gives 12, 1 PM gives 13.
            if (hours == 0 || hours > 12)
                return false;
            if (hours == 12)
                hours = 0;
            if (suffix == Suffix::Pm)
                hours += 12;
        }
        skipBlanks();
        if (hours >= 24 || minutes >= 60 || seconds >= 60)
            return false;
        // Unread text is an error, which also catches digits that readNumber left behind.
        if (m_pos != m_text.size())
            return false;
        // Written only on success; a failed read leaves the caller's value untouched.
        time = TimeOfDay{hours, minutes, seconds, 0};
        return true;
    }

private:
    enum class Suffix
    {
        None,
        Am,
        Pm
    };

    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text[m_pos] == QLatin1Char(' '))
            ++m_pos;
    }

    // Blanks, then digits; a digit is taken only while the value is below
    // 1000, so a long run of digits stops early and the rest is left unread.
    bool readNumber(int &value)
    {
        skipBlanks();
        const qsizetype start = m_pos;
        value = 0;
        // The value is at most 999 before a digit is added, so it ends at 9999 or less and cannot
        // overflow. Leading zeros don't count towards the limit.
        while (m_pos < m_text.size() && value < 1000) {
            const char16_t c = m_text[m_pos].unicode();
            if (c < u'0' || c > u'9')
                break;
            value = value * 10 + (c - u'0');
            ++m_pos;
        }
        return m_pos > start;
    }

    // Blanks before the separator are consumed even when none follows.
    bool takeSeparator()
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text[m_pos] == m_settings.timeSeparator) {
            ++m_pos;
            return true;
        }
        return false;
    }

    bool takeText(QStringView candidate)
    {
        // An empty designator never matches.
        if (candidate.isEmpty())
            return false;
        if (!m_text.sliced(m_pos).startsWith(candidate, Qt::CaseInsensitive))
            return false;
        m_pos += candidate.size();
        return true;
    }

    Suffix takeSuffix()
    {
        if (takeText(m_settings.amDesignator) || takeText(u"AM"))
            return Suffix::Am;
        if (takeText(m_settings.pmDesignator) || takeText(u"PM"))
            return Suffix::Pm;
        return Suffix::None;
    }

    QStringView m_text;
    const LocaleTimeSettings &m_settings;
    qsizetype m_pos = 0;
};

void appendTwoDigits(QString &out, int value)
{
    // Only the last two digits are kept: 7 gives "07".
    out += QLatin1Char(char('0' + value / 10 % 10));
    out += QLatin1Char(char('0' + value % 10));
}

} // namespace

TimeOfDay ParseTimeOfDay(const QString &text, const LocaleTimeSettings &settings)
{
    TimeOfDay time;
    if (!TimeReader(text, settings).read(time))
        throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
    return time;
}

QString FormatLongTime(const TimeOfDay &time, const LocaleTimeSettings &settings)
{
    QString out;
    out.reserve(8 + 1 + settings.pmDesignator.size());
    int hour = time.hours;
    if (settings.twelveHour) {
        // Hours 0 and 12 both show as 12, and 13 shows as 1.
        hour %= 12;
        if (hour == 0)
            hour = 12;
    }
    if (settings.hourLeadingZero || hour >= 10)
        appendTwoDigits(out, hour);
    else
        out += QLatin1Char(char('0' + hour));
    out += settings.timeSeparator;
    appendTwoDigits(out, time.minutes);
    out += settings.timeSeparator;
    appendTwoDigits(out, time.seconds);
    if (settings.twelveHour) {
        out += QLatin1Char(' ');
        // The half of the day comes from the original hour, since the reduced one no longer tells
        // it.
        out += time.hours < 12 ? settings.amDesignator : settings.pmDesignator;
    }
    return out;
}
