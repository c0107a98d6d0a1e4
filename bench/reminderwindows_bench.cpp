// Many reminder windows in one main window: what a second of ticks costs,
// how often the idle program wakes up, and what creating the windows costs.
// Each benchmark reports its own numbers next to a baseline measured in the
// same run (one reminder window, or the smallest count), so the ratios hold
// on whatever machine runs this.

#include "classic/application.h"
#include "classic/dispatcher.h"
#include "coldcaches.h"
#include "core/localetimesettings.h"
#include "mainstatereset.h"
#include "mainwin/mainform.h"
#include "manualclock.h"
#include "reminders/maskedit.h"
#include "reminders/mdichild.h"
#include "state/mainstate.h"
#include "time/clock.h"
#include "time/timer.h"
#include "whole/probe.h"
#include "windowcontrols.h"

#include <sys/resource.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QStringList>
#include <QTemporaryDir>
#include <QTime>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <vector>

namespace {

enum class TimeSource
{
    Virtual,
    Real
};

// A running main window with reminder windows in its workspace, on the
// virtual clock or on the real clock and timers. Error reports are recorded
// instead of shown, so a fault fails the benchmark instead of hanging it.
class Workspace
{
public:
    explicit Workspace(TimeSource source) : m_oldSettingsDir(qgetenv("KELVANE_SETTINGS_DIR"))
    {
        // Our own empty settings: nothing of the user's is read or written.
        qputenv("KELVANE_SETTINGS_DIR", m_settingsDir.path().toLocal8Bit());
        resetMainState();
        LocaleTimeSettings::setCurrent(LocaleTimeSettings{});
        if (source == TimeSource::Virtual)
            // Half a second past: each second the clock passes holds one tick.
            m_clock =
                std::make_unique<ManualClock>(QDateTime(QDate(2000, 1, 3), QTime(9, 0, 0, 500)));
        m_app = std::make_unique<Application>();
        m_app->setTitle(QStringLiteral("Kelvane"));
        m_app->setMessageBoxHook([this](const MessageBoxRequest &request) {
            m_reports << request.text;
            return MessageBoxResult::Ok;
        });
        m_main = std::make_unique<TMainForm>();
        m_main->show();
        QApplication::setActiveWindow(m_main.get());
        settle();
    }

    ~Workspace()
    {
        closeAll();
        m_app.reset();
        m_clock.reset();
        qputenv("KELVANE_SETTINGS_DIR", m_oldSettingsDir);
    }

    Workspace(const Workspace &) = delete;
    Workspace &operator=(const Workspace &) = delete;

    ManualClock &clock() { return *m_clock; }
    TMainForm &mainForm() { return *m_main; }

    void newWindow() { m_main->FileNewItemClick(); }

    // `count` new windows armed one second apart from `first` on, each with
    // its own message; returns the last one.
    TMDIChild *addArmedWindows(int count, QTime first)
    {
        TMDIChild *window = nullptr;
        for (int i = 0; i < count; ++i) {
            newWindow();
            window = m_main->activeReminderWindow();
            const QTime time = first.addSecs(i);
            // Typed as a user would: 12-hour, "09:30:00PM".
            timeFieldOf(*window)->assignText(time.toString(QStringLiteral("hh:mm:ssAP")));
            messageFieldOf(*window)->setText(QStringLiteral("Reminder %1").arg(i));
            Dispatcher::run([window] { window->BitBtn1Click(); });
        }
        settle();
        return window;
    }

    // Closes the main window's reminder windows and the main window.
    void closeAll()
    {
        m_main.reset();
        settle();
    }

    // Error reports so far, for a benchmark to fail on.
    QString reports() const { return m_reports.join(QLatin1Char('\n')); }

    static void settle()
    {
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }

private:
    QByteArray m_oldSettingsDir;
    QTemporaryDir m_settingsDir;
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<TMainForm> m_main;
    QStringList m_reports;
};

// Counts the ticks of the program's one-second ticker, which the armed
// windows' index and the clock panel tick on.
class TickCounter
{
public:
    TickCounter()
    {
        m_timer.setOnTimer([this] { ++m_ticks; });
        m_timer.setEnabled(true);
    }
    int ticks() const { return m_ticks; }

private:
    Timer m_timer;
    int m_ticks = 0;
};

bool failOnReports(benchmark::State &state, const Workspace &workspace)
{
    const QString reports = workspace.reports();
    if (reports.isEmpty())
        return false;
    state.SkipWithError(("error report: " + reports).toStdString().c_str());
    return true;
}

double msSince(const QElapsedTimer &watch)
{
    return double(watch.nsecsElapsed()) / 1e6;
}

// ---- One second of ticks ---------------------------------------------------

// Milliseconds per second of ticks, by number of armed windows, in this run.
std::map<int, double> secondOfTicksMs;

// The virtual clock passes one second: the main window's clock and the index
// of the armed windows tick (none of them due here), and the events they
// leave (the clock's repaint) are handled.
void BM_SecondOfTicks(benchmark::State &state)
{
    const int windows = int(state.range(0));
    Workspace workspace(TimeSource::Virtual);
    // Armed for the evening; the clock stays in the morning.
    workspace.addArmedWindows(windows, QTime(21, 0));
    const TickCounter counter;

    QElapsedTimer watch;
    watch.start();
    for (auto _ : state) {
        workspace.clock().advance(1000);
        QCoreApplication::processEvents();
    }
    const double ms = msSince(watch) / double(state.iterations());

    // The same seconds as the idle program meets them: a second apart, with
    // whatever else ran since having pushed its windows out of the caches.
    constexpr int ColdSeconds = 20;
    double coldMs = 0;
    for (int second = 0; second < ColdSeconds; ++second) {
        evictCaches();
        watch.restart();
        workspace.clock().advance(1000);
        QCoreApplication::processEvents();
        coldMs += msSince(watch) / ColdSeconds;
    }

    if (failOnReports(state, workspace))
        return;
    if (counter.ticks() != int(state.iterations()) + ColdSeconds ||
        Main::ActiveReminderCount != windows) {
        state.SkipWithError("the ticker did not tick once a second");
        return;
    }
    secondOfTicksMs[windows] = ms;
    state.counters["ms_per_second"] = ms;
    state.counters["cold_ms_per_second"] = coldMs;
    state.counters["target_ms"] = 2;
    if (const auto one = secondOfTicksMs.find(1); one != secondOfTicksMs.end() && windows > 1) {
        state.counters["x_one_window"] = ms / one->second;
        state.counters["us_per_window"] = (ms - one->second) * 1000 / (windows - 1);
    }
}
BENCHMARK(BM_SecondOfTicks)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);

