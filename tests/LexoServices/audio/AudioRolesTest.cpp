#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/KeystrokeSoundService.h"

#include "LexoPlatform/SettingsUserDefaults.h"

#include "support/FakePcmOutput.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeKeystrokeSounds.h"
#include "support/fakes/FakeSystemSpeech.h"

#include <gtest/gtest.h>

#include <map>

namespace lexo {
namespace {

using AudioRolesPhase = AudioPlaybackServicing::PlaybackPhase;

// Runs the deliveries queued so far.
void drainEvents()
{
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

// Counts a player's change signals while it exists.
struct ChangeCounter {
    QObject context;
    int utterance = 0;
    int phase = 0;

    explicit ChangeCounter(AudioPlaybackServicing &player)
    {
        QObject::connect(&player, &AudioPlaybackServicing::currentUtteranceChanged, &context, [this] { ++utterance; });
        QObject::connect(&player, &AudioPlaybackServicing::playbackPhaseChanged, &context, [this] { ++phase; });
    }
};

// What every pronunciation player promises a screen, read through the role and its properties as QML
// reads them. `endCurrent` makes the text that is being spoken come to its end.
void expectPlaybackContract(AudioPlaybackServicing &player, const std::function<void()> &endCurrent)
{
    ChangeCounter changes(player);
    ASSERT_EQ(player.currentUtterance(), std::nullopt);

    player.speak(QStringLiteral("hello"));
    EXPECT_EQ(player.currentUtterance(), QStringLiteral("hello"));
    EXPECT_TRUE(player.playbackPhase().has_value());
    EXPECT_EQ(player.property("currentUtterance").toString(), QStringLiteral("hello"));
    EXPECT_EQ(player.property("playbackPhase").toString(), rawValue(*player.playbackPhase()));
    EXPECT_EQ(changes.utterance, 1);
    EXPECT_GE(changes.phase, 1);

    endCurrent();
    ASSERT_TRUE(test::waitFor([&] { return !player.currentUtterance(); }));
    EXPECT_EQ(player.playbackPhase(), std::nullopt);
    EXPECT_EQ(player.property("currentUtterance").toString(), QString());
    EXPECT_EQ(player.property("playbackPhase").toString(), QString());
    EXPECT_EQ(changes.utterance, 2);

    player.speak(QStringLiteral("again"));
    player.stop();
    EXPECT_EQ(player.currentUtterance(), std::nullopt);
    EXPECT_EQ(player.playbackPhase(), std::nullopt);
    EXPECT_EQ(changes.utterance, 4);
}

class SystemPlaybackTest : public ::testing::Test {
protected:
    test::TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    test::FakeSystemSpeech speech;
    // No server speech: every text goes to the system synthesiser.
    AudioPlaybackService service { defaults, speech, [](ApiClient &) { return nullptr; } };
};

TEST_F(SystemPlaybackTest, TheServiceKeepsThePlayerContract)
{
    expectPlaybackContract(service, [this] { speech.finish(); });
    EXPECT_EQ(speech.said.size(), 2);
}

TEST(FakeAudioPlayback, KeepsThePlayerContract)
{
    test::FakeAudioPlayback player;
    expectPlaybackContract(player, [&] { player.finish(); });
    EXPECT_EQ(player.spoken, (QStringList { "hello", "again" }));
    EXPECT_EQ(player.stops, 1);
}

TEST_F(SystemPlaybackTest, ALateEndOfAReplacedUtteranceLeavesTheNewOneSpeaking)
{
    service.speak(QStringLiteral("first"));
    service.speak(QStringLiteral("second"));
    EXPECT_EQ(speech.stops, 1); // the first was still speaking
    ASSERT_EQ(speech.said.size(), 2);
    EXPECT_EQ(speech.said[1].text, QStringLiteral("second"));
    drainEvents();

    // The synthesiser reports the first utterance's end once more, late.
    speech.reportEnd(1);
    drainEvents();
    EXPECT_EQ(service.currentUtterance(), QStringLiteral("second"));
    EXPECT_EQ(service.playbackPhase(), AudioRolesPhase::playing);

    speech.finish();
    ASSERT_TRUE(test::waitFor([&] { return !service.currentUtterance(); }));
}

TEST_F(SystemPlaybackTest, StoppingSilencesTheSystemVoiceOnlyWhileItSpeaks)
{
    service.stop();
    EXPECT_EQ(speech.stops, 0);
    service.speak(QStringLiteral("word"));
    service.stop();
    EXPECT_EQ(speech.stops, 1);
    EXPECT_EQ(speech.currentUtterance(), std::nullopt);
    // A text that is blank once trimmed is never handed to the synthesiser.
    service.speak(QStringLiteral("  "));
    EXPECT_EQ(speech.said.size(), 1);
    EXPECT_EQ(service.currentUtterance(), std::nullopt);
}

// Plays a typing run through the role; `heard` tells what sounded since it was last asked.
void expectKeystrokeContract(KeystrokeSounding &sounds, const std::function<QStringList()> &heard)
{
    // More clicks in a row than a pool of players once held.
    constexpr int clicksInARow = 9;
    sounds.playClick();
    sounds.playError();
    for (int i = 0; i < clicksInARow; ++i)
        sounds.playClick();
    sounds.playError();
    QStringList expected { "click", "error" };
    for (int i = 0; i < clicksInARow; ++i)
        expected.append(QStringLiteral("click"));
    expected.append(QStringLiteral("error"));
    EXPECT_EQ(heard(), expected);
}

TEST(KeystrokeSounds, TheServiceAndTheFakeSoundAlike)
{
    // The real service: which player started tells the sound (the click is the short clip).
    std::vector<test::FakePcmOutput *> made;
    KeystrokeSoundService service([&made]() -> std::unique_ptr<PcmPlaying> {
        auto player = std::make_unique<test::FakePcmOutput>();
        made.push_back(player.get());
        return player;
    });
    ASSERT_FALSE(made.empty());
    QStringList heardFromService;
    std::map<test::FakePcmOutput *, int> starts;
    for (test::FakePcmOutput *p : made)
        starts[p] = p->starts;
    struct Probe final : KeystrokeSounding {
        KeystrokeSounding &inner;
        std::function<void()> after;
        Probe(KeystrokeSounding &sounds, std::function<void()> check)
            : inner(sounds)
            , after(std::move(check))
        {
        }
        void playClick() override
        {
            inner.playClick();
            after();
        }
        void playError() override
        {
            inner.playError();
            after();
        }
    } probe(service, [&] {
        for (test::FakePcmOutput *p : made) {
            if (p->starts != starts[p])
                heardFromService.append(
                    p->loaded.duration() < 0.05 ? QStringLiteral("click") : QStringLiteral("error"));
            starts[p] = p->starts;
        }
    });
    expectKeystrokeContract(probe, [&] { return heardFromService; });

    test::FakeKeystrokeSounds fake;
    expectKeystrokeContract(fake, [&] { return fake.played; });
}

} // namespace
} // namespace lexo
