#include "LexoPlatform/devices/SpeechSynthesizer.h"

#include "LexoPlatform/devices/FliteVoice.h"
#include "LexoPlatform/devices/PcmPlayer.h"
#include "support/FakePcmOutput.h"
#include "support/LogCapture.h"
#include "support/SoundServer.h"
#include "support/SpeechDispatcherDaemon.h"
#include "support/WaitFor.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace lexo {
namespace {

using Place = SpeechDispatcherVoice::Place;

// Texts of the kinds the system voice is given: words (Qt's flite engine once played nothing for
// "house" and for the question) and a sentence.
const QStringList systemVoiceWords = { QStringLiteral("hello"), QStringLiteral("house"), QStringLiteral("word"),
    QStringLiteral("How are you doing today?"), QStringLiteral("pronunciation") };
// A sentence that the system voice speaks for several seconds.
const QString longText = QStringLiteral("The quick brown fox jumps over the lazy dog, and then it runs far away "
                                        "across the quiet green fields until the evening comes.");

// What a synthesiser reported, in order.
struct Utterances {
    explicit Utterances(SpeechSynthesizing &synthesizer)
    {
        QObject::connect(&synthesizer, &SpeechSynthesizing::utteranceEnded, [this](quint64 u) { ended.append(u); });
        QObject::connect(
            &synthesizer, &SpeechSynthesizing::outputUnavailable, [this](quint64 u) { unheard.append(u); });
    }
    [[nodiscard]] bool endedOnce(quint64 utterance) const { return ended.count(utterance) == 1; }
    QList<quint64> ended;
    QList<quint64> unheard;
};

// Seconds heard until now, once what is still on its way to the recorder has come in.
double heardUntilNow(test::SinkMonitor &monitor)
{
    [[maybe_unused]] const int bursts = monitor.burstsUntilNow();
    return monitor.audibleSeconds();
}

// The libflite road on an output without a device: each text reaches the output as its own speech
// (mono, at the voice's rate, beginning with its sound), and the utterance ends with the output's
// report of the clip: played, lost, or refused at the start (then told as unheard).
TEST(SpeechSynthesizer, EachTextPlaysOnTheOutputAndEndsWithIt)
{
    auto device = std::make_unique<test::FakePcmOutput>();
    test::FakePcmOutput &output = *device;
    SpeechSynthesizer synthesizer(std::move(device), Place::none());
    Utterances utterances(synthesizer);
    enum class End { played, lost, refused };
    for (const End end : { End::played, End::lost, End::refused, End::played }) {
        for (const QString &word : systemVoiceWords) {
            SCOPED_TRACE(word.toStdString() + " " + std::to_string(int(end)));
            output.failStart = end == End::refused;
            const int loads = output.loads;
            const quint64 utterance = synthesizer.speak(word, QStringLiteral("en-US"));
            ASSERT_TRUE(test::waitFor([&] { return output.loads > loads; }, 10000)) << "never synthesised";
            EXPECT_EQ(output.loaded.channels, 1);
            EXPECT_EQ(output.loaded.sampleRate, 16000);
            EXPECT_GT(output.loaded.duration(), 0.2);
            const qsizetype firstSound = std::find_if(output.loaded.samples.cbegin(), output.loaded.samples.cend(),
                                             [](float sample) { return std::abs(sample) > 0.003f; })
                - output.loaded.samples.cbegin();
            EXPECT_LE(firstSound, 16000 * FliteVoice::keptLeadingMs / 1000 + 1) << "silence before the word";
            if (end == End::played)
                output.finish();
            else if (end == End::lost)
                output.lose();
            ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(utterance); }));
            EXPECT_EQ(utterances.unheard.contains(utterance), end != End::played);
        }
    }
    EXPECT_FALSE(test::waitFor([&] { return utterances.ended.size() > 4 * systemVoiceWords.size(); }, 300));
    for (const quint64 utterance : std::as_const(utterances.ended))
        EXPECT_TRUE(utterances.endedOnce(utterance)) << utterance;
}

