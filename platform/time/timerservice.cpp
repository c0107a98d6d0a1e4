#include "time/timerservice.h"

#include "core/installable.h"
#include "time/clock.h"
#include "time/waketimer.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>

namespace {

constexpr qint64 Second = TimerService::Second;
// A clock set back by more seconds than this goes on from the second it
// shows instead of waiting for the one after the second last delivered.
constexpr qint64 LongestWaitForASecond = 2;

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
        m_elapsed.start();
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { timeout(); });
    }
    qint64 elapsed() const override { return m_elapsed.elapsed(); }
    void start(qint64 msecs) override
    {
        m_timer.start(static_cast<int>(std::clamp<qint64>(msecs, 0, 24 * 3600 * Second)));
    }
    void stop() override { m_timer.stop(); }

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

// The program's own service: the system clock and a precise system timer.
struct PreciseWake
{
    PreciseWakeTimer wake;
};
class SystemTimerService final : private PreciseWake, public TimerService
{
public:
    SystemTimerService() : TimerService(Clock::system(), wake) {}
};

// Process-wide: one scheduler delivers every timer of the program; tests
// install the virtual-time one.
TimerService *installedService = nullptr;

} // namespace

TimerService::TimerService(Clock &clock, WakeTimer &wake) : m_clock(clock), m_wake(wake)
{
    m_wake.setHandler([this] { onWake(); });
}

TimerService::~TimerService()
{
    m_wake.stop();
    m_wake.setHandler({});
}

TimerService &TimerService::instance()
{
    return installedOr<TimerService, SystemTimerService>(installedService);
}

void TimerService::setInstance(TimerService *service)
{
    installedService = service;
}

void TimerService::start(const void *owner, int interval, std::function<void()> fire)
{
    stop(owner);
    const Running running{
        .owner = owner, .interval = interval, .fire = std::move(fire), .start = ++m_starts};
    if (interval == Second) {
        if (m_seconds.empty())
            m_lastSecond = floorDiv(m_clock.msecsSinceEpoch(), Second);
        m_seconds.push_back(running);
    } else {
        m_others.push_back(running);
        m_others.back().deadline = m_wake.elapsed() + interval;
    }
    rearm();
}

void TimerService::stop(const void *owner)
{
    const auto isTimer = [owner](const Running &running) { return running.owner == owner; };
    if (std::erase_if(m_seconds, isTimer) + std::erase_if(m_others, isTimer) != 0)
        rearm();
}

bool TimerService::holds(const Running &due) const
{
    const auto same = [&due](const Running &running) {
        return running.owner == due.owner && running.start == due.start;
    };
    return std::ranges::any_of(m_seconds, same) || std::ranges::any_of(m_others, same);
}

void TimerService::onWake()
{
    // What is due is taken, and the next wake-up set, before any handler
    // runs: a handler may start, stop or delete timers, or open a dialog
    // whose loop goes on delivering ticks.
    std::vector<Running> due;
    const qint64 second = floorDiv(m_clock.msecsSinceEpoch(), Second);
    if (!m_seconds.empty() &&
        (second > m_lastSecond || m_lastSecond - second > LongestWaitForASecond)) {
        m_lastSecond = second;
        due = m_seconds;
    }
    const qint64 steady = m_wake.elapsed();
    for (Running &other : m_others) {
        if (other.deadline > steady)
            continue;
        due.push_back(other);
        // A late tick is delivered once; the cadence goes on from it.
        other.deadline += other.interval;
        if (other.deadline <= steady)
            other.deadline = steady + other.interval;
    }
    rearm();
    for (const Running &running : due) {
        if (holds(running))
            running.fire();
    }
}

void TimerService::rearm()
{
    if (m_seconds.empty() && m_others.empty()) {
        m_wake.stop();
        return;
    }
    qint64 wait = 24 * 3600 * Second;
    if (!m_seconds.empty()) {
        // At the whole second (a wake-up that comes a hair early reads the
        // second before and waits again); a clock set back a long way since
        // the last wake-up is seen at the next one, not waited out.
        wait = std::min((m_lastSecond + 1) * Second - m_clock.msecsSinceEpoch(),
                        (LongestWaitForASecond + 1) * Second);
    }
    const qint64 steady = m_wake.elapsed();
    for (const Running &other : m_others)
        wait = std::min(wait, other.deadline - steady);
    m_wake.start(std::max<qint64>(wait, 0));
}
