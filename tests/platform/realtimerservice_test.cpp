// The real timer service's one-second timers: aligned to the wall clock's
// seconds, sharing one wake-up however many there are, ticking each second
// once through late wake-ups, clock steps and suspends, woken from their rests
// by clock steps and suspends, and keeping an error in one handler to that
// handler.

#include "application.h"
#include "clock.h"
#include "exceptions.h"
#include "fakewaketimer.h"
#include "messageboxrecorder.h"
#include "realtimerservice.h"
#include "settableclock.h"
#include "timer.h"
#include "timerservice.h"

#include <QString>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A wall clock that stands still but, like two real clocks read in whole
// milliseconds, comes out one millisecond later on every other read.
class JitteringClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override { return wall + (m_reads++ % 2); }
    qint64 wall = 1'000'000'000'200; // 200 ms into a second

private:
    mutable qint64 m_reads = 0;
};

// Installs a clock and a service for one test.
class ServiceScope
{
public:
    ServiceScope(Clock &clock, TimerService &service)
    {
        Clock::setInstance(&clock);
        TimerService::setInstance(&service);
    }
    ~ServiceScope()
    {
        TimerService::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
};

} // namespace

TEST(RealTimerService, OneSecondTimersShareOneWakeUpUnlessTheClockIsSet)
{
    struct Row
    {
        const char *name;
        qint64 wallMoveBetweenBatches; // the clock set between two batches of timers
        int interval;
        std::size_t expectedMoments;
    };
    const Row rows[] = {
        {"jittering reads, one second", 0, 1000, 1},
        {"jittering reads, two seconds", 0, 2000, 1},
        {"clock set half a second on: new timers align to its seconds", 500, 1000, 2},
        // The running batch was due an hour ago by the new clock: it ticks at
        // once, showing the new time, and the new batch one second later.
        {"clock set a whole hour on: the running timers tick at once", 3600 * 1000, 1000, 2},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        JitteringClock wall;
        qint64 steady = 5000;
        RealTimerService service([&steady] { return steady; },
                                 std::make_unique<FakeWakeTimer>(steady));
        const ServiceScope scope(wall, service);

        std::vector<std::unique_ptr<Timer>> timers;
        const auto startBatch = [&timers, &row] {
            for (int i = 0; i < 50; ++i) {
                timers.push_back(std::make_unique<Timer>());
                timers.back()->setInterval(row.interval);
                timers.back()->setEnabled(true);
            }
        };
        startBatch();
        steady += 100; // both clocks move on together, then the clock is set
        wall.wall += 100 + row.wallMoveBetweenBatches;
        startBatch();
        EXPECT_EQ(service.pendingMoments(), row.expectedMoments)
            << "timers due in the same wall-clock second must wake the program once";
        timers.clear();
        EXPECT_EQ(service.pendingMoments(), 0u) << "deleted timers leave the service";
    }
}

