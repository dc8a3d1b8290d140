// The model's state, selection of a group and the reset at sign-out.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoPlatform/Clock.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/identity/SessionOnDemand.h"
#include "domain/core/OneShot.h"
#include "domain/errors/LexoError.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace lexo {

// The store comes before the writer and the mutations in the class because the mutations are built
// on both. The signal wiring and the first snapshots come before the user changes are followed,
// since that coroutine runs at once up to its first wait and may reset the model.
LibraryViewModel::LibraryViewModel(LibraryApiClienting &api, MobileCapturing &uploads, SyncEngining &syncEngine,
    IdentitySessioning &identity, PreviewStreaming *preview, FeedbackCenter *feedbackCenter, LibraryCaching *cache,
    UserDefaults &defaults, Clock &clock, QObject *parent)
    : LibraryGroupsProviding(parent)
    , m_detailStream(preview, this)
    , m_feedbackCenter(feedbackCenter)
    , m_clock(clock)
    , m_lastOpenedStore(defaults)
    , m_store(api, cache)
    , m_writer(api, uploads, *this)
    , m_mutations(m_store, m_writer, feedbackCenter)
    , m_preferences(defaults)
    , m_currentWordsModel(this)
    , m_liveSync(*this, syncEngine)
{
    // Owned by this, the store calls it no more once this is going.
    m_store.addContentObserver([this] { Q_EMIT contentChanged(); });
    // The plain list is announced first, then everything derived from it: new groups can change
    // the order and the selected group without any word list changing.
    connect(&m_store, &LibraryStore::groupsChanged, this, [this] {
        Q_EMIT groupsChanged();
        syncCurrentWords();
    });
    // Each of these can change what the shown group displays. They also fire for other groups; the
    // comparisons in syncCurrentWords keep those from being announced as changes of the shown one.
    for (const auto signal : { &LibraryStore::wordsByGroupChanged, &LibraryStore::firstWordsChanged,
             &LibraryStore::wordsErrorsChanged, &LibraryStore::loadingWordsForGroupChanged })
        connect(&m_store, signal, this, &LibraryViewModel::syncCurrentWords);
    m_store.setBeforeRestRead([this] { return drawingWindowFrame(); });
    m_lastOpenedMap = m_lastOpenedStore.loadGroupLastOpened();
    // Seeded with the order just computed, so the first sync announces an order only if it differs
    // from this one.
    m_announcedOrder = orderedGroups();
    connect(&m_detailStream, &WordDetailStream::openIDChanged, this, [this] {
        Q_EMIT expandedWordIDChanged();
        syncCurrentWords();
    });
    // The stream must exist before followUsers starts, which dereferences it straight away. The
    // discarded task keeps running on its own.
    m_userChanges.emplace(identity.userChanges());
    (void)followUsers();
}

LibraryViewModel::~LibraryViewModel() = default;

void LibraryViewModel::setDrawingWindow(QQuickWindow *window)
{
    if (m_drawingWindow == window)
        return;
    m_drawingWindow = window;
    Q_EMIT drawingWindowChanged();
}

// Whichever comes first ends the wait: a swapped frame, a lost scene graph, the window's
// destruction or the clock. Nothing after the await touches the model, so no check that it still
// exists is needed here.
QCoro::Task<> LibraryViewModel::drawingWindowFrame()
{
    QQuickWindow *const window = m_drawingWindow;
    // A hidden window swaps no frame, so waiting for one would only cost the whole `frameWait`.
    if (!window || !window->isExposed())
        co_return;
    // Shared, because the timer may still hold it and finish it after a frame has ended the wait
    // and this coroutine has returned.
    const auto drawn = std::make_shared<OneShot<>>();
    // The connections end with the wait; it ends inside one of them, so the object that holds them
    // goes later. Queued: the wait ends once the frame is done, whichever thread drew it.
    auto *waiting = new QObject;
    for (const auto signal : { &QQuickWindow::frameSwapped, &QQuickWindow::sceneGraphInvalidated })
        connect(
            window, signal, waiting, [drawn] { drawn->finish(); }, Qt::QueuedConnection);
    // A window destroyed during the wait draws no further frame; without this the wait would last
    // until the clock ends it.
    connect(window, &QObject::destroyed, waiting, [drawn] { drawn->finish(); });
    finishAfter(m_clock, frameWait, drawn);
    co_await drawn->wait();
    waiting->deleteLater();
}

