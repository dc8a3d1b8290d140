#pragma once

#include "LexoFeatures/Capture/CaptureFakes.h"
#include "LexoFeatures/Groups/LibraryGroupsProviding.h"
#include "LexoServices/account/AudioSettingsSyncing.h"
#include "LexoServices/account/ReviewRequesting.h"
#include "LexoServices/capture/MobileCapturing.h"

#include <QStringList>

namespace lexo::test {

inline LibraryGroupResponse libraryGroup(const QString &id, const QString &name, bool isSystem = false)
{
    LibraryGroupResponse group;
    group.id = id;
    group.name = name;
    group.isSystem = isSystem;
    return group;
}

// The library's groups as the capture screen sees them: `held` is what groups() answers; a load with
// nothing held brings `loadResult`, a refresh brings `serverGroups`; creating puts the new group first.
class FakeLibraryGroups final : public LibraryGroupsProviding {
public:
    QList<LibraryGroupResponse> held;
    QList<LibraryGroupResponse> loadResult;
    std::optional<QList<LibraryGroupResponse>> serverGroups;
    int loads = 0;
    int refreshes = 0;
    QStringList refreshedAfterWrite;
    QStringList created;
    std::optional<std::shared_ptr<const LexoError>> createError;
    bool createForeign = false;
    bool holdCreates = false;
    QList<HeldCall<bool>> heldCreates;

    [[nodiscard]] QList<LibraryGroupResponse> groups() const override { return held; }
    QCoro::Task<> loadGroups(bool force) override
    {
        ++loads;
        if (!force && !held.isEmpty())
            co_return;
        if (!loadResult.isEmpty())
            setHeld(loadResult);
    }
    QCoro::Task<> refreshGroups() override
    {
        ++refreshes;
        if (serverGroups)
            setHeld(*serverGroups);
        co_return;
    }
    QCoro::Task<LibraryGroupResponse> createGroup(QString name, QString) override
    {
        created.append(name);
        if (holdCreates) {
            const HeldCall<bool> call;
            heldCreates.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        if (createForeign)
            throw std::runtime_error("socket closed");
        if (createError)
            (*createError)->raise();
        const LibraryGroupResponse group = libraryGroup(QStringLiteral("new-") + name, name);
        QList<LibraryGroupResponse> groups = held;
        groups.prepend(group);
        setHeld(groups);
        co_return group;
    }
    QCoro::Task<> refreshAfterWrite(QStringList groupIDs) override
    {
        refreshedAfterWrite.append(groupIDs);
        co_return;
    }

    void setHeld(const QList<LibraryGroupResponse> &groups)
    {
        held = groups;
        Q_EMIT groupsChanged();
    }
};

// Uploads answered from `answer` (or `error`), each recorded; held while `holdUploads`.
class FakeMobileCapture final : public MobileCapturing {
public:
    struct Upload {
        MobileCaptureItem item;
        QString groupID;
    };
    QList<Upload> uploads;
    MobileCaptureResponse answer;
    std::optional<std::shared_ptr<const LexoError>> error;
    bool foreignError = false;
    bool holdUploads = false;
    QList<HeldCall<bool>> heldUploads;

    FakeMobileCapture() { answer.savedItems = { { QStringLiteral("c"), QStringLiteral("unit-1"), {}, {} } }; }

    QCoro::Task<MobileCaptureResponse> upload(MobileCaptureItem item, QString targetGroupId) override
    {
        uploads.append({ item, targetGroupId });
        if (holdUploads) {
            const HeldCall<bool> call;
            heldUploads.append(call);
            QCoro::Task<bool> waiting = call.wait();
            (void)co_await std::move(waiting);
        }
        if (foreignError)
            throw std::runtime_error("tls failure");
        if (error)
            (*error)->raise();
        MobileCaptureResponse response = answer;
        co_return response;
    }
};

// Only the default-library push is looked at; it fails when `pushFails`.
class FakeAudioSettingsSync final : public AudioSettingsSyncing {
public:
    QStringList defaultLibraries;
    bool pushFails = false;

    QCoro::Task<> pushDefaultLibrary(QString groupId) override
    {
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
