// The real timer service's one-second timers: aligned to the wall clock's
// seconds, and sharing one wake-up however many there are.

#include "clock.h"
#include "realtimerservice.h"
#include "timer.h"
#include "timerservice.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A wall clock that stands still but, like two real clocks read in whole
// milliseconds, comes out one millisecond later on every other read.
class JitteringClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override { return wall + (m_reads++ % 2); }
    qint64 wall = 1'000'000'000'200; // 200 ms into a second

private:
    mutable qint64 m_reads = 0;
};

// Installs a clock and a service for one test.
class ServiceScope
{
public:
    ServiceScope(Clock &clock, TimerService &service)
    {
        Clock::setInstance(&clock);
        TimerService::setInstance(&service);
    }
    ~ServiceScope()
    {
        TimerService::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }
};

} // namespace

TEST(RealTimerService, OneSecondTimersShareOneWakeUpUnlessTheClockIsSet)
{
    struct Row
    {
        const char *name;
        qint64 wallMoveBetweenBatches; // the clock set between two batches of timers
        int interval;
        std::size_t expectedMoments;
    };
    const Row rows[] = {
        {"jittering reads, one second", 0, 1000, 1},
        {"jittering reads, two seconds", 0, 2000, 1},
        {"clock set half a second on: new timers align to its seconds", 500, 1000, 2},
        {"clock set a whole hour on: still the same second boundaries", 3600 * 1000, 1000, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        JitteringClock wall;
        qint64 steady = 5000;
        RealTimerService service([&steady] { return steady; });
        const ServiceScope scope(wall, service);

        std::vector<std::unique_ptr<Timer>> timers;
        const auto startBatch = [&timers, &row] {
            for (int i = 0; i < 50; ++i) {
                timers.push_back(std::make_unique<Timer>());
                timers.back()->setInterval(row.interval);
                timers.back()->setEnabled(true);
            }
        };
        startBatch();
        steady += 100; // both clocks move on together, then the clock is set
        wall.wall += 100 + row.wallMoveBetweenBatches;
        startBatch();
        EXPECT_EQ(service.pendingMoments(), row.expectedMoments)
            << "timers due in the same wall-clock second must wake the program once";
        timers.clear();
        EXPECT_EQ(service.pendingMoments(), 0u) << "deleted timers leave the service";
    }
}
