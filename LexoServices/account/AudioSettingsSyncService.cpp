#include "LexoServices/account/AudioSettingsSyncService.h"

#include "LexoServices/api/ApiClient.h"
#include "domain/errors/ErrorDescription.h"

#include "LexoPlatform/LexoLog.h"
#include "LexoPlatform/UserDefaults.h"

#include "domain/errors/AuthError.h"
#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/settings/UserSettings.h"
#include "domain/settings/VoiceCatalog.h"
#include "domain/text/LocaleState.h"

#include <QJsonObject>

#include <exception>
#include <utility>

namespace lexo {

namespace {

// Awaits a migration's push; a failure is logged with `failureLine` (a literal) and answers false.
QCoro::Task<bool> pushSucceeded(QCoro::Task<> push, QStringView failureLine)
{
    std::exception_ptr failure;
    try {
        co_await std::move(push);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        LexoLog::error(LexoLog::network(), failureLine, { errorDescription(failure) });
    co_return !failure;
}

} // namespace

AudioSettingsSyncService::AudioSettingsSyncService(
    ApiClient &apiClient, UserDefaults &defaults, LocaleState &localeState)
    : m_apiClient(apiClient)
    , m_defaults(defaults)
    , m_localeState(localeState)
{
}

QCoro::Task<> AudioSettingsSyncService::hydrate()
{
    QCoro::Task<> sending = sendWaitingPatches();
    co_await std::move(sending);
    std::optional<UserSettings> received;
    std::exception_ptr failure;
    try {
        // `success` is not consulted: a decodable `data` is applied either way.
        received = (co_await m_apiClient.request<ApiEnvelope<UserSettings>>(HTTPMethod::get, path)).data;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        LexoLog::error(LexoLog::network(), u"User settings hydrate failed · %{public}s", { errorDescription(failure) });
        co_return;
    }
    const UserSettings settings = std::move(*received);

    const QString &voiceId = settings.audio.voiceId;
    m_defaults.setValue(LexoSettingsKeys::audioAccent, rawValue(accentFromVoiceId(voiceId).value_or(Accent::enUS)));
    m_defaults.setValue(LexoSettingsKeys::audioGender, rawValue(VoiceCatalog::gender(voiceId)));
    m_defaults.setValue(LexoSettingsKeys::audioSpeechRate, settings.audio.speechRate);

    const LearningSettings &learning = settings.learning;
    co_await migrateAutoSaveOnce(learning.autoSaveTranslations);
    const QString serverLibraryId = learning.defaultLibraryId.value_or(QString());
    co_await migrateDefaultLibraryOnce(serverLibraryId);

    m_defaults.setValue(LexoSettingsKeys::autoPlayAfterTranslation, learning.autoPlayAfterTranslation);
    m_defaults.setValue(LexoSettingsKeys::chatBilingualLevel,
        rawValue(learning.chatBilingualLevel.value_or(ChatBilingualLevel::light)));
    const CardTagPrefsByType prefs
        = learning.cardTagPrefsByType.value_or(CardTagPrefsByType::fromLegacy(learning.cardTagPrefs));
    m_defaults.setValue(LexoSettingsKeys::cardTagPrefs, prefs.jsonString());

    const auto storeOrRemove = [this](const QString &key, const std::optional<QString> &value) {
        if (value)
            m_defaults.setValue(key, *value);
        else
            m_defaults.removeValue(key);
    };
    storeOrRemove(LexoSettingsKeys::avatarId, settings.profile.avatarId);
    storeOrRemove(LexoSettingsKeys::nickname, settings.profile.nickname);

    m_localeState.setUILanguage(settings.profile.uiLanguage, settings.profile.nativeLanguage);

    LexoLog::notice(LexoLog::network(), u"User settings hydrated · voice=%{public}s", { voiceId });
}

QCoro::Task<> AudioSettingsSyncService::migrateAutoSaveOnce(bool serverValue)
{
    const bool localValue = m_defaults.boolValue(LexoSettingsKeys::autoSave);
    const bool migrated = m_defaults.boolValue(autosaveMigratedKey);
    if (!migrated && localValue && !serverValue) {
        // The user turned auto-save on before the account knew the setting: keep theirs.
        QCoro::Task<> push = pushAutoSave(true);
        const bool pushed = co_await pushSucceeded(std::move(push), u"autoSave migrate-push failed · %{public}s");
        if (pushed)
            m_defaults.setValue(autosaveMigratedKey, true);
        co_return;
    }
    if (serverValue != localValue)
        m_defaults.setValue(LexoSettingsKeys::autoSave, serverValue);
    if (!migrated)
        m_defaults.setValue(autosaveMigratedKey, true);
}

QCoro::Task<> AudioSettingsSyncService::migrateDefaultLibraryOnce(QString serverId)
{
    const QString localId = m_defaults.string(LexoSettingsKeys::captureLastUsedGroupID).value_or(QString());
    if (m_defaults.boolValue(defaultLibraryMigratedKey)) {
        // An empty server value never clears the local choice.
        if (!serverId.isEmpty() && serverId != localId)
            m_defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, serverId);
        co_return;
    }
    if (!localId.isEmpty() && localId != serverId) {
        QCoro::Task<> push = pushDefaultLibrary(localId);
        const bool pushed = co_await pushSucceeded(std::move(push), u"defaultLibrary migrate-push failed · %{public}s");
        if (pushed)
            m_defaults.setValue(defaultLibraryMigratedKey, true);
        co_return;
    }
    if (localId.isEmpty() && !serverId.isEmpty())
        m_defaults.setValue(LexoSettingsKeys::captureLastUsedGroupID, serverId);
    m_defaults.setValue(defaultLibraryMigratedKey, true);
}

QCoro::Task<> AudioSettingsSyncService::patch(const char *sectionName, const char *fieldName, QJsonValue value)
{
    const QString section = QString::fromLatin1(sectionName);
    const QString field = QString::fromLatin1(fieldName);
    const QString key = QString(section % u'.' % field);
    // A newer choice replaces the one that waited.
    m_waitingPatches.remove(key);
    const QJsonObject body { { section, QJsonObject { { field, value } } } };
    std::exception_ptr failure;
    try {
        QCoro::Task<ApiEnvelope<UserSettings>> sending
            = m_apiClient.request<ApiEnvelope<UserSettings>>(HTTPMethod::patch, path, std::nullopt, body);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (!isMissingSession(failure))
        std::rethrow_exception(failure);
    m_waitingPatches.insert(key, WaitingPatch { section.toLatin1(), field.toLatin1(), std::move(value) });
    LexoLog::notice(LexoLog::network(), u"Settings push waits for a session · %{public}s", { key });
}

QCoro::Task<> AudioSettingsSyncService::sendWaitingPatches()
{
    const QList<WaitingPatch> waiting = std::exchange(m_waitingPatches, {}).values();
    for (const WaitingPatch &next : waiting) {
        QCoro::Task<> sending = patch(next.section.constData(), next.field.constData(), next.value);
        (void)co_await pushSucceeded(std::move(sending), u"waiting settings push failed · %{public}s");
    }
}

QCoro::Task<> AudioSettingsSyncService::pushVoice(Accent accent, Gender gender)
{
    return patch("audio", "voiceId", VoiceCatalog::voiceId(accent, VoiceSeries::neural2, gender));
}

QCoro::Task<> AudioSettingsSyncService::pushSpeechRate(double speechRate)
{
    return patch("audio", "speechRate", speechRate);
}

QCoro::Task<> AudioSettingsSyncService::pushAutoSave(bool autoSave)
{
    return patch("learning", "autoSaveTranslations", autoSave);
}

QCoro::Task<> AudioSettingsSyncService::pushAutoPlayAfterTranslation(bool autoPlay)
{
    return patch("learning", "autoPlayAfterTranslation", autoPlay);
}

QCoro::Task<> AudioSettingsSyncService::pushChatBilingualLevel(ChatBilingualLevel level)
{
    return patch("learning", "chatBilingualLevel", rawValue(level));
}

QCoro::Task<> AudioSettingsSyncService::pushDefaultLibrary(QString groupId)
{
    return patch("learning", "defaultLibraryId", groupId);
}

QCoro::Task<> AudioSettingsSyncService::pushCardTagPrefs(CardTagPrefsByType prefs)
{
    return patch("learning", "cardTagPrefsByType", prefs.toJson());
}

QCoro::Task<> AudioSettingsSyncService::pushAvatarId(QString avatarId)
{
    return patch("profile", "avatarId", avatarId);
}

QCoro::Task<> AudioSettingsSyncService::pushNickname(QString nickname)
{
    return patch("profile", "nickname", nickname);
}

QCoro::Task<> AudioSettingsSyncService::pushUiLanguage(std::optional<QString> uiLanguage)
{
    return patch("profile", "uiLanguage", uiLanguage ? QJsonValue(*uiLanguage) : QJsonValue(QJsonValue::Null));
}

} // namespace lexo
