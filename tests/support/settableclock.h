#pragma once

#include "clock.h"

// A wall clock the test sets: it moves with the test's monotonic clock, and
// on its own when the time is set or the machine sleeps.
class SettableClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override { return wall; }
    qint64 wall = 0;
};
