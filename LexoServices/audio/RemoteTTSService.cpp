/*
 * Turns a text into a playing clip in two stages: ensureCached yields a local file, found in the
 * cache or downloaded, checked and stored, and speak hands that file to the clip player. A failed
 * fetch or write therefore ends speak before the player is touched. The cache is read on the
 * caller's thread and written through the serial executor, and the download resumes only when the
 * write is done, so the returned URL names a finished file.
 */
#include "LexoServices/audio/RemoteTTSService.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/PcmPlaying.h"
#include "LexoServices/account/AiConsentGate.h"
#include "LexoServices/api/ApiClient.h"
#include "LexoServices/audio/AudioClipPlayer.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "LexoServices/audio/TTSCacheStore.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/NetworkError.h"
#include "domain/settings/VoiceCatalog.h"

#include <QCoro/QCoroTimer>

namespace lexo {

namespace {

// Deleting the file makes the next ensureCached for the same text and voice miss the cache and
// download again; without it the same bad clip would be found every time. The caller still
// rethrows, so the current request fails.
void forgetBrokenClip(TTSCacheStore &cache, const QUrl &url, const LexoError &error)
{
    cache.removeFile(url);
    LexoLog::error(
        LexoLog::app(), u"TTS 缓存解码失败 · 已删坏文件待下次重下自愈 · %{public}s", { errorDescription(error) });
}

} // namespace

RemoteTTSService::RemoteTTSService(ApiClient &apiClient, const UserDefaults &defaults,
    std::unique_ptr<TTSCacheStore> cache, ModelWorkerThread &cacheWriter, std::unique_ptr<AudioClipPlayer> clip)
    : m_apiClient(apiClient)
    , m_defaults(defaults)
    , m_cache(std::move(cache))
    , m_cacheWrites(cacheWriter)
    , m_clip(std::move(clip))
{
}

RemoteTTSService::~RemoteTTSService() = default;

std::shared_ptr<RemoteTTSService> RemoteTTSService::make(ApiClient &apiClient, const UserDefaults &defaults,
    LexoRegion region, ModelWorkerThread &cacheWriter, std::unique_ptr<PcmPlaying> output)
{
    return std::make_shared<RemoteTTSService>(apiClient, defaults,
        std::make_unique<TTSCacheStore>(std::nullopt, region), cacheWriter,
        std::make_unique<AudioClipPlayer>(defaults, std::move(output)));
}

void RemoteTTSService::setOnPlaybackFinished(std::function<void()> onPlaybackFinished)
{
    m_onPlaybackFinished = std::move(onPlaybackFinished);
}

QCoro::Task<double> RemoteTTSService::speak(QString text, Accent accent, Gender gender, CancellationToken cancellation)
{
    // Bound now: the owner sets a new callback for every request, and an older clip that ends while
    // a newer request loads must reach its own request's callback.
    const std::function<void()> onFinished = m_onPlaybackFinished;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return 0.0;
    const QString voice = VoiceCatalog::voiceId(accent, VoiceSeries::neural2, gender);
    // Keeps the service, and with it the cache and clip player used below, alive across the
    // suspensions even if the owner lets go meanwhile.
    const std::shared_ptr<RemoteTTSService> self = shared_from_this();

    const QUrl url = co_await ensureCached(trimmed, voice);
    // Decoded and started from the event loop's next turn, after whatever asked for it (a key, a
    // press) has been handled, cached or not.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    // The token is read once, after the fetch: a request cancelled during the download still
    // leaves its clip in the cache, but does not disturb what the player is doing.
    if (cancellation.isCancelled())
        throw NetworkError::cancelled();

    // Weak, because the service owns the clip player: a strong pointer held in the player's
    // callback would keep the service alive through its own member.
    const std::weak_ptr<RemoteTTSService> weak = self;
    try {
        const double duration = m_clip->play(url, [weak, onFinished] {
            if (weak.lock() && onFinished)
                onFinished();
        });
        // Awaited inside the try, so an output that fails to start surfaces as an exception here
        // and the duration is returned only for a clip that did start.
        co_await m_clip->started();
        co_return duration;
    } catch (const AudioError &error) {
        // A machine without sound says nothing about the file: only a bad file is deleted.
        if (error.kind() == AudioError::Kind::decodeFailed)
            forgetBrokenClip(*m_cache, url, error);
        throw;
    } catch (const RemoteTTSError &error) {
        // This error can only come from the clip player, as ensureCached runs before the try; it
        // therefore speaks of the file's content and the file goes.
        forgetBrokenClip(*m_cache, url, error);
        throw;
    }
}

QCoro::Task<QUrl> RemoteTTSService::ensureCached(QString text, QString voice)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        throw RemoteTTSError::emptyAudio();
    if (const std::optional<QUrl> cached = m_cache->cachedURL(trimmed, voice))
        co_return *cached;
    AiConsentGate::require(m_defaults);

    // Held until the write has finished, since the write's lambda carries only a raw pointer to
    // the cache.
    const std::shared_ptr<RemoteTTSService> self = shared_from_this();
    HttpRequest request = m_apiClient.makeRequest(HTTPMethod::get, QStringLiteral("/api/tts/stream"),
        QList<QueryItem> { { QStringLiteral("text"), trimmed }, { QStringLiteral("voice"), voice } });
    const HttpResult result = co_await m_apiClient.send(std::move(request), true);
    // Checked before storing: an error text sent as the body would otherwise be cached and
    // returned for every later request.
    if (!isPlayableAudio(result.body))
        throw RemoteTTSError::emptyAudio();
    // Written on the cache's writer: the disk's wait (a synced file) is not this thread's.
    const auto write
        = [cache = m_cache.get(), audio = result.body, trimmed, voice] { return cache->store(audio, trimmed, voice); };
    QCoro::Task<QUrl> writing = m_cacheWrites.submit(write);
    co_return co_await std::move(writing);
}

void RemoteTTSService::evict(const QString &text, const QString &voice)
{
    // Trimmed as in ensureCached, because the file name derives from the text: " apple " must lead
    // to the file stored for "apple".
    const QUrl url = m_cache->fileURL(text.trimmed(), voice);
    TTSCacheStore::removeFile(url);
    // The gain is remembered by URL, and a new download of this text gets the same URL, so the old
    // clip's gain would be applied to it.
    m_clip->forgetGain(url);
}

void RemoteTTSService::stopClip()
{
    m_clip->stop();
}

bool RemoteTTSService::isPlayableAudio(const QByteArray &body)
{
    if (body.size() < 512)
        return false;
    if (body.startsWith("ID3"))
        return true;
    // The sync is eleven set bits: FF FB passes, FF D8 does not. The casts matter where char is
    // signed, as 0xFF would then compare as -1; the size check above keeps both indexes valid.
    return quint8(body[0]) == 0xFF && quint8(body[1]) >= 0xE0;
}

} // namespace lexo
