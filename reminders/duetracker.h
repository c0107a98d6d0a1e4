#pragma once

// Which stretch of local time an armed reminder has to look at, tick by tick.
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
//
// Plain arithmetic on seconds since the epoch; the zone's offset comes from
// the system's local time rules.

#include <QtGlobal>

#include <span>

class DueTracker
{
public:
    // Starts looking after this second (UTC seconds since the epoch): the
    // moment of arming.
    void start(qint64 utcSecond);

    // Takes the local time that passed up to this second as the stretch to
    // look at. False, with an empty stretch, when no new second has come.
    bool advanceTo(qint64 utcSecond);

    // Whether one of these seconds of the local day (0 to 86399) lies in the
    // stretch that advanceTo() took.
    bool stretchHolds(std::span<const int> secondsOfDay) const;

    // The local zone's offset from UTC at a second, in seconds. Kept for the
    // minute asked last, as zones change on whole minutes only and every armed
    // reminder asks at each tick.
    static int utcOffsetAt(qint64 utcSecond);
    // Forgets the kept offset (the zone's rules were changed).
    static void forgetOffsets();

private:
    // Local seconds since the epoch, both ends included.
    struct Interval
    {
        qint64 from = 0;
        qint64 to = -1;
    };

    qint64 m_last = 0; // the last second looked at
    Interval m_stretch[2];
};
