#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

// What the main window's launch needs of the account model of the running edition: start following
// the identity state, and (China) ensure a session once onboarding is complete. `AccountLauncher`
// answers over the account stack; tests use a fake.
class AccountLaunching {
public:
    virtual ~AccountLaunching() = default;
    virtual void start() = 0;
    // Never throws: the account model handles its own failures.
    virtual QCoro::Task<> bootstrap() = 0;
    // Returns once the edition's identity has settled its session at launch (global: the stored user
    // reused or an anonymous one signed in; China: whatever is stored); true when there is a session,
    // so that loads run with its token. Never throws.
    virtual QCoro::Task<bool> awaitSession() = 0;
};

} // namespace lexo
