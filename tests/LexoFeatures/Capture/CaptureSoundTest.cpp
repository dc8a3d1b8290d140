// The translate screen's pronunciation pill on the whole sound chain, driven by mouse and keys.
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoFeatures/Capture/CaptureQmlFixture.h"
#include "LexoFeatures/Capture/CaptureSaveFakes.h"
#include "LexoFeatures/Capture/CaptureView.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/ScreenSoundNotice.h"
#include "LexoServices/account/ReviewPromptService.h"
#include "LexoServices/audio/PronunciationOnSoundServer.h"

#include "support/SoundNoticeOnScreen.h"
#include "support/SoundServer.h"
#include "support/WaitFor.h"
#include "support/fakes/FakeVoiceCapture.h"

#include <QQuickWindow>

#include <gtest/gtest.h>

namespace lexo::test {
namespace {

const QByteArray captureSoundScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Capture

Rectangle {
    required property CaptureView captureView
    color: LexoColor.background

    CaptureScreen {
        objectName: "captureScreen"
        anchors.fill: parent
        view: parent.captureView
    }
}
)";

// The translate screen over the whole pronunciation chain on a sound server of the test's own, with
// the application's notice of a pronunciation that stays silent and the router on that screen.
struct CaptureOnSound {
    CaptureOnSound() { router.setSelectedSidebar(AppSidebar::capture); }

