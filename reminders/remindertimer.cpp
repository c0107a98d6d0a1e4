/*
 * Forwards calls to the shared DueIndex under the number that arming returned. While that number
 * is 0, queries answer false and the other calls do nothing.
 */
#include "reminders/remindertimer.h"

#include "classic/dispatcher.h"
#include "reminders/dueindex.h"

ReminderTimer::~ReminderTimer()
{
    // The armed callback captures this, so its entry must not outlive the timer.
    setEnabled(false);
}

void ReminderTimer::setEnabled(bool enabled)
{
    // Arming twice would overwrite m_number, and the first entry could no longer be disarmed.
    if (enabled == this->enabled())
        return;
    if (enabled) {
        m_number = DueIndex::instance().arm([this] { fire(); });
    } else {
        DueIndex::instance().disarm(m_number);
        // Zero is what enabled() reads as disarmed.
        m_number = 0;
    }
}

void ReminderTimer::lookSince(qint64 utcSecond)
{
    if (enabled())
        DueIndex::instance().lookSince(m_number, utcSecond);
}

bool ReminderTimer::dueSecondWanted() const
{
    return enabled() && DueIndex::instance().dueSecondWanted(m_number);
}

void ReminderTimer::setDueSecond(int secondOfDay)
{
    if (enabled())
        DueIndex::instance().place(m_number, secondOfDay);
}

void ReminderTimer::forgetDueSecond()
{
    if (enabled())
        DueIndex::instance().forget(m_number);
}

bool ReminderTimer::dueNow() const
{
    return enabled() && DueIndex::instance().dueNow(m_number);
}

void ReminderTimer::fire()
{
    // From a copy: the handler may delete this timer (its window closes).
    if (const std::function<void()> handler = m_onTimer)
        Dispatcher::run(handler);
}
