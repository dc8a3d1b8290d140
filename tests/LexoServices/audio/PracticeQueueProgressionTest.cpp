// Track ends, pauses between tracks, recovery from failed tracks and the stall watchdog.
#include "LexoServices/audio/PracticeQueueRig.h"

#include <QSignalSpy>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::PracticeQueueRig;
using ProgressionStep = PracticeQueueRig::Step;

class PracticeQueueProgressionTest : public ::testing::Test, public PracticeQueueRig {
protected:
    void TearDown() override { expectOneItemAtATime(); }
};

TEST_F(PracticeQueueProgressionTest, OneWordPlaysWithTheRepeatPauseThenTheFixedOnes)
{
    load(words(2), config(2, true, 1.5), std::nullopt, true);
    ASSERT_EQ(player.starts.size(), 1);
    EXPECT_EQ(player.starts[0].trackId, QStringLiteral("w1-en-0"));
    const QList<ProgressionStep> steps = playOn(3);
    EXPECT_EQ(steps,
        (QList<ProgressionStep> {
            { "w1-en-1", 1500 },
            { "w1-zh-0", 250 },
            { "w2-en-0", 400 },
        }));
    // The player rests during each pause.
    EXPECT_EQ(player.calls.count(QStringLiteral("pause")), 3);
    EXPECT_EQ(announced, (QStringList { "w1", "w1", "w1", "w2" }));
}

TEST(PracticeQueuePauses, FollowThePauseSetting)
{
    struct Case {
        double gap;
        QList<ProgressionStep> steps;
    };
    const Case cases[] = {
        { 0.0, { { "w1-en-1", 0 }, { "w1-zh-0", 0 }, { "w2-en-0", 0 } } },
        { 1.2345, { { "w1-en-1", 1235 }, { "w1-zh-0", 250 }, { "w2-en-0", 400 } } },
        { 0.0004, { { "w1-en-1", 0 }, { "w1-zh-0", 250 }, { "w2-en-0", 400 } } }, // 0 ms: no repeat pause
        { std::nan(""), { { "w1-en-1", 0 }, { "w1-zh-0", 0 }, { "w2-en-0", 0 } } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.gap);
        PracticeQueueRig rig;
        rig.load(PracticeQueueRig::words(2), PracticeQueueRig::config(2, true, c.gap), std::nullopt, true);
        QList<ProgressionStep> steps;
        for (int i = 0; i < 3; ++i)
            steps.append(rig.endAndNext());
        EXPECT_EQ(steps, c.steps);
    }
}

TEST_F(PracticeQueueProgressionTest, LoopOffStopsAfterTheLastTrackAndPlayStartsAgainAtTheFirst)
{
    load(words(2), config(1, false, 0, QueueLoopMode::off), std::nullopt, true);
    EXPECT_EQ(playOn(2), (QList<ProgressionStep> { { "w2-en-0", 0 }, {} }));
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.cursor(), 1);
    EXPECT_EQ(queue.phase(), PlayerPhase::ready());
    queue.next(); // nothing after the last word
    test::settle();
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w2"));

    // The player rests on the end of the last file: playing again starts over.
    queue.play();
    test::settle();
    EXPECT_TRUE(queue.isPlaying());
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w1-en-0"));
    EXPECT_TRUE(player.isSounding());
}

TEST_F(PracticeQueueProgressionTest, LoopQueueWrapsToTheFirstWordAfterTheWordPause)
{
    load(words(2), config(1, false, 0.5), std::nullopt, true);
    EXPECT_EQ(playOn(2), (QList<ProgressionStep> { { "w2-en-0", 400 }, { "w1-en-0", 400 } }));
    EXPECT_TRUE(queue.isPlaying());
}

TEST_F(PracticeQueueProgressionTest, LoopSingleRepeatsTheTrackWithTheRepeatPause)
{
    load(words(2), config(1, false, 0.5, QueueLoopMode::single), std::nullopt, true);
    EXPECT_EQ(playOn(2), (QList<ProgressionStep> { { "w1-en-0", 500 }, { "w1-en-0", 500 } }));
    queue.next(); // the user moves on: wraps as loop modes do
    test::settle();
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w2-en-0"));
}

TEST_F(PracticeQueueProgressionTest, EndlessRepeatsKeepToTheWordUntilTheUserMovesOn)
{
    load(words(3), config(-1, true, 0.5), std::nullopt, true);
    EXPECT_EQ(playOn(3), (QList<ProgressionStep> { { "w1-zh-0", 250 }, { "w1-en-0", 0 }, { "w1-zh-0", 250 } }));
    queue.previous(); // the stored loop mode wraps
    test::settle();
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w3-en-0"));
    EXPECT_EQ(playOn(1), (QList<ProgressionStep> { { "w3-zh-0", 250 } }));
}

