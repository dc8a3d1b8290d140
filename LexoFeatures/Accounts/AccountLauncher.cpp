/*
 * Runs the launch's account steps by forwarding to the account stack, and reports whether the
 * identity has a user once the optional session bootstrap has ended.
 */
#include "LexoFeatures/Accounts/AccountLauncher.h"

#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/identity/SessionBootstrapping.h"

namespace lexo {

AccountLauncher::AccountLauncher(
    AccountStack stack, IdentitySessioning &identity, SessionBootstrapping *sessionBootstrap)
    : m_stack(stack)
    , m_identity(identity)
    , m_sessionBootstrap(sessionBootstrap)
{
}

void AccountLauncher::start()
{
    m_stack.start();
}

QCoro::Task<> AccountLauncher::bootstrap()
{
    return m_stack.bootstrap();
}

QCoro::Task<bool> AccountLauncher::awaitSession()
{
    if (m_sessionBootstrap) {
        try {
            QCoro::Task<> bootstrapping = m_sessionBootstrap->bootstrap();
            co_await std::move(bootstrapping);
        } catch (...) {
            // No session: the state below says so, and the launch loads nothing of anyone.
        }
    }
    // Read only after the wait, and from the identity, not the bootstrap's outcome: a user present
    // after a failed bootstrap still gives true.
    co_return m_identity.state().hasUser();
}

} // namespace lexo
