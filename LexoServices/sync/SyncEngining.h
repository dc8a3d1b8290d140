#pragma once

#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "LexoServices/sync/SyncPresentation.h"
#include "LexoServices/sync/VocabularyEvent.h"

namespace lexo {

// The live sync as screens use it: other installations' vocabulary changes, the connection's state,
// what the sync-status bar shows, and a way to retry at once.
class SyncEngining {
public:
    virtual ~SyncEngining() = default;

    // A new subscriber: the events delivered from now on, until it drops the stream.
    [[nodiscard]] virtual AsyncStream<VocabularyEvent> events() = 0;
    [[nodiscard]] virtual SSEConnectionState connectionState() const = 0;
    // The current state first, then every change.
    [[nodiscard]] virtual AsyncStream<SSEConnectionState> connectionStates() = 0;
    // What the sync-status bar shows: `silent` first, then a value for every connection state and
    // every grace period that runs out.
    [[nodiscard]] virtual AsyncStream<SyncPresentation> presentationStream() = 0;
    // Connects and starts delivering, unless running already.
    virtual void start() = 0;
    // Stops delivering and closes the connection; subscribers' streams stay open for the next start.
    virtual void stop() = 0;
    // Starts when idle; in every case the next attempt starts at once.
    virtual void reconnectNow() = 0;
};

} // namespace lexo
