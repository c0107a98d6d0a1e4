// The stretch of local time an armed reminder looks at, tick by tick, across
// daylight-saving changes of real zones, clock steps and sleeps: no widgets.

#include "core/duetracker.h"

#include <algorithm>
#include <ctime>
#include <functional>
#include <ostream>
#include <vector>

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>

#include <gtest/gtest.h>

// Failure messages show texts as text.
static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Runs the test in a zone of the system's time-zone rules.
class ZoneScope
{
public:
    // The old value is read in the initialisers, before TZ is overwritten. tzset() then makes the
    // C library take up the new zone at once.
    explicit ZoneScope(const char *zone)
        : m_had(qEnvironmentVariableIsSet("TZ")), m_saved(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        ::tzset();
    }
    // Puts the old zone back, also when a failed ASSERT leaves the test early. Nested scopes
    // unwind in reverse order, each restoring what it found.
    ~ZoneScope()
    {
        if (m_had)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        ::tzset();
    }

private:
    // Tells an unset TZ from an empty one: qgetenv() gives an empty array for both, yet an empty
    // TZ does not select the system's default zone.
    bool m_had;
    QByteArray m_saved;
};

// Writes local time with its offset, which is what tells the two passes of a repeated hour apart.
// A negative number brings its own sign, so just the plus is added. Offsets are cut to whole
// hours, enough for the zones used here.
QString stamp(qint64 utcSecond)
{
    const QDateTime t = QDateTime::fromSecsSinceEpoch(utcSecond);
    return t.toString(QStringLiteral("MM-dd hh:mm:ss")) + QStringLiteral(" UTC") +
           (t.offsetFromUtc() < 0 ? QStringLiteral("") : QStringLiteral("+")) +
           QString::number(t.offsetFromUtc() / 3600);
}

// A tick every second from `from` to `to` (UTC seconds), a step of the wall
// clock applied at a chosen tick; the local times at which one of the
// seconds of the day was in the stretch.
QStringList fires(
    qint64 armed, qint64 to, std::vector<int> secondsOfDay,
    const std::function<qint64(qint64)> &wallAt = [](qint64 s) { return s; })
{
    DueTracker tracker;
    tracker.start(wallAt(armed));
    QStringList fired;
    // Starts one second after the arming, since the arming second itself brings nothing new.
    for (qint64 steady = armed + 1; steady <= to; ++steady) {
        const qint64 wall = wallAt(steady);
        // The stretch is asked about only when the tick brought new time. any_of makes one tick
        // fire at most once, however many of the wanted seconds its stretch holds.
        if (tracker.advanceTo(wall) &&
            std::ranges::any_of(secondsOfDay, [&](int s) { return tracker.stretchHolds(s); }))
            fired << stamp(wall);
    }
    return fired;
}

// Second of the day, the unit stretchHolds() takes: At(2, 30, 0) is 9000.
constexpr int At(int h, int m, int s)
{
    return h * 3600 + m * 60 + s;
}

} // namespace

TEST(DueTracker, DaylightSavingChangesFireOnceAfterASkipAndTwiceInARepeat)
{
    struct Row
    {
        const char *name;
        const char *zone;
        const char *armed, *until; // local times, ISO form
        std::vector<int> secondsOfDay;
        QStringList expected;
    };
    // In spring the tick at 03:00:00 follows 01:59:59, so its stretch takes in the whole skipped
    // hour and 02:30 fires there, once. In autumn the local hour runs twice, and 01:30 in New York
    // fires first at UTC-4 and an hour later at UTC-5.
    const Row rows[] = {
        {"New York, spring: 02:30 is skipped",
         "America/New_York",
         "2021-03-13T12:00:00",
         "2021-03-15T12:00:00",
         {At(2, 30, 0)},
         {"03-14 03:00:00 UTC-4", "03-15 02:30:00 UTC-4"}},
        {"New York, spring: the first second of the gap",
         "America/New_York",
         "2021-03-14T00:00:00",
         "2021-03-14T12:00:00",
         {At(2, 0, 0)},
         {"03-14 03:00:00 UTC-4"}},
        {"New York, spring: the first second after the gap fires once",
         "America/New_York",
         "2021-03-14T00:00:00",
         "2021-03-14T12:00:00",
         {At(3, 0, 0)},
         {"03-14 03:00:00 UTC-4"}},
        {"New York, spring: a time before the gap is untouched",
         "America/New_York",
         "2021-03-14T00:00:00",
         "2021-03-14T12:00:00",
         {At(1, 59, 59)},
         {"03-14 01:59:59 UTC-5"}},
        {"New York, autumn: 01:30 comes twice",
         "America/New_York",
         "2021-11-06T12:00:00",
         "2021-11-08T12:00:00",
         {At(1, 30, 0)},
         {"11-07 01:30:00 UTC-4", "11-07 01:30:00 UTC-5", "11-08 01:30:00 UTC-5"}},
        {"Berlin, spring: 02:30 is skipped",
         "Europe/Berlin",
         "2021-03-27T12:00:00",
         "2021-03-29T12:00:00",
         {At(2, 30, 0)},
         {"03-28 03:00:00 UTC+2", "03-29 02:30:00 UTC+2"}},
        {"Berlin, autumn: 02:30 comes twice",
         "Europe/Berlin",
         "2021-10-30T12:00:00",
         "2021-11-01T12:00:00",
         {At(2, 30, 0)},
         {"10-31 02:30:00 UTC+2", "10-31 02:30:00 UTC+1", "11-01 02:30:00 UTC+1"}},
        {"Berlin, two seconds of one reminder in the gap fire once",
         "Europe/Berlin",
         "2021-03-28T00:00:00",
         "2021-03-28T12:00:00",
         {At(2, 10, 0), At(2, 50, 0)},
         {"03-28 03:00:00 UTC+2"}},
    };
    for (const Row &row : rows) {
        // Must come before the times are parsed: they carry no offset, so fromString() reads them
        // in the zone in force.
        const ZoneScope zone(row.zone);
        // Without this check, missing zone data would show up as puzzling firing times instead of
        // a clear failure.
        ASSERT_TRUE(QTimeZone(row.zone).isValid()) << row.zone << " is not available";
        const QDateTime armed = QDateTime::fromString(QString::fromLatin1(row.armed), Qt::ISODate);
        const QDateTime until = QDateTime::fromString(QString::fromLatin1(row.until), Qt::ISODate);
        EXPECT_EQ(fires(armed.toSecsSinceEpoch(), until.toSecsSinceEpoch(), row.secondsOfDay),
                  row.expected)
            << row.name;
    }
}

