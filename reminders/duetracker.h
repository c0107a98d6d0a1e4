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
    bool advanceTo(qint64 utcSecond)
    {
        // The tick of nearly every second, which every armed reminder takes:
        // the next second, in a minute whose offset is known. Its stretch is
        // the next second of the local day.
        if (utcSecond == m_last + 1 && utcSecond < m_offsetKnownUntil &&
            m_rulesGeneration == s_rulesGeneration) {
            m_last = utcSecond;
            m_lastSecondOfDay = m_lastSecondOfDay + 1 == SecondsPerDay ? 0 : m_lastSecondOfDay + 1;
            m_oneSecond = true;
            return true;
        }
        return advanceFar(utcSecond);
    }

    // How many seconds after the last one looked at cannot hold this second
    // of the local day (0 to 86399; none for -1) while the clock and the
    // zone's rules stay as they are: at most up to the end of the minute, as
    // the offset is looked up afresh each minute. Valid after advanceTo()
    // took a stretch.
    int quietSeconds(int secondOfDay) const;
    // The next `seconds` seconds were left out as quiet (their ticks were not
    // delivered); the next stretch starts after them.
    void passOver(int seconds);

    // Whether one of these seconds of the local day (0 to 86399) lies in the
    // stretch that advanceTo() took.
    bool stretchHolds(std::span<const int> secondsOfDay) const;
    bool stretchHolds(int secondOfDay) const
    {
        return m_oneSecond ? secondOfDay == m_lastSecondOfDay
                           : stretchHolds(std::span(&secondOfDay, 1));
    }

    // The local zone's offset from UTC at a second, in seconds. Kept for the
    // minutes asked last, as zones change on whole minutes only and every
    // armed reminder asks at each tick.
    static int utcOffsetAt(qint64 utcSecond);
    // Forgets the kept offsets (the zone's rules were changed) and wakes the
    // timers resting on them.
    static void forgetOffsets();

private:
    static constexpr int SecondsPerDay = 24 * 60 * 60;

    // Local seconds since the epoch, both ends included.
    struct Interval
    {
        qint64 from = 0;
        qint64 to = -1;
    };

    bool advanceFar(qint64 utcSecond);

    // Counts the changes of the zone's rules: what a tracker knows of the
    // offsets from before one is worked out afresh.
    static inline quint64 s_rulesGeneration = 0;

    // What the common tick reads first, together.
    qint64 m_last = 0; // the last second looked at
    // The end of its minute, up to which the zone's offset stays as it was
    // then (zones change on whole minutes), by the rules of m_rulesGeneration,
    // and the second of the local day it was.
    qint64 m_offsetKnownUntil = 0;
    quint64 m_rulesGeneration = 0;
    int m_lastSecondOfDay = 0;
    // The stretch is the one second m_lastSecondOfDay (the common tick);
    // otherwise it is m_stretch.
    bool m_oneSecond = false;
    Interval m_stretch[2];
};
