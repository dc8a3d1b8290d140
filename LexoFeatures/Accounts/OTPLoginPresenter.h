#pragma once

#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/LoginModelKeeper.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace lexo {

// Keeps the OTPLoginViewModel of the e-mail code sheet while it is presented, built over the account
// model's services (see LoginModelKeeper).
class OTPLoginPresenter : public lexo::LoginModelKeeper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::AccountViewModel *account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(lexo::OTPLoginViewModel *model READ model NOTIFY modelChanged)

public:
    explicit OTPLoginPresenter(QObject *parent = nullptr);

    [[nodiscard]] AccountViewModel *account() const { return m_account; }
    void setAccount(AccountViewModel *account);
    // Null while not presented.
    [[nodiscard]] OTPLoginViewModel *model() const { return qobject_cast<OTPLoginViewModel *>(currentModel()); }

Q_SIGNALS:
    void accountChanged();

protected:
    QObject *makeModel() override;
    const LocaleState *locale() const override;

private:
    QPointer<AccountViewModel> m_account;
};

} // namespace lexo
