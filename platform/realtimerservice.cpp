#include "realtimerservice.h"

#include "clock.h"
#include "timer.h"
#include "waketimer.h"

#include <QTimer>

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
constexpr qint64 Second = 1000;

// How many ticks ahead a timer's memory is asked for.
constexpr std::size_t PrefetchAhead = 6;

// The timer and what follows it (a window keeps the state its handler reads
// beside its timer).
void prefetchTimer(const Timer *timer)
{
    const char *at = reinterpret_cast<const char *>(timer);
    __builtin_prefetch(at + sizeof(Timer) / 2);
    __builtin_prefetch(at + sizeof(Timer) + 48);
}

bool alignedToSeconds(int interval)
{
    return interval % Second == 0;
}

qint64 floorDiv(qint64 value, qint64 divisor)
{
    const qint64 quotient = value / divisor;
    return (value % divisor != 0 && value < 0) ? quotient - 1 : quotient;
}

// The program's system timer: precise, as the default coarse timers may move
// a tick by up to 5 %.
class PreciseWakeTimer final : public WakeTimer
{
public:
    PreciseWakeTimer()
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { timeout(); });
    }
    void start(qint64 msecs) override
    {
        m_timer.start(static_cast<int>(std::min<qint64>(msecs, 24 * 3600 * Second)));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};
} // namespace

RealTimerService::RealTimerService()
    : RealTimerService([this] { return m_elapsed.elapsed(); }, std::make_unique<PreciseWakeTimer>())
{
    m_elapsed.start();
}

RealTimerService::RealTimerService(SteadyClock steady, std::unique_ptr<WakeTimer> wake)
    : m_steady(std::move(steady)), m_wake(std::move(wake))
{
    m_wake->setHandler([this] { onWake(); });
}

RealTimerService::~RealTimerService() = default;

qint64 RealTimerService::wallOffset(qint64 steadyNow)
{
    // Kept while it only jitters: every timer aligned to the same wall second
    // then gets the very same deadline and they all share one wake-up. A fresh
    // offset per timer would scatter them over neighbouring milliseconds, one
    // wake-up each.
    const qint64 fresh = Clock::instance().msecsSinceEpoch() - steadyNow;
    if (!m_hasWallOffset) {
        m_wallOffset = fresh;
        m_hasWallOffset = true;
    } else if (std::abs(fresh - m_wallOffset) > OffsetJitter) {
        reanchor(steadyNow, m_wallOffset, fresh);
        m_wallOffset = fresh;
    }
    return m_wallOffset;
}

void RealTimerService::reanchor(qint64 steadyNow, qint64 oldOffset, qint64 newOffset)
{
    // A rest counts the wall clock's seconds until something may be due; on a
    // clock set or a wake from a suspend, that may be now.
    m_queue.wakeAll();
    const qint64 wallNow = steadyNow + newOffset;
    m_queue.moveDeadlines([wallNow, oldOffset, newOffset](int interval, qint64 deadline) {
        if (!alignedToSeconds(interval))
            return deadline;
        // Each tick keeps the wall-clock moment it is due at: after a small
        // step back it waits for that second rather than show the last one
        // again, and after a step forward (or a suspend) it is due at once.
        const qint64 moment = deadline + oldOffset;
        if (moment - wallNow <= 2 * interval)
            return moment - newOffset;
        // So far ahead only when the clock was set back a long way: the
        // first whole second from now on the new clock, not a long silence.
        const qint64 firstSecond =
            (floorDiv(wallNow - AlignmentMargin - 1, Second) + 1) * Second + AlignmentMargin;
        return firstSecond + (interval - Second) - newOffset;
    });
}

void RealTimerService::start(Timer *timer)
{
    const qint64 steadyNow = m_steady();
    const qint64 offset = wallOffset(steadyNow);
    const int interval = timer->interval();
    qint64 deadline = steadyNow + interval;
    if (alignedToSeconds(interval)) {
        // The first tick at the whole second nearest to one interval from now.
        const qint64 wallTarget =
            floorDiv(steadyNow + offset + interval + Second / 2, Second) * Second + AlignmentMargin;
        deadline = std::max<qint64>(wallTarget - offset, steadyNow + 1);
    }
    m_queue.schedule(timer, interval, deadline);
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
    // The second these ticks are delivered in; the next falls due one
    // interval after it, however late this wake-up came.
    const qint64 deliveredSecond = floorDiv(steadyNow + offset, Second);
    const auto next = [steadyNow, offset, deliveredSecond](int interval) {
        if (!alignedToSeconds(interval))
            return steadyNow + interval;
        return deliveredSecond * Second + interval + AlignmentMargin - offset;
    };
    std::vector<TimerQueue::Ticket> due;
    while (m_queue.rescheduleEarliest(steadyNow, next, due))
        continue; // the next deadline, if it is due by now too
    rearm();
    for (std::size_t i = 0; i < due.size(); ++i) {
        // A thousand windows' timers lie on a thousand pages gone cold since
        // the last second: each one is asked for a few ahead of its tick, so
        // the waits overlap. (A prefetch of a timer deleted meanwhile is
        // harmless: nothing is read.)
        if (i + PrefetchAhead < due.size())
            prefetchTimer(due[i + PrefetchAhead].timer);
        if (m_queue.holds(due[i]))
            due[i].timer->fire(due[i].leftOut);
    }
}

void RealTimerService::rearm()
{
    if (m_queue.empty()) {
        m_wake->stop();
        m_armedFor = -1;
        return;
    }
    // Many timers start and stop between two wake-ups (windows armed, closed,
    // handlers restarting their timers): the system timer is only touched when
    // the earliest deadline moves.
    const qint64 next = m_queue.nextDeadline();
    if (next == m_armedFor && m_wake->isActive())
        return;
    m_armedFor = next;
    m_wake->start(std::max<qint64>(next - m_steady(), 0));
}
