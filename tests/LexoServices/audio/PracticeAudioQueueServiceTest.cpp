// Loading and the transport of the listening queue.
#include "LexoServices/audio/PracticeQueueRig.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using test::PracticeQueueRig;

// Inherits the rig, so that a test uses its queue, player, speech and clock as its own members and
// starts with fresh ones. The table tests build a rig for each row instead, as a queue moved by
// one row would spoil the next.
class PracticeQueueTransportTest : public ::testing::Test, public PracticeQueueRig {
protected:
    void TearDown() override { expectOneItemAtATime(); }
};

TEST_F(PracticeQueueTransportTest, LoadingAnEmptyListEmptiesThePlayerAndStartsNoWatchdog)
{
    load(words(2), config(1, true, 0), std::nullopt, true);
    ASSERT_TRUE(queue.isPlaying());
    ASSERT_EQ(clock.sleeps.size(), 1); // the first load's watchdog

    player.calls.clear();
    load({});
    EXPECT_EQ(player.calls, (QStringList { "pause", "removeAll" }));
    EXPECT_EQ(queue.phase(), PlayerPhase::empty());
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.currentUnitId(), std::nullopt);
    EXPECT_EQ(queue.totalUnits(), 0);
    // Still only the sleep of the first load: the empty one added none.
    EXPECT_EQ(clock.sleeps.size(), 1);
    clock.advance(std::chrono::seconds(2)); // the old watchdog sees another session and ends
    EXPECT_EQ(clock.sleeperCount(), 0);
}

TEST(PracticeQueueLoad, PreparesTheResumeWordsFirstTrackWithoutPlaying)
{
    struct Case {
        std::optional<QString> resume;
        QString track;
        qint64 index;
    };
    // A resume id that is not in the list, such as "gone", starts at the first word, just as no id
    // does. "w2" gives index 1 and so asks for the text "word 2".
    const Case cases[] = {
        { std::nullopt, "w1-en-0", 0 },
        { QStringLiteral("gone"), "w1-en-0", 0 },
        { QStringLiteral("w2"), "w2-en-0", 1 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.track.toStdString());
        PracticeQueueRig rig;
        QSignalSpy phases(&rig.queue, &PracticeAudioQueueService::phaseChanged);
        // Two English plays and a Chinese track for each word, yet only the first track's file is
        // requested: later ones are fetched when their turn comes.
        rig.load(PracticeQueueRig::words(3), PracticeQueueRig::config(2, true, 0), c.resume);
        EXPECT_EQ(rig.queue.phase(), PlayerPhase::ready());
        EXPECT_EQ(phases.count(), 2); // preparing, then ready
        EXPECT_EQ(rig.player.calls, (QStringList { "pause", "removeAll", "enqueue " + c.track }));
        EXPECT_FALSE(rig.queue.isPlaying());
        // The word id is the part of the track name before the first dash: "w2-en-0" gives "w2".
        EXPECT_EQ(rig.queue.currentUnitId(), c.track.section(QLatin1Char('-'), 0, 0));
        EXPECT_EQ(rig.queue.currentIndex(), c.index);
        EXPECT_EQ(rig.queue.totalUnits(), 3);
        EXPECT_EQ(rig.announced, QStringList { c.track.section(QLatin1Char('-'), 0, 0) });
        ASSERT_EQ(rig.speech.requests.size(), 1);
        EXPECT_EQ(rig.speech.requests[0].text, QStringLiteral("word %1").arg(c.index + 1));
        EXPECT_EQ(rig.speech.requests[0].voice, rig.englishVoice);
    }
}

TEST_F(PracticeQueueTransportTest, AutoplayStartsAtTheConfiguredSpeed)
{
    PracticeConfig slow = config(1, false, 0);
    slow.speed = 0.75;
    load(words(2), slow, std::nullopt, true);
    // Unlike a paused load, this one sends no pause first. The rate call sets the speed and starts
    // the sound in one step; enqueue alone leaves the player silent.
    EXPECT_EQ(player.calls, (QStringList { "removeAll", "enqueue w1-en-0", "rate 0.75" }));
    EXPECT_TRUE(queue.isPlaying());
    EXPECT_TRUE(player.isSounding());
}

