#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>
#include <vector>

// Walks through more memory than the processor caches hold: what the idle
// program meets once a second, after everything else that ran since.
inline void evictCaches()
{
    static std::vector<char> sweep(64 * 1024 * 1024);
    for (std::size_t i = 0; i < sweep.size(); i += 64)
        sweep[i] = char(sweep[i] + 1);
    benchmark::DoNotOptimize(sweep.data());
    benchmark::ClobberMemory();
}
