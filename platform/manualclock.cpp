/*
 * Keeps time that moves only on request, serving as both clock and timer service while it exists.
 * Timers are queued on the steady count, so setting the wall time leaves their deadlines alone.
 */
#include "manualclock.h"

#include "timer.h"

#include <QPointer>

ManualClock::ManualClock(const QDateTime &start) : m_wallOffset(start.toMSecsSinceEpoch())
{
    Clock::setInstance(this);
    TimerService::setInstance(this);
}

ManualClock::~ManualClock()
{
    Clock::setInstance(nullptr);
    TimerService::setInstance(nullptr);
}

qint64 ManualClock::msecsSinceEpoch() const
{
    return m_steady + m_wallOffset;
}

void ManualClock::advance(qint64 milliseconds)
{
    const qint64 target = m_steady + milliseconds;
    for (;;) {
        qint64 deadline = 0;
        std::vector<Timer *> due = m_queue.takeDue(target, &deadline);
        if (due.empty())
            break;
        // After a suspend a deadline can lie in the past: at 500 with a deadline of 100, time
        // stays at 500.
        if (deadline > m_steady)
            m_steady = deadline;
        std::vector<QPointer<Timer>> toFire(due.begin(), due.end());
        // Rescheduling comes before firing, so a handler that stops or restarts its timer has the
        // last word.
        for (Timer *timer : due)
            m_queue.schedule(timer, m_steady + timer->interval());
        for (const QPointer<Timer> &timer : toFire) {
            // An earlier handler in this batch may have deleted or stopped this timer.
            if (timer && m_queue.contains(timer))
                timer->fire();
        }
    }
    m_steady = target;
}

void ManualClock::setNow(const QDateTime &wallTime)
{
    m_wallOffset = wallTime.toMSecsSinceEpoch() - m_steady;
}

void ManualClock::suspend(qint64 milliseconds)
{
    m_steady += milliseconds;
}

void ManualClock::start(Timer *timer)
{
    m_queue.schedule(timer, m_steady + timer->interval());
}

void ManualClock::stop(Timer *timer)
{
    m_queue.remove(timer);
}
