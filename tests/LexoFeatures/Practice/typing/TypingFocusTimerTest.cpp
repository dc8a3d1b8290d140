/*
 * Steps a TypingFocusTimer with made-up instants, so no test waits for real time. A key gives the
 * timer a moment to measure from, and each later tick takes one second off the 1500 only if that
 * key is recent enough. Idle time stops the count without ending the run, zero finishes it, and
 * only a reset makes it ready again.
 */
#include "LexoFeatures/Practice/typing/TypingFocusTimer.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;

// Two limits are probed, both inclusive: a tick 8 s after the key still counts and one at 8001 ms
// does not; typing is recent at 5 s and no longer at 5001 ms. A tick is worth one second however
// late it comes, so the single tick at 8 s leaves 1499.
TEST(TypingFocusTimerTest, TicksCountDownOnlyWhileAKeyCameWithinTheIdleSpan)
{
    const struct {
        const char *name;
        // Ticks at these instants after one key at 0.
        QList<std::chrono::milliseconds> ticks;
        int remaining;
        bool recentlyTyping;
        bool idleAtLastTick;
    } cases[] = {
        { "no tick", {}, 1500, true, false },
        { "two ticks", { 1s, 2s }, 1498, true, false },
        { "at the idle mark", { 8s }, 1499, false, false },
        { "past the idle mark", { 8001ms, 9s }, 1500, false, true },
        { "recent until 5 s", { 5s }, 1499, true, false },
        { "not recent after 5 s", { 5001ms }, 1499, false, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TypingFocusTimer timer;
        timer.keyTyped(0ms);
        for (const std::chrono::milliseconds at : c.ticks)
            timer.tick(at);
        EXPECT_TRUE(timer.running());
        EXPECT_EQ(timer.remaining(), c.remaining);
        EXPECT_EQ(timer.recentlyTyping(), c.recentlyTyping);
        EXPECT_EQ(timer.isIdle(c.ticks.isEmpty() ? 0ms : c.ticks.last()), c.idleAtLastTick);
    }
}

TEST(TypingFocusTimerTest, TheTimerFinishesAtZeroAndAKeyDoesNotRestartItUntilReset)
{
    TypingFocusTimer timer;
    EXPECT_FALSE(timer.running());
    timer.tick(0ms);
    EXPECT_EQ(timer.remaining(), 1500) << "no key, no count";
    for (int second = 1; second <= 1500; ++second) {
        // The key comes one second before its tick, so no tick is idle and 1500 of them reach
        // exactly 0.
        timer.keyTyped(std::chrono::seconds(second - 1));
        timer.tick(std::chrono::seconds(second));
    }
    EXPECT_EQ(timer.remaining(), 0);
    EXPECT_TRUE(timer.finished());
    EXPECT_FALSE(timer.running());
    EXPECT_EQ(timer.text(), QStringLiteral("0:00"));
    timer.keyTyped(1501s);
    EXPECT_FALSE(timer.running()) << "a finished timer waits for a reset";
    timer.reset();
    EXPECT_EQ(timer.text(), QStringLiteral("25:00"));
    EXPECT_FALSE(timer.finished());
    EXPECT_TRUE(timer.recentlyTyping()) << "a reset keeps the typing flag";
    // This is one second after the key at 1501 s and would count if that key were still
    // remembered.
    timer.tick(1502s);
    EXPECT_EQ(timer.remaining(), 1500) << "the reset forgot the last key";
    EXPECT_FALSE(timer.recentlyTyping());
}

TEST(TypingFocusTimerTest, ThePauseKeepsTheCountAndTheTextPadsTheSeconds)
{
    TypingFocusTimer timer;
    timer.keyTyped(0ms);
    for (int second = 1; second <= 61; ++second)
        timer.tick(std::chrono::seconds(second));
    EXPECT_EQ(timer.text(), QStringLiteral("24:52")) << "counted 8 s, then idle";
    timer.keyTyped(100s);
    // The ticks from 9 s to 61 s took nothing off, so the new key resumes from 1492 and this tick
    // leaves 1491, shown as 24:51.
    timer.tick(101s);
    EXPECT_EQ(timer.text(), QStringLiteral("24:51"));
    TypingFocusTimer other = timer;
    EXPECT_TRUE(other.sameCount(timer));
    other.tick(102s);
    EXPECT_FALSE(other.sameCount(timer));
}

} // namespace
} // namespace lexo
