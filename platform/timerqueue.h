#pragma once

#include <QtGlobal>

#include <map>
#include <unordered_map>
#include <vector>

class Timer;

// The running timers ordered by their next deadline (milliseconds on a
// monotonic scale chosen by the owner). Shared by the real and the virtual
// timer service, so both deliver ticks in the same order.
//
// Built for many timers that share a deadline (every one-second timer of the
// program falls due in the same millisecond): timers due together sit in one
// bucket, and a tick reschedules them all without touching the timers
// themselves or allocating per timer.
class TimerQueue
{
public:
    // A timer as scheduled at one moment; it goes stale when the timer is
    // stopped, started again or deleted.
    struct Ticket
    {
        Timer *timer = nullptr;
        quint64 number = 0;
    };

    // Schedules a timer (again) at `deadline`; `interval` is kept for the
    // rescheduling at its tick.
    void schedule(Timer *timer, int interval, qint64 deadline);
    void remove(Timer *timer);
    bool contains(Timer *timer) const { return m_slots.count(timer) != 0; }
    // True while the timer is still scheduled as the ticket says: a handler
    // that stops, restarts or deletes a timer takes back its pending tick.
    bool holds(const Ticket &ticket) const;
    bool empty() const { return m_buckets.empty(); }

    // The earliest deadline; only valid when not empty.
    qint64 nextDeadline() const { return m_buckets.begin()->first; }
    // How many different deadlines the running timers have.
    std::size_t distinctDeadlines() const { return m_buckets.size(); }

    // When the earliest deadline is not after `now`: schedules each timer due
    // then again at `next(interval)` and returns their tickets in the order
    // they were scheduled, with the deadline they were due at. Otherwise
    // returns nothing. `next` must lie after `now`.
    template <class Next>
    std::vector<Ticket> rescheduleEarliest(qint64 now, Next &&next, qint64 *deadline = nullptr);

    // Moves every timer to `move(interval, deadline)` (the owner's scale has
    // shifted). Timers due together stay in their order; tickets stay valid.
    template <class Move>
    void moveDeadlines(Move &&move);

private:
    struct Slot
    {
        qint64 deadline;
        quint64 ticket;
        int interval;
    };
    struct Bucket
    {
        // In scheduling order; entries whose ticket no longer matches the
        // timer's slot are stale and skipped.
        std::vector<Ticket> entries;
        std::size_t live = 0;
    };

    void leaveBucket(qint64 deadline);
    void enterBucket(Timer *timer, quint64 ticket, qint64 deadline);

    std::map<qint64, Bucket> m_buckets;
    std::unordered_map<Timer *, Slot> m_slots;
    quint64 m_lastTicket = 0;
};

template <class Next>
std::vector<TimerQueue::Ticket> TimerQueue::rescheduleEarliest(qint64 now, Next &&next,
                                                               qint64 *deadline)
{
    std::vector<Ticket> due;
    if (m_buckets.empty() || m_buckets.begin()->first > now)
        return due;
    const auto first = m_buckets.begin();
    const qint64 at = first->first;
    // Taken out first: the rescheduled timers may land in any bucket but this.
    const std::vector<Ticket> entries = std::move(first->second.entries);
    due.reserve(first->second.live);
    m_buckets.erase(first);
    for (const Ticket &entry : entries) {
        const auto slot = m_slots.find(entry.timer);
        if (slot == m_slots.end() || slot->second.ticket != entry.number)
            continue;
        const quint64 ticket = ++m_lastTicket;
        slot->second.deadline = next(slot->second.interval);
        slot->second.ticket = ticket;
        enterBucket(entry.timer, ticket, slot->second.deadline);
        due.push_back({entry.timer, ticket});
    }
    if (deadline)
        *deadline = at;
    return due;
}

template <class Move>
void TimerQueue::moveDeadlines(Move &&move)
{
    std::map<qint64, Bucket> old = std::move(m_buckets);
    m_buckets.clear();
    for (const auto &[deadline, bucket] : old) {
        for (const Ticket &entry : bucket.entries) {
            const auto slot = m_slots.find(entry.timer);
            if (slot == m_slots.end() || slot->second.ticket != entry.number)
                continue;
            slot->second.deadline = move(slot->second.interval, deadline);
            enterBucket(entry.timer, entry.number, slot->second.deadline);
        }
    }
}
