#pragma once

#include "LexoFeatures/Practice/ListeningFakes.h"
#include "LexoFeatures/Practice/PracticeHost.h"
#include "LexoFeatures/Practice/PracticePreferences.h"
#include "LexoFeatures/Practice/spelling/SpellingProficiencyStore.h"
#include "LexoFeatures/Practice/spelling/SpellingSettings.h"
#include "LexoFeatures/Practice/spelling/SpellingViewModel.h"
#include "LexoFeatures/Practice/typing/PracticeProficiencyStore.h"
#include "LexoFeatures/Practice/typing/PracticeViewModel.h"
#include "LexoFeatures/Shell/AppRouter.h"
#include "LexoFeatures/Shell/PracticeMode.h"
#include "LexoPlatform/ModelWorkerThread.h"

#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoDesignSystem/DesignSystemQmlFixture.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeAudioPlayback.h"
#include "support/fakes/FakeKeystrokeSounds.h"

namespace lexo::test {

// The three drills of the practice screen over one library, one archive store and one store of
// preferences, with the typing drill's proficiency in a temporary folder, fake key sounds and a
// fake speaker (or the speaker given), and their host showing the router's drill. Built before any
// screen and destroyed after it.
struct PracticeScreenHarness {
    PracticeScreenHarness()
        : PracticeScreenHarness(speaker)
    {
    }
    // The drills speak through `pronunciation`, a real pronunciation chain, say.
    explicit PracticeScreenHarness(AudioPlaybackServicing &pronunciation)
        : pronunciation(pronunciation)
    {
    }

    ListeningHarness listening;
    TempFolder folder;
    ManualClock &clock = listening.rig.clock;
    SettingsUserDefaults &defaults = listening.library.defaults;
    ModelWorkerThread fileWriter { QStringLiteral("test.files") };
    PracticeProficiencyStore proficiency { folder.filePath(QStringLiteral("speeds.json")), 1000, clock, fileWriter };
    SpellingProficiencyStore spellingProficiency { folder.filePath(QStringLiteral("spelling.json")), 1000, clock,
        fileWriter };
    FakeKeystrokeSounds sounds;
    FakeAudioPlayback speaker;
    AudioPlaybackServicing &pronunciation;
    FeedbackCenter feedback { clock };
    PracticeViewModel typing { *listening.library.model.store(), listening.archiveStore, &proficiency, defaults, sounds,
        pronunciation, &listening.library.preview, clock, 0, &feedback };
    SpellingSettings spellingSettings { defaults };
    SpellingViewModel spelling { *listening.library.model.store(), listening.archiveStore, spellingProficiency,
        defaults, spellingSettings, nullptr, nullptr, pronunciation, clock, nullptr };
    PracticePreferences preferences { defaults };
    AppRouter router { defaults };
    PracticeHost host { { typing, spelling, *listening.model }, preferences, router, clock };

    // The scene's input, the host, with the router on the drill of `mode` (its raw value, "typing").
    [[nodiscard]] QVariantMap inputs(const QString &mode)
    {
        const std::optional<PracticeMode> drill = fromRawValue<PracticeMode>(mode);
        EXPECT_TRUE(drill) << mode.toStdString();
        router.setPracticeMode(drill.value_or(PracticeMode::typing));
        return { { QStringLiteral("host"), QVariant::fromValue(&host) } };
    }
};

// A practice screen filling a window-sized scene.
inline const QByteArray practiceScreenScene = R"(
import QtQuick
import Lexo.DesignSystem
import Lexo.Features.Practice

Rectangle {
    id: scene
    required property PracticeHost host
    color: LexoColor.background
    // Menu shortcuts of the window around the screen.
    property int shellShortcuts: 0

    Shortcut {
        sequences: ["Ctrl+Q", "Ctrl+R"]
        onActivated: scene.shellShortcuts += 1
    }

    PracticeView {
        objectName: "practiceView"
        anchors.fill: parent
        host: scene.host
    }
}
)";

// The harness with the root-owned singletons the screen reads: the player's utterance, the accent
// and the ambient policy.
struct PracticeScreenParts {
    PracticeScreenParts() = default;
    // The drills and the utterance on `pronunciation` instead of fakes.
    explicit PracticeScreenParts(AudioPlaybackServicing &pronunciation)
        : s(pronunciation)
        , utterance(pronunciation)
    {
    }

    PracticeScreenHarness s;
    FakeAudioPlayback player;
    PlaybackUtterance utterance { player };
    AudioAccentSetting accent { s.defaults };
    FakeSystemSignals systemSignals;
    FakeAccessibilitySettings ambientAccessibility;
    AmbientPolicy ambientPolicy { systemSignals, ambientAccessibility };
    // Installed until the loader (and the QML that reads them) is gone.
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    SingletonInstallation<AmbientPolicy> ambientPolicyInstalled { ambientPolicy };
};

// A screen test of the practice screen: the parts before the loader, the singletons installed while
// it lives.
class PracticeScreenQmlTest : public PracticeScreenParts, public DesignSystemQmlTest {
protected:
    // The screen in `mode` in a window of that size, active, so that keys reach it.
    QQuickItem *showScreen(const QString &mode, int width, int height)
    {
        QQuickItem *root = loader.loadItemText(practiceScreenScene, s.inputs(mode), width, height);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(loader.window()));
        loader.window()->requestActivate();
        EXPECT_TRUE(QTest::qWaitForWindowActive(loader.window()));
        settle();
        return root;
    }
};

} // namespace lexo::test