TEST(DueTracker, ClockStepsAndSleepsFireAsTheDaylightSavingChangesDo)
{
    const ZoneScope zone("Europe/Berlin");
    const qint64 armed = QDateTime::fromString(QStringLiteral("2021-06-01T00:00:00"), Qt::ISODate)
                             .toSecsSinceEpoch();
    // Berlin has no zone change on this day, so adding seconds of the day to midnight gives the
    // local time.
    const qint64 noon = armed + At(12, 0, 0);
    struct Row
    {
        const char *name;
        std::function<qint64(qint64)> wallAt; // the wall clock at each tick
        QStringList expected;
    };
    // Each function maps a steady second to the wall clock's reading. Set forward, the clock goes
    // from 01:59:59 to 03:00:00 and the jump covers 02:30. Set back, it goes from 02:59:59 to
    // 02:00:00, so 02:30 is reached again half an hour later.
    const Row rows[] = {
        {"set forward an hour across the time",
         [=](qint64 s) { return s < armed + At(2, 0, 0) ? s : s + 3600; },
         {"06-01 03:00:00 UTC+2"}},
        {"set back an hour after the time",
         [=](qint64 s) { return s < armed + At(3, 0, 0) ? s : s - 3600; },
         {"06-01 02:30:00 UTC+2", "06-01 02:30:00 UTC+2"}},
        {"asleep from 01:00 to 05:00",
         [=](qint64 s) {
             // During the sleep the clock stands at 01:00:00, so those ticks bring nothing new;
             // the first tick at 05:00:00 then covers all four hours at once.
             return s > armed + At(1, 0, 0) && s < armed + At(5, 0, 0) ? armed + At(1, 0, 0) : s;
         },
         {"06-01 05:00:00 UTC+2"}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(fires(armed, noon, {At(2, 30, 0)}, row.wallAt), row.expected) << row.name;
}

TEST(DueTracker, NothingNewInTheSameSecondAndAtMostADayIsCaughtUp)
{
    DueTracker tracker;
    tracker.start(1000);
    EXPECT_FALSE(tracker.advanceTo(1000)) << "the arming second itself";
    EXPECT_TRUE(tracker.advanceTo(1001));
    EXPECT_FALSE(tracker.advanceTo(1001)) << "a second tick in the same second";
    // After a tick without new time the stretch is empty, so nothing can fire twice within a
    // second.
    for (const int second : {0, 1, 86399})
        EXPECT_FALSE(tracker.stretchHolds(second)) << second;

    // Two days asleep: the last day is looked at, once each second of it.
    const ZoneScope zone("UTC");
    tracker.start(0);
    // In UTC the second of the day is the time modulo 86400. The last day up to this tick runs
    // from second 11 of one day to second 10 of the next; the samples below are its two ends and
    // the seconds around midnight.
    ASSERT_TRUE(tracker.advanceTo(2 * 86400 + 10));
    for (const int second : {10, 11, 86399, 0})
        EXPECT_TRUE(tracker.stretchHolds(second)) << second;
    // The next tick starts a new stretch of one second, and the day caught up before is gone.
    ASSERT_TRUE(tracker.advanceTo(2 * 86400 + 11));
    EXPECT_TRUE(tracker.stretchHolds(11));
    EXPECT_FALSE(tracker.stretchHolds(10));
}

TEST(DueTracker, AnArmedTrackerTakesNewZoneRulesAtTheNextSecond)
{
    const ZoneScope utc("UTC");
    // 2021-01-10 10:00:00 UTC; in Berlin (winter) 11:00:00.
    constexpr qint64 Armed = 1'610'272'800;
    DueTracker tracker;
    tracker.start(Armed);
    // Ends at 10:00:05 UTC, in the middle of a minute, so the zone change below does not fall on a
    // round boundary.
    for (qint64 s = 1; s <= 5; ++s)
        ASSERT_TRUE(tracker.advanceTo(Armed + s));
    EXPECT_TRUE(tracker.stretchHolds(At(10, 0, 5)));

    // The zone changes within the minute: the next second is Berlin's.
    const ZoneScope berlin("Europe/Berlin");
    ASSERT_TRUE(tracker.advanceTo(Armed + 6));
    // The tracker was not restarted: Armed + 6 reads as 11:00:06 under the new rules.
    EXPECT_TRUE(tracker.stretchHolds(At(11, 0, 6)));
    EXPECT_FALSE(tracker.stretchHolds(At(10, 0, 6))) << "the old zone's second";
    ASSERT_TRUE(tracker.advanceTo(Armed + 7));
    EXPECT_TRUE(tracker.stretchHolds(At(11, 0, 7)));
}
