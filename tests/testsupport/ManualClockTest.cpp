#include "support/ManualClock.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using ms = std::chrono::milliseconds;
using test::ManualClock;

// Sleeps until `deadline` and notes the clock's time when it wakes.
QCoro::Task<> sleeper(Clock &clock, ms deadline, std::optional<ms> &wokeAt)
{
    co_await clock.sleepUntil(deadline);
    wokeAt = clock.now();
}

TEST(ManualClockTest, ASleepEndsExactlyWhenTheClockReachesItsDeadline)
{
    ManualClock clock;
    std::optional<ms> early;
    std::optional<ms> late;
    QCoro::Task<> first = sleeper(clock, ms(100), early);
    QCoro::Task<> second = sleeper(clock, ms(250), late);
    EXPECT_EQ(clock.sleeperCount(), 2);

    clock.advanceTo(ms(99));
    EXPECT_FALSE(early);
    clock.advanceTo(ms(100));
    EXPECT_EQ(early, ms(100));
    EXPECT_FALSE(late);

    // One big step wakes the later sleeper at its own deadline, not at the step's end.
    clock.advanceTo(ms(1000));
    EXPECT_EQ(late, ms(250));
    EXPECT_EQ(clock.now(), ms(1000));
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST(ManualClockTest, AReachedDeadlineEndsAtOnceAndAutomaticModeMovesTheClock)
{
    ManualClock manual;
    manual.advanceTo(ms(50));
    std::optional<ms> past;
    QCoro::Task<> passed = sleeper(manual, ms(50), past);
    EXPECT_EQ(past, ms(50));

    ManualClock automatic(true);
    std::optional<ms> woke;
    QCoro::Task<> ended = sleeper(automatic, ms(300), woke);
    EXPECT_EQ(woke, ms(300));
    EXPECT_EQ(automatic.sleeps, (QList<ms> { ms(300) }));
}

TEST(ManualClockTest, WallTimeFollowsTheClockAndCanBeSetApart)
{
    ManualClock clock;
    const QDateTime start = clock.wallNow();
    EXPECT_EQ(start.timeSpec(), Qt::UTC);
    clock.advance(ms(1500));
    EXPECT_EQ(start.msecsTo(clock.wallNow()), 1500);

    // The user sets the system time back a day: the monotonic clock does not move.
    const QDateTime setBack = clock.wallNow().addDays(-1);
    clock.setWallNow(setBack);
    EXPECT_EQ(clock.wallNow(), setBack);
    EXPECT_EQ(clock.now(), ms(1500));
    clock.advance(ms(10));
    EXPECT_EQ(setBack.msecsTo(clock.wallNow()), 10);
}

} // namespace
} // namespace lexo
