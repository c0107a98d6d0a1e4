// The timer queue under the timer services: order of ticks, tickets taken back
// by stopping or restarting, no phantom deadlines left by start/stop churn.

#include "timer.h"
#include "timerqueue.h"

#include <gtest/gtest.h>

#include <array>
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
