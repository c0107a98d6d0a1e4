#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

// What the timer service waits on: a monotonic clock and one system timer on
// it. The program's own is a precise Qt timer; the tests' manual clock goes
// off when the test lets time pass.
class WakeTimer
{
public:
    virtual ~WakeTimer() = default;

    // Milliseconds on a monotonic scale, which does not count a suspend.
    virtual qint64 elapsed() const = 0;
    // Goes off once, `msecs` from now on that scale; replaces an earlier
    // request.
    virtual void start(qint64 msecs) = 0;
    virtual void stop() = 0;

    void setHandler(std::function<void()> handler) { m_handler = std::move(handler); }

protected:
    // To be called when the timer goes off.
    void timeout()
    {
        if (m_handler)
            m_handler();
    }

private:
    std::function<void()> m_handler;
};
