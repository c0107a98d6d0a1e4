// The file that keeps a desktop session's reminder windows: what is written
// reads back the same, byte for byte, and a file that is damaged or of a newer
// version is refused whole, saying which.

#include "core/sessionfile.h"

#include <gtest/gtest.h>

namespace {

using SessionFile::Session;
using SessionFile::Window;

// Each case goes through write and then read, and the result is compared as a whole Session, so a
// lost field, a changed order or an altered byte fails the case. A fault made alike in both
// directions would pass here; the next test pins the bytes themselves.
TEST(SessionFileTest, WhatIsWrittenReadsBackTheSame)
{
    struct Case
    {
        const char *name;
        Session session;
    };
    // The texts hold line ends, a NUL and heading-like lines because lengths, not separators, must
    // decide where a text stops. The message with a NUL is built with an explicit size, since a
    // QByteArray made from a plain literal ends at the first NUL.
    const Case cases[] = {
        {"no windows", {1797000000, {}}},
        {"one armed window",
         {1797000000, {{"Call the bank", "Call the bank", "10:30:00PM", true}}}},
        {"order and armed states kept",
         {5,
          {{"a", "first", "01:00:00AM", false},
           {"b", "second", "02:00:00PM", true},
           {"c", "third", "  :  :    ", false}}}},
        {"empty texts", {0, {{"", "", "", true}}}},
        {"line ends and NUL inside texts",
         {42, {{"cap\ntion", QByteArray("mes\r\nsa\0ge\n", 12), "\n", false}}}},
        {"bytes that are not UTF-8", {7, {{"caf\xe9", "\xff\xfe", "10:30:00PM", true}}}},
        {"a message that looks like a heading", {7, {{"x", "1 2 3 4\n", "windows 9\n", true}}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IoResult<Session> read = SessionFile::read(SessionFile::write(c.session));
        // Stops the test before a failed result is dereferenced below.
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, c.session);
    }
}

TEST(SessionFileTest, TheFormatIsTheDocumentedOne)
{
    const Session session{1797000000, {{"Tea", "Tea time", "04:00:00PM", true}}};
    // The fourth line holds the armed flag and then three byte lengths: 3 for "Tea", 8 for "Tea
    // time", 10 for "04:00:00PM". The texts follow with nothing between them, closed by one line
    // end.
    EXPECT_EQ(SessionFile::write(session), QByteArray("KVSESSION 1\n"
                                                      "saved 1797000000\n"
                                                      "windows 1\n"
                                                      "1 3 8 10\n"
                                                      "TeaTea time04:00:00PM\n"));
}

TEST(SessionFileTest, ADamagedOrNewerFileIsRefusedWhole)
{
    const QByteArray good = "KVSESSION 1\nsaved 10\nwindows 1\n1 3 3 10\nTeaTea04:00:00PM\n";
    // Many cases below are this text with one change, so it must be accepted first, or their
    // refusals would prove nothing.
    ASSERT_TRUE(SessionFile::read(good));
    struct Case
    {
        const char *name;
        QByteArray bytes;
        IoError::Kind kind;
    };
    using Kind = IoError::Kind;
    // The heading line is 12 bytes with its line end, so left(12) keeps just that. Version 31 is
    // followed by content that fits no format and still gives Newer, so the version has to be
    // judged before the rest is parsed. The edits work on copies because replace changes the array
    // in place.
    const Case cases[] = {
        {"empty", "", Kind::Damaged},
        {"another file", "REGEDIT4\r\n", Kind::Damaged},
        {"no version", "KVSESSION \nsaved 10\nwindows 0\n", Kind::Damaged},
        {"version zero", "KVSESSION 0\nsaved 10\nwindows 0\n", Kind::Damaged},
        {"newer version", "KVSESSION 2\nsaved 10\nwindows 0\n", Kind::Newer},
        {"far newer version, any content", "KVSESSION 31\nwhatever comes\n", Kind::Newer},
        {"cut after the heading", good.left(12), Kind::Damaged},
        {"cut inside a text", good.left(good.size() - 5), Kind::Damaged},
        {"last line end missing", good.chopped(1), Kind::Damaged},
        {"bytes after the last window", good + "x", Kind::Damaged},
        {"more windows counted than there are", QByteArray(good).replace("windows 1", "windows 2"),
         Kind::Damaged},
        {"a huge window count", "KVSESSION 1\nsaved 10\nwindows 999999999999\n", Kind::Damaged},
        {"a text longer than the file", QByteArray(good).replace("1 3 3 10", "1 3 3 900"),
         Kind::Damaged},
        {"armed neither 0 nor 1", QByteArray(good).replace("1 3 3 10", "2 3 3 10"), Kind::Damaged},
        {"a negative length", QByteArray(good).replace("1 3 3 10", "1 -3 3 10"), Kind::Damaged},
        {"a field missing", QByteArray(good).replace("1 3 3 10", "1 3 3"), Kind::Damaged},
        {"time of saving not a number", QByteArray(good).replace("saved 10", "saved ten"),
         Kind::Damaged},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const IoResult<Session> read = SessionFile::read(c.bytes);
        ASSERT_FALSE(read) << "read without an error";
        EXPECT_EQ(read.error().kind, c.kind) << read.error().message.toStdString();
        EXPECT_FALSE(read.error().message.isEmpty());
        // The message has to fit on one line.
        EXPECT_FALSE(read.error().message.contains(QLatin1Char('\n')));
    }
}

} // namespace
