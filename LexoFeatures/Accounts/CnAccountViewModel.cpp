#include "LexoFeatures/Accounts/CnAccountViewModel.h"

#include "LexoFeatures/Accounts/SignedOutCleaning.h"
#include "LexoServices/china/CnAuthService.h"
#include "LexoServices/identity/AccountService.h"

#include <exception>
#include <utility>

namespace lexo {

CnAccountViewModel::CnAccountViewModel(CnAuthService &auth, CnOtpClienting &otp, AccountServicing &accountService,
    Clock &clock, const LocaleState &locale, SignedOutCleaning *onSignedOut, QObject *parent)
    : AccountModel(locale, parent)
    , m_auth(auth)
    , m_otp(otp)
    , m_accountService(accountService)
    , m_clock(clock)
    , m_onSignedOut(onSignedOut)
{
    start();
}

CnAccountViewModel::~CnAccountViewModel() = default;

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
    if (state.kind() != LexoAuthState::Kind::signedOut || !m_hasBootstrapped)
        co_return;
    // Later states wait for this request; only the service is used across the wait.
    CnAuthService &auth = m_auth;
    QCoro::Task<> ensuring = auth.ensureSession();
    co_await std::move(ensuring);
}

void CnAccountViewModel::markBootstrapped()
{
    if (m_hasBootstrapped)
        return;
    m_hasBootstrapped = true;
    Q_EMIT hasBootstrappedChanged();
}

QCoro::Task<> CnAccountViewModel::bootstrap()
{
    markBootstrapped();
    CnAuthService &auth = m_auth;
    QCoro::Task<> ensuring = auth.ensureSession();
    co_await std::move(ensuring);
}

void CnAccountViewModel::signOut()
{
    QCoro::Task<> running = runSignOut();
    Q_UNUSED(running) // the model's fields report how it ends
}

void CnAccountViewModel::deleteAccount()
{
    QCoro::Task<> running = [](QPointer<CnAccountViewModel> self) -> QCoro::Task<> {
        QCoro::Task<bool> deleting = self->runDeleteAccount();
        const bool accepted = co_await std::move(deleting);
        if (self)
            Q_EMIT self->deleteAccountFinished(accepted);
    }(QPointer<CnAccountViewModel>(this));
    Q_UNUSED(running)
}

QCoro::Task<> CnAccountViewModel::runSignOut()
{
    setWorking(true); // an earlier failure stays shown
    const QPointer<CnAccountViewModel> self(this);
    QCoro::Task<> ending = endSession(self, m_auth, m_onSignedOut);
    co_await std::move(ending);
    if (self)
        setWorking(false);
}

QCoro::Task<bool> CnAccountViewModel::runDeleteAccount()
{
    setWorking(true);
    setLastError(nullptr);
    const QPointer<CnAccountViewModel> self(this);
    CnAuthService &auth = m_auth;
    AccountServicing &accountService = m_accountService;
    SignedOutCleaning *const onSignedOut = m_onSignedOut;
    std::exception_ptr failure;
    try {
        QCoro::Task<AccountDeletionResult> deleting = accountService.deleteAccount();
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (self) {
            setLastError(mappedError(failure));
            setWorking(false);
        }
        co_return false;
    }
    QCoro::Task<> ending = endSession(self, auth, onSignedOut);
    co_await std::move(ending);
    if (self)
        setWorking(false);
    co_return true;
}

QCoro::Task<> CnAccountViewModel::endSession(
    QPointer<CnAccountViewModel> self, CnAuthService &auth, SignedOutCleaning *onSignedOut)
{
    QCoro::Task<> signingOut = auth.signOut();
    co_await std::move(signingOut);
    if (onSignedOut) {
        QCoro::Task<> cleaning = onSignedOut->signedOutCleanup();
        co_await std::move(cleaning);
    }
    if (self)
        self->markBootstrapped();
    QCoro::Task<> ensuring = auth.ensureSession();
    co_await std::move(ensuring);
}

} // namespace lexo
