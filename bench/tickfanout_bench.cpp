// One tick of the one-second timers, as the real timer service delivers it to
// N armed reminder windows: the wake-up, the fan-out to every due timer and
// each window's own check. The service runs on a monotonic clock and a system
// timer moved by hand, so nothing waits; the wall clock stays twelve hours
// away from every reminder, so none falls due.
//
// Windows that far from their second rest through the rest of each minute and
// look again at its first second, all in one tick: the figures are means over
// whole minutes (four warm, one cold), and the cold tick at a minute's start,
// when every window is touched, is given apart.
//
// The cost per window is the slope against one window measured in the same
// run. For instruction counts (steady, unlike the time) run it under
// callgrind, collecting inside the wake-up only:
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='RealTimerService::onWake()'
//     build/bench/kelvane_bench --benchmark_filter='BM_TickFanOut/1000/'
// (one command line)
// and divide the instructions by the calls of the wake-up and the windows.

#include "clock.h"
#include "coldcaches.h"
#include "dispatcher.h"
#include "fakewaketimer.h"
#include "localetimesettings.h"
#include "mainstate.h"
#include "maskedit.h"
#include "mdichild.h"
#include "realtimerservice.h"
#include "settableclock.h"
#include "timerservice.h"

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

// N armed reminder windows on the real timer service.
class ArmedWindows
{
public:
    explicit ArmedWindows(int count)
    {
        auto wake = std::make_unique<FakeWakeTimer>(m_steady);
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
        m_clock.wall += m_wake->due() - m_steady;
        m_steady = m_wake->due();
        m_wake->goOff();
    }

    // Whether the next tick is the first of a minute.
    bool minuteStartsNext() const
    {
        return (m_clock.wall + m_wake->due() - m_steady) / 1000 % 60 == 0;
    }

    bool failed() const { return !m_reports.isEmpty() || !m_wake->isActive(); }

private:
    qint64 m_steady = 5000;
    SettableClock m_clock;
    FakeWakeTimer *m_wake = nullptr;
    std::unique_ptr<RealTimerService> m_service;
    std::vector<std::unique_ptr<TMDIChild>> m_windows;
    QStringList m_reports;
};

// Nanoseconds per tick, warm and cold, by number of windows, in this run.
std::map<int, double> tickNs;
std::map<int, double> coldTickNs;
std::map<int, double> coldMinuteNs;

void BM_TickFanOut(benchmark::State &state)
{
    const int windows = int(state.range(0));
    ArmedWindows armed(windows);
    // Whole minutes from a minute's start.
    while (!armed.minuteStartsNext())
        armed.tick();
    QElapsedTimer watch;
    watch.start();
    for (auto _ : state)
        armed.tick();
    const double ns = double(watch.nsecsElapsed()) / double(state.iterations());
    // As the idle program meets its ticks: caches gone cold in between.
    constexpr int ColdTicks = 60;
    double coldNs = 0;
    double minuteNs = 0;
    for (int i = 0; i < ColdTicks; ++i) {
        const bool minuteStart = armed.minuteStartsNext();
        evictCaches();
        watch.restart();
        armed.tick();
        const double oneNs = double(watch.nsecsElapsed());
        coldNs += oneNs / ColdTicks;
        if (minuteStart)
            minuteNs = oneNs;
    }
    if (armed.failed()) {
        state.SkipWithError("the armed windows did not tick quietly");
        return;
    }
    tickNs[windows] = ns;
    coldTickNs[windows] = coldNs;
    coldMinuteNs[windows] = minuteNs;
    state.counters["us_per_tick"] = ns / 1000;
    state.counters["cold_us_per_tick"] = coldNs / 1000;
    state.counters["cold_us_minute_tick"] = minuteNs / 1000;
    if (windows > 1 && tickNs.count(1)) {
        state.counters["ns_per_window"] = (ns - tickNs[1]) / (windows - 1);
        state.counters["cold_ns_per_window"] = (coldNs - coldTickNs[1]) / (windows - 1);
        state.counters["cold_ns_per_window_minute"] =
            (minuteNs - coldMinuteNs[1]) / (windows - 1);
    }
}
BENCHMARK(BM_TickFanOut)->Arg(1)->Arg(1000)->Iterations(240)->Unit(benchmark::kMicrosecond);

} // namespace
