#pragma once

#include "LexoServices/identity/AuthStateBroadcaster.h"
#include "LexoServices/identity/IdentitySessioning.h"
#include "LexoServices/identity/LexoAuthState.h"
#include "LexoServices/identity/SessionBootstrapping.h"
#include "LexoServices/identity/UserSyncInfo.h"

#include "LexoPlatform/GoogleSignIn.h"
#include "LexoPlatform/MonotonicClock.h"
#include "LexoServices/api/ReconnectPolicy.h"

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
// LexoAuthState and hands out the ID token for every backend request. Throws AuthError. A token
// request that fails (offline) backs off: until the next try is due, requests fail at once with the
// same error without asking the identity service, and each step of the back-off logs one line. A
// request that finds no user after the session's start failed starts it again, backing off the same
// way while those starts fail.
class FirebaseAuthService final : public IdentitySessioning, public SessionBootstrapping {
public:
    // Without a clock the back-off runs on the system's monotonic clock.
    FirebaseAuthService(IdentitySdk &sdk, GoogleSignIn &google, CrashReporter &reporter, Clock *clock = nullptr);
    ~FirebaseAuthService() override;
    FirebaseAuthService(const FirebaseAuthService &) = delete;
    FirebaseAuthService &operator=(const FirebaseAuthService &) = delete;

    [[nodiscard]] const LexoAuthState &state() const override { return m_broadcaster.state(); }
    [[nodiscard]] AsyncStream<LexoAuthState> stateStream() override;
    [[nodiscard]] AsyncStream<UserChange> userChanges() override { return m_broadcaster.userChanges(); }
    [[nodiscard]] int subscriberCount() { return m_broadcaster.subscriberCount(); }

    // Reuses the identity service's current user, or signs in anonymously. A call while one runs
    // awaits that one: one launch signs up one anonymous user.
    QCoro::Task<> bootstrap() override;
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
    [[noreturn]] void throwTokenFailure(bool forceRefresh, const QString &failure) const;
    // `needed`: started by a request that found no user; its failure backs the next one off.
    QCoro::Task<bool> runBootstrap(bool needed);
    // Returns once a running bootstrap has ended, whatever its outcome.
    QCoro::Task<> sessionSettled();
    // A bootstrap again, once one ran and failed, outside the back-off of the starts a need made.
    QCoro::Task<> restartSession();

    IdentitySdk &m_sdk;
    GoogleSignIn &m_google;
    CrashReporter &m_reporter;
    MonotonicClock m_systemClock;
    Clock &m_clock;
    // The token back-off: 1 s doubling to 60 s while requests fail, reset by a token.
    ReconnectPolicy m_tokenBackoff { 0, 1.0, 60.0, 2.0, 0.0 };
    std::optional<std::chrono::milliseconds> m_tokenRetryAt;
    QString m_tokenFailure;
    // The back-off of session starts a request made: 1 s doubling to 60 s, reset by a user.
    ReconnectPolicy m_sessionBackoff { 0, 1.0, 60.0, 2.0, 0.0 };
    std::optional<std::chrono::milliseconds> m_sessionRetryAt;
    AuthStateBroadcaster m_broadcaster;
    std::optional<int> m_authStateHandle;
    // The listener holds this weakly: the SDK keeps listeners for its whole life.
    std::shared_ptr<FirebaseAuthService *> m_self;
    std::optional<SharedTask<bool>> m_bootstrapping;
};

} // namespace lexo
