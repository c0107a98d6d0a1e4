#pragma once

#include "clock.h"
#include "timerqueue.h"
#include "timerservice.h"

// Virtual time for tests: a clock that moves only when told, and a timer
// service that fires due timers in order as it moves, so a test can run a whole
// day in milliseconds. Installs itself as the clock and the timer service for
// its lifetime.
class ManualClock final : public Clock, public TimerService
{
public:
    explicit ManualClock(const QDateTime &start);
    ~ManualClock() override;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    qint64 msecsSinceEpoch() const override;

    // Lets time pass, firing every timer that falls due on the way, each at
    // its own moment.
    void advance(qint64 milliseconds);
    // Sets the wall clock by hand (or a time-zone change): timers keep their
    // pace, as on a real system, and resting ones are woken, as the real
    // service does.
    void setNow(const QDateTime &wallTime);
    // The machine sleeps: time passes without ticks. Timers that fell due
    // meanwhile tick once at the next advance.
    void suspend(qint64 milliseconds);

    void start(Timer *timer) override;
    void stop(Timer *timer) override;
    void rest(Timer *timer, int ticks) override { m_queue.rest(timer, ticks); }
    void wake(Timer *timer) override { m_queue.wake(timer); }
    void wakeAll() override { m_queue.wakeAll(); }

private:
    qint64 m_steady = 0;     // milliseconds since the clock's creation
    qint64 m_wallOffset = 0; // wall time (ms since the epoch) minus steady
    TimerQueue m_queue;
    quint64 m_changes = 0; // timers started or stopped so far
};
