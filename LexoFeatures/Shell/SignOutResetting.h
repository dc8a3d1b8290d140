#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

// One account-bound store that forgets everything after a sign-out (the practice archive, the
// word-detail cache). Never throws.
class SignOutResetting {
public:
    virtual ~SignOutResetting() = default;
    virtual QCoro::Task<> resetForSignOut() = 0;
};

} // namespace lexo
