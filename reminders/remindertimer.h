#pragma once

#include <QtGlobal>

#include <functional>

// A reminder window's timer. Armed (enabled), it does not tick every second:
// it ticks once to have its due second worked out (at the first tick after
// arming, and after its time or the rules reading it changed), and then in
// each tick that holds that second. All of them share the program's one
// index of armed reminders by second of the day (DueIndex), so a tick costs
// nothing for the reminders that are not due in it.
class ReminderTimer
{
public:
    // The due second of a time that names none (the conversion rejected
    // it): no more ticks until it is worked out again.
    static constexpr int NoSecond = -1;

    ReminderTimer() = default;
    ~ReminderTimer();
    ReminderTimer(const ReminderTimer &) = delete;
    ReminderTimer &operator=(const ReminderTimer &) = delete;

    bool enabled() const { return m_number != 0; }
    // Arms or disarms. An armed timer looks at the seconds from the moment
    // of arming on; armed again, it ticks after the timers armed before.
    void setEnabled(bool enabled);

    // Armed, its first tick looks at the time from this second on (UTC
    // seconds since the epoch) if that is earlier than the arming.
    void lookSince(qint64 utcSecond);

    void setOnTimer(std::function<void()> handler) { m_onTimer = std::move(handler); }

    // Whether the handler has to work out the due second in this tick.
    bool dueSecondWanted() const;
    // The second of the local day (0 to 86399) to tick in from now on, or
    // NoSecond.
    void setDueSecond(int secondOfDay);
    // The due second is to be worked out again at the next tick.
    void forgetDueSecond();
    // Whether the tick being handled has come to the due second (or has just
    // passed over it).
    bool dueNow() const;

private:
    void fire();

    // The number DueIndex gave it when it was armed; 0 while disarmed.
    quint64 m_number = 0;
    std::function<void()> m_onTimer;
};
