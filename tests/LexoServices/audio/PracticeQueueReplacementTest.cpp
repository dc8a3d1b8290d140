// Replacing the listening queue's words and changing its settings while it plays.
#include "LexoServices/audio/PracticeQueueRig.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::PracticeQueueRig;

class PracticeQueueReplacementTest : public ::testing::Test, public PracticeQueueRig {
protected:
    void TearDown() override { expectOneItemAtATime(); }

    void replace(QList<PracticeAudioUnit> units) { test::await(queue.replaceUnits(std::move(units))); }
    // The words of `all` without the ones named.
    static QList<PracticeAudioUnit> without(const QList<PracticeAudioUnit> &all, const QStringList &ids)
    {
        QList<PracticeAudioUnit> out;
        for (const PracticeAudioUnit &unit : all) {
            if (!ids.contains(unit.id))
                out.append(unit);
        }
        return out;
    }
};

TEST(PracticeQueueReplacement, RemovingThePlayingWordPlaysTheNextSurvivingOne)
{
    struct Case {
        QueueLoopMode loop;
        QString playing;
        QStringList removed;
        QString next;
    };
    const Case cases[] = {
        { QueueLoopMode::queue, "w2", { "w2", "w3" }, "w4" },
        { QueueLoopMode::off, "w2", { "w2" }, "w3" },
        { QueueLoopMode::off, "w4", { "w4" }, "w1" }, // the last word: the first, whatever the loop
        { QueueLoopMode::queue, "w4", { "w4" }, "w1" },
        { QueueLoopMode::single, "w4", { "w4", "w1" }, "w2" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.playing.toStdString() + " " + c.removed.join(',').toStdString());
        PracticeQueueRig rig;
        const QList<PracticeAudioUnit> all = PracticeQueueRig::words(4);
        rig.load(all, PracticeQueueRig::config(2, true, 0, c.loop), c.playing, true);
        QList<PracticeAudioUnit> rest;
        for (const PracticeAudioUnit &unit : all) {
            if (!c.removed.contains(unit.id))
                rest.append(unit);
        }
        rig.speech.hold = true;
        QCoro::Task<void> replacing = rig.queue.replaceUnits(rest);
        EXPECT_TRUE(rig.player.isSounding()); // the old word sounds until the new file is in
        EXPECT_EQ(rig.queue.currentUnitId(), c.next);
        rig.speech.release();
        EXPECT_EQ(rig.player.starts.last().trackId, QString(c.next + "-en-0"));
        EXPECT_TRUE(rig.queue.isPlaying());
        EXPECT_EQ(rig.queue.totalUnits(), rest.size());
    }
}

TEST_F(PracticeQueueReplacementTest, RemovingAnotherWordLeavesTheSoundAlone)
{
    const QList<PracticeAudioUnit> all = words(3);
    load(all, config(2, true, 0), QStringLiteral("w2"), true);
    endAndNext();
    player.calls.clear();
    replace(without(all, { "w1" }));
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_EQ(queue.currentIndex(), 0);
    EXPECT_EQ(queue.totalUnits(), 2);
    EXPECT_EQ(queue.cursor(), 1); // w2-en-1 in the new plan
    EXPECT_EQ(endAndNext(), (Step { "w2-zh-0", 0 }));
}

TEST_F(PracticeQueueReplacementTest, WhilePausedTheNextSurvivingWordIsOnlyPrepared)
{
    const QList<PracticeAudioUnit> all = words(3);
    load(all, config(1, false, 0), QStringLiteral("w2"));
    player.calls.clear();
    replace(without(all, { "w2" }));
    EXPECT_EQ(player.calls, (QStringList { "removeAll", "enqueue w3-en-0" }));
    EXPECT_FALSE(queue.isPlaying());
}

