#include "timefield.h"

namespace {

// Pads a field at its start with the unfilled mark, or cuts it to its last
// characters, so that it is exactly `width` long.
void fitField(QString &text, qsizetype start, qsizetype end, qsizetype width)
{
    const qsizetype length = end - start;
    if (length < width)
        text.insert(start, QString(width - length, TimeField::Unfilled));
    else if (length > width)
        text.remove(start, length - width);
}

// Finds the separator from `from` on; appends one when there is none.
qsizetype separatorFrom(QString &text, qsizetype from, QChar separator)
{
    const qsizetype found = text.indexOf(separator, from);
    if (found >= 0)
        return found;
    text += separator;
    return text.size() - 1;
}

} // namespace

QString TimeField::assignedDisplay(const QString &text, QChar separator)
{
    QString r = text;
    // Hours: everything before the first separator, to two characters.
    qsizetype sep = separatorFrom(r, 0, separator);
    fitField(r, 0, sep, 2);
    // Minutes: from the fourth character up to the next separator.
    sep = separatorFrom(r, 3, separator);
    fitField(r, 3, sep, 2);
    // The rest, seconds and suffix, to four characters.
    if (r.size() != Length)
        fitField(r, 6, r.size(), 4);
    r.replace(QLatin1Char(' '), Unfilled);
    return r;
}

QString TimeField::yieldedText(const QString &display)
{
    QString text = display;
    text.replace(Unfilled, QLatin1Char(' '));
    return text;
}
