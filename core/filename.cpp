#include "core/filename.h"

#include "core/ansitext.h"

namespace {

constexpr char16_t EscapeBase = 0xDC00;

} // namespace

namespace FileName {

QString fromBytes(const QByteArray &bytes)
{
    QString name;
    name.reserve(bytes.size());
    for (qsizetype at = 0; at < bytes.size();) {
        char32_t c = 0;
        const int length = AnsiText::utf8Sequence(bytes, at, &c);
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
