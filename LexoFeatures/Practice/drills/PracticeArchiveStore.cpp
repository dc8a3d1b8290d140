/*
 * Keeps the set of archived practice ids in memory and in step with the server, a local cache and
 * the sync events. refresh() shows the cached set first when there is one and lets the server's
 * answer replace it in the background; setArchived() changes the set at once and takes the change
 * back if the server refuses. Every await can outlive the store or the account, so the code after
 * it checks a QPointer and, where account data is at stake, `m_epoch`, which resetForSignOut()
 * raises.
 */
#include "LexoFeatures/Practice/drills/PracticeArchiveStore.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/ListeningArchiving.h"
#include "LexoServices/sync/SyncEngining.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QPointer>

#include <algorithm>
#include <exception>

namespace lexo {

PracticeArchiveStore::PracticeArchiveStore(ListeningArchiving &service, SyncEngining &syncEngine,
    UserDefaults &defaults, PracticeArchiveCaching *cache, QObject *parent)
    : QObject(parent)
    , m_service(service)
    , m_defaults(defaults)
    , m_cache(cache)
{
    // The subscription must exist before the loop starts, as the loop reads from it straight away.
    m_syncEvents.emplace(syncEngine.events());
    (void)runSyncEvents();
}

PracticeArchiveStore::~PracticeArchiveStore() = default;

QCoro::Task<> PracticeArchiveStore::refresh()
{
    const QPointer<PracticeArchiveStore> self(this);
    const quint64 epoch = m_epoch;
    if (!m_seeded) {
        if (!m_loaded && m_cache) {
            QCoro::Task<std::optional<QStringList>> reading = m_cache->cachedArchivedIds();
            const std::optional<QStringList> cached = co_await std::move(reading);
            // The account may have ended during the cache read; its ids must not seed the next
            // account's set.
            if (!self || m_epoch != epoch)
                co_return;
            // Seeded means the cache has answered, even with nothing, so later refreshes skip
            // reading it.
            setSeeded(true);
            if (cached) {
                assign(QSet<QString>(cached->cbegin(), cached->cend()));
                startBackgroundRefresh();
                co_return;
            }
            // Another refresh may have loaded from the server while this one waited for the cache.
            if (m_loaded) {
                startBackgroundRefresh();
                co_return;
            }
            QCoro::Task<> loading = loadFromServer(epoch);
            co_await std::move(loading);
            co_return;
        }
        setSeeded(true);
    }
    if (m_loaded) {
        startBackgroundRefresh();
        co_return;
    }
    // With nothing to show yet, the caller waits for the server instead of leaving the load to the
    // background.
    QCoro::Task<> loading = loadFromServer(epoch);
    co_await std::move(loading);
}

void PracticeArchiveStore::startBackgroundRefresh()
{
    // One background refresh at a time; further requests join the running one.
    if (m_backgroundRefresh)
        return;
    const quint64 serial = ++m_refreshSerial;
    // Set before the call, because a QCoro task runs at once up to its first suspension and could
    // finish before returning here.
    m_backgroundRefresh = serial;
    (void)runBackgroundRefresh(serial);
}

QCoro::Task<> PracticeArchiveStore::runBackgroundRefresh(quint64 serial)
{
    const QPointer<PracticeArchiveStore> self(this);
    QCoro::Task<> loading = loadFromServer(m_epoch);
    co_await std::move(loading);
    // A refresh from before a reset must not clear the mark of a newer one: if 1 still runs when 2
    // starts, the end of 1 finds 2 and leaves it.
    if (self && m_backgroundRefresh == serial)
        m_backgroundRefresh.reset();
}

QCoro::Task<> PracticeArchiveStore::loadFromServer(quint64 epoch)
{
    const QPointer<PracticeArchiveStore> self(this);
    // Taken as a local so that the call does not go through `this` later in the coroutine.
    ListeningArchiving &service = m_service;
    QList<QString> ids;
    try {
        QCoro::Task<QList<QString>> fetching = service.fetchArchivedIds();
        ids = co_await std::move(fetching);
    } catch (...) {
        // The next refresh asks the server again.
        co_return;
    }
    if (!self || m_epoch != epoch)
        co_return;
    setLoaded(true);
    assign(QSet<QString>(ids.cbegin(), ids.cend()));
    writeCache();
    // Runs after the server's set is in place, since the migration posts only the ids missing from
    // it.
    QCoro::Task<> migrating = migrateLegacyArchivedIds(epoch);
    co_await std::move(migrating);
}

QCoro::Task<> PracticeArchiveStore::migrateLegacyArchivedIds(quint64 epoch)
{
    const QString &key = LexoSettingsKeys::practiceArchivedIDs;
    const QStringList legacy = m_defaults.value(key).toStringList();
    // A second pass alongside the first would post the same ids again.
    if (legacy.isEmpty() || m_migrating)
        co_return;
    m_migrating = true;
    const QPointer<PracticeArchiveStore> self(this);
    ListeningArchiving &service = m_service;
    // Holds what the server has not confirmed. With legacy ids a, b, c, where the server already
    // has a, accepts b and refuses c, only c stays in the defaults for the next load to try.
    QStringList remaining = legacy;
    bool changed = false;
    for (const QString &id : legacy) {
        // A repeated id was removed in all its copies the first time round.
        if (!remaining.contains(id))
            continue;
        if (!m_archivedIds.contains(id)) {
            bool accepted = true;
            try {
                QCoro::Task<> posting = service.setArchived(id, true);
                co_await std::move(posting);
            } catch (...) {
                // co_await is not allowed inside a catch block, and the outcome is needed after
                // the epoch check anyway, so the failure is only noted here.
                accepted = false;
            }
            // Another account's pass: its answer lands nowhere.
            if (!self || m_epoch != epoch)
                co_return;
            if (!accepted)
                break;
            // Inserted directly, not through put(), so that the signal and the cache write happen
            // once for the whole pass.
            m_archivedIds.insert(id);
            changed = true;
        }
        remaining.removeAll(id);
    }
    if (remaining.isEmpty())
        m_defaults.removeValue(key);
    else
        m_defaults.setValue(key, remaining);
    // Reached only in the same epoch: a pass cut off by a reset leaves the flag alone, since it
    // may by then belong to a newer pass.
    m_migrating = false;
    if (changed) {
        Q_EMIT archivedIdsChanged();
        writeCache();
    }
}

QCoro::Task<> PracticeArchiveStore::setArchived(QString id, bool archived)
{
    // Changes the set, the cache and the screen before the server answers; an id already in the
    // wanted state costs no request.
    if (!put(id, archived))
        co_return;

    const QPointer<PracticeArchiveStore> self(this);
    const quint64 epoch = m_epoch;
    ListeningArchiving &service = m_service;
    std::exception_ptr failure;
    try {
        QCoro::Task<> posting = service.setArchived(id, archived);
        co_await std::move(posting);
    } catch (...) {
        failure = std::current_exception();
    }
    // After a reset the rollback would write the old account's id into the next account's set.
    if (!failure || !self || m_epoch != epoch)
        co_return;
    // put() returned true above, so the opposite value is the one that stood before. If a sync
    // event has already restored it, this changes nothing.
    put(id, !archived);
    LexoLog::warning(
        LexoLog::sync(), u"Archive change refused · rolled back · %{public}s", { errorDescription(failure) });
    Q_EMIT archiveChangeRefused(errorState(failure));
}

QCoro::Task<> PracticeArchiveStore::resetForSignOut()
{
    // Work still running for the old account finds another epoch and drops its result.
    ++m_epoch;
    m_backgroundRefresh.reset();
    m_migrating = false;
    setLoaded(false);
    setSeeded(false);
    assign({});
    // Queued behind the writes already waiting, so none of the old account's sets can land after
    // the clearing.
    m_cacheChain.enqueue(m_cache, [](PracticeArchiveCaching &cache) { return cache.clear(); });
    QCoro::Task<> clearing = m_cacheChain.done();
    co_await std::move(clearing);
}

// Replaces the whole set without touching the cache; a caller with a newer set than the cache
// holds calls writeCache() itself.
bool PracticeArchiveStore::assign(QSet<QString> ids)
{
    if (ids == m_archivedIds)
        return false;
    m_archivedIds = std::move(ids);
    Q_EMIT archivedIdsChanged();
    return true;
}

void PracticeArchiveStore::setLoaded(bool loaded)
{
    if (m_loaded == loaded)
        return;
    m_loaded = loaded;
    Q_EMIT loadedChanged();
}

void PracticeArchiveStore::setSeeded(bool seeded)
{
    if (m_seeded == seeded)
        return;
    m_seeded = seeded;
    Q_EMIT seededChanged();
}

void PracticeArchiveStore::writeCache()
{
    // Each write carries the set as it was when it was queued; the chain keeps them in order.
    QStringList ids(m_archivedIds.cbegin(), m_archivedIds.cend());
    // A QSet has no fixed order; sorting makes equal sets give equal lists.
    std::sort(ids.begin(), ids.end());
    m_cacheChain.enqueue(
        m_cache, [ids = std::move(ids)](PracticeArchiveCaching &cache) { return cache.replaceArchivedIds(ids); });
}

QCoro::Task<> PracticeArchiveStore::runSyncEvents()
{
    const QPointer<PracticeArchiveStore> self(this);
    for (;;) {
        QCoro::Task<std::optional<VocabularyEvent>> reading = m_syncEvents->next();
        const std::optional<VocabularyEvent> event = co_await std::move(reading);
        // The stream has ended or the store is gone; `m_syncEvents` is a member, so the loop must
        // not go round again without it.
        if (!event || !self)
            co_return;
        apply(*event);
    }
}

void PracticeArchiveStore::apply(const VocabularyEvent &event)
{
    if (event.type != VocabularyEvent::EventType::listeningArchiveChanged || !event.unitId || !event.archived)
        return;
    // The change comes from the server side, so it is not posted back. An event that repeats a
    // change made here finds the id already in that state and ends in put().
    put(*event.unitId, *event.archived);
}

// The single-id path shared by local changes, rollbacks and sync events; false means nothing
// changed, with no signal and no cache write.
bool PracticeArchiveStore::put(const QString &id, bool archived)
{
    if (m_archivedIds.contains(id) == archived)
        return false;
    if (archived)
        m_archivedIds.insert(id);
    else
        m_archivedIds.remove(id);
    Q_EMIT archivedIdsChanged();
    writeCache();
    return true;
}

} // namespace lexo
