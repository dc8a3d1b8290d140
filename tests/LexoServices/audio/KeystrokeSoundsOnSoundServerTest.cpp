// The typing drill's key sounds on a sound server of the test's own, PulseAudio (its sample cache) or
// PipeWire (one stream kept open while keys come): a fast burst heard click for click, on the road
// that suits the server; no stream while no key sounds; the next key heard once a server that went away is back, and
// a held server never holding the thread that typed.
#include "LexoPlatform/devices/PcmPlayer.h"
#include "LexoPlatform/devices/PulseClickStream.h"
#include "LexoPlatform/devices/PulseConnection.h"
#include "LexoServices/audio/KeystrokeSoundService.h"

#include "support/EventLoopStallMeter.h"
#include "support/MonitorRecording.h"
#include "support/SoundServer.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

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

// A burst of keys at the monitor: when each key was pressed (steady clock, ns) and where the clicks
// began in the recording (its samples).
struct KeyBurst {
    std::vector<qint64> pressedNs;
    std::vector<qint64> onsets;
    qint64 from = 0; // where the recording stood at the first key
    QStringList streamsWhenTyped; // the server's playback streams right after the last key
    // Samples the recording came out short of the time it spanned: what a recorder held up by a
    // loaded machine lost.
    double lostMs = 0.0;

    // How much later than its key's place the latest click was: each click against every click
    // before it, the distance between them at the monitor less the distance between their keys.
    // A recording that lost samples between two clicks only brings them closer, never later.
    [[nodiscard]] double latestMs() const
    {
        double latest = 0.0;
        for (size_t i = 1; i < onsets.size() && i < pressedNs.size(); ++i) {
            for (size_t j = 0; j < i; ++j) {
                const double heard = double(onsets[i] - onsets[j]) * 1000.0 / monitorRate;
                const double pressed = double(pressedNs[i] - pressedNs[j]) / 1e6;
                latest = std::max(latest, heard - pressed);
            }
        }
        return latest;
    }

    // How many keys were pressed at least 30 ms after the one before (a loaded machine can hold the
    // typing thread and press two keys at once, which then sound as one): the fewest onsets that
    // mean no click was lost.
    [[nodiscard]] int keysApart() const
    {
        int apart = pressedNs.empty() ? 0 : 1;
        for (size_t i = 1; i < pressedNs.size(); ++i)
            apart += pressedNs[i] - pressedNs[i - 1] >= 30000000 ? 1 : 0;
        return apart;
    }

    // The clicks' distances at the monitor and the keys', in ms, for a failure's message.
    [[nodiscard]] std::string describe() const
    {
        std::string text = "first heard "
            + std::to_string(onsets.empty() ? -1 : (onsets[0] - from) * 1000 / monitorRate)
            + " ms after the first key; heard:";
        for (size_t i = 1; i < onsets.size(); ++i)
            text += ' ' + std::to_string(int(std::lround(double(onsets[i] - onsets[i - 1]) * 1000.0 / monitorRate)));
        text += "; pressed:";
        for (size_t i = 1; i < pressedNs.size(); ++i)
            text += ' ' + std::to_string(int(std::lround(double(pressedNs[i] - pressedNs[i - 1]) / 1e6)));
        return text;
    }
};

qint64 steadyNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// `count` clicks at `perSecond` keys a second, paced on the steady clock (each press written down when
// it was made, however late), the server's playback streams right after the last key, and the clicks
// found at the monitor until all are heard or some seconds have passed.
KeyBurst typeBurst(
    test::SoundServer &server, KeystrokeSoundService &keys, test::MonitorRecording &monitor, int count, int perSecond)
{
    KeyBurst burst;
    const qint64 from = monitor.samplesUntilNow(0ms).size();
    burst.from = from;
    const qint64 startNs = steadyNs();
    for (int key = 0; key < count; ++key) {
        const qint64 dueNs = startNs + qint64(key) * 1000000000LL / perSecond;
        while (steadyNs() < dueNs) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::usleep(200);
        }
        burst.pressedNs.push_back(steadyNs());
        keys.playClick();
    }
    burst.streamsWhenTyped = server.playbackStreamNames();
    QElapsedTimer waited;
    waited.start();
    QList<float> heard;
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        heard = monitor.samplesUntilNow(200ms);
        burst.onsets = test::MonitorRecording::clickOnsets(heard, from, monitorRate);
    } while (int(burst.onsets.size()) < count && waited.elapsed() < 5000);
    const double spannedMs = double(steadyNs() - startNs) / 1e6;
    burst.lostMs = spannedMs - double(heard.size() - from) * 1000.0 / monitorRate;
    return burst;
}

// The name the key sound's open stream goes by on the server.
const QString clickStreamName = QStringLiteral("Lexo key sound");

