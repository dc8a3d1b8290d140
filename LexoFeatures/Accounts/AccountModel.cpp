#include "LexoFeatures/Accounts/AccountModel.h"

#include "domain/errors/AuthError.h"

#include <utility>

namespace lexo {

AccountModel::AccountModel(const LocaleState &locale, QObject *parent)
    : QObject(parent)
    , m_locale(locale)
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
    m_stateStream.emplace(openStateStream());
    m_isFollowing = true;
    Q_EMIT isFollowingChanged();
    QCoro::Task<> following = follow(QPointer<AccountModel>(this));
    Q_UNUSED(following) // runs until the stream ends or the model goes away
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
        self->setState(*state);
        if (!self) // an observer of the state let go of the model
            co_return;
        QCoro::Task<> reacting = self->afterState(*state);
        co_await std::move(reacting);
    }
}

std::unique_ptr<LexoError> AccountModel::mappedError(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const LexoError &error) {
        return error.clone();
    } catch (const std::exception &other) {
        return std::make_unique<AuthError>(AuthError::unknown(QString::fromUtf8(other.what())));
    } catch (...) {
        return std::make_unique<AuthError>(AuthError::unknown(QStringLiteral("unknown failure")));
    }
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

void AccountModel::setLastError(std::unique_ptr<LexoError> error)
{
    m_lastError = std::move(error);
    Q_EMIT lastErrorChanged();
}

} // namespace lexo
