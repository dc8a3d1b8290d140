#pragma once

#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/identity/UserChange.h"
#include "LexoServices/streams/AsyncStream.h"

#include <QCoro/QCoroTask>

namespace lexo {

// What both editions' identity sessions offer a screen: who is using the app, every change of it,
// the changes of user every holder of an account's state follows, and sign-out.
class IdentitySessioning {
public:
    virtual ~IdentitySessioning() = default;

    [[nodiscard]] virtual const LexoAuthState &state() const = 0;
    // The current state first, then every change, until the reader drops the stream.
    [[nodiscard]] virtual AsyncStream<LexoAuthState> stateStream() = 0;
    // The user of the moment first (none while there is none), then each change of user once (a
    // token renewed for the same user is none), until the reader drops the stream.
    [[nodiscard]] virtual AsyncStream<UserChange> userChanges() = 0;
    // Ends the account session; the state stream then shows what follows (signed out, or a new
    // anonymous user where the edition starts one).
    virtual QCoro::Task<> signOut() = 0;
};

} // namespace lexo
