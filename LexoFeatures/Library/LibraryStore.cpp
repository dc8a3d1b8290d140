/*
 * Holds the library's groups and words in memory, filled from the cache first and then from the
 * server. A load either shows cached data and schedules a background refresh, or waits for a fetch
 * when it holds nothing to show. Server reads pass through landedFetch, which drops answers that
 * were cancelled or belong to an earlier account. clear() raises the epoch that marks the account,
 * so a coroutine must compare it after a suspension before touching state. Lists that land from
 * the server are also queued for the cache.
 */
#include "LexoFeatures/Library/LibraryStore.h"

#include "LexoServices/cache/LibraryCaching.h"
#include "LexoServices/library/LibraryReading.h"
#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <QPointer>

#include <utility>

namespace lexo {

namespace {

// What a failed refresh stores: none for a cancellation, the LexoError itself, else unknown.
std::shared_ptr<const LexoError> storeRefreshFailure(const std::exception_ptr &error)
{
    std::unique_ptr<LexoError> failure = caughtError(error, &SyncError::unknown);
    // The null result makes landedFetch skip its failure callback, so a cancelled request leaves
    // no error on screen.
    if (isCancellation(*failure))
        return nullptr;
    return failure;
}

} // namespace

// The reader and the cache are held without ownership. The cache may be null; loads then go
// straight to the server.
LibraryStore::LibraryStore(LibraryReading &api, LibraryCaching *cache, QObject *parent)
    : LibraryWords(parent)
    , m_api(api)
    , m_cache(cache)
    , m_cacheChain(QStringLiteral("Library"))
{
}

LibraryStore::~LibraryStore() = default;

// MARK: state

void LibraryStore::setGroups(QList<LibraryGroupResponse> groups)
{
    if (groups == m_groups)
        return;
    // Counts a change made here, which refreshGroupsWith uses to spot a list read too early. It
    // rises before the signal, so a refresh started by a listener already counts this edit and
    // does not repeat its read because of it.
    ++m_groupEdits;
    holdGroups(std::move(groups));
}

// Replaces the groups without counting an edit. Cached and fetched lists come in this way; through
// setGroups they would make a read already under way look outdated.
void LibraryStore::holdGroups(QList<LibraryGroupResponse> groups)
{
    if (groups == m_groups)
        return;
    m_groups = std::move(groups);
    Q_EMIT groupsChanged();
}

void LibraryStore::setIsLoadingGroups(bool loading)
{
    if (loading == m_isLoadingGroups)
        return;
    m_isLoadingGroups = loading;
    Q_EMIT isLoadingGroupsChanged();
}

void LibraryStore::setGroupsLoaded(bool loaded)
{
    if (loaded == m_groupsLoaded)
        return;
    m_groupsLoaded = loaded;
    Q_EMIT groupsLoadedChanged();
}

void LibraryStore::setGroupsError(std::shared_ptr<const LexoError> error)
{
    // The missing session is derived from the groups error, so it is taken before and after the
    // change. Going from no error to one that is not a missing session emits only
    // groupsErrorChanged; going from a missing session to no error emits both signals.
    const ErrorState missingBefore = missingSession();
    m_groupsError = std::move(error);
    Q_EMIT groupsErrorChanged();
    if (missingSession() != missingBefore)
        Q_EMIT missingSessionChanged();
}

ErrorState LibraryStore::missingSession() const
{
    return m_groupsError && isMissingSession(*m_groupsError) ? ErrorState::of(*m_groupsError) : ErrorState {};
}

void LibraryStore::setWordsEntry(const QString &groupID, QList<LibraryWordResponse> words)
{
    const auto found = m_wordsByGroup.constFind(groupID);
    // Presence counts as well as content: an empty list for a group without an entry is still
    // inserted and signalled, which marks the group as loaded but empty.
    if (found != m_wordsByGroup.cend() && *found == words)
        return;
    m_wordsByGroup.insert(groupID, std::move(words));
    Q_EMIT wordsByGroupChanged();
}

// Drops the entry altogether, so the next loadWords runs again. It goes to the server if the
// group's cache was already tried, because m_cacheSeededGroups keeps its mark.
void LibraryStore::removeWords(const QString &groupID)
{
    if (m_wordsByGroup.remove(groupID) == 0)
        return;
    Q_EMIT wordsByGroupChanged();
}

void LibraryStore::setWordsByGroup(QMap<QString, QList<LibraryWordResponse>> map)
{
    if (map == m_wordsByGroup)
        return;
    m_wordsByGroup = std::move(map);
    Q_EMIT wordsByGroupChanged();
}

// Without a group, or with one that has no entry, this empties the map. Building the reduced map
// first gives at most one signal, and none if nothing was dropped.
void LibraryStore::keepOnlyWords(const std::optional<QString> &groupID)
{
    QMap<QString, QList<LibraryWordResponse>> kept;
    if (groupID) {
        const auto found = m_wordsByGroup.constFind(*groupID);
        if (found != m_wordsByGroup.cend())
            kept.insert(found.key(), *found);
    }
    setWordsByGroup(std::move(kept));
}

QList<LibraryWordResponse> LibraryStore::shownWords(const QString &groupID) const
{
    const auto held = m_wordsByGroup.constFind(groupID);
    // A held list wins even when it is empty; the first screenful only fills in while there is no
    // entry.
    return held != m_wordsByGroup.cend() ? *held : m_firstWords.value(groupID);
}

void LibraryStore::setFirstWords(const QString &groupID, QList<LibraryWordResponse> words)
{
    // The condition does the removal itself: an empty list removes the entry, and returns early if
    // there was none. A non-empty list returns early if it equals the one stored. Past this line
    // something has changed or is about to, so the signal is due.
    if (words.isEmpty() ? m_firstWords.remove(groupID) == 0 : m_firstWords.value(groupID) == words)
        return;
    if (!words.isEmpty())
        m_firstWords.insert(groupID, std::move(words));
    Q_EMIT firstWordsChanged();
}

std::shared_ptr<const LexoError> LibraryStore::wordsError(const QString &groupID) const
{
    return m_wordsErrors.value(groupID);
}

void LibraryStore::setWordsError(const QString &groupID, std::shared_ptr<const LexoError> error)
{
    if (error)
        m_wordsErrors.insert(groupID, std::move(error));
    else
        m_wordsErrors.remove(groupID);
    Q_EMIT wordsErrorsChanged();
}

void LibraryStore::setLoadingWordsForGroup(const std::optional<QString> &groupID)
{
    if (groupID == m_loadingWordsForGroup)
        return;
    m_loadingWordsForGroup = groupID;
    Q_EMIT loadingWordsForGroupChanged();
}

std::optional<LibraryGroupResponse> LibraryStore::group(const QString &id) const
{
    for (const LibraryGroupResponse &held : m_groups) {
        if (held.id == id)
            return held;
    }
    return std::nullopt;
}

ErrorState LibraryStore::groupsErrorState() const
{
    return m_groupsError ? ErrorState::of(*m_groupsError) : ErrorState {};
}

// MARK: loading

template <class Answer, class Fetch, class ShowFailure>
QCoro::Task<std::optional<Answer>> LibraryStore::landedFetch(
    Fetch fetch, ShowFailure showFailure, CancellationToken token, quint64 epoch)
{
    // The caller passes the epoch it started with, so repeated reads within one refresh are all
    // measured against the same account. An empty result tells the caller to stop, whether the
    // read failed or was dropped.
    const QPointer<LibraryStore> self(this);
    LibraryReading &api = m_api;
    std::optional<Answer> fetched;
    std::exception_ptr failure;
    try {
        QCoro::Task<Answer> fetching = fetch(api);
        fetched = co_await std::move(fetching);
    } catch (...) {
        // Kept rather than handled here, because the check below must come first: a request begun
        // in epoch 2 that fails after clear() has made it 3 must not show its error to the next
        // account.
        failure = std::current_exception();
    }
    // Cancelled, gone, or another account's answer: nothing lands, no error shows.
    if (token.isCancelled() || !self || m_epoch != epoch)
        co_return std::nullopt;
    if (failure) {
        if (std::shared_ptr<const LexoError> error = storeRefreshFailure(failure))
            showFailure(std::move(error));
        co_return std::nullopt;
    }
    co_return fetched;
}

QCoro::Task<> LibraryStore::loadGroups(bool force)
{
    // A forced load skips the cache and leaves the loading flag alone.
    if (force) {
        QCoro::Task<> refreshing = refreshGroups();
        co_await std::move(refreshing);
        co_return;
    }
    // An empty list does not count as loaded here, so an account without groups asks again on each
    // call.
    if (!m_groups.isEmpty())
        co_return;
    const QPointer<LibraryStore> self(this);
    const quint64 epoch = m_epoch;
    if (m_cache) {
        QCoro::Task<QList<LibraryGroupResponse>> reading = m_cache->cachedGroups();
        QList<LibraryGroupResponse> cached = co_await std::move(reading);
        if (!self || m_epoch != epoch)
            co_return;
        // Looked at again after the wait: an edit or a refresh may have filled the list meanwhile,
        // and the cached one must not replace it.
        if (!cached.isEmpty() && m_groups.isEmpty()) {
            holdGroups(std::move(cached));
            setGroupsLoaded(true);
        }
    }
    // Something is on screen already, so the server's list can follow in the background without a
    // loading state.
    if (!m_groups.isEmpty()) {
        scheduleGroupsRefresh();
        co_return;
    }
    setIsLoadingGroups(true);
    QCoro::Task<> refreshing = refreshGroups();
    co_await std::move(refreshing);
    // Another account's load may be running by now: the loading state is its own.
    if (self && m_epoch == epoch)
        setIsLoadingGroups(false);
}

QCoro::Task<> LibraryStore::refreshGroups()
{
    return refreshGroupsWith(CancellationToken {});
}

QCoro::Task<> LibraryStore::refreshGroupsWith(CancellationToken token)
{
    const quint64 epoch = m_epoch;
    setGroupsError(nullptr);
    // A list the server read before a change made here meanwhile (a group created, renamed or
    // deleted while the read was on its way) would undo that change on screen, and nothing would
    // bring it back: such a list is read again instead, a few times at most.
    for (int read = 1;; ++read) {
        const quint64 editsBefore = m_groupEdits;
        QCoro::Task<std::optional<QList<LibraryGroupResponse>>> fetching = landedFetch<QList<LibraryGroupResponse>>(
            [](LibraryReading &api) { return api.fetchGroups(std::nullopt); },
            [this](std::shared_ptr<const LexoError> error) {
                // With groups on screen a failed refresh stays silent; the error is for a screen
                // that has nothing else to show.
                if (m_groups.isEmpty())
                    setGroupsError(std::move(error));
            },
            token, epoch);
        std::optional<QList<LibraryGroupResponse>> fetched = co_await std::move(fetching);
        if (!fetched)
            co_return;
        // If the count was 5 before the read and is 6 after it, the answer may lack that edit and
        // is read again. The read that reaches the limit lands even so, which keeps steady editing
        // from holding the loop forever.
        if (m_groupEdits != editsBefore && read < groupReadsAroundEdits)
            continue;
        // Copied here because the list is moved into the cache write below. Answers passed over by
        // the loop reach neither the screen nor the cache.
        holdGroups(*fetched);
        setGroupsLoaded(true);
        enqueueCacheWrite(
            [groups = std::move(*fetched)](LibraryCaching &cache) { return cache.replaceGroups(groups); });
        co_return;
    }
}

void LibraryStore::scheduleGroupsRefresh()
{
    // One scheduled refresh at a time: a call made while the slot is filled adds nothing.
    if (m_groupsRefresh)
        return;
    const RefreshSlot slot { ++m_refreshSerial, CancellationToken {} };
    // The slot must be filled before the run starts. A QCoro task runs at once up to its first
    // suspension, and one that finished right away would otherwise leave a slot behind that blocks
    // later refreshes.
    m_groupsRefresh = slot;
    (void)runGroupsRefresh(slot.serial, slot.token);
}

QCoro::Task<> LibraryStore::runGroupsRefresh(quint64 serial, CancellationToken token)
{
    const QPointer<LibraryStore> self(this);
    QCoro::Task<> refreshing = refreshGroupsWith(token);
    co_await std::move(refreshing);
    // Only the run that owns the slot may empty it. If clear() drops run 4 and run 5 is scheduled,
    // the late end of run 4 finds serial 5 and leaves it in place.
    if (self && m_groupsRefresh && m_groupsRefresh->serial == serial)
        m_groupsRefresh.reset();
}

QCoro::Task<> LibraryStore::loadWords(QString groupID, bool force)
{
    if (force) {
        QCoro::Task<> refreshing = refreshWords(groupID);
        co_await std::move(refreshing);
        co_return;
    }
    // Unlike the groups, an empty list held for this group counts as loaded.
    if (m_wordsByGroup.contains(groupID))
        co_return;
    const QPointer<LibraryStore> self(this);
    const quint64 epoch = m_epoch;
    if (!m_cacheSeededGroups.contains(groupID) && m_cache) {
        // Marked before the wait, so the cache is tried once per group until clear(). A second
        // load arriving during that read goes to the server instead of reading the cache again.
        m_cacheSeededGroups.insert(groupID);
        QCoro::Task<QList<LibraryWordResponse>> reading = readCachedWords(groupID);
        QList<LibraryWordResponse> cached = co_await std::move(reading);
        if (!self || m_epoch != epoch)
            co_return;
        // A list that arrived during the cache read is newer than the cached one and stays.
        if (!cached.isEmpty() && !m_wordsByGroup.contains(groupID)) {
            // The whole list takes the first screenful's place in one change: the held list is what
            // shows from now on, so the first screenful goes without a change of its own.
            m_firstWords.remove(groupID);
            setWordsEntry(groupID, std::move(cached));
        }
        // Gone too when the server's list came meanwhile, or when the cache held nothing after all.
        setFirstWords(groupID, {});
    }
    // A missing entry and an empty list both read as empty here, so both wait for the server with
    // a loading state.
    if (!m_wordsByGroup.value(groupID).isEmpty()) {
        scheduleWordsRefresh(groupID);
        co_return;
    }
    setLoadingWordsForGroup(groupID);
    setWordsError(groupID, nullptr);
    QCoro::Task<> refreshing = refreshWords(groupID);
    co_await std::move(refreshing);
    // Another group's load may have taken over the single loading value. If A starts and then B,
    // the end of A finds B there and leaves it for B's load to reset.
    if (self && m_epoch == epoch && m_loadingWordsForGroup == groupID)
        setLoadingWordsForGroup(std::nullopt);
}

// Needs a cache, which loadWords checks before calling. An empty result can mean an empty cache or
// an outdated read, so the caller checks the object and the epoch itself.
QCoro::Task<QList<LibraryWordResponse>> LibraryStore::readCachedWords(QString groupID)
{
    const QPointer<LibraryStore> self(this);
    const quint64 epoch = m_epoch;
    LibraryCaching *const cache = m_cache;
    // Reading and modelling a list of thousands takes a noticeable while: its first screenful is
    // read on its own and shown meanwhile. A shorter list is read whole at once.
    QCoro::Task<QList<LibraryWordResponse>> readingFirst = cache->firstCachedWords(groupID, firstScreenful);
    QList<LibraryWordResponse> first = co_await std::move(readingFirst);
    if (!self || m_epoch != epoch)
        co_return {};
    // A full first page means there may be more, so it is shown while the rest is read. One word
    // fewer than firstScreenful means the list is short, and nothing is shown ahead of the whole.
    if (first.size() == firstScreenful && !m_wordsByGroup.contains(groupID)) {
        setFirstWords(groupID, std::move(first));
        // An optional step awaited between the two reads. It can suspend, so the object and the
        // epoch are checked once more after it.
        if (m_beforeRestRead) {
            QCoro::Task<> waiting = m_beforeRestRead();
            co_await std::move(waiting);
            if (!self || m_epoch != epoch)
                co_return {};
        }
    }
    QCoro::Task<QList<LibraryWordResponse>> reading = cache->cachedWords(groupID);
    QList<LibraryWordResponse> cached = co_await std::move(reading);
    co_return cached;
}

QCoro::Task<> LibraryStore::refreshWords(QString groupID)
{
    return refreshWordsWith(std::move(groupID), CancellationToken {});
}

QCoro::Task<> LibraryStore::refreshWordsWith(QString groupID, CancellationToken token)
{
    const quint64 epoch = m_epoch;
    // Setting a words error signals even when nothing changes, so it is cleared only if there is
    // one.
    if (m_wordsErrors.contains(groupID))
        setWordsError(groupID, nullptr);
    QCoro::Task<std::optional<QList<LibraryWordResponse>>> fetching
        = landedFetch<QList<LibraryWordResponse>>([groupID](LibraryReading &api) { return api.fetchWords(groupID); },
            [this, groupID](std::shared_ptr<const LexoError> error) {
                // Words already on screen are kept without an error when the refresh fails.
                if (m_wordsByGroup.value(groupID).isEmpty())
                    setWordsError(groupID, std::move(error));
            },
            token, epoch);
    std::optional<QList<LibraryWordResponse>> fetched = co_await std::move(fetching);
    if (!fetched)
        co_return;
    setWordsEntry(groupID, *fetched);
    replaceWordsInCache(groupID, *fetched);
}

void LibraryStore::scheduleWordsRefresh(const QString &groupID)
{
    // One scheduled refresh per group; different groups may refresh side by side. As with the
    // groups, the slot goes in before the run starts.
    if (m_wordsRefreshes.contains(groupID))
        return;
    const RefreshSlot slot { ++m_refreshSerial, CancellationToken {} };
    m_wordsRefreshes.insert(groupID, slot);
    (void)runWordsRefresh(groupID, slot.serial, slot.token);
}

QCoro::Task<> LibraryStore::runWordsRefresh(QString groupID, quint64 serial, CancellationToken token)
{
    const QPointer<LibraryStore> self(this);
    const auto before = m_wordsByGroup.constFind(groupID);
    // A copy, not the iterator, because the map can change during the wait.
    const std::optional<QList<LibraryWordResponse>> entryBefore
        = before == m_wordsByGroup.cend() ? std::nullopt : std::optional<QList<LibraryWordResponse>>(*before);
    QCoro::Task<> refreshing = refreshWordsWith(groupID, token);
    co_await std::move(refreshing);
    if (!self)
        co_return;
    const auto slot = m_wordsRefreshes.constFind(groupID);
    if (slot != m_wordsRefreshes.cend() && slot->serial == serial)
        m_wordsRefreshes.remove(groupID);
    // clear() has emptied the map by now, so the comparison below would take the sign-out for a
    // content change and call the observers.
    if (token.isCancelled())
        co_return;
    const auto after = m_wordsByGroup.constFind(groupID);
    const std::optional<QList<LibraryWordResponse>> entryAfter
        = after == m_wordsByGroup.cend() ? std::nullopt : std::optional<QList<LibraryWordResponse>>(*after);
    // Observers hear of a background refresh only if the group's entry differs afterwards; an
    // identical answer or a failed read with no other change stays silent.
    if (entryBefore != entryAfter)
        notifyContentObservers();
}

// MARK: cache chain

void LibraryStore::enqueueCacheWrite(CacheOperation operation)
{
    m_cacheChain.enqueue(m_cache, std::move(operation));
}

// Waits for the cache writes through the chain's own task.
QCoro::Task<> LibraryStore::flush() const
{
    QCoro::Task<> writes = m_cacheChain.done();
    co_await std::move(writes);
}

void LibraryStore::replaceWordsInCache(const QString &groupID, const QList<LibraryWordResponse> &words)
{
    enqueueCacheWrite([words, groupID](LibraryCaching &cache) { return cache.replaceWords(words, groupID); });
}

// Changes the shown list first and then queues the same list for the cache. It neither asks the
// server nor calls the content observers.
void LibraryStore::setWords(const QList<LibraryWordResponse> &words, const QString &groupID)
{
    setWordsEntry(groupID, words);
    replaceWordsInCache(groupID, words);
}

void LibraryStore::clear()
{
    // Work still running for the old account finds another epoch and drops its result.
    ++m_epoch;
    // Cancelled before the slots are dropped, so the runs under way see it when they resume. The
    // emptied slots let the next account schedule its own refresh at once, without waiting for the
    // old runs to end.
    if (m_groupsRefresh)
        m_groupsRefresh->token.cancel();
    m_groupsRefresh.reset();
    for (const RefreshSlot &slot : std::as_const(m_wordsRefreshes))
        slot.token.cancel();
    m_wordsRefreshes.clear();
    setGroups({});
    setGroupsLoaded(false);
    // The old account's loads and failures tell nothing of the next account's: its answers land
    // nowhere, so the loading state they set would stay until they came, or for good.
    setIsLoadingGroups(false);
    // setGroupsError signals on each call, so it is skipped when there is no error to remove.
    if (m_groupsError)
        setGroupsError(nullptr);
    setLoadingWordsForGroup(std::nullopt);
    setWordsByGroup({});
    if (!m_firstWords.isEmpty()) {
        m_firstWords.clear();
        Q_EMIT firstWordsChanged();
    }
    if (!m_wordsErrors.isEmpty()) {
        m_wordsErrors.clear();
        Q_EMIT wordsErrorsChanged();
    }
    // Lets the next account's loads try the cache again for groups already seen.
    m_cacheSeededGroups.clear();
    enqueueCacheWrite([](LibraryCaching &cache) { return cache.clear(); });
}

// MARK: content observers

QUuid LibraryStore::addContentObserver(ContentObserver observer)
{
    // The returned id is the handle for removeContentObserver; adding the same function twice
    // gives two ids and two calls.
    const QUuid token = QUuid::createUuid();
    m_contentObservers.insert(token, std::move(observer));
    return token;
}

void LibraryStore::removeContentObserver(const QUuid &token)
{
    m_contentObservers.remove(token);
}

void LibraryStore::notifyContentObservers()
{
    // A copy: an observer may add or remove observers.
    const QMap<QUuid, ContentObserver> observers = m_contentObservers;
    // An observer removed by an earlier one in this round is still called, and one added during it
    // waits for the next round.
    for (const ContentObserver &observer : observers)
        observer();
}

} // namespace lexo
