// The roads by which the user's presses reach the sound server (a word's pronunciation, a key's click
// and a wrong key's tone), on a server of the test's own, PulseAudio or PipeWire: held still, they
// never hold the thread that pressed.
#include "LexoServices/audio/PronunciationOnSoundServer.h"

#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/PulseConnection.h"
#include "LexoServices/audio/KeystrokeSoundService.h"
#include "support/EventLoopStallMeter.h"
#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using namespace std::chrono_literals;

// The pronunciation player over the real chain (clips from a loopback backend, played through
// libpulse) and the typing drill's key sounds, both on the process's sound server.
struct SoundRoads : test::PronunciationOnSoundServer {
    // One press of a word's pill, until its pronunciation ended (heard, or told as silent).
    bool sayWord()
    {
        playback.speak(QStringLiteral("hello"));
        return test::waitFor([&] { return !playback.playbackPhase().has_value(); }, 15000);
    }

    KeystrokeSoundService keys { [] { return std::make_unique<PcmPlayer>(); } };
    QSignalSpy silenced { &playback, &AudioPlaybackService::outputFailed };
};

// A server held still (SIGSTOP, as a hung server is) for ten seconds while the user types at eight
// keys a second, a wrong key now and then, and presses a word's pill every second: the thread that
// pressed never stops turning for long (a play waited there for the server, 2 s at every press). The
// first silent word is told as a server that does not answer, once it had its time; the words after
// it are told at once, without a wait of their own. Once the server goes on, a word is heard again.
void neverHeldByAHeldServer(test::SoundServer::Kind kind)
{
    test::SoundServer server(kind);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    SoundRoads roads;
    ASSERT_TRUE(roads.sayWord());
    ASSERT_EQ(roads.silenced.count(), 0) << "the word was not heard while the server was there";
    roads.keys.playClick();

    server.freeze();
    test::EventLoopStallMeter stalls;
    stalls.start();
    QElapsedTimer held;
    held.start();
    QList<qint64> toldAfter; // each silent word's time from press to notice, in ms
    for (int key = 0; held.elapsed() < 10000; ++key) {
        if (key % 8 == 0) {
            const int before = int(roads.silenced.count());
            const qint64 pressed = held.elapsed();
            roads.playback.speak(QStringLiteral("hello"));
            // Keys go on while the word waits for its answer.
            while (roads.silenced.count() == before && held.elapsed() - pressed < 5000) {
                roads.keys.playClick();
                test::waitFor([] { return false; }, 125);
            }
            if (roads.silenced.count() > before)
                toldAfter.append(held.elapsed() - pressed);
        }
        if (key % 5 == 0)
            roads.keys.playError();
        else
            roads.keys.playClick();
        test::waitFor([] { return false; }, 125);
    }
    const std::chrono::milliseconds longest = stalls.longest();
    server.thaw();

    // A play that waited for the server held the thread for the whole patience at every press; a
    // loaded machine alone stalls it for some hundred milliseconds now and then.
    EXPECT_LT(longest, PulseConnection::patience / 2) << "the thread stood still for " << longest.count() << " ms";
    ASSERT_GE(toldAfter.size(), 3);
    for (const QList<QVariant> &told : std::as_const(roads.silenced))
        EXPECT_EQ(told.first().value<AudioError::Kind>(), AudioError::Kind::serverNotResponding);
    EXPECT_GE(toldAfter.first(), PulseConnection::patience.count() * 9 / 10) << "told before its time was up";
    for (qsizetype press = 1; press < toldAfter.size(); ++press)
        EXPECT_LT(toldAfter[press], 1000) << "press " << press << " waited again";
    EXPECT_EQ(AudioPlaybackService::noticeOf(AudioError::Kind::serverNotResponding), u"声音服务没有响应");

    // The server goes on: the next presses find it answering again, and the word is heard.
    test::SinkMonitor monitor(server);
    ASSERT_TRUE(monitor.start());
    const auto heard = [&] {
        const qsizetype before = roads.silenced.count();
        return roads.sayWord() && roads.silenced.count() == before;
    };
    EXPECT_TRUE(test::waitFor(heard, 15000));
    EXPECT_GE(monitor.burstsUntilNow(), 1);
}

TEST(SoundServerRoads, NeverHeldByAHeldPulseAudio)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    neverHeldByAHeldServer(test::SoundServer::Kind::pulseAudio);
}

TEST(SoundServerRoads, NeverHeldByAHeldPipeWire)
{
    LEXO_RUN_WITH_OWN_PIPEWIRE();
    neverHeldByAHeldServer(test::SoundServer::Kind::pipeWire);
}

} // namespace
} // namespace lexo
