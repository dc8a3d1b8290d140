/*
 * Follows the China identity service and asks for an anonymous session when none is left. States
 * arrive in afterState, which uses the working flag to tell a session the server ended from one
 * ended here. Sign-out and deletion meet in endSession. The model may be destroyed while a
 * coroutine is suspended, so they hold a QPointer and check it before they use the model again.
 */
#include "LexoFeatures/Accounts/CnAccountViewModel.h"

#include "LexoFeatures/Accounts/SignedOutCleaning.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/identity/AccountService.h"

#include <exception>
#include <utility>

namespace lexo {

CnAccountViewModel::CnAccountViewModel(CnAuthService &auth, CnOtpClienting &otp, AccountServicing &accountService,
    Clock &clock, const LocaleState &locale, SignedOutCleaning *onSignedOut, QObject *parent)
    : AccountModel(accountService, clock, locale, onSignedOut, parent)
    , m_auth(auth)
    , m_otp(otp)
{
    // By now m_auth is bound and virtual calls reach this class's overrides, neither of which
    // holds in the base constructor.
    start();
}

CnAccountViewModel::~CnAccountViewModel() = default;

// Nothing is masked here: the state's display name is passed on as it is.
std::optional<QString> CnAccountViewModel::maskedPhone() const
{
    if (!isSignedIn())
        return std::nullopt;
    return state().displayName();
}

AsyncStream<LexoAuthState> CnAccountViewModel::openStateStream()
{
    return m_auth.stateStream();
}

QCoro::Task<> CnAccountViewModel::afterState(LexoAuthState state)
{
    const bool signedOut = state.kind() == LexoAuthState::Kind::signedOut;
    // No sign-out or deletion of ours runs: the service itself ended the signed-in session.
    const bool endedByServer = signedOut && m_wasSignedIn && !isWorking();
    // Updated before the first wait, so the next state compares with this one. Signed in, then
    // signed out while idle, counts as ended by the server; a second signed-out state in a row
    // does not, so the clean-up and the signal are not repeated.
    m_wasSignedIn = state.kind() == LexoAuthState::Kind::signedIn;
    if (!signedOut)
        co_return;
    // Later states wait for this; only locals and the service are used across the waits.
    const QPointer<CnAccountViewModel> self(this);
    CnAuthService &auth = m_auth;
    if (endedByServer) {
        // Nothing of that account stays on screen or in the caches, as after a sign-out.
        if (SignedOutCleaning *const cleaning = signedOutCleaning()) {
            QCoro::Task<> cleaningUp = cleaning->signedOutCleanup();
            co_await std::move(cleaningUp);
        }
        if (!self)
            co_return;
        Q_EMIT signedOutByServer();
    }
    // A receiver of the signal may have destroyed the model, so it is checked again before its
    // field is read.
    if (!self || !m_hasBootstrapped)
        co_return;
    QCoro::Task<> ensuring = askForSession(self, auth);
    co_await std::move(ensuring);
}

QCoro::Task<> CnAccountViewModel::askForSession(QPointer<CnAccountViewModel> self, CnAuthService &auth)
{
    QCoro::Task<> ensuring = auth.ensureSession();
    co_await std::move(ensuring);
    // The outcome is read from the service's state, since the call itself returns no result.
    if (self && !auth.state().hasUser())
        Q_EMIT self->sessionRefused();
}

void CnAccountViewModel::markBootstrapped()
{
    m_hasBootstrapped = true;
}

QCoro::Task<> CnAccountViewModel::bootstrap()
{
    // Marked before the wait, so a signed-out state that arrives meanwhile already lets afterState
    // ask for a session.
    markBootstrapped();
    QCoro::Task<> ensuring = askForSession(QPointer<CnAccountViewModel>(this), m_auth);
    co_await std::move(ensuring);
}

void CnAccountViewModel::sessionNeeded()
{
    // The user opened the screen again, as its notice asks: no back-off holds this attempt.
    if (!m_hasBootstrapped)
        return;
    // A QCoro task starts at once and runs on when its handle is dropped, so leaving this scope
    // does not cancel the attempt.
    QCoro::Task<> ensuring = askForSession(QPointer<CnAccountViewModel>(this), m_auth);
    Q_UNUSED(ensuring) // the state follower hears the session it brings
}

// The working flag must be up before the service signs out: afterState takes a signed-out state
// that arrives while idle for the server's doing.
QCoro::Task<> CnAccountViewModel::runSignOut()
{
    setWorking(true); // an earlier failure stays shown
    const QPointer<CnAccountViewModel> self(this);
    QCoro::Task<> ending = endSession(self, m_auth, signedOutCleaning());
    co_await std::move(ending);
    if (self)
        setWorking(false);
}

QCoro::Task<bool> CnAccountViewModel::runDeleteAccount()
{
    const QPointer<CnAccountViewModel> self(this);
    CnAuthService &auth = m_auth;
    // Fetched before the wait, because the model may be gone when the backend answers.
    SignedOutCleaning *const onSignedOut = signedOutCleaning();
    QCoro::Task<bool> deleting = deleteOnBackend();
    const bool accepted = co_await std::move(deleting);
    if (!accepted)
        co_return false;
    QCoro::Task<> ending = endSession(self, auth, onSignedOut);
    co_await std::move(ending);
    if (self)
        setWorking(false);
    co_return true;
}

// Static, with all it needs passed in, so the steps run to the end even without the model. The
// clean-up comes after the old session's end and before the new request, so it does not touch what
// belongs to the new session.
QCoro::Task<> CnAccountViewModel::endSession(
    QPointer<CnAccountViewModel> self, CnAuthService &auth, SignedOutCleaning *onSignedOut)
{
    QCoro::Task<> signingOut = auth.signOut();
    co_await std::move(signingOut);
    if (onSignedOut) {
        QCoro::Task<> cleaning = onSignedOut->signedOutCleanup();
        co_await std::move(cleaning);
    }
    // From here on afterState and sessionNeeded may ask for a session too, even if bootstrap was
    // not called.
    if (self)
        self->markBootstrapped();
    QCoro::Task<> ensuring = askForSession(self, auth);
    co_await std::move(ensuring);
}

} // namespace lexo
