#pragma once

#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Accounts/CodeLoginModel.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class LocaleState;

// The login model of a presented sign-in sheet: a new one each time the sheet is presented, handed
// back when it closes. A handed-back model whose request still runs lives on until the request has
// ended (so a code verified after the sheet closed still lands), then goes. `model` keeps naming the
// last model until it goes, so a closing sheet never sees it turn null; whether to show the sheet is
// `isPresented`. Also gives the sheet its resend row's text ("42 秒后可重发") in the account model's
// language. An edition's presenter names the types of its account and login models.
class LoginModelKeeper : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool isPresented READ isPresented NOTIFY isPresentedChanged)
    Q_PROPERTY(QString resendCountdownText READ resendCountdownText NOTIFY resendCountdownTextChanged)

public:
    ~LoginModelKeeper() override;

    [[nodiscard]] bool isPresented() const { return m_isPresented; }
    [[nodiscard]] QString resendCountdownText() const;

    // A new model for a new presentation; the model of an earlier one is handed back first.
    Q_INVOKABLE void present();
    // Hands the model back: it goes now, or once its running request has ended.
    Q_INVOKABLE void release();

Q_SIGNALS:
    void accountChanged();
    void isPresentedChanged();
    void modelChanged();
    void resendCountdownTextChanged();

protected:
    explicit LoginModelKeeper(QObject *parent);

    // A new login model without a parent, or null while the keeper lacks what it needs.
    [[nodiscard]] virtual CodeLoginModel *makeModel() = 0;
    [[nodiscard]] CodeLoginModel *currentModel() const { return m_model; }
    [[nodiscard]] AccountModel *accountModel() const { return m_account; }
    // The account model whose services the login models are built over, and whose language the
    // texts follow.
    void setAccountModel(AccountModel *account);

    // A login model of type Model over the sign-in services of `account`, its lifetime left to the
    // keeper; null without an account.
    template <class Model, class Account> [[nodiscard]] static CodeLoginModel *makeModelOver(Account *account)
    {
        return account ? keptByKeeper(new Model(account->otp(), account->auth(), account->clock())) : nullptr;
    }

private:
    static CodeLoginModel *keptByKeeper(CodeLoginModel *model);
    // The language of the texts, once the keeper knows its account model.
    [[nodiscard]] const LocaleState *locale() const;
    void handBack(CodeLoginModel *model);

    QPointer<AccountModel> m_account;
    QPointer<CodeLoginModel> m_model;
    bool m_isPresented = false;
    QMetaObject::Connection m_localeConnection;
};

} // namespace lexo
