#pragma once

#include "LexoFeatures/Capture/CaptureTimelineItem.h"
#include "LexoFeatures/Groups/GroupPickerSheetState.h"
#include "LexoPlatform/ErrorState.h"
#include "domain/library/LibraryGroupResponse.h"
#include "domain/settings/LexoSettingsKeys.h"

#include <QCoro/QCoroTask>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace lexo {

class AudioSettingsSyncing;
class CaptureViewModel;
class CrashReporter;
class LibraryGroupsProviding;
class UserDefaults;

// Saving one screen's turns into library groups: automatically after a translation when the
// preference says so, from a card's bookmark into the default group (the last used one, else the
// inbox, else the first), or through the group picker when there is no group or to change a saved
// turn's group. An upload, through the library model, shows the saved state at once and takes it back
// on any failure; failures of the user's own saves show in the save alert, automatic ones as a toast.
class CaptureSaveFlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its capture view")
    Q_PROPERTY(bool showingGroupPicker READ showingGroupPicker NOTIFY showingGroupPickerChanged)
    // The state of the picker on show; null while it is hidden.
    Q_PROPERTY(lexo::GroupPickerSheetState *groupPicker READ groupPicker NOTIFY showingGroupPickerChanged)
    // What the save alert shows; empty while it is hidden.
    Q_PROPERTY(lexo::ErrorState saveError READ saveError NOTIFY saveErrorChanged)
    Q_PROPERTY(bool hasSaveError READ hasSaveError NOTIFY saveErrorChanged)

public:
    static inline const QString &autoSaveKey = LexoSettingsKeys::autoSave;
    static inline const QString &lastUsedGroupIDKey = LexoSettingsKeys::captureLastUsedGroupID;

    // Every collaborator outlives the flow; without an audio settings sync the default group stays
    // local.
    CaptureSaveFlow(CaptureViewModel &viewModel, LibraryGroupsProviding &library,
        AudioSettingsSyncing *audioSettingsSync, UserDefaults &defaults, CrashReporter &crashReporter,
        QObject *parent = nullptr);

    // Preferences, read at each call.
    [[nodiscard]] bool autoSave() const;
    [[nodiscard]] QString lastUsedGroupID() const;

    [[nodiscard]] bool showingGroupPicker() const { return m_showingGroupPicker; }
    [[nodiscard]] GroupPickerSheetState *groupPicker() const { return m_groupPicker; }
    [[nodiscard]] const std::optional<CaptureTimelineItem> &pendingSaveItem() const { return m_pendingSaveItem; }
    [[nodiscard]] const std::optional<CaptureTimelineItem> &pendingChangeItem() const { return m_pendingChangeItem; }
    [[nodiscard]] ErrorState saveError() const { return m_saveError.value_or(ErrorState {}); }
    [[nodiscard]] bool hasSaveError() const { return m_saveError.has_value(); }

    void autoSaveIfEnabled(const CaptureTimelineItem &turn);
    QCoro::Task<> autoSaveWithDefaultGroup(CaptureTimelineItem turn);
    // The card's bookmark: saves into the default group, or opens the picker when there is none.
    QCoro::Task<> saveFromCard(CaptureTimelineItem turn);
    Q_INVOKABLE void saveFromCardOf(const QString &id);
    // The card's change-group action: opens the picker once the groups are loaded.
    void presentGroupPickerForChange(const CaptureTimelineItem &turn);
    Q_INVOKABLE void presentGroupPickerForChangeOf(const QString &id);
    QCoro::Task<> runPresentGroupPickerForChange();
    // The last used group, else the inbox, else the first group; none without groups. Never fails.
    QCoro::Task<std::optional<LibraryGroupResponse>> resolveTargetGroup();
    [[nodiscard]] bool isLastUsedGroup(const LibraryGroupResponse &group) const;
    void handleGroupPicked(const LibraryGroupResponse &group);
    QCoro::Task<LibraryGroupResponse> createGroupFromPicker(QString name);
    void rememberLastUsedGroup(const QString &groupID);
    QCoro::Task<> pushDefaultLibrary(QString groupID);
    // Uploads the turn into the group: optimistic saved state, then the unit id, or the unsaved state
    // again on any failure; `interactive` failures show in the alert, others as a toast.
    QCoro::Task<> saveToLibrary(CaptureTimelineItem turn, LibraryGroupResponse group, bool interactive);
    void showSaveFailure(const ErrorState &failure, bool interactive);
    Q_INVOKABLE void dismissSaveError();

Q_SIGNALS:
    void showingGroupPickerChanged();
    void saveErrorChanged();

private:
    [[nodiscard]] std::optional<CaptureTimelineItem> turnWithID(const QString &id) const;
    // The picker was cancelled: it closes and forgets the turn waiting for a group.
    void cancelGroupPicker();
    void setShowingGroupPicker(bool showing);
    void setSaveError(const std::optional<ErrorState> &error);
    QCoro::Task<> runChangeGroup(CaptureTimelineItem turn, LibraryGroupResponse group);
    QCoro::Task<> runSaveFromPicker(CaptureTimelineItem turn, LibraryGroupResponse group);

    CaptureViewModel &m_viewModel;
    LibraryGroupsProviding &m_library;
    AudioSettingsSyncing *m_audioSettingsSync;
    UserDefaults &m_defaults;
    CrashReporter &m_crashReporter;

    bool m_showingGroupPicker = false;
    QPointer<GroupPickerSheetState> m_groupPicker;
    std::optional<CaptureTimelineItem> m_pendingSaveItem;
    std::optional<CaptureTimelineItem> m_pendingChangeItem;
    std::optional<ErrorState> m_saveError;
};

} // namespace lexo
