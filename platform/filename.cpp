#include "filename.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

// The length of the valid UTF-8 sequence at `at`, or 0 when it is not one.
int validSequence(const QByteArray &bytes, qsizetype at, char32_t *codePoint)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    const quint8 lead = byte(at);
    int length;
    char32_t value;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        value = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        value = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        value = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    // No overlong forms, no surrogates, nothing beyond the last code point.
    static constexpr char32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < Smallest[length] || (value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
        return 0;
    *codePoint = value;
    return length;
}

} // namespace

namespace FileName {

QString fromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t c = 0;
        const int length = validSequence(bytes, at, &c);
        if (length == 0) {
            name.append(QChar(char16_t(EscapeBase + quint8(bytes[at]))));
            ++at;
            continue;
        }
        // Appended as UTF-16 units by hand: a conversion from UCS-4 would
        // take a U+FEFF it starts with for a byte-order mark and drop it.
        if (QChar::requiresSurrogates(c)) {
            name.append(QChar(QChar::highSurrogate(c)));
            name.append(QChar(QChar::lowSurrogate(c)));
        } else {
            name.append(QChar(char16_t(c)));
        }
        at += length;
    }
    return name;
}

QByteArray toBytes(const QString &name)
{
    // Runs of text go out as UTF-8, an escaped byte as itself and a lone
    // surrogate that no name carried as U+FFFD. A surrogate pair is text even
    // when its low half looks like an escape.
    QByteArray bytes;
    bytes.reserve(name.size());
    qsizetype run = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        if (QChar::isHighSurrogate(unit) && i + 1 < name.size() &&
            QChar::isLowSurrogate(name[i + 1].unicode())) {
            ++i;
        } else if (QChar::isSurrogate(unit)) {
            bytes += QStringView(name).sliced(run, i - run).toUtf8();
            const bool escape = unit >= EscapeBase + 0x80 && unit <= EscapeBase + 0xFF;
            bytes += escape ? QByteArray(1, char(unit - EscapeBase)) : QByteArray("\xEF\xBF\xBD");
            run = i + 1;
        }
    }
    return bytes + QStringView(name).sliced(run).toUtf8();
}

} // namespace FileName
