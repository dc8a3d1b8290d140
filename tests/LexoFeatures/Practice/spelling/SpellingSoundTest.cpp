#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Practice/PracticeSoundNotice.h"
#include "LexoFeatures/Practice/SpellingFakes.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/SoundNoticeRig.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/PronunciationOnSoundServer.h"

#include "support/SoundNoticeOnScreen.h"
#include "support/SoundServer.h"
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
    // Ctrl+R, the drill's replay.
    void replay() { loader.key(Qt::Key_R, Qt::ControlModifier); }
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
    h.defaults.setValue(LexoSettingsKeys::practiceLastGroupID, QStringLiteral("g1"));
    loader.loadItemText(spellingSoundScene, { { "model", QVariant::fromValue(&h.model) } }, 960, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    ASSERT_TRUE(loader.waitForProperty(h.model.session(), "state", QVariant::fromValue(DrillSession::State::running)));
    SoundNoticeOnScreen screen { loader, rig->playback, h.toasts, h.clock };
    const auto replay = [this] { SpellingSoundTest::replay(); };
    ASSERT_NO_FATAL_FAILURE(screen.pressAndLetEnd(replay));
    ASSERT_EQ(sound->monitor.burstsUntilNow(), 1) << "the word was not heard while the server was there";
    EXPECT_TRUE(screen.notices().isEmpty());

    // Presses while the notice stands keep the one notice; a press after it left shows it again.
    sound->server.kill();
    for (int press = 1; press <= 5; ++press) {
        ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(press, replay));
        if (press == 1) {
            ASSERT_NO_FATAL_FAILURE(screen.captureSettled(QStringLiteral("no-output-notice")));
        }
        if (press % 2 == 0) {
            ASSERT_NO_FATAL_FAILURE(screen.letTheNoticeLeave());
        }
    }
    ASSERT_NO_FATAL_FAILURE(screen.captureSettled(QStringLiteral("no-output")));
    EXPECT_TRUE(rig->typingToasts.active().isEmpty());
    EXPECT_TRUE(rig->listeningToasts.active().isEmpty());
    EXPECT_EQ(h.model.session()->state(), DrillSession::State::running);
    ASSERT_NO_FATAL_FAILURE(screen.letTheNoticeLeave());

    ASSERT_TRUE(sound->server.start()) << sound->server.errorString().toStdString();
    {
        SinkMonitor monitor(sound->server);
        ASSERT_TRUE(monitor.start());
        ASSERT_NO_FATAL_FAILURE(screen.pressAndLetEnd(replay));
        EXPECT_EQ(monitor.burstsUntilNow(), 1) << "the replay once the server was back was not heard";
    }
    EXPECT_EQ(screen.missing(), 5);
    EXPECT_TRUE(screen.notices().isEmpty());

    sound->server.kill();
    ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(6, replay));
    EXPECT_TRUE(rig->engine.said.isEmpty()) << "nothing falls back to the system voice";
}

// The notice goes to the drill shown, and to none while another screen is: every time, one notice
// standing per drill while it shows.
TEST(PracticeSoundNotice, TellsTheDrillShownEveryTimeOneNoticeStanding)
{
    SoundNoticeRig rig;
    FeedbackCenter typing { rig.clock };
    FeedbackCenter spelling { rig.clock };
    FeedbackCenter listening { rig.clock };
    const PracticeSoundNotice notice { rig.playback, rig.router, { typing, spelling, listening } };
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
            ASSERT_NO_FATAL_FAILURE(rig.letTheNoticesLeave({ &typing, &spelling, &listening }));
        }
        rig.router.setSelectedSidebar(step.screen);
        rig.router.setPracticeDrill(step.drill);
        Q_EMIT rig.playback.outputFailed(step.reason);
        EXPECT_EQ(typing.active().size(), step.typing);
        EXPECT_EQ(spelling.active().size(), step.spelling);
        EXPECT_EQ(listening.active().size(), step.listening);
    }
    EXPECT_EQ(typing.active().first().message, QStringLiteral("声音服务没有响应"));
}

} // namespace
} // namespace lexo::test
