// The pronunciation player over the real server speech path: API client against a loopback backend,
// speech cache in a temporary folder, MP3 decoding and loudness levelling; only the sound device and
// the speech engine are fakes.
#include "LexoServices/audio/RemoteTTSFixture.h"

#include "LexoPlatform/DeviceLibrary.h"
#include "LexoPlatform/LoadedSoundOutput.h"
#include "LexoPlatform/Mp3Decoder.h"
#include "LexoPlatform/SoundDevices.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/SpeechSynthesizer.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/TTSService.h"
#include "support/MachineSkip.h"
#include "support/SoundServer.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include "support/WaitFor.h"

#include <QCoro/QCoroTimer>

#include <QDir>
#include <QElapsedTimer>

#include <iostream>

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using PronunciationChainPhase = AudioPlaybackService::PlaybackPhase;

class PronunciationChainTest : public ::testing::Test, public test::RemoteTTSRig {
protected:
    test::FakeSpeechSynthesizer engine;
    TTSService system { engine };
    QList<std::chrono::milliseconds> watchdogs;
    AudioPlaybackService service { defaults, system, [this](ApiClient &client) { return makeRemote(client); },
        [this](std::chrono::milliseconds wait) -> QCoro::Task<void> {
            watchdogs.append(wait);
            co_await QCoro::sleepFor(std::chrono::hours(1));
        } };

    void SetUp() override
    {
        service.configureRemote(apiClient);
        serve(test::audioFixture(QStringLiteral("hello.mp3")));
    }
    [[nodiscard]] int cachedFileCount() const
    {
        return int(QDir(folder.filePath(QStringLiteral("tts"))).entryList(QDir::Files).size());
    }
};

TEST_F(PronunciationChainTest, AWordIsFetchedPlayedAndEndsWithItsClip)
{
    service.speak(QStringLiteral("hello"));
    EXPECT_EQ(service.playbackPhase(), PronunciationChainPhase::loading);
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
    ASSERT_TRUE(output->playing);
    const double duration = double(output->loaded.frameCount()) / output->loaded.sampleRate;
    ASSERT_EQ(watchdogs.size(), 1);
    EXPECT_NEAR(double(watchdogs[0].count()), duration * 1000 + 300, 1.0);

    output->finish();
    EXPECT_FALSE(service.currentUtterance().has_value());
    EXPECT_FALSE(service.playbackPhase().has_value());
    EXPECT_TRUE(engine.said.isEmpty());

    // Consent withdrawn: the cached word still plays from the server voice.
    defaults.setValue(LexoSettingsKeys::aiConsent, false);
    service.speak(QStringLiteral("Hello"));
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
    EXPECT_TRUE(engine.said.isEmpty());
    EXPECT_EQ(server.requestCount(), 1);
}

// The system voice speaks through the same output, so a clip that cannot reach it is not said by
// the system voice either: each such pronunciation ends at once and is reported, for the screen that
// plays it to tell its user, whichever way the output failed.
TEST_F(PronunciationChainTest, WithoutASoundOutputEachPressIsReportedAndNothingElseSpeaks)
{
    const struct {
        const char *failure;
        AudioError error;
    } cases[] = {
        { "no device", AudioError::noOutputDevice() },
        { "server gone", AudioError::outputUnavailable(QStringLiteral("audio sink did not start")) },
    };
    for (const auto &each : cases) {
        SCOPED_TRACE(each.failure);
        output->startError = each.error;
        QSignalSpy missing(&service, &AudioPlaybackService::outputFailed);
        for (int press = 1; press <= 3; ++press) {
            service.speak(QStringLiteral("hello"));
            ASSERT_TRUE(test::waitFor([&] { return missing.count() == press; }));
            EXPECT_FALSE(service.playbackPhase().has_value());
            EXPECT_FALSE(service.currentUtterance().has_value());
        }
        // A word the server's voice cannot give meanwhile is no reason to try the system voice on
        // the same output.
        defaults.setValue(LexoSettingsKeys::aiConsent, false);
        service.speak(QStringLiteral("unheard"));
        ASSERT_TRUE(test::waitFor([&] { return missing.count() == 4; }));
        EXPECT_TRUE(engine.said.isEmpty());
        EXPECT_EQ(cachedFileCount(), 1);
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
    }
    EXPECT_EQ(log.count(QStringLiteral("No audio output device"), QStringLiteral("lexo.app")), 1);

    // Once a clip sounds again, a failure of the server's voice falls back to the system voice again.
    output->startError.reset();
    service.speak(QStringLiteral("hello"));
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
    output->finish();
    defaults.setValue(LexoSettingsKeys::aiConsent, false);
    service.speak(QStringLiteral("other"));
    ASSERT_TRUE(test::waitFor([&] { return engine.said.size() == 1; }));
    EXPECT_EQ(engine.said[0].text, u"other");
}

