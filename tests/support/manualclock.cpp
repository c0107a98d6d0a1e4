/*
 * Keeps one steady counter and derives wall time from it by an offset, so each operation changes
 * the counter, the offset or the timer's due time.
 */
#include "manualclock.h"

ManualClock::ManualClock(const QDateTime &start)
    : m_wallOffset(start.toMSecsSinceEpoch()), m_service(*this, *this)
{
    Clock::setInstance(this);
    TimerService::setInstance(&m_service);
}

ManualClock::~ManualClock()
{
    Clock::setInstance(nullptr);
    TimerService::setInstance(nullptr);
}

void ManualClock::advance(qint64 milliseconds)
{
    const qint64 target = m_steady + milliseconds;
    // A handler may let time pass itself (inside a dialog's loop), beyond
    // this target: time never runs back.
    while (m_active && m_due <= target) {
        // After busy() the due time may already lie behind.
        m_steady = std::max(m_steady, m_due);
        // Cleared before timeout(), whose handler may start the timer again; the loop then fires
        // it too if it falls within the target.
        m_active = false;
        ++m_wakeUps;
        timeout();
    }
    m_steady = std::max(m_steady, target);
}

void ManualClock::busy(qint64 milliseconds)
{
    m_steady += milliseconds;
}

void ManualClock::suspend(qint64 milliseconds)
{
    m_wallOffset += milliseconds;
}

void ManualClock::setNow(const QDateTime &wallTime)
{
    m_wallOffset = wallTime.toMSecsSinceEpoch() - m_steady;
}

void ManualClock::start(qint64 msecs)
{
    m_due = m_steady + msecs;
    m_active = true;
}
