/*
 * Checks which speech source AudioPlaybackService uses for a word, and which phases and errors it
 * publishes on the way. With a server client configured a word goes there first, and the system
 * voice steps in when that fails; without one the system voice speaks directly. The fakes hold
 * each server request and each watchdog timer at a gate, so a test decides the order in which
 * answers, clip ends and timeouts arrive. Many cases replace or stop a word and then let its late
 * results come in, which must not touch the current one.
 */
#include "LexoServices/audio/AudioPlaybackService.h"

#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "LexoServices/audio/TTSService.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include "support/Await.h"
#include "support/LogCapture.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <coroutine>
#include <utility>

namespace lexo {
namespace {

using Phase = AudioPlaybackService::PlaybackPhase;

// What a fake's coroutine waits on until the test opens it. The waiter resumes from the event loop,
// as a real reply would, so settling the loop runs it.
class Gate {
public:
    void open()
    {
        m_open = true;
        // The waiter is taken out as it is scheduled, so opening the gate twice resumes the
        // coroutine only once; a second resume of the same handle would be undefined behaviour.
        if (const std::coroutine_handle<> waiter = std::exchange(m_waiter, {}))
            QTimer::singleShot(0, QCoreApplication::instance(), [waiter] { waiter.resume(); });
    }
    [[nodiscard]] bool isOpen() const { return m_open; }

    // A gate opened before anyone waits lets the coroutine run straight through. There is room for
    // one waiter: a second would overwrite the first, which would then never resume. The awaiter
    // refers to the gate, so the gate must outlive the wait.
    auto operator co_await()
    {
        struct Awaiter {
            Gate &gate;
            bool await_ready() const noexcept { return gate.m_open; }
            void await_suspend(std::coroutine_handle<> handle) noexcept { gate.m_waiter = handle; }
            void await_resume() const noexcept { }
        };
        return Awaiter { *this };
    }

private:
    bool m_open = false;
    std::coroutine_handle<> m_waiter;
};

// Server speech whose every request waits until the test answers it.
class FakeRemote final : public RemoteTTSServicing {
public:
    // One request and its answer. The test sets the outcome through succeed or fail, and speak
    // picks it up when the gate opens; exactly one of duration and error should be set.
    struct Call {
        QString text;
        Accent accent;
        Gender gender;
        CancellationToken cancellation;
        std::function<void()> onFinished; // bound when the request started, as the real client does
        std::optional<double> duration;
        std::unique_ptr<LexoError> error;
        Gate answered;

        void succeed(double seconds)
        {
            duration = seconds;
            answered.open();
        }
        void fail(const LexoError &failure)
        {
            // The call keeps its own copy, because the failure is often a temporary that is gone
            // before the coroutine resumes.
            error = failure.clone();
            answered.open();
        }
    };

    void setOnPlaybackFinished(std::function<void()> onPlaybackFinished) override
    {
        m_onPlaybackFinished = std::move(onPlaybackFinished);
    }
    QCoro::Task<double> speak(QString text, Accent accent, Gender gender, CancellationToken cancellation) override
    {
        // Shared between the test's list and the coroutine, so the gate lives as long as either
        // needs it. The callback is copied here, which lets a test fire the end of an old clip
        // after a newer request has begun.
        auto call = std::make_shared<Call>(Call { text, accent, gender, cancellation, m_onPlaybackFinished });
        calls.append(call);
        // The fake does not react to the cancellation token. A cancelled request can therefore
        // still be answered, which is how the tests produce late results.
        co_await call->answered;
        if (call->error)
            call->error->raise();
        // Only succeed and fail open this gate, and fail has already thrown above, so the duration
        // is set here.
        co_return *call->duration;
    }
    QCoro::Task<QUrl> ensureCached(QString text, QString voice) override
    {
        // Recorded as text|voice, so one string shows both arguments; evict uses the same form.
        cachedRequests.append(text + u'|' + voice);
        co_return QUrl::fromLocalFile(QStringLiteral("/cache/") + text + QStringLiteral(".mp3"));
    }
    void evict(const QString &text, const QString &voice) override { evicted.append(text + u'|' + voice); }
    void stopClip() override { ++clipStops; }

