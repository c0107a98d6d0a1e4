// The program's timers on its one timer service, run on the manual clock:
// one-second timers on the wall clock's whole seconds through late wake-ups,
// clock steps and suspends, sharing one wake-up; other intervals from their
// start, unrounded; errors and deletions inside a wake-up.

#include "classic/application.h"
#include "core/exceptions.h"
#include "manualclock.h"
#include "messageboxrecorder.h"
#include "time/timer.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr qint64 StartSecond = 1'000'000'000;
constexpr qint64 Hour = 3600 * 1000;

// The manual clock 200 ms into a second.
QDateTime start()
{
    return QDateTime::fromMSecsSinceEpoch(StartSecond * 1000 + 200, Qt::UTC);
}

// Lets the system timer go off, `late` ms after its moment (the program was
// busy), until `ticks` holds `count` more entries.
template <class Ticks>
void runTicks(ManualClock &clock, const Ticks &ticks, std::size_t count, qint64 late = 0)
{
    const std::size_t until = ticks.size() + count;
    for (int wakes = 0; ticks.size() < until && wakes < 20; ++wakes) {
        const qint64 wait = clock.untilWakeUp();
        ASSERT_GE(wait, 0) << "a running timer keeps the system timer set";
        clock.busy(wait + late);
        clock.advance(0);
        late = 0;
    }
}

} // namespace

