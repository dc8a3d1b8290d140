/*
 * Fetches the tag-system catalogue and saves card-tag preferences, locally first and then through
 * the settings sync. setPrefs rewrites one stored text, suspends during the push and, on a failure
 * that will not be resent, works out which earlier text to put back. Other saves or pulls may run
 * during that wait, so the code after it looks at the stored text and the pending saves again.
 */
#include "LexoServices/library/TagSystemsService.h"

#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/api/ApiClient.h"

#include "LexoPlatform/UserDefaults.h"

#include "domain/errors/NetworkError.h"
#include "domain/json/ApiEnvelope.h"
#include "domain/json/JsonDecodingError.h"
#include "domain/settings/LexoSettingsKeys.h"
#include "domain/word/CardTagPrefsByType.h"

#include <algorithm>
#include <exception>

namespace lexo {

TagSystemsService::TagSystemsService(UserDefaults &defaults)
    : m_defaults(defaults)
{
}

void TagSystemsService::configure(ApiClient *apiClient, AudioSettingsSyncing *settingsSync)
{
    m_apiClient = apiClient;
    m_settingsSync = settingsSync;
}

QCoro::Task<QList<TagSystemResponse>> TagSystemsService::loadTagSystems()
{
    if (!m_apiClient)
        co_return {};
    co_return (co_await m_apiClient->request<ApiEnvelope<QList<TagSystemResponse>>>(HTTPMethod::get, path)).data;
}

QCoro::Task<> TagSystemsService::setPrefs(QList<CardTagPref> prefs, QString contentType)
{
    const QString &key = LexoSettingsKeys::cardTagPrefs;
    const QString previous = m_defaults.string(key).value_or(QStringLiteral("{}"));
    CardTagPrefsByType value = CardTagPrefsByType::decode(previous);
    // Another content type changes no list, but the value is still stored and pushed.
    if (contentType == u"phrase")
        value.phrase = std::move(prefs);
    else if (contentType == u"sentence")
        value.sentence = std::move(prefs);
    else if (contentType == u"word")
        value.word = std::move(prefs);
    const QString written = value.jsonString();
    m_defaults.setValue(key, written);

    AudioSettingsSyncing *const settingsSync = m_settingsSync;
    if (!settingsSync)
        co_return;

    const quint64 save = ++m_saveCount;
    m_pendingSaves.insert(save);
    // The failure is held back because the bookkeeping below must run on success and failure
    // alike; it is rethrown at the very end.
    std::exception_ptr failure;
    try {
        co_await settingsSync->pushCardTagPrefs(value);
    } catch (...) {
        failure = std::current_exception();
    }
    m_pendingSaves.remove(save);

    // A value the settings sync keeps sends itself again: the choice stays.
    if (failure && !isPushKeptForResend(failure)) {
        // What this save replaced; when that was a failed save's text, what that one replaced.
        const QString restore = m_failedWrites.value(previous, previous);
        // Say A is stored, save 1 writes B and save 2 writes C. If save 1 fails first, B → A is
        // noted and C stays. If save 2 then fails, its previous text B leads to A, and A is
        // restored rather than the failed B.
        const bool newerPending
            = std::any_of(m_pendingSaves.cbegin(), m_pendingSaves.cend(), [save](quint64 s) { return s > save; });
        if (newerPending)
            m_failedWrites.insert(written, restore); // a newer save stored its text over this one
        else if (m_defaults.string(key) == written)
            m_defaults.setValue(key, restore); // else a pull or a newer save has stored since
    }
    // The notes serve only pending saves that were built on a failed text, so with none pending
    // they can go.
    if (m_pendingSaves.isEmpty())
        m_failedWrites.clear();
    if (failure)
        std::rethrow_exception(failure);
}

} // namespace lexo
