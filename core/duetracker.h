#pragma once

// Which stretch of local time the armed reminders have to look at, tick by
// tick.
//
// Ticks come late, twice in a second, or not at all while the machine sleeps,
// so each tick looks at every second since the last one it looked at (at most
// a day back), never at one second twice. The stretch is local time, the
// local day's seconds being what a reminder names:
//  - a forward change of the local time (daylight saving begins, the clock is
//    set forward) passes over some local seconds: they belong to the first
//    second after the change, so a reminder among them fires there, once;
//  - a backward change (daylight saving ends, the clock is set back) makes
//    local seconds come again: they are looked at again, so a reminder in a
//    repeated hour fires twice.
// A change of the zone itself is no change of the time: the next second is
// read by the new zone's rules, and the seconds before it are not looked at
// again or passed over.
//
// Plain arithmetic on seconds since the epoch; the zone's offset comes from
// the clock, read once for the second a tick comes in (and, only when it has
// changed since the last tick, for the seconds in between).

#include <QtGlobal>

#include <algorithm>

class DueTracker
{
public:
    static constexpr int SecondsPerDay = 24 * 60 * 60;

    // Starts looking after this second (UTC seconds since the epoch): the
    // moment of arming.
    void start(qint64 utcSecond);

    // Takes the local time that passed up to this second as the stretch to
    // look at. False, with an empty stretch, when no new second has come.
    bool advanceTo(qint64 utcSecond);

    // Whether this second of the local day (0 to 86399) lies in the stretch
    // that advanceTo() took.
    bool stretchHolds(int secondOfDay) const;

    // How many seconds of the local day the stretch holds, a second that
    // comes twice counted twice.
    qint64 length() const;
    // Calls `visit` with each second of the local day in the stretch, a
    // second that comes twice twice.
    template <class Visit> void forEachSecondOfDay(Visit &&visit) const;

private:
    // Local seconds since the epoch, both ends included.
    struct Interval
    {
        qint64 from = 0;
        qint64 to = -1;
    };

    static int secondOfDay(qint64 localSecond);

    qint64 m_last = 0; // the last second looked at
    // The zone's offset at that second, as read then.
    int m_lastOffset = 0;
    Interval m_stretch[2];
};

template <class Visit> void DueTracker::forEachSecondOfDay(Visit &&visit) const
{
    for (const Interval &interval : m_stretch) {
        const qint64 to = std::min(interval.to, interval.from + SecondsPerDay - 1);
        int second = secondOfDay(interval.from);
        for (qint64 local = interval.from; local <= to; ++local) {
            visit(second);
            second = second + 1 == SecondsPerDay ? 0 : second + 1;
        }
    }
}
