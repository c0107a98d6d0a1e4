#pragma once

// The scale run shared by the bare baseline and the helper loaded into the
// real program: once the main window is up, make N windows one after the
// other, letting the event loop run after each as a user's clicks would, and
// report the time and the memory they took on one line of standard output:
// "created N ms pss-before pss-after dirty-before dirty-after ms-for-the-first-half
// cpu-user-ms cpu-system-ms", memory in KiB. The CPU time is the process's own
// (all its threads) while the windows were made: unlike the elapsed time, it
// leaves out what other programs on a busy machine took.

#include "probe.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <functional>

namespace ScaleRun {

// N from the environment; 0 when no scale run is asked for.
inline int requestedWindows()
{
    return qEnvironmentVariableIntValue("KV_BENCH_WINDOWS");
}

inline void run(int count, const std::function<void()> &makeWindow)
{
    QCoreApplication::processEvents();
    const Probe::Memory before = Probe::memory();
    const Probe::CpuTime cpuBefore = Probe::cpuTime();
    QElapsedTimer elapsed;
    elapsed.start();
    double halfMs = 0;
    for (int i = 0; i < count; ++i) {
        if (i == count / 2)
            halfMs = elapsed.nsecsElapsed() / 1e6;
        makeWindow();
        QCoreApplication::processEvents();
    }
    const double ms = elapsed.nsecsElapsed() / 1e6;
    const Probe::CpuTime cpuAfter = Probe::cpuTime();
    const Probe::Memory after = Probe::memory();
    std::printf("created %d %.1f %ld %ld %ld %ld %.1f %.1f %.1f\n", count, ms, before.pssKiB,
                after.pssKiB, before.privateDirtyKiB, after.privateDirtyKiB, halfMs,
                cpuAfter.userMs - cpuBefore.userMs, cpuAfter.systemMs - cpuBefore.systemMs);
    std::fflush(stdout);
}

} // namespace ScaleRun