// Whatever the machine offers (a sound output or none), every utterance ends exactly once: spoken,
// replaced, stopped, or unheard.
TEST(SpeechSynthesizer, EveryUtteranceEndsExactlyOnce)
{
    SpeechSynthesizer synthesizer(std::make_unique<PcmPlayer>(), Place::none());
    Utterances utterances(synthesizer);

    const quint64 first = synthesizer.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    const quint64 second = synthesizer.speak(QStringLiteral("world"), QStringLiteral("en-GB"));
    EXPECT_NE(first, second);
    EXPECT_EQ(utterances.ended, QList<quint64> { first }) << "the replaced one ends at once";
    ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(second); }, 20000));
    EXPECT_FALSE(test::waitFor([&] { return utterances.ended.size() > 2; }, 300));
    EXPECT_EQ(utterances.ended, (QList<quint64> { first, second }));

    for (int time = 1; time <= 3; ++time) {
        const quint64 stopped = synthesizer.speak(QStringLiteral("again"), QStringLiteral("en-US"));
        synthesizer.stopSpeaking();
        synthesizer.stopSpeaking();
        EXPECT_EQ(utterances.ended.last(), stopped) << "a stop ends it at once";
        EXPECT_FALSE(test::waitFor([&] { return utterances.ended.count(stopped) > 1; }, 300));
    }
    EXPECT_TRUE(utterances.unheard.isEmpty() || !PcmPlayer::outputAvailable());
}

// Without a sound server each utterance is told as unheard and ends; nothing crashes, and the
// synthesiser goes away at once, as at quit.
TEST(SpeechSynthesizerWithoutSound, EachUtteranceIsToldUnheardAndNothingCrashes)
{
    LEXO_RUN_WITHOUT_SOUND_SERVER();
    auto synthesizer = std::make_unique<SpeechSynthesizer>(std::make_unique<PcmPlayer>(), Place::none());
    Utterances utterances(*synthesizer);
    for (int time = 1; time <= 3; ++time) {
        const quint64 utterance = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(utterance); }, 10000)) << time;
        EXPECT_EQ(utterances.ended.size(), time);
        EXPECT_EQ(utterances.unheard.last(), utterance);
    }
    synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    QElapsedTimer gone;
    gone.start();
    synthesizer.reset();
    EXPECT_LT(gone.elapsed(), 5000);
}

// Every word of the list is heard, twice in a row, and a new word cuts a long text off at once.
void expectEveryWordHeardAndCut(SpeechSynthesizing &synthesizer, test::SinkMonitor &monitor)
{
    Utterances utterances(synthesizer);
    for (int round = 1; round <= 2; ++round) {
        for (const QString &word : systemVoiceWords) {
            SCOPED_TRACE(word.toStdString() + ", round " + std::to_string(round));
            const double before = monitor.audibleSeconds();
            const quint64 utterance = synthesizer.speak(word, QStringLiteral("en-US"));
            ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(utterance); }, 20000));
            EXPECT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > before + 0.1; })) << "not heard";
        }
    }
    for (int time = 1; time <= 3; ++time) {
        SCOPED_TRACE(time);
        const double before = monitor.audibleSeconds();
        const quint64 cut = synthesizer.speak(longText, QStringLiteral("en-US"));
        ASSERT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > before + 0.3; }, 20000)) << "never heard";
        const quint64 word = synthesizer.speak(QStringLiteral("word"), QStringLiteral("en-US"));
        EXPECT_EQ(utterances.ended.last(), cut) << "the long text did not end at once";
        ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(word); }, 20000));
        // The long text lasts several seconds; cut short, only its start and the word are heard.
        EXPECT_LT(heardUntilNow(monitor) - before, 2.5) << "the long text went on after the next one replaced it";
    }
    EXPECT_TRUE(utterances.unheard.isEmpty());
    for (const quint64 utterance : std::as_const(utterances.ended))
        EXPECT_TRUE(utterances.endedOnce(utterance)) << utterance;
}

// Without a speech-dispatcher, the system voice synthesises each word itself and plays it on the
// application's output, on PulseAudio and on PipeWire.
TEST(SpeechSynthesizerOnSoundServer, EveryWordIsHeardAndANewWordCutsTheOld)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    SpeechSynthesizer synthesizer(std::make_unique<PcmPlayer>(), Place::none());
    expectEveryWordHeardAndCut(synthesizer, sound.monitor);
}

