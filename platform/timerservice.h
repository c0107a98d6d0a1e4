#pragma once

// Schedules the ticks of every Timer of the program. Production uses
// RealTimerService; tests use a ManualClock, which is a virtual-time service.

class Timer;

class TimerService
{
public:
    virtual ~TimerService() = default;

    // Starts ticking a timer: first tick one interval from now.
    virtual void start(Timer *timer) = 0;
    virtual void stop(Timer *timer) = 0;

    static TimerService &instance();
    // Installs a service; nullptr goes back to the real one. Not owned.
    static void setInstance(TimerService *service);
};
