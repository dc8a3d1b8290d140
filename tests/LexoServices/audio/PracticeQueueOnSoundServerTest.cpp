// The listening queue over the application's whole player chain on a sound server of the test's own
// (PulseAudio where a clip is heard sample for sample), whose sink's monitor shows what was heard.
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/StretchingMediaPlayer.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoServices/audio/AVQueueAudioPlayer.h"
#include "LexoServices/audio/PracticeAudioQueueService.h"
#include "domain/listening/PracticeQueuePlan.h"

#include "support/Await.h"
#include "support/MonitorRecording.h"
#include "support/SoundServer.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

namespace lexo {
namespace {

QCoro::Task<QUrl> soundServerQueueFile(QUrl file)
{
    co_return file;
}

// `count` words of one English play each, every one the same clip, through the real chain on the
// system clock; it notes the word of every clip played to its end and counts the notices that nothing
// can be heard.
struct SoundServerQueueRig {
    SoundServerQueueRig(const QString &clip, int count)
        : file(QUrl::fromLocalFile(test::testDataPath(QStringLiteral("audio/") + clip)))
    {
        // The output as the listening drill's: a round's buffer.
        auto output = std::make_unique<PcmPlayer>();
        output->setBufferLength(PcmPlaying::listeningBufferLength);
        QObject::connect(output.get(), &PcmPlaying::started, [this] { ++outputStarts; });
        auto media = std::make_unique<StretchingMediaPlayer>(std::move(output));
        QObject::connect(media.get(), &MediaPlaying::endOfMedia, [this] { ended.append(queue->currentUnitIdText()); });
        player = std::make_unique<AVQueueAudioPlayer>(std::move(media));
        queue = std::make_unique<PracticeAudioQueueService>(
            *player, [this](QString, QString) { return soundServerQueueFile(file); },
            [this](const QString &text, const QString &) { evicted.append(text); },
            [] { return QStringLiteral("en-US-Neural2-C"); }, [] { return QStringLiteral("cmn-CN-Wavenet-A"); }, clock,
            [](const QString &) {});
        QObject::connect(queue.get(), &PracticeAudioQueueService::outputUnavailable, [this](AudioError::Kind reason) {
            ++notices;
            lastNotice = reason;
        });
        for (int i = 0; i < count; ++i)
            units.append({ QStringLiteral("w%1").arg(i), QStringLiteral("word %1").arg(i), QString() });
        config.includeZhAudio = false; // one play of each word, one after the other without a pause
    }
    ~SoundServerQueueRig() { queue->stop(); }

    // As a user presses play again, after each notice, until a track plays to its end; false when none
    // did within 30 s.
    bool playAgainUntilATrackEnds()
    {
        return test::waitFor(
            [this] {
                if (!queue->isPlaying())
                    queue->play();
                return !ended.isEmpty();
            },
            30000);
    }

    QUrl file;
    MonotonicClock clock;
    std::unique_ptr<AVQueueAudioPlayer> player;
    std::unique_ptr<PracticeAudioQueueService> queue;
    QList<PracticeAudioUnit> units;
    PracticeConfig config;
    QStringList evicted;
    QStringList ended;
    int outputStarts = 0; // streams the server made ready
    int notices = 0;
    AudioError::Kind lastNotice = AudioError::Kind::outputUnavailable;
};

// A round of twenty words at one play each, continuous: every clip plays to its end and reaches the
// sink, and the round ends by itself. The output once fell silent after a few clips while the queue
// went on showing "playing".
TEST(PracticeQueueOnSoundServer, PlaysTwentyTracksInARow)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    SoundServerQueueRig rig(QStringLiteral("blip-660hz-24k.mp3"), 20);
    rig.config.queueLoop = QueueLoopMode::off;

