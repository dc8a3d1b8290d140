/*
 * Checks MonotonicClock against real time: a wait must not end early, a wait for a past moment
 * must not suspend, and the wall time must be the system's in UTC.
 */
#include "LexoPlatform/MonotonicClock.h"

#include "support/Await.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using std::chrono::milliseconds;

TEST(MonotonicClockTest, AWaitNeverEndsBeforeItsDeadlineAndAPastDeadlineEndsAtOnce)
{
    MonotonicClock clock;
    for (const milliseconds wait : { milliseconds(1), milliseconds(15), milliseconds(40) }) {
        const milliseconds deadline = clock.now() + wait;
        QElapsedTimer real;
        real.start();
        test::await(clock.sleepUntil(deadline));
        EXPECT_GE(clock.now(), deadline) << wait.count();
        // Both clocks count whole milliseconds, so a full wait can read 1 ms short here.
        EXPECT_GE(real.elapsed(), wait.count() - 1) << wait.count();
    }
    bool done = false;
    auto past = [&]() -> QCoro::Task<> {
        co_await clock.sleepUntil(clock.now() - milliseconds(5));
        done = true;
    };
    // A QCoro task starts running when it is called and nothing awaits this one, so done is true
    // below only if the sleep did not suspend.
    past();
    EXPECT_TRUE(done);
}

TEST(MonotonicClockTest, WallNowIsTheSystemsUtcTime)
{
    MonotonicClock clock;
    const QDateTime before = QDateTime::currentDateTimeUtc();
    const QDateTime wall = clock.wallNow();
    const QDateTime after = QDateTime::currentDateTimeUtc();
    EXPECT_EQ(wall.timeSpec(), Qt::UTC);
    EXPECT_LE(before, wall);
    EXPECT_LE(wall, after);
}

} // namespace
} // namespace lexo
