#pragma once

#include "time/clock.h"
#include "time/timerservice.h"
#include "time/waketimer.h"

#include <algorithm>

// Virtual time for tests: a wall clock and a monotonic clock that move only
// when told, standing in for the system's under the program's own timer
// service, so a test can run a whole day of the real scheduling in
// milliseconds. Installs itself as the clock, and that service as the
// program's, for its lifetime.
class ManualClock final : public Clock, public WakeTimer
{
public:
    explicit ManualClock(const QDateTime &start);
    ~ManualClock() override;
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    qint64 msecsSinceEpoch() const override { return m_steady + m_wallOffset; }

    // Lets time pass on both clocks; the program wakes whenever its system
    // timer goes off on the way.
    void advance(qint64 milliseconds);
    // The program is busy: time passes on both clocks without a wake-up. One
    // that fell due meanwhile comes, late, at the next advance.
    void busy(qint64 milliseconds);
    // The machine sleeps: the wall clock moves on, the monotonic one (which
    // does not count a suspend) stands, so a pending wake-up comes that much
    // later by the wall clock.
    void suspend(qint64 milliseconds);
    // Sets the wall clock by hand; the monotonic clock runs on.
    void setNow(const QDateTime &wallTime);

    // Milliseconds until the program's system timer goes off; -1 when it is
    // not set.
    qint64 untilWakeUp() const { return m_active ? std::max<qint64>(m_due - m_steady, 0) : -1; }
    // How often it went off so far.
    int wakeUps() const { return m_wakeUps; }

    qint64 elapsed() const override { return m_steady; }
    void start(qint64 msecs) override;
    void stop() override { m_active = false; }

private:
    qint64 m_steady = 0;     // milliseconds since the clock's creation
    qint64 m_wallOffset = 0; // wall time (ms since the epoch) minus steady
    qint64 m_due = 0;
    bool m_active = false;
    int m_wakeUps = 0;
    TimerService m_service;
};
