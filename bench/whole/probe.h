#pragma once

// What the kernel says about this process, read the same way by the bare
// baseline and by the helper loaded into the real program, so their figures
// compare like for like.

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace Probe {

struct Memory
{
    long pssKiB = 0;
    long privateDirtyKiB = 0;
};

// Proportional set size and private dirty pages of the whole process.
inline Memory memory()
{
    Memory result;
    std::ifstream in("/proc/self/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Pss:", 0) == 0)
            result.pssKiB = std::stol(line.substr(4));
        else if (line.rfind("Private_Dirty:", 0) == 0)
            result.privateDirtyKiB = std::stol(line.substr(14));
    }
    return result;
}

// Time this process has spent on a CPU, all threads, in user and kernel mode.
struct CpuTime
{
    double userMs = 0;
    double systemMs = 0;
};

inline CpuTime cpuTime(const rusage &usage)
{
    const auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
}

inline CpuTime cpuTime()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return cpuTime(usage);
}

} // namespace Probe
