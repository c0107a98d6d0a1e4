#pragma once

// The only source of "now" in the program. Production reads the system
// clock; tests install a ManualClock and drive time themselves.

#include <QDateTime>

class Clock
{
public:
    virtual ~Clock() = default;

    // Milliseconds since the epoch (UTC): the cheap reading for schedules.
    virtual qint64 msecsSinceEpoch() const = 0;
    // Local date and time of day, to the millisecond, in the system time zone.
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(msecsSinceEpoch()); }

    static Clock &instance();
    // The system clock, whichever clock is installed.
    static Clock &system();
    // Installs a clock; nullptr goes back to the system clock. Not owned.
    static void setInstance(Clock *clock);
};
