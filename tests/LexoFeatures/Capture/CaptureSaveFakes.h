#pragma once

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/account/ReviewRequesting.h"

#include <QStringList>

namespace lexo::test {

// Only the default-library push is looked at; it fails when `pushFails`.
class FakeAudioSettingsSync final : public AudioSettingsSyncing {
public:
    QStringList defaultLibraries;
    bool pushFails = false;

    QCoro::Task<> pushDefaultLibrary(QString groupId) override
    {
        // Recorded before the failure check, so a failed push is listed too. An error thrown in
        // the coroutine is held by the task and surfaces where the caller awaits it.
        defaultLibraries.append(groupId);
        if (pushFails)
            serverDown().raise();
        co_return;
    }
    QCoro::Task<> hydrate() override { co_return; }
    QCoro::Task<> pushVoice(Accent, Gender) override { co_return; }
    QCoro::Task<> pushSpeechRate(double) override { co_return; }
    QCoro::Task<> pushAutoSave(bool) override { co_return; }
    QCoro::Task<> pushAutoPlayAfterTranslation(bool) override { co_return; }
    QCoro::Task<> pushChatBilingualLevel(ChatBilingualLevel) override { co_return; }
    QCoro::Task<> pushCardTagPrefs(CardTagPrefsByType) override { co_return; }
    QCoro::Task<> pushAvatarId(QString) override { co_return; }
    QCoro::Task<> pushNickname(QString) override { co_return; }
    QCoro::Task<> pushUiLanguage(std::optional<QString>) override { co_return; }
};

class FakeReviewRequester final : public ReviewRequesting {
public:
    int requests = 0;
    void requestReview() override { ++requests; }
};

} // namespace lexo::test
