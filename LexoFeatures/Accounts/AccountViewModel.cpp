#include "LexoFeatures/Accounts/AccountViewModel.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"
#include "LexoFeatures/Accounts/SignedOutCleaning.h"
#include "LexoPlatform/LexoLog.h"
#include "LexoServices/identity/AccountService.h"
#include "LexoServices/identity/FirebaseAuthService.h"

#include "domain/errors/AuthError.h"
#include "domain/text/LocaleState.h"

#include <exception>
#include <utility>

namespace lexo {

AccountViewModel::AccountViewModel(FirebaseAuthService &auth, OTPing &otp, AccountServicing &accountService,
    Clock &clock, const LocaleState &locale, SignedOutCleaning *onSignedOut, QObject *parent)
    : AccountModel(accountService, clock, locale, onSignedOut, parent)
    , m_auth(auth)
    , m_otp(otp)
{
    connect(&locale, &LocaleState::languageChanged, this, &AccountViewModel::appleEmailHintChanged);
}

AccountViewModel::~AccountViewModel() = default;

void AccountViewModel::setShowingOTPSheet(bool showing)
{
    if (showing == m_showingOTPSheet)
        return;
    m_showingOTPSheet = showing;
    Q_EMIT showingOTPSheetChanged();
}

QString AccountViewModel::appleEmailHint() const
{
    return LexoTexts::formatted(QStringLiteral("signIn.appleEmailHint"),
        { LexoTexts::string(QStringLiteral("iosUi.profileTab")), LexoTexts::string(QStringLiteral("iosUi.account")) });
}

void AccountViewModel::setSigningInWithGoogle(bool running)
{
    if (running == m_isSigningInWithGoogle)
        return;
    m_isSigningInWithGoogle = running;
    Q_EMIT isSigningInWithGoogleChanged();
}

void AccountViewModel::cancelGoogleSignIn()
{
    if (m_isSigningInWithGoogle)
        m_auth.cancelGoogleSignIn();
}

AsyncStream<LexoAuthState> AccountViewModel::openStateStream()
{
    return m_auth.stateStream();
}

QCoro::Task<> AccountViewModel::afterState(LexoAuthState state)
{
    if (state.kind() != LexoAuthState::Kind::signedOut)
        co_return;
    // An operation that runs (a sign-out restarts the anonymous session itself) is left alone; if
    // it ends without a session, the session is restarted then, once.
    if (isWorking()) {
        m_restartWhenIdle = true;
        co_return;
    }
    QCoro::Task<> restarting = restartAnonymousSession(QPointer<AccountViewModel>(this));
    Q_UNUSED(restarting) // the follower does not wait for it
}

QCoro::Task<> AccountViewModel::restartAnonymousSession(QPointer<AccountViewModel> self)
{
    if (!self)
        co_return;
    FirebaseAuthService &auth = self->m_auth;
    try {
        QCoro::Task<> bootstrapping = auth.bootstrap();
        co_await std::move(bootstrapping);
    } catch (...) {
        // The state stays signedOut until the service reports a change.
    }
}

void AccountViewModel::finishWork()
{
    setWorking(false);
    const bool restart = std::exchange(m_restartWhenIdle, false);
    if (restart && state().kind() == LexoAuthState::Kind::signedOut) {
        QCoro::Task<> restarting = restartAnonymousSession(QPointer<AccountViewModel>(this));
        Q_UNUSED(restarting)
    }
}

void AccountViewModel::signInWithGoogle()
{
    QCoro::Task<> running = runSignInWithGoogle();
    Q_UNUSED(running) // the model's fields report how it ends
}

QCoro::Task<> AccountViewModel::runSignInWithGoogle()
{
    setWorking(true);
    setLastError(nullptr);
    setSigningInWithGoogle(true);
    const QPointer<AccountViewModel> self(this);
    FirebaseAuthService &auth = m_auth;
    std::exception_ptr failure;
    try {
        QCoro::Task<> signingIn = auth.signInWithGoogle();
        co_await std::move(signingIn);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Success shows through the state stream; a cancel shows nothing.
    if (failure) {
        std::unique_ptr<LexoError> error = mappedError(failure);
        if (error->code() == AuthError::googleSignInCancelled().code())
            LexoLog::notice(LexoLog::auth(), u"Google sign-in cancelled by user");
        else
            setLastError(std::move(error));
    }
    setSigningInWithGoogle(false);
    finishWork();
}

QCoro::Task<> AccountViewModel::runSignOut()
{
    setWorking(true);
    setLastError(nullptr);
    const QPointer<AccountViewModel> self(this);
    FirebaseAuthService &auth = m_auth;
    SignedOutCleaning *const onSignedOut = signedOutCleaning();
    std::exception_ptr failure;
    try {
        QCoro::Task<> signingOut = auth.signOut();
        co_await std::move(signingOut);
    } catch (...) {
        failure = std::current_exception();
    }
    // The account is gone once the hosted user is: after a failed anonymous restart nothing of that
    // account stays behind either, and the session is restarted once the model is idle.
    const bool accountEnded = !failure || !auth.state().hasUser();
    if (failure && self)
        setLastError(mappedError(failure));
    if (accountEnded && onSignedOut) {
        QCoro::Task<> cleaning = onSignedOut->signedOutCleanup();
        co_await std::move(cleaning);
    }
    if (self)
        finishWork();
}

QCoro::Task<bool> AccountViewModel::runDeleteAccount()
{
    FirebaseAuthService &auth = m_auth;
    SignedOutCleaning *const onSignedOut = signedOutCleaning();
    const QPointer<AccountViewModel> self(this);
    QCoro::Task<bool> deleting = deleteOnBackend();
    const bool accepted = co_await std::move(deleting);
    if (!accepted)
        co_return false;
    try {
        QCoro::Task<> signingOut = auth.signOut();
        co_await std::move(signingOut);
    } catch (...) {
        // The account is gone on the backend either way; the state shows where the session stands.
    }
    // Nothing of the deleted account stays on this device.
    if (onSignedOut) {
        QCoro::Task<> cleaning = onSignedOut->signedOutCleanup();
        co_await std::move(cleaning);
    }
    if (self)
        finishWork();
    co_return true;
}

} // namespace lexo