TEST(RealTimerService, TheClockTicksEachSecondOnceThroughLateWakeUpsStepsAndSuspends)
{
    // One one-second timer, as the clock panel's, started 200 ms into a
    // second; it ticks on time three times (seconds 1, 2, 3 from the start),
    // then the disturbance comes, then the next wake-up comes `late` ms after
    // the moment it was set for and the rest on time. `shown` is the second
    // the wall clock reads at each tick, counted from the start.
    struct Row
    {
        const char *name;
        qint64 wallStep; // the wall clock alone moves (set, or a suspend)
        qint64 late;
        std::vector<qint64> shown;
    };
    constexpr qint64 Hour = 3600 * 1000;
    const Row rows[] = {
        {"on time", 0, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a wake-up 600 ms late skips no second", 0, 600, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a wake-up 990 ms late skips no second", 0, 990, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"a wake-up 1.4 s late ticks once and goes on from there", 0, 1400,
         {1, 2, 3, 5, 6, 7, 8, 9, 10}},
        {"the clock set back 300 ms repeats no second", -300, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set back 900 ms repeats no second", -900, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set forward 300 ms skips no second", 300, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set forward 700 ms skips no second", 700, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"the clock set back an hour shows the new time at once", -Hour - 450, 0,
         {1, 2, 3, 4 - 3600, 5 - 3600, 6 - 3600, 7 - 3600, 8 - 3600, 9 - 3600}},
        {"the clock set forward an hour shows the new time at once", Hour + 450, 0,
         {1, 2, 3, 3604, 3605, 3606, 3607, 3608, 3609}},
        // The monotonic clock stands still while the machine sleeps; its
        // system timer goes off when it has run its remaining time after the
        // wake.
        {"two hours of suspend", 2 * Hour + 450, 0,
         {1, 2, 3, 7204, 7205, 7206, 7207, 7208, 7209}},
        {"two hours of suspend and a late wake-up", 2 * Hour + 450, 700,
         {1, 2, 3, 7205, 7206, 7207, 7208, 7209, 7210}},
    };
    constexpr qint64 StartSecond = 1'000'000'000;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SettableClock wall;
        wall.wall = StartSecond * 1000 + 200;
        qint64 steady = 5000;
        auto owned = std::make_unique<FakeWakeTimer>(steady);
        FakeWakeTimer &wake = *owned;
        RealTimerService service([&steady] { return steady; }, std::move(owned));
        const ServiceScope scope(wall, service);

        struct Tick
        {
            qint64 wall, steady;
        };
        std::vector<Tick> ticks;
        Timer clock;
        clock.setOnTimer([&] { ticks.push_back({Clock::instance().msecsSinceEpoch(), steady}); });
        clock.setEnabled(true);

        // Lets the system timer go off (`late` ms after its moment) until
        // the clock has ticked `count` times more.
        const auto runTicks = [&](std::size_t count, qint64 late) {
            const std::size_t until = ticks.size() + count;
            for (int wakes = 0; ticks.size() < until && wakes < 20; ++wakes) {
                ASSERT_TRUE(wake.isActive()) << "a running timer keeps the system timer set";
                const qint64 moveBy = std::max<qint64>(wake.due() - steady, 0) + late;
                steady += moveBy;
                wall.wall += moveBy;
                late = 0;
                wake.goOff();
            }
        };
        runTicks(3, 0);
        wall.wall += row.wallStep;
        runTicks(1, row.late);
        runTicks(5, 0);

        std::vector<qint64> shown;
        for (const Tick &tick : ticks)
            shown.push_back(tick.wall / 1000 - StartSecond);
        EXPECT_EQ(shown, row.shown);
        for (std::size_t i = 4; i < ticks.size(); ++i) {
            EXPECT_LE(ticks[i].wall % 1000, 4)
                << "tick " << i << " lands just inside its second: aligned to the new clock";
        }
        for (std::size_t i = 1; i < ticks.size(); ++i) {
            EXPECT_LE(ticks[i].steady - ticks[i - 1].steady, 2400)
                << "tick " << i << " keeps the clock from standing still";
        }
        EXPECT_LE(service.wakeUps(), ticks.size() + 1)
            << "one wake-up per tick, and one more at most after the clock was set back";
    }
}

namespace {

// The real service on a wall clock and a system timer the test moves, both
// clocks advancing together to each wake-up.
class ServiceOnFakeTimer
{
public:
    ServiceOnFakeTimer()
        : m_service([this] { return m_steady; }, makeWake()), m_scope(m_wall, m_service)
    {
        m_wall.wall = 1'000'000'000'200;
    }

    bool pending() const { return m_wake->isActive(); }
    void goOff()
    {
        m_wall.wall += m_wake->due() - m_steady;
        m_steady = m_wake->due();
        m_wake->goOff();
    }

private:
    std::unique_ptr<WakeTimer> makeWake()
    {
        auto wake = std::make_unique<FakeWakeTimer>(m_steady);
        m_wake = wake.get();
        return wake;
    }

    SettableClock m_wall;
    qint64 m_steady = 5000;
    FakeWakeTimer *m_wake = nullptr;
    RealTimerService m_service;
    ServiceScope m_scope;
};

} // namespace

