#pragma once

#include <QChar>
#include <QString>

// The time field's text: ten positions, the time separator at the third and
// sixth, "_" marking an unfilled position. Plain code, so that both the field
// (a widget) and the time rules can use it.
namespace TimeField {
constexpr int Length = 10;
constexpr QChar Unfilled = QLatin1Char('_');
constexpr bool isSeparatorPosition(int index)
{
    return index == 2 || index == 5;
}
constexpr bool isDigitPosition(int index)
{
    return index >= 0 && index < 8 && !isSeparatorPosition(index);
}
constexpr bool isLetterPosition(int index)
{
    return index == 8 || index == 9;
}

// The display after the program assigns `text`: always ten characters with
// `separator` at the third and sixth; nothing is checked and nothing fails.
QString assignedDisplay(const QString &text, QChar separator);
// What the field yields from its display: every "_" becomes a space.
QString yieldedText(const QString &display);
} // namespace TimeField
