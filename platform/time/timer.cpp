/*
 * Keeps the timer service in step with the interval and the enabled flag: the setters change a
 * field, then update() starts or stops the ticking if m_running disagrees.
 */
#include "time/timer.h"

#include "classic/dispatcher.h"

Timer::Timer(QObject *parent) : QObject(parent)
{
}

Timer::~Timer()
{
    // The service's callback captures this, so it must not outlast the timer.
    if (m_running)
        TimerService::instance().stop(this);
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds == m_interval)
        return;
    m_interval = milliseconds;
    // Clearing m_running makes update() start afresh; going from 1000 to 500 would otherwise keep
    // the old interval.
    if (m_running) {
        TimerService::instance().stop(this);
        m_running = false;
    }
    update();
}

void Timer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void Timer::fire()
{
    // From a copy: the handler may delete this timer (its window closes).
    if (const std::function<void()> handler = m_onTimer)
        Dispatcher::run(handler);
}

void Timer::update()
{
    const bool shouldRun = m_enabled && m_interval > 0;
    if (shouldRun == m_running)
        return;
    if (shouldRun)
        TimerService::instance().start(this, m_interval, [this] { fire(); });
    else
        TimerService::instance().stop(this);
    m_running = shouldRun;
}
