#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Practice/PracticeSoundNotice.h"
#include "LexoFeatures/Practice/SpellingFakes.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/PronunciationOnSoundServer.h"

#include "support/SoundServer.h"
#include "support/VisibleItems.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeSpeechSynthesizer.h"

#include <QCoro/QCoroTimer>
#include <QQuickWindow>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

const QByteArray spellingSoundScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    required property SpellingViewModel model
    width: 960
    height: 640
    color: LexoColor.background

    SpellingView {
        objectName: "spellingView"
        anchors.fill: parent
        viewModel: parent.model
    }
}
)";

const QString noOutputNotice = QStringLiteral("没有可用的音频输出设备");

// The whole pronunciation chain on a sound server of the test's own under the dictation drill and the
// practice screen's notice, with the router on that drill.
struct SpellingOnSound {
    explicit SpellingOnSound(HeardSoundServers &sound)
        : sound(sound)
    {
        router.setSelectedSidebar(AppSidebar::practice);
        router.setPracticeDrill(AppRouter::Drill::spelling);
    }

    HeardSoundServers &sound;
    PronunciationOnSoundServer remote;
    AudioPlaybackService &playback = remote.playback;
    FakeSpeechSynthesizer &engine = remote.engine;
    SpellingHarness h { playback };
    AppRouter router { h.defaults };
    FeedbackCenter typingToasts { h.clock };
    FeedbackCenter listeningToasts { h.clock };
    PracticeSoundNotice notice { playback, router, { typingToasts, h.toasts, listeningToasts } };
    PlaybackUtterance utterance { playback };
    AudioAccentSetting accent { h.defaults };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
};

// Made inside the test (after it moved to a process with its own sound server), gone after the screen.
struct SpellingOnSoundParts {
    std::unique_ptr<HeardSoundServers> sound;
    std::unique_ptr<SpellingOnSound> rig;
};

class SpellingSoundTest : public SpellingOnSoundParts, public DesignSystemQmlTest {
protected:
    // The words of the notice shown on the drill's screen (toasts lie in the window's popup layer).
    QStringList notices() const { return visibleTextsContaining(loader.window()->contentItem(), noOutputNotice); }
    // Whether the drill's toasts have risen in.
    bool toastsSettled() const
    {
        const auto *column = loader.find<QQuickItem>(QStringLiteral("feedbackColumn"));
        const QList<QQuickItem *> entries = column ? column->childItems() : QList<QQuickItem *> {};
        return std::all_of(
            entries.begin(), entries.end(), [](const QQuickItem *entry) { return entry->opacity() >= 1; });
    }
    // Ctrl+R, the drill's replay, and the pronunciation it starts until it ends.
    void replay()
    {
        loader.key(Qt::Key_R, Qt::ControlModifier);
        ASSERT_TRUE(waitFor([&] { return !rig->playback.playbackPhase().has_value(); }, 15000));
    }
};

