#pragma once

#include <QtGlobal>

#include <functional>
#include <vector>

class Clock;
class WakeTimer;

// Schedules the ticks of every timer of the program on one system timer.
//
// The one-second timers tick together at the start of each second of the
// wall clock. Each wake-up goes to the next whole second after the one last
// delivered, never the nearest: a late wake-up skips no second (it delivers
// the second it comes in), and a wake-up that comes early, or after the clock
// was set back a little, waits for that next second rather than deliver one
// again. The wait is worked out afresh from the wall clock at every wake-up,
// so after the clock is set, or the machine wakes from a suspend, the ticks
// keep to the new clock's seconds at once; after the clock was set back a
// long way they go on from the second it shows.
//
// Any other interval runs on the monotonic clock from the moment its timer
// was enabled, as a plain timer does.
//
// The program's service runs on the system clock and a precise Qt timer; a
// test gives it a manual clock standing in for both, so the tests run this
// same scheduling.
class TimerService
{
public:
    TimerService(Clock &clock, WakeTimer &wake);
    ~TimerService();
    TimerService(const TimerService &) = delete;
    TimerService &operator=(const TimerService &) = delete;

    static constexpr int Second = 1000;

    // Starts ticking for `owner`, which names the ticks until they are
    // stopped: an interval of a second ticks first at the next whole second,
    // any other one interval from now; `fire` runs at each tick.
    void start(const void *owner, int interval, std::function<void()> fire);
    void stop(const void *owner);

    static TimerService &instance();
    // Installs a service; nullptr goes back to the program's own. Not owned.
    static void setInstance(TimerService *service);

private:
    struct Running
    {
        const void *owner = nullptr;
        int interval = Second;
        std::function<void()> fire;
        // Tells a timer started again, or a new one at the same address,
        // from the one a wake-up took as due.
        quint64 start = 0;
        // For the timers of other intervals: when the next tick is due, on
        // the monotonic clock.
        qint64 deadline = 0;
    };

    void onWake();
    void rearm();
    bool holds(const Running &due) const;

    Clock &m_clock;
    WakeTimer &m_wake;
    // In the order they were started: the order of their ticks.
    std::vector<Running> m_seconds;
    std::vector<Running> m_others;
    quint64 m_starts = 0;
    // The wall second the one-second timers were last delivered (seconds
    // since the epoch).
    qint64 m_lastSecond = 0;
};