TEST_F(PronunciationChainTest, WithoutConsentAnUncachedWordUsesTheSystemVoice)
{
    defaults.setValue(LexoSettingsKeys::aiConsent, false);
    service.speak(QStringLiteral("unheard"));
    ASSERT_TRUE(test::waitFor([&] { return !engine.said.isEmpty(); }));
    EXPECT_EQ(server.requestCount(), 0);
    EXPECT_TRUE(log.contains(QStringLiteral("domain.")));
}

} // namespace
} // namespace lexo

namespace lexo {
namespace {

// An installation that lost its sound library: each pronunciation reports that sound cannot play, as
// on a machine without a sound device, and nothing else speaks; nothing crashes.
TEST(PronunciationChainWithoutSoundLibrary, EachSilentWordIsReported)
{
    test::RemoteTTSRig rig;
    rig.serve(test::audioFixture(QStringLiteral("hello.mp3")));
    const test::TempFolder nowhere;
    DeviceLibrary sound(QString::fromLatin1(SoundDevices::fileName), { nowhere.path() });
    test::FakeSpeechSynthesizer engine;
    TTSService system { engine };
    AudioPlaybackService service { rig.defaults, system,
        [&](ApiClient &client) {
            return std::make_shared<RemoteTTSService>(client, rig.defaults,
                std::make_unique<TTSCacheStore>(rig.folder.filePath(QStringLiteral("tts")), LexoRegion::intl),
                rig.cacheWriter,
                std::make_unique<AudioClipPlayer>(rig.defaults, std::make_unique<LoadedSoundOutput>(sound)));
        },
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::hours(1)); } };
    service.configureRemote(rig.apiClient);
    QSignalSpy missing(&service, &AudioPlaybackService::outputFailed);

    for (int time = 1; time <= 2; ++time) {
        service.speak(QStringLiteral("hello"));
        ASSERT_TRUE(test::waitFor([&] { return missing.count() == time; }));
        EXPECT_FALSE(service.playbackPhase().has_value());
    }
    EXPECT_TRUE(engine.said.isEmpty());
    EXPECT_EQ(rig.server.requestCount(), 1) << "the clip was fetched and kept, only the output is missing";
}

// The whole chain on the machine's own sound output. The watchdog never fires: a pronunciation that
// ends, ends with its clip. The system voice is a fake, or the system's own synthesis (libflite).
template <typename Engine> Engine madeEngine()
{
    if constexpr (std::is_same_v<Engine, SpeechSynthesizer>)
        return Engine(std::make_unique<PcmPlayer>(), SpeechDispatcherVoice::Place::none());
    else
        return Engine();
}

template <typename Engine = test::FakeSpeechSynthesizer> struct PronunciationOnDeviceRig : test::RemoteTTSRig {
    explicit PronunciationOnDeviceRig(const QString &clip)
    {
        this->serve(test::audioFixture(clip));
        service.configureRemote(this->apiClient);
    }

    Engine engine = madeEngine<Engine>();
    TTSService system { engine };
    AudioPlaybackService service { defaults, system,
        [this](ApiClient &client) {
            return std::make_shared<RemoteTTSService>(client, defaults,
                std::make_unique<TTSCacheStore>(this->folder.filePath(QStringLiteral("tts")), LexoRegion::intl),
                this->cacheWriter, std::make_unique<AudioClipPlayer>(defaults, std::make_unique<PcmPlayer>()));
        },
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_await QCoro::sleepFor(std::chrono::hours(1)); } };
};

