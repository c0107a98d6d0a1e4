#include "core/duetracker.h"

#include <algorithm>

#include <QDateTime>

namespace {

// A tick looks back over the seconds it missed, but never more than a day.
constexpr qint64 MaxCatchUpSeconds = DueTracker::SecondsPerDay;

qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

// The local zone's offset from UTC at a second (UTC seconds since the
// epoch), in seconds, by the system's rules as they are now: a change of the
// zone shows at the next reading.
int utcOffsetAt(qint64 utcSecond)
{
    return QDateTime::fromSecsSinceEpoch(utcSecond).offsetFromUtc();
}

} // namespace

int DueTracker::secondOfDay(qint64 localSecond)
{
    return int(floorMod(localSecond, SecondsPerDay));
}

void DueTracker::start(qint64 utcSecond)
{
    m_last = utcSecond;
    m_lastOffset = utcOffsetAt(utcSecond);
    m_stretch[0] = m_stretch[1] = Interval{};
}

bool DueTracker::advanceTo(qint64 now)
{
    m_stretch[0] = m_stretch[1] = Interval{};
    const int offsetNow = utcOffsetAt(now);
    // The clock was set back: this second comes again and is looked at again.
    if (now < m_last) {
        m_last = now - 1;
        m_lastOffset = utcOffsetAt(m_last);
    }
    const qint64 first = std::max(m_last + 1, now - MaxCatchUpSeconds + 1);
    if (first > now)
        return false;
    const qint64 before = first - 1;
    // The offset before the stretch, by the rules as they are now: as read at
    // the last tick while nothing changed (the common tick reads the zone
    // once); read again when it did, which tells a change of the time (the
    // offset at that second stays) from a change of the zone (it moves too).
    const int offsetBefore =
        before == m_last && offsetNow == m_lastOffset ? m_lastOffset : utcOffsetAt(before);
    m_last = now;
    m_lastOffset = offsetNow;

    // The last second with the offset before: a day holds at most one change
    // of the zone's rules.
    qint64 lastBeforeChange = now;
    if (offsetBefore != offsetNow) {
        lastBeforeChange = before;
        qint64 after = now;
        while (after - lastBeforeChange > 1) {
            const qint64 middle = lastBeforeChange + (after - lastBeforeChange) / 2;
            (utcOffsetAt(middle) == offsetBefore ? lastBeforeChange : after) = middle;
        }
    }

    // Each part runs on from where the local time stood before it, taking in
    // the seconds a forward change passed over; after a backward change it
    // starts again at its own first second.
    m_stretch[0] = Interval{before + offsetBefore + 1, lastBeforeChange + offsetBefore};
    if (lastBeforeChange < now) {
        const qint64 localBefore = lastBeforeChange + offsetBefore;
        const qint64 from = lastBeforeChange + 1 + offsetNow;
        m_stretch[1] = Interval{from > localBefore ? localBefore + 1 : from, now + offsetNow};
    }
    return true;
}

qint64 DueTracker::length() const
{
    qint64 length = 0;
    for (const Interval &interval : m_stretch)
        length += std::max<qint64>(interval.to - interval.from + 1, 0);
    return length;
}

bool DueTracker::stretchHolds(int secondOfDay) const
{
    return std::ranges::any_of(m_stretch, [secondOfDay](const Interval &interval) {
        return interval.from + floorMod(secondOfDay - interval.from, SecondsPerDay) <= interval.to;
    });
}
