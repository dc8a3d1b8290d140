#pragma once

#include "LexoPlatform/IdentityUser.h"
#include "LexoPlatform/IdpCredential.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>

namespace lexo {

// The client of the hosted identity service: who is signed in, how to sign in, and the ID token that
// proves it. Operations throw AuthError: a failed sign-in as that sign-in's kind, with what went
// wrong as its detail; a failed ID token or sign-out as AuthError::unknown.
class IdentitySdk {
public:
    using AuthStateListener = std::function<void(const std::optional<IdentityUser> &)>;

    virtual ~IdentitySdk() = default;

    // None until restored() has completed.
    [[nodiscard]] virtual std::optional<IdentityUser> currentUser() const = 0;
    // Completes once the user kept from the last run has been read back (or found unreadable). The
    // operations below wait for it themselves.
    virtual QCoro::Task<> restored() = 0;
    virtual QCoro::Task<IdentityUser> signInAnonymously() = 0;
    virtual QCoro::Task<IdentityUser> signInWithCustomToken(QString customToken) = 0;
    virtual QCoro::Task<IdentityUser> signInWithCredential(IdpCredential credential) = 0;
    // Ties the credential to the current user, who keeps the uid.
    virtual QCoro::Task<IdentityUser> linkWithCredential(IdpCredential credential) = 0;
    // The current user's ID token, minted afresh when forced or when the held one is about to expire.
    virtual QCoro::Task<QString> idToken(bool forceRefresh) = 0;
    virtual void signOut() = 0;
    // Called with the new current user (or none) each time it changes, before the operation that
    // changed it completes. Listeners stay for the life of the SDK.
    virtual int addAuthStateListener(AuthStateListener listener) = 0;
};
} // namespace lexo
