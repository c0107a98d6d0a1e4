// The reminder time text: its conversion to a time of day, the long time
// rendering and the due test, by the rules and with the settings of real
// locales.

#include "core/exceptions.h"
#include "core/localetimesettings.h"
#include "core/timetext.h"
#include "timetextcases.h"

#include <QLocale>
#include <QTime>

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>

using namespace TimeTextCases;

namespace {

// Builds on a default-constructed LocaleTimeSettings and replaces only the two designators, so the
// separator and clock settings keep their defaults. Null strings are accepted and stand for a
// locale without designators.
LocaleTimeSettings withDesignators(const QString &am, const QString &pm)
{
    LocaleTimeSettings s;
    s.amDesignator = am;
    s.pmDesignator = pm;
    return s;
}

// Builds the expected message around the text exactly as it was typed, with its blanks and letter
// case kept. A parser that reported a trimmed or shortened text would therefore fail the
// comparison.
QString notATime(const QString &text)
{
    return QStringLiteral("'%1' is not a valid time").arg(text);
}

} // namespace

TEST(ParseTimeOfDay, ReadsTimesByTheRules)
{
    const LocaleTimeSettings german =
        withDesignators(QStringLiteral("vorm."), QStringLiteral("nachm."));
    const LocaleTimeSettings none = withDesignators(QString(), QString());
    // The AM designator "P" is a prefix of the PM designator. With "10:30:00PM", trying AM first
    // consumes the P and leaves an M unread, so the table below expects a failure rather than
    // 22:30.
    const LocaleTimeSettings pFirst = withDesignators(QStringLiteral("P"), QStringLiteral("pm"));
    const LocaleTimeSettings dots = withSeparator(QLatin1Char('.'));
    // Only the separator and the PM designator are replaced. The same separator character stands
    // in both places of the text, so the case reads 10, 30 and 00 between two equal non-ASCII
    // characters.
    LocaleTimeSettings korean = withSeparator(QChar(u'시'));
    korean.pmDesignator = QString::fromUtf16(u"오후");

    struct Case
    {
        const char *name;
        // A reference, so the settings must outlive the table. The locals above are declared
        // before the array and live until the test ends.
        const LocaleTimeSettings &settings;
        QString text;
        // An empty optional means that the conversion must fail, and it also switches on the check
        // of the error message in the loop below.
        std::optional<TimeOfDay> expected;
    };
    // The failing rows each break one rule, so a wrong reading would often still look like a time.
    // For example, 4294967306 is 2^32 + 10: a 32-bit accumulator without a limit would wrap to 10
    // and accept it as ten o'clock. The row with leading zeros guards the opposite mistake, a
    // limit that counts digits instead of looking at the value.
    const Case cases[] = {
        {"a full time with PM", Plain, "10:30:00PM", at(22, 30, 0)},
        {"first position blank", Plain, " 9:30:00PM", at(21, 30, 0)},
        {"blanks before the seconds", Plain, "22:30:  00", at(22, 30, 0)},
        {"a blank before the suffix", Plain, "10:30:0 PM", at(22, 30, 0)},
        {"one-digit fields after blanks", Plain, " 7: 5: 3am", at(7, 5, 3)},
        {"the suffix in any case", Plain, "09:05:07pm", at(21, 5, 7)},
        {"12 AM is midnight", Plain, "12:00:00AM", at(0, 0, 0)},
        {"12 PM is noon", Plain, "12:00:00PM", at(12, 0, 0)},
        {"no suffix: a 24-hour clock", Plain, "22:30:00  ", at(22, 30, 0)},
        {"no suffix: the morning", Plain, "10:30:00  ", at(10, 30, 0)},
        {"hours only", Plain, "7", at(7, 0, 0)},
        {"hours and minutes", Plain, "7:45", at(7, 45, 0)},
        {"hours and a suffix", Plain, "7 PM", at(19, 0, 0)},
        {"blanks everywhere", Plain, "  1 : 2 : 3  pm  ", at(13, 2, 3)},
        {"leading zeros do not count towards the digit limit", Plain, "0000000010:30",
         at(10, 30, 0)},
        {"the last second of the day", Plain, "23:59:59", at(23, 59, 59)},
        {"the locale's designator", german, "10:30:00 NACHM.", at(22, 30, 0)},
        {"AM and PM beside the locale's designators", german, "10:30:00am", at(10, 30, 0)},
        {"empty designators never match, AM and PM still do", none, "10:30:00PM", at(22, 30, 0)},
        {"empty designators leave a 24-hour time alone", none, "22:30:00", at(22, 30, 0)},
        {"the locale's separator", dots, "10.30.00PM", at(22, 30, 0)},
        {"a non-ASCII separator and designator", korean, QString::fromUtf16(u"10시30시00오후"),
         at(22, 30, 0)},

        {"an untouched field", Plain, "  :  :    ", std::nullopt},
        {"the empty text", Plain, "", std::nullopt},
        {"hour 0 with a suffix", Plain, "00:30:00AM", std::nullopt},
        {"hour 13 with a suffix", Plain, "13:00:00PM", std::nullopt},
        {"an unknown suffix is left unread", Plain, "10:30:00XY", std::nullopt},
        {"letters in the minutes", Plain, " 9:PM:    ", std::nullopt},
        {"a separator with no number after it", Plain, "10:30:    ", std::nullopt},
        {"seconds out of range", Plain, "10:45:67", std::nullopt},
        {"minutes out of range", Plain, "10:60", std::nullopt},
        {"hour 24", Plain, "24:00:00", std::nullopt},
        {"a number of 1000 stops there", Plain, "1000:00", std::nullopt},
        {"a number that would wrap a 32-bit integer", Plain, "4294967306", std::nullopt},
        {"text after the time", Plain, "10:30:00 PM x", std::nullopt},
        {"a tab is no blank", Plain, "\t10:30", std::nullopt},
        {"a third separator", Plain, "10:30:00:00", std::nullopt},
        {"a suffix twice", Plain, "10:30PMPM", std::nullopt},
        {"the AM designator is tried before PM", pFirst, "10:30:00PM", std::nullopt},
        {"another separator than the locale's", dots, "10:30:00PM", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Declared inside the loop so that each case starts with an empty message and cannot pass
        // on the one left by the case before.
        QString error;
        const std::optional<TimeOfDay> result = parsed(c.text, c.settings, &error);
        EXPECT_EQ(result, c.expected);
        if (!c.expected) {
            EXPECT_EQ(error, notATime(c.text));
        }
    }
}

// Runs hostile and oversized texts through the default settings first, then a large number of
// short generated ones. The fixed table checks exact results, while the generated part checks only
// that what is accepted lies in range.
TEST(ParseTimeOfDay, AnyTextFailsWithTheWholeTextOrSucceedsByTheRules)
{
    // Counts characters, 1,048,576 of them. A QString holds UTF-16, so each of these texts takes
    // about twice that many bytes.
    const qsizetype megabyte = 1 << 20;
    struct Case
    {
        const char *name;
        QString text;
        std::optional<TimeOfDay> expected;
    };
    // The explicit length 6 keeps the NUL in the text: without it fromUtf16 would stop there and
    // yield "10" or "10:30", both valid times. The UTF-8 literal is split in two because a hex
    // escape takes every hex digit that follows, and the 10 would otherwise become part of the
    // last byte.
    const Case cases[] = {
        {"a megabyte of letters", QString(megabyte, QLatin1Char('A')), std::nullopt},
        {"a megabyte of digits", QString(megabyte, QLatin1Char('9')), std::nullopt},
        {"a megabyte of blanks", QString(megabyte, QLatin1Char(' ')), std::nullopt},
        {"a megabyte of separators", QString(megabyte, QLatin1Char(':')), std::nullopt},
        {"a time, then a megabyte of blanks", "10" + QString(megabyte, QLatin1Char(' ')),
         at(10, 0, 0)},
        {"five nines", "99999", std::nullopt},
        {"a NUL inside", QString::fromUtf16(u"10\u0000:30", 6), std::nullopt},
        {"a NUL after a time", QString::fromUtf16(u"10:30\u0000", 6), std::nullopt},
        {"bytes that are not UTF-8",
         QString::fromUtf8("\xff\xfe"
                           "10:30:00PM"),
         std::nullopt},
        {"the same bytes read as Latin-1", QString::fromLatin1("10:30:00\xff\xfe"), std::nullopt},
        {"only blanks", "     ", std::nullopt},
        {"only a separator", ":", std::nullopt},
        {"a lone suffix", "PM", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        EXPECT_EQ(parsed(c.text, Plain, &error), c.expected);
        if (!c.expected) {
            // EXPECT_TRUE on the comparison, unlike EXPECT_EQ, does not print both strings when
            // they differ, which matters with texts a megabyte long.
            EXPECT_TRUE(error == notATime(c.text)) << "the message names the whole text";
        }
    }

    // Generated texts over the characters that matter: every success is a
    // time of day in range, and every failure is the conversion error.
    const QString alphabet = QStringLiteral(" 0123456789::APMapm.x\t");
    // A constant seed, so that a text that fails can be met again on the next run.
    Lcg random(7);
    for (int i = 0; i < 50000; ++i) {
        QString text;
        // The bound is exclusive, as the index into the alphabet also requires, so lengths run
        // from 0 to 13 and the empty text is among them.
        const int length = int(random.next(14));
        for (int k = 0; k < length; ++k)
            text += alphabet.at(random.next(std::uint32_t(alphabet.size())));
        const std::optional<TimeOfDay> t = parsed(text, Plain);
        if (!t)
            continue;
        ASSERT_TRUE(t->hours >= 0 && t->hours < 24 && t->minutes >= 0 && t->minutes < 60 &&
                    t->seconds >= 0 && t->seconds < 60)
            << text.toStdString();
    }
}

TEST(ParseTimeOfDay, ReadsBackEverySecondItsLocaleRenders)
{
    // Locales whose AM and PM designators differ, or that use a 24-hour clock.
    const LocaleTimeSettings settings[] = {Plain,
                                           ofLocale("en_US"),
                                           ofLocale("de_DE"),
                                           ofLocale("fr_CA"),
                                           ofLocale("fi_FI"),
                                           ofLocale("ko_KR"),
                                           ofLocale("ja_JP"),
                                           ofLocale("ar_EG")};
    // Renders and reads back all 86,400 seconds for each locale. Second 45296, for instance,
    // splits into 45296 / 3600 = 12, 754 % 60 = 34 and 56, or 12:34:56. Equal designators could
    // not pass on a 12-hour clock, since a morning and an evening time would share one text.
    for (const LocaleTimeSettings &s : settings) {
        for (int second = 0; second < 24 * 60 * 60; ++second) {
            const TimeOfDay t = at(second / 3600, second / 60 % 60, second % 60);
            const QString text = FormatLongTime(t, s);
            // An assertion that ends the test at the first mismatch, as one broken rule could
            // otherwise report thousands of seconds.
            ASSERT_EQ(parsed(text, s), t) << text.toStdString();
        }
    }
}

TEST(FormatLongTime, RendersTheLongTimeFormat)
{
    LocaleTimeSettings leadingZero;
    leadingZero.hourLeadingZero = true;
    LocaleTimeSettings day24;
    day24.twelveHour = false;
    // Copied after twelveHour is cleared, so this one is a 24-hour clock too. Moving the copy
    // above that line would turn it into a 12-hour one.
    LocaleTimeSettings day24Dots = day24;
    day24Dots.hourLeadingZero = true;
    day24Dots.timeSeparator = QLatin1Char('.');
    const LocaleTimeSettings noDesignators = withDesignators(QString(), QString());

    struct Case
    {
        const LocaleTimeSettings &settings;
        TimeOfDay time;
        const char *expected;
    };
    // On the 12-hour clock hour 0 shows as 12 and hour 13 as 1, and the leading zero affects only
    // one-digit hours. The 24-hour texts end right after the seconds, while a 12-hour clock with
    // empty designators still keeps the blank before the missing suffix.
    const Case cases[] = {
        {Plain, at(0, 0, 0), "12:00:00 am"},
        {Plain, at(9, 5, 7), "9:05:07 am"},
        {Plain, at(11, 59, 59, 999), "11:59:59 am"}, // dropped, never rounded to noon
        {Plain, at(12, 0, 0), "12:00:00 pm"},
        {Plain, at(13, 0, 0), "1:00:00 pm"},
        {Plain, at(23, 59, 59), "11:59:59 pm"},
        {leadingZero, at(9, 5, 7), "09:05:07 am"},
        {leadingZero, at(0, 0, 0), "12:00:00 am"},
        {day24, at(0, 0, 0), "0:00:00"},
        {day24, at(9, 5, 7), "9:05:07"},
        {day24, at(23, 59, 59, 999), "23:59:59"},
        {day24Dots, at(9, 5, 7), "09.05.07"},
        {noDesignators, at(22, 30, 0), "10:30:00 "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(FormatLongTime(c.time, c.settings), QString::fromLatin1(c.expected));
}

TEST(DueSecond, DueForTheWholeSecondAndNoOther)
{
    struct Case
    {
        TimeOfDay now;
        bool due;
    };
    // The reminder is 22:30:00, so both ends of that second are due and the milliseconds on either
    // side of it are not. 10:30:00 is there to show that the half of the day counts.
    const Case cases[] = {
        {at(22, 30, 0, 0), true},  {at(22, 30, 0, 999), true}, {at(22, 29, 59, 999), false},
        {at(22, 30, 1, 0), false}, {at(10, 30, 0, 0), false},  {at(22, 31, 0, 0), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.now));
        EXPECT_EQ(isDueIn(c.now, QStringLiteral("10:30:00PM"), Plain), c.due);
    }
}

TEST(DueSecond, DueInExactlyOneSecondOfTheDay)
{
    // Equal designators render 10:30 and 22:30 alike; the reminder must still
    // come once a day.
    const LocaleTimeSettings empty = withDesignators(QString(), QString());
    // Both halves of the day render with the same suffix here, yet the reminder text can still say
    // PM, because AM and PM are read beside the locale's own designators.
    const LocaleTimeSettings same = withDesignators(QStringLiteral("x"), QStringLiteral("x"));
    // Confirms the premise of the test: if the two texts differed, the cases with empty
    // designators would no longer cover the ambiguity.
    ASSERT_EQ(FormatLongTime(at(10, 30, 0), empty), FormatLongTime(at(22, 30, 0), empty));

    struct Case
    {
        const LocaleTimeSettings &settings;
        const char *text;
        TimeOfDay dueAt;
    };
    const Case cases[] = {
        {Plain, "10:30:00PM", at(22, 30, 0)}, {Plain, " 9:30:00PM", at(21, 30, 0)},
        {Plain, "12:00:00AM", at(0, 0, 0)},   {Plain, "11:59:59PM", at(23, 59, 59)},
        {Plain, "22:30:  00", at(22, 30, 0)}, {empty, "10:30:00PM", at(22, 30, 0)},
        {empty, "10:30:00AM", at(10, 30, 0)}, {same, "10:30:00PM", at(22, 30, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        int dueSeconds = 0;
        for (int second = 0; second < 24 * 60 * 60; ++second) {
            // Half a second past the full one, so a comparison that included the milliseconds
            // would never find the reminder due.
            const TimeOfDay now = at(second / 3600, second / 60 % 60, second % 60, 500);
            if (isDueIn(now, QString::fromLatin1(c.text), c.settings)) {
                ++dueSeconds;
                EXPECT_EQ(now.secondOfDay(), c.dueAt.secondOfDay());
            }
        }
        // The check inside the loop says nothing when no second is due, so the count is needed as
        // well. Together they demand one due second, and the right one.
        EXPECT_EQ(dueSeconds, 1);
    }
}

TEST(DueSecond, AgreesWithTheLongTimeTextsWhereDesignatorsDiffer)
{
    // Where the designators differ, comparing seconds is the same as
    // comparing the two long time texts.
    const LocaleTimeSettings settings[] = {Plain, ofLocale("en_US"), ofLocale("ko_KR"),
                                           ofLocale("de_DE")};
    for (const LocaleTimeSettings &s : settings) {
        const QString sep(s.timeSeparator);
        const QString text = " 7" + sep + "05" + sep + "09PM";
        // The typed text is not in the rendered form, with its leading blank and its suffix set
        // directly after the seconds. It has to be parsed and rendered again before it can be
        // compared; with the default settings it becomes "7:05:09 pm".
        const QString reminder = FormatLongTime(ParseTimeOfDay(text, s), s);
        for (int second = 0; second < 24 * 60 * 60; ++second) {
            const TimeOfDay now = at(second / 3600, second / 60 % 60, second % 60, 250);
            // Compares the two answers for equality, so a second that is due by only one of the
            // methods fails in either direction.
            ASSERT_EQ(isDueIn(now, text, s), FormatLongTime(now, s) == reminder)
                << FormatLongTime(now, s).toStdString();
        }
    }
}

TEST(DueSecond, FailsWithTheConversionError)
{
    try {
        isDueIn(at(22, 30, 0), QStringLiteral("  :  :    "), Plain);
        // Reached only when isDueIn returns. An unreadable text must raise the error and not count
        // as merely not due, so the returned value does not matter here.
        FAIL() << "an untouched field was converted";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.message(), "'  :  :    ' is not a valid time");
    }
}