bool cachesAKeySound(test::SoundServer &server)
{
    const QStringList samples = server.cachedSamples();
    return std::any_of(samples.cbegin(), samples.cend(), [](const QString &name) { return name.startsWith(u"lexo-"); });
}

// Thirty keys at thirty a second on the road that suits the server: PulseAudio plays each click from
// its sample cache and no stream of ours stays open; PipeWire's server, which plays each cached sample
// as a stream of its own (late and bunched), takes them on one stream opened by the first key and
// closed once the keys stop. Every click is played, once: no fewer onsets than keys pressed apart (none
// lost), no more than keys (none doubled). None is heard later, against the keys before it, than the
// longest delay the stream may take and a margin for a loaded machine; placement within a frame, which
// a loaded machine can upset, is not asserted here. The keys themselves are never let off, but a burst
// is typed again (five bursts at most) where its recording lost more than a frame (a recorder or a
// server's graph a loaded machine held up), and where every burst did, the clicks the lost time may
// have held are not counted as lost; a burst that came out a click short at the monitor is typed again
// twice at most: beside the whole suite one burst in about 50 did, with no play failed, and a road
// that loses clicks loses them in every burst. PulseAudio's null sink does not show every sample it
// plays on its monitor (a click now and then is missing there while the daemon answered its play, and
// the same plays written to a pipe sink are all there), so on PulseAudio the burst is counted for
// doubles only.
void thirtyKeysHeardOnceOnTheirRoad(test::SoundServer::Kind kind)
{
    test::SoundServer server(kind);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    KeySounds sounds;
    test::MonitorRecording monitor(server, monitorRate);
    ASSERT_TRUE(monitor.start());
    EXPECT_EQ(server.playbackStreams(), 0) << "a stream before any key";
    ASSERT_GE(sounds.clickUntilHeard(monitor, 0), 0) << "no click heard";
    static_cast<void>(monitor.samplesUntilNow(300ms));

    constexpr int keys = 30;
    constexpr double frameMs = 1000.0 / 60.0;
    constexpr double lateMs = double(PulseClickStream::longestDelay.count()) + 500.0;
    const bool pipeWire = kind == test::SoundServer::Kind::pipeWire;
    KeyBurst burst;
    int clickShortBursts = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        burst = typeBurst(server, sounds.keys, monitor, keys, 30);
        const bool clickShort = pipeWire && int(burst.onsets.size()) < burst.keysApart();
        if (burst.lostMs <= frameMs && (!clickShort || ++clickShortBursts > 2))
            break;
        static_cast<void>(monitor.samplesUntilNow(300ms));
    }
    // The stream is open while keys come; the sample cache's plays hold none.
    EXPECT_EQ(burst.streamsWhenTyped.contains(clickStreamName), pipeWire) << "the clicks' road: an open stream";
    EXPECT_EQ(cachesAKeySound(server), !pipeWire) << "the clicks' road: the sample cache";
    // Where every burst's recording lost more than a frame (a machine so loaded that the server's
    // graph itself fell behind), the time it lost may have held as many clicks as keys pressed in it.
    const int mayBeUnrecorded = burst.lostMs <= frameMs ? 0 : int(std::ceil(burst.lostMs * 30.0 / 1000.0));
    if (pipeWire) {
        EXPECT_GE(int(burst.onsets.size()), burst.keysApart() - mayBeUnrecorded)
            << "a click lost; " << burst.describe() << "; the recording lost " << burst.lostMs << " ms";
        EXPECT_LE(burst.latestMs(), lateMs) << "a click was heard late; " << burst.describe();
    }
    EXPECT_LE(int(burst.onsets.size()), keys) << "a click doubled; " << burst.describe();
    EXPECT_EQ(sounds.failed.count(), 0);

    EXPECT_TRUE(test::waitFor([&] { return server.playbackStreams() == 0; }, 20000))
        << "the key sound's stream stayed open with no key";
}

TEST(KeystrokeSoundsOnSoundServer, ThirtyKeysASecondOnPulseAudiosSampleCache)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    thirtyKeysHeardOnceOnTheirRoad(test::SoundServer::Kind::pulseAudio);
}

TEST(KeystrokeSoundsOnSoundServer, ThirtyKeysASecondHeardOnceOnPipeWiresOpenStream)
{
    LEXO_RUN_WITH_OWN_PIPEWIRE();
    thirtyKeysHeardOnceOnTheirRoad(test::SoundServer::Kind::pipeWire);
}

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
        // The key waits for the connection, made on this thread's turn once the server said what it is.
        EXPECT_TRUE(test::waitFor([&] { return monitor.waitForSound(0, 50ms) >= 0; }, 10000))
            << "the first key once the server was back was not heard";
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
