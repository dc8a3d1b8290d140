#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/Mp3Decoder.h"

#include "support/MachineSkip.h"
#include "support/MonitorRecording.h"
#include "support/SoundServer.h"
#include "support/TestData.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>

#include <cmath>
#include <optional>

#include <gtest/gtest.h>

namespace lexo {
namespace {

// CI machines have no sound device: there the player must refuse with an output error (never crash).
// Where a device exists (a desktop, or a PulseAudio null sink), the clip plays to its end once.
TEST(PcmPlayer, PlaysAClipToItsEndOrReportsAMissingOutput)
{
    PcmPlayer player;
    const PcmBuffer clip = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/hello.mp3")));
    player.load(clip);
    int playedBack = 0;
    QObject::connect(&player, &PcmPlaying::playedBack, [&] { ++playedBack; });
    if (!PcmPlayer::outputAvailable()) {
        EXPECT_FALSE(test::SoundServer::isPromised()) << "the test command started a sound server";
        try {
            player.playFromStart();
            ADD_FAILURE() << "played without an output device";
        } catch (const AudioError &error) {
            EXPECT_EQ(error.kind(), AudioError::Kind::noOutputDevice);
        }
        EXPECT_EQ(playedBack, 0);
        return;
    }
    QElapsedTimer timer;
    timer.start();
    player.playFromStart();
    ASSERT_TRUE(test::waitFor([&] { return playedBack > 0; }, int(clip.duration() * 1000) + 5000));
    EXPECT_GE(timer.elapsed(), qint64(clip.duration() * 1000 * 0.5));
    EXPECT_FALSE(test::waitFor([&] { return playedBack > 1; }, 300)); // exactly once
}

TEST(PcmPlayer, StopSilencesWithoutReportingAnEnd)
{
    LEXO_SKIP_WITHOUT_SOUND_OUTPUT(PcmPlayer::outputAvailable());
    PcmPlayer player;
    player.load(Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/tone-440hz-24k.mp3"))));
    int playedBack = 0;
    QObject::connect(&player, &PcmPlaying::playedBack, [&] { ++playedBack; });
    player.playFromStart();
    player.stop();
    EXPECT_FALSE(test::waitFor([&] { return playedBack > 0; }, 1500));
}

// A player on a sound server of the test's own, with its reports counted.
struct PcmPlayerServerRig {
    explicit PcmPlayerServerRig(const QString &clip)
    {
        player.load(Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/") + clip)));
        QObject::connect(&player, &PcmPlaying::started, [this] { ++starts; });
        QObject::connect(&player, &PcmPlaying::playedBack, [this] { ++ends; });
        QObject::connect(&player, &PcmPlaying::playbackFailed, [this](AudioError::Kind reason) {
            ++failures;
            lastFailure = reason;
        });
    }

    // Plays, and says why the play was refused (at once, or by its failure before any end): none
    // when it played to its end.
    std::optional<AudioError::Kind> refusalOfAPlay()
    {
        const int endsBefore = ends;
        const int failuresBefore = failures;
        try {
            player.playFromStart();
        } catch (const AudioError &error) {
            return error.kind();
        }
        EXPECT_TRUE(test::waitFor([&] { return ends > endsBefore || failures > failuresBefore; }, 15000));
        if (failures > failuresBefore)
            return lastFailure;
        return std::nullopt;
    }

    PcmPlayer player;
    int starts = 0;
    int ends = 0;
    int failures = 0;
    AudioError::Kind lastFailure = AudioError::Kind::outputUnavailable;
};

// Twenty clips in a row on one player, each played to its end and heard at the sink. A sink opened
// again for each clip was once given a smaller buffer every time, until it took nothing and never
// ended.
TEST(PcmPlayerOnSoundServer, PlaysTwentyClipsInARowEachToTheSink)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    PcmPlayerServerRig rig(QStringLiteral("blip-660hz-24k.mp3"));
    for (int clip = 1; clip <= 20; ++clip) {
        rig.player.playFromStart();
        ASSERT_TRUE(test::waitFor([&] { return rig.ends + rig.failures == clip; }, 15000))
            << "clip " << clip << " never ended";
    }
    EXPECT_EQ(rig.ends, 20);
    EXPECT_EQ(rig.failures, 0);
    EXPECT_EQ(sound.monitor.burstsUntilNow(), 20);
}

// The end comes once the server has played the clip out, not when the last data was handed over:
// stopping then cut the last tenth of a second.
TEST(PcmPlayerOnSoundServer, PlaysAClipToItsLastSample)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    PcmPlayerServerRig rig(QStringLiteral("stereo-44k.mp3")); // 0.2 s of tone, loud to its end
    for (int clip = 1; clip <= 3; ++clip) {
        rig.player.playFromStart();
        ASSERT_TRUE(test::waitFor([&] { return rig.ends + rig.failures == clip; }, 15000));
    }
    EXPECT_EQ(rig.failures, 0);
    EXPECT_TRUE(test::waitFor([&] { return sound.monitor.audibleSeconds() >= 3 * 0.2 * 0.9; }))
        << sound.monitor.audibleSeconds() << " s heard of 0.6 s";
}

// Clips appended to a play sound in its stream right after one another, the pause asked for as
// silence between them and nothing else: at the sink the second begins exactly where the first ends,
// the third exactly a tenth of a second after the second, and every clip is heard to its last
// sample, the appended ones from their first. Each clip has its own end, reported once the server
// took its last frame. Run twice, the second while the first round's stream still plays out: a play
// sent to that stream once it ran dry lost its first 4.5 ms. (A new stream's own first milliseconds
// can miss the monitor: the sink takes back what it mixed ahead to mix the stream in at once, and
// the recorder already has it.)
TEST(PcmPlayerOnSoundServer, PlaysAppendedClipsWholeAndBackToBackInOneStream)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    test::SampleExactSound sound(24000);
    ASSERT_TRUE(sound.start()) << sound.error.toStdString();
    const PcmBuffer hello = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/hello.mp3")));
    const PcmBuffer blip = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/blip-660hz-24k.mp3")));
    ASSERT_EQ(hello.sampleRate, 24000);
    ASSERT_EQ(blip.sampleRate, 24000);
    PcmPlayerServerRig rig(QStringLiteral("hello.mp3"));
    qint64 from = 0;
    for (int round = 1; round <= 2; ++round) {
        rig.player.playFromStart();
        ASSERT_TRUE(rig.player.append(blip, std::chrono::milliseconds(0)));
        ASSERT_TRUE(rig.player.append(hello, std::chrono::milliseconds(100)));
        ASSERT_TRUE(test::waitFor([&] { return rig.ends + rig.failures == 3 * round; }, 15000));
        EXPECT_FALSE(test::waitFor([&] { return rig.ends > 3 * round; }, 300)); // one end per clip
        EXPECT_EQ(rig.failures, 0);

        const QList<float> heard = sound.monitor.samplesUntilNow();
        const auto first = test::MonitorRecording::locate(heard, hello.samples, from);
        const auto second = test::MonitorRecording::locate(heard, blip.samples, first.start + 1);
        const auto third = test::MonitorRecording::locate(heard, hello.samples, second.start + 1);
        ASSERT_TRUE(first.found && second.found && third.found) << "round " << round;
        EXPECT_EQ(second.start - first.start, hello.frameCount()) << "round " << round;
        EXPECT_EQ(third.start - second.start, blip.frameCount() + 2400) << "round " << round;
        EXPECT_EQ(second.lostAtStart, 0) << "round " << round;
        EXPECT_EQ(third.lostAtStart, 0) << "round " << round;
        for (const auto &clip : { first, second, third })
            EXPECT_EQ(clip.lostAtEnd, 0) << "round " << round;
        from = third.start + 1;
    }
}

// A clip of another format does not join the stream: it is refused and the play goes on as it was.
TEST(PcmPlayerOnSoundServer, RefusesToAppendAClipOfAnotherFormat)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::SoundServer server;
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    PcmPlayerServerRig rig(QStringLiteral("blip-660hz-24k.mp3"));
    const PcmBuffer stereo = Mp3Decoder::decodeFile(test::testDataPath(QStringLiteral("audio/stereo-44k.mp3")));
    EXPECT_FALSE(rig.player.append(stereo, std::chrono::milliseconds(0))) << "nothing plays yet";
    rig.player.playFromStart();
    EXPECT_FALSE(rig.player.append(stereo, std::chrono::milliseconds(0)));
    ASSERT_TRUE(test::waitFor([&] { return rig.ends + rig.failures == 1; }, 15000));
    EXPECT_EQ(rig.ends, 1);
    EXPECT_FALSE(test::waitFor([&] { return rig.ends > 1; }, 300));
}