TEST(Timer, OneSecondTimersTickEachWallSecondOnceThroughLateWakeUpsStepsAndSuspends)
{
    // One one-second timer, as the clock panel's, started 200 ms into a
    // second; it ticks on time three times (seconds 1, 2, 3 from the start),
    // then the wall clock alone moves (set by hand, or the machine sleeps:
    // the monotonic clock stands), then the next wake-up comes `late` ms
    // after its moment and the rest on time. `shown` is the second the wall
    // clock reads at each tick, counted from the start.
    struct Row
    {
        const char *name;
        qint64 wallStep;
        bool suspend;
        qint64 late;
        std::vector<qint64> shown;
    };
    const Row rows[] = {
        {"on time", 0, false, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a wake-up 600 ms late skips no second", 0, false, 600, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a wake-up 990 ms late skips no second", 0, false, 990, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a wake-up 1.4 s late ticks once and goes on from there",
         0,
         false,
         1400,
         {1, 2, 3, 5, 6, 7, 8, 9, 10}},
        {"the clock set back 300 ms repeats no second",
         -300,
         false,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set back 1.9 s repeats no second",
         -1900,
         false,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set forward 300 ms skips no second",
         300,
         false,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set forward 700 ms skips no second",
         700,
         false,
         0,
         {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        // The wake-up comes at 550 ms into the second before 4 - 3600.
        {"the clock set back an hour shows the new time at once",
         -Hour - 450,
         false,
         0,
         {1, 2, 3, 3 - 3600, 4 - 3600, 5 - 3600, 6 - 3600, 7 - 3600, 8 - 3600}},
        {"the clock set forward an hour shows the new time at once",
         Hour + 450,
         false,
         0,
         {1, 2, 3, 3604, 3605, 3606, 3607, 3608, 3609}},
        // The system timer goes off when it has run its remaining time after
        // the machine wakes.
        {"two hours of suspend",
         2 * Hour + 450,
         true,
         0,
         {1, 2, 3, 7204, 7205, 7206, 7207, 7208, 7209}},
        {"two hours of suspend and a late wake-up",
         2 * Hour + 450,
         true,
         700,
         {1, 2, 3, 7205, 7206, 7207, 7208, 7209, 7210}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        ManualClock clock(start());
        struct Tick
        {
            qint64 wall, steady;
        };
        std::vector<Tick> ticks;
        Timer second;
        second.setOnTimer([&] { ticks.push_back({clock.msecsSinceEpoch(), clock.elapsed()}); });
        second.setEnabled(true);

        runTicks(clock, ticks, 3);
        if (row.suspend)
            clock.suspend(row.wallStep);
        else
            clock.setNow(QDateTime::fromMSecsSinceEpoch(clock.msecsSinceEpoch() + row.wallStep));
        runTicks(clock, ticks, 1, row.late);
        runTicks(clock, ticks, 5);

        std::vector<qint64> shown;
        for (const Tick &tick : ticks)
            shown.push_back(tick.wall / 1000 - StartSecond - (tick.wall % 1000 < 0 ? 1 : 0));
        EXPECT_EQ(shown, row.shown);
        for (std::size_t i = 4; i < ticks.size(); ++i) {
            EXPECT_EQ((ticks[i].wall % 1000 + 1000) % 1000, 0)
                << "tick " << i << " comes at the start of its second: aligned to the new clock";
        }
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_LE(ticks[i].steady - ticks[i - 1].steady, 3000)
                << "tick " << i << " keeps the clock from standing still";
        }
        EXPECT_LE(clock.wakeUps(), int(ticks.size()) + 1)
            << "one wake-up per tick, and one more at most after the clock was set back";
    }
}

TEST(Timer, OneSecondTimersShareOneWakeUpWhenEverTheyStarted)
{
    ManualClock clock(start());
    QStringList ticks;
    std::vector<std::unique_ptr<Timer>> timers;
    for (const int startedAt : {0, 300, 450, 1}) {
        clock.advance(startedAt);
        auto &timer = timers.emplace_back(std::make_unique<Timer>());
        const int index = int(timers.size());
        timer->setOnTimer([&ticks, &clock, index] {
            ticks << QStringLiteral("%1@%2").arg(index).arg(clock.msecsSinceEpoch() % 1000);
        });
        timer->setEnabled(true);
    }
    const int wakeUpsBefore = clock.wakeUps();
    clock.advance(2000);
    EXPECT_EQ(ticks, QStringList({"1@0", "2@0", "3@0", "4@0", "1@0", "2@0", "3@0", "4@0"}))
        << "at the start of each second, in the order they were started";
    EXPECT_EQ(clock.wakeUps() - wakeUpsBefore, 2);
}

TEST(Timer, OtherIntervalsRunFromTheirStartUnrounded)
{
    // 400 ms into a second, a five-second timer and a 300 ms one: a rounding
    // to whole seconds would move the first to 4.6 or 5.6 s on.
    ManualClock clock(start());
    clock.advance(200);
    const qint64 started = clock.msecsSinceEpoch();
    std::vector<qint64> five, fast;
    Timer fiveSeconds, threeTenths;
    fiveSeconds.setInterval(5000);
    threeTenths.setInterval(300);
    fiveSeconds.setOnTimer([&] { five.push_back(clock.msecsSinceEpoch() - started); });
    threeTenths.setOnTimer([&] {
        fast.push_back(clock.msecsSinceEpoch() - started);
        if (fast.size() == 2)
            clock.busy(700); // the program busy in a handler: the next tick late
    });
    fiveSeconds.setEnabled(true);
    threeTenths.setEnabled(true);
    clock.advance(10'000);
    EXPECT_EQ(five, (std::vector<qint64>{5000, 10'000}));
    ASSERT_GE(fast.size(), 4u);
    EXPECT_EQ(std::vector<qint64>(fast.begin(), fast.begin() + 4),
              (std::vector<qint64>{300, 600, 1300, 1600}))
        << "a late tick comes once and the cadence goes on from it";

    fiveSeconds.setEnabled(false);
    clock.advance(10'000);
    EXPECT_EQ(five.size(), 2u) << "a disabled timer stays silent";
}

TEST(Timer, AnErrorInOneHandlerKeepsTheOtherTicksOfItsWakeUp)
{
    ManualClock clock(start());
    Application application;
    application.setTitle(QStringLiteral("Kelvane"));
    MessageBoxRecorder boxes(application);

    QStringList ticked;
    Timer before, failing, after;
    before.setOnTimer([&] { ticked << "before"; });
    failing.setOnTimer([&] {
        ticked << "failing";
        throw EConvertError(QStringLiteral("'99:99:99 AM' is not a valid time"));
    });
    after.setOnTimer([&] { ticked << "after"; });
    for (Timer *timer : {&before, &failing, &after})
        timer->setEnabled(true);

    clock.advance(clock.untilWakeUp());
    EXPECT_EQ(ticked, QStringList({"before", "failing", "after"}))
        << "all three were due in the one wake-up";
    EXPECT_EQ(boxes.texts(), QStringList({"'99:99:99 AM' is not a valid time."}))
        << "the error is reported once, as the default error report";
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().caption, QStringLiteral("Kelvane"));

    ticked.clear();
    clock.advance(1000);
    EXPECT_EQ(ticked, QStringList({"before", "failing", "after"}))
        << "the failing timer and the others keep ticking";
}

TEST(Timer, AHandlerThatStopsOrDeletesAnotherDueTimerTakesBackItsTick)
{
    ManualClock clock(start());
    int stoppedTicks = 0, deletedTicks = 0;
    Timer killer, stopped;
    auto deleted = std::make_unique<Timer>();
    killer.setOnTimer([&] {
        stopped.setEnabled(false);
        deleted.reset();
    });
    stopped.setOnTimer([&] { ++stoppedTicks; });
    deleted->setOnTimer([&] { ++deletedTicks; });
    for (Timer *timer : {&killer, &stopped, deleted.get()})
        timer->setEnabled(true);

    clock.advance(3000);
    EXPECT_EQ(stoppedTicks, 0) << "stopped before its tick in the same wake-up";
    EXPECT_EQ(deletedTicks, 0) << "deleted before its tick in the same wake-up";
    EXPECT_EQ(deleted, nullptr);
    EXPECT_EQ(clock.untilWakeUp(), 800) << "the timer left ticks on";
}
