// Live sync: vocabulary events refresh the groups and the affected word lists, and a reconnect after
// an interruption refreshes as if everything may have changed.
#include "LexoFeatures/Library/LibraryViewModel.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoServices/sync/SyncEngining.h"
#include "domain/core/RawEnum.h"

#include <QPointer>

namespace lexo {

// Does nothing after the first call while m_syncStarted is set. Both streams are taken and both
// loops begun before the engine starts, so the readers are in place for the first event and
// connection state it reports.
void LibraryViewModel::startLiveSync()
{
    if (m_syncStarted)
        return;
    m_syncStarted = true;
    // Each loop carries this number and quits once m_syncGeneration has moved on, so a loop left
    // over from an earlier start cannot act beside the new ones.
    const quint64 generation = ++m_syncGeneration;
    m_syncEvents.emplace(m_syncEngine.events());
    m_connectionStates.emplace(m_syncEngine.connectionStates());
    (void)runEventReader(generation);
    (void)runConnectionWatch(generation);
    m_syncEngine.start();
}

QCoro::Task<> LibraryViewModel::runEventReader(quint64 generation)
{
    const QPointer<LibraryViewModel> self(this);
    for (;;) {
        QCoro::Task<std::optional<VocabularyEvent>> reading = m_syncEvents->next();
        std::optional<VocabularyEvent> event = co_await std::move(reading);
        // An empty value means the stream has ended. `self` is tested before the generation
        // because reading that member needs a living view model.
        if (!event || !self || m_syncGeneration != generation)
            co_return;
        // Events that arrive while a pass runs wait for the next pass, which takes them together.
        m_pendingEvents.append(std::move(*event));
        // One pass runs at a time. Its task is not awaited here, so the reader goes on collecting
        // events while the refreshes are under way.
        if (!m_eventPassRunning)
            (void)runEventPasses(generation);
    }
}

QCoro::Task<> LibraryViewModel::runEventPasses(quint64 generation)
{
    const QPointer<LibraryViewModel> self(this);
    m_eventPassRunning = true;
    while (!m_pendingEvents.isEmpty()) {
        // Takes the whole queue and leaves it empty. If A starts a pass and B and C arrive during
        // its refresh, the next turn handles B and C as one batch, with one refresh of the groups
        // instead of two.
        QList<VocabularyEvent> batch = std::exchange(m_pendingEvents, {});
        QCoro::Task<> handling = handleVocabularyEvents(std::move(batch));
        co_await std::move(handling);
        if (!self || m_syncGeneration != generation)
            co_return;
    }
    m_eventPassRunning = false;
}

QCoro::Task<> LibraryViewModel::handleVocabularyEvent(VocabularyEvent event)
{
    QCoro::Task<> handling = handleVocabularyEvents({ std::move(event) });
    co_await std::move(handling);
}

// Refreshes the groups and the selected group's words once for the whole batch, then the other
// named groups. Events without a library id still cause the first part.
QCoro::Task<> LibraryViewModel::handleVocabularyEvents(QList<VocabularyEvent> events)
{
    // Settings changes belong to the shell's own loop.
    events.removeIf(
        [](const VocabularyEvent &event) { return event.type == VocabularyEvent::EventType::settingsChanged; });
    if (events.isEmpty())
        co_return;
    // Each id is kept once: events for a, a and b give [a, b], so a group is not fetched again for
    // every event about it.
    QList<QString> libraryIDs;
    for (const VocabularyEvent &event : std::as_const(events)) {
        LexoLog::notice(LexoLog::sync(), u"LibraryViewModel · received vocab event %{public}s · libraryId=%{public}s",
            { rawValue(event.type), event.libraryId.value_or(QStringLiteral("-")) });
        if (event.libraryId && !libraryIDs.contains(*event.libraryId))
            libraryIDs.append(*event.libraryId);
    }
    const QPointer<LibraryViewModel> self(this);
    QCoro::Task<bool> refreshing = refreshGroupsAndSelection();
    const bool stayed = co_await std::move(refreshing);
    if (!stayed)
        co_return;
    for (const QString &libraryID : std::as_const(libraryIDs)) {
        // The selected group was refreshed just above, and a group whose words were never loaded
        // has no list that could be out of date.
        if (m_selectedGroupID == libraryID || !m_wordsByGroup.contains(libraryID))
            continue;
        QCoro::Task<> otherRefresh = refreshWords(libraryID);
        co_await std::move(otherRefresh);
        if (!self)
            co_return;
    }
    notifyContentObservers();
}

// Refreshes only on a return to the connected state after an earlier connection was lost. In the
// run connecting, connected, lost, connected, the first connection refreshes nothing, the loss
// sets `interrupted`, and the last state triggers the refresh.
QCoro::Task<> LibraryViewModel::runConnectionWatch(quint64 generation)
{
    const QPointer<LibraryViewModel> self(this);
    bool hasConnected = false;
    bool interrupted = false;
    for (;;) {
        QCoro::Task<std::optional<SSEConnectionState>> reading = m_connectionStates->next();
        const std::optional<SSEConnectionState> state = co_await std::move(reading);
        if (!state || !self || m_syncGeneration != generation)
            co_return;
        if (*state != SSEConnectionState::connected) {
            // Failures before the first connection do not count as an interruption. Once set, the
            // flag survives repeated unconnected states.
            interrupted = interrupted || hasConnected;
            continue;
        }
        if (interrupted) {
            LexoLog::notice(LexoLog::sync(), u"LibraryViewModel · SSE reconnected after interruption · force refresh");
            QCoro::Task<> refreshing = forceRefresh();
            co_await std::move(refreshing);
            if (!self || m_syncGeneration != generation)
                co_return;
            // Cleared only after the refresh has finished; no further state is read from the
            // stream until then.
            interrupted = false;
        }
        hasConnected = true;
    }
}

// The result tells whether the view model still exists, not whether the refresh succeeded. On
// false the caller must return without touching a member.
QCoro::Task<bool> LibraryViewModel::refreshGroupsAndSelection()
{
    const QPointer<LibraryViewModel> self(this);
    QCoro::Task<> groupsRefresh = refreshGroups();
    co_await std::move(groupsRefresh);
    if (!self)
        co_return false;
    // Read after the groups refresh, so a selection changed during that wait is the one refreshed.
    // The local copy keeps the id steady across the next wait.
    if (const std::optional<QString> selected = m_selectedGroupID) {
        QCoro::Task<> selectedRefresh = refreshWords(*selected);
        co_await std::move(selectedRefresh);
        if (!self)
            co_return false;
    }
    co_return true;
}

// Fetches only the groups and the selected group's words, and drops the other lists instead of
// refetching them.
QCoro::Task<> LibraryViewModel::forceRefresh()
{
    QCoro::Task<bool> refreshing = refreshGroupsAndSelection();
    const bool stayed = co_await std::move(refreshing);
    if (!stayed)
        co_return;
    // With lists for a, b and c and b selected, only b remains. With no selection, or no list for
    // it, the map ends up empty.
    QMap<QString, QList<LibraryWordResponse>> kept;
    if (m_selectedGroupID) {
        const auto found = m_wordsByGroup.constFind(*m_selectedGroupID);
        if (found != m_wordsByGroup.cend())
            kept.insert(found.key(), *found);
    }
    setWordsByGroup(std::move(kept));
    notifyContentObservers();
}

} // namespace lexo