    QList<std::shared_ptr<Call>> calls;
    QStringList cachedRequests;
    QStringList evicted;
    int clipStops = 0;

private:
    std::function<void()> m_onPlaybackFinished;
};

// A watchdog clock the test moves by hand.
struct ManualSleep {
    struct Wait {
        std::chrono::milliseconds duration;
        Gate released;
    };
    QList<std::shared_ptr<Wait>> waits;

    // The returned function refers to this object, so the clock must outlive the service that
    // calls it.
    AudioPlaybackService::Sleep function()
    {
        return [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            auto wait = std::make_shared<Wait>(Wait { duration });
            // The wait is listed before the coroutine suspends, so a test can see the requested
            // duration and later release it by index.
            waits.append(wait);
            co_await wait->released;
        };
    }
};

class AudioPlaybackServiceTest : public ::testing::Test {
protected:
    test::TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    test::FakeSpeechSynthesizer engine;
    TTSService system { engine };
    ManualSleep clock;
    QList<std::shared_ptr<FakeRemote>> remotes;
    test::LogCapture log;
    // Built from the members above, so they have to be declared before it. The factory keeps each
    // fake it makes in remotes, which gives the tests access to what the service talks to.
    AudioPlaybackService service { defaults, system,
        [this](ApiClient &) {
            auto remote = std::make_shared<FakeRemote>();
            remotes.append(remote);
            return std::shared_ptr<RemoteTTSServicing>(remote);
        },
        clock.function() };
    QList<std::optional<Phase>> phases; // every published phase, in order

    void SetUp() override
    {
        // The signal is taken as a notice only; the phase is read from the service at that moment,
        // and an empty value stands for idle.
        QObject::connect(
            &service, &AudioPlaybackService::playbackPhaseChanged, [this] { phases.append(service.playbackPhase()); });
    }

    // The factory ignores the client; no request is ever sent through it.
    void configureRemote() { service.configureRemote(apiClient); }

    test::FakeHeaderInjector injector;
    ApiClient apiClient { QUrl(QStringLiteral("http://127.0.0.1:9")), injector, ApiClient::makeShortSession() };
    // The fake from the latest configuration. Valid only after configureRemote, since the list is
    // empty before.
    FakeRemote &remote() { return *remotes.last(); }
    // Both must be cleared: a leftover utterance or phase alone does not count as idle.
    bool idle() const { return !service.currentUtterance() && !service.playbackPhase(); }
};

TEST_F(AudioPlaybackServiceTest, WithoutAServerClientTheSystemSpeaksAtOnce)
{
    defaults.setValue(LexoSettingsKeys::audioAccent, QStringLiteral("en-AU"));
    service.speak(QStringLiteral(" Hello "));
    EXPECT_EQ(service.currentUtterance(), QStringLiteral(" Hello ")); // exactly as passed
    EXPECT_EQ(service.playbackPhase(), Phase::playing);
    ASSERT_EQ(engine.said.size(), 1);
    EXPECT_EQ(engine.said[0].text, u" Hello ");
    EXPECT_EQ(engine.said[0].language, u"en-US"); // no Australian system voice
    EXPECT_EQ(service.playbackPhaseText(), u"playing");

    engine.finishSpeaking();
    EXPECT_TRUE(test::waitFor([&] { return idle(); }));
    // Even the direct system path passes through loading first, and the end is published as an
    // empty phase.
    EXPECT_EQ(phases, (QList<std::optional<Phase>> { Phase::loading, Phase::playing, std::nullopt }));

    // Caching needs the server client, so without one the call must throw instead of quietly
    // returning a URL.
    EXPECT_TRUE(test::errorOf<RemoteTTSError>([&] {
        test::await(service.ensureCached(QStringLiteral("w"), QStringLiteral("v")));
    }).has_value());
    service.evictCache(QStringLiteral("w"), QStringLiteral("v")); // nothing to do, no crash
}

TEST_F(AudioPlaybackServiceTest, ReadsAccentAndGenderFromTheSettings)
{
    configureRemote();
    // Values must match exactly: Male with a capital falls back to female, and the unknown fr-FR
    // falls back to en-US, each without affecting the other setting.
    const struct {
        std::optional<QString> accent;
        std::optional<QString> gender;
        Accent expectedAccent;
        Gender expectedGender;
    } cases[] = {
        { std::nullopt, std::nullopt, Accent::enUS, Gender::female },
        { QStringLiteral("en-AU"), QStringLiteral("male"), Accent::enAU, Gender::male },
        { QStringLiteral("en-GB"), QStringLiteral("Male"), Accent::enGB, Gender::female },
        { QStringLiteral("fr-FR"), QStringLiteral("female"), Accent::enUS, Gender::female },
    };
    for (const auto &c : cases) {
        for (const auto &[key, value] : { std::pair { LexoSettingsKeys::audioAccent, c.accent },
                 std::pair { LexoSettingsKeys::audioGender, c.gender } }) {
            // An absent value removes the key, or the previous row's setting would leak into this
            // one.
            if (value)
                defaults.setValue(key, *value);
            else
                defaults.removeValue(key);
        }
        service.speak(QStringLiteral("word"));
        EXPECT_EQ(remote().calls.last()->accent, c.expectedAccent);
        EXPECT_EQ(remote().calls.last()->gender, c.expectedGender);
    }
}

TEST_F(AudioPlaybackServiceTest, AServerClipPlaysUntilItEnds)
{
    configureRemote();
    service.speak(QStringLiteral("word"));
    EXPECT_EQ(service.playbackPhase(), Phase::loading);
    EXPECT_EQ(remote().clipStops, 1); // whatever sounded is silenced first
    remote().calls[0]->succeed(1.2);
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == Phase::playing; }));
    ASSERT_EQ(clock.waits.size(), 1);
    // 1.2 s plus 0.3 s of grace makes 1500 ms.
    EXPECT_EQ(clock.waits[0]->duration, std::chrono::milliseconds(1500)); // duration + 0.3 s
    // The end of the clip is handled inside the callback, so the service is idle without a pass of
    // the event loop.
    remote().calls[0]->onFinished();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(engine.said.isEmpty());
}

