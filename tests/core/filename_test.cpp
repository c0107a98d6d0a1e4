// File names carry the bytes the user gave, valid UTF-8 or not.

#include "core/filename.h"

#include <gtest/gtest.h>

// Sends byte strings through FileName::fromBytes() and back through toBytes(), expecting exactly
// the same bytes whether or not they are valid UTF-8. Valid names must also read as ordinary text.
TEST(FileName, EveryByteStringComesBackUnchanged)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString shown; // how valid UTF-8 reads
    } rows[] = {
        {"ASCII", "lunch.QKR", QStringLiteral("lunch.QKR")},
        {"UTF-8 of two, three and four bytes", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80",
         QStringLiteral("café € 😀")},
        {"Latin-1 byte", "caf\xE9.QKR", {}},
        {"byte never in UTF-8", "\xFF\xFE", {}},
        {"overlong slash",
         "a\xC0\xAF"
         "b",
         {}},
        {"encoded surrogate", "\xED\xA0\x80", {}},
        {"sequence cut short", "\xE2\x82", {}},
        {"beyond the last code point", "\xF4\x90\x80\x80", {}},
        {"four bytes whose low surrogate looks like an escaped byte", "\xF0\x90\x82\x80",
         QString::fromUcs4(U"\U00010080", 1)},
        {"a zero-width no-break space inside the name",
         "a\xEF\xBB\xBF"
         "b.QKR",
         QStringLiteral("a\uFEFFb.QKR")},
    };
    for (const auto &row : rows) {
        const QString name = FileName::fromBytes(row.bytes);
        EXPECT_EQ(FileName::toBytes(name), row.bytes) << row.name;
        // An empty expected text marks a row with invalid UTF-8, for which the round trip alone is
        // checked.
        if (!row.shown.isEmpty()) {
            EXPECT_EQ(name, row.shown) << row.name;
        }
    }
    QByteArray all;
    // Starts at 1 because a file name cannot hold a NUL byte.
    for (int byte = 1; byte < 256; ++byte)
        all.append(char(byte));
    EXPECT_EQ(FileName::toBytes(FileName::fromBytes(all)), all);
    // Such a character has no bytes to go back to, so it becomes EF BF BD, the UTF-8 form of the
    // replacement character.
    EXPECT_EQ(FileName::toBytes(QString(QChar(0xD800)) + QLatin1Char('a')), "\xEF\xBF\xBD"
                                                                            "a")
        << "a lone surrogate that no name carried";
}
