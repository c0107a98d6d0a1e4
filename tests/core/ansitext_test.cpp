// Texts from files: UTF-8 when the bytes are UTF-8, Windows-1252 otherwise,
// and the original bytes back for a text the user left alone.

#include "core/ansitext.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <gtest/gtest.h>

// Feeds raw bytes to AnsiText and checks both directions: the characters shown and the bytes given
// back for saving. The encoding is chosen for a text as a whole, so a single invalid byte changes
// how all its high bytes read. The tests for start() and piece() therefore measure partial reads
// against display() of the same full text. Tables cover the named edge cases, and two loops sweep
// the byte values.
TEST(AnsiText, ShowsUtf8AsUtf8AndAnythingElseAsWindows1252)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
        QString display;
    };
    // Some rows aim at block-wise scanning: in "abcdefg" plus a two-byte character, the lead byte
    // is at offset 7 and its partner at offset 8, and the stray byte after 17 ASCII characters
    // lies beyond two blocks of eight. The row with a NUL gives its length of 3, since a
    // QByteArray built from a plain C string would end at the NUL.
    const Row rows[] = {
        {"plain ASCII", "Call the bank", "Call the bank"},
        {"empty", "", ""},
        {"UTF-8", "Caf\xC3\xA9 \xE2\x82\xAC", u"Café €"_qs},
        {"Windows-1252", "Caf\xE9 \x80", u"Café €"_qs},
        {"Windows-1252 quotes and dashes", "\x93hi\x94 \x96 \x85", u"“hi” – …"_qs},
        {"unassigned Windows-1252 bytes", "\x81\x8D\x8F\x90\x9D",
         u"\u0081\u008D\u008F\u0090\u009D"_qs},
        {"one stray byte makes the whole text Windows-1252", "Caf\xC3\xA9 \xE9", u"CafÃ© é"_qs},
        {"overlong UTF-8 is not UTF-8", "\xC0\xAF", u"À¯"_qs},
        {"UTF-8 surrogate is not UTF-8", "\xED\xA0\x80", u"í\u00A0€"_qs},
        {"cut-off UTF-8 at the end", "ab\xE2\x82", u"abâ‚"_qs},
        {"byte-order mark kept as a character", "\xEF\xBB\xBFhi", u"\uFEFFhi"_qs},
        {"NUL bytes kept", QByteArray("a\0b", 3), QString(u"a\0b"_qs)},
        {"the last code point is UTF-8", "\xF4\x8F\xBF\xBF", u"\U0010FFFF"_qs},
        {"past the last code point is not UTF-8", "\xF4\x90\x80\x80", u"ô\u0090€€"_qs},
        {"a noncharacter is still UTF-8", "\xEF\xBF\xBE", u"\uFFFE"_qs},
        {"a stray byte after a long ASCII run", "abcdefghijklmnopq\xE9", u"abcdefghijklmnopqé"_qs},
        {"UTF-8 across an eight-byte boundary", "abcdefg\xC3\xA9xyz", u"abcdefgéxyz"_qs},
    };
    for (const Row &row : rows) {
        const AnsiText text = AnsiText::fromBytes(row.bytes);
        EXPECT_EQ(text.display(), row.display) << row.what;
        // The bytes must come back whichever encoding was chosen, also where they are malformed as
        // UTF-8.
        EXPECT_EQ(text.bytes(), row.bytes) << row.what;
    }
}

// Windows-1252 is not Latin-1: 0x80-0x9F hold its own characters, and its
// five unassigned bytes show as the control character of their value.
TEST(AnsiText, Windows1252BytesShowAsTheirCodePageHasThem)
{
    // Indexed by byte - 0x80: byte 0x85 reads high[5], the ellipsis U+2026, and the unassigned
    // 0x81 reads high[1], U+0081.
    const char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
    };
    // Every byte once, so the text is no UTF-8 and every byte is one character.
    QByteArray bytes;
    for (int byte = 0; byte <= 0xFF; ++byte)
        bytes.append(char(byte));
    const QString shown = AnsiText::fromBytes(bytes).display();
    // Stops here on a wrong length, because the loop below indexes all 256 positions.
    ASSERT_EQ(shown.size(), 256);
    for (int byte = 0; byte <= 0xFF; ++byte) {
        // Outside 0x80-0x9F the code point equals the byte, so 0xE9 must show as U+00E9.
        const char16_t expected = byte >= 0x80 && byte <= 0x9F ? high[byte - 0x80] : byte;
        EXPECT_EQ(shown.at(byte).unicode(), expected) << "byte " << byte;
    }
}

TEST(AnsiText, NoTwoHighBytesLookAlike)
{
    // Each byte 0x80-0xFF alone is not UTF-8, so it shows as one character; no
    // byte may be dropped or shown as a replacement mark, nor share a look with
    // another.
    QSet<QChar> seen;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        const QString display = AnsiText::decode(QByteArray(1, char(byte)));
        ASSERT_EQ(display.size(), 1) << "byte " << byte;
        EXPECT_NE(display.at(0), QChar::ReplacementCharacter) << "byte " << byte;
        // Asked before the insertion below, or each character would find itself.
        EXPECT_FALSE(seen.contains(display.at(0))) << "byte " << byte;
        seen.insert(display.at(0));
    }
}

