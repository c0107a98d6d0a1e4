#pragma once

// The program's armed reminders by the second of the local day they are due
// in, and the one tick that looks at them: a one-second Timer, running while
// any reminder is armed. Each tick takes the stretch of local time since the
// last one (one DueTracker for the program, so the zone is read once a tick
// for all reminders) and ticks, in the order they were armed, the reminders
// whose second the stretch holds and those whose second is to be worked out.
// The others cost it nothing: a thousand armed reminders due in the evening
// leave a morning tick as cheap as none.

#include <QtGlobal>

#include <functional>
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "core/duetracker.h"
#include "time/timer.h"

class DueIndex
{
public:
    static DueIndex &instance();

    // Arms a timer, which a tick runs through `fire`: its due second is to
    // be worked out at the next tick, which looks at the seconds from now on.
    // Returns its number: later numbers tick after earlier ones.
    quint64 arm(std::function<void()> fire);
    void disarm(quint64 number);
    // An armed timer's first tick looks at the local time from this second
    // on (UTC seconds since the epoch), when that is earlier than its arming:
    // a reminder armed again after time away fires once for a second missed.
    void lookSince(quint64 number, qint64 utcSecond);

    bool dueSecondWanted(quint64 number) const;
    // The second of the local day it is due in, or none (negative).
    void place(quint64 number, int secondOfDay);
    // Its due second is to be worked out again at the next tick.
    void forget(quint64 number);
    // Whether the tick being handled holds its due second.
    bool dueNow(quint64 number) const;

private:
    // The due second of a timer to be worked out.
    static constexpr int Unknown = -2;

    struct Armed
    {
        std::function<void()> fire;
        int second = Unknown;
        // The second it was armed in, until its first tick: that tick looks
        // at the local time from then on.
        std::optional<qint64> armedAt;
        // The last tick that ticked it.
        quint64 tick = 0;
    };

    DueIndex();
    void tick();
    // The numbers of the timers that the tick over this stretch ticks.
    std::vector<quint64> dueIn(const DueTracker &stretch) const;
    // Takes a timer out of where its second placed it.
    void unplace(quint64 number, int second);

    Timer m_ticker;
    DueTracker m_tracker;
    std::unordered_map<quint64, Armed> m_armed;
    std::set<quint64> m_unknown;
    std::unordered_map<int, std::vector<quint64>> m_bySecond;
    quint64 m_lastNumber = 0;
    quint64 m_ticks = 0;
    // The stretch the tick being handled looks at; none between ticks.
    const DueTracker *m_stretch = nullptr;
};