// Static and given its own share of `drawn`, so it can outlast both the wait and the model; the
// clock must outlive it.
QCoro::Task<> LibraryViewModel::finishAfter(
    Clock &clock, std::chrono::milliseconds wait, std::shared_ptr<OneShot<>> drawn)
{
    co_await clock.sleepFor(wait);
    drawn->finish();
}

// MARK: setters

void LibraryViewModel::setSelectedGroupID(const std::optional<QString> &groupID)
{
    if (groupID == m_selectedGroupID)
        return;
    m_selectedGroupID = groupID;
    Q_EMIT selectedGroupIDChanged();
    // The id alone decides the shown words, the loading flag and the error, so they are all
    // derived again even when selectedGroup() stays the same.
    syncCurrentWords();
}

void LibraryViewModel::setLastOpenedMap(GroupLastOpenedStore::Map map)
{
    if (map == m_lastOpenedMap)
        return;
    m_lastOpenedMap = std::move(map);
    syncCurrentWords();
}

void LibraryViewModel::setIsSelecting(bool selecting)
{
    setSelection(m_selection.withSelecting(selecting));
}

// The new value is in place before any signal, so a slot reading back sees the ids and the mode
// already agreeing. Marking one more word while selecting emits selectedWordIDsChanged alone; the
// mode did not change.
void LibraryViewModel::setSelection(LibrarySelection selection)
{
    if (selection == m_selection)
        return;
    const LibrarySelection before = std::exchange(m_selection, std::move(selection));
    if (before.ids() != m_selection.ids())
        Q_EMIT selectedWordIDsChanged();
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
    // QML passes text, which has no "none": an empty string stands for it, matching what
    // pendingShareSlugText returns.
    setPendingShareSlug(slug.isEmpty() ? std::nullopt : std::optional<QString>(slug));
}

// Derives everything the screen shows from the store, the selection and the open detail, and
// compares it with what was last announced. Call it after any change to one of those inputs; a
// call that finds nothing new emits none of the signals below.
void LibraryViewModel::syncCurrentWords()
{
    // The word list shows marks only while selecting; a selection kept for a rollback stays hidden.
    m_currentWordsModel.setWords(currentWords(), m_selection.shownIDs(), expandedWordID());

    QList<LibraryGroupResponse> order = orderedGroups();
    if (order != m_announcedOrder) {
        // Recorded before the signal, as in the blocks below: a slot that leads back into this
        // method then finds no difference and does not announce it twice.
        m_announcedOrder = std::move(order);
        Q_EMIT orderedGroupsChanged();
    }
    // Selecting by id the group that already stood in as the first one changes selectedGroupID but
    // not this value, so selectedGroupChanged stays silent.
    std::optional<LibraryGroupResponse> selected = selectedGroup();
    if (selected != m_announcedSelectedGroup) {
        m_announcedSelectedGroup = std::move(selected);
        Q_EMIT selectedGroupChanged();
    }
    const bool loaded = isCurrentGroupLoaded();
    const bool loading = isLoadingCurrentWords();
    // Compared by pointer below, so a retry that fails anew with the same kind of error is still
    // announced.
    std::shared_ptr<const LexoError> failure
        = m_selectedGroupID ? m_store.wordsError(*m_selectedGroupID) : std::shared_ptr<const LexoError>();
    // The three share one signal because their properties do: a sync that finds the loading over
    // and the list held emits once, not twice.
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
    for (const LibraryGroupResponse &group : m_store.groups()) {
        if (group.isSystem)
            return group;
    }
    return std::nullopt;
}

