/*
 * Keeps the observable account state and carries out the steps both editions share. start() opens
 * the edition's stream, and follow() then stores each state, announces it and waits for the
 * edition's afterState() before reading the next. Operations run as detached coroutines that
 * report through isWorking, lastError and signals. Since the model can be destroyed during any
 * wait, they hold it by QPointer and check that before touching it again.
 */
#include "LexoFeatures/Accounts/AccountModel.h"

#include "LexoServices/identity/AccountService.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/CaughtError.h"

#include <utility>

namespace lexo {

AccountModel::AccountModel(AccountServicing &accountService, Clock &clock, const LocaleState &locale,
    SignedOutCleaning *onSignedOut, QObject *parent)
    : QObject(parent)
    , m_accountService(accountService)
    , m_clock(clock)
    , m_locale(locale)
    , m_onSignedOut(onSignedOut)
{
}

AccountModel::~AccountModel() = default;

ErrorState AccountModel::lastErrorState() const
{
    return m_lastError ? ErrorState::of(*m_lastError) : ErrorState {};
}

void AccountModel::start()
{
    if (m_isFollowing)
        return;
    // The stream must be in place before follow() is called: a QCoro task runs at once up to its
    // first wait, and follow() reads the stream right away.
    m_stateStream.emplace(openStateStream());
    m_isFollowing = true;
    QCoro::Task<> following = follow(QPointer<AccountModel>(this));
    Q_UNUSED(following) // runs until the stream ends or the model goes away
}

void AccountModel::signOut()
{
    QCoro::Task<> running = runSignOut();
    Q_UNUSED(running) // the model's fields report how it ends
}

void AccountModel::deleteAccount()
{
    // The pointer is passed as a parameter, not captured: parameters are kept in the coroutine's
    // frame, while captures would die with the lambda object when this function returns.
    QCoro::Task<> running = [](QPointer<AccountModel> self) -> QCoro::Task<> {
        QCoro::Task<bool> deleting = self->runDeleteAccount();
        const bool accepted = co_await std::move(deleting);
        if (self)
            Q_EMIT self->deleteAccountFinished(accepted);
    }(QPointer<AccountModel>(this));
    Q_UNUSED(running)
}

QCoro::Task<bool> AccountModel::deleteOnBackend()
{
    setWorking(true);
    setLastError(nullptr);
    const QPointer<AccountModel> self(this);
    AccountServicing &accountService = m_accountService;
    std::exception_ptr failure;
    try {
        QCoro::Task<AccountDeletionResult> deleting = accountService.deleteAccount();
        co_await std::move(deleting);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success isWorking stays true, so the edition's further deletion steps still count as the
    // same operation; only a failure ends it here.
    if (!failure)
        co_return true;
    if (self) {
        setLastError(mappedError(failure));
        finishWork();
    }
    co_return false;
}

QCoro::Task<> AccountModel::follow(QPointer<AccountModel> self)
{
    for (;;) {
        if (!self)
            co_return;
        QCoro::Task<std::optional<LexoAuthState>> reading = self->m_stateStream->next();
        const std::optional<LexoAuthState> state = co_await std::move(reading);
        if (!self || !state)
            co_return;
        // An equal state emits no signal, yet afterState() still runs for it below.
        self->setState(*state);
        if (!self) // an observer of the state let go of the model
            co_return;
        QCoro::Task<> reacting = self->afterState(*state);
        co_await std::move(reacting);
    }
}

std::unique_ptr<LexoError> AccountModel::mappedError(const std::exception_ptr &failure)
{
    return caughtError(failure, &AuthError::unknown);
}

void AccountModel::setState(const LexoAuthState &state)
{
    if (state == m_state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

void AccountModel::setWorking(bool working)
{
    if (working == m_isWorking)
        return;
    m_isWorking = working;
    Q_EMIT isWorkingChanged();
}

void AccountModel::finishWork()
{
    setWorking(false);
}

void AccountModel::setLastError(std::unique_ptr<LexoError> error)
{
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

} // namespace lexo