    test::await(rig.queue->load(rig.units, rig.config, std::nullopt, true));
    EXPECT_TRUE(test::waitFor([&] { return !rig.queue->isPlaying(); }, 60000)) << rig.ended.size() << " tracks ended";
    QStringList words;
    for (const PracticeAudioUnit &unit : std::as_const(rig.units))
        words.append(unit.id);
    EXPECT_EQ(rig.ended, words);
    EXPECT_EQ(rig.notices, 0);
    EXPECT_TRUE(rig.evicted.isEmpty());
    EXPECT_EQ(sound.monitor.burstsUntilNow(), 20);
}

// Words played through one stream: at the sink each clip begins exactly the plan's pause after the
// one before ends (none at all when continuous), and none loses a sample at its end, nor at its start
// after the first (whose stream's start the sink mixes in at once, taking back what the recorder
// already has). Each clip was once started on a stream of its own only after the one before had
// ended, 24 ms later at continuous play, its first 7 ms lost.
TEST(PracticeQueueOnSoundServer, PlaysEachClipThePlansPauseAfterTheOneBeforeAndWhole)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    struct Case {
        const char *name;
        int words;
        qint64 repeats;
        double repeatGapSeconds;
    };
    for (const Case &each : { Case { "continuous", 3, 1, 0.0 }, Case { "with a set gap", 2, 2, 0.25 } }) {
        test::SampleExactSound sound(24000);
        ASSERT_TRUE(sound.start()) << sound.error.toStdString();
        SoundServerQueueRig rig(QStringLiteral("hello.mp3"), each.words);
        rig.config.queueLoop = QueueLoopMode::off;
        rig.config.repeatPerWord = each.repeats;
        rig.config.repeatGapSeconds = each.repeatGapSeconds;
        const PracticeQueuePlan plan(rig.units, rig.config);
        const PcmBuffer clip = Mp3Decoder::decodeFile(rig.file.toLocalFile());

        test::await(rig.queue->load(rig.units, rig.config, std::nullopt, true));
        ASSERT_TRUE(test::waitFor([&] { return !rig.queue->isPlaying(); }, 30000)) << each.name;
        EXPECT_EQ(rig.ended.size(), plan.count()) << each.name;
        const QList<float> heard = sound.monitor.samplesUntilNow();
        qint64 from = 0;
        for (qint64 track = 0; track < plan.count(); ++track) {
            const auto placed = test::MonitorRecording::locate(heard, clip.samples, from);
            ASSERT_TRUE(placed.found) << each.name << ", track " << track;
            EXPECT_EQ(placed.lostAtEnd, 0) << each.name << ", track " << track;
            if (track > 0) {
                const qint64 pause = PracticeQueuePlan::gap(plan.tracks[track - 1], plan.tracks[track], rig.config);
                EXPECT_EQ(placed.lostAtStart, 0) << each.name << ", track " << track;
                EXPECT_EQ(placed.start - from + 1, clip.frameCount() + pause * 24) << each.name << ", track " << track;
            }
            from = placed.start + 1;
        }
        rig.queue->stop();
    }
}

// Three words played continuously, and the server reads nothing for a while during the first (its sink
// held still, as a loaded machine holds the server's thread up) while the player goes on asking how far
// it has read: the last two still follow each other without a break and whole. A read index that stood
// still between two of those questions was once taken for the end of a round, and silence padded
// behind the second word put the third about a second late.
TEST(PracticeQueueOnSoundServer, PlaysOnWithoutABreakAfterTheServerStoodStillMidRound)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    test::SampleExactSound sound(24000);
    ASSERT_TRUE(sound.start()) << sound.error.toStdString();
    SoundServerQueueRig rig(QStringLiteral("hello.mp3"), 3);
    rig.config.queueLoop = QueueLoopMode::off;
    const PcmBuffer clip = Mp3Decoder::decodeFile(rig.file.toLocalFile());

    test::await(rig.queue->load(rig.units, rig.config, std::nullopt, true));
    // Held a quarter of a second into the first word (the second is joined within milliseconds of its
    // start), through the first word's end, where the player asks twice or more.
    ASSERT_TRUE(test::waitFor([&] { return rig.outputStarts == 1; }));
    test::waitFor([] { return false; }, 250);
    ASSERT_TRUE(sound.server.holdSink(true)) << sound.server.errorString().toStdString();
    test::waitFor([] { return false; }, 1500);
    ASSERT_TRUE(sound.server.holdSink(false)) << sound.server.errorString().toStdString();
    ASSERT_TRUE(test::waitFor([&] { return !rig.queue->isPlaying(); }, 30000));
    EXPECT_EQ(rig.ended.size(), 3);
    EXPECT_EQ(rig.notices, 0);

    // The last two places of the word in the recording (the first was split by the hold).
    const QList<float> heard = sound.monitor.samplesUntilNow();
    QList<test::MonitorRecording::Placement> places;
    for (auto placed = test::MonitorRecording::locate(heard, clip.samples); placed.found;
         placed = test::MonitorRecording::locate(heard, clip.samples, placed.start + 1))
        places.append(placed);
    ASSERT_GE(places.size(), 2);
    const auto &second = places[places.size() - 2];
    const auto &third = places.back();
    EXPECT_EQ(third.start - second.start, clip.frameCount());
    EXPECT_EQ(second.lostAtEnd, 0);
    EXPECT_EQ(third.lostAtStart, 0);
    EXPECT_EQ(third.lostAtEnd, 0);
}

