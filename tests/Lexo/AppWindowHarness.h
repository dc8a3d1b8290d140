#pragma once

#include "Lexo/LexoMacApp.h"
#include "Lexo/TestPlatform.h"
#include "LexoDesignSystem/tokens/LexoFonts.h"
#include "LexoDesignSystem/tokens/LexoIcon.h"
#include "emulator/BackendEmulator.h"
#include "support/InMemorySecretStore.h"
#include "support/LoopbackServer.h"
#include "support/QmlLoader.h"
#include "support/TempFolder.h"

#include <QHash>
#include <QString>

#include <memory>

namespace lexo::test {

// What the whole application's window needs around it in a test: the backend emulator, a new data
// folder, a keyring and the application's platform over fakes, with a still background (reduce
// motion, so the screen settles between steps). The root outlives the window the
// loader makes over it.
struct AppWindowHarness {
    AppWindowHarness()
    {
        devices.accessibility.setReduceMotion(true);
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
        root = std::make_unique<LexoMacApp>(std::move(env), devices.platform);
    }

    LoopbackServer server;
    BackendEmulator backend { server };
    TempFolder folder;
    // The application's platform over fakes, with the root-owned singletons installed.
    TestPlatform devices;
    UserDefaults &defaults = devices.platform.defaults();
    Clock &clock = devices.platform.clock();
    std::unique_ptr<LexoMacApp> root;
    QmlLoader loader;
};

} // namespace lexo::test