TEST_F(PracticeQueueTransportTest, AFailedPrepareShowsTheErrorAndTheNextWordRecovers)
{
    // The fake fails by text, so only the first word is refused and the second can still be
    // fetched.
    speech.failing.insert(QStringLiteral("word 1"));
    load(words(3), config(1, false, 0), std::nullopt, true);
    EXPECT_EQ(queue.phase(), PlayerPhase::error(QStringLiteral("音频加载失败")));
    EXPECT_EQ(queue.phaseValue().value("kind").toString(), QStringLiteral("error"));
    EXPECT_EQ(queue.phaseValue().value("message").toString(), QStringLiteral("音频加载失败"));
    EXPECT_FALSE(queue.isPlaying());
    // The cursor stays on the word that failed, which is why next leads to w2 and not back to w1.
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w1"));
    EXPECT_FALSE(player.item());
    EXPECT_TRUE(clock.sleeps.isEmpty()); // nothing plays: no watchdog

    queue.play(); // nothing to play in the error phase
    EXPECT_FALSE(queue.isPlaying());
    // The failed load left the queue not playing although it asked for autoplay, so this step
    // prepares w2 without sounding it.
    queue.next();
    test::settle();
    EXPECT_EQ(queue.phase(), PlayerPhase::ready());
    EXPECT_EQ(player.item(), QStringLiteral("w2-en-0"));
    EXPECT_FALSE(player.isSounding());
}

TEST_F(PracticeQueueTransportTest, PlayActsOnlyWhenReadyAndPauseAlwaysPauses)
{
    queue.play(); // empty
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_TRUE(player.calls.isEmpty());

    // With the answer held back, load runs up to its wait for the file and returns, which lets the
    // test look at the queue in the middle of preparing.
    speech.hold = true;
    QCoro::Task<void> loading = queue.load(words(2), config(1, false, 0), std::nullopt, false);
    EXPECT_EQ(queue.phase(), PlayerPhase::preparingAudio());
    queue.play();
    EXPECT_FALSE(queue.isPlaying());
    queue.pause();
    EXPECT_EQ(player.calls.last(), QStringLiteral("pause"));
    speech.release();
    // The pause did not cancel the paused load: its file was still taken and made the queue ready.
    // A pause during playback's own fetch drops the file instead.
    ASSERT_EQ(queue.phase(), PlayerPhase::ready());

    QSignalSpy playing(&queue, &PracticeAudioQueueService::isPlayingChanged);
    queue.play();
    queue.play();
    EXPECT_TRUE(player.isSounding());
    queue.togglePlayPause();
    queue.pause();
    EXPECT_FALSE(player.isSounding());
    EXPECT_EQ(playing.count(), 2); // on, off: only real changes notify
}

TEST(PracticeQueueSteps, MoveByWholeWordsAndWrapUnlessTheLoopIsOff)
{
    struct Case {
        QueueLoopMode loop;
        QString from;
        int delta;
        std::optional<QString> to;
    };
    // Stepping by hand treats single like queue: from w3 both wrap to w1. Only off stops at the
    // ends, where the step has no target.
    const Case cases[] = {
        { QueueLoopMode::off, "w2", +1, "w3" },
        { QueueLoopMode::off, "w3", +1, std::nullopt },
        { QueueLoopMode::off, "w1", -1, std::nullopt },
        { QueueLoopMode::queue, "w3", +1, "w1" },
        { QueueLoopMode::single, "w3", +1, "w1" },
        { QueueLoopMode::queue, "w1", -1, "w3" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from.toStdString() + (c.delta > 0 ? " next " : " previous ") + std::to_string(int(c.loop)));
        PracticeQueueRig rig;
        rig.load(PracticeQueueRig::words(3), PracticeQueueRig::config(2, true, 0, c.loop), c.from);
        // From within the word's tracks: steps count whole words from the current one.
        rig.queue.play();
        rig.endAndNext();
        // The cursor is on the second English play. For w2 that is index 4, with three tracks to a
        // word; next must then land on w3's first track at 6, not on w2's Chinese one at 5.
        ASSERT_EQ(rig.queue.cursor(), rig.queue.plan().tracks.indexOf(TrackRef { c.from, TrackKind::en, 1 }));
        // Paused so that the step only prepares its target; while playing, a rate call would
        // follow the enqueue in the expected list.
        rig.queue.pause();
        rig.player.calls.clear();
        if (c.delta > 0)
            rig.queue.next();
        else
            rig.queue.previous();
        test::settle();
        // A step past the end with the loop off leaves the player untouched, so the prepared track
        // stays where it was.
        if (!c.to) {
            EXPECT_TRUE(rig.player.calls.isEmpty());
            EXPECT_EQ(rig.queue.currentUnitId(), c.from);
            continue;
        }
        EXPECT_EQ(rig.queue.currentUnitId(), c.to);
        EXPECT_EQ(rig.player.calls, (QStringList { "removeAll", "enqueue " + *c.to + "-en-0" }));
    }
}

