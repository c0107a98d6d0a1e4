/*
 * Gives callers one process-wide clock: the installed one, or the system clock while the pointer
 * is null.
 */
#include "clock.h"

#include "installable.h"

namespace {

class SystemClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override { return QDateTime::currentMSecsSinceEpoch(); }
};

Clock *installedClock = nullptr;

} // namespace

Clock &Clock::instance()
{
    return installedOr<Clock, SystemClock>(installedClock);
}

void Clock::setInstance(Clock *clock)
{
    installedClock = clock;
}
