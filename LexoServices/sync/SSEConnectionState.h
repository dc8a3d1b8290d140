#pragma once

namespace lexo {

// The event-stream connection: idle, trying, open, or failing again and again.
enum class SSEConnectionState { disconnected, connecting, connected, degraded };

} // namespace lexo
