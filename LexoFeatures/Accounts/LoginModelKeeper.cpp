#include "LexoFeatures/Accounts/LoginModelKeeper.h"

#include "LexoDesignSystem/tokens/LexoTexts.h"

#include "domain/text/LocaleState.h"

#include <QQmlEngine>

namespace lexo {

LoginModelKeeper::LoginModelKeeper(QObject *parent)
    : QObject(parent)
{
}

LoginModelKeeper::~LoginModelKeeper()
{
    if (m_isPresented && m_model)
        handBack(m_model); // silently: nothing may read this half-destroyed keeper any more
}

QString LoginModelKeeper::resendCountdownText() const
{
    if (!m_model)
        return {};
    return LexoTexts::formatted(
        QStringLiteral("accounts.resendCountdown"), { QString::number(m_model->resendCooldownSeconds()) });
}

void LoginModelKeeper::present()
{
    release();
    CodeLoginModel *model = makeModel();
    if (!model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    connect(model, &CodeLoginModel::resendCooldownSecondsChanged, this, &LoginModelKeeper::resendCountdownTextChanged);
    Q_EMIT modelChanged();
    Q_EMIT resendCountdownTextChanged();
    m_isPresented = true;
    Q_EMIT isPresentedChanged();
}

void LoginModelKeeper::release()
{
    if (!m_isPresented)
        return;
    m_isPresented = false;
    // Whatever shows the model goes first; the model after it.
    Q_EMIT isPresentedChanged();
    if (m_model)
        handBack(m_model);
}

void LoginModelKeeper::handBack(CodeLoginModel *model)
{
    if (model->isWorking()) {
        // The request still writes its outcome into the model: drop the model once it has (the
        // next change of `isWorking` is its end).
        connect(model, &CodeLoginModel::isWorkingChanged, model, &QObject::deleteLater);
    } else {
        model->deleteLater();
    }
}

void LoginModelKeeper::setAccountModel(AccountModel *account)
{
    if (account == m_account)
        return;
    m_account = account;
    // Follows the locale of the new account model.
    disconnect(m_localeConnection);
    if (const LocaleState *state = locale())
        m_localeConnection
            = connect(state, &LocaleState::languageChanged, this, &LoginModelKeeper::resendCountdownTextChanged);
    Q_EMIT accountChanged();
    Q_EMIT resendCountdownTextChanged();
}

const LocaleState *LoginModelKeeper::locale() const
{
    return m_account ? &m_account->locale() : nullptr;
}

CodeLoginModel *LoginModelKeeper::keptByKeeper(CodeLoginModel *model)
{
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership); // the keeper decides when it goes
    return model;
}

} // namespace lexo
