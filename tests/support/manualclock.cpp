#include "manualclock.h"

#include "timer.h"

#include <algorithm>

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
    while (!m_queue.empty() && m_queue.nextDeadline() <= target) {
        // Each deadline at its own moment, and a late one (after a suspend)
        // at the current moment, once.
        m_steady = std::max(m_steady, m_queue.nextDeadline());
        const std::vector<TimerQueue::Ticket> due = m_queue.rescheduleEarliest(
            m_steady, [this](int interval) { return m_steady + interval; });
        // A ticket goes stale only through a start or a stop; while no handler
        // of this moment made one, every ticket holds without looking it up,
        // which a month of a hundred one-second timers would pay for
        // hundreds of millions of times.
        const quint64 changesBefore = m_changes;
        for (const TimerQueue::Ticket &ticket : due) {
            if (m_changes == changesBefore || m_queue.holds(ticket))
                ticket.timer->fire(ticket.leftOut);
        }
    }
    m_steady = target;
}

void ManualClock::setNow(const QDateTime &wallTime)
{
    m_wallOffset = wallTime.toMSecsSinceEpoch() - m_steady;
    m_queue.wakeAll();
}

void ManualClock::suspend(qint64 milliseconds)
{
    m_steady += milliseconds;
}

void ManualClock::start(Timer *timer)
{
    ++m_changes;
    m_queue.schedule(timer, timer->interval(), m_steady + timer->interval());
}

void ManualClock::stop(Timer *timer)
{
    ++m_changes;
    m_queue.remove(timer);
}
