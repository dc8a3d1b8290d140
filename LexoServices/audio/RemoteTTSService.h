#pragma once

#include "LexoPlatform/SerialExecutor.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "LexoServices/config/LexoRegion.h"

#include <QByteArray>

#include <memory>

namespace lexo {

class ApiClient;
class LexoError;
class AudioClipPlayer;
class ModelWorkerThread;
class PcmPlaying;
class TTSCacheStore;
class UserDefaults;

// Spoken audio for a text from the backend's "/api/tts/stream", kept in the speech cache and played
// through the clip player. The cache comes first, so a word heard before needs neither the network
// nor AI-data consent. A fetched clip is written to the cache on `cacheWriter`, never on the caller's
// thread, which would wait for the disk. Owned through a shared pointer: requests keep it alive while
// they run.
class RemoteTTSService final : public RemoteTTSServicing, public std::enable_shared_from_this<RemoteTTSService> {
public:
    // `cacheWriter` must outlive the service.
    RemoteTTSService(ApiClient &apiClient, const UserDefaults &defaults, std::unique_ptr<TTSCacheStore> cache,
        ModelWorkerThread &cacheWriter, std::unique_ptr<AudioClipPlayer> clip);
    ~RemoteTTSService() override;

    // A service with a cache in the default folder for `region` and a clip player on `output`.
    [[nodiscard]] static std::shared_ptr<RemoteTTSService> make(ApiClient &apiClient, const UserDefaults &defaults,
        LexoRegion region, ModelWorkerThread &cacheWriter, std::unique_ptr<PcmPlaying> output);

    void setOnPlaybackFinished(std::function<void()> onPlaybackFinished) override;
    QCoro::Task<double> speak(QString text, Accent accent, Gender gender, CancellationToken cancellation = {}) override;
    QCoro::Task<QUrl> ensureCached(QString text, QString voice) override;
    void evict(const QString &text, const QString &voice) override;
    void stopClip() override;

    [[nodiscard]] TTSCacheStore &cache() const { return *m_cache; }
    [[nodiscard]] AudioClipPlayer &clip() const { return *m_clip; }

    // At least 512 bytes that open with an ID3v2 tag or an MPEG audio frame sync.
    [[nodiscard]] static bool isPlayableAudio(const QByteArray &body);

private:
    ApiClient &m_apiClient;
    const UserDefaults &m_defaults;
    std::unique_ptr<TTSCacheStore> m_cache;
    // Goes before the cache: it waits for the writes still queued.
    SerialExecutor m_cacheWrites;
    std::unique_ptr<AudioClipPlayer> m_clip;
    std::function<void()> m_onPlaybackFinished;
};

} // namespace lexo
