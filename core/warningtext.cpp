#include "core/warningtext.h"

#include <QChar>

namespace {

bool needsEscape(char32_t c)
{
    switch (QChar::category(c)) {
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

void appendEscaped(QString &out, char32_t c)
{
    if (c < 0x100)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QStringLiteral("\\u{%1}").arg(uint(c), 4, 16, QLatin1Char('0'));
}

// The parts of a text of `size` units that a cut keeps: [0, head) and
// [tail, size). Only they are looked at, so a huge text costs no more than a
// short one.
struct Cut
{
    qsizetype head;
    qsizetype tail;
};

Cut cutFor(qsizetype size, qsizetype shown)
{
    if (size <= shown)
        return {size, size};
    // Most of what is kept is the start, where a file's line or a name
    // begins; the last quarter keeps the end in view.
    const qsizetype end = shown / 4;
    return {shown - end, size - end};
}

template <typename AppendRange>
QString cutAndEscaped(qsizetype size, Cut cut, AppendRange appendRange)
{
    QString out;
    appendRange(out, 0, cut.head);
    if (cut.tail > cut.head)
        out += QStringLiteral("...");
    appendRange(out, cut.tail, size);
    return out;
}

} // namespace

namespace WarningText {

QString printable(QStringView text, qsizetype shown)
{
    const auto pairAt = [&](qsizetype i) {
        return i > 0 && i < text.size() && text.at(i - 1).isHighSurrogate() &&
               text.at(i).isLowSurrogate();
    };
    Cut cut = cutFor(text.size(), shown);
    // A cut never splits a pair of surrogates.
    if (pairAt(cut.head))
        --cut.head;
    if (pairAt(cut.tail))
        ++cut.tail;
    return cutAndEscaped(text.size(), cut, [&](QString &out, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = text.at(i);
            if (pairAt(i + 1)) {
                // Tag characters and the like lie beyond the first plane.
                const char32_t point = QChar::surrogateToUcs4(c, text.at(i + 1));
                if (needsEscape(point))
                    appendEscaped(out, point);
                else
                    out += text.sliced(i, 2);
                ++i;
            } else if (needsEscape(c.unicode())) {
                // A lone surrogate stands for itself, escaped.
                appendEscaped(out, c.unicode());
            } else {
                out += c;
            }
        }
    });
}

QString printable(const QByteArray &bytes, qsizetype shown)
{
    const Cut cut = cutFor(bytes.size(), shown);
    return cutAndEscaped(bytes.size(), cut, [&](QString &out, qsizetype from, qsizetype to) {
        for (qsizetype i = from; i < to; ++i) {
            const auto byte = quint8(bytes.at(i));
            if (byte >= 0x20 && byte < 0x7F)
                out += QLatin1Char(char(byte));
            else
                appendEscaped(out, byte);
        }
    });
}

} // namespace WarningText
