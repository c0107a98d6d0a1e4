#pragma once

// What the kernel says about this process, read the same way by the bare
// baseline and by the helper loaded into the real program, so their figures
// compare like for like.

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

} // namespace Probe
