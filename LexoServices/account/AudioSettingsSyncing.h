#pragma once

#include "domain/settings/ChatBilingualLevel.h"
#include "domain/settings/Gender.h"
#include "domain/word/Accent.h"
#include "domain/word/CardTagPrefsByType.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <exception>
#include <optional>

namespace lexo {

// Keeping the account's settings in step with the backend: one pull of everything into the local
// keys, and one push per changed field. Pushes store nothing locally; that is the caller's business.
// A pushed value waits until the account took it: a pull leaves its keys alone meanwhile. A push
// that meets no session completes, its value sent before the next pull; one that throws a failure
// `isPushKeptForResend` accepts has its value sent again by itself; any other failure dropped it.
class AudioSettingsSyncing {
public:
    virtual ~AudioSettingsSyncing() = default;

    // Never throws: failures are logged and leave every local key as it was.
    virtual QCoro::Task<> hydrate() = 0;
    virtual QCoro::Task<> pushVoice(Accent accent, Gender gender) = 0;
    virtual QCoro::Task<> pushSpeechRate(double speechRate) = 0;
    virtual QCoro::Task<> pushAutoSave(bool autoSave) = 0;
    virtual QCoro::Task<> pushAutoPlayAfterTranslation(bool autoPlay) = 0;
    virtual QCoro::Task<> pushChatBilingualLevel(ChatBilingualLevel level) = 0;
    virtual QCoro::Task<> pushDefaultLibrary(QString groupId) = 0;
    virtual QCoro::Task<> pushCardTagPrefs(CardTagPrefsByType prefs) = 0;
    virtual QCoro::Task<> pushAvatarId(QString avatarId) = 0;
    virtual QCoro::Task<> pushNickname(QString nickname) = 0;
    // No language sends an explicit null.
    virtual QCoro::Task<> pushUiLanguage(std::optional<QString> uiLanguage) = 0;
};

// Whether the value of a push that threw `failure` still waits to be sent again: a failure the server
// may not repeat (no connection, a time-out, 429 or 5xx: the error is retryable), or a request given
// up on (the application quitting). Only a value the server answered otherwise is dropped.
[[nodiscard]] bool isPushKeptForResend(const std::exception_ptr &failure);

} // namespace lexo
