#pragma once

#include <QtGlobal>

#include <functional>
#include <utility>

// The one system timer the real timer service sleeps on. The program's own is
// a precise Qt timer; a test puts in one that goes off when the test says, as
// late as it says, while it moves the clocks itself.
class WakeTimer
{
public:
    virtual ~WakeTimer() = default;

    // Goes off once, `msecs` from now on the monotonic clock; replaces an
    // earlier request.
    virtual void start(qint64 msecs) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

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
