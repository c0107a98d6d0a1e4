#pragma once

#include "timerqueue.h"
#include "timerservice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>

// Drives every Timer from one precise system timer, armed for the earliest
// deadline, so any number of running timers costs one wake-up per due moment.
// Intervals of whole seconds are aligned to the wall clock's second boundaries
// and re-aligned after every tick: ticks never drift across a second, and all
// one-second timers share the same wake-up.
class RealTimerService final : public QObject, public TimerService
{
    Q_OBJECT

public:
    // Milliseconds on a monotonic scale.
    using SteadyClock = std::function<qint64()>;

    RealTimerService();
    // With another steady clock than the system's (tests).
    explicit RealTimerService(SteadyClock steady);

    void start(Timer *timer) override;
    void stop(Timer *timer) override;

    // Wake-ups so far (for measurements).
    quint64 wakeUps() const { return m_wakeUps; }
    // The distinct moments at which running timers are due: the wake-ups
    // ahead (for measurements).
    std::size_t pendingMoments() const { return m_queue.distinctDeadlines(); }

private:
    static qint64 deadlineAfter(int interval, qint64 steadyNow, qint64 offset);
    qint64 wallOffset(qint64 steadyNow);
    void onWake();
    void rearm();

    QElapsedTimer m_elapsed;
    SteadyClock m_steady;
    QTimer m_wake;
    TimerQueue m_queue;
    quint64 m_wakeUps = 0;
    // The deadline the system timer is set for; -1 when none.
    qint64 m_armedFor = -1;
    // The wall clock minus the steady clock, as last taken.
    qint64 m_wallOffset = 0;
    bool m_hasWallOffset = false;
};
