#include "clock.h"

#include "systemclock.h"

namespace {
Clock *installedClock = nullptr;
} // namespace

Clock &Clock::instance()
{
    static SystemClock systemClock;
    return installedClock ? *installedClock : systemClock;
}

void Clock::setInstance(Clock *clock)
{
    installedClock = clock;
}
