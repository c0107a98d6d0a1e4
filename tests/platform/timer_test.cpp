// Virtual-time timers: order, pace, enabling, late delivery.

#include "manualclock.h"
#include "timer.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

struct TickLog
{
    QList<QPair<QString, qint64>> ticks;
    void watch(Timer &timer, const QString &name, const ManualClock &clock)
    {
        timer.setOnTimer([this, name, &clock] { ticks.append({name, clock.msecsSinceEpoch()}); });
    }
};

const QDateTime Start = QDateTime::fromMSecsSinceEpoch(1'000'000'000'000, Qt::UTC);

} // namespace

TEST(Timer, TicksEveryIntervalFromWhenItWasEnabled)
{
    ManualClock clock(Start);
    Timer timer;
    timer.setInterval(1000);
    TickLog log;
    log.watch(timer, "t", clock);

    clock.advance(500);
    timer.setEnabled(true);
    clock.advance(2499);
    ASSERT_EQ(log.ticks.size(), 2) << "ticks one and two intervals after enabling";
    EXPECT_EQ(log.ticks[0].second - Start.toMSecsSinceEpoch(), 1500);
    EXPECT_EQ(log.ticks[1].second - Start.toMSecsSinceEpoch(), 2500);

    timer.setEnabled(false);
    clock.advance(10'000);
    EXPECT_EQ(log.ticks.size(), 2) << "a disabled timer stays silent";
}

TEST(Timer, SeveralTimersTickInDeadlineOrder)
{
    ManualClock clock(Start);
    Timer fast, slow;
    fast.setInterval(300);
    slow.setInterval(1000);
    TickLog log;
    log.watch(fast, "fast", clock);
    log.watch(slow, "slow", clock);
    slow.setEnabled(true);
    fast.setEnabled(true);

    clock.advance(1000);
    QStringList order;
    for (const auto &tick : log.ticks)
        order << tick.first;
    EXPECT_EQ(order, QStringList({"fast", "fast", "fast", "slow"}));
}

TEST(Timer, SuspendDeliversOneLateTickNotTheMissedOnes)
{
    ManualClock clock(Start);
    Timer timer;
    timer.setInterval(1000);
    TickLog log;
    log.watch(timer, "t", clock);
    timer.setEnabled(true);

    clock.suspend(3 * 3600 * 1000);
    clock.advance(0);
    EXPECT_EQ(log.ticks.size(), 1) << "a late tick is delivered once, not made up for";
    clock.advance(1000);
    EXPECT_EQ(log.ticks.size(), 2);
}

TEST(Timer, SettingTheWallClockKeepsThePace)
{
    ManualClock clock(Start);
    Timer timer;
    timer.setInterval(1000);
    TickLog log;
    log.watch(timer, "t", clock);
    timer.setEnabled(true);

    clock.setNow(Start.addSecs(-3600));
    clock.advance(2000);
    EXPECT_EQ(log.ticks.size(), 2) << "a clock set back does not stall the timers";
}

TEST(Timer, HandlerMayDeleteAnotherDueTimer)
{
    ManualClock clock(Start);
    auto *victim = new Timer;
    Timer killer;
    killer.setInterval(1000);
    victim->setInterval(1000);
    int victimTicks = 0;
    victim->setOnTimer([&] { ++victimTicks; });
    killer.setOnTimer([&] {
        delete victim;
        victim = nullptr;
    });
    killer.setEnabled(true);
    victim->setEnabled(true);

    clock.advance(5000);
    EXPECT_EQ(victimTicks, 0);
    EXPECT_EQ(victim, nullptr);
}
