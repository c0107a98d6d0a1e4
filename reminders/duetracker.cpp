#include "duetracker.h"

#include <algorithm>

#include <QDateTime>

#include "timer.h"

namespace {

constexpr qint64 SecondsPerMinute = 60;
// A tick looks back over the seconds it missed, but never more than a day.
constexpr qint64 MaxCatchUpSeconds = 24 * 60 * 60;

qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The offsets of the two minutes asked last: every armed reminder asks at each
// tick, mostly for the same minute, and a tick that looks back asks for the
// minute before too.
struct CachedOffset
{
    qint64 minuteStart = 0; // UTC seconds
    int offset = 0;
    bool known = false;

    bool holds(qint64 utcSecond) const
    {
        return known && utcSecond >= minuteStart && utcSecond < minuteStart + SecondsPerMinute;
    }
};
CachedOffset cachedOffsets[2];
int lastCached = 0;

} // namespace

int DueTracker::utcOffsetAt(qint64 utcSecond)
{
    if (cachedOffsets[lastCached].holds(utcSecond))
        return cachedOffsets[lastCached].offset;
    lastCached ^= 1;
    CachedOffset &cached = cachedOffsets[lastCached];
    if (!cached.holds(utcSecond)) {
        cached.minuteStart = utcSecond - floorMod(utcSecond, SecondsPerMinute);
        cached.offset = QDateTime::fromSecsSinceEpoch(cached.minuteStart).offsetFromUtc();
        cached.known = true;
    }
    return cached.offset;
}

void DueTracker::forgetOffsets()
{
    for (CachedOffset &cached : cachedOffsets)
        cached = CachedOffset{};
    ++s_rulesGeneration;
    // Resting reminders reckoned their rests by the old rules.
    Timer::wakeAll();
}

void DueTracker::start(qint64 utcSecond)
{
    m_last = utcSecond;
    m_offsetKnownUntil = 0;
    m_oneSecond = false;
    m_stretch[0] = m_stretch[1] = Interval{};
}

bool DueTracker::advanceFar(qint64 now)
{
    m_oneSecond = false;
    m_stretch[0] = m_stretch[1] = Interval{};
    // The clock was set back: this second comes again and is looked at again.
    if (now < m_last)
        m_last = now - 1;
    const qint64 first = std::max(m_last + 1, now - MaxCatchUpSeconds + 1);
    if (first > now)
        return false;
    const qint64 before = first - 1;
    m_last = now;

    // The offset is constant between changes of the zone's rules; a day holds
    // at most one such change.
    const int offsetAtFirst = utcOffsetAt(first);
    const int offsetAtNow = utcOffsetAt(now);
    m_lastSecondOfDay = int(floorMod(now + offsetAtNow, SecondsPerDay));
    m_offsetKnownUntil = now - floorMod(now, SecondsPerMinute) + SecondsPerMinute;
    m_rulesGeneration = s_rulesGeneration;
    qint64 lastBeforeChange = now;
    if (offsetAtFirst != offsetAtNow) {
        qint64 after = now;
        lastBeforeChange = first;
        while (after - lastBeforeChange > 1) {
            const qint64 middle = lastBeforeChange + (after - lastBeforeChange) / 2;
            (utcOffsetAt(middle) == offsetAtFirst ? lastBeforeChange : after) = middle;
        }
    }

    // Each part runs on from where the local time stood before it, taking in
    // the seconds a forward change passed over; after a backward change it
    // starts again at its own first second.
    const auto part = [](qint64 localBefore, qint64 from, qint64 to) {
        return Interval{from > localBefore ? localBefore + 1 : from, to};
    };
    m_stretch[0] = part(before + utcOffsetAt(before), first + offsetAtFirst,
                        lastBeforeChange + offsetAtFirst);
    if (lastBeforeChange < now)
        m_stretch[1] = part(m_stretch[0].to, lastBeforeChange + 1 + offsetAtNow, now + offsetAtNow);
    return true;
}

int DueTracker::quietSeconds(int secondOfDay) const
{
    // The seconds up to the end of the minute whose offset is known run on
    // one by one from the last, each the next second of the local day.
    const int leftInMinute = int(std::max<qint64>(m_offsetKnownUntil - 1 - m_last, 0));
    if (secondOfDay < 0)
        return leftInMinute;
    const int ahead = int(floorMod(secondOfDay - m_lastSecondOfDay - 1, SecondsPerDay));
    return std::min(ahead, leftInMinute);
}

void DueTracker::passOver(int seconds)
{
    if (seconds <= 0)
        return;
    m_last += seconds;
    m_lastSecondOfDay = int(floorMod(m_lastSecondOfDay + seconds, SecondsPerDay));
}

bool DueTracker::stretchHolds(std::span<const int> secondsOfDay) const
{
    if (m_oneSecond)
        return std::ranges::find(secondsOfDay, m_lastSecondOfDay) != secondsOfDay.end();
    for (const Interval &interval : m_stretch) {
        if (interval.from > interval.to)
            continue;
        for (const int second : secondsOfDay) {
            if (interval.from + floorMod(second - interval.from, SecondsPerDay) <= interval.to)
                return true;
        }
    }
    return false;
}
