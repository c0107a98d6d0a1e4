// The timer queue under the timer services: order of ticks, tickets taken back
// by stopping or restarting, no phantom deadlines left by start/stop churn,
// ticks left out while a timer rests.

#include "timer.h"
#include "timerqueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <utility>
#include <vector>

namespace {

std::vector<Timer *> timersOf(const std::vector<TimerQueue::Ticket> &tickets)
{
    std::vector<Timer *> timers;
    for (const TimerQueue::Ticket &ticket : tickets)
        timers.push_back(ticket.timer);
    return timers;
}

const auto OneIntervalLater = [](qint64 now) {
    return [now](int interval) { return now + interval; };
};

} // namespace

TEST(TimerQueue, DueTimersComeInSchedulingOrderAndGoToTheirNextDeadline)
{
    std::array<Timer, 3> t;
    TimerQueue queue;
    queue.schedule(&t[2], 1000, 1000);
    queue.schedule(&t[0], 500, 1000);
    queue.schedule(&t[1], 1000, 700);

    EXPECT_TRUE(queue.rescheduleEarliest(600, OneIntervalLater(600)).empty())
        << "nothing is due before the earliest deadline";

    qint64 at = 0;
    EXPECT_EQ(timersOf(queue.rescheduleEarliest(1000, OneIntervalLater(1000), &at)),
              std::vector<Timer *>{&t[1]});
    EXPECT_EQ(at, 700) << "one deadline at a time, the earliest first";
    EXPECT_EQ(timersOf(queue.rescheduleEarliest(1000, OneIntervalLater(1000), &at)),
              (std::vector<Timer *>{&t[2], &t[0]}));
    EXPECT_EQ(at, 1000);

    EXPECT_EQ(queue.nextDeadline(), 1500) << "each rescheduled by its own interval";
    EXPECT_EQ(queue.distinctDeadlines(), 2u);
}

TEST(TimerQueue, StoppingOrRestartingATimerTakesBackItsPendingTick)
{
    std::array<Timer, 3> t;
    TimerQueue queue;
    for (Timer &timer : t)
        queue.schedule(&timer, 1000, 1000);
    const std::vector<TimerQueue::Ticket> due =
        queue.rescheduleEarliest(1000, OneIntervalLater(1000));
    ASSERT_EQ(due.size(), 3u);

    // What a handler of the first timer may do to the others before they fire.
    queue.remove(&t[1]);
    queue.schedule(&t[2], 1000, 1000 + 1000);
    EXPECT_TRUE(queue.holds(due[0]));
    EXPECT_FALSE(queue.holds(due[1])) << "a stopped timer must not tick";
    EXPECT_FALSE(queue.holds(due[2])) << "a restarted timer ticks one interval after its start";
    EXPECT_FALSE(queue.contains(&t[1]));
    EXPECT_TRUE(queue.contains(&t[2]));
}

TEST(TimerQueue, StartAndStopChurnLeavesNoDeadlineBehind)
{
    std::array<Timer, 2> t;
    TimerQueue queue;
    queue.schedule(&t[0], 1000, 5000);
    for (int round = 0; round < 100; ++round) {
        queue.schedule(&t[1], 1000, 2000 + round % 3);
        queue.remove(&t[1]);
    }
    EXPECT_EQ(queue.distinctDeadlines(), 1u);
    EXPECT_EQ(queue.nextDeadline(), 5000) << "a deadline with no timer would wake for nothing";

    for (int round = 0; round < 100; ++round)
        queue.schedule(&t[1], 1000, 5000); // restarted again and again, same moment
    std::vector<TimerQueue::Ticket> due = queue.rescheduleEarliest(5000, OneIntervalLater(5000));
    EXPECT_EQ(timersOf(due), (std::vector<Timer *>{&t[0], &t[1]})) << "each timer ticks once";

    queue.remove(&t[0]);
    queue.remove(&t[1]);
    EXPECT_TRUE(queue.empty());
}

TEST(TimerQueue, ARestingTimerIsLeftOutUntilItsRestEndsOrItIsWoken)
{
    // Two one-second timers due together at 1000, 2000, ...; the second rests
    // after its first tick. `late` moves one tick's wake-up (by its number).
    struct Row
    {
        const char *name;
        int rest;
        std::function<void(TimerQueue &, Timer &)> afterThirdTick;
        std::pair<int, qint64> late;
        std::vector<std::pair<int, int>> expected; // the resting timer's ticks: number, left out
    };
    const auto nothing = [](TimerQueue &, Timer &) {};
    const Row rows[] = {
        {"rests three ticks", 3, nothing, {0, 0}, {{1, 0}, {5, 3}, {6, 0}, {7, 0}}},
        {"woken after two ticks left out", 5,
         [](TimerQueue &queue, Timer &timer) { queue.wake(&timer); }, {0, 0},
         {{1, 0}, {4, 2}, {5, 0}, {6, 0}, {7, 0}}},
        {"all woken at once", 5, [](TimerQueue &queue, Timer &) { queue.wakeAll(); }, {0, 0},
         {{1, 0}, {4, 2}, {5, 0}, {6, 0}, {7, 0}}},
        {"restarted", 5,
         [](TimerQueue &queue, Timer &timer) { queue.schedule(&timer, 1000, 4000); }, {0, 0},
         {{1, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
        // The wake-up for the fourth tick comes after the moment the fifth
        // was due, and stands for both: the rest is over, and it is delivered.
        {"the last tick of the rest comes late", 3, nothing, {4, 1200},
         {{1, 0}, {4, 2}, {6, 0}, {7, 0}}},
        {"a rest of no ticks", 0, nothing, {0, 0},
         {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::array<Timer, 2> t;
        TimerQueue queue;
        queue.schedule(&t[0], 1000, 1000);
        queue.schedule(&t[1], 1000, 1000);
        std::vector<std::pair<int, int>> ticks;
        for (int tick = 1; tick <= 7; ++tick) {
            if (row.late.second > 0 && tick == row.late.first + 1)
                continue;
            const qint64 now = 1000 * tick + (row.late.first == tick ? row.late.second : 0);
            // As the real service goes on: one interval after the second
            // delivered in.
            const auto next = [now](int interval) { return (now / 1000) * 1000 + interval; };
            std::vector<TimerQueue::Ticket> due;
            while (queue.rescheduleEarliest(now, next, due))
                continue;
            const auto found = std::ranges::find(due, &t[1], &TimerQueue::Ticket::timer);
            EXPECT_NE(std::ranges::find(due, &t[0], &TimerQueue::Ticket::timer), due.end())
                << "the other timer, awake, ticks " << tick;
            if (found != due.end()) {
                ticks.push_back({tick, found->leftOut});
                if (tick == 1)
                    queue.rest(&t[1], row.rest);
            }
            if (tick == 3)
                row.afterThirdTick(queue, t[1]);
        }
        EXPECT_EQ(ticks, row.expected);
    }
}
