/*
 * Holds the current sign-in state and feeds two streams: one for published states, one for changes
 * of user only. setState drops a state equal to the current one, while publish sends it
 * regardless.
 */
#include "LexoServices/identity/AuthStateBroadcaster.h"

namespace lexo {

AuthStateBroadcaster::AuthStateBroadcaster(LexoAuthState initial)
    : m_state(std::move(initial))
    , m_lastUid(m_state.uid())
{
}

bool AuthStateBroadcaster::setState(const LexoAuthState &next)
{
    if (next == m_state)
        return false;
    publish(next);
    return true;
}

void AuthStateBroadcaster::publish(const LexoAuthState &next)
{
    // Must run before m_state is replaced, because it compares the new state with the old one.
    followUser(next);
    m_state = next;
    m_subscribers.publish(next);
}

void AuthStateBroadcaster::followUser(const LexoAuthState &next)
{
    // Unknown and signed out have no user: from one to the other nothing changed for an account.
    if (next.hasUser() == m_state.hasUser() && next.uid() == m_state.uid())
        return;
    // m_lastUid survives a sign-out: after A, signed out, B, the change to B still carries A.
    UserChange change { next.hasUser() ? std::optional<LexoAuthState>(next) : std::nullopt, m_lastUid };
    if (next.hasUser())
        m_lastUid = next.uid();
    m_userSubscribers.publish(change);
}

AsyncStream<LexoAuthState> AuthStateBroadcaster::stream()
{
    return m_subscribers.subscribe(m_state);
}

AsyncStream<UserChange> AuthStateBroadcaster::userChanges()
{
    return m_userSubscribers.subscribe(
        UserChange { m_state.hasUser() ? std::optional<LexoAuthState>(m_state) : std::nullopt, std::nullopt });
}

} // namespace lexo