TEST_F(PracticeQueueReplacementTest, AnEmptyListStopsAndWordsAfterAnEmptyStartLoadPaused)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    replace({});
    EXPECT_EQ(queue.phase(), PlayerPhase::empty());
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_FALSE(player.item());
    EXPECT_EQ(queue.totalUnits(), 0);

    replace(words(3));
    EXPECT_EQ(queue.phase(), PlayerPhase::ready());
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0"));
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.totalUnits(), 3);
}

TEST_F(PracticeQueueReplacementTest, IsIgnoredWhilePreparingAndAfterAFailedLoad)
{
    speech.hold = true;
    QCoro::Task<void> loading = queue.load(words(2), config(1, false, 0), std::nullopt, false);
    replace(words(5));
    EXPECT_EQ(queue.totalUnits(), 2);
    speech.fail();
    ASSERT_EQ(queue.phase().kind(), PlayerPhase::Kind::error);
    replace(words(5));
    EXPECT_EQ(queue.totalUnits(), 2);
    EXPECT_EQ(queue.units().size(), 2);
}

TEST_F(PracticeQueueReplacementTest, FewerRepeatsShrinkThePlanAndRestartTheWord)
{
    load(words(2), config(3, false, 0), std::nullopt, true);
    playOn(2);
    ASSERT_EQ(player.starts.last().trackId, QStringLiteral("w1-en-2"));
    updateAndSettle(config(1, false, 0));
    EXPECT_EQ(queue.plan().count(), 2);
    EXPECT_EQ(player.starts.last().trackId, QStringLiteral("w1-en-0"));
    EXPECT_TRUE(player.isSounding());
}

TEST_F(PracticeQueueReplacementTest, SpeedAppliesAtOnceOnlyWhilePlaying)
{
    load(words(2), config(1, false, 0));
    player.calls.clear();
    PracticeConfig faster = config(1, false, 0);
    faster.speed = 1.25;
    queue.updateConfig(faster);
    EXPECT_TRUE(player.calls.isEmpty());
    queue.play();
    EXPECT_EQ(player.calls, QStringList { "rate 1.25" });
    faster.speed = 0.5;
    queue.updateConfig(faster);
    EXPECT_EQ(player.calls.last(), QStringLiteral("rate 0.5"));
    queue.updateConfig(faster); // unchanged
    EXPECT_EQ(player.calls.size(), 2);
}

TEST_F(PracticeQueueReplacementTest, ChineseAudioTurnedOnAfterStopPreparesTheFirstWord)
{
    load(words(2), config(1, false, 0), QStringLiteral("w2"), true);
    queue.stop();
    updateAndSettle(config(1, true, 0));
    EXPECT_EQ(queue.phase(), PlayerPhase::ready());
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w1"));
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0"));
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.plan().count(), 4);
}

// A pause running when the list changes under the current word: the track due after it is found by
// its id in the new plan, or the cursor moves on in the new plan when it is gone.
TEST(PracticeQueueReplacement, APendingPauseFindsItsTrackInTheNewPlan)
{
    const QList<PracticeAudioUnit> all = PracticeQueueRig::words(3);
    const PracticeAudioUnit inserted { QStringLiteral("w0"), QStringLiteral("word 0"), QString() };
    struct Case {
        QList<PracticeAudioUnit> units;
        QString next;
    };
    const Case cases[] = {
        { { inserted, all[0], all[1], all[2] }, "w2-en-0" }, // moved to another index
        { { all[0], all[2] }, "w3-en-0" }, // gone
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.next.toStdString());
        PracticeQueueRig rig;
        rig.load(all, PracticeQueueRig::config(1, false, 1.0), std::nullopt, true);
        rig.player.end();
        test::settle(); // the 0.4 s pause before w2 runs
        test::await(rig.queue.replaceUnits(c.units));
        rig.clock.advance(std::chrono::milliseconds(400));
        EXPECT_EQ(rig.player.starts.last().trackId, c.next);
        EXPECT_EQ(rig.player.starts.last().at, std::chrono::milliseconds(400));
    }
}

} // namespace
} // namespace lexo