TEST_F(PracticeQueueTransportTest, NextPlaysWhilePlayingAndOnlyPreparesWhilePaused)
{
    load(words(3), config(1, true, 0), std::nullopt, true);
    // Held only after the load has finished, so that the fetch started by next is the one left
    // waiting.
    speech.hold = true;
    player.calls.clear();
    queue.next();
    // The cursor moved at once; the old track sounds on until the new file is in.
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w2"));
    EXPECT_EQ(queue.currentIndex(), 1);
    EXPECT_TRUE(player.isSounding());
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0"));
    EXPECT_TRUE(player.calls.isEmpty());
    speech.release();
    EXPECT_EQ(player.calls, (QStringList { "removeAll", "enqueue w2-en-0", "rate 1" }));
    EXPECT_TRUE(player.isSounding());

    queue.pause();
    player.calls.clear();
    // The same replacement as above but without the rate call, since the queue is paused when the
    // file arrives.
    queue.jump(QStringLiteral("w1"));
    speech.release();
    EXPECT_EQ(player.calls, (QStringList { "removeAll", "enqueue w1-en-0" }));
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.phase(), PlayerPhase::ready());

    player.calls.clear();
    // An id that is not in the list is ignored and leaves the prepared word in place.
    queue.jump(QStringLiteral("nobody"));
    test::settle();
    EXPECT_TRUE(player.calls.isEmpty());
}

TEST_F(PracticeQueueTransportTest, OfTwoQuickMovesOnlyTheNewerOnesFileReachesThePlayer)
{
    load(words(3), config(1, false, 0), std::nullopt, true);
    speech.hold = true;
    queue.next();
    queue.next();
    // Request 0 is the load's, 1 is w2's and 2 is w3's. The second move does not wait for the
    // first one's file, so the answers can come back in either order.
    ASSERT_EQ(speech.requests.size(), 3);
    speech.release(2);
    speech.release(1); // the first move's file comes back last
    EXPECT_EQ(player.item(), QStringLiteral("w3-en-0"));
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w3"));
    // Its end is the cursor's, so playback goes on.
    speech.hold = false;
    // w3 is the last word, so going on means wrapping round to w1. Had the late file of w2 upset
    // the match between item and cursor, this end would not move the queue.
    player.end();
    test::settle();
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0"));
}

TEST_F(PracticeQueueTransportTest, AfterStopTheTransportDoesNothing)
{
    load(words(2), config(1, false, 0), QStringLiteral("w2"), true);
    queue.stop();
    EXPECT_EQ(queue.phase(), PlayerPhase::empty());
    EXPECT_FALSE(queue.isPlaying());
    EXPECT_EQ(queue.currentUnitId(), std::nullopt);
    EXPECT_EQ(queue.currentIndex(), 1); // stays
    // The counts outlive the stop while the current word id is cleared, so a total above zero does
    // not mean that there is something to play.
    EXPECT_EQ(queue.totalUnits(), 2);
    EXPECT_FALSE(player.item());
    player.calls.clear();
    queue.next();
    queue.previous();
    queue.play();
    test::settle();
    EXPECT_TRUE(player.calls.isEmpty());
    EXPECT_FALSE(queue.isPlaying());
}

