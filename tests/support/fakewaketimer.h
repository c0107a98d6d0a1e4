#pragma once

#include "waketimer.h"

// The system timer the real timer service sleeps on, going off only when the
// test says; `steady` is the test's monotonic clock.
class FakeWakeTimer final : public WakeTimer
{
public:
    explicit FakeWakeTimer(const qint64 &steady) : m_steady(steady) {}

    void start(qint64 msecs) override
    {
        m_active = true;
        m_due = m_steady + msecs;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    // The monotonic moment it was last set to go off at.
    qint64 due() const { return m_due; }
    void goOff()
    {
        m_active = false;
        timeout();
    }

private:
    const qint64 &m_steady;
    qint64 m_due = 0;
    bool m_active = false;
};
