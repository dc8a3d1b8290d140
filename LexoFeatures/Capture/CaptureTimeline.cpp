#include "LexoFeatures/Capture/CaptureTimeline.h"

#include "LexoFeatures/Capture/CaptureMappings.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/cache/CaptureCaching.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/SyncError.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace lexo {

CaptureTimeline::CaptureTimeline(CaptureSyncing *captureSync, CaptureCaching *cache, SyncEngining *syncEngine,
    CrashReporter &crashReporter, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_captureSync(captureSync)
    , m_cache(cache)
    , m_crashReporter(crashReporter)
    , m_clock(clock)
    , m_model(this)
    , m_cacheChain(QStringLiteral("Capture"))
    , m_savedStates(captureSync)
    , m_refresh(syncEngine, clock)
{
    // Events may have changed what a restore already on its way reads: a reload fetches anew.
    connect(&m_refresh, &CaptureLiveRefresh::reloadDue, this, [this] { (void)startRestore(restoreLimit); });
}

ErrorState CaptureTimeline::errorState() const
{
    return m_error ? ErrorState::of(*m_error) : ErrorState {};
}

void CaptureTimeline::setItems(QList<CaptureTimelineItem> items)
{
    for (CaptureTimelineItem &item : items) {
        if (!item.savedGroupID || !item.savedGroupName)
            continue;
        const auto name = m_groupNames.constFind(*item.savedGroupID);
        if (name != m_groupNames.cend())
            item.savedGroupName = *name;
    }
    const bool differs = items != m_items;
    m_items = std::move(items);
    ++m_revision;
    if (differs) {
        m_model.setItems(m_items);
        Q_EMIT changed();
    }
    Q_EMIT revisionChanged();
}

void CaptureTimeline::setIsLoading(bool loading)
{
    if (loading == m_isLoading)
        return;
    m_isLoading = loading;
    Q_EMIT isLoadingChanged();
}

void CaptureTimeline::setError(std::unique_ptr<LexoError> error)
{
    m_error = std::move(error);
    Q_EMIT errorChanged();
}

int CaptureTimeline::indexOf(const QString &id) const
{
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (m_items.at(i).id == id)
            return i;
    }
    return -1;
}

std::optional<CaptureTimelineItem> CaptureTimeline::item(const QString &id) const
{
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_items.at(index);
}

std::optional<qint64> CaptureTimeline::remove(const QString &id)
{
    const int index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    QList<CaptureTimelineItem> items = m_items;
    items.removeAt(index);
    setItems(std::move(items));
    return index;
}

void CaptureTimeline::insert(qint64 index, const CaptureTimelineItem &item)
{
    QList<CaptureTimelineItem> items = m_items;
    items.insert(std::min<qint64>(index, items.size()), item);
    setItems(std::move(items));
}

void CaptureTimeline::removeWithheld(QList<CaptureTimelineItem> &items) const
{
    if (m_withheldID)
        items.removeIf([&](const CaptureTimelineItem &item) { return item.id == *m_withheldID; });
}

std::optional<QString> CaptureTimeline::addFinishedTurn(
    const QString &query, const TranslateResult &result, CaptureTurnWireSource source, CaptureEntryPoint entryPoint)
{
    if (!m_captureSync)
        return std::nullopt;
    const CaptureTimelineItem item
        = CaptureMappings::newItem(result, CaptureMappings::newTurnID(), m_clock.wallNow().toMSecsSinceEpoch());
    QList<CaptureTimelineItem> items = m_items;
    items.append(item);
    setItems(std::move(items));
    CaptureTurnUpsertPayload payload = CaptureMappings::upsertPayload(result, item, source, entryPoint);
    m_unsynced.add(CaptureMappings::unsyncedWire(payload));
    post(std::move(payload), query);
    return item.id;
}

void CaptureTimeline::post(CaptureTurnUpsertPayload payload, QString query)
{
    (void)postTurn(this, m_captureSync, &m_crashReporter, std::move(payload), std::move(query), m_epoch);
}