TEST_F(AudioPlaybackServiceTest, OnlyTheSecondOfTwoQuickRequestsReachesPlaying)
{
    configureRemote();
    service.speak(QStringLiteral("first"));
    service.speak(QStringLiteral("second"));
    ASSERT_EQ(remote().calls.size(), 2);
    // Replacing a word cancels its request, but the answer may still come; the lines below send it
    // anyway.
    EXPECT_TRUE(remote().calls[0]->cancellation.isCancelled());
    remote().calls[1]->succeed(0.8);
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == Phase::playing; }));
    remote().calls[0]->succeed(2.0); // the first one's outcome arrives late
    test::settle();
    remote().calls[0]->onFinished(); // and so does the end of its clip
    EXPECT_EQ(service.currentUtterance(), QStringLiteral("second"));
    EXPECT_EQ(service.playbackPhase(), Phase::playing);
    // One wait only: the late success of the first word must not start a watchdog of its own.
    EXPECT_EQ(clock.waits.size(), 1);
    // The second word began while the phase was already loading, so loading is published once.
    EXPECT_EQ(phases, (QList<std::optional<Phase>> { Phase::loading, Phase::playing }));

    // The same with the first one failing: no fallback speech for it.
    service.speak(QStringLiteral("third"));
    service.speak(QStringLiteral("fourth"));
    // Index 2 is the third word, already replaced by the fourth. Its failure must neither speak
    // nor log a fallback, and the fourth is still unanswered, hence loading at the end.
    remote().calls[2]->fail(NetworkError::timeout());
    test::settle();
    EXPECT_TRUE(engine.said.isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("Remote TTS 回落系统")), 0);
    EXPECT_EQ(service.playbackPhase(), Phase::loading);
}

TEST_F(AudioPlaybackServiceTest, AnOldClipEndingWhileTheNextWordLoadsDoesNotEndIt)
{
    configureRemote();
    service.speak(QStringLiteral("first"));
    remote().calls[0]->succeed(0.5);
    ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == Phase::playing; }));
    service.speak(QStringLiteral("second"));
    // This callback was bound when the first word started. Taking it for the second word would
    // turn the service idle before that word had played.
    remote().calls[0]->onFinished();
    EXPECT_EQ(service.currentUtterance(), QStringLiteral("second"));
    EXPECT_EQ(service.playbackPhase(), Phase::loading);
}

