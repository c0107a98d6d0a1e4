#include "ansitext.h"

#include <array>

#include <QStringDecoder>

namespace {

// Windows-1252 differs from Latin-1 only in 0x80-0x9F. Its five unassigned
// bytes keep the control character of the same value, so they survive too.
constexpr std::array<char16_t, 32> HighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        *out++ = byte >= 0x80 && byte <= 0x9F ? QChar(HighControls[byte - 0x80]) : QChar(byte);
    }
    return text;
}

} // namespace

QString AnsiText::decode(const QByteArray &bytes)
{
    // Keep a leading byte-order mark as a character, so that the text and its
    // UTF-8 stay one to one.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString text = utf8(bytes);
    if (!utf8.hasError() && text.toUtf8() == bytes)
        return text;
    return decodeWindows1252(bytes);
}

AnsiText AnsiText::fromBytes(QByteArray bytes)
{
    QString display = decode(bytes);
    return AnsiText{std::move(bytes), std::move(display)};
}

QByteArray AnsiText::bytesFor(const QString &edited) const
{
    if (edited == display)
        return bytes;
    return edited.toUtf8();
}
