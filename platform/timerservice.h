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
    // Leaves out a running timer's next `ticks` ticks, until it is woken;
    // every rest ends when the wall clock is set against the service's time.
    virtual void rest(Timer *timer, int ticks) = 0;
    virtual void wake(Timer *timer) = 0;
    // Ends every rest: what the rests were reckoned on has changed.
    virtual void wakeAll() = 0;

    static TimerService &instance();
    // Installs a service; nullptr goes back to the real one. Not owned.
    static void setInstance(TimerService *service);
};
