#pragma once

// Texts from files are bytes in the system's code page, which on Linux is
// UTF-8. Files written on older systems hold Windows-1252 instead; they must
// still read sensibly, and saving a text the user did not touch must give back
// exactly the bytes it came from.

#include <QByteArray>
#include <QString>

struct AnsiText
{
    QByteArray bytes; // as they came from the file
    QString display;  // what the user sees and edits

    // Valid UTF-8 shows as UTF-8; anything else shows as Windows-1252, every
    // byte as one character, so that no byte is lost or merged with another.
    static AnsiText fromBytes(QByteArray bytes);
    static QString decode(const QByteArray &bytes);

    // The bytes to save for a text shown from this one: the original bytes
    // when the user left it as it was, else the edited text in UTF-8.
    QByteArray bytesFor(const QString &edited) const;

    // While one lives, decoding the very same bytes again (the same shared
    // array, as a text handed on from a file) gives back the text decoded
    // first, shared rather than built anew: a window made from a file decodes
    // its line for the caption and for the message, and a line may be
    // hundreds of megabytes.
    class SharedDecoding
    {
    public:
        SharedDecoding();
        ~SharedDecoding();
        SharedDecoding(const SharedDecoding &) = delete;
        SharedDecoding &operator=(const SharedDecoding &) = delete;

    private:
        friend struct AnsiText;
        SharedDecoding *m_outer;
        QByteArray m_bytes;
        QString m_text;
    };
};
