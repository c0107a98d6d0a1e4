#pragma once

#include <QtGlobal>

#include <map>
#include <unordered_map>
#include <vector>

class Timer;

// The running timers ordered by their next deadline (milliseconds on a
// monotonic scale chosen by the owner). Shared by the real and the virtual
// timer service, so both deliver ticks in the same order.
class TimerQueue
{
public:
    void schedule(Timer *timer, qint64 deadline);
    void remove(Timer *timer);
    bool contains(Timer *timer) const { return m_index.count(timer) != 0; }
    bool empty() const { return m_byDeadline.empty(); }

    // The earliest deadline; only valid when not empty.
    qint64 nextDeadline() const { return m_byDeadline.begin()->first; }

    // Removes and returns the timers due at the earliest deadline if it is not
    // after `now`, in the order they were scheduled.
    std::vector<Timer *> takeDue(qint64 now, qint64 *deadline);

private:
    using Map = std::multimap<qint64, Timer *>;
    Map m_byDeadline;
    std::unordered_map<Timer *, Map::iterator> m_index;
};
