#include "duetracker.h"

#include <algorithm>
#include <limits>

#include <QDateTime>

namespace {

constexpr qint64 SecondsPerDay = 24 * 60 * 60;
// A tick looks back over the seconds it missed, but never more than a day.
constexpr qint64 MaxCatchUpSeconds = SecondsPerDay;

qint64 floorMod(qint64 value, qint64 divisor)
{
    const qint64 rest = value % divisor;
    return rest < 0 ? rest + divisor : rest;
}

qint64 cachedMinute = std::numeric_limits<qint64>::min();
int cachedOffset = 0;

} // namespace

int DueTracker::utcOffsetAt(qint64 utcSecond)
{
    const qint64 minute = (utcSecond - floorMod(utcSecond, 60)) / 60;
    if (minute != cachedMinute) {
        cachedOffset = QDateTime::fromSecsSinceEpoch(minute * 60).offsetFromUtc();
        cachedMinute = minute;
    }
    return cachedOffset;
}

void DueTracker::forgetOffsets()
{
    cachedMinute = std::numeric_limits<qint64>::min();
}

void DueTracker::start(qint64 utcSecond)
{
    m_last = utcSecond;
    m_stretch[0] = m_stretch[1] = Interval{};
}

bool DueTracker::advanceTo(qint64 now)
{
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

bool DueTracker::stretchHolds(std::span<const int> secondsOfDay) const
{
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
