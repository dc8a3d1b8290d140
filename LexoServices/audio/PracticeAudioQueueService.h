#pragma once

#include "LexoServices/audio/AudioQueuePlaying.h"
#include "LexoServices/streams/AsyncQueue.h"
#include "domain/listening/PlayerPhase.h"
#include "domain/listening/PracticeAudioUnit.h"
#include "domain/listening/PracticeConfig.h"
#include "domain/listening/PracticeQueuePlan.h"
#include "domain/listening/TrackRef.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QUuid>
#include <QVariantMap>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class Clock;

// The listening drill's playlist player. It turns words and settings into a plan of English and
// Chinese tracks, fetches one speech file at a time, hands it to the queue player and moves on by
// itself at each track end, after the pause the settings ask for. While a track plays, the one due
// after it is fetched and queued behind it with that pause (where the player joins items), so the
// player goes on into it without a break and the end only moves the cursor; a track not ready in
// time is fetched and started at the end as before. Failed or stalled tracks are evicted from the
// speech cache and skipped, up to four in a row.
//
// Late results are dropped by two tokens, compared by every step when it resumes: `sessionId`
// (renewed by load and stop) and `playEpoch` (renewed as well by every move the user or a settings
// change makes, which also ends a pause between tracks at once). So of two quick moves only the
// newer one's file reaches the player, whichever fetch comes back first. Keys of the player's end and failure
// streams are each read by one coroutine and handled to their end (pause and next start included)
// before the next key.
class PracticeAudioQueueService final : public QObject {
    Q_OBJECT
    // {kind: "loadingData" | "preparingAudio" | "ready" | "empty" | "error", message: text of an error}
    Q_PROPERTY(QVariantMap phase READ phaseValue NOTIFY phaseChanged)
    // "" when there is no current word.
    Q_PROPERTY(QString currentUnitId READ currentUnitIdText NOTIFY currentUnitIdChanged)
    Q_PROPERTY(qint64 currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(qint64 totalUnits READ totalUnits NOTIFY totalUnitsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isBuffering READ isBuffering NOTIFY isBufferingChanged)

public:
    // The local file of a text's speech in a voice; throws a LexoError. A plain function returning a
    // coroutine's task (a coroutine lambda's captures would not outlive the call).
    using EnsureCached = std::function<QCoro::Task<QUrl>(QString text, QString voice)>;
    using EvictCache = std::function<void(const QString &text, const QString &voice)>;
    using VoiceId = std::function<QString()>;
    using CurrentUnitSink = std::function<void(const QString &unitId)>;

    static inline const QString loadFailedMessage = QStringLiteral("音频加载失败");
    static constexpr std::chrono::milliseconds watchdogInterval { 2000 };
    static constexpr int watchdogLimit = 3; // waiting readings in a row that count as a stall
    static constexpr int recoveryLimit = 4; // failed tracks skipped in a row

    // The voices are asked anew for every fetch; `onCurrentUnit` hears the word of every track that is
    // prepared or started. The clock times the pauses and the watchdog.
    PracticeAudioQueueService(AudioQueuePlaying &player, EnsureCached ensureCached, EvictCache evictCache,
        VoiceId englishVoiceId, VoiceId chineseVoiceId, Clock &clock, CurrentUnitSink onCurrentUnit,
        QObject *parent = nullptr);
    ~PracticeAudioQueueService() override;

    // Builds the plan and prepares the first track of the resume word (of the first word without one),
    // playing it only with `autoplay`. Ends in phase empty (no tracks), ready or error; a later load or
    // stop that took over meanwhile decides the state.
    QCoro::Task<void> load(
        QList<PracticeAudioUnit> units, PracticeConfig config, std::optional<QString> resumeUnitId, bool autoplay);
    // Starts playback in phase ready; nothing otherwise.
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void togglePlayPause();
    // To the first track of the following / preceding word, wrapping unless the loop mode is off; plays
    // it when playback is on, else only prepares it.
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void jump(const QString &toUnitId);
    // Phase empty, nothing playing, no current word; the words and settings stay.
    Q_INVOKABLE void stop();
    // A changed word list: the playing word goes on when it is still there, else the next surviving one
    // (in the old order) takes over. Acts in phase ready, or in phase empty with words (then loads them
    // paused at the first); ignored in every other phase.
    QCoro::Task<void> replaceUnits(QList<PracticeAudioUnit> units);
    // Stores the settings; a new speed applies at once while playing; a change of repeats or Chinese
    // audio rebuilds the plan and restarts the current word from its first track.
    void updateConfig(const PracticeConfig &config);

    [[nodiscard]] const PlayerPhase &phase() const { return m_phase; }
    [[nodiscard]] QVariantMap phaseValue() const;
    [[nodiscard]] const std::optional<QString> &currentUnitId() const { return m_currentUnitId; }
    [[nodiscard]] QString currentUnitIdText() const { return m_currentUnitId.value_or(QString()); }
    [[nodiscard]] qint64 currentIndex() const { return m_currentIndex; }
    [[nodiscard]] qint64 totalUnits() const { return m_totalUnits; }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    // Playing, but the player waits to play.
    [[nodiscard]] bool isBuffering() const;
    [[nodiscard]] const QList<PracticeAudioUnit> &units() const { return m_units; }
    [[nodiscard]] const PracticeConfig &config() const { return m_config; }
    [[nodiscard]] const PracticeQueuePlan &plan() const { return m_plan; }
    [[nodiscard]] qint64 cursor() const { return m_cursor; }

Q_SIGNALS:
    void phaseChanged();
    void currentUnitIdChanged();
    void currentIndexChanged();
    void totalUnitsChanged();
    void isPlayingChanged();
    void isBufferingChanged();
    // Playback was asked for but no sound output could start, for `reason` (no output at all, or a
    // sound server that does not answer); playback is paused and the files are kept.
    void outputUnavailable(lexo::AudioError::Kind reason);

private:
    using Self = QPointer<PracticeAudioQueueService>;

    static QCoro::Task<void> listenForTrackEnds(Self self, std::shared_ptr<AsyncQueue<QString>> ends);
    static QCoro::Task<void> listenForFailures(Self self, std::shared_ptr<AsyncQueue<QString>> failures);
    static QCoro::Task<void> listenForLostOutput(Self self, std::shared_ptr<AsyncQueue<QString>> losses);
    // Reads the player every watchdogInterval while playback is on; ends when it goes off.
    static QCoro::Task<void> runWatchdog(Self self, quint64 generation);
    static QCoro::Task<void> endPauseAfter(
        Clock &clock, std::chrono::milliseconds pause, std::shared_ptr<AsyncQueue<bool>> pauseEnd);

    QCoro::Task<void> prepareTrack(qint64 index, bool autoplay, QUuid session);
    QCoro::Task<void> advance(qint64 index, QUuid session);
    struct TrackFetch {
        bool current = false; // the service is there and no newer step took over
        std::optional<QUrl> file; // none when the fetch failed
    };
    // Moves the cursor to the track at `index` (inside the plan) and fetches its file.
    QCoro::Task<TrackFetch> moveAndFetch(qint64 index, QUuid session);
    QCoro::Task<std::optional<QUrl>> ensureAudio(TrackRef track);
    QCoro::Task<void> handleTrackEnded(QString key);
    QCoro::Task<void> recover(QString unitId, TrackKind kind, QUuid session);
    // False when the pause was ended early by a move, a pause or a stop.
    QCoro::Task<bool> pauseBetweenTracks(std::chrono::milliseconds pause);
    void playTrack(qint64 index);
    // Fetches the track due after the playing one and queues it behind it in the player.
    void queueFollowing();
    QCoro::Task<void> fetchFollowing(qint64 index);
    // The queued track is no longer wanted, or the player dropped it.
    void forgetFollowing();
    void replan();
    void startWatchdog();
    void pauseForMissingOutput();

    [[nodiscard]] std::optional<qint64> stepTarget(qint64 delta) const;
    [[nodiscard]] std::optional<qint64> firstTrackIndex(const QString &unitId) const;
    [[nodiscard]] std::optional<qint64> trackIndex(const QString &trackId) const;
    [[nodiscard]] std::optional<qint64> unitIndex(const QString &unitId) const;
    [[nodiscard]] bool isInPlan(qint64 index) const { return index >= 0 && index < m_plan.count(); }
    // The loop mode of automatic progression: endless repeats keep to the word.
    [[nodiscard]] QueueLoopMode trackEndLoop() const;
    [[nodiscard]] QString textOf(const PracticeAudioUnit &unit, TrackKind kind) const;
    [[nodiscard]] QString voiceOf(TrackKind kind) const;

    void moveCursor(qint64 index);
    void putInPlayer(const QUrl &file, const QString &trackId);
    void emptyPlayer();
    void startPlayer();
    void renewSession();
    void renewEpoch();
    void endPendingPause();
    void setPhase(const PlayerPhase &phase);
    void setCurrentUnitId(const std::optional<QString> &unitId);
    void setCurrentIndex(qint64 index);
    void setTotalUnits(qint64 total);
    void setIsPlaying(bool playing);
    void refreshBuffering();

    AudioQueuePlaying &m_player;
    EnsureCached m_ensureCached;
    EvictCache m_evictCache;
    VoiceId m_englishVoiceId;
    VoiceId m_chineseVoiceId;
    Clock &m_clock;
    CurrentUnitSink m_onCurrentUnit;

    PlayerPhase m_phase = PlayerPhase::empty();
    std::optional<QString> m_currentUnitId;
    qint64 m_currentIndex = 0;
    qint64 m_totalUnits = 0;
    bool m_isPlaying = false;
    bool m_isBuffering = false; // last value announced
    QList<PracticeAudioUnit> m_units;
    PracticeConfig m_config;
    PracticeQueuePlan m_plan;
    qint64 m_cursor = 0;
    QUuid m_sessionId = QUuid::createUuid();
    QUuid m_playEpoch = QUuid::createUuid();
    int m_consecutiveRecoveries = 0;
    quint64 m_watchdogGeneration = 0; // the running watchdog's, while playing; any other has been cancelled
    // The item in the player, and whether it has played to its end (the player then stays on its end,
    // where play() would be silent).
    std::optional<QString> m_playerTrackId;
    bool m_playerItemEnded = false;
    // The track queued behind the player's item, and the count that tells a stale fetch of it.
    std::optional<QString> m_followingTrackId;
    quint64 m_followingGeneration = 0;
    // Ends the pause between tracks that is running, if any.
    std::shared_ptr<AsyncQueue<bool>> m_pauseEnd;
};

} // namespace lexo