// The sound server goes away mid-track: within seconds the queue stops showing "playing" and tells
// that nothing can be heard, evicting nothing. Once a server answers, play sounds again. Qt's
// PulseAudio engine reconnects once, 3 s after it lost its server (qt-pitfalls.md): a second daemon
// stands by at the next address, as a server restarted in time would be, so the machine's load cannot
// decide the outcome.
TEST(PracticeQueueOnSoundServer, PausesWithTheNoOutputNoticeWhenTheServerGoesAwayAndPlaysOnceOneAnswers)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound(test::HeardSoundServers::Standby::waiting);
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    SoundServerQueueRig rig(QStringLiteral("tone-440hz-24k.mp3"), 3);

    test::await(rig.queue->load(rig.units, rig.config, std::nullopt, true));
    ASSERT_TRUE(rig.queue->isPlaying());
    // Gone while the track plays (a play still starting when it goes is tried on the standby).
    ASSERT_TRUE(test::waitFor([&] { return rig.outputStarts == 1; }));
    sound.server.kill();
    EXPECT_TRUE(test::waitFor([&] { return !rig.queue->isPlaying(); }, 10000));
    EXPECT_EQ(rig.notices, 1);
    EXPECT_TRUE(rig.ended.isEmpty());
    EXPECT_TRUE(rig.evicted.isEmpty());

    EXPECT_TRUE(rig.playAgainUntilATrackEnds());
    EXPECT_EQ(rig.ended.value(0), QStringLiteral("w0")) << "the lost track plays again";
    EXPECT_TRUE(rig.evicted.isEmpty());
    EXPECT_TRUE(test::waitFor([&] { return sound.monitor.bursts() >= 1; }));
}

// The server holds still mid-track (stopped, as a hung server is): once it took nothing for the clip's
// length and the margin, the queue stops showing "playing" and tells that the server does not answer,
// not that there is no output, evicting nothing. Once the server runs again, play sounds.
TEST(PracticeQueueOnSoundServer, PausesWithTheServerNotAnsweringWhenItHoldsStillAndPlaysOnceItRuns)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    SoundServerQueueRig rig(QStringLiteral("tone-440hz-24k.mp3"), 3);

    test::await(rig.queue->load(rig.units, rig.config, std::nullopt, true));
    ASSERT_TRUE(test::waitFor([&] { return rig.outputStarts == 1; }));
    server.freeze();
    EXPECT_TRUE(test::waitFor([&] { return !rig.queue->isPlaying(); }, 30000));
    EXPECT_EQ(rig.notices, 1);
    EXPECT_EQ(rig.lastNotice, AudioError::Kind::serverNotResponding);
    EXPECT_TRUE(rig.ended.isEmpty());
    EXPECT_TRUE(rig.evicted.isEmpty());

    server.thaw();
    EXPECT_TRUE(rig.playAgainUntilATrackEnds());
    EXPECT_EQ(rig.ended.value(0), QStringLiteral("w0")) << "the held track plays again";
    EXPECT_TRUE(rig.evicted.isEmpty());
}

} // namespace
} // namespace lexo
