#include "LexoPlatform/BootTimeClock.h"

#include "support/Await.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <memory>

namespace lexo {
namespace {

using std::chrono::milliseconds;

TEST(BootTimeClockTest, TheSystemClockMovesWithRealTimeAndAWaitEndsAfterItsDeadline)
{
    BootTimeClock clock;
    const milliseconds start = clock.now();
    const milliseconds deadline = start + milliseconds(30);
    QElapsedTimer real;
    real.start();
    test::await(clock.sleepUntil(deadline));
    EXPECT_GE(clock.now(), deadline);
    EXPECT_GE(real.elapsed(), 29);
    EXPECT_LT(real.elapsed(), 1000);
}

// A suspend moves the boot-time clock on while the event loop's timers stand still: the wait reads
// the clock after each slice and ends at the first slice after waking, not a whole wait later.
TEST(BootTimeClockTest, ASuspendPastTheDeadlineEndsTheWaitAtTheNextSlice)
{
    QElapsedTimer real;
    real.start();
    auto suspended = std::make_shared<milliseconds>(0);
    BootTimeClock clock([real, suspended] { return milliseconds(real.elapsed()) + *suspended; });
    const milliseconds deadline = clock.now() + milliseconds(60 * 60 * 1000);
    *suspended = milliseconds(2 * 60 * 60 * 1000); // two hours asleep before the first slice ends
    test::await(clock.sleepUntil(deadline));
    EXPECT_LE(real.elapsed(), BootTimeClock::slice.count() + 500);
    EXPECT_GE(clock.now(), deadline);
}

TEST(BootTimeClockTest, APastDeadlineEndsAtOnce)
{
    BootTimeClock clock;
    bool done = false;
    auto past = [&]() -> QCoro::Task<> {
        co_await clock.sleepUntil(clock.now() - milliseconds(5));
        done = true;
    };
    past();
    EXPECT_TRUE(done);
}

} // namespace
} // namespace lexo
