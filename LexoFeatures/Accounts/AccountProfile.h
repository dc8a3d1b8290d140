#pragma once

#include <QCoro/QCoroTask>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

namespace lexo {

class AudioSettingsSyncing;
class UserDefaults;

// The nickname and avatar chosen on this computer ("lexo.settings.nickname", "lexo.settings.avatarId";
// empty means none), read live from the user defaults: every write, a settings pull's included,
// notifies at once. Writing here stores locally only; the pushes send one field each to the
// account's settings and throw on failure. Also the avatar catalogue and the default avatar of a
// uid, and the mailbox where a deletion can be undone.
class AccountProfile final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the composition root")
    Q_PROPERTY(QString nickname READ nickname NOTIFY nicknameChanged)
    Q_PROPERTY(QString avatarId READ avatarId NOTIFY avatarIdChanged)
    Q_PROPERTY(QStringList avatarCatalog READ avatarCatalog CONSTANT)
    Q_PROPERTY(QString supportEmail READ supportEmail CONSTANT)

public:
    // Both services outlive the profile.
    AccountProfile(
        UserDefaults &defaults, AudioSettingsSyncing &settingsSync, QString supportEmail, QObject *parent = nullptr);

    [[nodiscard]] QString nickname() const;
    [[nodiscard]] QString avatarId() const;
    void storeNickname(const QString &nickname);
    void storeAvatarId(const QString &avatarId);
    [[nodiscard]] static QStringList avatarCatalog();
    [[nodiscard]] const QString &supportEmail() const { return m_supportEmail; }
    // The catalogue avatar a uid gets until its user chooses one.
    Q_INVOKABLE static QString defaultAvatarID(const QString &uid);

    QCoro::Task<> pushNickname(QString nickname);
    QCoro::Task<> pushAvatarId(QString avatarId);

Q_SIGNALS:
    void nicknameChanged();
    void avatarIdChanged();

private:
    UserDefaults &m_defaults;
    AudioSettingsSyncing &m_settingsSync;
    QString m_supportEmail;
};

} // namespace lexo
