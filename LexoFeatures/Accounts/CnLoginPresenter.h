#pragma once

#include "LexoFeatures/Accounts/CnAccountViewModel.h"
#include "LexoFeatures/Accounts/CnLoginViewModel.h"
#include "LexoFeatures/Accounts/LoginModelKeeper.h"

#include <QPointer>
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

    [[nodiscard]] CnAccountViewModel *account() const { return m_account; }
    void setAccount(CnAccountViewModel *account);
    // Null while not presented.
    [[nodiscard]] CnLoginViewModel *model() const { return qobject_cast<CnLoginViewModel *>(currentModel()); }

Q_SIGNALS:
    void accountChanged();

protected:
    QObject *makeModel() override;
    const LocaleState *locale() const override;

private:
    QPointer<CnAccountViewModel> m_account;
};

} // namespace lexo
