#include "realtimerservice.h"

#include "clock.h"
#include "timer.h"

#include <QPointer>

#include <algorithm>

namespace {
// Lands a tick just inside the new second, so a clock read at the tick
// already shows that second.
constexpr qint64 AlignmentMargin = 3;
} // namespace

RealTimerService::RealTimerService()
{
    m_steady.start();
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &RealTimerService::onWake);
}

qint64 RealTimerService::firstDeadline(int interval) const
{
    const qint64 steadyNow = m_steady.elapsed();
    if (interval % 1000 != 0)
        return steadyNow + interval;
    // The whole second nearest to one interval from now.
    const qint64 wallNow = Clock::instance().msecsSinceEpoch();
    const qint64 wallTarget = ((wallNow + interval + 500) / 1000) * 1000 + AlignmentMargin;
    return steadyNow + std::max<qint64>(wallTarget - wallNow, 1);
}

void RealTimerService::start(Timer *timer)
{
    m_queue.schedule(timer, firstDeadline(timer->interval()));
    rearm();
}

void RealTimerService::stop(Timer *timer)
{
    m_queue.remove(timer);
    rearm();
}

void RealTimerService::onWake()
{
    ++m_wakeUps;
    qint64 deadline = 0;
    std::vector<Timer *> due = m_queue.takeDue(m_steady.elapsed(), &deadline);
    // Reschedule before firing: a handler may stop, restart or delete timers.
    std::vector<QPointer<Timer>> toFire;
    toFire.reserve(due.size());
    for (Timer *timer : due) {
        m_queue.schedule(timer, firstDeadline(timer->interval()));
        toFire.emplace_back(timer);
    }
    rearm();
    for (const QPointer<Timer> &timer : toFire) {
        if (timer && m_queue.contains(timer))
            timer->fire();
    }
}

void RealTimerService::rearm()
{
    if (m_queue.empty()) {
        m_wake.stop();
        return;
    }
    const qint64 wait = std::max<qint64>(m_queue.nextDeadline() - m_steady.elapsed(), 0);
    m_wake.start(static_cast<int>(std::min<qint64>(wait, 24 * 3600 * 1000)));
}
