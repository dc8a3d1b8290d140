#include "LexoPlatform/PlaybackStallWatch.h"

#include <gtest/gtest.h>

#include <vector>

namespace lexo {
namespace {

using ms = std::chrono::milliseconds;

struct StallCase {
    const char *name;
    std::vector<std::pair<ms, qint64>> readings; // when, and how much was taken by then
    int stalledAt; // index of the reading that finds the stall, -1 for none
};

// A 1 s clip: stalled once nothing moved for 6 s, at two readings in a row.
TEST(PlaybackStallWatch, TellsAStalledOutputFromASlowOne)
{
    const std::vector<StallCase> cases {
        { "never taken", { { ms(1000), 0 }, { ms(5999), 0 }, { ms(6000), 0 }, { ms(7000), 0 } }, 3 },
        { "taken steadily", { { ms(2000), 10 }, { ms(7000), 20 }, { ms(12000), 30 }, { ms(17000), 40 } }, -1 },
        { "the server took it all ahead, then nothing for 2 s",
            { { ms(250), 100 }, { ms(1250), 100 }, { ms(2250), 100 }, { ms(2500), 110 } }, -1 },
        { "one late reading after the thread was held, then progress",
            { { ms(250), 10 }, { ms(9000), 10 }, { ms(9010), 20 }, { ms(9250), 30 } }, -1 },
        { "one late reading, then still nothing", { { ms(250), 10 }, { ms(9000), 10 }, { ms(9250), 10 } }, 2 },
        { "stopped taking midway",
            { { ms(250), 10 }, { ms(500), 20 }, { ms(6250), 20 }, { ms(6500), 20 }, { ms(6750), 20 } }, 4 },
    };
    for (const StallCase &c : cases) {
        PlaybackStallWatch watch(ms(1000), ms(0));
        int stalledAt = -1;
        for (int i = 0; i < int(c.readings.size()) && stalledAt < 0; ++i) {
            if (watch.stalled(c.readings[i].second, c.readings[i].first))
                stalledAt = i;
        }
        EXPECT_EQ(stalledAt, c.stalledAt) << c.name;
    }
}

} // namespace
} // namespace lexo
