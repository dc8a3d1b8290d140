#pragma once

#include "LexoServices/identity/AuthStateBroadcaster.h"
#include "LexoServices/identity/IdentitySessioning.h"

#include <exception>

namespace lexo::test {

// An identity session moved by hand: setState publishes as a real session does (every subscriber's
// stream starts with the current state; changes arrive from the event loop). signOut counts, throws
// `signOutFailure` when set, and otherwise publishes `afterSignOut`.
class FakeIdentitySession final : public IdentitySessioning {
public:
    explicit FakeIdentitySession(LexoAuthState initial = LexoAuthState::signedOut())
        : m_broadcaster(std::move(initial))
    {
    }

    LexoAuthState afterSignOut = LexoAuthState::signedOut();
    std::exception_ptr signOutFailure;
    int signOuts = 0;

    [[nodiscard]] const LexoAuthState &state() const override { return m_broadcaster.state(); }
    [[nodiscard]] AsyncStream<LexoAuthState> stateStream() override { return m_broadcaster.stream(); }
    [[nodiscard]] AsyncStream<UserChange> userChanges() override { return m_broadcaster.userChanges(); }
    QCoro::Task<> signOut() override
    {
        ++signOuts;
        if (signOutFailure)
            std::rethrow_exception(signOutFailure);
        m_broadcaster.setState(afterSignOut);
        co_return;
    }

    void setState(const LexoAuthState &state) { m_broadcaster.setState(state); }
    [[nodiscard]] int subscriberCount() { return m_broadcaster.subscriberCount(); }

private:
    AuthStateBroadcaster m_broadcaster;
};

} // namespace lexo::test