// The server goes away mid-clip: the clip fails at once, and no end is reported. Once a server
// answers again (here a second daemon standing by at the next address), the next clip plays.
TEST(PcmPlayerOnSoundServer, FailsAClipWhenTheServerGoesAwayAndPlaysOnceOneAnswers)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound(test::HeardSoundServers::Standby::waiting);
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    PcmPlayerServerRig rig(QStringLiteral("tone-440hz-24k.mp3"));

    rig.player.playFromStart();
    ASSERT_TRUE(test::waitFor([&] { return rig.player.playedSeconds() > 0.0; }));
    sound.server.kill();
    EXPECT_TRUE(test::waitFor([&] { return rig.failures == 1; }, 10000));
    EXPECT_EQ(rig.ends, 0);

    // As a user presses play again until it sounds.
    const auto playsThrough = [&] {
        const int reports = rig.ends + rig.failures;
        try {
            rig.player.playFromStart();
        } catch (const AudioError &) {
            return false;
        }
        return test::waitFor([&] { return rig.ends + rig.failures > reports; }, 10000) && rig.ends == 1;
    };
    EXPECT_TRUE(test::waitFor(playsThrough, 30000));
    EXPECT_TRUE(test::waitFor([&] { return sound.monitor.bursts() >= 1; }));
}

