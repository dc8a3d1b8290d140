/*
 * Turns two streams, vocabulary events and connection states, into refreshes of the library's
 * store. start() launches one reading coroutine per stream; the event reader queues what arrives
 * and keeps at most one pass at work, which hands the queue to handleEvents() in batches, while
 * the connection watch calls forceRefresh() once a lost connection returns. Both routes go through
 * refreshGroupsAndSelection(). The library can be destroyed during a wait, so members are touched
 * again only after a QPointer to it, or the answer of that helper, shows it is still there.
 */
#include "LexoFeatures/Library/LibraryLiveSync.h"

#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/sync/SyncEngining.h"
#include "domain/core/RawEnum.h"

#include <QPointer>

namespace lexo {

LibraryLiveSync::LibraryLiveSync(LibraryViewModel &library, SyncEngining &syncEngine)
    : m_library(library)
    , m_syncEngine(syncEngine)
{
}

void LibraryLiveSync::start()
{
    if (m_started)
        return;
    m_started = true;
    // Both streams are taken before the engine starts, so what it sends first finds a stream to
    // land in.
    const quint64 generation = ++m_generation;
    m_events.emplace(m_syncEngine.events());
    m_connectionStates.emplace(m_syncEngine.connectionStates());
    (void)runEventReader(generation);
    (void)runConnectionWatch(generation);
    m_syncEngine.start();
}

QCoro::Task<> LibraryLiveSync::runEventReader(quint64 generation)
{
    const QPointer<LibraryViewModel> self(&m_library);
    for (;;) {
        QCoro::Task<std::optional<VocabularyEvent>> reading = m_events->next();
        std::optional<VocabularyEvent> event = co_await std::move(reading);
        // The order of the tests matters: `self` comes before m_generation, which belongs to an
        // object that goes away with the library.
        if (!event || !self || m_generation != generation)
            co_return;
        // Events that arrive while a pass runs wait for the next pass, which takes them together.
        m_pendingEvents.append(std::move(*event));
        if (!m_passRunning)
            (void)runEventPasses(generation);
    }
}

QCoro::Task<> LibraryLiveSync::runEventPasses(quint64 generation)
{
    const QPointer<LibraryViewModel> self(&m_library);
    m_passRunning = true;
    while (!m_pendingEvents.isEmpty()) {
        // Emptying the queue before the wait leaves it free for newcomers: while A is handled, B
        // and C can arrive and form the next batch, which costs one groups refresh, not two.
        QList<VocabularyEvent> batch = std::exchange(m_pendingEvents, {});
        QCoro::Task<> handling = handleEvents(std::move(batch));
        co_await std::move(handling);
        if (!self || m_generation != generation)
            co_return;
    }
    m_passRunning = false;
}

QCoro::Task<> LibraryLiveSync::handleEvents(QList<VocabularyEvent> events)
{
    // Settings changes belong to the shell's own loop.
    events.removeIf(
        [](const VocabularyEvent &event) { return event.type == VocabularyEvent::EventType::settingsChanged; });
    if (events.isEmpty())
        co_return;
    QList<QString> libraryIDs;
    for (const VocabularyEvent &event : std::as_const(events)) {
        LexoLog::notice(LexoLog::sync(), u"LibraryViewModel · received vocab event %{public}s · libraryId=%{public}s",
            { rawValue(event.type), event.libraryId.value_or(QStringLiteral("-")) });
        if (event.libraryId && !libraryIDs.contains(*event.libraryId))
            libraryIDs.append(*event.libraryId);
    }
    const QPointer<LibraryViewModel> self(&m_library);
    QCoro::Task<bool> refreshing = refreshGroupsAndSelection();
    const bool stayed = co_await std::move(refreshing);
    if (!stayed)
        co_return;
    for (const QString &libraryID : std::as_const(libraryIDs)) {
        // The selected group was refreshed just above and a list that is not loaded is not
        // fetched: a batch naming the selected group, a loaded group and an unloaded one reads
        // only the second here.
        if (m_library.selectedGroupID() == libraryID || !m_library.store()->wordsByGroup().contains(libraryID))
            continue;
        QCoro::Task<> otherRefresh = m_library.store()->refreshWords(libraryID);
        co_await std::move(otherRefresh);
        if (!self)
            co_return;
    }
    m_library.store()->notifyContentObservers();
}

QCoro::Task<> LibraryLiveSync::runConnectionWatch(quint64 generation)
{
    const QPointer<LibraryViewModel> self(&m_library);
    bool hasConnected = false;
    bool interrupted = false;
    for (;;) {
        QCoro::Task<std::optional<SSEConnectionState>> reading = m_connectionStates->next();
        const std::optional<SSEConnectionState> state = co_await std::move(reading);
        if (!state || !self || m_generation != generation)
            co_return;
        if (*state != SSEConnectionState::connected) {
            // Only a drop after a first connection counts: other, connected refreshes nothing,
            // while connected, other, connected refreshes once.
            interrupted = interrupted || hasConnected;
            continue;
        }
        if (interrupted) {
            LexoLog::notice(LexoLog::sync(), u"LibraryViewModel · SSE reconnected after interruption · force refresh");
            QCoro::Task<> refreshing = forceRefresh();
            co_await std::move(refreshing);
            if (!self || m_generation != generation)
                co_return;
            interrupted = false;
        }
        hasConnected = true;
    }
}

QCoro::Task<bool> LibraryLiveSync::refreshGroupsAndSelection()
{
    const QPointer<LibraryViewModel> self(&m_library);
    QCoro::Task<> groupsRefresh = m_library.store()->refreshGroups();
    co_await std::move(groupsRefresh);
    if (!self)
        co_return false;
    // The selection is read after the groups came back, as it may have changed during that wait.
    if (const std::optional<QString> selected = m_library.selectedGroupID()) {
        QCoro::Task<> selectedRefresh = m_library.store()->refreshWords(*selected);
        co_await std::move(selectedRefresh);
        if (!self)
            co_return false;
    }
    co_return true;
}

QCoro::Task<> LibraryLiveSync::forceRefresh()
{
    QCoro::Task<bool> refreshing = refreshGroupsAndSelection();
    const bool stayed = co_await std::move(refreshing);
    if (!stayed)
        co_return;
    // Changes made during the gap may have gone unannounced, so lists not read again just now are
    // dropped rather than shown stale.
    m_library.store()->keepOnlyWords(m_library.selectedGroupID());
    m_library.store()->notifyContentObservers();
}

} // namespace lexo
