#pragma once

#include <QtGlobal>

#include <cstdint>
#include <map>
#include <tuple>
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
// themselves or allocating per timer. A running timer holds a slot in one
// table, found by its index wherever the tick path goes; the timer itself is
// looked up only when it is started or stopped.
//
// A timer whose handler has nothing to do for a while rests: its ticks are
// left out in the slot table alone, so a thousand resting timers cost a walk
// over one small table per tick rather than a thousand cold timers and the
// windows around them. The owner wakes them all when its time scale moves
// against the wall clock, which is what their rests were reckoned on.
class TimerQueue
{
public:
    // A timer as scheduled at one moment; it goes stale when the timer is
    // stopped, started again or deleted.
    struct Ticket
    {
        Timer *timer = nullptr;
        quint64 number = 0;
        std::uint32_t slot = 0;
        // How many of its ticks were left out, resting, since its last one.
        int leftOut = 0;
    };

    // Schedules a timer (again) at `deadline`; `interval` is kept for the
    // rescheduling at its tick.
    void schedule(Timer *timer, int interval, qint64 deadline);
    void remove(Timer *timer);
    bool contains(Timer *timer) const { return m_slotOf.count(timer) != 0; }
    // True while the timer is still scheduled as the ticket says: a handler
    // that stops, restarts or deletes a timer takes back its pending tick.
    bool holds(const Ticket &ticket) const
    {
        return ticket.slot < m_slots.size() && m_slots[ticket.slot].ticket == ticket.number;
    }
    bool empty() const { return m_buckets.empty(); }

    // Leaves out the timer's next `ticks` ticks: those it would get before
    // its deadline has moved on `ticks` intervals from where it stands now.
    // A tick that comes at or after that moment, however late, is delivered.
    void rest(Timer *timer, int ticks);
    // Ends a timer's rest: it gets its next tick. The ticks it left out so far
    // are still counted on that tick's ticket.
    void wake(Timer *timer);
    // Ends every rest (the clock they were reckoned on has been set).
    void wakeAll();

    // The earliest deadline; only valid when not empty.
    qint64 nextDeadline() const { return m_buckets.begin()->first; }
    // How many different deadlines the running timers have.
    std::size_t distinctDeadlines() const { return m_buckets.size(); }

    // When the earliest deadline is not after `now`: schedules each timer due
    // then again at `next(interval)` and appends the tickets of those not
    // resting to `due` in the order they were scheduled; returns true and, in
    // `deadline`, the deadline they were due at. Otherwise returns false.
    // `next` must lie after `now`.
    template <class Next>
    bool rescheduleEarliest(qint64 now, Next &&next, std::vector<Ticket> &due,
                            qint64 *deadline = nullptr);
    // The same, returning the tickets.
    template <class Next>
    std::vector<Ticket> rescheduleEarliest(qint64 now, Next &&next, qint64 *deadline = nullptr)
    {
        std::vector<Ticket> due;
        rescheduleEarliest(now, next, due, deadline);
        return due;
    }

    // Moves every timer to `move(interval, deadline)` (the owner's scale has
    // shifted). Timers due together stay in their order; tickets stay valid.
    template <class Move>
    void moveDeadlines(Move &&move);

private:
    struct Slot
    {
        Timer *timer = nullptr;
        quint64 ticket = 0; // 0: free
        qint64 deadline = 0;
        // Ticks that come before this moment are left out; 0: not resting.
        qint64 restUntil = 0;
        int interval = 0;
        int leftOut = 0;
    };
    struct Entry
    {
        std::uint32_t slot;
        quint64 ticket;
    };
    struct Bucket
    {
        // In scheduling order; entries whose ticket no longer matches their
        // slot's are stale and skipped.
        std::vector<Entry> entries;
        std::size_t live = 0;
    };
    using Buckets = std::map<qint64, Bucket>;

    bool current(const Entry &entry) const { return m_slots[entry.slot].ticket == entry.ticket; }
    void leaveBucket(qint64 deadline);
    void enterBucket(std::uint32_t slot, qint64 deadline);

    Buckets m_buckets;
    std::vector<Slot> m_slots;
    std::vector<std::uint32_t> m_freeSlots;
    std::unordered_map<Timer *, std::uint32_t> m_slotOf;
    quint64 m_lastTicket = 0;
};

template <class Next>
bool TimerQueue::rescheduleEarliest(qint64 now, Next &&next, std::vector<Ticket> &due,
                                    qint64 *deadline)
{
    if (m_buckets.empty() || m_buckets.begin()->first > now)
        return false;
    const auto first = m_buckets.begin();
    const qint64 at = first->first;
    // Taken out first: the rescheduled timers may land in any bucket but this.
    const std::vector<Entry> entries = std::move(first->second.entries);
    due.reserve(due.size() + first->second.live);
    m_buckets.erase(first);
    // Timers due together mostly have one interval and go on together: one
    // next deadline and one bucket lookup for a run of them.
    Buckets::iterator target = m_buckets.end();
    int lastInterval = 0; // no running timer has this interval
    qint64 nextDeadline = 0;
    for (const Entry &entry : entries) {
        Slot &slot = m_slots[entry.slot];
        if (slot.ticket != entry.ticket)
            continue;
        const bool resting = now < slot.restUntil;
        if (slot.interval != lastInterval) {
            lastInterval = slot.interval;
            nextDeadline = next(slot.interval);
        }
        slot.deadline = nextDeadline;
        if (target == m_buckets.end() || target->first != slot.deadline) {
            bool added = false;
            std::tie(target, added) = m_buckets.try_emplace(slot.deadline);
            if (added)
                target->second.entries.reserve(entries.size());
        }
        slot.ticket = ++m_lastTicket;
        target->second.entries.push_back({entry.slot, slot.ticket});
        ++target->second.live;
        if (resting) {
            ++slot.leftOut;
            continue;
        }
        due.push_back({slot.timer, slot.ticket, entry.slot, slot.leftOut});
        slot.leftOut = 0;
        slot.restUntil = 0;
    }
    if (deadline)
        *deadline = at;
    return true;
}

template <class Move>
void TimerQueue::moveDeadlines(Move &&move)
{
    Buckets old = std::move(m_buckets);
    m_buckets.clear();
    for (const auto &[deadline, bucket] : old) {
        for (const Entry &entry : bucket.entries) {
            if (!current(entry))
                continue;
            Slot &slot = m_slots[entry.slot];
            slot.deadline = move(slot.interval, deadline);
            enterBucket(entry.slot, slot.deadline);
        }
    }
}
