#pragma once

#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/identity/UserChange.h"
#include "LexoServices/streams/AsyncStream.h"
#include "LexoServices/streams/SubscriberSet.h"

namespace lexo {

// The identity state of a session and its subscribers. Each subscriber reads its own unbounded
// stream: first the state at the time it subscribed, then every change. New states reach a waiting
// reader from the event loop, never from inside the call that changed the state, so a reader may
// call back into the session. A reader that drops its stream is forgotten.
//
// Beside the states it tells the changes of user, once per real change (UserChange): every holder of
// an account's state follows them, and none keeps its own memory of the user before.
class AuthStateBroadcaster {
public:
    explicit AuthStateBroadcaster(LexoAuthState initial);

    [[nodiscard]] const LexoAuthState &state() const { return m_state; }
    // Publishes `next` when it differs from the current state; true when it did.
    bool setState(const LexoAuthState &next);
    // Publishes `next` even when it equals the current state.
    void publish(const LexoAuthState &next);
    [[nodiscard]] AsyncStream<LexoAuthState> stream();
    // The user of the moment first (none while there is none, no user before it), then every change
    // of user.
    [[nodiscard]] AsyncStream<UserChange> userChanges();
    // The readers of the states and of the changes of user.
    [[nodiscard]] int subscriberCount() { return m_subscribers.count() + m_userSubscribers.count(); }

private:
    // Tells the user changes `next` brings after the current state.
    void followUser(const LexoAuthState &next);

    LexoAuthState m_state;
    SubscriberSet<LexoAuthState> m_subscribers;
    SubscriberSet<UserChange> m_userSubscribers;
    // The last user the session had, kept while no session follows it.
    std::optional<QString> m_lastUid;
};

} // namespace lexo
