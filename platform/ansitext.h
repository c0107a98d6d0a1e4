#pragma once

// Texts from files are bytes in the system's code page, which on Linux is
// UTF-8. Files written on older systems hold Windows-1252 instead; they must
// still read sensibly, and saving a text the user did not touch must give back
// exactly the bytes it came from.
//
// A text from a file may be hundreds of megabytes (one line of a hand-made
// file), of which a window lays out only the start. So a text keeps its bytes
// and decodes only what is asked for: the start that is shown at once, the
// whole only when something needs it whole. Copies share the bytes and the
// one decoding.

#include <QByteArray>
#include <QString>

#include <memory>

class AnsiText
{
public:
    AnsiText();

    // Valid UTF-8 shows as UTF-8; anything else shows as Windows-1252, every
    // byte as one character, so that no byte is lost or merged with another.
    // Looks through the bytes once to tell which; decodes nothing yet.
    static AnsiText fromBytes(QByteArray bytes);
    // The whole of some bytes decoded, as above.
    static QString decode(const QByteArray &bytes);

    const QByteArray &bytes() const;
    // The text as shown, whole: decoded on first use and kept.
    QString display() const;
    // The first `length` characters of the text as shown (fewer rather than
    // half of a character), decoding only those; *whole tells whether that is
    // the whole text.
    QString start(qsizetype length, bool *whole = nullptr) const;

    // The bytes to save for a text shown from this one: the original bytes
    // when the user left it as it was, else the edited text in UTF-8.
    QByteArray bytesFor(const QString &edited) const;

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};
