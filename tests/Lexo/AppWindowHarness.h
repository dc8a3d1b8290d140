#pragma once

#include "Lexo/LexoMacApp.h"
#include "LexoCards/AudioAccentSetting.h"
#include "LexoCards/PlaybackUtterance.h"
#include "LexoDesignSystem/Ambient/AmbientPolicy.h"
#include "LexoDesignSystem/Ambient/FakeSystemSignals.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "LexoDesignSystem/tokens/LexoMotion.h"
#include "LexoDesignSystem/tokens/RootOwnedSingleton.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/audio/AudioPlaybackService.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "emulator/BackendEmulator.h"
#include "support/FakeAccessibilitySettings.h"
#include "support/InMemorySecretStore.h"
#include "support/LoopbackServer.h"
#include "support/QmlLoader.h"
#include "support/TempFolder.h"
#include "support/fakes/FakeSystemSpeech.h"

#include <QHash>
#include <QString>

#include <memory>

namespace lexo::test {

// What the whole application's window needs around it in a test: the backend emulator, a new data
// folder, settings and keyring, the player and the design system's root-owned singletons over a still
// background (reduce motion, so the screen settles between steps). The root outlives the window the
// loader makes over it.
struct AppWindowHarness {
    AppWindowHarness()
    {
        accessibility.setReduceMotion(true);
        LexoFonts::install();
        LexoIcon::installProvider(loader.engine());
    }
    AppWindowHarness(const AppWindowHarness &) = delete;
    AppWindowHarness &operator=(const AppWindowHarness &) = delete;

    // The root of `region` against the emulator, with a keyring in memory and the caches in the folder.
    void makeRoot(LexoRegion region)
    {
        const QString base = server.baseUrl().toString();
        const QHash<QString, QString> environment {
            { QStringLiteral("LEXO_REGION"), QString(rawValue(region)) },
            { QStringLiteral("LEXO_API_BASE_URL"), base },
            { QStringLiteral("LEXO_IDENTITY_TOOLKIT_URL"), base + QStringLiteral("/identitytoolkit/v1/") },
            { QStringLiteral("LEXO_SECURE_TOKEN_URL"), base + QStringLiteral("/securetoken/v1/") },
        };
        LexoMacApp::Environment env { ConfigSources(environment, ConfigSources::compiledBundle()),
            [](const QString &) -> std::unique_ptr<SecretStoring> { return std::make_unique<InMemorySecretStore>(); },
            StoreLocation { folder.path(), QStringLiteral("com.fernwick.lexo.test") }, {} };
        root = std::make_unique<LexoMacApp>(std::move(env), defaults, playback, clock);
    }

    LoopbackServer server;
    BackendEmulator backend { server };
    TempFolder folder;
    TempSettings temp;
    SettingsUserDefaults defaults { temp.settings() };
    FakeSystemSpeech speech;
    AudioPlaybackService playback { defaults, speech,
        [](ApiClient &) { return std::shared_ptr<RemoteTTSServicing>(); } };
    MonotonicClock clock;
    FakeAccessibilitySettings accessibility;
    LexoMotion motion { accessibility };
    SingletonInstallation<LexoMotion> motionInstalled { motion };
    FakeSystemSignals signals;
    AmbientPolicy policy { signals, accessibility };
    SingletonInstallation<AmbientPolicy> policyInstalled { policy };
    PlaybackUtterance utterance { playback };
    SingletonInstallation<PlaybackUtterance> utteranceInstalled { utterance };
    AudioAccentSetting accent { defaults };
    SingletonInstallation<AudioAccentSetting> accentInstalled { accent };
    std::unique_ptr<LexoMacApp> root;
    QmlLoader loader;
};

} // namespace lexo::test
