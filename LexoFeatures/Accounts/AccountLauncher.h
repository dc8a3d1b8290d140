#pragma once

#include "LexoFeatures/Accounts/AccountLaunching.h"
#include "LexoFeatures/Accounts/AccountStack.h"

namespace lexo {

class IdentitySessioning;
class SessionBootstrapping;

// The window launch's account step over the edition's account model: start following the identity
// state, (China) ensure a session once onboarding is complete, and wait for the launch's session
// (global: the launch bootstrap, shared with the launch task that started it).
class AccountLauncher final : public AccountLaunching {
public:
    AccountLauncher(AccountStack stack, IdentitySessioning &identity, SessionBootstrapping *sessionBootstrap);
    void start() override;
    QCoro::Task<> bootstrap() override;
    QCoro::Task<bool> awaitSession() override;

private:
    AccountStack m_stack;
    IdentitySessioning &m_identity;
    SessionBootstrapping *m_sessionBootstrap;
};

} // namespace lexo
