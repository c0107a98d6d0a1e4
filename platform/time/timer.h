#pragma once

#include <QObject>

#include <functional>

#include "time/timerservice.h"

// A timer with an interval in milliseconds, an enabled flag (off until
// enabled) and its handler, which runs at each tick on the program's one
// thread through the dispatcher: an error in one timer's handler ends that
// handler only, and the other timers due at the same moment still tick. A
// tick that comes late is delivered once.
//
// A timer of one second ticks at the start of each second of the wall clock,
// together with every other one: what it shows or looks at is the clock's
// seconds. Any other interval runs from the moment the timer was enabled.
class Timer : public QObject
{
public:
    static constexpr int Second = TimerService::Second;

    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    void setInterval(int milliseconds);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }

private:
    void fire();
    void update();

    int m_interval = Second;
    bool m_enabled = false;
    bool m_running = false;
    std::function<void()> m_onTimer;
};
