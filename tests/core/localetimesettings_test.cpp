// The locale time settings: what real locales give, checked against what each
// locale's own time rendering shows; the settings in force and their
// re-reading on a locale change.

#include "core/localetimesettings.h"
#include "timetextcases.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLocale>
#include <QObject>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTime>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Readable failure messages (texts print as the shared cases print them).
static void PrintTo(QChar c, std::ostream *out)
{
    *out << '\'' << QString(c).toStdString() << '\'';
}

using LocaleTimeSettingsTest = TimeTextCases::SettingsInForce;

// Qt takes its locale data from CLDR, not from the C library's locale files:
// the rows say what this Qt gives.
TEST(LocaleTimeSettingsFromLocale, RealLocalesGiveWhatTheirOwnTimeRenderingShows)
{
    struct Case
    {
        const char *locale;
        const char16_t *separator;
        bool twelveHour;
        bool leadingZero;
        const char16_t *am;
        const char16_t *pm;
    };
    // Both designators are filled in for 24-hour locales too, although their own times do not show
    // them.
    const Case cases[] = {
        {"en_US", u":", true, false, u"AM", u"PM"},
        {"en_GB", u":", false, true, u"am", u"pm"},
        {"de_DE", u":", false, true, u"AM", u"PM"},
        {"fr_CA", u":", false, true, u"a.m.", u"p.m."}, // 22 h 05 min 07 s
        {"fi_FI", u".", false, false, u"ap.", u"ip."},
        {"da_DK", u".", false, true, u"AM", u"PM"},
        {"ko_KR", u":", true, false, u"오전", u"오후"},  // 오후 10시 5분 7초
        {"ja_JP", u":", false, false, u"午前", u"午後"}, // 22時05分07秒
        {"zh_CN", u":", false, true, u"上午", u"下午"},
        {"sv_SE", u":", false, true, u"fm", u"em"},
        {"it_IT", u":", false, true, u"AM", u"PM"},
        {"fr_CH", u":", false, true, u"AM", u"PM"},            // 22.05:07 h
        {"th_TH", u":", false, false, u"ก่อนเที่ยง", u"หลังเที่ยง"}, // words between
        {"ar_EG", u":", true, false, u"ص", u"م"},              // Arabic-Indic digits
        {"fa_IR", u":", false, false, u"قبل‌ازظهر", u"بعدازظهر"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.locale);
        const QLocale locale(QString::fromLatin1(c.locale));
        // QLocale falls back to another locale for a name it does not know, and the rows would
        // then be checked against the wrong data.
        ASSERT_EQ(locale.name(), QString::fromLatin1(c.locale)) << "Qt does not know the locale";
        const LocaleTimeSettings s = LocaleTimeSettings::fromLocale(locale);
        EXPECT_EQ(s.timeSeparator, QString::fromUtf16(c.separator).at(0));
        EXPECT_EQ(s.twelveHour, c.twelveHour);
        EXPECT_EQ(s.hourLeadingZero, c.leadingZero);
        EXPECT_EQ(s.amDesignator, QString::fromUtf16(c.am));
        EXPECT_EQ(s.pmDesignator, QString::fromUtf16(c.pm));

        // The same, read from the locale's own rendering of 22:05:07 and
        // 07:05:07 (its own digits included).
        const QString evening = locale.toString(QTime(22, 5, 7), QLocale::LongFormat);
        const QString morning = locale.toString(QTime(7, 5, 7), QLocale::LongFormat);
        // Written by the locale itself, so that its own digits are found in the rendering; a
        // twelve-hour clock shows 22 as 10.
        const QString hour = locale.toString(s.twelveHour ? 10 : 22);
        const qsizetype at = evening.indexOf(hour);
        ASSERT_GE(at, 0) << evening.toStdString() << " does not show the hour "
                         << hour.toStdString();
        // What stands between the hours and the minutes, and between the
        // minutes and the seconds of 22:15:37, blanks aside: one character in
        // both places is the separator; anything else leaves ":".
        const QString late = locale.toString(QTime(22, 15, 37), QLocale::LongFormat);
        const qsizetype hourAt = late.indexOf(hour);
        // The search begins behind the hour, so that nothing before it can be taken for the
        // minutes.
        const qsizetype minutesAt = late.indexOf(locale.toString(15), hourAt + hour.size());
        const qsizetype secondsAt = late.indexOf(locale.toString(37), minutesAt + 2);
        ASSERT_TRUE(hourAt >= 0 && minutesAt >= 0 && secondsAt >= 0) << late.toStdString();
        // Cuts out the text between the numbers. In "22:15:37" the numbers stand at 0, 3 and 6, so
        // this takes one character from position 2 and the next line one from position 5. The 2
        // added there is the width of the minutes, the reason for a time with two-digit minutes.
        const QString first = late.mid(hourAt + hour.size(), minutesAt - hourAt - hour.size());
        const QString second = late.mid(minutesAt + 2, secondsAt - minutesAt - 2);
        // Words such as " h " and " min ", or two different marks as in "22.15:37", fail this and
        // leave the colon.
        const bool oneSeparator =
            first.trimmed().size() == 1 && first.trimmed() == second.trimmed();
        EXPECT_EQ(s.timeSeparator, oneSeparator ? first.trimmed().at(0) : QLatin1Char(':'))
            << late.toStdString();
        if (s.twelveHour) {
            EXPECT_TRUE(evening.contains(s.pmDesignator)) << evening.toStdString();
            EXPECT_TRUE(morning.contains(s.amDesignator)) << morning.toStdString();
        } else {
            EXPECT_FALSE(evening.contains(s.pmDesignator)) << evening.toStdString();
        }
        // The first 7 in the rendering of 07:05:07 is the hour's; the seconds' 7 comes later.
        const qsizetype seven = morning.indexOf(locale.toString(7));
        ASSERT_GE(seven, 0) << morning.toStdString();
        // The test for seven > 0 comes first because an hour at the very start has no character
        // before it. "07:05:07" finds the 7 at 1 with a zero before it; "7:05:07" finds it at 0.
        const bool zeroBefore = seven > 0 && morning.mid(seven - 1, 1) == locale.zeroDigit();
        EXPECT_EQ(zeroBefore, s.hourLeadingZero) << morning.toStdString();
    }
}

