#pragma once

#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/account/PendingSettingsStore.h"
#include "LexoServices/account/SignOutResetting.h"
#include "LexoServices/api/ReconnectPolicy.h"
#include "LexoServices/streams/DelaySlot.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <exception>
#include <memory>

class QRandomGenerator;

namespace lexo {

class ApiClient;
class Clock;
class ConnectivityWatching;
class LocaleState;
class UserDefaults;

// The settings sync over "/api/user/settings". The server wins on a pull, except for two one-shot
// migrations that push a local value up the first time they run on a machine, and except for the
// fields whose change the account has not confirmed yet. Every push is one PATCH carrying exactly
// one field inside its section.
//
// A change waits in the `PendingSettingsStore` (the newest value per field, in the user defaults,
// across restarts) from its push until the account took it, and a pull leaves a waiting field's
// local keys alone. What meets no session waits for the next pull, which comes with the session and
// sends every waiting field before it asks; what meets a failure the server may not repeat (see
// `isPushKeptForResend`) is sent again on a back-off over the clock (1 s doubling to 60 s, each wait
// drawn from its upper half), at once when the network comes back after being away (the back-off
// then begun anew), and by the next pull, at the latest at the next start. A value the server
// refused waits no longer. The sign-out clean-up forgets every waiting change.
class AudioSettingsSyncService final : public AudioSettingsSyncing, public SignOutResetting {
public:
    static inline const QString path = QStringLiteral("/api/user/settings");
    static inline const QString autosaveMigratedKey = QStringLiteral("lexo.settings.autosaveMigrated.v1");
    static inline const QString defaultLibraryMigratedKey = QStringLiteral("lexo.settings.defaultLibraryMigrated.v1");

    // All but `random` must outlive the service; run it on the thread of the API client and the
    // locale state. Without `random` the back-off's waits are drawn from the system's generator.
    AudioSettingsSyncService(ApiClient &apiClient, UserDefaults &defaults, LocaleState &localeState, Clock &clock,
        ConnectivityWatching &connectivity, QRandomGenerator *random = nullptr);
    ~AudioSettingsSyncService() override;
    AudioSettingsSyncService(const AudioSettingsSyncService &) = delete;
    AudioSettingsSyncService &operator=(const AudioSettingsSyncService &) = delete;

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
    // Forgets every change that waits, and the resend that waits for it.
    QCoro::Task<> resetForSignOut() override;

private:
    // Steps of the pull: a failed migration push is logged, leaves its flag unset and is tried again
    // by the next pull.
    QCoro::Task<> migrateAutoSaveOnce(bool serverValue);
    QCoro::Task<> migrateDefaultLibraryOnce(QString serverId);
    // Keeps the value waiting, then sends it; throws what `send` throws.
    QCoro::Task<> patch(const char *sectionName, const char *fieldName, QJsonValue value);
    // PATCH {section: {field: value}} when that value still waits (a newer value or a confirmed one
    // needs nothing more); the answer must decode as the settings envelope.
    // Taken: it waits no longer. No session: it waits for the next pull, and nothing is thrown. A
    // failure the server may not repeat: it waits, a resend is scheduled, and the failure is thrown.
    // Any other failure: it waits no longer, and the failure is thrown.
    QCoro::Task<> send(QString section, QString field, QJsonValue value);
    struct Sent {
        // Met no session, or a failure the server may not repeat.
        bool stillWaits = false;
        std::exception_ptr failure;
    };
    // `send`'s work, telling what became of the value instead of throwing.
    QCoro::Task<Sent> sendOnce(QString section, QString field, QJsonValue value);
    // Every waiting change in turn; stops at the first that meets no session or a failure the
    // server may not repeat. Never throws: failures are logged.
    QCoro::Task<> sendPending();
    void scheduleResend();
    // The network came back after being away: what waits is sent now, the back-off begun anew.
    void connectivityChanged();
    [[nodiscard]] bool waits(const char *sectionName, const char *fieldName) const;

    ApiClient &m_apiClient;
    UserDefaults &m_defaults;
    LocaleState &m_localeState;
    Clock &m_clock;
    ConnectivityWatching &m_connectivity;
    QRandomGenerator *m_random;
    PendingSettingsStore m_pending;
    // The network was away at its last report.
    bool m_networkAway = false;
    ReconnectPolicy m_resendBackoff { 0, 1.0, 60.0, 2.0, 0.5 };
    // The context of the resend and of the connectivity watch: both end with the service.
    QObject m_resendContext;
    DelaySlot m_resend { &m_resendContext, m_clock };
    // Reset first when the service goes: a send that resumes later touches nothing of it.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace lexo
