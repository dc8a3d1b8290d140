#pragma once

#include "LexoFeatures/Capture/CaptureLaunching.h"
#include "LexoFeatures/Capture/CaptureState.h"
#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/Capture/CaptureTimelineModel.h"
#include "LexoFeatures/Capture/CaptureTranslationJob.h"
#include "LexoFeatures/WordDetail/WordDetailStream.h"
#include "LexoPlatform/ErrorState.h"
#include "LexoServices/cache/CacheWriteChain.h"
#include "LexoServices/capture/TranslationStreaming.h"
#include "LexoServices/streams/IntentSlot.h"
#include "LexoServices/sync/SyncEngining.h"
#include "domain/capture/CaptureEntryPoint.h"
#include "domain/capture/CaptureTurnUpsertPayload.h"
#include "domain/capture/CaptureTurnWire.h"
#include "domain/capture/CaptureTurnWireSource.h"
#include "domain/core/SharedTask.h"
#include "domain/library/LibraryGroupResponse.h"

#include <QCoro/QCoroTask>

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace lexo {

class CaptureCaching;
class CaptureSyncing;
class Clock;
class CrashReporter;
class FeedbackCenter;
class LexoError;
class LibraryApiClienting;
class PreviewStreaming;
class VoiceTranslating;

// The capture screen's one model, for the life of the process: the live turn and its queue of
// translation jobs (one stream at a time), the timeline of finished turns with its server mirror,
// local cache and live refresh, and the turn actions (delete with undo, change group, unsave).
// Everything runs on the GUI thread; every coroutine it starts checks that the model still exists
// (and that its own generation is current) after each await.
class CaptureViewModel final : public QObject, public CaptureLaunching {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(QString inputText READ inputText WRITE setInputText NOTIFY inputTextChanged)
    Q_PROPERTY(lexo::CaptureState state READ state NOTIFY stateChanged)
    Q_PROPERTY(lexo::CaptureTimelineModel *timelineModel READ timelineModel CONSTANT)
    Q_PROPERTY(qint64 timelineRevision READ timelineRevision NOTIFY timelineRevisionChanged)
    Q_PROPERTY(qint64 submitTick READ submitTick NOTIFY submitTickChanged)
    Q_PROPERTY(bool isLoadingTimeline READ isLoadingTimeline NOTIFY isLoadingTimelineChanged)
    Q_PROPERTY(bool hasTimelineError READ hasTimelineError NOTIFY timelineErrorChanged)
    Q_PROPERTY(lexo::ErrorState timelineError READ timelineErrorState NOTIFY timelineErrorChanged)
    Q_PROPERTY(bool hasPendingUndo READ hasPendingUndo NOTIFY pendingUndoChanged)
    // The open turn's id ("" when none) and its detail.
    Q_PROPERTY(QString expandedItemID READ expandedItemIDText NOTIFY expandedItemIDChanged)
    Q_PROPERTY(lexo::WordDetailStream *detailStream READ detailStream CONSTANT)

public:
    using TranslationJob = CaptureTranslationJob;

    // The deleted turn that can still be undone, with the index it had.
    struct PendingUndo {
        CaptureTimelineItem item;
        qint64 index = 0;
    };

    static constexpr qint64 restoreLimit = 50;
    static constexpr std::chrono::milliseconds reloadDelay { 600 };
    static constexpr std::chrono::milliseconds undoWindow { 6000 };

    // Every collaborator but the translation service may be absent; all outlive the model.
    CaptureViewModel(TranslationStreaming &service, CaptureSyncing *captureSync, PreviewStreaming *preview,
        LibraryApiClienting *library, VoiceTranslating *voice, SyncEngining *syncEngine, FeedbackCenter *feedbackCenter,
        CaptureCaching *cache, CrashReporter &crashReporter, Clock &clock, QObject *parent = nullptr);
    ~CaptureViewModel() override;

    // State.
    [[nodiscard]] const QString &inputText() const { return m_inputText; }
    void setInputText(const QString &text);
    [[nodiscard]] const CaptureState &state() const { return m_state; }
    [[nodiscard]] const QList<CaptureTimelineItem> &timeline() const { return m_timeline; }
    [[nodiscard]] CaptureTimelineModel *timelineModel() { return &m_timelineModel; }
    [[nodiscard]] qint64 timelineRevision() const { return m_timelineRevision; }
    [[nodiscard]] qint64 submitTick() const { return m_submitTick; }
    [[nodiscard]] bool isLoadingTimeline() const { return m_isLoadingTimeline; }
    [[nodiscard]] const LexoError *timelineError() const { return m_timelineError.get(); }
    [[nodiscard]] bool hasTimelineError() const { return m_timelineError != nullptr; }
    [[nodiscard]] ErrorState timelineErrorState() const;
    [[nodiscard]] const std::optional<PendingUndo> &pendingUndo() const { return m_pendingUndo; }
    [[nodiscard]] bool hasPendingUndo() const { return m_pendingUndo.has_value(); }
    [[nodiscard]] const QList<TranslationJob> &pendingQueue() const { return m_pendingQueue; }
    [[nodiscard]] CaptureEntryPoint lastEntryPoint() const { return m_lastEntryPoint; }
    [[nodiscard]] quint64 streamGeneration() const { return m_streamGeneration; }
    [[nodiscard]] bool isStreamRunning() const { return m_streamRunning; }
    [[nodiscard]] const QSet<QString> &savingItemIDs() const { return m_savingItemIDs; }
    [[nodiscard]] const std::optional<QUuid> &undoToastID() const { return m_undoToastID; }
    [[nodiscard]] FeedbackCenter *feedbackCenter() const { return m_feedbackCenter; }
    // Turns finished here that the server has not confirmed yet, by id.
    [[nodiscard]] QStringList unsyncedTurnIDs() const { return m_unsynced.keys(); }

    // The translation queue.
    void submit(CaptureEntryPoint entryPoint);
    void submitVoice(const QUrl &url, CaptureEntryPoint entryPoint);
    Q_INVOKABLE void cancelTranslation();
    Q_INVOKABLE void retry();
    // AI consent is now stored: a turn that failed only for the want of it leaves the live slot.
    void consentGranted();
    [[nodiscard]] bool claimFinalize(const QString &id);
    [[nodiscard]] bool beginSaving(const QString &id);
    void endSaving(const QString &id);
    void showInfo(const QString &message);

    // The timeline, its mirror and live refresh. A restore asked for while one of the same limit
    // runs waits for that one instead of fetching again (the launch and the screen both ask).
    QCoro::Task<> restoreTimeline(qint64 limit = restoreLimit);
    // The launch's restore: none when a restore of this account already landed (the screen's own,
    // which may end before the launch gets here); else as restoreTimeline.
    QCoro::Task<> ensureTimelineRestored(qint64 limit = restoreLimit) override;
    void startSyncObservers() override;
    void stopSyncObservers();
    void scheduleTimelineReload();
    QCoro::Task<> resetForSignOut() override;
    using CacheOperation = CacheWriteChain<CaptureCaching>::Operation;
    void enqueueCacheWrite(CacheOperation operation);
    // Completes once every cache write queued so far has run.
    QCoro::Task<> cacheWritesDone() const;
    void updateSavedState(const QString &turnID, const std::optional<QString> &savedGroupID,
        const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID);
    // The library's groups as they are now: a saved turn shows its group's current name, also
    // after a restore that brings the name it was saved under.
    void followGroupNames(const QList<LibraryGroupResponse> &groups);
    void mirrorSavedState(const QString &id, const std::optional<QString> &savedGroupID,
        const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID);

    // Turn actions.
    void deleteTurn(const CaptureTimelineItem &turn);
    void undoDelete();
    void commitPendingDelete();
    void dismissUndoToast();
    QCoro::Task<> commitDelete(QString id, std::optional<QString> savedGroupID, std::optional<QString> savedUnitID);
    // Throws the error of a failed add to the new group (after rolling back).
    QCoro::Task<> changeGroup(CaptureTimelineItem item, LibraryGroupResponse group);
    QCoro::Task<> unsave(CaptureTimelineItem item);

    // The turn detail: one turn open at a time, its detail from the cache or streamed field by field.
    [[nodiscard]] const std::optional<QString> &expandedItemID() const { return m_detailStream.openID(); }
    [[nodiscard]] QString expandedItemIDText() const { return m_detailStream.openIDText(); }
    [[nodiscard]] WordDetailStream *detailStream() { return &m_detailStream; }
    void toggleDetail(const CaptureTimelineItem &turn);
    void retryDetail(const CaptureTimelineItem &turn);
    Q_INVOKABLE void collapseDetail();
    // The same for QML, by turn id; an id not in the timeline does nothing.
    Q_INVOKABLE void toggleDetailOf(const QString &id);
    Q_INVOKABLE void retryDetailOf(const QString &id);

Q_SIGNALS:
    void inputTextChanged();
    void stateChanged();
    // Only when the list really differs; timelineRevisionChanged follows every assignment.
    void timelineChanged();
    void timelineRevisionChanged();
    void submitTickChanged();
    void isLoadingTimelineChanged();
    void timelineErrorChanged();
    void pendingUndoChanged();
    void savingItemIDsChanged();
    void lastEntryPointChanged();
    void expandedItemIDChanged();
    // A finished translation became the turn `id` (emitted after it was appended).
    void turnFinalized(const QString &id);

private:
    // A turn finished here and not yet confirmed by the server.
    struct UnsyncedTurn {
        enum class Post { inFlight, failed, posted };
        CaptureTurnWire wire;
        Post post = Post::inFlight;
        // The fetch count when the post succeeded: a later fetch without the turn means it is gone.
        quint64 postedAtFetch = 0;
    };
    struct SavedPatch {
        std::optional<QString> groupID;
        std::optional<QString> groupName;
        std::optional<QString> unitID;
    };
    struct PatchChains {
        // Per turn id, the saved states still to send, oldest first; the first one is being sent.
        QMap<QString, QList<SavedPatch>> queues;
    };

    // Queue.
    void setState(CaptureState state);
    void setSubmitTick(qint64 tick);
    void setLastEntryPoint(CaptureEntryPoint entryPoint);
    void drainQueue();
    QCoro::Task<> runJob(TranslationJob job, IntentSlot::Ticket ticket);
    QCoro::Task<> runTextJob(QString text, CaptureEntryPoint entryPoint, IntentSlot::Ticket ticket);
    QCoro::Task<> runVoiceJob(QUrl fileURL, CaptureEntryPoint entryPoint, IntentSlot::Ticket ticket);
    void applyEvent(const QuickTranslateStreamEvent &event, const TranslationJob &job);
    void failJob(const QString &query, const std::exception_ptr &error);
    void cancelStream();
    void finalizeTurn(const QString &query, const TranslateResult &result, CaptureTurnWireSource source,
        CaptureEntryPoint entryPoint);
    void mirrorNewTurn(CaptureTurnUpsertPayload payload, QString query);
    static QCoro::Task<> postTurn(QPointer<CaptureViewModel> self, CaptureSyncing *captureSync,
        CrashReporter *crashReporter, CaptureTurnUpsertPayload payload, QString query, quint64 epoch);
    void turnPosted(const QString &id, bool succeeded);
    static void deleteRecording(const QUrl &fileURL);

    // Timeline.
    void setTimeline(QList<CaptureTimelineItem> timeline);
    void setIsLoadingTimeline(bool loading);
    void setTimelineError(std::unique_ptr<LexoError> error);
    void setPendingUndo(std::optional<PendingUndo> pending);
    [[nodiscard]] int indexOf(const QString &id) const;
    void applyRestoredTurns(const QList<CaptureTurnWire> &fetched, quint64 fetchSerial);
    void seedUnsynced(const QList<CaptureTurnWire> &cached);
    void keepUnsyncedInCache(const QString &id);
    QCoro::Task<> runSyncLoop(quint64 generation);
    QCoro::Task<> runConnectionWatch(quint64 generation);
    QCoro::Task<> runReload(quint64 generation);
    QCoro::Task<> startRestore(qint64 limit);
    QCoro::Task<bool> runRestore(qint64 limit);
    static QCoro::Task<> drainPatches(std::shared_ptr<PatchChains> chains, CaptureSyncing *captureSync, QString id);

    // Turn actions.
    QCoro::Task<> runUndoTimer(quint64 generation);
    void commitLater(const PendingUndo &pending);
    void setSaved(const QString &id, const std::optional<QString> &groupID, const std::optional<QString> &groupName,
        const std::optional<QString> &unitID);
    void report(const LexoError &error, const std::optional<QString> &hint);
    [[nodiscard]] QString text(const QString &key) const;
    [[nodiscard]] QString format(const QString &key, const QString &argument) const;

    TranslationStreaming &m_service;
    CaptureSyncing *m_captureSync;
    WordDetailStream m_detailStream;
    LibraryApiClienting *m_library;
    VoiceTranslating *m_voice;
    SyncEngining *m_syncEngine;
    FeedbackCenter *m_feedbackCenter;
    CaptureCaching *m_cache;
    CrashReporter &m_crashReporter;
    Clock &m_clock;

    QString m_inputText;
    CaptureState m_state;
    QList<CaptureTimelineItem> m_timeline;
    QMap<QString, QString> m_groupNames;
    CaptureTimelineModel m_timelineModel;
    qint64 m_timelineRevision = 0;
    qint64 m_submitTick = 0;
    bool m_isLoadingTimeline = false;
    std::shared_ptr<const LexoError> m_timelineError;
    std::optional<PendingUndo> m_pendingUndo;
    QList<TranslationJob> m_pendingQueue;
    CaptureEntryPoint m_lastEntryPoint = CaptureEntryPoint::main;
    QSet<QString> m_claimedFinalizeIDs;
    QSet<QString> m_savingItemIDs;

    // The running job: its intent closes its stream when it stops being current.
    IntentSlot m_streamIntent { this };
    quint64 m_streamGeneration = 0;
    bool m_streamRunning = false;

    // Bumped by the sign-out reset: work started for another account drops its result.
    quint64 m_timelineEpoch = 0;
    quint64 m_fetchSerial = 0;
    // The restore running now (done once it has ended) and its limit.
    std::optional<SharedTask<bool>> m_restoring;
    qint64 m_restoringLimit = 0;
    // The account epoch whose timeline a restore last brought from the server.
    std::optional<quint64> m_restoredEpoch;
    QMap<QString, UnsyncedTurn> m_unsynced;
    CacheWriteChain<CaptureCaching> m_cacheChain;
    std::shared_ptr<PatchChains> m_patchChains;

    quint64 m_syncGeneration = 0;
    bool m_syncStarted = false;
    std::optional<AsyncStream<VocabularyEvent>> m_syncEvents;
    std::optional<AsyncStream<SSEConnectionState>> m_connectionStates;
    quint64 m_reloadGeneration = 0;

    quint64 m_undoGeneration = 0;
    std::optional<QUuid> m_undoToastID;
};

} // namespace lexo
