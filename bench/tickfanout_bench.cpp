// One tick of the one-second timers, as the real timer service delivers it to
// N armed reminder windows: the wake-up, the fan-out to every due timer and
// each window's own check. The service runs on a monotonic clock and a system
// timer moved by hand, so nothing waits; the wall clock stays twelve hours
// away from every reminder, so none falls due.
//
// The cost per window is the slope against one window measured in the same
// run. For instruction counts (steady, unlike the time) run it under
// callgrind, collecting inside the wake-up only:
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='RealTimerService::onWake()'
//     build/bench/kelvane_bench --benchmark_filter='BM_TickFanOut/1000$'
// (one command line)
// and divide the instructions by the iterations and the windows.

#include "clock.h"
#include "dispatcher.h"
#include "localetimesettings.h"
#include "mainstate.h"
#include "maskedit.h"
#include "mdichild.h"
#include "realtimerservice.h"
#include "timerservice.h"
#include "waketimer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>
#include <QTime>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// The system timer, going off when the benchmark says.
class HandWakeTimer final : public WakeTimer
{
public:
    void start(qint64 msecs) override
    {
        m_active = true;
        m_in = msecs;
    }
    void stop() override { m_active = false; }
    bool isActive() const override { return m_active; }

    qint64 dueIn() const { return m_in; }
    void goOff()
    {
        m_active = false;
        timeout();
    }

private:
    qint64 m_in = 0;
    bool m_active = false;
};

class HandClock final : public Clock
{
public:
    qint64 msecsSinceEpoch() const override { return wall; }
    qint64 wall = 0;
};

// N armed reminder windows on the real timer service.
class ArmedWindows
{
public:
    explicit ArmedWindows(int count)
    {
        auto wake = std::make_unique<HandWakeTimer>();
        m_wake = wake.get();
        m_service =
            std::make_unique<RealTimerService>([this] { return m_steady; }, std::move(wake));
        m_clock.wall = QDateTime(QDate(2000, 1, 3), QTime(9, 0)).toMSecsSinceEpoch() + 200;
        Clock::setInstance(&m_clock);
        TimerService::setInstance(m_service.get());
        Main::reset();
        LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
        Dispatcher::setReport([this](const QString &message) { m_reports << message; });
        for (int i = 0; i < count; ++i) {
            auto window = std::make_unique<TMDIChild>();
            window->timeField()->assignText(QStringLiteral("09:00:00PM"));
            window->messageField()->setText(QStringLiteral("Reminder %1").arg(i));
            Dispatcher::run([&window] { window->BitBtn1Click(); });
            m_windows.push_back(std::move(window));
        }
        // The first tick works out each window's due second once.
        tick();
    }

    ~ArmedWindows()
    {
        m_windows.clear();
        Dispatcher::setReport({});
        TimerService::setInstance(nullptr);
        Clock::setInstance(nullptr);
    }

    ArmedWindows(const ArmedWindows &) = delete;
    ArmedWindows &operator=(const ArmedWindows &) = delete;

    // The system timer goes off on time; both clocks have moved on to it.
    void tick()
    {
        m_steady += m_wake->dueIn();
        m_clock.wall += m_wake->dueIn();
        m_wake->goOff();
    }

    bool failed() const { return !m_reports.isEmpty() || !m_wake->isActive(); }

private:
    qint64 m_steady = 5000;
    HandClock m_clock;
    HandWakeTimer *m_wake = nullptr;
    std::unique_ptr<RealTimerService> m_service;
    std::vector<std::unique_ptr<TMDIChild>> m_windows;
    QStringList m_reports;
};

// Nanoseconds per tick, by number of windows, in this run.
std::map<int, double> tickNs;

void BM_TickFanOut(benchmark::State &state)
{
    const int windows = int(state.range(0));
    ArmedWindows armed(windows);
    QElapsedTimer watch;
    watch.start();
    for (auto _ : state)
        armed.tick();
    const double ns = double(watch.nsecsElapsed()) / double(state.iterations());
    if (armed.failed()) {
        state.SkipWithError("the armed windows did not tick quietly");
        return;
    }
    tickNs[windows] = ns;
    state.counters["us_per_tick"] = ns / 1000;
    if (const auto one = tickNs.find(1); one != tickNs.end() && windows > 1)
        state.counters["ns_per_window"] = (ns - one->second) / (windows - 1);
}
BENCHMARK(BM_TickFanOut)->Arg(1)->Arg(1000)->Iterations(200)->Unit(benchmark::kMicrosecond);

} // namespace
