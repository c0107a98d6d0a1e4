#include "core/timefield.h"

namespace {

// A field padded at its start with the unfilled mark, or cut to its last
// characters, so that it is exactly `width` long.
QString fitField(QStringView field, qsizetype width)
{
    if (field.size() >= width)
        return field.last(width).toString();
    return QString(width - field.size(), TimeField::Unfilled).append(field);
}

} // namespace

QString TimeField::assignedDisplay(const QString &text, QChar separator)
{
    // Each field is what lies before the next separator (a missing one is
    // taken as appended), of which only its last characters stay: the display
    // is built from those alone, so a text of any length costs no copy.
    const QStringView whole = text;
    // Hours: everything before the first separator, to two characters.
    const qsizetype first = whole.indexOf(separator);
    const QStringView hours = first < 0 ? whole : whole.first(first);
    const QStringView afterHours = first < 0 ? QStringView() : whole.sliced(first + 1);
    // Minutes: from there up to the next separator.
    const qsizetype second = afterHours.indexOf(separator);
    const QStringView minutes = second < 0 ? afterHours : afterHours.first(second);
    // The rest, seconds and suffix, to four characters.
    const QStringView rest = second < 0 ? QStringView() : afterHours.sliced(second + 1);
    QString r =
        fitField(hours, 2) + separator + fitField(minutes, 2) + separator + fitField(rest, 4);
    r.replace(QLatin1Char(' '), Unfilled);
    return r;
}

QString TimeField::yieldedText(const QString &display)
{
    return QString(display).replace(Unfilled, QLatin1Char(' '));
}
