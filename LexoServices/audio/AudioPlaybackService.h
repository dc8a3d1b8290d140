#pragma once

#include "LexoServices/audio/AudioPlaybackServicing.h"

#include "LexoPlatform/AudioError.h"
#include "domain/core/CancellationToken.h"
#include "domain/settings/Gender.h"
#include "domain/word/Accent.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class ApiClient;
class RemoteTTSServicing;
class SystemSpeaking;
class UserDefaults;

// The one player of pronunciations: the server's voice for the user's accent and gender through the
// server speech client, the system synthesiser when there is no server client or the server path
// fails for another reason than the sound output. Once the output failed, nothing falls back to the
// system synthesiser (it needs the same output) until a server clip sounds again: each such
// pronunciation ends at once and reports outputFailed. It publishes which text is being spoken and
// whether it is still loading (until the output took the clip) or already audible; nothing here waits
// for the sound server. Every deferred outcome carries the token of the request that started it and
// does nothing once a newer request or a stop replaced that token.
class AudioPlaybackService final : public AudioPlaybackServicing {
    Q_OBJECT
public:
    using RemoteFactory = std::function<std::shared_ptr<RemoteTTSServicing>(ApiClient &)>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    // `makeRemote` builds the server speech client for configureRemote; `sleep` times the watchdog
    // (a real timer when none is given).
    AudioPlaybackService(const UserDefaults &defaults, SystemSpeaking &system, RemoteFactory makeRemote,
        Sleep sleep = {}, QObject *parent = nullptr);
    ~AudioPlaybackService() override;

    // Replaces the server speech client (with a new cache object and clip player); requests already
    // running keep the one they started with.
    void configureRemote(ApiClient &apiClient);
    void speak(const QString &text) override;
    void stop() override;
    // The cached clip file for the listening drill; throws RemoteTTSError::notConfigured without a
    // server client.
    QCoro::Task<QUrl> ensureCached(QString text, QString voice);
    void evictCache(const QString &text, const QString &voice);

    [[nodiscard]] const std::optional<QString> &currentUtterance() const override { return m_currentUtterance; }
    [[nodiscard]] std::optional<PlaybackPhase> playbackPhase() const override { return m_playbackPhase; }

    // What a screen tells its user when a pronunciation could not sound for `reason` (outputFailed):
    // a sound server that did not answer in time is told as such, anything else as no output device.
    [[nodiscard]] static QString noticeOf(AudioError::Kind reason);

Q_SIGNALS:
    // A pronunciation could not sound because no audio output took it (none on the machine, the
    // sound server went away or did not answer in time; the clips stay cached): on every such
    // pronunciation, for the screen that asked for it to tell its user.
    void outputFailed(lexo::AudioError::Kind reason);

private:
    void startSpeaking(const QString &text, const QUuid &token);
    QCoro::Task<void> runRemote(std::shared_ptr<RemoteTTSServicing> remote, QString text, Accent accent, Gender gender,
        QUuid token, CancellationToken cancellation);
    void speakWithSystem(const QString &text, const QString &language, const QUuid &token);
    void tellOutputMissing(const QUuid &token);
    void finishIfCurrent(const QUuid &token);
    void startWatchdog(const QUuid &token, double duration);
    QCoro::Task<void> runWatchdog(QUuid token, std::chrono::milliseconds wait, quint64 watchdog);
    void cancelTasks();
    void setCurrentUtterance(const std::optional<QString> &text);
    void setPlaybackPhase(std::optional<PlaybackPhase> phase);

    const UserDefaults &m_defaults;
    SystemSpeaking &m_system;
    RemoteFactory m_makeRemote;
    Sleep m_sleep;
    std::optional<QString> m_currentUtterance;
    bool m_loggedOutputDeviceMissing = false;
    // Why the last clip could not reach the sound output; cleared once a server clip starts.
    std::optional<AudioError::Kind> m_outputLost;
    std::optional<PlaybackPhase> m_playbackPhase;
    QUuid m_playToken;
    // The system synthesiser's utterance this player started last, and the play it belongs to.
    struct SystemUtterance {
        quint64 utterance = 0;
        QUuid token;
    };
    std::optional<SystemUtterance> m_systemUtterance;
    CancellationToken m_playTask; // cancels the running server request
    quint64 m_watchdogTask = 0; // the armed watchdog; any other has been cancelled
    std::shared_ptr<RemoteTTSServicing> m_remote;
};

} // namespace lexo
