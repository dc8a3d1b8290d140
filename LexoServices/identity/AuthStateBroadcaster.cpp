#include "LexoServices/identity/AuthStateBroadcaster.h"

namespace lexo {

AuthStateBroadcaster::AuthStateBroadcaster(LexoAuthState initial)
    : m_state(std::move(initial))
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
    m_state = next;
    m_subscribers.publish(next);
}

AsyncStream<LexoAuthState> AuthStateBroadcaster::stream()
{
    return m_subscribers.subscribe(m_state);
}

} // namespace lexo