TEST(SpeechSynthesizerOnPipeWire, EveryWordIsHeardAndANewWordCutsTheOld)
{
    LEXO_RUN_WITH_OWN_PIPEWIRE();
    test::SoundServer server(test::SoundServer::Kind::pipeWire);
    ASSERT_TRUE(server.start()) << server.errorString().toStdString();
    test::SoundServer::connectThisProcess({ &server });
    test::SinkMonitor monitor(server);
    ASSERT_TRUE(monitor.start());
    SpeechSynthesizer synthesizer(std::make_unique<PcmPlayer>(), Place::none());
    expectEveryWordHeardAndCut(synthesizer, monitor);
}

// The sound server going away in the middle of a text ends that utterance, told as unheard; the
// presses while it is away are told the same; the first one after it is back is heard, at once and
// after a while, as the output connects again.
TEST(SpeechSynthesizerOnSoundServer, SurvivesItsServerAndIsHeardWhenItIsBack)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    SpeechSynthesizer synthesizer(std::make_unique<PcmPlayer>(), Place::none());
    Utterances utterances(synthesizer);
    for (const int backAfterMs : { 0, 3000 }) {
        SCOPED_TRACE(backAfterMs);
        test::SinkMonitor monitor(sound.server);
        ASSERT_TRUE(monitor.start());
        const quint64 interrupted = synthesizer.speak(longText, QStringLiteral("en-US"));
        ASSERT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > 0.2; }, 20000));
        sound.server.kill();
        ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(interrupted); }, 20000));
        EXPECT_TRUE(utterances.unheard.contains(interrupted));
        for (int press = 1; press <= 3; ++press) {
            const quint64 away = synthesizer.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
            ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(away); }, 10000)) << press;
            EXPECT_TRUE(utterances.unheard.contains(away)) << press;
        }
        if (backAfterMs > 0) { // the server stays away a while
            EXPECT_FALSE(test::waitFor([] { return false; }, backAfterMs));
        }
        ASSERT_TRUE(sound.server.start()) << sound.server.errorString().toStdString();
        test::SinkMonitor back(sound.server);
        ASSERT_TRUE(back.start());
        const quint64 heard = synthesizer.speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(heard); }, 20000));
        EXPECT_FALSE(utterances.unheard.contains(heard));
        EXPECT_TRUE(test::waitFor([&] { return back.audibleSeconds() > 0.1; })) << "nothing heard once it was back";
    }
    for (const quint64 utterance : std::as_const(utterances.ended))
        EXPECT_TRUE(utterances.endedOnce(utterance)) << utterance;
}

// Quitting right after a text was given (while it is synthesised), while it is heard, and after the
// server went away in the middle of one: the synthesiser goes at once and nothing is heard after.
TEST(SpeechSynthesizerOnSoundServer, QuitsCleanlyInEachState)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    test::HeardSoundServers sound;
    ASSERT_TRUE(sound.start()) << sound.errorString().toStdString();
    enum class Quit { rightAfterTheText, whileHeard, afterTheServerWentAway };
    for (const Quit quit : { Quit::rightAfterTheText, Quit::whileHeard, Quit::afterTheServerWentAway }) {
        SCOPED_TRACE(int(quit));
        if (quit == Quit::afterTheServerWentAway) {
            ASSERT_TRUE(sound.server.start()) << sound.server.errorString().toStdString();
        }
        test::SinkMonitor monitor(sound.server);
        ASSERT_TRUE(monitor.start());
        auto synthesizer = std::make_unique<SpeechSynthesizer>(std::make_unique<PcmPlayer>(), Place::none());
        synthesizer->speak(longText, QStringLiteral("en-US"));
        if (quit != Quit::rightAfterTheText) {
            ASSERT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > 0.2; }, 20000));
        }
        if (quit == Quit::afterTheServerWentAway) {
            sound.server.kill();
            synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        }
        QElapsedTimer gone;
        gone.start();
        synthesizer.reset();
        EXPECT_LT(gone.elapsed(), 5000);
        if (quit != Quit::afterTheServerWentAway) {
            const double atQuit = heardUntilNow(monitor);
            EXPECT_LT(heardUntilNow(monitor) - atQuit, 0.05) << "heard after the quit";
        }
    }
}

