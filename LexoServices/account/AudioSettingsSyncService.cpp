/*
 * Carries single setting changes up to the account and pulls the account's settings down into the
 * local defaults. A push records its value in `m_pending`, then goes through `send` to `sendOnce`,
 * which makes the request and decides whether the entry stays. `send` turns the outcome into an
 * exception for the caller, while `sendPending` turns it into a log line for the pull, the timer
 * and the network watch. `hydrate` first sends what waits, then asks, and lets values still
 * waiting win over the answer. `sendOnce` and `sendPending` keep a weak copy of `m_alive` to stop
 * after an await if the service is gone.
 */
#include "LexoServices/account/AudioSettingsSyncService.h"

#include "LexoServices/api/ApiClient.h"
#include "domain/errors/ErrorDescription.h"

#include "LexoPlatform/Clock.h"
#include "LexoPlatform/ConnectivityWatching.h"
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

// The network state is read here once, so a service built while offline treats the first online
// report as a return and sends what waits.
AudioSettingsSyncService::AudioSettingsSyncService(ApiClient &apiClient, UserDefaults &defaults,
    LocaleState &localeState, Clock &clock, ConnectivityWatching &connectivity, QRandomGenerator *random)
    : m_apiClient(apiClient)
    , m_defaults(defaults)
    , m_localeState(localeState)
    , m_clock(clock)
    , m_connectivity(connectivity)
    , m_random(random)
    , m_pending(defaults)
    , m_networkAway(connectivity.isOffline())
{
    QObject::connect(
        &connectivity, &ConnectivityWatching::changed, &m_resendContext, [this] { connectivityChanged(); });
}

AudioSettingsSyncService::~AudioSettingsSyncService()
{
    m_alive.reset();
}

