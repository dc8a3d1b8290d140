#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

// One part of the application that holds an account's data and forgets it after that account's
// session ended (the library, the capture timeline, the drills, the practice archive, the
// word-detail cache).
// The sign-out clean-up resets each in turn. Never throws.
class SignOutResetting {
public:
    virtual ~SignOutResetting() = default;
    virtual QCoro::Task<> resetForSignOut() = 0;
};

} // namespace lexo
