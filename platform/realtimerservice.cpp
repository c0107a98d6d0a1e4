#include "realtimerservice.h"

#include "clock.h"
#include "timer.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
// Lands a tick just inside the new second, so a clock read at the tick
// already shows that second.
constexpr qint64 AlignmentMargin = 3;
// Two clocks read in whole milliseconds disagree by up to one from read to
// read; only a larger move means the clock was set or has drifted.
constexpr qint64 OffsetJitter = 1;
} // namespace

RealTimerService::RealTimerService() : RealTimerService([this] { return m_elapsed.elapsed(); })
{
    m_elapsed.start();
}

RealTimerService::RealTimerService(SteadyClock steady) : m_steady(std::move(steady))
{
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    connect(&m_wake, &QTimer::timeout, this, &RealTimerService::onWake);
}

qint64 RealTimerService::wallOffset(qint64 steadyNow)
{
    // Kept while it only jitters: every timer aligned to the same wall second
    // then gets the very same deadline and they all share one wake-up. A fresh
    // offset per timer would scatter them over neighbouring milliseconds, one
    // wake-up each.
    const qint64 fresh = Clock::instance().msecsSinceEpoch() - steadyNow;
    if (!m_hasWallOffset || std::abs(fresh - m_wallOffset) > OffsetJitter) {
        m_wallOffset = fresh;
        m_hasWallOffset = true;
    }
    return m_wallOffset;
}

qint64 RealTimerService::deadlineAfter(int interval, qint64 steadyNow, qint64 offset)
{
    if (interval % 1000 != 0)
        return steadyNow + interval;
    // The whole second nearest to one interval from now.
    const qint64 wallTarget =
        ((steadyNow + offset + interval + 500) / 1000) * 1000 + AlignmentMargin;
    return std::max<qint64>(wallTarget - offset, steadyNow + 1);
}

void RealTimerService::start(Timer *timer)
{
    const qint64 steadyNow = m_steady();
    const int interval = timer->interval();
    m_queue.schedule(timer, interval, deadlineAfter(interval, steadyNow, wallOffset(steadyNow)));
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
    m_armedFor = -1;
    // Rescheduled before firing (a handler may stop, restart or delete
    // timers), with one reading of the clocks for all of them, so those aligned
    // to the same second share one deadline exactly. Everything due by now
    // goes in one wake-up: after a busy spell each late timer ticks once, and
    // the program does not wake once per deadline it missed.
    const qint64 steadyNow = m_steady();
    const qint64 offset = wallOffset(steadyNow);
    const auto next = [steadyNow, offset](int interval) {
        return deadlineAfter(interval, steadyNow, offset);
    };
    std::vector<TimerQueue::Ticket> due;
    while (!m_queue.empty() && m_queue.nextDeadline() <= steadyNow) {
        const std::vector<TimerQueue::Ticket> batch = m_queue.rescheduleEarliest(steadyNow, next);
        due.insert(due.end(), batch.begin(), batch.end());
    }
    rearm();
    for (const TimerQueue::Ticket &ticket : due) {
        if (m_queue.holds(ticket))
            ticket.timer->fire();
    }
}

void RealTimerService::rearm()
{
    if (m_queue.empty()) {
        m_wake.stop();
        m_armedFor = -1;
        return;
    }
    // Many timers start and stop between two wake-ups (windows armed, closed,
    // handlers restarting their timers): the system timer is only touched when
    // the earliest deadline moves.
    const qint64 next = m_queue.nextDeadline();
    if (next == m_armedFor && m_wake.isActive())
        return;
    m_armedFor = next;
    const qint64 wait = std::max<qint64>(next - m_steady(), 0);
    m_wake.start(static_cast<int>(std::min<qint64>(wait, 24 * 3600 * 1000)));
}