// The server goes away after a clip: the next plays fail at once, as a machine without sound does,
// however often they are tried; once a server answers at the same address again, at once or much
// later, the next play is heard. Qt's own output reconnected once, 3 s after it lost its server, and
// never after.
void playsAgainAtTheNextPlayHoweverLongTheServerWasAway(test::SoundServer::Kind kind)
{
    const struct {
        const char *name;
        std::chrono::milliseconds away;
    } absences[]
        = { { "back at once", std::chrono::milliseconds(0) }, { "back after 10 s", std::chrono::seconds(10) } };
    test::SoundServer server(kind);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    PcmPlayerServerRig rig(QStringLiteral("blip-660hz-24k.mp3"));
    int heard = 0;
    // One press, heard as exactly one clip on the sink.
    const auto playHeardOnce = [&] {
        test::SinkMonitor monitor(server);
        ASSERT_TRUE(monitor.start());
        rig.player.playFromStart();
        ASSERT_TRUE(test::waitFor([&] { return rig.ends == heard + 1; }, 15000));
        ++heard;
        EXPECT_EQ(monitor.burstsUntilNow(), 1);
    };
    int refusedLater = 0; // refused by a failure after the play returned, as a server just gone is
    for (const auto &absence : absences) {
        SCOPED_TRACE(absence.name);
        ASSERT_NO_FATAL_FAILURE(playHeardOnce());
        server.kill();
        QElapsedTimer away;
        away.start();
        int refused = 0;
        do {
            const int failuresBefore = rig.failures;
            const std::optional<AudioError::Kind> refusal = rig.refusalOfAPlay();
            EXPECT_EQ(refusal, AudioError::Kind::noOutputDevice) << "played without a server";
            refused += refusal ? 1 : 0;
            refusedLater += rig.failures - failuresBefore;
            // As a user presses again a little later.
            test::waitFor([] { return false; }, 250);
        } while (away.elapsed() < absence.away.count());
        EXPECT_GE(refused, 1);
        ASSERT_TRUE(server.start()) << server.errorString().toStdString();
        ASSERT_NO_FATAL_FAILURE(playHeardOnce());
    }
    EXPECT_EQ(rig.failures, refusedLater) << "a clip failed that had started";
}

TEST(PcmPlayerOnSoundServer, PlaysAgainAtTheNextPlayHoweverLongTheServerWasAway)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    playsAgainAtTheNextPlayHoweverLongTheServerWasAway(test::SoundServer::Kind::pulseAudio);
}

// The same with PipeWire's PulseAudio server, the whole of PipeWire gone and started again as a
// desktop restarts it.
TEST(PcmPlayerOnSoundServer, PlaysAgainAtTheNextPlayHoweverLongPipeWireWasAway)
{
    LEXO_RUN_WITH_OWN_PIPEWIRE();
    playsAgainAtTheNextPlayHoweverLongTheServerWasAway(test::SoundServer::Kind::pipeWire);
}