TEST(RealTimerService, AnErrorInOneHandlerKeepsTheOtherTicksOfItsWakeUp)
{
    Application application;
    application.setTitle(QStringLiteral("Kelvane"));
    MessageBoxRecorder boxes(application);
    ServiceOnFakeTimer service;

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

    service.goOff();
    EXPECT_EQ(ticked, QStringList({"before", "failing", "after"}))
        << "all three were due in the one wake-up";
    EXPECT_EQ(boxes.texts(), QStringList({"'99:99:99 AM' is not a valid time."}))
        << "the error is reported once, as the default error report";
    ASSERT_EQ(boxes.boxes().size(), 1);
    EXPECT_EQ(boxes.boxes().first().caption, QStringLiteral("Kelvane"));

    ticked.clear();
    service.goOff();
    EXPECT_EQ(ticked, QStringList({"before", "failing", "after"}))
        << "the failing timer and the others keep ticking";
}

TEST(RealTimerService, AHandlerThatStopsOrDeletesAnotherDueTimerTakesBackItsTick)
{
    ServiceOnFakeTimer service;
    int stoppedTicks = 0, deletedTicks = 0;
    Timer killer, stopped;
    auto *deleted = new Timer;
    killer.setOnTimer([&] {
        stopped.setEnabled(false);
        delete deleted;
        deleted = nullptr;
    });
    stopped.setOnTimer([&] { ++stoppedTicks; });
    deleted->setOnTimer([&] { ++deletedTicks; });
    for (Timer *timer : {&killer, &stopped, deleted})
        timer->setEnabled(true);

    for (int i = 0; i < 3 && service.pending(); ++i)
        service.goOff();
    EXPECT_EQ(stoppedTicks, 0) << "stopped before its tick in the same wake-up";
    EXPECT_EQ(deletedTicks, 0) << "deleted before its tick in the same wake-up";
    EXPECT_EQ(deleted, nullptr);
}

TEST(RealTimerService, ASetClockOrAWakeFromASuspendEndsEveryRestButJitterDoesNot)
{
    // A one-second timer that rests a hundred ticks after its first; two of
    // them have been left out when the wall clock moves on its own.
    struct Row
    {
        const char *name;
        qint64 wallStep;
        bool woken;
    };
    constexpr qint64 Hour = 3600 * 1000;
    const Row rows[] = {
        {"the clock set forward an hour", Hour + 450, true},
        {"the clock set back an hour", -Hour - 450, true},
        {"the clock set forward 300 ms", 300, true},
        {"two hours of suspend", 2 * Hour + 450, true},
        {"a millisecond of jitter", 1, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        SettableClock wall;
        wall.wall = 1'000'000'000'200;
        qint64 steady = 5000;
        auto owned = std::make_unique<FakeWakeTimer>(steady);
        FakeWakeTimer &wake = *owned;
        RealTimerService service([&steady] { return steady; }, std::move(owned));
        const ServiceScope scope(wall, service);

        std::vector<int> leftOut;
        Timer resting;
        resting.setOnTimer([&] {
            leftOut.push_back(resting.ticksLeftOut());
            if (leftOut.size() == 1)
                resting.rest(100);
        });
        resting.setEnabled(true);
        const auto wakeUp = [&] {
            ASSERT_TRUE(wake.isActive()) << "a resting timer still has its deadlines";
            const qint64 moveBy = std::max<qint64>(wake.due() - steady, 0);
            steady += moveBy;
            wall.wall += moveBy;
            wake.goOff();
        };
        for (int i = 0; i < 3; ++i)
            wakeUp();
        ASSERT_EQ(leftOut, std::vector<int>{0});
        wall.wall += row.wallStep;
        for (int i = 0; i < 3; ++i)
            wakeUp();
        if (row.woken) {
            ASSERT_GE(leftOut.size(), 2u) << "still resting";
            EXPECT_EQ(leftOut[1], 2) << "ticks left out, counted on the first after the rest";
        } else {
            EXPECT_EQ(leftOut, std::vector<int>{0}) << "woken by the clock's jitter";
        }
    }
}
