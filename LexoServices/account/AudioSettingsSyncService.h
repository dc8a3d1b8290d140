#pragma once

#include "LexoServices/account/AudioSettingsSyncing.h"

#include <QJsonValue>
#include <QString>

namespace lexo {

class ApiClient;
class LocaleState;
class UserDefaults;

// The settings sync over "/api/user/settings". The server wins on a pull, except for two one-shot
// migrations that push a local value up the first time they run on a machine. Every push is one
// PATCH carrying exactly one field inside its section. Holds no state of its own: all it remembers
// lives in the user defaults.
class AudioSettingsSyncService final : public AudioSettingsSyncing {
public:
    static inline const QString path = QStringLiteral("/api/user/settings");
    static inline const QString autosaveMigratedKey = QStringLiteral("lexo.settings.autosaveMigrated.v1");
    static inline const QString defaultLibraryMigratedKey = QStringLiteral("lexo.settings.defaultLibraryMigrated.v1");

    // All three must outlive the service; run it on the thread of the API client and the locale state.
    AudioSettingsSyncService(ApiClient &apiClient, UserDefaults &defaults, LocaleState &localeState);

    QCoro::Task<> hydrate() override;
    QCoro::Task<> pushVoice(Accent accent, Gender gender) override;
    QCoro::Task<> pushSpeechRate(double speechRate) override;
    QCoro::Task<> pushAutoSave(bool autoSave) override;
    QCoro::Task<> pushAutoPlayAfterTranslation(bool autoPlay) override;
    QCoro::Task<> pushChatBilingualLevel(ChatBilingualLevel level) override;
    QCoro::Task<> pushDefaultLibrary(QString groupId) override;
    QCoro::Task<> pushCardTagPrefs(CardTagPrefsByType prefs) override;
    QCoro::Task<> pushAvatarId(QString avatarId) override;
    QCoro::Task<> pushNickname(QString nickname) override;
    QCoro::Task<> pushUiLanguage(std::optional<QString> uiLanguage) override;

private:
    // Steps of the pull: a failed migration push is logged, leaves its flag unset and is tried again
    // by the next pull.
    QCoro::Task<> migrateAutoSaveOnce(bool serverValue);
    QCoro::Task<> migrateDefaultLibraryOnce(QString serverId);
    // PATCH {section: {field: value}}; the answer must decode as the settings envelope.
    QCoro::Task<> patch(const char *section, const char *field, QJsonValue value);

    ApiClient &m_apiClient;
    UserDefaults &m_defaults;
    LocaleState &m_localeState;
};

} // namespace lexo
