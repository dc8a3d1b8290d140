// The timeline: restore, server mirror, local cache, live refresh and saved state.
#include "LexoFeatures/Capture/CaptureViewModel.h"

#include "LexoFeatures/Capture/CaptureMappings.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/cache/CaptureCaching.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "domain/core/RawEnum.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/SyncError.h"

#include <QPointer>
#include <QSet>

#include <exception>

namespace lexo {

// The timeline is filled from the local cache and then from the server, with turns the server has
// not shown yet merged in and posted again. New lists go through setTimeline, which lays the
// current group names over them and signals changes. Events and reconnects lead to a delayed
// reload, while saved-state edits change the list at once and reach the server through a queue per
// turn. Restores, reloads and the observer loops compare the epoch or generation they started with
// after waiting, so late results are dropped. resetForSignOut raises those counters before it
// clears the data.
ErrorState CaptureViewModel::timelineErrorState() const
{
    return m_timelineError ? ErrorState::of(*m_timelineError) : ErrorState {};
}

// Takes the list by value, so a caller may pass m_timeline itself, as followGroupNames does to lay
// new names over the current items.
void CaptureViewModel::setTimeline(QList<CaptureTimelineItem> timeline)
{
    for (CaptureTimelineItem &item : timeline) {
        if (!item.savedGroupID || !item.savedGroupName)
            continue;
        // A group that is not in m_groupNames leaves the item with the name it came with.
        const auto name = m_groupNames.constFind(*item.savedGroupID);
        if (name != m_groupNames.cend())
            item.savedGroupName = *name;
    }
    // Compared after the names are laid over, so a renamed group counts as a change while an
    // identical reload leaves the model untouched.
    const bool changed = timeline != m_timeline;
    m_timeline = std::move(timeline);
    // Counts every call, changed or not, so a reload that brought the same turns can still be
    // noticed.
    ++m_timelineRevision;
    if (changed) {
        m_timelineModel.setItems(m_timeline);
        Q_EMIT timelineChanged();
    }
    Q_EMIT timelineRevisionChanged();
}

void CaptureViewModel::setIsLoadingTimeline(bool loading)
{
    if (loading == m_isLoadingTimeline)
        return;
    m_isLoadingTimeline = loading;
    Q_EMIT isLoadingTimelineChanged();
}

void CaptureViewModel::setTimelineError(std::unique_ptr<LexoError> error)
{
    m_timelineError = std::move(error);
    Q_EMIT timelineErrorChanged();
}

void CaptureViewModel::setPendingUndo(std::optional<PendingUndo> pending)
{
    m_pendingUndo = std::move(pending);
    Q_EMIT pendingUndoChanged();
}

// The position holds only until the next setTimeline, and -1 stands for an unknown id.
int CaptureViewModel::indexOf(const QString &id) const
{
    for (int i = 0; i < int(m_timeline.size()); ++i) {
        if (m_timeline.at(i).id == id)
            return i;
    }
    return -1;
}

QCoro::Task<> CaptureViewModel::restoreTimeline(qint64 limit)
{
    if (!m_captureSync)
        co_return;
    // Callers that ask for the same limit while a restore is running wait for that one instead of
    // fetching twice. Another limit starts a restore of its own.
    if (m_restoring && !m_restoring->isDone() && m_restoringLimit == limit) {
        // A copy, because m_restoring may be replaced or reset during the wait.
        const SharedTask<bool> running = *m_restoring;
        co_await running.result();
        co_return;
    }
    QCoro::Task<> restoring = startRestore(limit);
    co_await std::move(restoring);
}

QCoro::Task<> CaptureViewModel::ensureTimelineRestored(qint64 limit)
{
    // Nothing is left to do once a restore has succeeded in this epoch and none is running. After
    // a failure or a sign-out m_restoredEpoch does not get the current epoch from that run, so the
    // next call tries again.
    if (m_restoredEpoch == m_timelineEpoch && !(m_restoring && !m_restoring->isDone()))
        co_return;
    QCoro::Task<> restoring = restoreTimeline(limit);
    co_await std::move(restoring);
}

// Starts a new run even when one is under way and makes it the one that later callers join. To
// share a running restore, go through restoreTimeline.
QCoro::Task<> CaptureViewModel::startRestore(qint64 limit)
{
    m_restoring.emplace(runRestore(limit));
    m_restoringLimit = limit;
    const SharedTask<bool> mine = *m_restoring;
    co_await mine.result();
}

// Gives true only when the server's turns were applied. A failed fetch, a changed epoch or a
// destroyed model gives false, and the fetch error is kept in m_timelineError only while there is
// nothing to show.
QCoro::Task<bool> CaptureViewModel::runRestore(qint64 limit)
{
    const QPointer<CaptureViewModel> self(this);
    // Remembered before the first wait, since a sign-out during either wait raises m_timelineEpoch
    // and makes this run's data belong to the old account.
    const quint64 epoch = m_timelineEpoch;
    CaptureSyncing *const captureSync = m_captureSync;

    if (m_timeline.isEmpty() && m_cache) {
        QCoro::Task<QList<CaptureTurnWire>> reading = m_cache->cachedTurns();
        const QList<CaptureTurnWire> cached = co_await std::move(reading);
        if (!self || m_timelineEpoch != epoch)
            co_return false;
        seedUnsynced(cached);
        // Checked again because the timeline may have gained turns while the cache was being read,
        // and those must not be overwritten by older rows.
        if (!cached.isEmpty() && m_timeline.isEmpty()) {
            QList<CaptureTimelineItem> items = CaptureMappings::sortedItems(cached);
            // A turn inside its undo window is still in the cache, so without this filter it would
            // come back on screen.
            if (m_pendingUndo)
                items.removeIf([&](const CaptureTimelineItem &item) { return item.id == m_pendingUndo->item.id; });
            setTimeline(std::move(items));
        }
    }

    // With cached turns on screen the fetch runs quietly; loading is reported only for an empty
    // timeline.
    setIsLoadingTimeline(m_timeline.isEmpty());
    setTimelineError(nullptr);
    // Numbered before the request goes out, so that applyRestoredTurns can tell whether a turn was
    // posted before or after this fetch began.
    const quint64 fetchSerial = ++m_fetchSerial;

    QList<CaptureTurnWire> fetched;
    std::unique_ptr<LexoError> failure;
    try {
        QCoro::Task<QList<CaptureTurnWire>> fetching = captureSync->fetchTimeline(limit);
        fetched = co_await std::move(fetching);
    } catch (...) {
        failure = caughtError(std::current_exception(), &SyncError::unknown);
    }
    // Another account's answer, or the model is gone.
    if (!self || m_timelineEpoch != epoch)
        co_return false;
    if (failure) {
        // Turns already on screen stay there without an error when a refresh fails.
        if (m_timeline.isEmpty())
            setTimelineError(std::move(failure));
        setIsLoadingTimeline(false);
        co_return false;
    }
    applyRestoredTurns(fetched, fetchSerial);
    setIsLoadingTimeline(false);
    // Set only after success, which is what lets ensureTimelineRestored retry a failed restore.
    m_restoredEpoch = epoch;
    co_return true;
}

void CaptureViewModel::seedUnsynced(const QList<CaptureTurnWire> &cached)
{
    // Turns this client finished whose post never succeeded: posted again after the next restore.
    for (const CaptureTurnWire &turn : cached) {
        // An entry already in m_unsynced wins over the cached row, so a post that is in flight is
        // not marked as failed and sent a second time.
        if (!turn.synced && !m_unsynced.contains(turn.clientId))
            m_unsynced.insert(turn.clientId, UnsyncedTurn { turn, UnsyncedTurn::Post::failed, 0 });
    }
}

void CaptureViewModel::applyRestoredTurns(const QList<CaptureTurnWire> &fetched, quint64 fetchSerial)
{
    QSet<QString> fetchedIDs;
    fetchedIDs.reserve(fetched.size());
    for (const CaptureTurnWire &turn : fetched)
        fetchedIDs.insert(turn.clientId);

    // The server's turns, plus the ones finished here that it has not shown yet.
    QList<CaptureTurnWire> merged = fetched;
    QList<CaptureTurnWire> unconfirmed;
    QList<CaptureTurnUpsertPayload> reposts;
    for (auto it = m_unsynced.begin(); it != m_unsynced.end();) {
        const bool confirmed = fetchedIDs.contains(it.key());
        // Posted before this fetch began and still missing: deleted on another device.
        const bool gone = it->post == UnsyncedTurn::Post::posted && fetchSerial > it->postedAtFetch;
        // For a turn posted with postedAtFetch 4, the answer of fetch 4 may predate the post, so
        // the turn is kept. If fetch 5 lacks it too, 5 > 4 holds and the turn is dropped. Turns
        // that are in flight or failed stay until the server shows them.
        if (confirmed || gone) {
            it = m_unsynced.erase(it);
            continue;
        }
        merged.append(it->wire);
        unconfirmed.append(it->wire);
        if (it->post == UnsyncedTurn::Post::failed) {
            // Marked before the post starts, so another restore that ends in the meantime does not
            // post the same turn again.
            it->post = UnsyncedTurn::Post::inFlight;
            reposts.append(CaptureMappings::repostPayload(it->wire));
        }
        ++it;
    }

    QList<CaptureTimelineItem> items = CaptureMappings::sortedItems(merged);
    if (m_pendingUndo)
        items.removeIf([&](const CaptureTimelineItem &item) { return item.id == m_pendingUndo->item.id; });
    setTimeline(std::move(items));

    // Unconfirmed turns are written along with the server's, otherwise replacing the rows would
    // lose them when the app restarts before their post succeeds.
    QList<CaptureTurnWire> cacheRows = fetched;
    cacheRows.append(unconfirmed);
    enqueueCacheWrite([rows = std::move(cacheRows)](CaptureCaching &cache) { return cache.replaceTurns(rows); });

    for (CaptureTurnUpsertPayload &payload : reposts) {
        // Copied first, because the payload is moved away in the next call.
        const QString query = payload.word;
        mirrorNewTurn(std::move(payload), query);
    }
}

// Writes one unconfirmed turn to the cache without disturbing the other rows. An id that is not in
// m_unsynced is ignored.
void CaptureViewModel::keepUnsyncedInCache(const QString &id)
{
    const auto found = m_unsynced.constFind(id);
    if (found == m_unsynced.cend())
        return;
    // Read, add or replace, write back: the chain runs one write at a time.
    enqueueCacheWrite([turn = found->wire](CaptureCaching &cache) -> QCoro::Task<> {
        QCoro::Task<QList<CaptureTurnWire>> reading = cache.cachedTurns();
        QList<CaptureTurnWire> rows = co_await std::move(reading);
        // Removing the old row before appending keeps one row per clientId, however often the turn
        // is written.
        rows.removeIf([&](const CaptureTurnWire &row) { return row.clientId == turn.clientId; });
        rows.append(turn);
        QCoro::Task<> writing = cache.replaceTurns(rows);
        co_await std::move(writing);
    });
}

void CaptureViewModel::enqueueCacheWrite(CacheOperation operation)
{
    m_cacheChain.enqueue(m_cache, std::move(operation));
}

QCoro::Task<> CaptureViewModel::cacheWritesDone() const
{
    QCoro::Task<> writes = m_cacheChain.done();
    co_await std::move(writes);
}

QCoro::Task<> CaptureViewModel::resetForSignOut()
{
    // The last turn of the old account leaves the live slot too, so the screen shows its empty state.
    cancelTranslation();
    collapseDetail();
    // Work still running for the old account finds another epoch and drops its result.
    ++m_timelineEpoch;
    m_restoring.reset(); // a restore for the new account never waits for the old one
    // A reload still sleeping finds another generation and returns without fetching.
    ++m_reloadGeneration;
    // The undo timer stops the same way, so a deletion still waiting for its undo window is not
    // sent from there after the sign-out.
    ++m_undoGeneration;
    dismissUndoToast();
    setTimeline({});
    setTimelineError(nullptr);
    setPendingUndo(std::nullopt);
    setIsLoadingTimeline(false);
    m_unsynced.clear();
    // Queued behind the writes already in the chain, so rows of the old account that are still
    // being written are cleared as well. The caller gets control back after the chain has
    // finished.
    enqueueCacheWrite([](CaptureCaching &cache) { return cache.clear(); });
    QCoro::Task<> writes = m_cacheChain.done();
    co_await std::move(writes);
}

void CaptureViewModel::startSyncObservers()
{
    // A second call while the observers run changes nothing, which keeps one loop per stream.
    if (!m_syncEngine || m_syncStarted)
        return;
    m_syncStarted = true;
    const quint64 generation = ++m_syncGeneration;
    // Both streams have to exist before the loops start, since each loop reads from its stream at
    // once.
    m_syncEvents.emplace(m_syncEngine->events());
    m_connectionStates.emplace(m_syncEngine->connectionStates());
    (void)runSyncLoop(generation);
    (void)runConnectionWatch(generation);
}

// Ends both loops through the generation and also cancels a reload that is waiting out its delay.
// Afterwards startSyncObservers may be called again.
void CaptureViewModel::stopSyncObservers()
{
    ++m_syncGeneration;
    ++m_reloadGeneration;
    m_syncStarted = false;
    m_syncEvents.reset();
    m_connectionStates.reset();
}

QCoro::Task<> CaptureViewModel::runSyncLoop(quint64 generation)
{
    const QPointer<CaptureViewModel> self(this);
    for (;;) {
        QCoro::Task<std::optional<VocabularyEvent>> reading = m_syncEvents->next();
        const std::optional<VocabularyEvent> event = co_await std::move(reading);
        // An empty event means the stream has ended. The model is checked before its generation is
        // read, as it may have been destroyed during the wait.
        if (!event || !self || m_syncGeneration != generation)
            co_return;
        const QString type = rawValue(event->type);
        switch (event->type) {
        case VocabularyEvent::EventType::wordCreated:
        case VocabularyEvent::EventType::wordUpdated:
        case VocabularyEvent::EventType::wordDeleted:
        case VocabularyEvent::EventType::libraryChanged:
            LexoLog::notice(LexoLog::sync(), u"CaptureViewModel · vocab event %{public}s · reload timeline", { type });
            scheduleTimelineReload();
            break;
        case VocabularyEvent::EventType::settingsChanged:
        case VocabularyEvent::EventType::listeningArchiveChanged:
            LexoLog::debug(LexoLog::sync(),
                u"CaptureViewModel · vocab event %{public}s · unrelated to timeline · skip reload", { type });
            break;
        }
    }
}

// Reloads after a reconnect, because events may have been missed in between. The first connection
// owes nothing: for the states connected, other, other, connected, one reload is scheduled, at the
// last state.
QCoro::Task<> CaptureViewModel::runConnectionWatch(quint64 generation)
{
    const QPointer<CaptureViewModel> self(this);
    bool hasBeenConnected = false;
    bool reloadOwed = false;
    for (;;) {
        QCoro::Task<std::optional<SSEConnectionState>> reading = m_connectionStates->next();
        const std::optional<SSEConnectionState> state = co_await std::move(reading);
        if (!state || !self || m_syncGeneration != generation)
            co_return;
        if (*state == SSEConnectionState::connected) {
            if (reloadOwed)
                scheduleTimelineReload();
            hasBeenConnected = true;
            reloadOwed = false;
        } else if (hasBeenConnected) {
            reloadOwed = true;
        }
    }
}

// Gathers bursts into one reload. Three calls within the delay start waits numbered 1, 2 and 3,
// and after sleeping only number 3 still matches m_reloadGeneration.
void CaptureViewModel::scheduleTimelineReload()
{
    (void)runReload(++m_reloadGeneration);
}

QCoro::Task<> CaptureViewModel::runReload(quint64 generation)
{
    const QPointer<CaptureViewModel> self(this);
    QCoro::Task<void> sleeping = m_clock.sleepFor(reloadDelay);
    co_await std::move(sleeping);
    if (!self || m_reloadGeneration != generation)
        co_return;
    // Events may have changed what a restore already on its way reads: this one fetches anew.
    QCoro::Task<> restoring = startRestore(restoreLimit);
    co_await std::move(restoring);
}

void CaptureViewModel::updateSavedState(const QString &turnID, const std::optional<QString> &savedGroupID,
    const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID)
{
    // Copies: the caller's references may point into the timeline replaced below.
    const QString id = turnID;
    const std::optional<QString> groupID = savedGroupID;
    const std::optional<QString> groupName = savedGroupName;
    const std::optional<QString> unitID = savedUnitID;
    const int index = indexOf(id);
    // A turn that is not in the timeline is left alone, including its entry in m_unsynced.
    if (index < 0)
        return;
    QList<CaptureTimelineItem> timeline = m_timeline;
    CaptureTimelineItem &item = timeline[index];
    item.savedGroupID = groupID;
    item.savedGroupName = groupName;
    item.savedUnitID = unitID;
    setTimeline(std::move(timeline));
    // An unconfirmed turn is posted again with its saved state.
    const auto unsynced = m_unsynced.find(id);
    if (unsynced != m_unsynced.end()) {
        unsynced->wire.savedGroupId = groupID;
        unsynced->wire.savedGroupName = groupName;
        unsynced->wire.savedUnitId = unitID;
    }
}

void CaptureViewModel::followGroupNames(const QList<LibraryGroupResponse> &groups)
{
    QMap<QString, QString> names;
    for (const LibraryGroupResponse &group : groups)
        names.insert(group.id, group.name);
    // An unchanged set of names ends here, so the timeline revision does not rise for nothing.
    if (names == m_groupNames)
        return;
    m_groupNames = std::move(names);
    setTimeline(m_timeline);
}

void CaptureViewModel::mirrorSavedState(const QString &id, const std::optional<QString> &savedGroupID,
    const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID)
{
    if (!m_captureSync)
        return;
    // One chain per turn: the server gets the states in the order they were set locally.
    QList<SavedPatch> &queue = m_patchChains->queues[id];
    queue.append(SavedPatch { savedGroupID, savedGroupName, savedUnitID });
    // A drain removes its patch only after sending it, so a size of 1 means that no drain is
    // running for this turn. A second patch makes the size 2 and is picked up by the drain already
    // at work.
    if (queue.size() == 1)
        (void)drainPatches(m_patchChains, m_captureSync, id);
}

// Works on its arguments alone and shares ownership of the chains, so patches already queued can
// still go out after the model is gone.
QCoro::Task<> CaptureViewModel::drainPatches(
    std::shared_ptr<PatchChains> chains, CaptureSyncing *captureSync, QString id)
{
    for (;;) {
        const SavedPatch patch = chains->queues.value(id).first();
        try {
            QCoro::Task<void> patching = captureSync->patchTurnSaved(id, patch.groupID, patch.groupName, patch.unitID);
            co_await std::move(patching);
        } catch (...) {
            // Any failure, whatever was thrown, lets the next patch of the queue go.
            LexoLog::error(LexoLog::network(), u"Capture turn saved-sync failed · %{public}s",
                { errorDescription(std::current_exception()) });
        }
        // Looked up again after the wait, because patches for other turns may have changed the map
        // in the meantime.
        QList<SavedPatch> &queue = chains->queues[id];
        queue.removeFirst();
        if (queue.isEmpty()) {
            // The empty queue is removed, so the next patch for this turn creates a fresh one and
            // starts a new drain.
            chains->queues.remove(id);
            co_return;
        }
    }
}

// The local state changes first, so the screen does not wait for the server. A failed patch is
// logged and does not undo the local change.
void CaptureViewModel::setSaved(const QString &id, const std::optional<QString> &groupID,
    const std::optional<QString> &groupName, const std::optional<QString> &unitID)
{
    updateSavedState(id, groupID, groupName, unitID);
    mirrorSavedState(id, groupID, groupName, unitID);
}

} // namespace lexo