    PronunciationOnSoundServer remote;
    AudioPlaybackService &playback = remote.playback;
    CaptureRig capture;
    ReviewPromptService review { remote.defaults };
    FakeMobileCapture mobile;
    FakeLibraryGroups library { mobile, &capture.library };
    FakeAudioSettingsSync settingsSync;
    FakeVoiceCapture voice;
    CaptureView view { capture.vm(), library, voice, &settingsSync, nullptr, nullptr, review, playback, remote.defaults,
        capture.reporter, capture.clock };
    AppRouter router { remote.defaults };
    FeedbackCenter libraryToasts { capture.clock };
    FeedbackCenter settingsToasts { capture.clock };
    ScreenSoundNotice notice { playback, router, { capture.feedback, libraryToasts, settingsToasts } };
    PlaybackUtterance utterance { playback };
    AudioAccentSetting accent { remote.defaults };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
};

// Made inside the test (after it moved to a process with its own sound server), gone after the screen.
struct CaptureOnSoundParts {
    std::unique_ptr<HeardSoundServers> sound;
    std::unique_ptr<CaptureOnSound> rig;
};

class CaptureSoundTest : public CaptureOnSoundParts, public CaptureQmlTest {
protected:
    static QRectF sceneRect(const QQuickItem *item)
    {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

    // The turn's card, its words (headword and gloss) and its pill are clear of every toast shown.
    void expectNoticeClearOfTheTurn(QQuickItem *card, QQuickItem *pill) const
    {
        const QList<QQuickItem *> toasts = visibleNamed(loader.window()->contentItem(), QStringLiteral("toast"));
        ASSERT_FALSE(toasts.isEmpty());
        const QList<const QQuickItem *> turnParts { pill, visibleNamed(card, QStringLiteral("clusterHero")).value(0),
            visibleNamed(card, QStringLiteral("clusterGloss")).value(0) };
        for (const QQuickItem *toast : toasts) {
            for (const QQuickItem *part : turnParts) {
                ASSERT_NE(part, nullptr);
                EXPECT_FALSE(sceneRect(toast).intersects(sceneRect(part)))
                    << part->objectName().toStdString() << " lies under the notice";
            }
        }
    }
};

// The sound server goes away while a translated word is on the screen: each click on its pill and
// each Space on the focused pill says on the translate screen that nothing can sound, every time (one
// notice standing while it shows, however many presses; told anew once it has left), clear of the
// turn. The first press once the server is back is heard; the server gone again, the next press says
// so again.
TEST_F(CaptureSoundTest, APillThatCannotSoundIsToldOnTheTranslateScreenEveryPress)
{
    LEXO_RUN_WITH_OWN_SOUND_SERVER();
    sound = std::make_unique<HeardSoundServers>();
    ASSERT_TRUE(sound->start()) << sound->errorString().toStdString();
    rig = std::make_unique<CaptureOnSound>();
    loader.loadItemText(
        captureSoundScene, { { QStringLiteral("captureView"), QVariant::fromValue(&rig->view) } }, 900, 640);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
    // Enough turns to fill the screen: the newest rests at its foot, just above the input and the
    // toasts, where the user presses its pill.
    QList<CaptureTurnWire> turns;
    for (const QString &word :
        { QStringLiteral("harbour"), QStringLiteral("lantern"), QStringLiteral("meadow"), QStringLiteral("orchard") })
        turns.append(wire(word, 1'700'000'000'000.0 + double(turns.size()) * 1000.0, word));
    CaptureTurnWire newest = wire(QStringLiteral("serendipity"), 1'700'000'100'000.0, QStringLiteral("serendipity"));
    newest.translation = QStringLiteral("意外发现珍奇事物的本领");
    newest.pronunciation = QStringLiteral("ˌserənˈdɪpəti");
    turns.append(newest);
    rig->capture.sync.timeline = turns;
    await(rig->capture.timeline().restore());
    render();
    QQuickItem *card = nullptr;
    ASSERT_TRUE(waitFor([&] {
        const QList<QQuickItem *> cards = visibleNamed(loader.window()->contentItem(), QStringLiteral("turnCard"));
        card = cards.isEmpty() ? nullptr : cards.last();
        return card && visibleNamed(card, QStringLiteral("clusterHero")).value(0);
    }));
    render();
    QQuickItem *pill = visibleNamed(card, QStringLiteral("pronunciationCapsule")).value(0);
    ASSERT_NE(pill, nullptr);

    SoundNoticeOnScreen screen { loader, rig->playback, rig->capture.feedback, rig->capture.clock };
    const auto click = [&] { loader.click(pill); };
    const auto space = [&] {
        pill->forceActiveFocus(Qt::TabFocusReason);
        loader.key(Qt::Key_Space);
    };
    ASSERT_NO_FATAL_FAILURE(screen.pressAndLetEnd(click));
    ASSERT_EQ(sound->monitor.burstsUntilNow(), 1) << "the word was not heard while the server was there";
    EXPECT_TRUE(screen.notices().isEmpty());

    // Presses while the notice stands keep the one notice; a press after it left shows it again.
    sound->server.kill();
    for (int press = 1; press <= 5; ++press) {
        const bool byMouse = press % 2 == 1;
        SCOPED_TRACE(byMouse ? "click" : "Space");
        ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(press, byMouse ? std::function<void()>(click) : space));
        if (press <= 2) {
            ASSERT_NO_FATAL_FAILURE(
                screen.captureSettled(byMouse ? QStringLiteral("click-no-output") : QStringLiteral("space-no-output")));
            ASSERT_NO_FATAL_FAILURE(expectNoticeClearOfTheTurn(card, pill));
        }
        if (press % 2 == 0) {
            ASSERT_NO_FATAL_FAILURE(screen.letTheNoticeLeave());
        }
    }
    EXPECT_TRUE(rig->libraryToasts.active().isEmpty());
    EXPECT_TRUE(rig->settingsToasts.active().isEmpty());
    ASSERT_NO_FATAL_FAILURE(screen.letTheNoticeLeave());

    ASSERT_TRUE(sound->server.start()) << sound->server.errorString().toStdString();
    {
        SinkMonitor monitor(sound->server);
        ASSERT_TRUE(monitor.start());
        ASSERT_NO_FATAL_FAILURE(screen.pressAndLetEnd(space));
        EXPECT_EQ(monitor.burstsUntilNow(), 1) << "the press once the server was back was not heard";
    }
    EXPECT_EQ(screen.missing(), 5);
    EXPECT_TRUE(screen.notices().isEmpty());

    sound->server.kill();
    ASSERT_NO_FATAL_FAILURE(screen.pressUntilTold(6, click));
    ASSERT_NO_FATAL_FAILURE(screen.captureSettled(QStringLiteral("no-output-again")));
    EXPECT_TRUE(rig->remote.engine.said.isEmpty()) << "nothing falls back to the system voice";
}

} // namespace
} // namespace lexo::test
