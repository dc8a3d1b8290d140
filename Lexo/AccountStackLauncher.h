#pragma once

#include "LexoFeatures/Accounts/AccountStack.h"
#include "LexoFeatures/Shell/AccountLaunching.h"

namespace lexo {

// The window launch's account step over the edition's account model: start following the identity
// state, and (China) ensure a session once onboarding is complete.
class AccountStackLauncher final : public AccountLaunching {
public:
    explicit AccountStackLauncher(AccountStack stack);
    void start() override;
    QCoro::Task<> bootstrap() override;

private:
    AccountStack m_stack;
};

} // namespace lexo
