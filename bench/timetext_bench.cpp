// The due test runs once a second for every armed reminder. Its cost per
// call, next to a baseline measured in the same run: one long time rendering
// (the clock's own work each second). The ratio says how the due test compares
// on whatever machine runs this.

#include "core/localetimesettings.h"
#include "core/timetext.h"
#include "reminders/maskedit.h"

#include <QString>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>

namespace {

// Nanoseconds per call of the baseline in this run; 0 until it has run.
double baselineNs = 0;

// A monotonic stopwatch for the ratio only; no time of day is read.
class Stopwatch
{
public:
    Stopwatch() : m_start(std::chrono::steady_clock::now()) {}
    double nsPer(benchmark::IterationCount iterations) const
    {
        const std::chrono::duration<double, std::nano> elapsed =
            std::chrono::steady_clock::now() - m_start;
        return iterations ? elapsed.count() / double(iterations) : 0;
    }

private:
    std::chrono::steady_clock::time_point m_start;
};

void reportAgainstBaseline(benchmark::State &state, double ns)
{
    state.counters["ns_per_call"] = ns;
    if (baselineNs > 0)
        state.counters["x_baseline"] = ns / baselineNs;
}

// Consecutive seconds of an evening, as the ticks bring them.
std::array<TimeOfDay, 64> evening()
{
    std::array<TimeOfDay, 64> times;
    for (int i = 0; i < int(times.size()); ++i)
        times[i] = TimeOfDay{22, 29, 30 + i % 30, 0};
    return times;
}

const LocaleTimeSettings Settings;
const QString ReminderText = QStringLiteral("10:30:00PM");

void BM_Baseline_FormatLongTime(benchmark::State &state)
{
    const auto times = evening();
    std::size_t i = 0;
    const Stopwatch watch;
    for (auto _ : state) {
        QString text = FormatLongTime(times[i++ % times.size()], Settings);
        benchmark::DoNotOptimize(text);
    }
    baselineNs = watch.nsPer(state.iterations());
    state.counters["ns_per_call"] = baselineNs;
}
BENCHMARK(BM_Baseline_FormatLongTime);

void BM_ParseTimeOfDay(benchmark::State &state)
{
    const Stopwatch watch;
    for (auto _ : state) {
        TimeOfDay t = ParseTimeOfDay(ReminderText, Settings);
        benchmark::DoNotOptimize(t);
    }
    reportAgainstBaseline(state, watch.nsPer(state.iterations()));
}
BENCHMARK(BM_ParseTimeOfDay);

// The due test as the seconds of the day the two times name.
void BM_DueBySecondOfDay(benchmark::State &state)
{
    const auto times = evening();
    std::size_t i = 0;
    const Stopwatch watch;
    for (auto _ : state) {
        bool due = ParseTimeOfDay(ReminderText, Settings).secondOfDay() ==
                   times[i++ % times.size()].secondOfDay();
        benchmark::DoNotOptimize(due);
    }
    reportAgainstBaseline(state, watch.nsPer(state.iterations()));
}
BENCHMARK(BM_DueBySecondOfDay);

// The due test by comparing the two long time texts, as the program once did
// (and as it still behaves wherever the designators differ).
void BM_DueByComparingTexts(benchmark::State &state)
{
    const auto times = evening();
    std::size_t i = 0;
    const Stopwatch watch;
    for (auto _ : state) {
        const QString now = FormatLongTime(times[i++ % times.size()], Settings);
        bool due = FormatLongTime(ParseTimeOfDay(ReminderText, Settings), Settings) == now;
        benchmark::DoNotOptimize(due);
    }
    reportAgainstBaseline(state, watch.nsPer(state.iterations()));
}
BENCHMARK(BM_DueByComparingTexts);

// The program assigning a reminder time to the time field, as opening a file does.
void BM_AssignToTimeField(benchmark::State &state)
{
    const QString text = QStringLiteral("9:30:00PM");
    MaskEdit field;
    const Stopwatch watch;
    for (auto _ : state) {
        field.assignText(text);
        benchmark::DoNotOptimize(field.text());
    }
    reportAgainstBaseline(state, watch.nsPer(state.iterations()));
}
BENCHMARK(BM_AssignToTimeField);

} // namespace
