// The typing drill's key sounds on a sound server of the test's own, PulseAudio or PipeWire, played
// from the server's sample cache: every key of a fast burst heard in its place, the next key heard
// once a server that went away is back, and a held server never holding the thread that typed.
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

// Where each click begins in a recording of the sink: a sample louder than `loud` after at least
// `quietBefore` of samples quieter than `quiet` (a click's tail has died away by then, and the next
// click at 30 keys a second has not begun).
QList<qint64> clickOnsets(const QList<float> &recording, qint64 from)
{
    constexpr float loud = 0.02f;
    constexpr float quiet = 0.005f;
    constexpr qint64 quietBefore = monitorRate * 4 / 1000;
    QList<qint64> onsets;
    qint64 quietRun = quietBefore;
    for (qint64 i = from; i < recording.size(); ++i) {
        const float level = std::abs(recording[i]);
        if (level >= quiet && quietRun >= quietBefore) {
            // A click's first samples may be quieter than `loud`: it is one once it grows loud soon.
            const qint64 soon = std::min<qint64>(recording.size(), i + monitorRate * 2 / 1000);
            if (std::any_of(recording.cbegin() + i, recording.cbegin() + soon,
                    [](float sample) { return std::abs(sample) >= loud; }))
                onsets.append(i);
        }
        quietRun = level < quiet ? quietRun + 1 : 0;
    }
    return onsets;
}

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

// Thirty keys at thirty a second: thirty clicks at the sink's monitor, each placed after the one
// before as the keys were pressed, none later than a frame (1/60 s) beyond the earliest. The press
// times are read as the keys go, so a slow machine that presses late moves the clicks with them.
void thirtyKeysASecondAllHeardInTime(test::SoundServer::Kind kind)
{
    test::SoundServer server(kind);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    test::MonitorRecording monitor(server, monitorRate);
    ASSERT_TRUE(monitor.start());
    KeySounds sounds;
    // The first key sends the click to the server; the burst begins once it was heard.
    const qint64 first = sounds.clickUntilHeard(monitor, 0);
    ASSERT_GE(first, 0) << "no click heard";
    const qint64 from = monitor.samplesUntilNow().size();

    constexpr int keys = 30;
    QElapsedTimer clock;
    clock.start();
    QList<qint64> pressedNs;
    for (int key = 0; key < keys; ++key) {
        const qint64 due = qint64(key) * 1000000000 / 30;
        while (clock.nsecsElapsed() < due)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        pressedNs.append(clock.nsecsElapsed());
        sounds.keys.playClick();
    }
    const QList<float> heard = monitor.samplesUntilNow(1000ms);
    EXPECT_EQ(sounds.failed.count(), 0);

    // A loaded machine may press two keys closer together than a click lasts: those sound as one.
    // Each key pressed well after the one before is heard as a click of its own, in its place.
    constexpr qint64 apartNs = 25000000;
    QList<qint64> separatePresses;
    for (int key = 0; key < keys; ++key) {
        if (key == 0 || pressedNs[key] - pressedNs[key - 1] >= apartNs)
            separatePresses.append(pressedNs[key]);
    }
    const QList<qint64> onsets = clickOnsets(heard, from);
    QStringList placed;
    for (const qint64 onset : onsets)
        placed.append(QString::number((onset - onsets.first()) * 1000 / monitorRate));
    QStringList pressed;
    for (const qint64 press : separatePresses)
        pressed.append(QString::number((press - separatePresses.first()) / 1000000));
    ASSERT_EQ(onsets.size(), separatePresses.size())
        << "clicks heard of " << keys << " keys; heard at " << placed.join(QLatin1Char(' ')).toStdString()
        << " ms; pressed at " << pressed.join(QLatin1Char(' ')).toStdString() << " ms";
    // Each click's place less its key's press time, in ns: the same for all, but for how late each was.
    QList<qint64> offsets;
    for (qsizetype click = 0; click < onsets.size(); ++click)
        offsets.append(onsets[click] * 1000000000 / monitorRate - separatePresses[click]);
    const qint64 earliest = *std::min_element(offsets.cbegin(), offsets.cend());
    for (qsizetype click = 0; click < offsets.size(); ++click)
        EXPECT_LE(offsets[click] - earliest, 1000000000 / 60)
            << "click " << click << " late by " << (offsets[click] - earliest) / 1000000 << " ms";
}

TEST(KeystrokeSoundsOnSoundServer, ThirtyKeysASecondAllHeardInTimeOnPulseAudio)
{
    LEXO_RUN_WITH_OWN_PULSEAUDIO();
    thirtyKeysASecondAllHeardInTime(test::SoundServer::Kind::pulseAudio);
}

TEST(KeystrokeSoundsOnSoundServer, ThirtyKeysASecondAllHeardInTimeOnPipeWire)
{
    LEXO_RUN_WITH_OWN_PIPEWIRE();
    thirtyKeysASecondAllHeardInTime(test::SoundServer::Kind::pipeWire);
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
        EXPECT_EQ(sounds.failed.last().first().value<AudioError::Kind>(), AudioError::Kind::noOutputDevice);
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
    EXPECT_LT(longest, 300ms) << "the thread stood still for " << longest.count() << " ms";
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
