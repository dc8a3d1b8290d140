/*
 * Reads an identity's auth states one by one in a coroutine and signals only when having a user
 * flips.
 */
#include "LexoFeatures/Shell/SessionPresence.h"

#include "LexoServices/identity/IdentitySessioning.h"

#include <QPointer>

namespace lexo {

void SessionPresence::follow(IdentitySessioning &identity)
{
    (void)followStates(identity);
}

QCoro::Task<> SessionPresence::followStates(IdentitySessioning &identity)
{
    // The object can be destroyed while the read is suspended, so this guard is tested after each
    // await, before members are touched.
    const QPointer<SessionPresence> self(this);
    m_states.emplace(identity.stateStream());
    for (;;) {
        QCoro::Task<std::optional<LexoAuthState>> reading = m_states->next();
        const std::optional<LexoAuthState> state = co_await std::move(reading);
        if (!state || !self)
            co_return;
        if (state->hasUser() != m_hasSession) {
            m_hasSession = state->hasUser();
            Q_EMIT hasSessionChanged();
        }
    }
}

} // namespace lexo
