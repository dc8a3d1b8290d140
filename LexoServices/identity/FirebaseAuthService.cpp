/*
 * Turns the users the identity SDK yields into published LexoAuthStates and supplies ID tokens for
 * them. The bootstrap, the sign-ins and the SDK's listener all hand a user to apply(), which ends
 * the session back-off and sets the broadcaster's state. idToken() waits for a session start under
 * way, may start one again, and then keeps a back-off of its own for failed token requests. The
 * listener is registered by the first bootstrap, so changes of user that no method here made are
 * followed from then on.
 */
#include "LexoServices/identity/FirebaseAuthService.h"

#include "LexoPlatform/CrashReporter.h"
#include "LexoPlatform/IdentitySdk.h"
#include "LexoPlatform/LexoLog.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/ErrorDescription.h"

namespace lexo {

namespace {

// An anonymous user keeps its uid alone; an e-mail or display name the SDK gives with it is
// dropped here.
LexoAuthState stateOf(const IdentityUser &user)
{
    if (user.isAnonymous)
        return LexoAuthState::anonymous(user.uid);
    return LexoAuthState::signedIn(user.uid, user.email, user.displayName);
}

void authNotice(QStringView pattern, std::initializer_list<LogArg> args = {})
{
    LexoLog::notice(LexoLog::auth(), pattern, args);
}

void authError(QStringView pattern, std::initializer_list<LogArg> args = {})
{
    LexoLog::error(LexoLog::auth(), pattern, args);
}

} // namespace

// A clock passed in is held by reference and must outlive the service. Without one, m_clock binds
// to m_systemClock, a member of this same object. m_self holds the object's own address, which
// stays right because the class cannot be copied.
FirebaseAuthService::FirebaseAuthService(IdentitySdk &sdk, GoogleSignIn &google, CrashReporter &reporter, Clock *clock)
    : m_sdk(sdk)
    , m_google(google)
    , m_reporter(reporter)
    , m_clock(clock ? *clock : m_systemClock)
    , m_broadcaster(LexoAuthState::unknown())
    , m_self(std::make_shared<FirebaseAuthService *>(this))
{
}

// Releases m_self, after which the listener's lock() yields null and a late SDK event returns
// without touching the service.
FirebaseAuthService::~FirebaseAuthService() = default;

AsyncStream<LexoAuthState> FirebaseAuthService::stateStream()
{
    return m_broadcaster.stream();
}

QCoro::Task<> FirebaseAuthService::bootstrap()
{
    // A finished run is replaced even when it succeeded: after a sign-out the old result says
    // nothing about the new session.
    if (!m_bootstrapping || m_bootstrapping->isDone())
        m_bootstrapping.emplace(runBootstrap(false));
    // The copy is awaited rather than the member, since another call may emplace a new task there
    // while this one is suspended.
    const SharedTask<bool> running = *m_bootstrapping;
    co_await running.result();
}

QCoro::Task<> FirebaseAuthService::restartSession()
{
    // Only once a session was asked for, and outside the back-off of starts a need made.
    if (!m_bootstrapping || (m_sessionRetryAt && m_clock.now() < *m_sessionRetryAt))
        co_return;
    // A start under way is joined, whoever began it. A new one passes true, so its failure sets
    // the back-off instead of a crash report.
    if (m_bootstrapping->isDone())
        m_bootstrapping.emplace(runBootstrap(true));
    // The outcome is not passed on; idToken() learns it by looking at currentUser() again.
    co_await sessionSettled();
}

QCoro::Task<> FirebaseAuthService::sessionSettled()
{
    if (!m_bootstrapping || m_bootstrapping->isDone())
        co_return;
    const SharedTask<bool> running = *m_bootstrapping;
    try {
        co_await running.result();
    } catch (const AuthError &) {
        // The caller finds no user and says so itself.
    }
}

// Each normal return yields true; a failed start leaves as an AuthError, which every caller
// awaiting the shared task receives.
QCoro::Task<bool> FirebaseAuthService::runBootstrap(bool needed)
{
    // The restore has to end before currentUser() is read, or a stored user could be missed and an
    // anonymous one signed up in its place.
    QCoro::Task<> restoring = m_sdk.restored();
    co_await std::move(restoring);
    ensureAuthStateListener();
    if (const auto user = m_sdk.currentUser()) {
        apply(*user);
        authNotice(u"Reusing existing Firebase user · uid=%{private}s", { user->uid });
        co_return true;
    }
    authNotice(u"No Firebase user · starting anonymous sign-in");
    QString failure;
    try {
        const IdentityUser user = co_await m_sdk.signInAnonymously();
        apply(user);
        m_reporter.addBreadcrumb(QString::fromUtf8("auth"), QString::fromUtf8("anonymous sign-in succeeded"),
            CrashReporter::Level::info, { { QString::fromUtf8("uid"), user.uid } });
        co_return true;
    } catch (const AuthError &error) {
        failure = error.detail();
    }
    // The sign-in can throw although the SDK has set its user. That user counts as success, so the
    // back-off and the report below are skipped.
    if (const auto user = m_sdk.currentUser()) {
        apply(*user);
        authNotice(u"Anonymous sign-in keychain error · but user is set · uid=%{private}s", { user->uid });
        co_return true;
    }
    authError(u"Anonymous sign-in failed · %{public}s", { failure });
    const AuthError error = AuthError::anonymousAuthFailed(failure);
    if (needed) {
        // Tried again on each need while it fails (offline): logged, not reported each time.
        const std::chrono::milliseconds delay = m_sessionBackoff.nextDelay();
        // For example, a first failure at 10 s with a delay of 1 s sets 11 s: restartSession()
        // does nothing before that and starts again from 11 s on. If that start fails at once, the
        // delay is 2 s and the next is due at 13 s.
        m_sessionRetryAt = m_clock.now() + delay;
        authNotice(u"Anonymous sign-in · next try when needed, in %{public}s ms", { QString::number(delay.count()) });
    } else {
        // This branch leaves m_sessionRetryAt as it was, so a failed launch does not itself delay
        // the first start a request makes.
        m_reporter.capture(error);
    }
    throw error;
}

// Reads the SDK's user, not the published state, so it carries the photo URL, which LexoAuthState
// has no field for.
std::optional<UserSyncInfo> FirebaseAuthService::currentUserInfo() const
{
    const auto user = m_sdk.currentUser();
    if (!user)
        return std::nullopt;
    std::optional<QString> avatar;
    if (user->photoUrl)
        avatar = user->photoUrl->toString(QUrl::FullyEncoded);
    return UserSyncInfo { user->uid, user->email, user->displayName, avatar, user->isAnonymous };
}

// The user is looked up anew after each step that may bring one: first the restore and a running
// start, then a restart. Whoever still finds none gets notSignedIn, for instance while the session
// back-off runs.
QCoro::Task<QString> FirebaseAuthService::idToken(bool forceRefresh)
{
    // A request made while the session is being set up (the launch's loads, the anonymous user after
    // a sign-out) goes out with that session's token rather than none.
    if (!m_sdk.currentUser()) {
        QCoro::Task<> restoring = m_sdk.restored();
        co_await std::move(restoring);
        co_await sessionSettled();
    }
    // The session's start failed (a backend answering 503 once): a request needing one starts it again.
    if (!m_sdk.currentUser())
        co_await restartSession();
    if (!m_sdk.currentUser())
        throw AuthError::notSignedIn();
    // Within the back-off the last failure stands: no request, no log line.
    if (m_tokenRetryAt && m_clock.now() < *m_tokenRetryAt)
        throwTokenFailure(forceRefresh, m_tokenFailure);
    QString failure;
    try {
        QString token = co_await m_sdk.idToken(forceRefresh);
        // The next failure waits 1 s again instead of going on from the doubled delay.
        m_tokenBackoff.attempt = 0;
        m_tokenRetryAt.reset();
        co_return token;
    } catch (const AuthError &error) {
        failure = error.detail();
    }
    // Failures in a row wait 1, 2, 4 s and so on up to 60 s. The failure text is kept with the due
    // time because requests refused until then throw it again.
    const std::chrono::milliseconds delay = m_tokenBackoff.nextDelay();
    m_tokenRetryAt = m_clock.now() + delay;
    m_tokenFailure = failure;
    authError(u"getIDToken failed · forceRefresh=%{bool}d · %{public}s · next try in %{public}s ms",
        { forceRefresh ? "true" : "false", failure, QString::number(delay.count()) });
    throwTokenFailure(forceRefresh, failure);
}

// The kind of error follows the request at hand, not the one that failed: after a plain request
// fails, a forced one within the back-off gets tokenExpired, while another plain one gets unknown
// with the stored text.
void FirebaseAuthService::throwTokenFailure(bool forceRefresh, const QString &failure) const
{
    if (forceRefresh)
        throw AuthError::tokenExpired();
    throw AuthError::unknown(failure);
}

QCoro::Task<> FirebaseAuthService::signOut()
{
    try {
        // When the SDK throws, no bootstrap follows and the published state is not touched here.
        m_sdk.signOut();
    } catch (const AuthError &error) {
        authError(u"signOut failed · %{public}s", { error.detail() });
        throw AuthError::unknown(error.detail());
    }
    authNotice(u"Signed out · restoring anonymous");
    // An AuthError from here means that the sign-out went through but no anonymous user could be
    // started.
    co_await bootstrap();
}

void FirebaseAuthService::configureGoogleSignIn(const QString &clientId)
{
    // The first configuration stays; a later call with another client id changes nothing.
    if (m_google.hasConfiguration())
        return;
    m_google.configure(clientId);
    authNotice(u"Google sign-in configuration set");
}

QCoro::Task<GoogleSignIn::GoogleUser> FirebaseAuthService::presentGoogleSignIn()
{
    // The system browser needs no window of ours; only the configuration must be there.
    if (!m_google.hasConfiguration())
        throw AuthError::googleSignInFailed(QString::fromUtf8("Google 登录未初始化"));
    co_return co_await m_google.signIn();
}

QCoro::Task<> FirebaseAuthService::signInWithGoogle()
{
    authNotice(u"signInWithGoogle started");
    GoogleSignIn::GoogleUser google;
    try {
        google = co_await presentGoogleSignIn();
    } catch (const AuthError &error) {
        authError(u"Google sign-in cancelled or failed · %{public}s", { errorDescription(error) });
        // Cancelling keeps its own kind, so that a caller can tell it from a failure; other kinds
        // become googleSignInFailed with their detail.
        if (error.kind() == AuthError::Kind::googleSignInCancelled)
            throw AuthError::googleSignInCancelled();
        throw AuthError::googleSignInFailed(error.detail());
    }
    if (!google.idToken) {
        authError(u"Google idToken nil after sign-in");
        throw AuthError::googleSignInFailed(QString::fromUtf8("missing idToken"));
    }
    const IdpCredential credential { QString::fromUtf8("google.com"), *google.idToken, google.accessToken };

    // Whether to link depends on the current user, so the restore must be over first.
    QCoro::Task<> restoring = m_sdk.restored();
    co_await std::move(restoring);
    const auto current = m_sdk.currentUser();
    // Linking adds the Google account to the anonymous user, whose uid stays the same. If it
    // fails, for instance because the account already belongs to another user, the plain sign-in
    // below takes over and the uid may change.
    if (current && current->isAnonymous) {
        try {
            const IdentityUser linked = co_await m_sdk.linkWithCredential(credential);
            apply(linked);
            authNotice(u"Google link succeeded · uid=%{private}s", { linked.uid });
            m_reporter.addBreadcrumb(
                QString::fromUtf8("auth"), QString::fromUtf8("Google sign-in succeeded"), CrashReporter::Level::info);
            co_return;
        } catch (const AuthError &error) {
            authNotice(u"Google link failed · falling back to signIn · %{public}s", { error.detail() });
        }
    }
    QString failure;
    try {
        const IdentityUser user = co_await m_sdk.signInWithCredential(credential);
        apply(user);
        m_reporter.addBreadcrumb(
            QString::fromUtf8("auth"), QString::fromUtf8("Google sign-in succeeded"), CrashReporter::Level::info);
        co_return;
    } catch (const AuthError &error) {
        failure = error.detail();
    }
    authError(u"Google signIn final exchange failed · %{public}s", { failure });
    throw AuthError::googleSignInFailed(failure);
}

void FirebaseAuthService::cancelGoogleSignIn()
{
    m_google.cancel();
}

// Signs in directly, without trying to link an anonymous user first. A failure is also captured by
// the crash reporter, which the Google path does not do.
QCoro::Task<> FirebaseAuthService::signInWithCustomToken(QString customToken)
{
    authNotice(u"signInWithCustomToken started");
    QString failure;
    try {
        const IdentityUser user = co_await m_sdk.signInWithCustomToken(customToken);
        apply(user);
        m_reporter.addBreadcrumb(QString::fromUtf8("auth"), QString::fromUtf8("customToken sign-in succeeded"),
            CrashReporter::Level::info, { { QString::fromUtf8("uid"), user.uid } });
        authNotice(u"customToken sign-in succeeded · uid=%{private}s", { user.uid });
        co_return;
    } catch (const AuthError &error) {
        failure = error.detail();
    }
    authError(u"customToken sign-in failed · %{public}s", { failure });
    const AuthError error = AuthError::customTokenSignInFailed(failure);
    m_reporter.capture(error);
    throw error;
}

// The stored handle keeps this to one listener, however often a bootstrap runs.
void FirebaseAuthService::ensureAuthStateListener()
{
    if (m_authStateHandle)
        return;
    m_authStateHandle = m_sdk.addAuthStateListener(
        [weak = std::weak_ptr<FirebaseAuthService *>(m_self)](const std::optional<IdentityUser> &user) {
            const auto self = weak.lock();
            if (!self)
                return;
            // A user goes through setState(), so an event repeating what a sign-in has already
            // applied is not published twice. An event without a user is published even when the
            // state is signedOut already.
            if (user)
                (*self)->apply(*user);
            else
                (*self)->m_broadcaster.publish(LexoAuthState::signedOut());
        });
}

void FirebaseAuthService::apply(const IdentityUser &user)
{
    // A session ends the back-off of failed starts.
    m_sessionBackoff.attempt = 0;
    m_sessionRetryAt.reset();
    m_broadcaster.setState(stateOf(user));
}

} // namespace lexo
