// The typing drill's key sounds on a sound server of the test's own, PulseAudio or PipeWire, played
// from the server's sample cache: the next key heard once a server that went away is back, and a held
// server never holding the thread that typed.
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/PulseConnection.h"
#include "LexoServices/audio/KeystrokeSoundService.h"

#include "support/EventLoopStallMeter.h"
#include "support/MonitorRecording.h"
#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;

constexpr int monitorRate = 16000;

// The key sounds over the application's player on the process's sound server, their failures counted.
struct KeySounds {
    KeystrokeSoundService keys { [] { return std::make_unique<PcmPlayer>(); } };
    QSignalSpy failed { &keys, &KeystrokeSoundService::outputFailed };

    // Clicks until one is heard at `monitor` after `from`; its place there, or -1.
    qint64 clickUntilHeard(test::MonitorRecording &monitor, qint64 from)
    {
        qint64 heard = -1;
        test::waitFor(
            [&] {
                keys.playClick();
                heard = monitor.waitForSound(from, 300ms);
                return heard >= 0;
            },
            15000);
        return heard;
    }
};

// The server goes away: each key is told as no output, as a pronunciation is. It comes back: the next
// key is heard (its click sent to the new server first). It is held still (SIGSTOP) while the user
// types at eight keys a second: the thread that typed never stands still for long, the keys are told
// as a server that does not answer, and once it goes on a key is heard again.
void theNextKeyHeardOnceTheServerIsBack(test::SoundServer::Kind kind)
{
    test::SoundServer server(kind);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    KeySounds sounds;
    {
        test::MonitorRecording monitor(server, monitorRate);
        ASSERT_TRUE(monitor.start());
        ASSERT_GE(sounds.clickUntilHeard(monitor, 0), 0) << "no click heard";
    }

    server.kill();
    for (int key = 1; key <= 5; ++key) {
        sounds.keys.playClick();
        ASSERT_TRUE(test::waitFor([&] { return sounds.failed.count() == key; }, 10000)) << "key " << key;
        // Told as no output; on a loaded machine the connection's patience can run out before the
        // refused connection is told, and the key is told as a server that does not answer.
        const AudioError::Kind told = sounds.failed.last().first().value<AudioError::Kind>();
        EXPECT_TRUE(told == AudioError::Kind::noOutputDevice || told == AudioError::Kind::serverNotResponding)
            << "key " << key << " told as " << int(told);
    }
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    {
        test::MonitorRecording monitor(server, monitorRate);
        ASSERT_TRUE(monitor.start());
        sounds.keys.playClick();
        EXPECT_GE(monitor.waitForSound(0, 10s), 0) << "the first key once the server was back was not heard";
        EXPECT_EQ(sounds.failed.count(), 5);
    }

    server.freeze();
    test::EventLoopStallMeter stalls;
    stalls.start();
    QElapsedTimer held;
    held.start();
    while (held.elapsed() < 5000) {
        sounds.keys.playClick();
        test::waitFor([] { return false; }, 125);
    }
    const std::chrono::milliseconds longest = stalls.longest();
    server.thaw();
    // A play that waited for the server held the thread for the whole patience at every press; a
    // loaded machine alone stalls it for some hundred milliseconds now and then.
    EXPECT_LT(longest, PulseConnection::patience / 2) << "the thread stood still for " << longest.count() << " ms";
    ASSERT_GT(sounds.failed.count(), 5) << "the held server's keys were not told";
    for (qsizetype told = 5; told < sounds.failed.count(); ++told)
        EXPECT_EQ(sounds.failed[told].first().value<AudioError::Kind>(), AudioError::Kind::serverNotResponding);
    test::MonitorRecording monitor(server, monitorRate);
    ASSERT_TRUE(monitor.start());
    const qint64 from = monitor.samplesUntilNow().size();
    EXPECT_GE(sounds.clickUntilHeard(monitor, from), 0) << "no key heard once the server went on";
}

TEST(KeystrokeSoundsOnSoundServer, TheNextKeyHeardOnceAPulseAudioIsBack)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    theNextKeyHeardOnceTheServerIsBack(test::SoundServer::Kind::pulseAudio);
}

TEST(KeystrokeSoundsOnSoundServer, TheNextKeyHeardOnceAPipeWireIsBack)
{
    LEXO_RUN_WITH_OWN_PIPEWIRE();
    theNextKeyHeardOnceTheServerIsBack(test::SoundServer::Kind::pipeWire);
}

} // namespace
} // namespace lexo
