/*
 * Checks the delays a ReconnectPolicy hands out: exponential growth up to a cap, shortened by a
 * random jitter. Seeded generators make the draws repeatable.
 */
#include "LexoServices/api/ReconnectPolicy.h"

#include <QList>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using std::chrono::milliseconds;

TEST(ReconnectPolicy, DelaysGrowWithinTheirJitterBandAndStopAtTheCap)
{
    // Bounds in milliseconds. With a 1 s start, factor 2, a 4 s cap and jitter 0.3, the third
    // delay is at most 1 x 2 x 2 = 4 s and at least 70% of that, 2800 ms; the fourth stays capped.
    struct Step {
        qint64 low;
        qint64 high;
    };
    // The API client's policy and the event stream's.
    const std::pair<ReconnectPolicy, QList<Step>> cases[] = {
        { { 0, 1.0, 4.0, 2.0, 0.3 }, { { 700, 1000 }, { 1400, 2000 }, { 2800, 4000 }, { 2800, 4000 } } },
        { { 0, 0.5, 30.0, 2.0, 0.5 }, { { 250, 500 }, { 500, 1000 }, { 1000, 2000 }, { 2000, 4000 }, { 4000, 8000 } } },
    };
    QRandomGenerator random(42);
    for (const auto &[start, steps] : cases) {
        for (int run = 0; run < 200; ++run) {
            // nextDelay advances attempt, so each run needs its own copy to begin at attempt 0
            // again.
            ReconnectPolicy policy = start;
            for (qsizetype i = 0; i < steps.size(); ++i) {
                const milliseconds delay = policy.nextDelay(&random);
                EXPECT_GE(delay.count(), steps[i].low) << "step " << i;
                EXPECT_LE(delay.count(), steps[i].high) << "step " << i;
                EXPECT_EQ(policy.attempt, i + 1);
            }
        }
    }
}

TEST(ReconnectPolicy, DrawsSpreadOverTheBand)
{
    QRandomGenerator random(7);
    qint64 lowest = 1'000'000;
    qint64 highest = 0;
    for (int i = 0; i < 500; ++i) {
        ReconnectPolicy policy { 0, 1.0, 4.0, 2.0, 0.3 };
        const qint64 d = policy.nextDelay(&random).count();
        lowest = std::min(lowest, d);
        highest = std::max(highest, d);
    }
    // The band is 700 to 1000 ms; 500 draws must come within 20 ms of both ends.
    EXPECT_LT(lowest, 720);
    EXPECT_GT(highest, 980);
}

TEST(ReconnectPolicy, NoJitterGivesTheCappedValueExactly)
{
    // Attempt 3 gives 0.5 s x 2^3 = 4 s; attempt 20 would be far above the 30 s cap.
    ReconnectPolicy policy { 3, 0.5, 30.0, 2.0, 0.0 };
    EXPECT_EQ(policy.nextDelay(), milliseconds(4000));
    policy.attempt = 20;
    EXPECT_EQ(policy.nextDelay(), milliseconds(30000));
}

} // namespace
} // namespace lexo