TEST_F(LocaleTimeSettingsTest, ChangesReachTheirListenersWhileTheyLive)
{
    LocaleTimeSettings dots;
    dots.timeSeparator = QLatin1Char('.');
    QChar seen;
    int calls = 0;
    // Held by pointer so that the test can end the listener's life halfway through.
    auto context = std::make_unique<QObject>();
    LocaleTimeSettings::onChange(context.get(), [&] {
        // Reads the settings in force from inside the callback, which requires them to be stored
        // before the listeners are told.
        seen = LocaleTimeSettings::current().timeSeparator;
        ++calls;
    });
    LocaleTimeSettings::setCurrent(dots);
    EXPECT_EQ(seen, QLatin1Char('.')) << "the listener saw the new settings";
    EXPECT_EQ(calls, 1);
    context.reset();
    LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
    // The callback captures locals by reference, so it must not run once its context is gone.
    EXPECT_EQ(calls, 1);
}

TEST_F(LocaleTimeSettingsTest, ApplicationLocaleChangeReReadsTheSystemLocale)
{
    // Read before anything is changed, as the value the re-reading has to come back to.
    const LocaleTimeSettings system = LocaleTimeSettings::fromLocale(QLocale::system());
    // Values a real locale is unlikely to have, so that a re-reading cannot go unnoticed.
    LocaleTimeSettings odd;
    odd.timeSeparator = QLatin1Char('#');
    odd.amDesignator = QStringLiteral("x");
    auto context = std::make_unique<QObject>();
    LocaleTimeSettings::watchSystemChanges(context.get());

    LocaleTimeSettings::setCurrent(odd);
    // A plain object is enough here: what matters is that the event's receiver is not the
    // application.
    QObject window;
    QEvent windowChange(QEvent::LocaleChange);
    QCoreApplication::sendEvent(&window, &windowChange);
    EXPECT_EQ(LocaleTimeSettings::current(), odd) << "a window's own locale is no system change";

    QEvent change(QEvent::LocaleChange);
    // sendEvent() delivers at once, so the result can be checked on the next line without an event
    // loop.
    QCoreApplication::sendEvent(QCoreApplication::instance(), &change);
    EXPECT_EQ(LocaleTimeSettings::current(), system);

    context.reset();
    // Set to the odd values again, otherwise a watch still alive would re-read the same settings
    // and show no difference.
    LocaleTimeSettings::setCurrent(odd);
    QEvent later(QEvent::LocaleChange);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &later);
    EXPECT_EQ(LocaleTimeSettings::current(), odd) << "the watch ends with its context";
}

// The settings in force come from the time locale of the environment. Qt
// reads the environment once, so this runs in a child process of its own.
TEST(LocaleTimeSettingsSystem, ReadFromTheTimeLocaleAtFirstUse)
{
    // The same test plays both parts: with the variable set it is the child and checks the
    // settings, without it the parent that starts the child.
    const QByteArray childLocale = qgetenv("KV_TIME_LOCALE_CHILD");
    if (!childLocale.isEmpty()) {
        const LocaleTimeSettings &s = LocaleTimeSettings::current();
        EXPECT_EQ(s, LocaleTimeSettings::fromLocale(QLocale(QString::fromLatin1(childLocale))));
        EXPECT_EQ(s.timeSeparator, QLatin1Char(':')) << "시 and 분 are no separator";
        EXPECT_EQ(s.pmDesignator, QString::fromUtf16(u"오후"));
        // Keeps the child from starting a child of its own.
        return;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LC_ALL would override LC_TIME. With it gone and LANG neutral, the Korean settings can come
    // from LC_TIME alone.
    env.remove(QStringLiteral("LC_ALL"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LC_TIME"), QStringLiteral("ko_KR.UTF-8"));
    env.insert(QStringLiteral("KV_TIME_LOCALE_CHILD"), QStringLiteral("ko_KR"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    // Brings the child's error output into the text shown when a check below fails.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this very executable again, limited to this one test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=LocaleTimeSettingsSystem.*")});
    ASSERT_TRUE(child.waitForFinished(60000));
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    // An exit code of 0 is not enough, since a filter that matches no test also ends with 0.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 1 test"))) << output.toStdString();
}