// ---- Wake-ups of the idle program --------------------------------------------

// Wake-ups per second, by number of armed windows, in this run.
std::map<int, double> wakeUpsPerSecond;

void runEventLoopFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The process's own accounts: sleeps (voluntary context switches) and CPU.
struct ProcessUsage
{
    long sleeps = 0;
    double cpuMs = 0;

    static ProcessUsage now()
    {
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        const Probe::CpuTime cpu = Probe::cpuTime(usage);
        return {usage.ru_nvcsw, cpu.userMs + cpu.systemMs};
    }
};

// The program left alone in the background on the real clock for a few
// seconds with its windows armed: how often it wakes, by the process's own
// count of sleeps (voluntary context switches): every reason the process
// woke, the end of the measurement among them.
void BM_IdleWakeUps(benchmark::State &state)
{
    constexpr int MeasureMs = 3000;
    const int windows = int(state.range(0));
    Workspace workspace(TimeSource::Real);
    // Twelve hours away from now: never due while this runs.
    const QTime evening = Clock::instance().now().time().addSecs(12 * 3600);
    workspace.addArmedWindows(windows, evening);
    const TickCounter counter;
    // The user has gone on to another program (an active window would add the
    // text caret's blinking, two wake-ups a second), and the first ticks of
    // the windows armed last are past.
    QApplication::setActiveWindow(nullptr);
    runEventLoopFor(1500);

    double processRate = 0, tickRate = 0, cpuMsPerSecond = 0;
    for (auto _ : state) {
        const ProcessUsage before = ProcessUsage::now();
        const int ticksBefore = counter.ticks();
        QElapsedTimer watch;
        watch.start();
        runEventLoopFor(MeasureMs);
        const double seconds = msSince(watch) / 1000;
        const ProcessUsage after = ProcessUsage::now();
        processRate = double(after.sleeps - before.sleeps) / seconds;
        cpuMsPerSecond = (after.cpuMs - before.cpuMs) / seconds;
        tickRate = double(counter.ticks() - ticksBefore) / seconds;
    }

    if (failOnReports(state, workspace))
        return;
    // A ticker that does not tick would make any wake-up count look good.
    if (tickRate < 0.6 || Main::ActiveReminderCount != windows) {
        state.SkipWithError("the ticker did not tick once a second");
        return;
    }
    wakeUpsPerSecond[windows] = processRate;
    state.counters["process_sleeps_per_s"] = processRate;
    state.counters["window_ticks_per_s"] = tickRate;
    // What a second of ticks costs with cold caches, as in real idle running.
    state.counters["cpu_ms_per_s"] = cpuMsPerSecond;
    if (const auto one = wakeUpsPerSecond.find(1); one != wakeUpsPerSecond.end() && windows > 1)
        state.counters["x_one_window"] = one->second > 0 ? processRate / one->second : 0;
}
BENCHMARK(BM_IdleWakeUps)
    ->Arg(1)
    ->Arg(100)
    ->Arg(1000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Creating many windows ---------------------------------------------------

// Milliseconds per window created, by number of windows, in this run.
std::map<int, double> creationMsPerWindow;

// New reminder windows one after another in the workspace, as the New
// command makes them, then the events that showing them leaves. The
// workspace is known to slow down as it fills: the cost per window against
// the smallest count shows whether it grows.
void BM_CreateWindows(benchmark::State &state)
{
    const int windows = int(state.range(0));
    Workspace workspace(TimeSource::Virtual);

    double createMs = 0, closeMs = 0;
    for (auto _ : state) {
        QElapsedTimer watch;
        watch.start();
        for (int i = 0; i < windows; ++i)
            workspace.newWindow();
        Workspace::settle();
        createMs = msSince(watch);
        watch.restart();
        workspace.closeAll();
        closeMs = msSince(watch);
    }

    if (failOnReports(state, workspace))
        return;
    const double perWindow = createMs / windows;
    creationMsPerWindow[windows] = perWindow;
    state.counters["create_ms"] = createMs;
    state.counters["us_per_window"] = perWindow * 1000;
    state.counters["close_all_ms"] = closeMs;
    const auto smallest = creationMsPerWindow.begin();
    if (smallest->first < windows)
        state.counters["x_per_window_vs_smallest"] = perWindow / smallest->second;
}
BENCHMARK(BM_CreateWindows)
    ->Arg(100)
    ->Arg(250)
    ->Arg(500)
    ->Arg(1000)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
