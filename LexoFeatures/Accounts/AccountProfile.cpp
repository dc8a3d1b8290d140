/*
 * Serves two stored settings as live properties and forwards them to the account's settings on
 * request. Reads go to the user defaults at each call, with no copy kept here, and the change
 * signals come from the defaults' observer, not from the store methods. Storing and pushing are
 * separate steps, so a caller that wants both must call both.
 */
#include "LexoFeatures/Accounts/AccountProfile.h"

#include "LexoDesignSystem/graphics/LexoAvatarCatalog.h"
#include "LexoPlatform/UserDefaults.h"
#include "LexoServices/account/AudioSettingsSyncing.h"

#include "domain/settings/LexoSettingsKeys.h"

#include <utility>

namespace lexo {

AccountProfile::AccountProfile(
    UserDefaults &defaults, AudioSettingsSyncing &settingsSync, QString supportEmail, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_settingsSync(settingsSync)
    , m_supportEmail(std::move(supportEmail))
{
    // Passing this as the context ends the connection with the profile, so the captured pointer is
    // not used after it.
    connect(&defaults.observer(), &UserDefaultsObserver::valueChanged, this, [this](const QString &key) {
        if (key == LexoSettingsKeys::nickname)
            Q_EMIT nicknameChanged();
        else if (key == LexoSettingsKeys::avatarId)
            Q_EMIT avatarIdChanged();
    });
}

QString AccountProfile::nickname() const
{
    return m_defaults.string(LexoSettingsKeys::nickname).value_or(QString());
}

QString AccountProfile::avatarId() const
{
    return m_defaults.string(LexoSettingsKeys::avatarId).value_or(QString());
}

void AccountProfile::storeNickname(const QString &nickname)
{
    m_defaults.setValue(LexoSettingsKeys::nickname, nickname);
}

void AccountProfile::storeAvatarId(const QString &avatarId)
{
    m_defaults.setValue(LexoSettingsKeys::avatarId, avatarId);
}

QStringList AccountProfile::avatarCatalog()
{
    return LexoAvatarCatalog::all();
}

QString AccountProfile::defaultAvatarID(const QString &uid)
{
    return LexoAvatarCatalog::defaultAvatarID(uid);
}

// The text is taken by value because a coroutine keeps its parameters in its frame; a reference
// could dangle across the wait. A failure of the service is rethrown by co_await.
QCoro::Task<> AccountProfile::pushNickname(QString nickname)
{
    AudioSettingsSyncing &sync = m_settingsSync;
    QCoro::Task<> pushing = sync.pushNickname(std::move(nickname));
    co_await std::move(pushing);
}

QCoro::Task<> AccountProfile::pushAvatarId(QString avatarId)
{
    AudioSettingsSyncing &sync = m_settingsSync;
    QCoro::Task<> pushing = sync.pushAvatarId(std::move(avatarId));
    co_await std::move(pushing);
}

} // namespace lexo
