#pragma once

#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/streams/SubscriberSet.h"

namespace lexo {

// The identity state of a session and its subscribers. Each subscriber reads its own unbounded
// stream: first the state at the time it subscribed, then every change. New states reach a waiting
// reader from the event loop, never from inside the call that changed the state, so a reader may
// call back into the session. A reader that drops its stream is forgotten.
class AuthStateBroadcaster {
public:
    explicit AuthStateBroadcaster(LexoAuthState initial);

    [[nodiscard]] const LexoAuthState &state() const { return m_state; }
    // Publishes `next` when it differs from the current state; true when it did.
    bool setState(const LexoAuthState &next);
    // Publishes `next` even when it equals the current state.
    void publish(const LexoAuthState &next);
    [[nodiscard]] AsyncStream<LexoAuthState> stream();
    [[nodiscard]] int subscriberCount() { return m_subscribers.count(); }

private:
    LexoAuthState m_state;
    SubscriberSet<LexoAuthState> m_subscribers;
};

} // namespace lexo