// A sound server of the test's own with its sink recorded, a speech-dispatcher of the test's own
// speaking to it, and the system voice connected to that daemon.
struct SpeechDispatcherRig {
    // What did not start; empty once both run.
    [[nodiscard]] QString start()
    {
        if (!sound.start())
            return sound.errorString();
        return daemon.start() ? QString() : daemon.errorString();
    }
    [[nodiscard]] std::unique_ptr<SpeechSynthesizer> voice() const
    {
        return std::make_unique<SpeechSynthesizer>(std::make_unique<PcmPlayer>(), Place::socket(daemon.socketPath()));
    }

    test::HeardSoundServers sound;
    test::SpeechDispatcherDaemon daemon { sound.server };
};

// Where a speech-dispatcher answers (the test's own, its sound to the test's server), the daemon
// speaks: every word of the list is heard, a new word cancels the one it speaks, quitting in the
// middle of a text silences it, and a daemon that went away leaves the voice to libflite.
TEST(SpeechSynthesizerThroughSpeechDispatcher, EveryWordIsHeardAndANewWordCancelsTheOld)
{
    if (!test::SpeechDispatcherDaemon::isInstalled()) {
        LEXO_SKIP_FOR_THIS_MACHINE() << "speech-dispatcher with espeak-ng is not installed";
    }
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    SpeechDispatcherRig rig;
    const QString failure = rig.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    test::SinkMonitor &monitor = rig.sound.monitor;
    const test::LogCapture log;
    auto synthesizer = rig.voice();
    expectEveryWordHeardAndCut(*synthesizer, monitor);
    EXPECT_EQ(log.count(QStringLiteral("libflite")), 0) << "not spoken by the daemon";

    synthesizer->speak(longText, QStringLiteral("en-GB"));
    ASSERT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > 0.3; }, 20000));
    synthesizer.reset();
    const double atQuit = heardUntilNow(monitor);
    EXPECT_LT(heardUntilNow(monitor) - atQuit, 0.05) << "the daemon spoke on after the quit";

    synthesizer = rig.voice();
    Utterances utterances(*synthesizer);
    const quint64 spoken = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(spoken); }, 20000));
    rig.daemon.kill();
    for (int press = 1; press <= 3; ++press) {
        const double before = monitor.audibleSeconds();
        const quint64 word = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(word); }, 20000)) << press;
        EXPECT_TRUE(test::waitFor([&] { return monitor.audibleSeconds() > before + 0.1; })) << press;
    }
    EXPECT_TRUE(utterances.unheard.isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("The system voice speaks through libflite")), 1);
}

// A daemon that stops answering holds no press and no quit: quitting cuts the connection rather than
// waiting for it.
TEST(SpeechSynthesizerThroughSpeechDispatcher, AStalledDaemonHoldsNoQuit)
{
    if (!test::SpeechDispatcherDaemon::isInstalled()) {
        LEXO_SKIP_FOR_THIS_MACHINE() << "speech-dispatcher with espeak-ng is not installed";
    }
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    SpeechDispatcherRig rig;
    const QString failure = rig.start();
    ASSERT_TRUE(failure.isEmpty()) << failure.toStdString();
    auto synthesizer = rig.voice();
    Utterances utterances(*synthesizer);
    const quint64 spoken = synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
    ASSERT_TRUE(test::waitFor([&] { return utterances.ended.contains(spoken); }, 20000));
    rig.daemon.freeze();
    for (int press = 1; press <= 3; ++press) {
        QElapsedTimer pressed;
        pressed.start();
        synthesizer->speak(QStringLiteral("hello"), QStringLiteral("en-US"));
        EXPECT_LT(pressed.elapsed(), 1000) << "press " << press << " waited for the daemon";
    }
    QElapsedTimer gone;
    gone.start();
    synthesizer.reset();
    EXPECT_LT(gone.elapsed(), SpeechSynthesizer::workerPatience.count() + 3000);
    rig.daemon.thaw();
}

} // namespace
} // namespace lexo