TEST_F(AudioPlaybackServiceTest, AServerFailureFallsBackToTheSystemVoiceOnce)
{
    configureRemote();
    defaults.setValue(LexoSettingsKeys::audioAccent, QStringLiteral("en-GB"));
    service.speak(QStringLiteral("colour"));
    remote().calls[0]->fail(RemoteTTSError::emptyAudio());
    // The fallback runs when the failed request's coroutine resumes from the event loop, so it has
    // to be waited for.
    ASSERT_TRUE(test::waitFor([&] { return !engine.said.isEmpty(); }));
    EXPECT_EQ(engine.said[0].text, u"colour");
    // The fallback keeps the accent from the settings.
    EXPECT_EQ(engine.said[0].language, u"en-GB");
    EXPECT_EQ(service.playbackPhase(), Phase::playing);
    const auto lines = log.entries(QStringLiteral("lexo.app"));
    // One failure gives one log line, and the line carries the error's code.
    ASSERT_EQ(log.count(QStringLiteral("Remote TTS 回落系统语音 · ")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("tts.empty_audio")));

    engine.finishSpeaking();
    EXPECT_TRUE(test::waitFor([&] { return idle(); }));
}

TEST_F(AudioPlaybackServiceTest, TheWatchdogEndsAClipWhoseEndNeverCame)
{
    configureRemote();
    // Zero, a negative number and NaN give no usable end time. The clip still counts as playing,
    // but no timer is started that could cut it off at once.
    for (const double duration : { 0.0, -1.0, std::nan("") }) {
        service.speak(QStringLiteral("word"));
        remote().calls.last()->succeed(duration);
        ASSERT_TRUE(test::waitFor([&] { return service.playbackPhase() == Phase::playing; }));
        EXPECT_TRUE(clock.waits.isEmpty()) << duration; // no watchdog for no duration
    }

    service.speak(QStringLiteral("word"));
    remote().calls.last()->succeed(0.7);
    ASSERT_TRUE(test::waitFor([&] { return clock.waits.size() == 1; }));
    // 0.7 s plus the 0.3 s of grace makes 1000 ms.
    EXPECT_EQ(clock.waits[0]->duration, std::chrono::milliseconds(1000));
    // The clip's own end is never reported here; the released timer alone has to bring the service
    // back to idle.
    clock.waits[0]->released.open();
    EXPECT_TRUE(test::waitFor([&] { return idle(); }));

    // A watchdog of a replaced request does nothing.
    service.speak(QStringLiteral("one"));
    remote().calls.last()->succeed(1.0);
    ASSERT_TRUE(test::waitFor([&] { return clock.waits.size() == 2; }));
    service.speak(QStringLiteral("two"));
    // Index 1 is the timer of the replaced word. Releasing it now must leave the new word alone.
    clock.waits[1]->released.open();
    test::settle();
    EXPECT_EQ(service.currentUtterance(), QStringLiteral("two"));
}

TEST_F(AudioPlaybackServiceTest, StopWhileLoadingIgnoresWhateverComesBack)
{
    configureRemote();
    service.speak(QStringLiteral("word"));
    service.stop();
    EXPECT_TRUE(idle());
    // One stop came from speak, which silences earlier sound, and one from stop itself.
    EXPECT_EQ(remote().clipStops, 2);
    EXPECT_TRUE(remote().calls[0]->cancellation.isCancelled());
    // A failure normally starts the system voice. After a stop it must not, or a word would sound
    // that the user has already silenced.
    remote().calls[0]->fail(NetworkError::noConnection());
    test::settle();
    EXPECT_TRUE(idle());
    EXPECT_TRUE(engine.said.isEmpty());
}

TEST_F(AudioPlaybackServiceTest, StoppingTheSystemVoiceEndsOnlyItsOwnRequest)
{
    service.speak(QStringLiteral("one"));
    service.stop();
    EXPECT_EQ(engine.stops, 1);
    EXPECT_TRUE(idle());
    service.speak(QStringLiteral("two")); // the cancellation of "one" is still on its way
    // Gives the cancellation time to arrive; it belongs to the first word and must not end the
    // second.
    test::settle();
    EXPECT_EQ(service.currentUtterance(), QStringLiteral("two"));
    EXPECT_EQ(service.playbackPhase(), Phase::playing);
}

