#include "LexoFeatures/Accounts/CnLoginPresenter.h"

#include <QQmlEngine>

namespace lexo {

CnLoginPresenter::CnLoginPresenter(QObject *parent)
    : LoginModelKeeper(parent)
{
}

void CnLoginPresenter::setAccount(CnAccountViewModel *account)
{
    if (account == m_account)
        return;
    m_account = account;
    watchLocale();
    Q_EMIT accountChanged();
    Q_EMIT resendCountdownTextChanged();
}

QObject *CnLoginPresenter::makeModel()
{
    if (!m_account)
        return nullptr;
    auto *model = new CnLoginViewModel(m_account->otp(), m_account->auth(), m_account->clock());
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership); // the keeper decides when it goes
    return model;
}

const LocaleState *CnLoginPresenter::locale() const
{
    return m_account ? &m_account->locale() : nullptr;
}

} // namespace lexo