// Sorted anew on each call from the store's list and the opening times; nothing is cached apart
// from the announced snapshot.
QList<LibraryGroupResponse> LibraryViewModel::orderedGroups() const
{
    return GroupLastOpenedStore::ordered(m_store.groups(), m_lastOpenedMap);
}

// Falls back to the first group in order while no id is set or the id's group is gone.
// currentWords() has no such fallback: with no id set, this returns a group while the word list is
// empty.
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
    return m_store.shownWords(*m_selectedGroupID);
}

QStringList LibraryViewModel::currentWordIDs() const
{
    QStringList ids;
    for (const LibraryWordResponse &word : currentWords())
        ids.append(word.id);
    return ids;
}

// Asks whether a list is held, not whether it has words: an empty group counts as loaded, while a
// group showing just its first screenful from the cache does not.
bool LibraryViewModel::isCurrentGroupLoaded() const
{
    return m_selectedGroupID && m_store.wordsByGroup().contains(*m_selectedGroupID);
}

bool LibraryViewModel::isLoadingCurrentWords() const
{
    // The first test matters: with no group selected and none loading, both optionals are empty
    // and would compare equal, reporting a load that is not running.
    return m_selectedGroupID && m_selectedGroupID == m_store.loadingWordsForGroup();
}

bool LibraryViewModel::hasCurrentWordsError() const
{
    return m_selectedGroupID && m_store.wordsError(*m_selectedGroupID);
}

// MARK: loading

QCoro::Task<> LibraryViewModel::loadGroups(bool force)
{
    return m_store.loadGroups(force);
}

QCoro::Task<> LibraryViewModel::refreshGroups()
{
    return m_store.refreshGroups();
}

// Not a coroutine, so the session is asked for before the refresh starts. With no gate, or with a
// session present, it is a plain refresh.
QCoro::Task<> LibraryViewModel::retryGroups()
{
    if (m_sessionGate && !m_sessionGate->hasSession())
        m_sessionGate->sessionNeeded();
    return m_store.refreshGroups();
}

QCoro::Task<> LibraryViewModel::retryWords(QString groupID)
{
    if (m_sessionGate && !m_sessionGate->hasSession())
        m_sessionGate->sessionNeeded();
    return m_store.refreshWords(std::move(groupID));
}

QCoro::Task<> LibraryViewModel::loadWords(QString groupID, bool force)
{
    return m_store.loadWords(std::move(groupID), force);
}

// Searches the groups one after another, loading a list only when the search reaches it, and stops
// at the first match. Gives nothing when no group holds the word, or when the model has gone or
// the account changed during a load.
QCoro::Task<std::optional<LibraryGroupsProviding::Holding>> LibraryViewModel::findWord(QString word, QString groupFirst)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    const QString wanted = word.trimmed();
    // A copy, because the store may replace its groups during the awaits below. With groups A, B,
    // C and `groupFirst` C the search goes C, A, B; an id that matches no group leaves the order
    // as it was.
    QList<LibraryGroupResponse> groups = m_store.groups();
    std::stable_partition(groups.begin(), groups.end(),
        [&groupFirst](const LibraryGroupResponse &group) { return group.id == groupFirst; });
    for (const LibraryGroupResponse &group : groups) {
        if (!m_store.wordsByGroup().contains(group.id)) {
            QCoro::Task<> loading = m_store.loadWords(group.id, false);
            co_await std::move(loading);
            if (!self || m_store.epoch() != epoch)
                co_return std::nullopt;
        }
        // A list that failed to load is still not held and reads as empty here, so the search
        // moves on to the next group.
        const QList<LibraryWordResponse> held = m_store.wordsByGroup().value(group.id);
        const auto found = std::find_if(held.cbegin(), held.cend(), [&wanted](const LibraryWordResponse &saved) {
            // Outer spaces and case are ignored on both sides: " Apple" finds a saved "apple".
            return saved.content.trimmed().compare(wanted, Qt::CaseInsensitive) == 0;
        });
        // Looked up again rather than taken from the copy: the group may have been removed or
        // changed during a load, and a removed one must not be returned as the word's holder.
        if (found != held.cend() && m_store.group(group.id)) {
            std::optional<Holding> holding = Holding { *m_store.group(group.id), *found };
            co_return holding;
        }
    }
    co_return std::nullopt;
}

