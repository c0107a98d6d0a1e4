#pragma once

// Texts from files are bytes in the system's code page, which on Linux is
// UTF-8. Files written on older systems hold Windows-1252 instead; they must
// still read sensibly, and saving a text the user did not touch must give back
// exactly the bytes it came from.
//
// A text keeps its bytes and is decoded when it is shown; the decoded text is
// not kept, so a huge text (a line of a hand-made file) costs its bytes while
// it waits and its decoding only while something shows it. Copies share the
// bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

class AnsiText
{
public:
    AnsiText() = default;

    // Valid UTF-8 shows as UTF-8; anything else shows as Windows-1252, every
    // byte as one character, so that no byte is lost or merged with another.
    // Looks through the bytes once to tell which; decodes nothing yet.
    static AnsiText fromBytes(QByteArray bytes);
    // The whole of some bytes decoded, as above.
    static QString decode(const QByteArray &bytes);

    const QByteArray &bytes() const { return m_bytes; }
    // The text as shown, whole.
    QString display() const;
    // The first `length` characters of the text as shown (fewer rather than
    // half of a character); *whole tells whether that is the whole text.
    QString start(qsizetype length, bool *whole = nullptr) const;

    // The text as shown from byte *from on, of at most `bytes` bytes (fewer
    // rather than half of a character, but never none while any are left);
    // *from moves past them. A huge text can be gone through in pieces.
    QString piece(qsizetype *from, qsizetype bytes) const;

    // The bytes to save for a text shown from this one: the original bytes
    // when the user left it as it was, else the edited text in UTF-8.
    QByteArray bytesFor(const QString &edited) const;

    // The most of a caption (a window's title, a text a control draws) that
    // is laid out for display: more than any frame, menu or control shows of
    // it. What is shown is bounded, never the text.
    static constexpr qsizetype ShownCaptionLength = 256;

    // The length of the valid UTF-8 sequence at `at` and the code point it
    // stands for; 0 when it is not one. Valid as the standard has it: no
    // overlong form, no surrogate, nothing past U+10FFFF, nothing cut off.
    static int utf8Sequence(QByteArrayView bytes, qsizetype at, char32_t *codePoint = nullptr);
    // The value of a hex digit of either case; -1 for any other character.
    static int hexDigit(char32_t c);

private:
    // How many of the bytes show as at most `length` characters.
    qsizetype startBytes(qsizetype length) const;
    // Some of the bytes decoded as the whole text is.
    QString decodePart(QByteArrayView part) const;

    QByteArray m_bytes;
    bool m_utf8 = true;
};