// Starts `server`, connects this process to it and starts a blip on a new `rig` there.
void playABlipOnTheTestsOwnServer(test::SoundServer &server, std::optional<PcmPlayerServerRig> &rig)
{
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    rig.emplace(QStringLiteral("blip-660hz-24k.mp3"));
    rig->player.playFromStart();
    ASSERT_TRUE(test::waitFor([&] { return rig->starts == 1; }));
}

// A server that holds still takes nothing more: the clip fails once nothing moved for its own length
// and the margin, for a server that does not answer, and no end is reported.
TEST(PcmPlayerOnSoundServer, FailsAClipTheServerStopsTaking)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::SoundServer server;
    std::optional<PcmPlayerServerRig> rig;
    ASSERT_NO_FATAL_FAILURE(playABlipOnTheTestsOwnServer(server, rig));
    server.freeze();
    QElapsedTimer held;
    held.start();
    EXPECT_TRUE(test::waitFor([&] { return rig->failures == 1; }, 30000));
    EXPECT_GE(held.elapsed(), PlaybackStallWatch::margin.count());
    EXPECT_EQ(rig->ends, 0);
    // The server answered nothing either: told as a server that does not answer, not as no output.
    EXPECT_EQ(rig->lastFailure, AudioError::Kind::serverNotResponding);
    server.thaw();
}

// A server that answers but whose sink reads nothing (held still) fails the clip the same way, told
// as an output that plays nothing: the server is there and answering.
TEST(PcmPlayerOnSoundServer, FailsAClipWhoseSinkReadsNothingAsNoOutputWhileTheServerAnswers)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    test::SoundServer server;
    std::optional<PcmPlayerServerRig> rig;
    ASSERT_NO_FATAL_FAILURE(playABlipOnTheTestsOwnServer(server, rig));
    ASSERT_TRUE(server.holdSink(true)) << server.errorString().toStdString();
    EXPECT_TRUE(test::waitFor([&] { return rig->failures == 1; }, 30000));
    EXPECT_EQ(rig->lastFailure, AudioError::Kind::outputUnavailable);
    EXPECT_EQ(rig->ends, 0);
    ASSERT_TRUE(server.holdSink(false)) << server.errorString().toStdString();
}

// A listening round's stream holds two seconds and more ahead of what is heard and asks the server
// for its timing seldom (at its clips' ends and once a second): in the middle of a long clip it still tells how far it
// has been heard (what a pause or a new speed resumes from), and a stop silences it at once rather than letting what
// the server holds play out. Measured at the monitor: what was heard when the position was read, and how much more was
// heard after the stop.
TEST(PcmPlayerOnSoundServer, ARoundsStreamTellsItsPlaceMidClipAndStopsAtOnce)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    constexpr int rate = 24000;
    test::SampleExactSound sound(rate);
    ASSERT_TRUE(sound.start()) << sound.error.toStdString();
    PcmBuffer tone { rate, 1, {} };
    for (int frame = 0; frame < 6 * rate; ++frame)
        tone.samples.append(0.3f * float(std::sin(2.0 * M_PI * 440.0 * frame / rate)));
    PcmPlayer player;
    player.setBufferLength(PcmPlaying::listeningBufferLength);
    player.load(tone);
    player.playFromStart();
    // The stream starts through the event loop, which runs while the monitor is read.
    qint64 start = -1;
    ASSERT_TRUE(test::waitFor([&] {
        return (start = sound.monitor.waitForSound(0, std::chrono::milliseconds(1))) >= 0;
    })) << "the tone was not heard";
    qint64 heardBefore = 0;
    ASSERT_TRUE(test::waitFor([&] {
        heardBefore = sound.monitor.samplesUntilNow(std::chrono::milliseconds(0)).size() - start;
        return heardBefore >= 3 * rate / 2;
    }));
    const double told = player.playedSeconds();
    player.stop();
    // Long enough for what the server held to be heard, had the stop left it there.
    const QList<float> heard = sound.monitor.samplesUntilNow(std::chrono::milliseconds(2500));
    qint64 end = start;
    for (qint64 at = start; at < heard.size(); ++at) {
        if (std::abs(heard[at]) > 0.01f)
            end = at + 1;
    }
    const double heardSeconds = double(end - start) / rate;
    EXPECT_GE(told, double(heardBefore) / rate - 0.1) << "heard " << double(heardBefore) / rate << " s";
    EXPECT_LE(told, heardSeconds + 0.1);
    EXPECT_LT(heardSeconds, told + 1.0) << "the stream held two seconds ahead";
}

} // namespace
} // namespace lexo
