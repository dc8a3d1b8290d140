#pragma once

#include "domain/core/CancellationToken.h"
#include "domain/core/RawEnum.h"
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
class TTSService;
class UserDefaults;

// The one player of pronunciations: the server's voice for the user's accent and gender through the
// server speech client, the system synthesiser when there is no server client or the server path
// fails. It publishes which text is being spoken and whether it is still loading or already audible.
// Every deferred outcome carries the token of the request that started it and does nothing once a
// newer request or a stop replaced that token.
class AudioPlaybackService : public QObject {
    Q_OBJECT
    // The text being spoken ("" when idle) and the phase's raw value ("loading", "playing", "" idle).
    Q_PROPERTY(QString currentUtterance READ currentUtteranceText NOTIFY currentUtteranceChanged)
    Q_PROPERTY(QString playbackPhase READ playbackPhaseText NOTIFY playbackPhaseChanged)
public:
    enum class PlaybackPhase { loading, playing };

    using RemoteFactory = std::function<std::shared_ptr<RemoteTTSServicing>(ApiClient &)>;
    using Sleep = std::function<QCoro::Task<void>(std::chrono::milliseconds)>;

    // `makeRemote` builds the server speech client for configureRemote; `sleep` times the watchdog
    // (a real timer when none is given).
    AudioPlaybackService(const UserDefaults &defaults, TTSService &system, RemoteFactory makeRemote, Sleep sleep = {},
        QObject *parent = nullptr);
    ~AudioPlaybackService() override;

    // Replaces the server speech client (with a new cache object and clip player); requests already
    // running keep the one they started with.
    void configureRemote(ApiClient &apiClient);
    // Starts speaking `text` and returns at once.
    void speak(const QString &text);
    // Stops whatever plays and returns to idle.
    void stop();
    // The cached clip file for the listening drill; throws RemoteTTSError::notConfigured without a
    // server client.
    QCoro::Task<QUrl> ensureCached(QString text, QString voice);
    void evictCache(const QString &text, const QString &voice);

    // The text exactly as passed to speak; none when idle.
    [[nodiscard]] const std::optional<QString> &currentUtterance() const { return m_currentUtterance; }
    [[nodiscard]] std::optional<PlaybackPhase> playbackPhase() const { return m_playbackPhase; }
    [[nodiscard]] QString currentUtteranceText() const { return m_currentUtterance.value_or(QString()); }
    [[nodiscard]] QString playbackPhaseText() const;

Q_SIGNALS:
    void currentUtteranceChanged();
    void playbackPhaseChanged();

private:
    QCoro::Task<void> runRemote(std::shared_ptr<RemoteTTSServicing> remote, QString text, Accent accent, Gender gender,
        QUuid token, CancellationToken cancellation);
    void speakWithSystem(const QString &text, const QString &language, const QUuid &token);
    void finishIfCurrent(const QUuid &token);
    void startWatchdog(const QUuid &token, double duration);
    QCoro::Task<void> runWatchdog(QUuid token, std::chrono::milliseconds wait, quint64 watchdog);
    void cancelTasks();
    void setCurrentUtterance(const std::optional<QString> &text);
    void setPlaybackPhase(std::optional<PlaybackPhase> phase);

    const UserDefaults &m_defaults;
    TTSService &m_system;
    RemoteFactory m_makeRemote;
    Sleep m_sleep;
    std::optional<QString> m_currentUtterance;
    std::optional<PlaybackPhase> m_playbackPhase;
    QUuid m_playToken;
    CancellationToken m_playTask; // cancels the running server request
    quint64 m_watchdogTask = 0; // the armed watchdog; any other has been cancelled
    std::shared_ptr<RemoteTTSServicing> m_remote;
};

template <> struct RawEnum<AudioPlaybackService::PlaybackPhase> {
    static constexpr std::u16string_view name = u"PlaybackPhase";
    static constexpr std::pair<AudioPlaybackService::PlaybackPhase, std::u16string_view> cases[] = {
        { AudioPlaybackService::PlaybackPhase::loading, u"loading" },
        { AudioPlaybackService::PlaybackPhase::playing, u"playing" },
    };
};

} // namespace lexo