TEST_F(PracticeQueueProgressionTest, StaleEndsAndEndsWhilePausedChangeNothing)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    player.reportEnd(QStringLiteral("w2-en-0"));
    player.reportEnd(QStringLiteral("garbage"));
    test::settle();
    EXPECT_EQ(player.starts.size(), 1);
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w1"));

    queue.pause();
    player.reportEnd(QStringLiteral("w1-en-0"));
    test::settle();
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w1"));
    EXPECT_EQ(speech.requests.size(), 1);
}

TEST_F(PracticeQueueProgressionTest, PausingDuringAPauseStartsNothingAndPlayGoesOnWithTheDueTrack)
{
    load(words(2), config(2, false, 1.0), std::nullopt, true);
    player.end();
    test::settle();
    clock.advance(std::chrono::milliseconds(300));
    queue.pause();
    clock.advance(std::chrono::seconds(3));
    EXPECT_EQ(player.starts.size(), 1);
    EXPECT_EQ(speech.requests.size(), 1);

    // The player rests on the end of the finished repeat: play goes on with the next one.
    queue.play();
    test::settle();
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w1-en-1"));
    EXPECT_TRUE(player.isSounding());
}

TEST_F(PracticeQueueProgressionTest, NextDuringAPauseDropsThePendingStartAndItsWait)
{
    load(words(3), config(2, false, 3.0), std::nullopt, true);
    player.end();
    test::settle();
    clock.advance(std::chrono::milliseconds(500));
    queue.next();
    test::settle();
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w2-en-0"));
    // The new track's end is handled at once, not after the abandoned 3 s pause.
    EXPECT_EQ(endAndNext(), (ProgressionStep { "w2-en-1", 3000 }));
    clock.advance(std::chrono::seconds(10));
    QStringList started;
    for (const auto &start : player.starts)
        started.append(start.trackId);
    EXPECT_EQ(started, (QStringList { "w1-en-0", "w2-en-0", "w2-en-1" }));
}

TEST_F(PracticeQueueProgressionTest, FailingWordsAreSkippedFourInARowThenPlaybackStops)
{
    load(words(7), config(1, false, 0), std::nullopt, true);
    for (int i = 2; i <= 6; ++i)
        speech.failing.insert(QStringLiteral("word %1").arg(i));
    player.end();
    test::settle();
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.phase(), PlayerPhase::ready());
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w6"));
    EXPECT_EQ(speech.evicted.size(), 5);
    EXPECT_EQ(speech.evicted.first(), QStringLiteral("word 2|en-US-Neural2-C"));
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0")); // nothing else got in

    // Play is possible again; a success resets the count.
    speech.failing.clear();
    queue.play();
    test::settle();
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w6-en-0"));
    speech.failing.insert(QStringLiteral("word 7"));
    speech.failing.insert(QStringLiteral("word 1"));
    player.end();
    test::settle();
    EXPECT_TRUE(queue.isPlaying()); // two failures after a success: skipping on
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w2"));
}

TEST_F(PracticeQueueProgressionTest, APlayerFailureEvictsThatTrackAndSkipsToTheNextWord)
{
    load(words(3), config(2, true, 0), std::nullopt, true);
    playOn(2); // to w1-zh-0
    player.reportFailure(QStringLiteral("w1-zh-0"));
    test::settle();
    EXPECT_EQ(speech.evicted, QStringList { "词1|cmn-CN-Wavenet-A" });
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w2-en-0"));

    queue.pause();
    player.reportFailure(QStringLiteral("w2-en-0")); // not while paused
    player.reportFailure(QStringLiteral("no-track-id"));
    test::settle();
    EXPECT_EQ(speech.evicted.size(), 1);
}

TEST_F(PracticeQueueProgressionTest, TheWatchdogSkipsOnlyAfterThreeWaitingReadingsInARow)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    QSignalSpy buffering(&queue, &PracticeAudioQueueService::isBufferingChanged);
    const auto tick = [&](TimeControlStatus status) {
        player.statusWhilePlaying = status;
        clock.advance(PracticeAudioQueueService::watchdogInterval);
    };
    tick(TimeControlStatus::waitingToPlayAtSpecifiedRate);
    EXPECT_TRUE(queue.isBuffering());
    EXPECT_EQ(buffering.count(), 1);
    tick(TimeControlStatus::waitingToPlayAtSpecifiedRate);
    tick(TimeControlStatus::playing);
    tick(TimeControlStatus::waitingToPlayAtSpecifiedRate);
    tick(TimeControlStatus::waitingToPlayAtSpecifiedRate);
    EXPECT_TRUE(speech.evicted.isEmpty());
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w1"));

    tick(TimeControlStatus::waitingToPlayAtSpecifiedRate);
    EXPECT_EQ(speech.evicted, QStringList { "word 1|en-US-Neural2-C" });
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w2"));
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w2-en-0"));
}