QCoro::Task<> AudioSettingsSyncService::hydrate()
{
    const std::weak_ptr<bool> alive = m_alive;
    // Runs before the GET so that the answer can already contain these values; one that still
    // waits afterwards is covered by the `waits` checks below.
    QCoro::Task<> sending = sendPending();
    co_await std::move(sending);
    if (alive.expired())
        co_return;
    std::optional<UserSettings> received;
    std::exception_ptr failure;
    try {
        // `success` is not consulted: a decodable `data` is applied either way.
        received = (co_await m_apiClient.request<ApiEnvelope<UserSettings>>(HTTPMethod::get, path)).data;
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return;
    if (failure) {
        LexoLog::error(LexoLog::network(), u"User settings hydrate failed · %{public}s", { errorDescription(failure) });
        co_return;
    }
    const UserSettings settings = std::move(*received);

    // A field whose change the account has not confirmed keeps the local choice.
    const QString &voiceId = settings.audio.voiceId;
    // The check is made after the answer has arrived, so a change pushed during the GET also keeps
    // its local value. One voice id fills both the accent and the gender key, and an id without a
    // known accent falls back to `enUS`.
    if (!waits("audio", "voiceId")) {
        m_defaults.setValue(LexoSettingsKeys::audioAccent, rawValue(accentFromVoiceId(voiceId).value_or(Accent::enUS)));
        m_defaults.setValue(LexoSettingsKeys::audioGender, rawValue(VoiceCatalog::gender(voiceId)));
    }
    if (!waits("audio", "speechRate"))
        m_defaults.setValue(LexoSettingsKeys::audioSpeechRate, settings.audio.speechRate);

    const LearningSettings &learning = settings.learning;
    if (!waits("learning", "autoSaveTranslations"))
        co_await migrateAutoSaveOnce(learning.autoSaveTranslations);
    const QString serverLibraryId = learning.defaultLibraryId.value_or(QString());
    if (!waits("learning", "defaultLibraryId"))
        co_await migrateDefaultLibraryOnce(serverLibraryId);
    if (alive.expired())
        co_return;

    if (!waits("learning", "autoPlayAfterTranslation"))
        m_defaults.setValue(LexoSettingsKeys::autoPlayAfterTranslation, learning.autoPlayAfterTranslation);
    if (!waits("learning", "chatBilingualLevel"))
        m_defaults.setValue(LexoSettingsKeys::chatBilingualLevel,
            rawValue(learning.chatBilingualLevel.value_or(ChatBilingualLevel::light)));
    // The legacy tag preferences count only when the account has no per-type ones.
    const CardTagPrefsByType prefs
        = learning.cardTagPrefsByType.value_or(CardTagPrefsByType::fromLegacy(learning.cardTagPrefs));
    if (!waits("learning", "cardTagPrefsByType"))
        m_defaults.setValue(LexoSettingsKeys::cardTagPrefs, prefs.jsonString());

    // A value missing on the account removes the local key, so an avatar or nickname cleared there
    // disappears here too.
    const auto storeOrRemove = [this](const QString &key, const std::optional<QString> &value) {
        if (value)
            m_defaults.setValue(key, *value);
        else
            m_defaults.removeValue(key);
    };
    if (!waits("profile", "avatarId"))
        storeOrRemove(LexoSettingsKeys::avatarId, settings.profile.avatarId);
    if (!waits("profile", "nickname"))
        storeOrRemove(LexoSettingsKeys::nickname, settings.profile.nickname);

    std::optional<QString> uiLanguage = settings.profile.uiLanguage;
    // This field can't just be skipped while it waits, because the locale call below also needs
    // the native language. The waiting choice therefore replaces the server's: with a waiting null
    // and "de" on the server, the result is no language, not "de".
    if (const std::optional<QJsonValue> chosen
        = m_pending.value(QStringLiteral("profile"), QStringLiteral("uiLanguage")))
        uiLanguage = chosen->isString() ? std::optional<QString>(chosen->toString()) : std::nullopt;
    m_localeState.setUILanguage(uiLanguage, settings.profile.nativeLanguage);

    LexoLog::notice(LexoLog::network(), u"User settings hydrated · voice=%{public}s", { voiceId });
}

// Until the flag is set, a local true against a server false is pushed up and stays; any other
// pair takes the server's value and sets the flag. Once it is set, the server wins, so local true
// and server false ends as false.
QCoro::Task<> AudioSettingsSyncService::migrateAutoSaveOnce(bool serverValue)
{
    const bool localValue = m_defaults.boolValue(LexoSettingsKeys::autoSave);
    const bool migrated = m_defaults.boolValue(autosaveMigratedKey);
    if (!migrated && localValue && !serverValue) {
        // The user turned auto-save on before the account knew the setting: keep theirs.
        QCoro::Task<> push = pushAutoSave(true);
        const bool pushed = co_await pushSucceeded(std::move(push), u"autoSave migrate-push failed · %{public}s");
        // A push that met no session also counts as done, since it throws nothing and its value
        // stays in `m_pending` for the next pull.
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
    // First run with a local choice: local "a" against server "b" pushes "a" and leaves the local
    // key alone. With no local choice, "b" is stored below; when both are equal or empty, only the
    // flag is set.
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

// The names must match those the push methods give to `patch`; a misspelt one would find nothing
// waiting and let a pull overwrite the user's choice.
bool AudioSettingsSyncService::waits(const char *sectionName, const char *fieldName) const
{
    return m_pending.contains(QString::fromLatin1(sectionName), QString::fromLatin1(fieldName));
}

// Not a coroutine itself: the value is recorded before the task is handed back, so a pull that
// checks from then on sees it waiting.
QCoro::Task<> AudioSettingsSyncService::patch(const char *sectionName, const char *fieldName, QJsonValue value)
{
    const QString section = QString::fromLatin1(sectionName);
    const QString field = QString::fromLatin1(fieldName);
    // A newer choice replaces the one that waited.
    m_pending.set(section, field, value);
    return send(section, field, std::move(value));
}

QCoro::Task<> AudioSettingsSyncService::send(QString section, QString field, QJsonValue value)
{
    QCoro::Task<Sent> sending = sendOnce(std::move(section), std::move(field), std::move(value));
    const Sent sent = co_await std::move(sending);
    if (sent.failure)
        std::rethrow_exception(sent.failure);
}

QCoro::Task<AudioSettingsSyncService::Sent> AudioSettingsSyncService::sendOnce(
    QString section, QString field, QJsonValue value)
{
    const std::weak_ptr<bool> alive = m_alive;
    // A listed entry may be out of date by its turn. If 1.2 was listed and 1.5 waits now, 1.2 is
    // not sent, and the empty result lets `sendPending` go on to the next entry.
    if (m_pending.value(section, field) != value)
        co_return Sent {};
    const QString key = QString(section % u'.' % field);
    // A speech rate of 1.2 goes out as {"audio": {"speechRate": 1.2}}, so no other setting is
    // touched by the request.
    const QJsonObject body { { section, QJsonObject { { field, value } } } };
    std::exception_ptr failure;
    try {
        QCoro::Task<ApiEnvelope<UserSettings>> sending
            = m_apiClient.request<ApiEnvelope<UserSettings>>(HTTPMethod::patch, path, std::nullopt, body);
        co_await std::move(sending);
    } catch (...) {
        failure = std::current_exception();
    }
    if (alive.expired())
        co_return Sent {};
    if (!failure) {
        m_pending.confirmed(section, field, value);
        co_return Sent {};
    }
    // Tested before the resend case, so a missing session starts no back-off and reaches the
    // caller as success.
    if (isMissingSession(failure)) {
        LexoLog::notice(LexoLog::network(), u"Settings push waits for a session · %{public}s", { key });
        co_return Sent { true, {} };
    }
    if (isPushKeptForResend(failure)) {
        LexoLog::notice(LexoLog::network(), u"Settings push waits to be sent again · %{public}s · %{public}s",
            { key, errorDescription(failure) });
        scheduleResend();
        co_return Sent { true, failure };
    }
    // The server refused the value: sending it again changes nothing.
    m_pending.confirmed(section, field, value);
    // The entry is gone but the failure is still passed on, so whoever pushed the value learns
    // that it was refused.
    co_return Sent { false, failure };
}

QCoro::Task<> AudioSettingsSyncService::sendPending()
{
    const std::weak_ptr<bool> alive = m_alive;
    // The loop walks its own list because `sendOnce` changes the store and new pushes can arrive
    // during the awaits; those are not part of this pass.
    const QList<PendingSettingsStore::Entry> waiting = m_pending.entries();
    for (const PendingSettingsStore::Entry &next : waiting) {
        QCoro::Task<Sent> sending = sendOnce(next.section, next.field, next.value);
        const Sent sent = co_await std::move(sending);
        if (alive.expired())
            co_return;
        if (sent.failure)
            LexoLog::error(
                LexoLog::network(), u"waiting settings push failed · %{public}s", { errorDescription(sent.failure) });
        // The rest would meet the same: the resend or the session's pull sends them.
        if (sent.stillWaits)
            co_return;
    }
    // The back-off starts over only once nothing waits. A pass that stopped early has returned
    // above, so the waits keep growing while failures go on.
    if (m_pending.entries().isEmpty())
        m_resendBackoff.attempt = 0;
}

void AudioSettingsSyncService::scheduleResend()
{
    // One planned resend covers every waiting field. A further failure meanwhile neither moves its
    // time nor uses up a back-off step.
    if (m_resend.isPending())
        return;
    const std::chrono::milliseconds delay = m_resendBackoff.nextDelay(m_random);
    LexoLog::notice(
        LexoLog::network(), u"Settings push · next try in %{public}s ms", { QString::number(delay.count()) });
    // Nobody awaits this pass, so its outcome shows only in the log and in what still waits.
    m_resend.start(delay, [this] { (void)sendPending(); });
}

void AudioSettingsSyncService::connectivityChanged()
{
    // The new state is stored before any return, so only the change from away to back acts: after
    // the reports offline, offline, online, just the third one sends.
    const bool wasAway = std::exchange(m_networkAway, m_connectivity.isOffline());
    if (m_networkAway || !wasAway || m_pending.entries().isEmpty())
        return;
    LexoLog::notice(LexoLog::network(), u"Settings push · network back · sending now");
    m_resendBackoff.attempt = 0;
    // Without this, the planned resend would still fire and start a second pass beside the one
    // begun here.
    m_resend.cancel();
    (void)sendPending();
}

// A request already under way is not stopped. If it fails later and plans a resend, that pass
// finds none of the cleared entries.
QCoro::Task<> AudioSettingsSyncService::resetForSignOut()
{
    m_resend.cancel();
    m_resendBackoff.attempt = 0;
    m_pending.clear();
    co_return;
}

// Accent and gender travel as one voice id of the `neural2` series, which `hydrate` splits into
// two local keys again. Changing either of them therefore replaces the same waiting entry.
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

// An empty nickname goes out as an empty string, not as null.
QCoro::Task<> AudioSettingsSyncService::pushNickname(QString nickname)
{
    return patch("profile", "nickname", nickname);
}

// The null is stored as a waiting value as well, which lets `hydrate` tell "no language chosen"
// from "nothing waits".
QCoro::Task<> AudioSettingsSyncService::pushUiLanguage(std::optional<QString> uiLanguage)
{
    return patch("profile", "uiLanguage", uiLanguage ? QJsonValue(*uiLanguage) : QJsonValue(QJsonValue::Null));
}

} // namespace lexo
