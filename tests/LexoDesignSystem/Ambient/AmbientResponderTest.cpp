/*
 * Checks the responder's timing on a clock that moves only when a test moves it, so limits can be
 * tested to the millisecond. An event leaves a stamp and opens a window or extends the open one. A
 * burst that lasts too long closes the window and starts a cooldown in which events are dropped,
 * and the end of a window removes stamps that have grown old.
 */
#include "LexoDesignSystem/Ambient/AmbientResponder.h"

#include "support/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;
using test::ManualClock;
using K = AmbientEventKind;

class AmbientResponderTest : public ::testing::Test {
protected:
    // The responder is built on the clock and the spy on the responder, so this order matters.
    ManualClock clock;
    AmbientResponder responder { clock };
    QSignalSpy windowChanges { &responder, &AmbientResponder::windowActiveChanged };

    // Times are absolute on the clock, not steps from the last event, so each test gives them in
    // rising order.
    void emitAt(std::chrono::milliseconds at, K kind = K::milestone)
    {
        clock.advanceTo(at);
        responder.emit(kind);
    }
};

TEST_F(AmbientResponderTest, ABurstPastSixSecondsClosesTheWindowAndCoolsDownForFour)
{
    const auto t0 = 1000ms;
    emitAt(t0);
    EXPECT_TRUE(responder.windowActive());
    emitAt(t0 + 2s);
    emitAt(t0 + 4s);
    EXPECT_TRUE(responder.windowActive());
    // The event that brings the burst to 6 s still leaves its stamp, the fourth, although it
    // closes the window.
    emitAt(t0 + 6s);
    EXPECT_EQ(responder.stamps().size(), 4);
    EXPECT_FALSE(responder.windowActive());
    EXPECT_EQ(windowChanges.size(), 2); // opened once, closed once

    emitAt(t0 + 9s);
    EXPECT_EQ(responder.stamps().size(), 4) << "ignored while cooling down";
    EXPECT_FALSE(responder.windowActive());

    emitAt(t0 + 10s);
    EXPECT_TRUE(responder.windowActive()) << "the cooldown ends at t0 + 10 s exactly";
    EXPECT_EQ(responder.stamps().size(), 5);
}

TEST_F(AmbientResponderTest, KeepsTheSixNewestStamps)
{
    // Only the oldest event is an acknowledge, so its kind shows which stamp was dropped.
    for (int i = 0; i < 7; ++i)
        emitAt(std::chrono::milliseconds(100 * i), i == 0 ? K::acknowledge : K::milestone);
    ASSERT_EQ(responder.stamps().size(), 6);
    for (const AmbientStamp &stamp : responder.stamps())
        EXPECT_EQ(stamp.kind, K::milestone) << "the first (acknowledge) stamp is the one dropped";
    // The stamps kept are those from 100 ms to 600 ms, and their times are in seconds.
    EXPECT_NEAR(responder.stamps().last().at - responder.stamps().first().at, 0.5, 1e-9);
}

TEST_F(AmbientResponderTest, WindowLengthsFollowTheKind)
{
    struct Case {
        K kind;
        std::chrono::milliseconds length;
    };
    for (const Case &c : { Case { K::milestone, 6500ms }, Case { K::acknowledge, 3000ms } }) {
        // The gap of 20 s keeps the second case clear of the first one's window, so neither
        // extends the other.
        const auto start = clock.now() + 20s;
        emitAt(start, c.kind);
        clock.advanceTo(start + c.length - 1ms);
        EXPECT_TRUE(responder.windowActive());
        clock.advanceTo(start + c.length);
        EXPECT_FALSE(responder.windowActive());
    }
}

TEST_F(AmbientResponderTest, ALaterEventReArmsTheWindow)
{
    emitAt(0ms, K::acknowledge);
    // The window now ends at 2500 + 3000 = 5500 ms.
    emitAt(2500ms, K::acknowledge);
    clock.advanceTo(3000ms); // the first event's wait ends, but it was re-armed
    EXPECT_TRUE(responder.windowActive());
    clock.advanceTo(5500ms);
    EXPECT_FALSE(responder.windowActive());
}

TEST_F(AmbientResponderTest, TheWindowsEndPrunesStampsOlderThanSevenAndAHalfSeconds)
{
    // Two old stamps from an earlier window, then a window that ends 7.5 s and 7.6 s after them.
    emitAt(0ms, K::acknowledge); // pruned: 7.6 s old when the last window ends
    emitAt(100ms, K::acknowledge); // kept: exactly 7.5 s old
    // The second event's window ended at 3100 ms; both stamps are still young enough to stay.
    clock.advanceTo(3200ms);
    ASSERT_FALSE(responder.windowActive());
    ASSERT_EQ(responder.stamps().size(), 2);
    emitAt(4600ms, K::acknowledge);
    // Created after the last event, so it counts only the pruning at 4600 + 3000 = 7600 ms.
    QSignalSpy stampChanges(&responder, &AmbientResponder::stampsChanged);
    clock.advanceTo(7600ms);
    EXPECT_FALSE(responder.windowActive());
    ASSERT_EQ(responder.stamps().size(), 2);
    EXPECT_EQ(stampChanges.size(), 1);
    // The stamps left are from 100 ms and 4600 ms.
    EXPECT_NEAR(responder.stamps().last().at - responder.stamps().first().at, 4.5, 1e-6);
}

TEST_F(AmbientResponderTest, ADestroyedResponderLetsItsPendingWindowEndQuietly)
{
    auto other = std::make_unique<AmbientResponder>(clock);
    other->emit(K::milestone);
    other.reset();
    // Goes past the 6.5 s at which the destroyed responder's window would have ended.
    clock.advance(10s);
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST_F(AmbientResponderTest, TheWindowScaleStretchesEveryWindow)
{
    // With a scale of 2 the 3 s window of an acknowledge lasts 6 s.
    AmbientResponder slow(clock, 2.0);
    slow.emit(K::acknowledge);
    clock.advance(5999ms);
    EXPECT_TRUE(slow.windowActive());
    clock.advance(1ms);
    EXPECT_FALSE(slow.windowActive());
}

} // namespace
} // namespace lexo
