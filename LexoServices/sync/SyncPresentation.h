#pragma once

namespace lexo {

// What the sync-status bar shows of the live-sync connection: nothing, a first connection taking
// long, reconnection failing again and again, or down for a while.
enum class SyncPresentation { silent, connecting, degraded, offline };

} // namespace lexo
