// One tick of the program's one-second ticker with N armed reminder windows,
// none due: the wake-up of the program's own timer service, the clock
// panel's timer beside it, and the one tick of the index of due seconds that
// looks at the windows due in that second, which here is none of them. The
// service runs on the manual clock, so nothing waits; the reminders are due in
// the evening and the clock stays in the morning.
//
// The cost of a tick must not grow with the windows that are not due: the
// figures are per tick, warm and with the caches gone cold as the idle program
// meets them, beside the tick with one window armed measured in the same run
// (and, for scale, the clock panel's tick alone, with none armed).
// For instruction counts (steady, unlike the time) run it under callgrind,
// collecting inside the wake-up only:
//   valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='TimerService::onWake()'
//     build/bench/kelvane_bench --benchmark_filter='BM_TickFanOut/1000$'
// (one command line).

#include "classic/dispatcher.h"
#include "coldcaches.h"
#include "core/localetimesettings.h"
#include "mainstatereset.h"
#include "manualclock.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"
#include "time/timer.h"
#include "windowcontrols.h"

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

// N armed reminder windows and a clock panel's timer on the program's timer
// service.
class ArmedWindows
{
public:
    explicit ArmedWindows(int count) : m_clock(QDateTime(QDate(2000, 1, 3), QTime(9, 0, 0, 200)))
    {
        resetMainState();
        LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
        Dispatcher::setReport([this](const QString &message) { m_reports << message; });
        m_panelClock.setOnTimer([this] { ++m_panelTicks; });
        m_panelClock.setEnabled(true);
        for (int i = 0; i < count; ++i) {
            auto window = std::make_unique<TMDIChild>();
            timeFieldOf(*window)->assignText(QStringLiteral("09:00:00PM"));
            messageFieldOf(*window)->setText(QStringLiteral("Reminder %1").arg(i));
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
    }

    ArmedWindows(const ArmedWindows &) = delete;
    ArmedWindows &operator=(const ArmedWindows &) = delete;

    // The system timer goes off on time.
    void tick() { m_clock.advance(m_clock.untilWakeUp()); }

    bool failed(int ticks) const
    {
        return !m_reports.isEmpty() || m_panelTicks != ticks ||
               Main::ActiveReminderCount != int(m_windows.size());
    }

private:
    ManualClock m_clock;
    Timer m_panelClock;
    int m_panelTicks = 0;
    std::vector<std::unique_ptr<TMDIChild>> m_windows;
    QStringList m_reports;
};

// Nanoseconds per tick, warm and cold, by number of windows, in this run.
std::map<int, double> tickNs;
std::map<int, double> coldTickNs;

void BM_TickFanOut(benchmark::State &state)
{
    const int windows = int(state.range(0));
    ArmedWindows armed(windows);
    QElapsedTimer watch;
    watch.start();
    for (auto _ : state)
        armed.tick();
    const double ns = double(watch.nsecsElapsed()) / double(state.iterations());
    // As the idle program meets its ticks: caches gone cold in between.
    constexpr int ColdTicks = 60;
    double coldNs = 0;
    for (int i = 0; i < ColdTicks; ++i) {
        evictCaches();
        watch.restart();
        armed.tick();
        coldNs += double(watch.nsecsElapsed()) / ColdTicks;
    }
    if (armed.failed(1 + int(state.iterations()) + ColdTicks)) {
        state.SkipWithError("the ticks did not come once a second, or a window reported");
        return;
    }
    tickNs[windows] = ns;
    coldTickNs[windows] = coldNs;
    state.counters["us_per_tick"] = ns / 1000;
    state.counters["cold_us_per_tick"] = coldNs / 1000;
    // Against one armed window: what the windows not due add (nothing, if the
    // index does its work). With none armed the index does not tick at all.
    if (windows > 1 && tickNs.count(1)) {
        state.counters["x_one_window"] = ns / tickNs[1];
        state.counters["cold_x_one_window"] = coldNs / coldTickNs[1];
    }
}
BENCHMARK(BM_TickFanOut)
    ->Arg(0)
    ->Arg(1)
    ->Arg(1000)
    ->Iterations(2000)
    ->Unit(benchmark::kMicrosecond);

} // namespace
