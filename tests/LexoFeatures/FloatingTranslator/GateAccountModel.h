#pragma once

#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Accounts/AccountsFakes.h"
#include "support/fakes/FakeIdentitySession.h"

namespace lexo::test {

// The China edition's account model over a session moved by hand (starts signed out); it counts the
// times a screen needed a session.
class GateAccountModel final : public AccountModel {
public:
    explicit GateAccountModel(Clock &clock)
        : AccountModel(service, clock, locale, nullptr, nullptr)
    {
    }
    FakeIdentitySession session { LexoAuthState::signedOut() };
    FakeAccountService service;
    ChineseLocale locale;
    int sessionNeeds = 0;

    QCoro::Task<> runSignOut() override { co_return; }
    QCoro::Task<bool> runDeleteAccount() override { co_return false; }
    void sessionNeeded() override { ++sessionNeeds; }

protected:
    AsyncStream<LexoAuthState> openStateStream() override { return session.stateStream(); }
    QCoro::Task<> afterState(LexoAuthState) override { co_return; }
};

} // namespace lexo::test
