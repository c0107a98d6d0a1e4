#include "core/ansitext.h"

#include <algorithm>

#include <QStringDecoder>

namespace {

QString decodeWindows1252(QByteArrayView bytes)
{
    // Not Latin-1: Windows-1252 has its own characters in 0x80-0x9F. Qt knows
    // the code page through ICU, with which Debian builds it; its five
    // unassigned bytes keep the control character of the same value, so they
    // survive too.
    QStringDecoder windows1252("windows-1252", QStringConverter::Flag::Stateless);
    return windows1252.decode(bytes);
}

QString decodeUtf8(QByteArrayView bytes)
{
    // Keep a leading byte-order mark as a character, so that the text and its
    // UTF-8 stay one to one.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return utf8.decode(bytes);
}

} // namespace

int AnsiText::utf8Sequence(QByteArrayView bytes, qsizetype at, char32_t *codePoint)
{
    const auto byte = [&](qsizetype i) { return quint8(bytes[i]); };
    const quint8 lead = byte(at);
    int length;
    char32_t value;
    if (lead < 0x80) {
        length = 1;
        value = lead;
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
    if (codePoint)
        *codePoint = value;
    return length;
}

int AnsiText::hexDigit(char32_t c)
{
    if (c >= U'0' && c <= U'9')
        return int(c - U'0');
    if (c >= U'a' && c <= U'f')
        return int(c - U'a' + 10);
    if (c >= U'A' && c <= U'F')
        return int(c - U'A' + 10);
    return -1;
}

AnsiText AnsiText::fromBytes(QByteArray bytes)
{
    AnsiText text;
    text.m_utf8 = QByteArrayView(bytes).isValidUtf8();
    text.m_bytes = std::move(bytes);
    return text;
}

QString AnsiText::decode(const QByteArray &bytes)
{
    return fromBytes(bytes).display();
}

QString AnsiText::display() const
{
    return decodePart(m_bytes);
}

QString AnsiText::decodePart(QByteArrayView part) const
{
    return m_utf8 ? decodeUtf8(part) : decodeWindows1252(part);
}

qsizetype AnsiText::startBytes(qsizetype length) const
{
    // Windows-1252 shows a byte as a character; UTF-8 shows a sequence as one
    // character, or two (a surrogate pair) beyond the basic plane, which is
    // never split.
    if (!m_utf8)
        return std::min(std::max<qsizetype>(length, 0), m_bytes.size());
    qsizetype at = 0;
    for (qsizetype shown = 0; at < m_bytes.size();) {
        if (static_cast<unsigned char>(m_bytes.at(at)) < 0x80) {
            if (shown == length)
                break;
            ++shown;
            ++at;
            continue;
        }
        const int sequence = utf8Sequence(m_bytes, at);
        const qsizetype units = sequence == 4 ? 2 : 1;
        if (sequence == 0 || shown + units > length)
            break;
        shown += units;
        at += sequence;
    }
    return at;
}

QString AnsiText::start(qsizetype length, bool *whole) const
{
    // Only the bytes of the start are decoded: the start of a huge text
    // costs what it shows.
    const qsizetype bytes = startBytes(length);
    if (whole)
        *whole = bytes == m_bytes.size();
    return decodePart(QByteArrayView(m_bytes).first(bytes));
}

QString AnsiText::piece(qsizetype *from, qsizetype bytes) const
{
    const qsizetype begin = std::clamp<qsizetype>(*from, 0, m_bytes.size());
    qsizetype end = begin + std::min(std::max<qsizetype>(bytes, 1), m_bytes.size() - begin);
    if (m_utf8) {
        const auto inCharacter = [&](qsizetype at) {
            return at < m_bytes.size() && (quint8(m_bytes.at(at)) & 0xC0) == 0x80;
        };
        // Back to the start of the character the end falls in, unless that
        // leaves nothing.
        qsizetype start = end;
        while (start > begin && inCharacter(start))
            --start;
        if (start > begin)
            end = start;
        else
            while (inCharacter(end))
                ++end;
    }
    *from = end;
    return decodePart(QByteArrayView(m_bytes).sliced(begin, end - begin));
}

QByteArray AnsiText::bytesFor(const QString &edited) const
{
    // Bytes show as at least a third as many characters (three bytes of
    // UTF-8 make the fewest): a far shorter edit, such as the ten characters
    // of the time field after a huge line, is told apart without decoding.
    if (edited.size() < (m_bytes.size() + 2) / 3)
        return edited.toUtf8();
    if (edited == display())
        return m_bytes;
    return edited.toUtf8();
}
