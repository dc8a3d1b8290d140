#pragma once

#include <QCoro/QCoroTask>

namespace lexo {

// What the application clears when an account's session ends: the library, the capture timeline,
// the practice archive and the cached word details, each with its local cache. The account models
// await it after a successful sign-out; the composition root provides it.
class SignedOutCleaning {
public:
    virtual ~SignedOutCleaning() = default;
    // Never throws.
    virtual QCoro::Task<> signedOutCleanup() = 0;
};

} // namespace lexo
