#pragma once

#include <QObject>

#include <functional>

// A timer with an interval in milliseconds, an enabled flag (off until
// enabled) and its handler, which runs at each tick on the program's one
// thread through the dispatcher: an error in one timer's handler ends that
// handler only, and the other timers due at the same moment still tick. A
// tick that comes late is delivered once.
class Timer : public QObject
{
public:
    explicit Timer(QObject *parent = nullptr);
    ~Timer() override;

    int interval() const { return m_interval; }
    void setInterval(int milliseconds);

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    void setOnTimer(std::function<void()> handler)
    {
        m_onTimer = std::move(handler);
        m_method = nullptr;
    }
    // The handler as a method of its window (`setOnTimer<&Window::Timer1Timer>(this)`):
    // two words to call, the cheapest tick for a timer that every window has.
    template <auto Method, class Receiver> void setOnTimer(Receiver *receiver)
    {
        m_onTimer = nullptr;
        m_receiver = receiver;
        m_method = [](void *r) { (static_cast<Receiver *>(r)->*Method)(); };
    }

    // The handler has nothing to do at the next `ticks` ticks: they are left
    // out until the timer is woken, or the wall clock is set. While running
    // only; disabling or restarting it ends the rest.
    void rest(int ticks);
    // Ends a rest: the timer gets its next tick.
    void wake();
    // Ends the rests of all timers (what their handlers reckoned them on has
    // changed).
    static void wakeAll();
    // How many ticks were left out, resting, just before the one being
    // handled.
    int ticksLeftOut() const { return m_ticksLeftOut; }

    // Called by the timer service at each tick.
    void fire(int ticksLeftOut = 0);

private:
    void update();

    int m_interval = 1000;
    int m_ticksLeftOut = 0;
    bool m_enabled = false;
    bool m_running = false;
    std::function<void()> m_onTimer;
    void *m_receiver = nullptr;
    void (*m_method)(void *receiver) = nullptr;
};
