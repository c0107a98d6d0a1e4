/*
 * Accepts a flag text only as a whole: leading blanks are skipped, but a trailing one fails, as
 * does a lone sign or "$".
 */
#include "core/flagnumber.h"

#include <limits>

#include "core/ansitext.h"

std::optional<qint32> FlagNumber::parse(const QString &stored)
{
    QString text = stored;
    // Only at the very start: " 0x1F" with a blank before it is not rewritten and fails at the
    // "x".
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X'))
        text.replace(0, 2, QStringLiteral("$"));

    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size && text[i] == u' ')
        ++i;
    if (i == size)
        return std::nullopt;

    if (text[i] == u'$') {
        if (++i == size)
            return std::nullopt;
        quint64 number = 0;
        for (; i < size; ++i) {
            const int digit = AnsiText::hexDigit(text[i].unicode());
            if (digit < 0)
                return std::nullopt;
            number = number * 16 + quint64(digit);
            // Checked at each digit, so the 64-bit number cannot overflow however long the text
            // is.
            if (number > std::numeric_limits<quint32>::max())
                return std::nullopt;
        }
        return qint32(quint32(number)); // the bit pattern: $FFFFFFFF is -1
    }

    const bool negative = text[i] == u'-';
    if (negative || text[i] == u'+')
        ++i;
    if (i == size)
        return std::nullopt;
    // One above the largest qint32, so that "-2147483648" gets through the loop; without the minus
    // the last check turns it down.
    constexpr qint64 Limit = qint64(std::numeric_limits<qint32>::max()) + 1;
    qint64 number = 0;
    for (; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        number = number * 10 + (c - u'0');
        if (number > Limit)
            return std::nullopt;
    }
    if (negative)
        number = -number;
    if (number > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return qint32(number);
}
