#pragma once

#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "LexoServices/sync/VocabularyEvent.h"

#include <QCoro/QCoroTask>

#include <QList>

#include <optional>

namespace lexo {

class LibraryViewModel;
class SyncEngining;

// The library's live sync: vocabulary events refresh the groups, the shown group's words and the
// other loaded lists they name, events that arrive during a pass are taken together by the next
// one, and a reconnect after an interruption refreshes as if everything may have changed. The
// streams are read for the life of the library model that owns this.
class LibraryLiveSync {
public:
    // Both outlive this.
    LibraryLiveSync(LibraryViewModel &library, SyncEngining &syncEngine);

    [[nodiscard]] bool isStarted() const { return m_started; }
    // Starts reading the streams and the sync engine; once.
    void start();
    QCoro::Task<> handleEvents(QList<VocabularyEvent> events);
    // Refreshes the groups and the shown group's words and drops every other cached word list.
    QCoro::Task<> forceRefresh();

private:
    QCoro::Task<> runEventReader(quint64 generation);
    QCoro::Task<> runEventPasses(quint64 generation);
    QCoro::Task<> runConnectionWatch(quint64 generation);
    // The groups, then the words of the selected group; false when the library went away meanwhile.
    QCoro::Task<bool> refreshGroupsAndSelection();

    LibraryViewModel &m_library;
    SyncEngining &m_syncEngine;
    bool m_started = false;
    quint64 m_generation = 0;
    std::optional<AsyncStream<VocabularyEvent>> m_events;
    std::optional<AsyncStream<SSEConnectionState>> m_connectionStates;
    QList<VocabularyEvent> m_pendingEvents;
    bool m_passRunning = false;
};

} // namespace lexo
