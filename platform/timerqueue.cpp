/*
 * Keeps each scheduled timer in a reusable slot and files it by deadline in buckets of slot and
 * ticket pairs. Rescheduling or removing a timer does not search its old bucket: the slot's ticket
 * changes, which makes the old entry stale, and the bucket's live count drops. A bucket goes when
 * that count reaches zero.
 */
#include "timerqueue.h"

void TimerQueue::schedule(Timer *timer, int interval, qint64 deadline)
{
    const quint64 ticket = ++m_lastTicket;
    const auto [found, added] = m_slotOf.try_emplace(timer, 0);
    if (added) {
        if (m_freeSlots.empty()) {
            found->second = std::uint32_t(m_slots.size());
            m_slots.emplace_back();
        } else {
            found->second = m_freeSlots.back();
            m_freeSlots.pop_back();
        }
    }
    Slot &slot = m_slots[found->second];
    const qint64 old = slot.deadline;
    const bool wasScheduled = slot.ticket != 0;
    slot = Slot{.timer = timer, .ticket = ticket, .deadline = deadline, .interval = interval};
    // Only after the slot has its new ticket: leaveBucket() may sweep the bucket, and the old
    // entry must count as stale by then.
    if (wasScheduled)
        leaveBucket(old);
    enterBucket(found->second, deadline);
}

void TimerQueue::remove(Timer *timer)
{
    const auto found = m_slotOf.find(timer);
    if (found == m_slotOf.end())
        return;
    const std::uint32_t index = found->second;
    m_slotOf.erase(found);
    const qint64 deadline = m_slots[index].deadline;
    // Freed slots are taken again by later timers under new ticket numbers,
    // so entries left behind in the buckets stay stale.
    m_slots[index] = Slot{};
    m_freeSlots.push_back(index);
    leaveBucket(deadline);
}

void TimerQueue::rest(Timer *timer, int ticks)
{
    const auto found = m_slotOf.find(timer);
    if (found == m_slotOf.end() || ticks <= 0)
        return;
    Slot &slot = m_slots[found->second];
    // Counted from the deadline already set, not from now: deadline 5000, interval 1000 and 3
    // ticks give 8000.
    slot.restUntil = slot.deadline + qint64(ticks) * slot.interval;
}

void TimerQueue::wake(Timer *timer)
{
    const auto found = m_slotOf.find(timer);
    if (found != m_slotOf.end())
        m_slots[found->second].restUntil = 0;
}

void TimerQueue::wakeAll()
{
    for (Slot &slot : m_slots)
        slot.restUntil = 0;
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
    std::vector<Entry> &entries = bucket->second.entries;
    // With 10 live entries the sweep waits until there are more than 36 in all, so its cost is
    // spread over many restarts.
    if (entries.size() > 2 * bucket->second.live + 16)
        std::erase_if(entries, [this](const Entry &entry) { return !current(entry); });
}

void TimerQueue::enterBucket(std::uint32_t slot, qint64 deadline)
{
    Bucket &bucket = m_buckets[deadline];
    // The ticket is copied from the slot, so the slot must be filled first.
    bucket.entries.push_back({slot, m_slots[slot].ticket});
    ++bucket.live;
}
