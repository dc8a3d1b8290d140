#pragma once

#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoFeatures/Accounts/LoginModelKeeper.h"

#include <QtQml/qqmlregistration.h>

namespace lexo {

// Keeps the CnLoginViewModel of the China login sheet while it is presented, built over the account
// model's services (see LoginModelKeeper).
class CnLoginPresenter : public lexo::LoginModelKeeper {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::CnAccountViewModel *account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(lexo::CnLoginViewModel *model READ model NOTIFY modelChanged)

public:
    explicit CnLoginPresenter(QObject *parent = nullptr);

    [[nodiscard]] CnAccountViewModel *account() const { return qobject_cast<CnAccountViewModel *>(accountModel()); }
    void setAccount(CnAccountViewModel *account) { setAccountModel(account); }
    // Null while not presented.
    [[nodiscard]] CnLoginViewModel *model() const { return qobject_cast<CnLoginViewModel *>(currentModel()); }

protected:
    CodeLoginModel *makeModel() override { return makeModelOver<CnLoginViewModel>(account()); }
};

} // namespace lexo
