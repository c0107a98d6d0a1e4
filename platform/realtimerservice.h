#pragma once

#include "timerqueue.h"
#include "timerservice.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// Drives every Timer from one precise system timer, armed for the earliest
// deadline, so any number of running timers costs one wake-up per due moment.
// Intervals of whole seconds are aligned to the wall clock's second boundaries
// and re-aligned after every tick: ticks never drift across a second, and all
// one-second timers share the same wake-up.
class RealTimerService final : public QObject, public TimerService
{
    Q_OBJECT

public:
    RealTimerService();

    void start(Timer *timer) override;
    void stop(Timer *timer) override;

    // Wake-ups so far (for measurements).
    quint64 wakeUps() const { return m_wakeUps; }

private:
    qint64 firstDeadline(int interval) const;
    void onWake();
    void rearm();

    QElapsedTimer m_steady;
    QTimer m_wake;
    TimerQueue m_queue;
    quint64 m_wakeUps = 0;
};