// The system voice plays on the application's output too: a word it cannot sound is told as a missing
// output at each press, each press tries the voice again (the output may be back), and a late report
// of a replaced word tells nothing.
TEST_F(AudioPlaybackServiceTest, ASystemWordThatCannotSoundIsToldAtEachPress)
{
    QSignalSpy missing(&service, &AudioPlaybackService::outputFailed);
    for (int press = 1; press <= 3; ++press) {
        service.speak(QStringLiteral("hello"));
        // The count rises with each press, which shows that an earlier failure does not keep the
        // service from trying the voice again.
        ASSERT_EQ(engine.said.size(), press) << "press " << press << " did not try the system voice";
        engine.failOutput();
        ASSERT_TRUE(test::waitFor([&] { return missing.count() == press; })) << "press " << press;
        EXPECT_TRUE(idle());
    }
    service.speak(QStringLiteral("one"));
    // The id is read before the next speak replaces it, so that the report below can be sent in
    // the name of the old word.
    const quint64 replaced = engine.current;
    service.speak(QStringLiteral("two"));
    Q_EMIT engine.outputUnavailable(replaced);
    test::settle();
    EXPECT_EQ(missing.count(), 3);
    EXPECT_EQ(service.currentUtterance(), QStringLiteral("two"));
    engine.finishSpeaking();
    EXPECT_TRUE(test::waitFor([&] { return idle(); }));
    // A normal end is not an output failure, so the count stays at the three presses.
    EXPECT_EQ(missing.count(), 3);
}

TEST_F(AudioPlaybackServiceTest, TextThatIsOnlySpaceGoesIdleAtOnce)
{
    configureRemote();
    service.speak(QStringLiteral("word"));
    // The first blank interrupts a loading word, the second arrives while already idle; both must
    // leave the service idle.
    for (const QString &blank : { QString(), QStringLiteral(" \n\t ") }) {
        service.speak(blank);
        EXPECT_TRUE(idle());
    }
    // Neither blank reached the server: the one call is the real word, and it was cancelled.
    EXPECT_EQ(remote().calls.size(), 1);
    EXPECT_TRUE(remote().calls[0]->cancellation.isCancelled());
    EXPECT_TRUE(clock.waits.isEmpty());
    EXPECT_TRUE(engine.said.isEmpty());
}

TEST_F(AudioPlaybackServiceTest, ASecondConfigurationServesLaterRequests)
{
    configureRemote();
    service.speak(QStringLiteral("old"));
    std::shared_ptr<FakeRemote> first = remotes[0];
    configureRemote();
    // Configuring again builds a new client through the factory rather than keeping the old one.
    ASSERT_NE(remotes[1], first);
    service.speak(QStringLiteral("new"));
    EXPECT_EQ(first->calls.size(), 1);
    EXPECT_EQ(remotes[1]->calls.size(), 1);

    // Cache requests and evictions follow the same switch as speech and go to the latest client
    // only.
    test::await(service.ensureCached(QStringLiteral("w"), QStringLiteral("v")));
    service.evictCache(QStringLiteral("w"), QStringLiteral("v"));
    EXPECT_EQ(remotes[1]->cachedRequests, QStringList { QStringLiteral("w|v") });
    EXPECT_EQ(remotes[1]->evicted, QStringList { QStringLiteral("w|v") });
    EXPECT_TRUE(first->cachedRequests.isEmpty());
}

TEST_F(AudioPlaybackServiceTest, PublishesOnlyChanges)
{
    int utteranceChanges = 0;
    QObject::connect(&service, &AudioPlaybackService::currentUtteranceChanged, [&] { ++utteranceChanges; });
    // Stopping an idle service changes neither utterance nor phase, so no signal may go out.
    service.stop();
    EXPECT_EQ(utteranceChanges, 0);
    EXPECT_TRUE(phases.isEmpty());
    service.speak(QStringLiteral("word"));
    service.speak(QStringLiteral("word")); // same text, same phase until the system voice plays
    EXPECT_EQ(utteranceChanges, 1);
}

} // namespace
} // namespace lexo
