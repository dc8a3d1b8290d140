#pragma once

#include "LexoServices/account/AudioSettingsSyncing.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMap>
#include <QString>

namespace lexo {

class ApiClient;
class LocaleState;
class UserDefaults;

// The settings sync over "/api/user/settings". The server wins on a pull, except for two one-shot
// migrations that push a local value up the first time they run on a machine. Every push is one
// PATCH carrying exactly one field inside its section. A push that meets no session (the China
// edition, its anonymous sign-in refused) is not lost: it waits, the newest per field, and goes
// first on the next pull, which comes with the session, so the pull brings the choice back rather
// than the account's older value. Everything else it remembers lives in the user defaults.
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
    // PATCH {section: {field: value}}; the answer must decode as the settings envelope. Without a
    // session the patch is kept for the next pull instead of failing.
    QCoro::Task<> patch(const char *sectionName, const char *fieldName, QJsonValue value);
    // The patches kept for want of a session, each sent once more; a failure is logged.
    QCoro::Task<> sendWaitingPatches();

    ApiClient &m_apiClient;
    UserDefaults &m_defaults;
    LocaleState &m_localeState;
    struct WaitingPatch {
        QByteArray section;
        QByteArray field;
        QJsonValue value;
    };
    // By "section.field".
    QMap<QString, WaitingPatch> m_waitingPatches;
};

} // namespace lexo
