#pragma once

#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/sync/SSEConnectionState.h"
#include "LexoServices/sync/SyncPresentation.h"

#include <chrono>

namespace lexo {

class Clock;

// Turns connection states into what the sync-status bar shows: `silent` while things are fine or a
// first connection is still young, `connecting` once the very first connection has taken
// `firstConnectGrace`, `degraded` at once, `offline` once the connection has been down for
// `offlineGrace`. A newer state always cancels the grace timer of the one before.
struct SyncPresentationReducer {
    AsyncStream<SSEConnectionState> upstream;
    std::chrono::milliseconds firstConnectGrace;
    std::chrono::milliseconds offlineGrace;
    Clock *clock = nullptr; // must outlive the stream and its timers

    // Starts one run over `upstream` (consumed): `silent` first, then a value for every state and
    // every grace that expires, repeats included. The stream ends when `upstream` does; dropping it
    // ends the run, whose timers then yield nothing.
    [[nodiscard]] AsyncStream<SyncPresentation> stream() &&;
};

} // namespace lexo
