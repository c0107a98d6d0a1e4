/*
 * Hands out the service installed by setInstance(), or else a real one built on first use and
 * kept.
 */
#include "timerservice.h"

#include "realtimerservice.h"

namespace {
TimerService *installedService = nullptr;
} // namespace

TimerService &TimerService::instance()
{
    if (installedService)
        return *installedService;
    static RealTimerService realService;
    return realService;
}

void TimerService::setInstance(TimerService *service)
{
    installedService = service;
}