// MARK: selection of a group

void LibraryViewModel::ensureSelection(const QString &preferredID)
{
    ensureSelection(preferredID.isEmpty() ? std::nullopt : std::optional<QString>(preferredID));
}

// Tries in turn the present selection if its group still exists, the preferred group, the inbox
// group by name, then the first group. With no groups held it changes nothing, so an id already
// selected stays.
void LibraryViewModel::ensureSelection(const std::optional<QString> &preferredID)
{
    if (m_selectedGroupID && m_store.group(*m_selectedGroupID))
        return;
    if (preferredID && m_store.group(*preferredID)) {
        selectGroup(*preferredID);
        return;
    }
    const QList<LibraryGroupResponse> groups = m_store.groups();
    for (const LibraryGroupResponse &group : groups) {
        if (group.name == inboxGroupName) {
            selectGroup(group.id);
            return;
        }
    }
    // First in the store's own order, not in the order by last opening.
    if (!groups.isEmpty())
        selectGroup(groups.first().id);
}

void LibraryViewModel::selectGroup(const QString &id)
{
    const QString groupID = id; // a copy: the caller's reference may point into a list changed below
    if (m_selectedGroupID == groupID)
        return;
    // The old group's detail and marks are closed before the id changes; otherwise the sync that
    // follows would apply them to the new group's words.
    collapseDetail();
    exitSelection();
    setSelectedGroupID(groupID);
    // Seconds with a fraction: 1500 ms becomes 1.5. Taken once, so the map in memory and the
    // stored record hold the same time.
    const double seconds = double(m_clock.wallNow().toMSecsSinceEpoch()) / 1000.0;
    GroupLastOpenedStore::Map map = m_lastOpenedMap;
    map.insert(groupID, seconds);
    setLastOpenedMap(std::move(map));
    // In memory at once; the user defaults write the file to disk later, off this click's frame.
    m_lastOpenedStore.recordGroupOpened(groupID, seconds);
    // Not awaited: the words reach the screen through the store's signals. A list already held is
    // shown as it is, with no load started here.
    if (!m_store.wordsByGroup().contains(groupID))
        (void)m_store.loadWords(groupID, false);
}

// Reads the groups first, then the affected word lists one at a time, and tells the observers once
// at the end, when all of these reads are over. A change of account at any step ends it without
// telling them.
QCoro::Task<> LibraryViewModel::refreshAfterWrite(QStringList groupIDs)
{
    const QPointer<LibraryViewModel> self(this);
    const quint64 epoch = m_store.epoch();
    QCoro::Task<> refreshing = m_store.refreshGroups();
    co_await std::move(refreshing);
    if (!self || m_store.epoch() != epoch)
        co_return;
    // Each list is read once: "a", "b", "a" leaves two reads.
    groupIDs.removeDuplicates();
    for (const QString &groupID : std::as_const(groupIDs)) {
        // A group neither shown nor held is skipped, as its words load when it is opened. With A
        // selected, B held and C neither, A and B are refreshed.
        if (m_selectedGroupID != groupID && !m_store.wordsByGroup().contains(groupID))
            continue;
        QCoro::Task<> words = m_store.refreshWords(groupID);
        co_await std::move(words);
        if (!self || m_store.epoch() != epoch)
            co_return;
    }
    m_store.notifyContentObservers();
}

QCoro::Task<MobileCaptureResponse> LibraryViewModel::saveCaptured(
    MobileCaptureItem item, QString groupID, QStringList leftGroupIDs)
{
    return m_writer.saveCaptured(std::move(item), std::move(groupID), std::move(leftGroupIDs));
}

QCoro::Task<> LibraryViewModel::removeWord(QString groupID, QString wordID)
{
    return m_writer.removeWord(std::move(groupID), std::move(wordID));
}

