#include "LexoFeatures/Accounts/LoginModelKeeper.h"

#include "LexoFeatures/Accounts/AccountsTexts.h"

#include "domain/text/LocaleState.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QQmlEngine>

namespace lexo {
namespace {

// A property of a login model by name; the models of both editions have the ones used here.
QMetaProperty keeperModelProperty(const QObject *model, const char *name)
{
    const QMetaObject *meta = model->metaObject();
    return meta->property(meta->indexOfProperty(name));
}

QMetaMethod keeperMethod(const QObject *object, const char *signature)
{
    const QMetaObject *meta = object->metaObject();
    return meta->method(meta->indexOfMethod(signature));
}

} // namespace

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
    const int seconds = m_model->property("resendCooldownSeconds").toInt();
    if (const LocaleState *state = locale())
        return AccountsTexts::resendCountdown(seconds, *state);
    return AccountsTexts::resendCountdown(seconds, LocaleState::supportedLanguages.first());
}

void LoginModelKeeper::present()
{
    release();
    QObject *model = makeModel();
    if (!model)
        return;
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    connect(model, keeperModelProperty(model, "resendCooldownSeconds").notifySignal(), this,
        keeperMethod(this, "resendCountdownTextChanged()"));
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

void LoginModelKeeper::handBack(QObject *model)
{
    const QMetaProperty working = keeperModelProperty(model, "isWorking");
    if (working.read(model).toBool()) {
        // The request still writes its outcome into the model: drop the model once it has (the
        // next change of `isWorking` is its end).
        connect(model, working.notifySignal(), model, keeperMethod(model, "deleteLater()"));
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

QObject *LoginModelKeeper::keptByKeeper(QObject *model)
{
    QQmlEngine::setObjectOwnership(model, QQmlEngine::CppOwnership); // the keeper decides when it goes
    return model;
}

} // namespace lexo