QCoro::Task<> CaptureTimeline::postTurn(QPointer<CaptureTimeline> self, CaptureSyncing *captureSync,
    CrashReporter *crashReporter, CaptureTurnUpsertPayload payload, QString query, quint64 epoch)
{
    const QString id = payload.clientId;
    bool succeeded = false;
    try {
        QCoro::Task<void> posting = captureSync->upsertTurn(std::move(payload));
        co_await std::move(posting);
        succeeded = true;
        LexoLog::notice(LexoLog::network(), u"Capture timeline turn synced · query=%{private}s", { query });
    } catch (...) {
        LexoLog::error(LexoLog::network(), u"Capture timeline sync failed · %{public}s",
            { reportedFailure(std::current_exception(), *crashReporter) });
    }
    if (self && self->m_epoch == epoch)
        self->turnPosted(id, succeeded);
}

void CaptureTimeline::turnPosted(const QString &id, bool succeeded)
{
    if (succeeded)
        m_unsynced.posted(id, m_fetchSerial);
    else if (m_unsynced.failed(id))
        keepUnsyncedInCache(id);
}

QCoro::Task<> CaptureTimeline::restore(qint64 limit)
{
    if (!m_captureSync)
        co_return;
    if (m_restoring && !m_restoring->isDone() && m_restoringLimit == limit) {
        const SharedTask<bool> running = *m_restoring;
        co_await running.result();
        co_return;
    }
    QCoro::Task<> restoring = startRestore(limit);
    co_await std::move(restoring);
}

QCoro::Task<> CaptureTimeline::ensureRestored(qint64 limit)
{
    if (m_restoredEpoch == m_epoch && !(m_restoring && !m_restoring->isDone()))
        co_return;
    QCoro::Task<> restoring = restore(limit);
    co_await std::move(restoring);
}

QCoro::Task<> CaptureTimeline::startRestore(qint64 limit)
{
    m_restoring.emplace(runRestore(limit));
    m_restoringLimit = limit;
    const SharedTask<bool> mine = *m_restoring;
    co_await mine.result();
}

QCoro::Task<bool> CaptureTimeline::runRestore(qint64 limit)
{
    const QPointer<CaptureTimeline> self(this);
    const quint64 epoch = m_epoch;
    CaptureSyncing *const captureSync = m_captureSync;

    if (m_items.isEmpty() && m_cache) {
        QCoro::Task<QList<CaptureTurnWire>> reading = m_cache->cachedTurns();
        const QList<CaptureTurnWire> cached = co_await std::move(reading);
        if (!self || m_epoch != epoch)
            co_return false;
        // Turns this client finished whose post never succeeded: posted again after the next restore.
        m_unsynced.seed(cached);
        if (!cached.isEmpty() && m_items.isEmpty()) {
            QList<CaptureTimelineItem> items = CaptureMappings::sortedItems(cached);
            removeWithheld(items);
            setItems(std::move(items));
        }
    }

    setIsLoading(m_items.isEmpty());
    setError(nullptr);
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
    if (!self || m_epoch != epoch)
        co_return false;
    if (failure) {
        if (m_items.isEmpty())
            setError(std::move(failure));
        setIsLoading(false);
        co_return false;
    }
    applyRestoredTurns(fetched, fetchSerial);
    setIsLoading(false);
    m_restoredEpoch = epoch;
    co_return true;
}

void CaptureTimeline::applyRestoredTurns(const QList<CaptureTurnWire> &fetched, quint64 fetchSerial)
{
    // The server's turns, plus the ones finished here that it has not shown yet.
    CaptureUnsyncedTurns::Merge merge = m_unsynced.merge(fetched, fetchSerial);
    QList<CaptureTimelineItem> items = CaptureMappings::sortedItems(merge.turns);
    removeWithheld(items);
    setItems(std::move(items));

    QList<CaptureTurnWire> cacheRows = fetched;
    cacheRows.append(merge.unconfirmed);
    enqueueCacheWrite([rows = std::move(cacheRows)](CaptureCaching &cache) { return cache.replaceTurns(rows); });

    for (CaptureTurnUpsertPayload &payload : merge.reposts) {
        const QString query = payload.word;
        post(std::move(payload), query);
    }
}