TEST_F(PracticeQueueTransportTest, PausingWhileTheNextFileIsFetchedDropsItAndPlayFetchesAgain)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    speech.hold = true;
    // The end of w1 moves the cursor to w2 and requests its file, which stays held.
    player.end();
    test::settle();
    EXPECT_EQ(queue.currentUnitId(), QStringLiteral("w2")); // moved before the fetch
    ASSERT_EQ(speech.requests.size(), 2);
    queue.pause();
    player.calls.clear();
    speech.release();
    EXPECT_EQ(player.calls, QStringList {}); // the file is dropped; the player keeps its item
    EXPECT_EQ(player.item(), QStringLiteral("w1-en-0"));

    // The player holds the ended item of another track: play starts the track at the cursor.
    queue.play();
    // A third request shows that play did not simply resume the item in the player: the cursor is
    // on w2 while the item is w1's, and the dropped file was not kept.
    ASSERT_EQ(speech.requests.size(), 3);
    speech.release();
    EXPECT_EQ(player.item(), QStringLiteral("w2-en-0"));
    EXPECT_TRUE(player.isSounding());
}

TEST_F(PracticeQueueTransportTest, ChineseTracksUseTheChineseVoiceAndVoicesAreReadAtEachFetch)
{
    // One word gives three tracks here: two English plays, then the Chinese one. Each voice is
    // changed just before the track end that leads to the next fetch, so a voice read once at load
    // would show up as the old id.
    load(words(1), config(2, true, 0), std::nullopt, true);
    englishVoice = QStringLiteral("en-GB-Neural2-A");
    player.end();
    test::settle();
    chineseVoice = QStringLiteral("cmn-CN-Wavenet-B");
    player.end();
    test::settle();
    ASSERT_EQ(speech.requests.size(), 3);
    EXPECT_EQ(speech.requests[0].voice, QStringLiteral("en-US-Neural2-C"));
    EXPECT_EQ(speech.requests[1].voice, QStringLiteral("en-GB-Neural2-A"));
    EXPECT_EQ(speech.requests[2].text, QStringLiteral("词1"));
    EXPECT_EQ(speech.requests[2].voice, QStringLiteral("cmn-CN-Wavenet-B"));
}

TEST_F(PracticeQueueTransportTest, LoadingPausedSilencesWhatPlayedBeforePreparing)
{
    load(words(2), config(1, false, 0), std::nullopt, true);
    speech.hold = true;
    player.calls.clear();
    QCoro::Task<void> loading = queue.load(words(2), config(1, false, 0), QStringLiteral("w2"), false);
    EXPECT_FALSE(queue.isPlaying());
    // The pause comes before the wait for the file; otherwise w1 would sound on through a slow
    // fetch. The old item is removed only when its replacement is there.
    EXPECT_EQ(player.calls, QStringList { "pause" });
    speech.release();
    EXPECT_EQ(player.item(), QStringLiteral("w2-en-0"));
    EXPECT_FALSE(player.isSounding());
    EXPECT_FALSE(queue.isPlaying());
}

TEST_F(PracticeQueueTransportTest, AnOvertakenLoadLeavesTheStateToTheNewerOne)
{
    speech.hold = true;
    QCoro::Task<void> first = queue.load(words(2), config(1, false, 0), std::nullopt, false);
    // Starts while the first load still waits for its file, so two loads are open at once and the
    // newer one is answered first.
    QCoro::Task<void> second = queue.load(words(3), config(1, false, 0), QStringLiteral("w3"), false);
    speech.release(1);
    EXPECT_EQ(player.item(), QStringLiteral("w3-en-0"));
    speech.release(0); // the first load's file arrives late
    EXPECT_EQ(player.item(), QStringLiteral("w3-en-0"));
    // The first load had two words; a total of three shows that its late return brought back
    // neither its list nor its track.
    EXPECT_EQ(queue.totalUnits(), 3);
    EXPECT_TRUE(clock.sleeps.isEmpty()); // both load paused: no watchdog
}

} // namespace
} // namespace lexo