TEST(AnsiText, SavesTheOriginalBytesUnlessEdited)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
        QString edited;
        QByteArray saved;
    };
    // Editing turns the whole text into UTF-8, not just the new part: adding an s to "Caf\xE9"
    // also rewrites the old byte E9 as C3 A9. The row of 300 characters cut to two guards against
    // taking an edited text that is merely a beginning of the original for an unchanged one.
    const Row rows[] = {
        {"Windows-1252 left alone", "Caf\xE9 \x80", u"Café €"_qs, "Caf\xE9 \x80"},
        {"UTF-8 left alone", "Caf\xC3\xA9", u"Café"_qs, "Caf\xC3\xA9"},
        {"mixed bytes left alone", "\xC3\xA9\xE9", u"Ã©é"_qs, "\xC3\xA9\xE9"},
        {"Windows-1252 edited", "Caf\xE9", u"Cafés"_qs, "Caf\xC3\xA9s"},
        {"new text", "", u"Tea ☕"_qs, "Tea \xE2\x98\x95"},
        {"emptied", "Caf\xE9", "", ""},
        {"three-byte characters left alone", "\xE2\x82\xAC\xE2\x82\xAC", u"€€"_qs,
         "\xE2\x82\xAC\xE2\x82\xAC"},
        {"a long text cut short", QByteArray(300, 'x'), "xx", "xx"},
    };
    for (const Row &row : rows) {
        EXPECT_EQ(AnsiText::fromBytes(row.bytes).bytesFor(row.edited), row.saved) << row.what;
    }
}

// A window lays out only the start of a long text: that start never cuts a
// character, and agrees with the whole text.
TEST(AnsiText, TheStartOfALongTextIsTheStartOfTheWholeText)
{
    struct Row
    {
        const char *what;
        QByteArray bytes;
        qsizetype length;
        QString start;
        bool whole;
    };
    const QByteArray ascii(100, 'a');
    // The length counts UTF-16 units, not bytes or visible characters. In "abc" followed by an
    // emoji, the emoji takes units 4 and 5: a length of 4 would split the pair and gives "abc",
    // while 5 takes it in. The flag says whether the start is the entire text, so length 0 gives
    // false for "Call" but true for an empty text.
    const Row rows[] = {
        {"shorter than the start", "Call", 10, "Call", true},
        {"as long as the start", "Call", 4, "Call", true},
        {"ASCII, longer", ascii, 10, QString(10, u'a'), false},
        {"UTF-8, two bytes a character", QByteArray("\xC3\xA9").repeated(50), 10, QString(10, u'é'),
         false},
        {"UTF-8, a pair not cut", "abc\xF0\x9F\x98\x80" + ascii, 4, "abc", false},
        {"UTF-8, a pair taken whole", "abc\xF0\x9F\x98\x80" + ascii, 5, u"abc😀"_qs, false},
        {"a byte-order mark is a character", "\xEF\xBB\xBF" + ascii, 3, u"\uFEFFaa"_qs, false},
        {"Windows-1252, a stray byte late", ascii + "\x80", 5, "aaaaa", false},
        {"Windows-1252, a stray byte early", "\x80" + ascii, 3, u"€aa"_qs, false},
        {"UTF-8 bytes in a Windows-1252 text", "\xC3\xA9\xE9" + ascii, 3, u"Ã©é"_qs, false},
        {"UTF-8, as long as the start", QByteArray("\xC3\xA9").repeated(10), 10, QString(10, u'é'),
         true},
        {"UTF-8, a pair ending the text taken whole", "abc\xF0\x9F\x98\x80", 5, u"abc😀"_qs, true},
        {"no start at all", "Call", 0, "", false},
        {"empty", "", 0, "", true},
    };
    for (const Row &row : rows) {
        const AnsiText text = AnsiText::fromBytes(row.bytes);
        // Preset to the wrong answer, so that a start() that leaves the flag unset fails the
        // check.
        bool whole = !row.whole;
        const QString start = text.start(row.length, &whole);
        EXPECT_EQ(start, row.start) << row.what;
        EXPECT_EQ(whole, row.whole) << row.what;
        EXPECT_TRUE(text.display().startsWith(start)) << row.what;
        // Having asked for a start must not disturb the bytes kept for an unedited text.
        EXPECT_EQ(text.bytesFor(text.display()), row.bytes) << row.what;
    }
}

// A text gone through in pieces of any size shows as the whole text does, and
// no piece cuts a character.
TEST(AnsiText, PiecesOfATextMakeUpTheWholeText)
{
    // Two literals are split after their hex escapes because a following "a" or "20" would be read
    // as more hex digits of the escape.
    const QByteArray texts[] = {
        "Call the bank",
        "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 end",
        QByteArray("\xF0\x9F\x98\x80").repeated(5),
        "\xEF\xBB\xBF"
        "a byte-order mark first",
        "Pay Jos\xE9 \x80"
        "20 \x96 rent",
        "",
    };
    for (const QByteArray &bytes : texts) {
        const AnsiText text = AnsiText::fromBytes(bytes);
        // At size 1 a piece must still bring a whole character, even one of four bytes, or the
        // walk would not get on. 64 * 1024 takes each of these texts in one piece.
        for (const qsizetype size : {1, 2, 3, 5, 64 * 1024}) {
            QString joined;
            qsizetype at = 0;
            int pieces = 0;
            // The bound on the pieces ends the loop when piece() does not move the offset on; the
            // check of the offset below then fails instead of the test hanging.
            while (at < bytes.size() && pieces <= bytes.size()) {
                const QString piece = text.piece(&at, size);
                EXPECT_FALSE(piece.isEmpty()) << bytes.toPercentEncoding().constData();
                EXPECT_FALSE(piece.contains(QChar::ReplacementCharacter))
                    << "a character was cut: " << bytes.toPercentEncoding().constData();
                joined += piece;
                ++pieces;
            }
            // The offset counts bytes of the source, while the pieces are decoded characters. An
            // empty text skips the loop and passes with offset 0.
            EXPECT_EQ(at, bytes.size());
            EXPECT_EQ(joined, text.display())
                << bytes.toPercentEncoding().constData() << " in pieces of " << size;
        }
    }
}