void CaptureTimeline::keepUnsyncedInCache(const QString &id)
{
    const std::optional<CaptureTurnWire> wire = m_unsynced.wire(id);
    if (!wire)
        return;
    // Read, add or replace, write back: the chain runs one write at a time.
    enqueueCacheWrite([turn = *wire](CaptureCaching &cache) -> QCoro::Task<> {
        QCoro::Task<QList<CaptureTurnWire>> reading = cache.cachedTurns();
        QList<CaptureTurnWire> rows = co_await std::move(reading);
        rows.removeIf([&](const CaptureTurnWire &row) { return row.clientId == turn.clientId; });
        rows.append(turn);
        QCoro::Task<> writing = cache.replaceTurns(rows);
        co_await std::move(writing);
    });
}

void CaptureTimeline::enqueueCacheWrite(CacheOperation operation)
{
    m_cacheChain.enqueue(m_cache, std::move(operation));
}

QCoro::Task<> CaptureTimeline::reset()
{
    // Work still running for the old account finds another epoch and drops its result.
    ++m_epoch;
    m_restoring.reset(); // a restore for the new account never waits for the old one
    m_refresh.cancelPending();
    m_withheldID.reset();
    setItems({});
    setError(nullptr);
    setIsLoading(false);
    m_unsynced.clear();
    enqueueCacheWrite([](CaptureCaching &cache) { return cache.clear(); });
    QCoro::Task<> writes = m_cacheChain.done();
    co_await std::move(writes);
}

void CaptureTimeline::startSyncObservers()
{
    m_refresh.start();
}

void CaptureTimeline::stopSyncObservers()
{
    m_refresh.stop();
}

void CaptureTimeline::scheduleReload()
{
    m_refresh.schedule();
}

void CaptureTimeline::updateSavedState(const QString &turnID, const std::optional<QString> &savedGroupID,
    const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID)
{
    // Copies: the caller's references may point into the timeline replaced below.
    const QString id = turnID;
    const std::optional<QString> groupID = savedGroupID;
    const std::optional<QString> groupName = savedGroupName;
    const std::optional<QString> unitID = savedUnitID;
    const int index = indexOf(id);
    if (index < 0)
        return;
    QList<CaptureTimelineItem> items = m_items;
    CaptureTimelineItem &item = items[index];
    item.savedGroupID = groupID;
    item.savedGroupName = groupName;
    item.savedUnitID = unitID;
    setItems(std::move(items));
    // An unconfirmed turn is posted again with its saved state.
    m_unsynced.setSaved(id, groupID, groupName, unitID);
}

void CaptureTimeline::followGroupNames(const QList<LibraryGroupResponse> &groups)
{
    QMap<QString, QString> names;
    for (const LibraryGroupResponse &group : groups)
        names.insert(group.id, group.name);
    if (names == m_groupNames)
        return;
    m_groupNames = std::move(names);
    setItems(m_items);
}

void CaptureTimeline::mirrorSavedState(const QString &id, const std::optional<QString> &savedGroupID,
    const std::optional<QString> &savedGroupName, const std::optional<QString> &savedUnitID)
{
    m_savedStates.send(id, savedGroupID, savedGroupName, savedUnitID);
}

void CaptureTimeline::setSaved(const QString &id, const std::optional<QString> &groupID,
    const std::optional<QString> &groupName, const std::optional<QString> &unitID)
{
    updateSavedState(id, groupID, groupName, unitID);
    mirrorSavedState(id, groupID, groupName, unitID);
}

} // namespace lexo
