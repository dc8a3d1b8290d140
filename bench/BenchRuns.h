#pragma once

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

namespace lexo {

// A smoke run (LEXO_BENCH_SMOKE set, as scripts/test.sh does) shows that every benchmark still runs,
// not what it costs: each runs once, at its smallest size, and one that reports an error fails the
// run (BenchMain).
inline bool benchSmokeRun()
{
    static const bool smoke = qEnvironmentVariableIsSet("LEXO_BENCH_SMOKE");
    return smoke;
}

// A benchmark's fixed iteration count; one in a smoke run.
inline benchmark::IterationCount benchIterations(benchmark::IterationCount iterations)
{
    return benchSmokeRun() ? 1 : iterations;
}

inline int benchRepetitions(int repetitions)
{
    return benchSmokeRun() ? 1 : repetitions;
}

// A count a benchmark's work is made of (words, keys, tracks, rows scrolled): `smoke` in a smoke run.
inline int benchCount(int full, int smoke)
{
    return benchSmokeRun() ? smoke : full;
}

// The sizes a benchmark runs at, smallest first (for `ArgsProduct`); the smallest alone in a smoke
// run.
inline std::vector<std::vector<int64_t>> benchSizes(std::vector<int64_t> sizes)
{
    if (benchSmokeRun())
        sizes.resize(1);
    return { sizes };
}

} // namespace lexo