// The sound server goes away while the drill is open: each replay says on the drill's own screen that
// nothing can sound, every time (one notice standing while it shows, however many presses; told anew
// once it has left), the drill goes on, and the first replay once the server is back is heard. The
// server goes away again: the next replay says so again (it was once told once per run).
TEST_F(SpellingSoundTest, AWordThatCannotSoundIsToldOnTheDrillAndHeardOnceTheServerIsBack)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    sound = std::make_unique<HeardSoundServers>();
    ASSERT_TRUE(sound->start()) << sound->errorString().toStdString();
    rig = std::make_unique<SpellingOnSound>(*sound);
    SpellingHarness &h = rig->h;
    QSignalSpy missing(&rig->playback, &AudioPlaybackService::outputFailed);
    h.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("g1"));
    loader.loadItemText(spellingSoundScene, { { "model", QVariant::fromValue(&h.model) } }, 960, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    ASSERT_TRUE(loader.waitForProperty(h.model.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    replay();
    ASSERT_EQ(sound->monitor.burstsUntilNow(), 1) << "the word was not heard while the server was there";
    EXPECT_TRUE(notices().isEmpty());

    // Presses while the notice stands keep the one notice; a press after it left shows it again.
    const auto pressUntilTold = [&](int press) {
        replay();
        ASSERT_TRUE(waitFor([&] { return missing.count() == press; }, 15000)) << "press " << press;
        settle();
        EXPECT_EQ(notices(), QStringList { noOutputNotice }) << "press " << press;
        EXPECT_EQ(h.toasts.active().size(), 1) << "press " << press;
    };
    const auto letTheNoticeLeave = [&] {
        h.clock.advance(std::chrono::seconds(3));
        // Gone from the list, and from the screen once its way out is over.
        ASSERT_TRUE(waitFor([&] { return h.toasts.active().isEmpty() && notices().isEmpty(); }));
    };
    sound->server.kill();
    for (int press = 1; press <= 5; ++press) {
        ASSERT_NO_FATAL_FAILURE(pressUntilTold(press));
        if (press == 1) {
            ASSERT_TRUE(waitFor([&] { return toastsSettled(); }));
            loader.capture(QStringLiteral("no-output-notice"));
        }
        if (press % 2 == 0) {
            ASSERT_NO_FATAL_FAILURE(letTheNoticeLeave());
        }
    }
    ASSERT_TRUE(waitFor([&] { return toastsSettled(); }));
    loader.capture(QStringLiteral("no-output"));
    EXPECT_TRUE(rig->typingToasts.active().isEmpty());
    EXPECT_TRUE(rig->listeningToasts.active().isEmpty());
    EXPECT_EQ(h.model.session()->state(), DrillSession::State::running);
    ASSERT_NO_FATAL_FAILURE(letTheNoticeLeave());

    ASSERT_TRUE(sound->server.start()) << sound->server.errorString().toStdString();
    {
        SinkMonitor monitor(sound->server);
        ASSERT_TRUE(monitor.start());
        replay();
        EXPECT_EQ(monitor.burstsUntilNow(), 1) << "the replay once the server was back was not heard";
    }
    EXPECT_EQ(missing.count(), 5);
    EXPECT_TRUE(notices().isEmpty());

    sound->server.kill();
    ASSERT_NO_FATAL_FAILURE(pressUntilTold(6));
    EXPECT_TRUE(rig->engine.said.isEmpty()) << "nothing falls back to the system voice";
}

// The notice goes to the drill shown, and to none while another screen is: every time, one notice
// standing per drill while it shows.
TEST(PracticeSoundNotice, TellsTheDrillShownEveryTimeOneNoticeStanding)
{
    TempSettings settings;
    SettingsUserDefaults defaults { settings.settings() };
    ManualClock clock;
    FakeSpeechSynthesizer engine;
    TTSService system { engine };
    AudioPlaybackService playback { defaults, system, nullptr,
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; } };
    AppRouter router { defaults };
    FeedbackCenter typing { clock };
    FeedbackCenter spelling { clock };
    FeedbackCenter listening { clock };
    const PracticeSoundNotice notice { playback, router, { typing, spelling, listening } };
    const struct {
        AppSidebar screen;
        AppRouter::Drill drill;
        AudioError::Kind reason;
        bool noticesLeaveFirst;
        qsizetype typing, spelling, listening;
    } steps[] = {
        { AppSidebar::capture, AppRouter::Drill::spelling, AudioError::Kind::noOutputDevice, false, 0, 0, 0 },
        { AppSidebar::practice, AppRouter::Drill::spelling, AudioError::Kind::noOutputDevice, false, 0, 1, 0 },
        { AppSidebar::practice, AppRouter::Drill::spelling, AudioError::Kind::noOutputDevice, false, 0, 1, 0 },
        { AppSidebar::practice, AppRouter::Drill::typing, AudioError::Kind::noOutputDevice, false, 1, 1, 0 },
        { AppSidebar::practice, AppRouter::Drill::listening, AudioError::Kind::noOutputDevice, false, 1, 1, 1 },
        { AppSidebar::practice, AppRouter::Drill::spelling, AudioError::Kind::noOutputDevice, true, 0, 1, 0 },
        { AppSidebar::practice, AppRouter::Drill::spelling, AudioError::Kind::noOutputDevice, true, 0, 1, 0 },
        { AppSidebar::practice, AppRouter::Drill::typing, AudioError::Kind::serverNotResponding, true, 1, 0, 0 },
    };
    for (const auto &step : steps) {
        if (step.noticesLeaveFirst) {
            clock.advance(std::chrono::seconds(3));
            ASSERT_TRUE(waitFor([&] { return typing.count() + spelling.count() + listening.count() == 0; }));
        }
        router.setSelectedSidebar(step.screen);
        router.setPracticeDrill(step.drill);
        Q_EMIT playback.outputFailed(step.reason);
        EXPECT_EQ(typing.active().size(), step.typing);
        EXPECT_EQ(spelling.active().size(), step.spelling);
        EXPECT_EQ(listening.active().size(), step.listening);
    }
    EXPECT_EQ(typing.active().first().message, QStringLiteral("声音服务没有响应"));
}

} // namespace
} // namespace lexo::test
