#include "timerqueue.h"

void TimerQueue::schedule(Timer *timer, int interval, qint64 deadline)
{
    const quint64 ticket = ++m_lastTicket;
    const auto [slot, added] = m_slots.try_emplace(timer, Slot{deadline, ticket, interval});
    if (!added) {
        const qint64 old = slot->second.deadline;
        slot->second = Slot{deadline, ticket, interval};
        leaveBucket(old);
    }
    enterBucket(timer, ticket, deadline);
}

void TimerQueue::remove(Timer *timer)
{
    const auto slot = m_slots.find(timer);
    if (slot == m_slots.end())
        return;
    const qint64 deadline = slot->second.deadline;
    m_slots.erase(slot);
    leaveBucket(deadline);
}

bool TimerQueue::holds(const Ticket &ticket) const
{
    const auto slot = m_slots.find(ticket.timer);
    return slot != m_slots.end() && slot->second.ticket == ticket.number;
}

void TimerQueue::leaveBucket(qint64 deadline)
{
    const auto bucket = m_buckets.find(deadline);
    if (bucket == m_buckets.end())
        return;
    if (--bucket->second.live == 0) {
        m_buckets.erase(bucket);
        return;
    }
    // Timers started and stopped again and again leave stale entries behind;
    // drop them before they outnumber the live ones.
    std::vector<Ticket> &entries = bucket->second.entries;
    if (entries.size() > 2 * bucket->second.live + 16) {
        std::erase_if(entries, [this](const Ticket &entry) { return !holds(entry); });
    }
}

void TimerQueue::enterBucket(Timer *timer, quint64 ticket, qint64 deadline)
{
    Bucket &bucket = m_buckets[deadline];
    bucket.entries.push_back({timer, ticket});
    ++bucket.live;
}
