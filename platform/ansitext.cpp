#include "ansitext.h"

#include <array>
#include <cstring>

#include <QStringDecoder>

#include "largebuffer.h"

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. Its five unassigned
// bytes keep the control character of the same value, so they survive too.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

// Room for a decoded text of at most `length` characters, not yet touched.
QString roomFor(qsizetype length)
{
    QString text(length, Qt::Uninitialized);
    LargeBuffer::advise(text.data(), length * qsizetype(sizeof(QChar)));
    return text;
}

QString decodeWindows1252(QByteArrayView bytes)
{
    QString text = roomFor(bytes.size());
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(HighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

// Whether the bytes are UTF-8 as the standard has it: no overlong form, no
// surrogate, nothing past U+10FFFF, nothing cut off. Such bytes decode and
// encode again to themselves. Checked before decoding, so a long text that is
// not UTF-8 is decoded once, and plain ASCII goes eight bytes a step.
bool isUtf8(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *const end = p + bytes.size();
    while (p < end) {
        quint64 word;
        while (end - p >= qsizetype(sizeof word)) {
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ULL)
                break;
            p += sizeof word;
        }
        if (p == end)
            break;
        const unsigned char lead = *p;
        if (lead < 0x80) {
            ++p;
            continue;
        }
        // The length of the sequence and the range of its second byte.
        int length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            if (lead == 0xE0)
                low = 0xA0; // overlong below
            else if (lead == 0xED)
                high = 0x9F; // surrogates above
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F; // past U+10FFFF above
        } else {
            return false;
        }
        if (end - p < length || p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i < length; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += length;
    }
    return true;
}

QString decodeUtf8(QByteArrayView bytes)
{
    // Keep a leading byte-order mark as a character, so that the text and its
    // UTF-8 stay one to one.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    // Every byte gives at most one UTF-16 unit.
    QString text = roomFor(bytes.size());
    text.truncate(utf8.appendToBuffer(text.data(), bytes) - text.constData());
    return text;
}

// How many bytes of valid UTF-8 make at most `length` UTF-16 units, ending at
// the end of a character.
qsizetype utf8BytesFor(const QByteArray &bytes, qsizetype length)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype at = 0;
    for (qsizetype units = 0; at < size;) {
        const unsigned char lead = p[at];
        const int sequence = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int needs = sequence == 4 ? 2 : 1; // past U+FFFF: a surrogate pair
        if (units + needs > length)
            break;
        units += needs;
        at += sequence;
    }
    return at;
}

} // namespace

struct AnsiText::Shared
{
    QByteArray bytes;
    bool utf8 = true;
    bool decoded = false;
    QString display;
};

AnsiText::AnsiText() : m_shared(std::make_shared<Shared>())
{
    m_shared->decoded = true;
}

AnsiText AnsiText::fromBytes(QByteArray bytes)
{
    AnsiText text;
    Shared &shared = *text.m_shared;
    shared.utf8 = isUtf8(bytes);
    shared.bytes = std::move(bytes);
    shared.decoded = shared.bytes.isEmpty();
    return text;
}

QString AnsiText::decode(const QByteArray &bytes)
{
    return isUtf8(bytes) ? decodeUtf8(bytes) : decodeWindows1252(bytes);
}

const QByteArray &AnsiText::bytes() const
{
    return m_shared->bytes;
}

QString AnsiText::display() const
{
    Shared &shared = *m_shared;
    if (!shared.decoded) {
        shared.display =
            shared.utf8 ? decodeUtf8(shared.bytes) : decodeWindows1252(shared.bytes);
        shared.decoded = true;
    }
    return shared.display;
}

QString AnsiText::start(qsizetype length, bool *whole) const
{
    const Shared &shared = *m_shared;
    // Every byte gives at most one character: a text of no more bytes than
    // that is decoded whole, and kept.
    if (shared.decoded || shared.bytes.size() <= length) {
        const QString text = display();
        if (whole)
            *whole = text.size() <= length;
        if (text.size() <= length)
            return text;
        return text.left(length > 0 && text.at(length - 1).isHighSurrogate() ? length - 1 : length);
    }
    const qsizetype taken = shared.utf8 ? utf8BytesFor(shared.bytes, length) : length;
    if (whole)
        *whole = false;
    const QByteArrayView part = QByteArrayView(shared.bytes).first(taken);
    return shared.utf8 ? decodeUtf8(part) : decodeWindows1252(part);
}

QByteArray AnsiText::bytesFor(const QString &edited) const
{
    // Bytes show as at least a third as many characters (three bytes of
    // UTF-8 make the fewest): a far shorter edit, such as the ten characters
    // of the time field after a huge line, is told apart without decoding.
    if (edited.size() < (bytes().size() + 2) / 3)
        return edited.toUtf8();
    if (edited == display())
        return bytes();
    return edited.toUtf8();
}
