#pragma once

#include "LexoServices/identity/AuthStateBroadcaster.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/identity/UserSyncInfo.h"

#include "LexoPlatform/GoogleSignIn.h"

#include "domain/core/SharedTask.h"

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

namespace lexo {

class CrashReporter;
class IdentitySdk;
struct IdentityUser;

// The global edition's identity session over the hosted identity service: an anonymous user at
// first, later a Google or e-mail account, an anonymous user again after sign-out. Publishes
// LexoAuthState and hands out the ID token for every backend request. Throws AuthError.
class FirebaseAuthService final : public IdentitySessioning {
public:
    FirebaseAuthService(IdentitySdk &sdk, GoogleSignIn &google, CrashReporter &reporter);
    ~FirebaseAuthService() override;
    FirebaseAuthService(const FirebaseAuthService &) = delete;
    FirebaseAuthService &operator=(const FirebaseAuthService &) = delete;

    [[nodiscard]] const LexoAuthState &state() const override { return m_broadcaster.state(); }
    [[nodiscard]] AsyncStream<LexoAuthState> stateStream() override;
    [[nodiscard]] int subscriberCount() { return m_broadcaster.subscriberCount(); }

    // Reuses the identity service's current user, or signs in anonymously. A call while one runs
    // awaits that one: one launch signs up one anonymous user.
    QCoro::Task<> bootstrap();
    [[nodiscard]] std::optional<UserSyncInfo> currentUserInfo() const;
    QCoro::Task<QString> idToken(bool forceRefresh);
    // Signs out, then starts a new anonymous user.
    QCoro::Task<> signOut() override;
    QCoro::Task<> signInWithGoogle();
    // Ends a Google sign-in waiting in the browser as cancelled.
    void cancelGoogleSignIn();
    QCoro::Task<> signInWithCustomToken(QString customToken);
    void configureGoogleSignIn(const QString &clientId);

private:
    void ensureAuthStateListener();
    void apply(const IdentityUser &user);
    QCoro::Task<GoogleSignIn::GoogleUser> presentGoogleSignIn();
    QCoro::Task<bool> runBootstrap();
    // Returns once a running bootstrap has ended, whatever its outcome.
    QCoro::Task<> sessionSettled();

    IdentitySdk &m_sdk;
    GoogleSignIn &m_google;
    CrashReporter &m_reporter;
    AuthStateBroadcaster m_broadcaster;
    std::optional<int> m_authStateHandle;
    // The listener holds this weakly: the SDK keeps listeners for its whole life.
    std::shared_ptr<FirebaseAuthService *> m_self;
    std::optional<SharedTask<bool>> m_bootstrapping;
};

} // namespace lexo
