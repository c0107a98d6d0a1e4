/*
 * Keeps each armed reminder waiting for its due second to be worked out, filed under a second of
 * the local day, or without one. tick() advances the shared tracker, collects candidates through
 * dueIn() and calls their handlers. A handler can check dueSecondWanted(), supply the second
 * through place() and then read dueNow(), which answers from the stretch tick() has set. The
 * containers must agree with m_armed, so a reminder leaves its old place through unplace() first.
 */
#include "reminders/dueindex.h"

#include <algorithm>
#include <utility>

#include "time/clock.h"

namespace {

// Rounds down before the epoch too, where division alone rounds towards zero: at 1000 ms a second,
// -1 ms gives 0 - 1 = -1.
qint64 nowSecond()
{
    const qint64 ms = Clock::instance().msecsSinceEpoch();
    return ms / Timer::Second - (ms % Timer::Second < 0 ? 1 : 0);
}

} // namespace

DueIndex &DueIndex::instance()
{
    // Process-wide: one wall-aligned ticker serves every armed reminder window.
    static DueIndex index;
    return index;
}

DueIndex::DueIndex()
{
    m_ticker.setInterval(Timer::Second);
    m_ticker.setOnTimer([this] { tick(); });
}

quint64 DueIndex::arm(std::function<void()> fire)
{
    const qint64 now = nowSecond();
    // The ticker stood still while nothing was armed; restarting the tracker keeps that idle time
    // out of the next stretch.
    if (m_armed.empty())
        m_tracker.start(now);
    const quint64 number = ++m_lastNumber;
    m_armed.emplace(number, Armed{.fire = std::move(fire), .armedAt = now});
    m_unknown.insert(number);
    m_ticker.setEnabled(true);
    return number;
}

void DueIndex::disarm(quint64 number)
{
    const auto found = m_armed.find(number);
    if (found == m_armed.end())
        return;
    unplace(number, found->second.second);
    m_armed.erase(found);
    if (m_armed.empty())
        m_ticker.setEnabled(false);
}

void DueIndex::lookSince(quint64 number, qint64 utcSecond)
{
    const auto found = m_armed.find(number);
    if (found == m_armed.end() || !found->second.armedAt)
        return;
    found->second.armedAt = std::min(*found->second.armedAt, utcSecond);
}

bool DueIndex::dueSecondWanted(quint64 number) const
{
    const auto found = m_armed.find(number);
    return found != m_armed.end() && found->second.second == Unknown;
}

void DueIndex::place(quint64 number, int secondOfDay)
{
    const auto found = m_armed.find(number);
    if (found == m_armed.end())
        return;
    int &second = found->second.second;
    unplace(number, second);
    // Other negatives become -1, so Unknown (-2) cannot be stored here, and 86400 becomes 86399.
    // At -1 a reminder is in neither container, and ticks pass it by until forget().
    second = std::clamp(secondOfDay, -1, DueTracker::SecondsPerDay - 1);
    if (second >= 0)
        m_bySecond[second].push_back(number);
}

void DueIndex::forget(quint64 number)
{
    const auto found = m_armed.find(number);
    if (found == m_armed.end() || found->second.second == Unknown)
        return;
    unplace(number, found->second.second);
    found->second.second = Unknown;
    m_unknown.insert(number);
}

bool DueIndex::dueNow(quint64 number) const
{
    const auto found = m_armed.find(number);
    return m_stretch && found != m_armed.end() && found->second.second >= 0 &&
           m_stretch->stretchHolds(found->second.second);
}

void DueIndex::unplace(quint64 number, int second)
{
    if (second == Unknown) {
        m_unknown.erase(number);
        return;
    }
    const auto placed = m_bySecond.find(second);
    if (placed == m_bySecond.end())
        return;
    std::erase(placed->second, number);
    // Dropping empty lists keeps m_bySecond.size() the number of seconds in use, which dueIn()
    // compares with the stretch's length.
    if (placed->second.empty())
        m_bySecond.erase(placed);
}

std::vector<quint64> DueIndex::dueIn(const DueTracker &stretch) const
{
    std::vector<quint64> due(m_unknown.begin(), m_unknown.end());
    const auto take = [&due](const std::vector<quint64> &numbers) {
        due.insert(due.end(), numbers.begin(), numbers.end());
    };
    // The seconds of the stretch (one, nearly always), or, for a long one
    // after a sleep, the seconds that have a reminder.
    if (stretch.length() <= qint64(m_bySecond.size())) {
        // With 1000 different seconds in use, a one-second stretch costs one lookup here; one of
        // 28800 seconds tests the 1000 entries instead.
        stretch.forEachSecondOfDay([&](int second) {
            if (const auto placed = m_bySecond.find(second); placed != m_bySecond.end())
                take(placed->second);
        });
    } else {
        for (const auto &[second, numbers] : m_bySecond) {
            if (stretch.stretchHolds(second))
                take(numbers);
        }
    }
    // In the order they were armed, each once.
    std::ranges::sort(due);
    due.erase(std::unique(due.begin(), due.end()), due.end());
    return due;
}

void DueIndex::tick()
{
    const qint64 now = nowSecond();
    if (!m_tracker.advanceTo(now))
        return;
    // A copy, because a handler can change m_tracker during the loop: a nested tick advances it,
    // and arm() on an emptied index restarts it.
    const DueTracker stretch = m_tracker;
    const quint64 tick = ++m_ticks;
    for (const quint64 number : dueIn(stretch)) {
        // A handler before it may have disarmed or closed it, or opened a
        // dialog whose loop ticked it already.
        const auto found = m_armed.find(number);
        if (found == m_armed.end() || found->second.tick > tick)
            continue;
        Armed &armed = found->second;
        armed.tick = tick;
        DueTracker sinceArmed;
        const DueTracker *looked = &stretch;
        if (armed.armedAt) {
            // start() leaves out its own second: armed at 100 and ticked at 103, the reminder
            // looks at 101 to 103, or at 41 to 103 after lookSince() with 40.
            sinceArmed.start(*armed.armedAt);
            sinceArmed.advanceTo(now);
            armed.armedAt.reset();
            looked = &sinceArmed;
        }
        const DueTracker *outer = std::exchange(m_stretch, looked);
        // May close its window, which takes `armed` away: run from a copy.
        const std::function<void()> fire = armed.fire;
        fire();
        m_stretch = outer;
    }
}