TEST_F(PracticeQueueProgressionTest, WithoutASoundOutputTheWatchdogPausesAndKeepsTheFile)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    QSignalSpy unavailable(&queue, &PracticeAudioQueueService::outputUnavailable);
    player.statusWhilePlaying = TimeControlStatus::waitingToPlayAtSpecifiedRate;
    player.noOutput = true;
    clock.advance(PracticeAudioQueueService::watchdogInterval);
    EXPECT_EQ(unavailable.count(), 1);
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_FALSE(queue.isBuffering());
    EXPECT_TRUE(speech.evicted.isEmpty());
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w1"));
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0"));
    clock.advance(std::chrono::seconds(10));
    EXPECT_EQ(unavailable.count(), 1);
}

// The watchdog reads the player only while playback is on: however playback goes off, once the reading
// already asked for has come no wait is left on the clock and none is asked for later, round after round.
TEST(PracticeQueueWatchdog, RunsOnlyWhilePlaybackIsOn)
{
    using Rig = PracticeQueueRig;
    struct Case {
        const char *name;
        PracticeConfig config;
        // Turns playback on; false when it stays off (the round's start failed).
        std::function<void(Rig &)> play;
        // Turns it off again, as the user or the player does.
        std::function<void(Rig &)> end;
    };
    const auto playLoaded = [](Rig &rig) {
        rig.queue.play();
        test::settle();
    };
    const auto loadPlaying = [](Rig &rig) { rig.load(Rig::words(2), rig.queue.config(), std::nullopt, true); };
    const Case cases[] = {
        { "paused", Rig::config(1, false, 0), playLoaded, [](Rig &rig) { rig.queue.pause(); } },
        { "stopped", Rig::config(1, false, 0), loadPlaying, [](Rig &rig) { rig.queue.stop(); } },
        { "played to the end", Rig::config(1, false, 0, QueueLoopMode::off), playLoaded,
            [](Rig &rig) {
                rig.player.end();
                test::settle();
                rig.player.end();
            } },
        { "no sound output", Rig::config(1, false, 0), playLoaded,
            [](Rig &rig) {
                rig.player.statusWhilePlaying = TimeControlStatus::waitingToPlayAtSpecifiedRate;
                rig.player.noOutput = true;
                rig.clock.advance(PracticeAudioQueueService::watchdogInterval);
                rig.player.statusWhilePlaying = TimeControlStatus::playing;
                rig.player.noOutput = false;
            } },
        { "a new group loaded paused", Rig::config(1, false, 0), playLoaded,
            [](Rig &rig) { rig.load(Rig::words(3), rig.queue.config()); } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        rig.load(Rig::words(2), c.config);
        EXPECT_EQ(rig.clock.sleeperCount(), 0) << "loaded paused";
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            c.play(rig);
            ASSERT_TRUE(rig.queue.isPlaying());
            EXPECT_EQ(rig.clock.sleeperCount(), 1) << "one watchdog while playing";
            rig.clock.advance(PracticeAudioQueueService::watchdogInterval);
            EXPECT_EQ(rig.clock.sleeperCount(), 1) << "it keeps reading";
            c.end(rig);
            test::settle();
            ASSERT_FALSE(rig.queue.isPlaying());
            rig.clock.advance(PracticeAudioQueueService::watchdogInterval);
            const qsizetype asked = rig.clock.sleeps.size();
            EXPECT_EQ(rig.clock.sleeperCount(), 0);
            rig.clock.advance(10 * PracticeAudioQueueService::watchdogInterval);
            EXPECT_EQ(rig.clock.sleeps.size(), asked) << "nothing wakes while nothing plays";
        }
    }
    // A round whose first file fails never turns playback on.
    Rig failing;
    failing.speech.failing.insert(QStringLiteral("word 1"));
    failing.load(Rig::words(2), Rig::config(1, false, 0), std::nullopt, true);
    ASSERT_EQ(failing.queue.phase(), PlayerPhase::error(PracticeAudioQueueService::loadFailedMessage));
    EXPECT_EQ(failing.clock.sleeperCount(), 0);
    EXPECT_TRUE(failing.clock.sleeps.isEmpty());
}

TEST_F(PracticeQueueProgressionTest, AStoppedQueuesWatchdogEnds)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    queue.stop();
    clock.advance(PracticeAudioQueueService::watchdogInterval);
    EXPECT_EQ(clock.sleeperCount(), 0);
}

} // namespace
} // namespace lexo
