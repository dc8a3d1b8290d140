#pragma once

#include "LexoFeatures/Accounts/AccountModel.h"
#include "LexoFeatures/Accounts/AccountProfile.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

// Who the account screens show, derived from the edition's account model and the profile chosen on
// this computer; every value follows both at once. "None" reads as the empty text in QML, with a
// `has…` flag where an empty text and none differ.
//
// Pages: the avatar is the stored one, else the uid's default for a signed-in user, else none; the
// name is the stored nickname, else a signed-in user's display name; the global page's avatar text
// falls back to the e-mail. Sidebar row: a global name falls back to display name, then e-mail; a
// China one never uses the e-mail; the title is the name or "已登录" (only absence counts).
class AccountIdentity : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(lexo::AccountModel *account READ account WRITE setAccount NOTIFY accountChanged)
    Q_PROPERTY(lexo::AccountProfile *profile READ profile WRITE setProfile NOTIFY profileChanged)
    Q_PROPERTY(bool isChina READ isChina NOTIFY accountChanged)
    Q_PROPERTY(bool isSignedIn READ isSignedIn NOTIFY changed)
    Q_PROPERTY(QString uid READ uid NOTIFY changed)
    Q_PROPERTY(QString effectiveAvatarID READ effectiveAvatarIDText NOTIFY changed)
    Q_PROPERTY(bool hasDisplayName READ hasDisplayName NOTIFY changed)
    Q_PROPERTY(QString effectiveDisplayName READ effectiveDisplayNameText NOTIFY changed)
    Q_PROPERTY(QString avatarText READ avatarTextText NOTIFY changed)
    Q_PROPERTY(QString emailLine READ emailLineText NOTIFY changed)
    Q_PROPERTY(QString nicknamePlaceholder READ nicknamePlaceholder NOTIFY changed)
    Q_PROPERTY(QString phoneText READ phoneText NOTIFY changed)
    Q_PROPERTY(QString rowName READ rowNameText NOTIFY changed)
    Q_PROPERTY(QString rowTitle READ rowTitle NOTIFY changed)
    Q_PROPERTY(QString rowAvatarID READ rowAvatarID NOTIFY changed)
    Q_PROPERTY(QString rowEmail READ rowEmailText NOTIFY changed)

public:
    explicit AccountIdentity(QObject *parent = nullptr);

    [[nodiscard]] AccountModel *account() const { return m_account; }
    void setAccount(AccountModel *account);
    [[nodiscard]] AccountProfile *profile() const { return m_profile; }
    void setProfile(AccountProfile *profile);

    [[nodiscard]] bool isChina() const;
    [[nodiscard]] bool isSignedIn() const;
    [[nodiscard]] QString uid() const;
    [[nodiscard]] QString storedNickname() const;
    [[nodiscard]] QString storedAvatarId() const;

    [[nodiscard]] std::optional<QString> effectiveAvatarID() const;
    [[nodiscard]] std::optional<QString> effectiveDisplayName() const;
    [[nodiscard]] std::optional<QString> avatarText() const;
    // Global page only: a signed-in user's e-mail.
    [[nodiscard]] std::optional<QString> emailLine() const;
    [[nodiscard]] QString nicknamePlaceholder() const;
    // China page: a signed-in user's display name (the masked number), else "—".
    [[nodiscard]] QString phoneText() const;
    [[nodiscard]] std::optional<QString> rowName() const;
    [[nodiscard]] QString rowTitle() const;
    [[nodiscard]] QString rowAvatarID() const;
    // What the account popover gets as e-mail: the global edition's, never China's.
    [[nodiscard]] std::optional<QString> rowEmail() const;

    [[nodiscard]] QString effectiveAvatarIDText() const { return effectiveAvatarID().value_or(QString()); }
    [[nodiscard]] bool hasDisplayName() const { return effectiveDisplayName().has_value(); }
    [[nodiscard]] QString effectiveDisplayNameText() const { return effectiveDisplayName().value_or(QString()); }
    [[nodiscard]] QString avatarTextText() const { return avatarText().value_or(QString()); }
    [[nodiscard]] QString emailLineText() const { return emailLine().value_or(QString()); }
    [[nodiscard]] QString rowNameText() const { return rowName().value_or(QString()); }
    [[nodiscard]] QString rowEmailText() const { return rowEmail().value_or(QString()); }

Q_SIGNALS:
    void accountChanged();
    void profileChanged();
    // Any derived value may have changed.
    void changed();

private:
    [[nodiscard]] LexoAuthState state() const;
    [[nodiscard]] static std::optional<QString> nonEmpty(const QString &text);

    QPointer<AccountModel> m_account;
    QPointer<AccountProfile> m_profile;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_nicknameConnection;
    QMetaObject::Connection m_avatarConnection;
};

} // namespace lexo
