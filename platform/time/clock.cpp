#include "time/clock.h"

#include "core/installable.h"

namespace {

class SystemClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

// Process-wide: the one source of "now" for the whole program; tests install
// the manual clock.
Clock *installedClock = nullptr;

} // namespace

Clock &Clock::instance()
{
    return installedOr<Clock, SystemClock>(installedClock);
}

Clock &Clock::system()
{
    return installedOr<Clock, SystemClock>(nullptr);
}

void Clock::setInstance(Clock *clock)
{
    installedClock = clock;
}
