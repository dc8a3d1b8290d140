/*
 * Speaks one text at a time, through the server's voice or the system's, and publishes the text
 * and phase for the screens. A request gets a fresh token, then runs as a coroutine that downloads
 * and starts the clip, or goes straight to the system voice. Its end can arrive from the clip's
 * callback, the watchdog or the system voice, and all three meet in finishIfCurrent(), which
 * compares tokens. A remembered output failure decides whether a failed server request may still
 * fall back to the system voice.
 */
#include "LexoServices/audio/AudioPlaybackService.h"

#include "LexoPlatform/AudioError.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/audio/RemoteTTSError.h"
#include "LexoServices/audio/RemoteTTSService.h"
#include "LexoServices/audio/RemoteTTSServicing.h"
#include "LexoServices/audio/SystemSpeaking.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QCoro/QCoroTimer>
#include <QPointer>

#include <cmath>

namespace lexo {

AudioPlaybackService::AudioPlaybackService(
    const UserDefaults &defaults, SystemSpeaking &system, RemoteFactory makeRemote, Sleep sleep, QObject *parent)
    : AudioPlaybackServicing(parent)
    , m_defaults(defaults)
    , m_system(system)
    , m_makeRemote(std::move(makeRemote))
    , m_sleep(sleep ? std::move(sleep) : Sleep([](std::chrono::milliseconds wait) { return QCoro::sleepFor(wait); }))
    , m_playToken(QUuid::createUuid())
{
    connect(&m_system, &SystemSpeaking::finished, this, [this](quint64 utterance) {
        if (!m_systemUtterance || m_systemUtterance->utterance != utterance)
            return; // the end of an utterance a newer one replaced
        // Copied out first, because the reset destroys the record that holds it.
        const QUuid token = m_systemUtterance->token;
        m_systemUtterance.reset();
        finishIfCurrent(token);
    });
    // The system voice plays on the same output as the server's speech: one that cannot be heard is
    // told as the server's would be.
    connect(&m_system, &SystemSpeaking::outputUnavailable, this, [this](quint64 utterance) {
        if (!m_systemUtterance || m_systemUtterance->utterance != utterance)
            return;
        const QUuid token = m_systemUtterance->token;
        m_systemUtterance.reset();
        tellOutputMissing(token);
    });
}

AudioPlaybackService::~AudioPlaybackService()
{
    cancelTasks();
}

void AudioPlaybackService::configureRemote(ApiClient &apiClient)
{
    m_remote = m_makeRemote(apiClient);
}

void AudioPlaybackService::speak(const QString &text)
{
    if (text.trimmed().isEmpty()) {
        // Nothing would be heard and nothing would ever end the request: it ends here.
        stop();
        return;
    }
    // The old request is cancelled and the system voice silenced before the new token and state
    // are set. The old clip is stopped later, at the start of runRemote().
    cancelTasks();
    if (m_system.currentUtterance())
        m_system.stop();
    const QUuid token = QUuid::createUuid();
    m_playToken = token;
    setCurrentUtterance(text);
    setPlaybackPhase(PlaybackPhase::loading);
    startSpeaking(text, token);
}

void AudioPlaybackService::startSpeaking(const QString &text, const QUuid &token)
{
    const Accent accent = accentFromRawValueOrDefault(m_defaults.string(LexoSettingsKeys::audioAccent));
    const Gender gender = genderFromRawValueOrDefault(m_defaults.string(LexoSettingsKeys::audioGender));
    if (!m_remote) {
        // Without a server client no clip can clear this failure, so while it is set every request
        // ends with the notice.
        if (m_outputLost)
            tellOutputMissing(token);
        else
            speakWithSystem(text, rawValue(accent), token);
        return;
    }
    // The callback is stored in the server client, which is shared and may outlive this player,
    // hence the guarded pointer. It is bound to this request's token, so a late end of an older
    // clip changes nothing.
    QPointer<AudioPlaybackService> self(this);
    m_remote->setOnPlaybackFinished([self, token] {
        if (self)
            self->finishIfCurrent(token);
    });
    // The previous token was cancelled by speak(), so this request needs one of its own.
    m_playTask = CancellationToken();
    runRemote(m_remote, text, accent, gender, token, m_playTask);
}

// Parameters are taken by value because they must survive the suspension; the shared pointer also
// keeps the client alive if configureRemote() replaces it meanwhile.
QCoro::Task<void> AudioPlaybackService::runRemote(std::shared_ptr<RemoteTTSServicing> remote, QString text,
    Accent accent, Gender gender, QUuid token, CancellationToken cancellation)
{
    QPointer<AudioPlaybackService> self(this);
    remote->stopClip();
    std::optional<QString> failure;
    std::optional<AudioError::Kind> outputFailed;
    try {
        const double duration = co_await remote->speak(text, accent, gender, cancellation);
        // The player may be gone or busy with a newer request after the wait. Existence is checked
        // first, since reading the token needs a live object.
        if (!self || self->m_playToken != token)
            co_return;
        m_outputLost.reset();
        setPlaybackPhase(PlaybackPhase::playing);
        startWatchdog(token, duration);
        co_return;
    } catch (const AudioError &error) {
        failure = errorDescription(error);
        // A clip that cannot be decoded says nothing about the output, so by itself it still
        // allows the system voice.
        if (error.kind() != AudioError::Kind::decodeFailed)
            outputFailed = error.kind();
    } catch (const std::exception &error) {
        failure = errorDescription(error);
    }
    if (!self)
        co_return;
    // Recorded before the token check: a lost output concerns later requests too, even when this
    // one has been replaced.
    if (outputFailed)
        m_outputLost = outputFailed;
    if (m_playToken != token)
        co_return;
    // Tests the remembered failure, not just this request's. If clip 1 finds no device and clip 2
    // then fails to download, clip 2 is also reported as an output failure instead of going to the
    // system voice.
    if (m_outputLost) {
        // The system voice speaks through the same output (or a daemon on the same server): the user
        // is told instead.
        LexoLog::notice(LexoLog::app(), u"Remote TTS 无法发声 · %{public}s", { *failure });
        tellOutputMissing(token);
        co_return;
    }
    LexoLog::notice(LexoLog::app(), u"Remote TTS 回落系统语音 · %{public}s", { *failure });
    speakWithSystem(text, rawValue(accent), token);
}

void AudioPlaybackService::tellOutputMissing(const QUuid &token)
{
    // Logged once in the life of this player, while the signal below goes out each time.
    if (!m_loggedOutputDeviceMissing) {
        m_loggedOutputDeviceMissing = true;
        LexoLog::warning(LexoLog::app(), u"No audio output device: pronunciations cannot sound");
    }
    // State is cleared before the signal, so a listener sees the player idle and may start another
    // request. The fallback kind covers a failure reported by the system voice when no clip
    // failure is remembered.
    finishIfCurrent(token);
    Q_EMIT outputFailed(m_outputLost.value_or(AudioError::Kind::noOutputDevice));
}

QString AudioPlaybackService::noticeOf(AudioError::Kind reason)
{
    const AudioError told = reason == AudioError::Kind::serverNotResponding ? AudioError::serverNotResponding()
                                                                            : AudioError::noOutputDevice();
    return told.userMessage();
}

void AudioPlaybackService::speakWithSystem(const QString &text, const QString &language, const QUuid &token)
{
    setPlaybackPhase(PlaybackPhase::playing);
    m_system.speak(text, language);
    m_systemUtterance.reset();
    // The number exists only after speak(). Storing it with the token lets the signal handlers
    // tell this utterance from one it replaced.
    if (const std::optional<quint64> utterance = m_system.currentUtterance())
        m_systemUtterance = SystemUtterance { *utterance, token };
}

void AudioPlaybackService::finishIfCurrent(const QUuid &token)
{
    // The token stays in place after the end, so a second report for the same play, such as the
    // watchdog after the clip's own end, passes here but finds the state already empty and emits
    // nothing.
    if (m_playToken != token)
        return;
    setCurrentUtterance(std::nullopt);
    setPlaybackPhase(std::nullopt);
}

void AudioPlaybackService::startWatchdog(const QUuid &token, double duration)
{
    // Zero, negative and NaN durations arm no watchdog.
    if (!(duration > 0.0))
        return;
    const quint64 watchdog = ++m_watchdogTask;
    // The margin lets the clip's own end come first: 1.5 s waits 1800 ms.
    const auto wait = std::chrono::milliseconds(std::llround(duration * 1000.0) + 300);
    runWatchdog(token, wait, watchdog);
}

QCoro::Task<void> AudioPlaybackService::runWatchdog(QUuid token, std::chrono::milliseconds wait, quint64 watchdog)
{
    QPointer<AudioPlaybackService> self(this);
    co_await m_sleep(wait);
    // The sleep itself is not interrupted. If watchdog 5 was armed and a stop raised the counter
    // to 6, it wakes, sees the mismatch and leaves.
    if (!self || self->m_watchdogTask != watchdog)
        co_return; // cancelled meanwhile
    finishIfCurrent(token);
}

void AudioPlaybackService::stop()
{
    cancelTasks();
    // Replaced before the voices are stopped, so an end reported by stopping them no longer
    // matches.
    m_playToken = QUuid::createUuid();
    if (m_remote)
        m_remote->stopClip();
    if (m_system.currentUtterance())
        m_system.stop();
    setCurrentUtterance(std::nullopt);
    setPlaybackPhase(std::nullopt);
}

QCoro::Task<QUrl> AudioPlaybackService::ensureCached(QString text, QString voice)
{
    // A local copy keeps the client alive across the wait.
    const std::shared_ptr<RemoteTTSServicing> remote = m_remote;
    if (!remote)
        throw RemoteTTSError::notConfigured();
    co_return co_await remote->ensureCached(std::move(text), std::move(voice));
}

void AudioPlaybackService::evictCache(const QString &text, const QString &voice)
{
    if (m_remote)
        m_remote->evict(text, voice);
}

void AudioPlaybackService::cancelTasks()
{
    // Leaves the play token alone; callers that go on living must replace it themselves, or late
    // outcomes would still count as current.
    m_playTask.cancel();
    ++m_watchdogTask;
}

void AudioPlaybackService::setCurrentUtterance(const std::optional<QString> &text)
{
    if (m_currentUtterance == text)
        return;
    // Stored before the signal, so listeners read the new value. Repeating the same text during
    // playback emits nothing here; only the phase change shows.
    m_currentUtterance = text;
    Q_EMIT currentUtteranceChanged();
}

void AudioPlaybackService::setPlaybackPhase(std::optional<PlaybackPhase> phase)
{
    if (m_playbackPhase == phase)
        return;
    m_playbackPhase = phase;
    Q_EMIT playbackPhaseChanged();
}

} // namespace lexo