// Where a sound device exists (a desktop, or a PulseAudio null sink), one word goes through the whole
// chain for real and the pronunciation ends with its clip, not with the watchdog.
TEST(PronunciationChainOnDevice, PlaysAWordToTheEndOfItsClip)
{
    LEXO_SKIP_WITHOUT_SOUND_OUTPUT(PcmPlayer::outputAvailable());
    PronunciationOnDeviceRig<> rig(QStringLiteral("hello.mp3"));
    rig.defaults.setValue(LexoSettingsKeys::audioSpeechRate, 0.75);
    AudioPlaybackService &service = rig.service;

    QElapsedTimer timer;
    timer.start();
    service.speak(QStringLiteral("hello"));
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
    const qint64 started = timer.elapsed();
    ASSERT_TRUE(test::waitFor([&] { return !service.playbackPhase().has_value(); }, 10000));
    const qint64 heard = timer.elapsed() - started;
    const double clip = Mp3Decoder::decode(test::audioFixture(QStringLiteral("hello.mp3"))).duration();
    EXPECT_GE(heard, qint64(clip / 0.75 * 1000 * 0.8));
    EXPECT_TRUE(rig.engine.said.isEmpty());
    std::cout << "fetch+decode+start " << started << " ms, played " << heard << " ms for a " << clip
              << " s clip at rate 0.75\n";
}

// A word said ten times in a row, as ten presses of its pill: each time its clip plays to its end and
// reaches the sink. The output once fell silent after the fourth or fifth clip.
TEST(PronunciationChainOnSoundServer, SaysAWordTenTimesInARow)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::SoundServer soundServer;
    ASSERT_TRUE(soundServer.start()) << soundServer.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &soundServer });
    test::SinkMonitor monitor(soundServer);
    ASSERT_TRUE(monitor.start());
    PronunciationOnDeviceRig<> rig(QStringLiteral("blip-660hz-24k.mp3"));
    AudioPlaybackService &service = rig.service;
    for (int time = 1; time <= 10; ++time) {
        service.speak(QStringLiteral("hello"));
        ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
        ASSERT_TRUE(test::waitFor([&] { return !service.playbackPhase().has_value(); }, 15000))
            << "time " << time << " never ended";
    }
    EXPECT_TRUE(rig.engine.said.isEmpty());
    EXPECT_EQ(rig.server.requestCount(), 1);
    EXPECT_EQ(monitor.burstsUntilNow(), 10);
}

// The sound server goes away after one word, with the system's own speech engine behind the chain:
// each later press is reported as a missing output at once and nothing falls back to the system voice,
// whose in-process engine does not survive a server that went away (it crashed within a quarter of a
// second). Once the server is back, the next press is heard; then everything is destroyed cleanly, as
// at quit.
TEST(PronunciationChainOnSoundServer, AfterTheServerWentAwayEachPressIsReportedAndNothingCrashes)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    PronunciationOnDeviceRig<SpeechSynthesizer> rig(QStringLiteral("blip-660hz-24k.mp3"));
    AudioPlaybackService &service = rig.service;
    int systemUtterances = 0;
    QObject::connect(&rig.engine, &SpeechSynthesizing::utteranceEnded, [&] { ++systemUtterances; });
    QSignalSpy missing(&service, &AudioPlaybackService::outputFailed);

    service.speak(QStringLiteral("hello"));
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
    ASSERT_TRUE(test::waitFor([&] { return !service.playbackPhase().has_value(); }, 15000));
    ASSERT_EQ(sound.monitor.burstsUntilNow(), 1);
    sound.server.kill();

    for (int press = 1; press <= 5; ++press) {
        service.speak(QStringLiteral("hello"));
        ASSERT_TRUE(test::waitFor([&] { return missing.count() == press; }, 15000)) << "press " << press;
        EXPECT_FALSE(service.playbackPhase().has_value());
    }
    EXPECT_EQ(systemUtterances, 0);
    EXPECT_EQ(rig.server.requestCount(), 1);

    // The server is back at the same address: the next press is heard.
    ASSERT_TRUE(sound.server.start()) << sound.server.errorString().toStdString();
    test::SinkMonitor monitor(sound.server);
    ASSERT_TRUE(monitor.start());
    service.speak(QStringLiteral("hello"));
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == PronunciationChainPhase::playing; }));
    ASSERT_TRUE(test::waitFor([&] { return !service.playbackPhase().has_value(); }, 15000));
    EXPECT_EQ(monitor.burstsUntilNow(), 1);
    EXPECT_EQ(missing.count(), 5);
    EXPECT_EQ(systemUtterances, 0);
}

} // namespace
} // namespace lexo
