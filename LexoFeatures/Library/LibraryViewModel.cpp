// The model's state, cache-first loading, the cache write chain, selection of a group, the reset at
// sign-out and the content observers.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoPlatform/Clock.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/cache/LibraryCaching.h"
#include "LexoServices/library/LibraryApiClienting.h"
#include "domain/errors/CaughtError.h"
#include "domain/errors/ErrorDescription.h"
#include "domain/errors/LexoError.h"
#include "domain/errors/NetworkError.h"
#include "domain/errors/SyncError.h"

#include <QPointer>

#include <utility>

namespace lexo {

LibraryViewModel::LibraryViewModel(LibraryApiClienting &api, SyncEngining &syncEngine, PreviewStreaming *preview,
    FeedbackCenter *feedbackCenter, LibraryCaching *cache, UserDefaults &defaults, Clock &clock, QObject *parent)
    : LibraryGroupsProviding(parent)
    , m_api(api)
    , m_preview(preview)
    , m_feedbackCenter(feedbackCenter)
    , m_cache(cache)
    , m_defaults(defaults)
    , m_clock(clock)
    , m_lastOpenedStore(defaults)
    , m_cacheChain(QStringLiteral("Library"))
    , m_currentWordsModel(this)
    , m_liveSync(*this, syncEngine)
{
    m_lastOpenedMap = m_lastOpenedStore.loadGroupLastOpened();
    m_announcedOrder = orderedGroups();
}

LibraryViewModel::~LibraryViewModel() = default;

// MARK: setters

void LibraryViewModel::setGroups(QList<LibraryGroupResponse> groups)
{
    if (groups == m_groups)
        return;
    m_groups = std::move(groups);
    Q_EMIT groupsChanged();
    syncCurrentWords();
}

void LibraryViewModel::setIsLoadingGroups(bool loading)
{
    if (loading == m_isLoadingGroups)
        return;
    m_isLoadingGroups = loading;
    Q_EMIT isLoadingGroupsChanged();
}

void LibraryViewModel::setGroupsLoaded(bool loaded)
{
    if (loaded == m_groupsLoaded)
        return;
    m_groupsLoaded = loaded;
    Q_EMIT groupsLoadedChanged();
}

void LibraryViewModel::setGroupsError(std::shared_ptr<const LexoError> error)
{
    m_groupsError = std::move(error);
    Q_EMIT groupsErrorChanged();
}

void LibraryViewModel::setWordsEntry(const QString &groupID, QList<LibraryWordResponse> words)
{
    const auto found = m_wordsByGroup.constFind(groupID);
    if (found != m_wordsByGroup.cend() && *found == words)
        return;
    m_wordsByGroup.insert(groupID, std::move(words));
    Q_EMIT wordsByGroupChanged();
    syncCurrentWords();
}

void LibraryViewModel::removeWordsEntry(const QString &groupID)
{
    if (m_wordsByGroup.remove(groupID) == 0)
        return;
    Q_EMIT wordsByGroupChanged();
    syncCurrentWords();
}

void LibraryViewModel::setWordsByGroup(QMap<QString, QList<LibraryWordResponse>> map)
{
    if (map == m_wordsByGroup)
        return;
    m_wordsByGroup = std::move(map);
    Q_EMIT wordsByGroupChanged();
    syncCurrentWords();
}

const LexoError *LibraryViewModel::wordsError(const QString &groupID) const
{
    const auto found = m_wordsErrors.constFind(groupID);
    return found == m_wordsErrors.cend() ? nullptr : found->get();
}

void LibraryViewModel::setWordsError(const QString &groupID, std::shared_ptr<const LexoError> error)
{
    if (error)
        m_wordsErrors.insert(groupID, std::move(error));
    else
        m_wordsErrors.remove(groupID);
    Q_EMIT wordsErrorsChanged();
    syncCurrentWords();
}

void LibraryViewModel::clearWordsErrors()
{
    m_wordsErrors.clear();
    Q_EMIT wordsErrorsChanged();
    syncCurrentWords();
}

void LibraryViewModel::setLoadingWordsForGroup(const std::optional<QString> &groupID)
{
    if (groupID == m_loadingWordsForGroup)
        return;
    m_loadingWordsForGroup = groupID;
    Q_EMIT loadingWordsForGroupChanged();
    syncCurrentWords();
}

void LibraryViewModel::setSelectedGroupID(const std::optional<QString> &groupID)
{
    if (groupID == m_selectedGroupID)
        return;
    m_selectedGroupID = groupID;
    Q_EMIT selectedGroupIDChanged();
    syncCurrentWords();
}

void LibraryViewModel::setLastOpenedMap(GroupLastOpenedStore::Map map)
{
    if (map == m_lastOpenedMap)
        return;
    m_lastOpenedMap = std::move(map);
    Q_EMIT lastOpenedMapChanged();
    syncCurrentWords();
}

void LibraryViewModel::setExpandedWordID(const std::optional<QString> &wordID)
{
    if (wordID == m_expandedWordID)
        return;
    m_expandedWordID = wordID;
    Q_EMIT expandedWordIDChanged();
    syncCurrentWords();
}

void LibraryViewModel::setDetail(CaptureDetail detail)
{
    if (detail == m_detail)
        return;
    m_detail = std::move(detail);
    Q_EMIT detailChanged();
}

void LibraryViewModel::setIsDetailStreaming(bool streaming)
{
    if (streaming == m_isDetailStreaming)
        return;
    m_isDetailStreaming = streaming;
    Q_EMIT isDetailStreamingChanged();
}

void LibraryViewModel::setDetailError(std::shared_ptr<const LexoError> error)
{
    m_detailError = std::move(error);
    Q_EMIT detailErrorChanged();
}

void LibraryViewModel::setIsSelecting(bool selecting)
{
    setSelection(m_selection.withSelecting(selecting));
}

void LibraryViewModel::setSelection(LibrarySelection selection)
{
    if (selection == m_selection)
        return;
    const LibrarySelection before = std::exchange(m_selection, std::move(selection));
    if (before.ids() != m_selection.ids())
        Q_EMIT selectedWordIDsChanged();
    if (before.anchor() != m_selection.anchor())
        Q_EMIT selectionAnchorIDChanged();
    if (before.isSelecting() != m_selection.isSelecting())
        Q_EMIT isSelectingChanged();
    syncCurrentWords();
}

void LibraryViewModel::setPendingShareSlug(const std::optional<QString> &slug)
{
    if (slug == m_pendingShareSlug)
        return;
    m_pendingShareSlug = slug;
    Q_EMIT pendingShareSlugChanged();
}

void LibraryViewModel::setPendingShareSlugText(const QString &slug)
{
    setPendingShareSlug(slug.isEmpty() ? std::nullopt : std::optional<QString>(slug));
}

void LibraryViewModel::syncCurrentWords()
{
    // The word list shows marks only while selecting; a selection kept for a rollback stays hidden.
    m_currentWordsModel.setWords(currentWords(), m_selection.shownIDs(), m_expandedWordID);

    QList<LibraryGroupResponse> order = orderedGroups();
    if (order != m_announcedOrder) {
        m_announcedOrder = std::move(order);
        Q_EMIT orderedGroupsChanged();
    }
    std::optional<LibraryGroupResponse> selected = selectedGroup();
    if (selected != m_announcedSelectedGroup) {
        m_announcedSelectedGroup = std::move(selected);
        Q_EMIT selectedGroupChanged();
    }
    const bool loaded = isCurrentGroupLoaded();
    const bool loading = isLoadingCurrentWords();
    std::shared_ptr<const LexoError> failure
        = m_selectedGroupID ? m_wordsErrors.value(*m_selectedGroupID) : std::shared_ptr<const LexoError>();
    if (loaded != m_announcedCurrentLoaded || loading != m_announcedCurrentLoading
        || failure != m_announcedCurrentError) {
        m_announcedCurrentLoaded = loaded;
        m_announcedCurrentLoading = loading;
        m_announcedCurrentError = std::move(failure);
        Q_EMIT currentWordsChanged();
    }
}

// MARK: computed

std::optional<LibraryGroupResponse> LibraryViewModel::systemGroup() const
{
    for (const LibraryGroupResponse &group : m_groups) {
        if (group.isSystem)
            return group;
    }
    return std::nullopt;
}

QList<LibraryGroupResponse> LibraryViewModel::orderedGroups() const
{
    return GroupLastOpenedStore::ordered(m_groups, m_lastOpenedMap);
}

std::optional<LibraryGroupResponse> LibraryViewModel::selectedGroup() const
{
    const QList<LibraryGroupResponse> ordered = orderedGroups();
    if (ordered.isEmpty())
        return std::nullopt;
    if (m_selectedGroupID) {
        for (const LibraryGroupResponse &group : ordered) {
            if (group.id == *m_selectedGroupID)
                return group;
        }
    }
    return ordered.first();
}

QList<LibraryWordResponse> LibraryViewModel::currentWords() const
{
    if (!m_selectedGroupID)
        return {};
    return m_wordsByGroup.value(*m_selectedGroupID);
}

QStringList LibraryViewModel::currentWordIDs() const
{
    QStringList ids;
    for (const LibraryWordResponse &word : currentWords())
        ids.append(word.id);
    return ids;
}

bool LibraryViewModel::isCurrentGroupLoaded() const
{
    return m_selectedGroupID && m_wordsByGroup.contains(*m_selectedGroupID);
}

bool LibraryViewModel::isLoadingCurrentWords() const
{
    return m_selectedGroupID && m_selectedGroupID == m_loadingWordsForGroup;
}

bool LibraryViewModel::hasCurrentWordsError() const
{
    return m_selectedGroupID && m_wordsErrors.contains(*m_selectedGroupID);
}

bool LibraryViewModel::hasGroup(const QString &id) const
{
    for (const LibraryGroupResponse &group : m_groups) {
        if (group.id == id)
            return true;
    }
    return false;
}

QString LibraryViewModel::groupNameOr(const QString &id, const QString &fallback) const
{
    for (const LibraryGroupResponse &group : m_groups) {
        if (group.id == id)
            return group.name;
    }
    return fallback;
}

// MARK: loading

std::shared_ptr<const LexoError> LibraryViewModel::refreshFailure(const std::exception_ptr &error)
{
    std::unique_ptr<LexoError> failure = caughtError(error, &SyncError::unknown);
    if (isCancellation(*failure))
        return nullptr;
    return failure;
}

template <class Answer, class Fetch, class ShowFailure>
QCoro::Task<std::optional<Answer>> LibraryViewModel::landedFetch(
    Fetch fetch, ShowFailure showFailure, CancellationToken token, quint64 epoch)
{
    const QPointer<LibraryViewModel> self(this);
    LibraryApiClienting &api = m_api;
    std::optional<Answer> fetched;
    std::exception_ptr failure;
    try {
        QCoro::Task<Answer> fetching = fetch(api);
        fetched = co_await std::move(fetching);
    } catch (...) {
        failure = std::current_exception();
    }
    // Cancelled, gone, or another account's answer: nothing lands, no error shows.
    if (token.isCancelled() || !self || m_epoch != epoch)
        co_return std::nullopt;
    if (failure) {
        if (std::shared_ptr<const LexoError> error = refreshFailure(failure))
            showFailure(std::move(error));
        co_return std::nullopt;
    }
    co_return fetched;
}

QCoro::Task<> LibraryViewModel::loadGroups(bool force)
{
    if (force) {
        QCoro::Task<> refreshing = refreshGroups();
        co_await std::move(refreshing);
        co_return;
    }
    if (!m_groups.isEmpty())
        co_return;
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_epoch;
    if (m_cache) {
        QCoro::Task<QList<LibraryGroupResponse>> reading = m_cache->cachedGroups();
        QList<LibraryGroupResponse> cached = co_await std::move(reading);
        if (!self || m_epoch != epoch)
            co_return;
        if (!cached.isEmpty() && m_groups.isEmpty()) {
            setGroups(std::move(cached));
            setGroupsLoaded(true);
        }
    }
    if (!m_groups.isEmpty()) {
        scheduleGroupsRefresh();
        co_return;
    }
    setIsLoadingGroups(true);
    QCoro::Task<> refreshing = refreshGroups();
    co_await std::move(refreshing);
    if (self)
        setIsLoadingGroups(false);
}

QCoro::Task<> LibraryViewModel::refreshGroups()
{
    return refreshGroupsWith(CancellationToken {});
}

QCoro::Task<> LibraryViewModel::refreshGroupsWith(CancellationToken token)
{
    const quint64 epoch = m_epoch;
    setGroupsError(nullptr);
    QCoro::Task<std::optional<QList<LibraryGroupResponse>>> fetching = landedFetch<QList<LibraryGroupResponse>>(
        [](LibraryApiClienting &api) { return api.fetchGroups(std::nullopt); },
        [this](std::shared_ptr<const LexoError> error) {
            if (m_groups.isEmpty())
                setGroupsError(std::move(error));
        },
        token, epoch);
    std::optional<QList<LibraryGroupResponse>> fetched = co_await std::move(fetching);
    if (!fetched)
        co_return;
    setGroups(*fetched);
    setGroupsLoaded(true);
    enqueueCacheWrite([groups = std::move(*fetched)](LibraryCaching &cache) { return cache.replaceGroups(groups); });
}

void LibraryViewModel::scheduleGroupsRefresh()
{
    if (m_groupsRefresh)
        return;
    const RefreshSlot slot { ++m_refreshSerial, CancellationToken {} };
    m_groupsRefresh = slot;
    (void)runGroupsRefresh(slot.serial, slot.token);
}

QCoro::Task<> LibraryViewModel::runGroupsRefresh(quint64 serial, CancellationToken token)
{
    const QPointer<LibraryViewModel> self(this);
    QCoro::Task<> refreshing = refreshGroupsWith(token);
    co_await std::move(refreshing);
    if (self && m_groupsRefresh && m_groupsRefresh->serial == serial)
        m_groupsRefresh.reset();
}

QCoro::Task<> LibraryViewModel::loadWords(QString groupID, bool force)
{
    if (force) {
        QCoro::Task<> refreshing = refreshWords(groupID);
        co_await std::move(refreshing);
        co_return;
    }
    if (m_wordsByGroup.contains(groupID))
        co_return;
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_epoch;
    if (!m_cacheSeededGroups.contains(groupID) && m_cache) {
        m_cacheSeededGroups.insert(groupID);
        QCoro::Task<QList<LibraryWordResponse>> reading = m_cache->cachedWords(groupID);
        QList<LibraryWordResponse> cached = co_await std::move(reading);
        if (!self || m_epoch != epoch)
            co_return;
        if (!cached.isEmpty() && !m_wordsByGroup.contains(groupID))
            setWordsEntry(groupID, std::move(cached));
    }
    if (!m_wordsByGroup.value(groupID).isEmpty()) {
        scheduleWordsRefresh(groupID);
        co_return;
    }
    setLoadingWordsForGroup(groupID);
    setWordsError(groupID, nullptr);
    QCoro::Task<> refreshing = refreshWords(groupID);
    co_await std::move(refreshing);
    if (self && m_loadingWordsForGroup == groupID)
        setLoadingWordsForGroup(std::nullopt);
}

QCoro::Task<> LibraryViewModel::refreshWords(QString groupID)
{
    return refreshWordsWith(std::move(groupID), CancellationToken {});
}

QCoro::Task<> LibraryViewModel::refreshWordsWith(QString groupID, CancellationToken token)
{
    const quint64 epoch = m_epoch;
    if (m_wordsErrors.contains(groupID))
        setWordsError(groupID, nullptr);
    QCoro::Task<std::optional<QList<LibraryWordResponse>>> fetching = landedFetch<QList<LibraryWordResponse>>(
        [groupID](LibraryApiClienting &api) { return api.fetchWords(groupID); },
        [this, groupID](std::shared_ptr<const LexoError> error) {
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

void LibraryViewModel::scheduleWordsRefresh(const QString &groupID)
{
    if (m_wordsRefreshes.contains(groupID))
        return;
    const RefreshSlot slot { ++m_refreshSerial, CancellationToken {} };
    m_wordsRefreshes.insert(groupID, slot);
    (void)runWordsRefresh(groupID, slot.serial, slot.token);
}

QCoro::Task<> LibraryViewModel::runWordsRefresh(QString groupID, quint64 serial, CancellationToken token)
{
    const QPointer<LibraryViewModel> self(this);
    const auto before = m_wordsByGroup.constFind(groupID);
    const std::optional<QList<LibraryWordResponse>> entryBefore
        = before == m_wordsByGroup.cend() ? std::nullopt : std::optional<QList<LibraryWordResponse>>(*before);
    QCoro::Task<> refreshing = refreshWordsWith(groupID, token);
    co_await std::move(refreshing);
    if (!self)
        co_return;
    const auto slot = m_wordsRefreshes.constFind(groupID);
    if (slot != m_wordsRefreshes.cend() && slot->serial == serial)
        m_wordsRefreshes.remove(groupID);
    if (token.isCancelled())
        co_return;
    const auto after = m_wordsByGroup.constFind(groupID);
    const std::optional<QList<LibraryWordResponse>> entryAfter
        = after == m_wordsByGroup.cend() ? std::nullopt : std::optional<QList<LibraryWordResponse>>(*after);
    if (entryBefore != entryAfter)
        notifyContentObservers();
}

// MARK: cache chain

void LibraryViewModel::enqueueCacheWrite(CacheOperation operation)
{
    m_cacheChain.enqueue(m_cache, std::move(operation));
}

QCoro::Task<> LibraryViewModel::flush() const
{
    QCoro::Task<> writes = m_cacheChain.done();
    co_await std::move(writes);
}

void LibraryViewModel::replaceWordsInCache(const QString &groupID, const QList<LibraryWordResponse> &words)
{
    enqueueCacheWrite([words, groupID](LibraryCaching &cache) { return cache.replaceWords(words, groupID); });
}

void LibraryViewModel::setWords(const QList<LibraryWordResponse> &words, const QString &groupID)
{
    setWordsEntry(groupID, words);
    replaceWordsInCache(groupID, words);
}

// MARK: selection of a group

void LibraryViewModel::ensureSelection(const QString &preferredID)
{
    ensureSelection(preferredID.isEmpty() ? std::nullopt : std::optional<QString>(preferredID));
}

void LibraryViewModel::ensureSelection(const std::optional<QString> &preferredID)
{
    if (m_selectedGroupID && hasGroup(*m_selectedGroupID))
        return;
    if (preferredID && hasGroup(*preferredID)) {
        selectGroup(*preferredID);
        return;
    }
    for (const LibraryGroupResponse &group : std::as_const(m_groups)) {
        if (group.name == inboxGroupName) {
            selectGroup(group.id);
            return;
        }
    }
    if (!m_groups.isEmpty())
        selectGroup(m_groups.first().id);
}

void LibraryViewModel::selectGroup(const QString &id)
{
    const QString groupID = id; // a copy: the caller's reference may point into a list changed below
    if (m_selectedGroupID == groupID)
        return;
    collapseDetail();
    exitSelection();
    setSelectedGroupID(groupID);
    const double seconds = double(m_clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
    GroupLastOpenedStore::Map map = m_lastOpenedMap;
    map.insert(groupID, seconds);
    setLastOpenedMap(std::move(map));
    m_lastOpenedStore.recordGroupOpened(groupID, seconds);
    if (!m_wordsByGroup.contains(groupID))
        (void)loadWords(groupID, false);
}

QCoro::Task<> LibraryViewModel::refreshAfterSave(QString groupID)
{
    const QPointer<LibraryViewModel> self(this);
    QCoro::Task<> refreshing = refreshGroups();
    co_await std::move(refreshing);
    if (!self)
        co_return;
    if (m_selectedGroupID == groupID || m_wordsByGroup.contains(groupID)) {
        QCoro::Task<> words = refreshWords(groupID);
        co_await std::move(words);
        if (!self)
            co_return;
    }
    notifyContentObservers();
}

QCoro::Task<> LibraryViewModel::resetForSignOut()
{
    const QPointer<LibraryViewModel> self(this);
    collapseDetail();
    exitSelection();
    // Work still running for the old account finds another epoch and drops its result.
    ++m_epoch;
    if (m_groupsRefresh)
        m_groupsRefresh->token.cancel();
    m_groupsRefresh.reset();
    for (const RefreshSlot &slot : std::as_const(m_wordsRefreshes))
        slot.token.cancel();
    m_wordsRefreshes.clear();
    setGroups({});
    setGroupsLoaded(false);
    setWordsByGroup({});
    if (!m_wordsErrors.isEmpty())
        clearWordsErrors();
    m_cacheSeededGroups.clear();
    setSelectedGroupID(std::nullopt);
    if (!m_detailCache.isEmpty()) {
        m_detailCache.clear();
        Q_EMIT detailCacheChanged();
    }
    enqueueCacheWrite([](LibraryCaching &cache) { return cache.clear(); });
    QCoro::Task<> flushing = flush();
    co_await std::move(flushing);
    if (self)
        notifyContentObservers();
}

void LibraryViewModel::collapseDetail()
{
    m_detailIntent.cancel();
    m_hasDetailTask = false;
    setExpandedWordID(std::nullopt);
    setIsDetailStreaming(false);
    setDetail(CaptureDetail::empty());
    if (m_detailError)
        setDetailError(nullptr);
}

void LibraryViewModel::exitSelection()
{
    setSelection(LibrarySelection {});
}

// MARK: content observers

QUuid LibraryViewModel::addContentObserver(ContentObserver observer)
{
    const QUuid token = QUuid::createUuid();
    m_contentObservers.insert(token, std::move(observer));
    return token;
}

void LibraryViewModel::removeContentObserver(const QUuid &token)
{
    m_contentObservers.remove(token);
}

void LibraryViewModel::notifyContentObservers()
{
    // A copy: an observer may add or remove observers.
    const QMap<QUuid, ContentObserver> observers = m_contentObservers;
    for (const ContentObserver &observer : observers)
        observer();
}

void LibraryViewModel::dropUnselectedWordLists()
{
    QMap<QString, QList<LibraryWordResponse>> kept;
    if (m_selectedGroupID) {
        const auto found = m_wordsByGroup.constFind(*m_selectedGroupID);
        if (found != m_wordsByGroup.cend())
            kept.insert(found.key(), *found);
    }
    setWordsByGroup(std::move(kept));
}

// MARK: live sync

QCoro::Task<> LibraryViewModel::handleVocabularyEvent(VocabularyEvent event)
{
    QCoro::Task<> handling = m_liveSync.handleEvents({ std::move(event) });
    co_await std::move(handling);
}

QCoro::Task<> LibraryViewModel::forceRefresh()
{
    QCoro::Task<> refreshing = m_liveSync.forceRefresh();
    co_await std::move(refreshing);
}

// MARK: QML readers

QVariantMap LibraryViewModel::groupValue(const LibraryGroupResponse &group)
{
    QVariantMap value {
        { QStringLiteral("id"), group.id },
        { QStringLiteral("name"), group.name },
        { QStringLiteral("isSystem"), group.isSystem },
        { QStringLiteral("color"), group.color },
    };
    if (group.count && group.count->favoriteWords)
        value.insert(QStringLiteral("wordCount"), *group.count->favoriteWords);
    return value;
}

QVariantList LibraryViewModel::groupValues() const
{
    QVariantList values;
    for (const LibraryGroupResponse &group : m_groups)
        values.append(groupValue(group));
    return values;
}

QVariantList LibraryViewModel::orderedGroupValues() const
{
    QVariantList values;
    for (const LibraryGroupResponse &group : orderedGroups())
        values.append(groupValue(group));
    return values;
}

QVariant LibraryViewModel::systemGroupValue() const
{
    const std::optional<LibraryGroupResponse> group = systemGroup();
    return group ? QVariant(groupValue(*group)) : QVariant();
}

QVariant LibraryViewModel::selectedGroupValue() const
{
    const std::optional<LibraryGroupResponse> group = selectedGroup();
    return group ? QVariant(groupValue(*group)) : QVariant();
}

ErrorState LibraryViewModel::groupsErrorState() const
{
    return m_groupsError ? ErrorState::of(*m_groupsError) : ErrorState {};
}

ErrorState LibraryViewModel::currentWordsErrorState() const
{
    const LexoError *error = m_selectedGroupID ? wordsError(*m_selectedGroupID) : nullptr;
    return error ? ErrorState::of(*error) : ErrorState {};
}

QVariant LibraryViewModel::detailErrorValue() const
{
    return m_detailError ? QVariant::fromValue(ErrorState::of(*m_detailError)) : QVariant::fromValue(nullptr);
}

QStringList LibraryViewModel::selectedWordIDList() const
{
    return m_selection.sortedIDs();
}

QVariantMap LibraryViewModel::lastOpenedValues() const
{
    QVariantMap values;
    for (auto it = m_lastOpenedMap.cbegin(); it != m_lastOpenedMap.cend(); ++it)
        values.insert(it.key(), it.value());
    return values;
}

QString LibraryViewModel::text(const QString &key) const
{
    return LexoTexts::string(key);
}

QString LibraryViewModel::format(const QString &key, const QStringList &arguments) const
{
    return LexoTexts::formatted(key, arguments);
}

} // namespace lexo
