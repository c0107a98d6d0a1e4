#pragma once

#include "timerqueue.h"
#include "timerservice.h"

#include <QElapsedTimer>

#include <functional>
#include <memory>

class WakeTimer;

// Drives every Timer from one precise system timer, armed for the earliest
// deadline, so any number of running timers costs one wake-up per due moment.
// Intervals of whole seconds are aligned to the wall clock's second
// boundaries: each tick is due one interval after the second it was delivered
// in, so a late wake-up skips no second and the clock shows each second once.
// When the wall clock is set (or the machine wakes from a suspend, which the
// monotonic clock does not count), the pending ticks are re-anchored to the
// wall clock's new seconds and every resting timer is woken.
class RealTimerService final : public TimerService
{
public:
    // Milliseconds on a monotonic scale.
    using SteadyClock = std::function<qint64()>;

    RealTimerService();
    // With another monotonic clock and system timer than the program's own
    // (tests move both clocks and fire the timer themselves).
    RealTimerService(SteadyClock steady, std::unique_ptr<WakeTimer> wake);
    ~RealTimerService() override;

    void start(Timer *timer) override;
    void stop(Timer *timer) override;
    void rest(Timer *timer, int ticks) override { m_queue.rest(timer, ticks); }
    void wake(Timer *timer) override { m_queue.wake(timer); }
    void wakeAll() override { m_queue.wakeAll(); }

    // Wake-ups so far (for measurements).
    quint64 wakeUps() const { return m_wakeUps; }
    // The distinct moments at which running timers are due: the wake-ups
    // ahead (for measurements).
    std::size_t pendingMoments() const { return m_queue.distinctDeadlines(); }

private:
    qint64 wallOffset(qint64 steadyNow);
    void reanchor(qint64 steadyNow, qint64 oldOffset, qint64 newOffset);
    void onWake();
    void rearm();

    QElapsedTimer m_elapsed;
    SteadyClock m_steady;
    std::unique_ptr<WakeTimer> m_wake;
    TimerQueue m_queue;
    quint64 m_wakeUps = 0;
    // The deadline the system timer is set for; -1 when none.
    qint64 m_armedFor = -1;
    // The wall clock minus the steady clock, as last taken.
    qint64 m_wallOffset = 0;
    bool m_hasWallOffset = false;
};