QCoro::Task<LibraryGroupsProviding::Move> LibraryViewModel::moveWord(
    QString wordID, std::optional<QString> from, QString to)
{
    return m_writer.moveWord(std::move(wordID), std::move(from), std::move(to));
}

// Everything up to the flush runs before the first suspension, so a caller that drops the task, as
// followUsers does, still finds the lists emptied when the call returns. The observers hear of it
// later, once the queued cache writes, the clear among them, have run.
QCoro::Task<> LibraryViewModel::resetForSignOut()
{
    const QPointer<LibraryViewModel> self(this);
    collapseDetail();
    exitSelection();
    m_store.clear();
    // After the clear, so that the sync this sets off finds an empty store and no old words are
    // shown again.
    setSelectedGroupID(std::nullopt);
    m_detailStream.forgetFinished();
    QCoro::Task<> flushing = m_store.flush();
    co_await std::move(flushing);
    if (self)
        m_store.notifyContentObservers();
}

// Runs for the model's whole life, one change at a time, and returns when the stream ends or the
// model has gone.
QCoro::Task<> LibraryViewModel::followUsers()
{
    const QPointer<LibraryViewModel> self(this);
    // The lists were dropped when the session ended, and no user had a session since: whatever was
    // asked meanwhile carried no account's token.
    bool droppedAtTheEnd = false;
    for (;;) {
        QCoro::Task<std::optional<UserChange>> reading = m_userChanges->next();
        const std::optional<UserChange> change = co_await std::move(reading);
        if (!change || !self)
            co_return;
        // The lists go at once (the reset's first step); the next change is read at once too, and
        // never waits for the cache's clear. The model reads the changes from its making, before the
        // launch tasks that load the next user's groups, and a change reaches its readers in the order
        // they began to read: the drop comes before that load.
        if (change->endsSession() || (change->isAnotherUser() && !droppedAtTheEnd))
            (void)resetForSignOut();
        // Keeps one sign-out from dropping twice. A's session ends: dropped, flag true. B signs
        // in: another user, but the flag spares a second drop, and turns false because a user is
        // present. A direct switch from B to C then drops again.
        droppedAtTheEnd = change->endsSession() || (droppedAtTheEnd && !change->user);
    }
}

void LibraryViewModel::collapseDetail()
{
    m_detailStream.close();
}

void LibraryViewModel::exitSelection()
{
    setSelection(LibrarySelection {});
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
    // Tests that a count is present, not its value: a count of 0 is still given to QML, and only
    // an absent one leaves the key out.
    if (group.count && group.count->favoriteWords)
        value.insert(QStringLiteral("wordCount"), *group.count->favoriteWords);
    return value;
}

QVariantList LibraryViewModel::groupValues() const
{
    QVariantList values;
    for (const LibraryGroupResponse &group : m_store.groups())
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
    // An invalid QVariant reads as undefined in QML, which lets a binding tell "no system group"
    // from a group with empty fields.
    return group ? QVariant(groupValue(*group)) : QVariant();
}

QVariant LibraryViewModel::selectedGroupValue() const
{
    // Includes the fallback to the first group, so QML can get a group here while selectedGroupID
    // is still empty.
    const std::optional<LibraryGroupResponse> group = selectedGroup();
    return group ? QVariant(groupValue(*group)) : QVariant();
}

ErrorState LibraryViewModel::currentWordsErrorState() const
{
    // Held by a shared pointer while it is converted, so the failure stays alive even if the store
    // lets go of it. With no group selected or no failure, the default state is returned.
    const std::shared_ptr<const LexoError> error
        = m_selectedGroupID ? m_store.wordsError(*m_selectedGroupID) : std::shared_ptr<const LexoError>();
    return error ? ErrorState::of(*error) : ErrorState {};
}

QStringList LibraryViewModel::selectedWordIDList() const
{
    // The ids are kept as a set, which has no order of its own; sorting gives QML the same list
    // for the same selection.
    return m_selection.sortedIDs();
}

} // namespace lexo
