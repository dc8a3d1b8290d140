#include "LexoFeatures/Accounts/OTPLoginPresenter.h"

#include <QQmlEngine>

namespace lexo {

OTPLoginPresenter::OTPLoginPresenter(QObject *parent)
    : LoginModelKeeper(parent)
{
}

void OTPLoginPresenter::setAccount(AccountViewModel *account)
{
    if (account == m_account)
        return;
    m_account = account;
    watchLocale();
    Q_EMIT accountChanged();
    Q_EMIT resendCountdownTextChanged();
}

QObject *OTPLoginPresenter::makeModel()
{
    if (!m_account)
        return nullptr;
    auto *model = new OTPLoginViewModel(m_account->otp(), m_account->auth(), m_account->clock());
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership); // the keeper decides when it goes
    return model;
}

const LocaleState *OTPLoginPresenter::locale() const
{
    return m_account ? &m_account->locale() : nullptr;
}

} // namespace lexo
