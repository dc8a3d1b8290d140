#pragma once

#include <algorithm>
#include <ctime>
#include <functional>
#include <limits>

namespace lexo::test {

// This thread's processor time in milliseconds: on a loaded machine the wall clock also counts the
// time other processes ran.
inline double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000 + double(now.tv_nsec) / 1e6;
}

// How the cost of a piece of work grows with its input: the processor time of `onLarge` (the work
// over an input `times` as large) against that of `times` runs of `onSmall`, each the least of three
// tries. Both sides do the same amount of linear work, so linear work gives about 1 and quadratic
// work about `times`: with `times` at 64 a limit of 8 keeps each a factor 8 away, far beyond what a
// loaded machine moves a ratio of processor times (cache and memory contention, about 2). The small
// input must be large enough that a quadratic cost outweighs the linear one.
inline double growthRatio(int times, const std::function<void()> &onSmall, const std::function<void()> &onLarge)
{
    const auto least = [](const std::function<void()> &run) {
        double best = std::numeric_limits<double>::max();
        for (int round = 0; round < 3; ++round) {
            const double start = threadCpuMs();
            run();
            best = std::min(best, threadCpuMs() - start);
        }
        return best;
    };
    const double small = least([&] {
        for (int time = 0; time < times; ++time)
            onSmall();
    });
    return least(onLarge) / std::max(small, 0.01);
}

} // namespace lexo::test
