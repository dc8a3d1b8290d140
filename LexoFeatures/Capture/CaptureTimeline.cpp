#include "LexoFeatures/Capture/CaptureTimeline.h"

#include "LexoFeatures/Capture/CaptureMappings.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/cache/CaptureCaching.h"
#include "LexoServices/capture/CaptureSyncing.h"
#include "LexoServices/library/LibraryReading.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/SyncError.h"

#include <QPair>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <exception>

namespace lexo {

CaptureTimeline::CaptureTimeline(CaptureSyncing *captureSync, CaptureCaching *cache, SyncEngining *syncEngine,
    LibraryReading *library, CrashReporter &crashReporter, Clock &clock, QObject *parent)
    : QObject(parent)
    , m_captureSync(captureSync)
    , m_cache(cache)
    , m_library(library)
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

bool CaptureTimeline::failedForWantOfSession() const
{
    return m_error && isSessionUnavailable(*m_error);
}

std::optional<CaptureLibraryClaim> CaptureTimeline::claimOf(const QString &id) const
{
    const auto claim = m_claims.constFind(id);
    return claim != m_claims.cend() ? std::optional<CaptureLibraryClaim>(*claim) : std::nullopt;
}

void CaptureTimeline::writeClaim(CaptureTurnWire &row, const std::optional<CaptureLibraryClaim> &claim)
{
    row.alreadyInLibraryGroupName = claim ? claim->groupName : std::optional<QString>(QString());
    row.alreadyInLibraryGroupId = claim ? claim->groupID : std::nullopt;
}

std::optional<QString> CaptureTimeline::libraryTag(const CaptureTimelineItem &item) const
{
    const std::optional<CaptureLibraryClaim> claim = claimOf(item.id);
    if (!claim || claim->isOpen() || item.isSaved())
        return std::nullopt;
    if (!m_holdings.groupsKnown)
        return claim->groupName;
    if (!claim->groupID) {
        // Not yet matched to a group: stands while the library lists a group of that name.
        const bool named = std::any_of(m_holdings.groups.cbegin(), m_holdings.groups.cend(),
            [&claim](const auto &group) { return group.second == *claim->groupName; });
        return named ? claim->groupName : std::nullopt;
    }
    // The group as the library names it now, while it holds the word (or its list is not known).
    if (m_holdings.holds(*claim->groupID, item.word) == false)
        return std::nullopt;
    return m_holdings.nameOf(*claim->groupID);
}

void CaptureTimeline::setItems(QList<CaptureTimelineItem> items)
{
    for (CaptureTimelineItem &item : items) {
        item.alreadyInLibraryGroupName = libraryTag(item);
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
    if (item.alreadyInLibraryGroupName && !item.alreadyInLibraryGroupName->isEmpty())
        m_claims.insert(item.id, CaptureLibraryClaim { item.alreadyInLibraryGroupName, std::nullopt });
    QList<CaptureTimelineItem> items = m_items;
    items.append(item);
    setItems(std::move(items));
    CaptureTurnUpsertPayload payload = CaptureMappings::upsertPayload(result, item, source, entryPoint);
    CaptureTurnWire wire = CaptureMappings::unsyncedWire(payload);
    m_unsynced.add(wire);
    if (source == CaptureTurnWireSource::text)
        m_typedTurns.insert(item.id, TypedTurn { CaptureTranslationJob::textJob(query, entryPoint) });
    post(std::move(payload), query);
    // What the translation said of the library is in no record of the server: the cache keeps it
    // for the next run at once, on the turn as the server is about to hold it (a failed post writes
    // the turn as unconfirmed instead).
    if (m_claims.contains(item.id)) {
        wire.synced = true;
        rewriteCachedTurn(item.id, [wire](std::optional<CaptureTurnWire> cached) { return cached ? cached : wire; });
    }
    return item.id;
}

void CaptureTimeline::post(CaptureTurnUpsertPayload payload, QString query)
{
    const auto typed = m_typedTurns.constFind(payload.clientId);
    std::optional<CaptureTranslationJob> job;
    if (typed != m_typedTurns.cend())
        job = typed->job;
    (void)postTurn(
        this, m_captureSync, &m_crashReporter, std::move(payload), std::move(query), m_epoch, std::move(job));
}

QCoro::Task<> CaptureTimeline::postTurn(QPointer<CaptureTimeline> self, CaptureSyncing *captureSync,
    CrashReporter *crashReporter, CaptureTurnUpsertPayload payload, QString query, quint64 epoch,
    std::optional<CaptureTranslationJob> typed)
{
    const QString id = payload.clientId;
    bool succeeded = false;
    bool refused = false;
    try {
        QCoro::Task<void> posting = captureSync->upsertTurn(std::move(payload));
        co_await std::move(posting);
        succeeded = true;
        LexoLog::notice(LexoLog::network(), u"Capture timeline turn synced · query=%{private}s", { query });
    } catch (...) {
        refused = isMissingSession(std::current_exception());
        LexoLog::error(LexoLog::network(), u"Capture timeline sync failed · %{public}s",
            { reportedFailure(std::current_exception(), *crashReporter) });
    }
    if (!self)
        co_return;
    if (self->m_epoch == epoch)
        self->turnPosted(id, succeeded, refused);
    else if (refused && typed)
        Q_EMIT self->turnLostWithTheSession(*typed); // the account's turns went before the answer came
}

void CaptureTimeline::turnPosted(const QString &id, bool succeeded, bool refused)
{
    if (succeeded) {
        m_unsynced.posted(id, m_fetchSerial);
        m_typedTurns.remove(id);
        return;
    }
    if (!m_unsynced.failed(id))
        return;
    keepUnsyncedInCache(id);
    const auto typed = m_typedTurns.find(id);
    if (typed != m_typedTurns.end())
        typed->refused = refused;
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
        // Saves an earlier run began whose outcome the server did not show: settled after it.
        m_saves.seed(cached);
        for (const CaptureTurnWire &turn : cached) {
            if (turn.savedGroupId || m_claims.contains(turn.clientId))
                continue;
            // An empty name: the translation found the word in no group. A row cached before the
            // claims were kept has none: the library is asked.
            if (turn.alreadyInLibraryGroupName && turn.alreadyInLibraryGroupName->isEmpty())
                continue;
            m_claims.insert(
                turn.clientId, CaptureLibraryClaim { turn.alreadyInLibraryGroupName, turn.alreadyInLibraryGroupId });
        }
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
    // A typed turn the server shows (or that another device deleted) is no one's loss.
    m_typedTurns.removeIf([this](const auto &typed) { return !m_unsynced.wire(typed.key()); });
    CaptureUnconfirmedSaves::Merge saves = m_saves.merge(merge.turns);
    QList<CaptureTimelineItem> items = CaptureMappings::sortedItems(merge.turns);
    QMap<QString, CaptureLibraryClaim> claims;
    for (CaptureTimelineItem &item : items) {
        const int shown = indexOf(item.id);
        // A turn whose save is still unconfirmed shows what it showed until that is decided.
        if (shown >= 0 && m_saves.save(item.id)) {
            const CaptureTimelineItem &before = m_items.at(shown);
            item.savedGroupID = before.savedGroupID;
            item.savedGroupName = before.savedGroupName;
            item.savedUnitID = before.savedUnitID;
        }
        // Once saved (here or elsewhere), the turn's own state speaks for the word.
        const auto claim = m_claims.constFind(item.id);
        if (claim != m_claims.cend() && !item.isSaved())
            claims.insert(item.id, *claim);
    }
    m_claims = std::move(claims);
    removeWithheld(items);
    setItems(std::move(items));

    for (CaptureTurnWire &row : saves.cacheRows)
        writeClaim(row, claimOf(row.clientId));
    enqueueCacheWrite([rows = std::move(saves.cacheRows)](CaptureCaching &cache) { return cache.replaceTurns(rows); });

    for (CaptureTurnUpsertPayload &payload : merge.reposts) {
        const QString query = payload.word;
        post(std::move(payload), query);
    }
    if (!saves.toSettle.isEmpty())
        (void)settleSaves(std::move(saves.toSettle));
}

QCoro::Task<> CaptureTimeline::beginSave(const QString &id, const QString &groupID, const QString &groupName)
{
    updateSavedState(id, groupID, groupName, std::nullopt);
    m_saves.begin(id, groupID, groupName);
    const CaptureUnconfirmedSaves::Save save = *m_saves.save(id);
    // A turn the cache lacks yet is one finished here and not confirmed: its row is added.
    rewriteCachedTurn(id,
        [save, unsynced = m_unsynced.wire(id)](
            std::optional<CaptureTurnWire> cached) -> std::optional<CaptureTurnWire> {
            if (!cached)
                cached = unsynced;
            if (!cached)
                return std::nullopt;
            return CaptureUnconfirmedSaves::marked(std::move(*cached), save);
        });
    return m_cacheChain.done();
}

QCoro::Task<> CaptureTimeline::settleSaves(QMap<QString, CaptureUnconfirmedSaves::Save> saves)
{
    const QPointer<CaptureTimeline> self(this);
    const quint64 epoch = m_epoch;
    LibraryReading *const library = m_library;
    if (!library)
        co_return;
    QSet<QString> groups;
    for (const CaptureUnconfirmedSaves::Save &save : std::as_const(saves))
        groups.insert(save.groupID);
    for (const QString &groupID : std::as_const(groups)) {
        QList<LibraryWordResponse> words;
        std::exception_ptr failure;
        try {
            QCoro::Task<QList<LibraryWordResponse>> fetching = library->fetchWords(groupID);
            words = co_await std::move(fetching);
        } catch (...) {
            failure = std::current_exception();
        }
        if (!self || m_epoch != epoch)
            co_return;
        if (failure) {
            // The saves stay unconfirmed: the next restore asks again.
            LexoLog::warning(LexoLog::sync(), u"Capture save left unsettled · group words failed · %{public}s",
                { reportedFailure(failure, m_crashReporter) });
            continue;
        }
        for (auto it = saves.cbegin(); it != saves.cend(); ++it) {
            if (it->groupID == groupID)
                settleSave(it.key(), *it, words);
        }
    }
}

void CaptureTimeline::settleSave(
    const QString &id, const CaptureUnconfirmedSaves::Save &save, const QList<LibraryWordResponse> &groupWords)
{
    // Changed since it was read (a new save began, the turn was deleted): that decides it now.
    const std::optional<CaptureUnconfirmedSaves::Save> current = m_saves.save(id);
    const std::optional<CaptureTimelineItem> turn = item(id);
    if (!current || current->running || current->groupID != save.groupID || !turn)
        return;
    const QString word = turn->word.trimmed();
    const auto found = std::find_if(groupWords.cbegin(), groupWords.cend(), [&](const LibraryWordResponse &saved) {
        return saved.content.trimmed().compare(word, Qt::CaseInsensitive) == 0;
    });
    const bool inLibrary = found != groupWords.cend();
    LexoLog::notice(LexoLog::sync(), u"Capture save settled from its group · in library=%{bool}d",
        { inLibrary ? "true" : "false" });
    // The library is the truth. A word it holds stays saved: the turn is marked so here and on the
    // server, and the save (its cached row too) stays unconfirmed until a restore shows the server
    // holding the mark, so that a mark lost on its way is sent again.
    if (inLibrary) {
        setSaved(id, save.groupID, save.groupName, found->id);
        return;
    }
    // One it lacks was never saved, as the server's turn already says.
    m_saves.remove(id);
    updateSavedState(id, std::nullopt, std::nullopt, std::nullopt);
    rewriteCachedTurn(id, [](std::optional<CaptureTurnWire> cached) {
        if (cached) {
            cached->savedGroupId.reset();
            cached->savedGroupName.reset();
            cached->savedUnitId.reset();
        }
        return cached;
    });
}

void CaptureTimeline::keepUnsyncedInCache(const QString &id)
{
    const std::optional<CaptureTurnWire> wire = m_unsynced.wire(id);
    if (!wire)
        return;
    rewriteCachedTurn(id, [turn = *wire](const std::optional<CaptureTurnWire> &) { return turn; });
}

void CaptureTimeline::rewriteCachedTurn(const QString &id, CachedTurnRewrite rewrite)
{
    const std::optional<CaptureLibraryClaim> claim = claimOf(id);
    // Read, change, write back: the chain runs one write at a time.
    enqueueCacheWrite([id, claim, rewrite = std::move(rewrite)](CaptureCaching &cache) -> QCoro::Task<> {
        QCoro::Task<QList<CaptureTurnWire>> reading = cache.cachedTurns();
        QList<CaptureTurnWire> rows = co_await std::move(reading);
        std::optional<CaptureTurnWire> cached;
        const auto at
            = std::find_if(rows.begin(), rows.end(), [&](const CaptureTurnWire &row) { return row.clientId == id; });
        if (at != rows.end()) {
            cached = *at;
            rows.erase(at);
        }
        if (std::optional<CaptureTurnWire> row = rewrite(std::move(cached))) {
            writeClaim(*row, claim);
            rows.append(std::move(*row));
        }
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
    // The typed turns that no account holds: their post met the missing session and the server
    // never showed them. Handed back once the list is empty.
    QList<QPair<qint64, CaptureTranslationJob>> lost;
    for (auto typed = m_typedTurns.cbegin(); typed != m_typedTurns.cend(); ++typed) {
        const std::optional<CaptureTurnWire> wire = m_unsynced.wire(typed.key());
        if (typed->refused && wire)
            lost.append({ qint64(wire->clientCreatedAt), typed->job });
    }
    std::sort(lost.begin(), lost.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    m_typedTurns.clear();
    // Work still running for the old account finds another epoch and drops its result.
    ++m_epoch;
    m_restoring.reset(); // a restore for the new account never waits for the old one
    m_refresh.cancelPending();
    m_withheldID.reset();
    setItems({});
    setError(nullptr);
    setIsLoading(false);
    m_unsynced.clear();
    m_saves.clear();
    m_claims.clear();
    m_holdings = {};
    for (const auto &turn : std::as_const(lost))
        Q_EMIT turnLostWithTheSession(turn.second);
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
    // Once saved, the turn's own state speaks for the word: the library the translation found it in
    // no longer holds it after an unsave.
    if (groupID)
        m_claims.remove(id);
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

QList<std::pair<CaptureLibraryClaim, QString>> CaptureTimeline::libraryClaims() const
{
    QList<std::pair<CaptureLibraryClaim, QString>> claims;
    for (auto claim = m_claims.cbegin(); claim != m_claims.cend(); ++claim) {
        const int index = indexOf(claim.key());
        if (index >= 0)
            claims.append({ *claim, m_items.at(index).word });
    }
    return claims;
}

void CaptureTimeline::followLibrary(const CaptureLibraryHoldings &holdings)
{
    bool changed = holdings != m_holdings;
    m_holdings = holdings;
    QSet<QString> settled;
    for (auto claim = m_claims.begin(); claim != m_claims.end();) {
        const int index = indexOf(claim.key());
        const std::optional<CaptureLibraryClaim> now
            = index >= 0 ? m_holdings.settled(*claim, m_items.at(index).word) : std::optional(*claim);
        if (now == *claim) {
            ++claim;
            continue;
        }
        settled.insert(claim.key());
        if (now) {
            *claim = *now;
            ++claim;
        } else {
            claim = m_claims.erase(claim);
        }
    }
    if (!settled.isEmpty()) {
        cacheClaims(settled);
        changed = true;
    }
    if (changed)
        setItems(m_items);
}

void CaptureTimeline::cacheClaims(const QSet<QString> &ids)
{
    QMap<QString, std::optional<CaptureLibraryClaim>> claims;
    for (const QString &id : ids)
        claims.insert(id, claimOf(id));
    enqueueCacheWrite([claims = std::move(claims)](CaptureCaching &cache) -> QCoro::Task<> {
        QCoro::Task<QList<CaptureTurnWire>> reading = cache.cachedTurns();
        QList<CaptureTurnWire> rows = co_await std::move(reading);
        bool rewritten = false;
        for (CaptureTurnWire &row : rows) {
            const auto claim = claims.constFind(row.clientId);
            if (claim == claims.cend())
                continue;
            writeClaim(row, *claim);
            rewritten = true;
        }
        if (!rewritten)
            co_return;
        QCoro::Task<> writing = cache.replaceTurns(rows);
        co_await std::move(writing);
    });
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
