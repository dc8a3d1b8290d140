#pragma once

#include "LexoFeatures/Accounts/AccountViewModel.h"
#include "LexoFeatures/Accounts/LoginModelKeeper.h"
#include "LexoFeatures/Accounts/OTPLoginViewModel.h"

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

    [[nodiscard]] AccountViewModel *account() const { return qobject_cast<AccountViewModel *>(accountModel()); }
    void setAccount(AccountViewModel *account) { setAccountModel(account); }
    // Null while not presented.
    [[nodiscard]] OTPLoginViewModel *model() const { return qobject_cast<OTPLoginViewModel *>(currentModel()); }

protected:
    CodeLoginModel *makeModel() override { return makeModelOver<OTPLoginViewModel>(account()); }
};

} // namespace lexo
