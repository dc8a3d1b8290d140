#pragma once

#include "LexoPlatform/ModelWorkerThread.h"
#include "LexoPlatform/SettingsUserDefaults.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/api/ApiClientFixture.h"
#include "LexoServices/audio/AudioClipPlayer.h"
#include "LexoServices/audio/RemoteTTSService.h"
#include "LexoServices/audio/TTSCacheStore.h"
#include "domain/settings/LexoSettingsKeys.h"

#include "support/FakePcmOutput.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/TestData.h"

#include <QFile>

namespace lexo::test {

inline QByteArray audioFixture(const QString &name)
{
    QFile file(testDataPath(QStringLiteral("audio/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// The server speech path for real (API client, loopback backend, cache in a temporary folder, clip
// player) with a sound output that has no device.
struct RemoteTTSRig {
    using Response = LoopbackServer::Response;

    RemoteTTSRig()
        : defaults(settings.settings())
    {
        defaults.setValue(LexoSettingsKeys::aiConsent, true);
    }

    [[nodiscard]] std::shared_ptr<RemoteTTSService> makeRemote(
        ApiClient &apiClient, LexoRegion region = LexoRegion::intl)
    {
        auto fake = std::make_unique<FakePcmOutput>();
        output = fake.get();
        return std::make_shared<RemoteTTSService>(apiClient, defaults,
            std::make_unique<TTSCacheStore>(folder.filePath(QStringLiteral("tts")), region), cacheWriter,
            std::make_unique<AudioClipPlayer>(defaults, std::move(fake)));
    }

    // Answers every speech request with `body` as MP3.
    void serve(const QByteArray &body) { server.setFallback(Response::text(200, body, "audio/mpeg")); }

    LoopbackServer server;
    FakeHeaderInjector injector;
    TempSettings settings;
    SettingsUserDefaults defaults;
    TempFolder folder;
    // Where the speech cache is written; outlives every service of the rig.
    ModelWorkerThread cacheWriter { QStringLiteral("test.speech-cache") };
    LogCapture log;
    ApiClient apiClient { server.baseUrl(), injector, ApiClient::makeShortSession(), {},
        [](std::chrono::milliseconds) -> QCoro::Task<void> { co_return; } };
    FakePcmOutput *output = nullptr;
};

} // namespace lexo::test
